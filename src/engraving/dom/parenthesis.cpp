/*
 * Keeps the side of a parenthesis as a property and can take its colour from the item it encloses.
 * The side is read and written as HORIZONTAL_DIRECTION, and the layout data holds the drawn path
 * and its measures.
 */
#include "parenthesis.h"

#include "engraving/types/typesconv.h"

using namespace tes::engraving;

Parenthesis::Parenthesis(EngravingItem* parent)
    : EngravingItem(ElementType::PARENTHESIS, parent, ElementFlag::MOVABLE)
{
}

Parenthesis::Parenthesis(const Parenthesis& other)
    : EngravingItem(other), m_direction(other.m_direction)
{
}

Parenthesis* Parenthesis::clone() const
{
    return new Parenthesis(*this);
}

PropertyValue Parenthesis::getProperty(Pid id) const
{
    if (id == Pid::HORIZONTAL_DIRECTION) {
        return PropertyValue::fromValue(m_direction);
    }
    return EngravingItem::getProperty(id);
}

bool Parenthesis::setProperty(Pid id, const PropertyValue& v)
{
    if (id != Pid::HORIZONTAL_DIRECTION) {
        return EngravingItem::setProperty(id, v);
    }
    // A direction value is taken as is, and an integer from 0 to 2 is cast straight to the enum.
    // Anything else becomes AUTO, and the call always reports success.
    if (v.type() == P_TYPE::DIRECTION_H) {
        m_direction = v.value<DirectionH>();
    } else if (v.type() == P_TYPE::INT && v.toInt() >= 0 && v.toInt() <= 2) {
        m_direction = static_cast<DirectionH>(v.toInt());
    } else {
        m_direction = DirectionH::AUTO;
    }
    return true;
}

PropertyValue Parenthesis::propertyDefault(Pid id) const
{
    if (id == Pid::HORIZONTAL_DIRECTION) {
        return PropertyValue::fromValue(DirectionH::LEFT);
    }
    return EngravingItem::propertyDefault(id);
}

orva::Color Parenthesis::curColor(bool isVisible, orva::Color normalColor, const PaintOptions& opt) const
{
    const EngravingItem* p = parentItem(false);
    // Following the parent needs both the flag and a parent; otherwise the base colour rules
    // apply.
    if (m_followParentColor && p) {
        return p->curColor(opt);
    }
    return EngravingItem::curColor(isVisible, normalColor, opt);
}

orva::String Parenthesis::accessibleInfo() const
{
    // The base description is followed by the side's translated name.
    return orva::String(u"%1: %2").arg(EngravingItem::accessibleInfo(), TConv::translatedUserName(m_direction));
}
