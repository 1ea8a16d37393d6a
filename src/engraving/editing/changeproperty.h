#pragma once

#include "engraving/dom/property.h"
#include "engraving/types/propertyvalue.h"

#include "undo.h"

namespace tes::engraving {
class Staff;

//! Exchanges one property value and its style flag of one object.
class ChangeProperty : public UndoCommand
{
    OBJECT_ALLOCATOR(engraving, ChangeProperty)

public:
    ChangeProperty(EngravingObject* e, Pid i, const PropertyValue& v, PropertyFlags ps = PropertyFlags::NOSTYLE)
        : m_element(e), m_id(i), m_value(v), m_flags(ps) {}

    Pid getId() const { return m_id; }
    EngravingObject* getElement() const { return m_element; }
    const PropertyValue& data() const { return m_value; }
    //! While the command is performed, the value and flags that undo gives back.
    void setUndoValue(const PropertyValue& v, PropertyFlags ps)
    {
        m_value = v;
        m_flags = ps;
    }
    const char* name() const override { return "ChangeProperty"; }
    CommandType type() const override { return CommandType::ChangeProperty; }
    std::vector<EngravingObject*> objectItems() const override;
    bool isFiltered(Filter f, const EngravingItem* target) const override;

protected:
    void flip(EditData*) override;

    EngravingObject* m_element = nullptr;
    Pid m_id = Pid::END;
    PropertyValue m_value;
    PropertyFlags m_flags = PropertyFlags::NOSTYLE;
};

//! A property change of a bracket item, found again by staff and column at each flip.
class ChangeBracketProperty : public ChangeProperty
{
    OBJECT_ALLOCATOR(engraving, ChangeBracketProperty)

public:
    ChangeBracketProperty(Staff* s, size_t l, Pid i, const PropertyValue& v, PropertyFlags ps = PropertyFlags::NOSTYLE)
        : ChangeProperty(nullptr, i, v, ps), m_staff(s), m_level(l) {}

    const char* name() const override { return "ChangeBracketProperty"; }
    std::vector<EngravingObject*> objectItems() const override;

protected:
    void flip(EditData*) override;

private:
    Staff* m_staff = nullptr;
    size_t m_level = 0;
};

// Text lines: the system flag switches between the staff and the system style tables
//! A change of a text line's system flag; the line's style table follows the flag.
class ChangeTextLineProperty : public ChangeProperty
{
    OBJECT_ALLOCATOR(engraving, ChangeTextLineProperty)

public:
    ChangeTextLineProperty(EngravingObject* e, Pid i, const PropertyValue& v, PropertyFlags ps = PropertyFlags::NOSTYLE)
        : ChangeProperty(e, i, v, ps) {}

    const char* name() const override { return "ChangeTextLineProperty"; }

protected:
    void flip(EditData*) override;
};
}
