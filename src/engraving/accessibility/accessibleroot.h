#pragma once

#include <functional>

#include "global/types/geometry.h"

#include "accessibleitem.h"

namespace tes::engraving {
//! The object of a score's root item: it keeps the focused object, the staff
//! announcement and the mapping to screen coordinates for all objects of its score.
class AccessibleRoot : public AccessibleItem
{
    OBJECT_ALLOCATOR(engraving, AccessibleRoot)

public:
    AccessibleRoot(EngravingItem* e, Role role);
    ~AccessibleRoot() override;

    AccessibleItem* clone(EngravingItem* e) const override;

    //! Only while enabled; voiceStaffInfo announces a change of staff.
    void setFocusedElement(AccessibleItem* e, bool voiceStaffInfo = true);
    AccessibleItem* focusedElement() const;
    void notifyAboutFocusedElementNameChanged();

    QString staffInfo() const { return m_staffInfo; }
    bool isRangeSelection() const;
    QString rangeSelectionInfo() const;

    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool enabled() const { return m_enabled; }

    void setMapToScreenFunc(const std::function<orva::RectF(const orva::RectF&)>& func) { m_accessibleMapToScreenFunc = func; }
    orva::RectF toScreenRect(const orva::RectF& rect, bool* ok = nullptr) const;

    const IAccessible* accessibleParent() const override;
    Role accessibleRole() const override { return Role::Panel; }
    QString accessibleName() const override;

    //! The staff announcement for a newly focused object: empty unless it changes staff.
    void updateStaffInfo(const AccessibleItem* newItem, const AccessibleItem* oldItem, bool voiceStaffInfo);

private:

    bool m_enabled = false;
    AccessibleItemWeakPtr m_focusedElement;
    std::function<orva::RectF(const orva::RectF&)> m_accessibleMapToScreenFunc;
    QString m_staffInfo;
};
}
