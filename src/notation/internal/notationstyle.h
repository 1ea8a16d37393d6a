/*
 * Declares the style accessor that is built from an IGetScore source and an undo stack pointer.
 * The score is looked up through m_getScore on every call and is never cached.
 */
#pragma once

#include "notation/igetscore.h"
#include "notation/inotationstyle.h"
#include "notation/inotationundostack.h"

namespace tes::notation {
// The style values of the notation's score; callers bracket changes with the undo stack.
class NotationStyle : public INotationStyle
{
public:
    NotationStyle(IGetScore* getScore, INotationUndoStackPtr undoStack);

    engraving::PropertyValue styleValue(const engraving::Sid& styleId) const override;
    engraving::PropertyValue defaultStyleValue(const engraving::Sid& styleId) const override;
    void setStyleValue(const engraving::Sid& styleId, const engraving::PropertyValue& newValue) override;
    void resetStyleValue(const engraving::Sid& styleId) override;
    void resetStyleValues(const std::vector<engraving::Sid>& styleIds) override;

    bool canApplyToAllParts() const override;
    void applyToAllParts() override;

    void resetAllStyleValues(const std::unordered_set<engraving::Sid>& exceptTheseOnes = {}) override;

    ivra::async::Notification styleChanged() const override;

    bool loadStyle(const orva::io::path_t& path, bool allowAnyVersion) override;
    bool saveStyle(const orva::io::path_t& path) override;

private:
    engraving::Score* score() const;

    // May be null; score() then returns null.
    IGetScore* m_getScore = nullptr;
    // Notified by the set, reset, reset-all and successful load paths.
    ivra::async::Notification m_styleChanged;
    // In the shown code only loadStyle uses it, to open and then close or drop its command.
    INotationUndoStackPtr m_undoStack;
};
}
