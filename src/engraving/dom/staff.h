#pragma once

#include <memory>
#include <vector>

#include "engravingitem.h"
#include "stafftype.h"

namespace tes::engraving {
class BracketItem;
class Part;

//! One staff of a score.
class Staff : public EngravingItem
{
    OBJECT_ALLOCATOR(engraving, Staff)

public:
    explicit Staff(Part* parent);
    Staff(const Staff& other);
    Staff& operator=(const Staff&) = delete;

    Staff* clone() const override;

    staff_idx_t idx() const;
    Part* part() const { return m_part; }
    void setPart(Part* p) { m_part = p; }

    bool show() const;
    bool isHidden() const { return m_hidden; }
    void setHidden(bool h) { m_hidden = h; }
    bool cutaway() const { return m_cutaway; }
    void setCutaway(bool v) { m_cutaway = v; }
    bool isSystemObjectStaff() const;
    bool hasSystemObjectsBelowBottomStaff() const;

    double spatium(const EngravingItem* e) const;
    double staffMag(const Fraction& tick) const;
    const StaffType* staffTypeForElement(const EngravingItem* e) const;
    StaffType* staffType() { return &m_staffType; }
    bool isPitchedStaff(const Fraction& tick) const;
    bool isTabStaff(const Fraction& tick) const;
    bool isDrumStaff(const Fraction& tick) const;

    //! A staff without links is primary; of linked staves in one score, the first that is not
    //! tablature (or the first of all when every one is).
    bool isPrimaryStaff() const;
    //! The first linked staff that is primary; null without links.
    Staff* primaryStaff() const;
    bool reflectTranspositionInLinkedTab() const { return m_reflectTranspositionInLinkedTab; }
    void setReflectTranspositionInLinkedTab(bool v) { m_reflectTranspositionInLinkedTab = v; }

    Staff* findLinkedInScore(const Score* score) const;

    BracketItem* bracketItem(size_t column) const;
    void addBracket(BracketItem* b);
    const std::vector<BracketItem*>& brackets() const { return m_brackets; }

    PropertyValue getProperty(Pid) const override;
    bool setProperty(Pid, const PropertyValue&) override;

private:
    Part* m_part = nullptr;
    StaffType m_staffType;
    std::vector<BracketItem*> m_brackets;
    bool m_hidden = false;
    bool m_cutaway = false;
    bool m_reflectTranspositionInLinkedTab = true;
};
}
