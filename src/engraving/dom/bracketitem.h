#pragma once

#include "engravingitem.h"

namespace tes::engraving {
class Staff;

//! The stored setting of one staff bracket (kind, column, staves spanned) from which the drawn
//! bracket is made.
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
    int bracketSpan() const { return m_bracketSpan; }
    size_t column() const { return m_column; }
    void setColumn(size_t c) { m_column = c; }
    Staff* staff() const { return m_staff; }
    void setStaff(Staff* s) { m_staff = s; }

    // The span and type as properties, so that bracket changes can be undone
    void setBracketSpan(int v) { m_bracketSpan = v; }
    void setBracketType(BracketType t) { m_bracketType = t; }
    PropertyValue getProperty(Pid id) const override;
    bool setProperty(Pid id, const PropertyValue& v) override;

private:
    BracketType m_bracketType = BracketType::NORMAL;
    int m_bracketSpan = 0;
    size_t m_column = 0;
    Staff* m_staff = nullptr;
};
}
