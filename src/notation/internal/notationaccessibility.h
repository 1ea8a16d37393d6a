#pragma once

#include <string>

#include <QString>

#include "global/async/asyncable.h"

#include "notation/inotationaccessibility.h"

namespace tes::engraving {
class EngravingItem;
class Selection;
}

namespace tes::notation {
class Notation;

// One line of text that describes the selection of a notation for screen readers; it follows
// every selection change and every change of the notation, and is sent only when it differs.
class NotationAccessibility : public INotationAccessibility, public ivra::async::Asyncable
{
public:
    explicit NotationAccessibility(const Notation* notation);

    orva::ValCh<std::string> accessibilityInfo() const override;
    void setMapToScreenFunc(const std::function<orva::RectF(const orva::RectF&)>& func) override;
    void setEnabled(bool enabled) override;

    void updateAccessibilityInfo();

private:
    void setAccessibilityInfo(const QString& info);
    QString singleElementAccessibilityInfo(const engraving::Selection& selection) const;
    QString rangeAccessibilityInfo(const engraving::Selection& selection) const;

    const Notation* m_notation = nullptr;
    orva::ValCh<std::string> m_accessibilityInfo;
};
}
