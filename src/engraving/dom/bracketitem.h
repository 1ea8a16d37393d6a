#pragma once

#include "engravingitem.h"

namespace tes::engraving {
class Staff;

//! The stored setting of one staff bracket (kind, column, staves spanned) from which the drawn
//! bracket of each system is made. The staff owns its bracket items.
class BracketItem : public EngravingItem
{
    OBJECT_ALLOCATOR(engraving, BracketItem)

public:
    explicit BracketItem(EngravingItem* parent);
    BracketItem(EngravingItem* parent, BracketType a, int b);
    BracketItem(const BracketItem& other);
    BracketItem& operator=(const BracketItem&) = delete;

    BracketItem* clone() const override;

    BracketType bracketType() const { return m_bracketType; }
    void setBracketType(BracketType t) { m_bracketType = t; }
    //! Staves covered, its own staff included.
    int bracketSpan() const { return static_cast<int>(m_bracketSpan); }
    void setBracketSpan(int s) { m_bracketSpan = s < 0 ? 0 : static_cast<size_t>(s); }
    //! 0 is nearest to the staff; higher columns lie further left.
    size_t column() const { return m_column; }
    void setColumn(size_t c) { m_column = c; }
    Staff* staff() const { return m_staff; }
    void setStaff(Staff* s) { m_staff = s; }

    PropertyValue getProperty(Pid id) const override;
    //! "type" and "level" go through the staff, which may delete this item.
    bool setProperty(Pid id, const PropertyValue& v) override;
    PropertyValue propertyDefault(Pid id) const override;

private:
    BracketType m_bracketType = BracketType::NO_BRACKET;
    size_t m_column = 0;
    size_t m_bracketSpan = 0;
    Staff* m_staff = nullptr;
};
}
