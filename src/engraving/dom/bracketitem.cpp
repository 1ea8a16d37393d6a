/*
 * Constructs BracketItem objects and routes the bracket span through the property interface,
 * passing every other property id to EngravingItem.
 */
#include "bracketitem.h"

using namespace tes::engraving;

BracketItem::BracketItem(EngravingItem* parent)
    : EngravingItem(ElementType::BRACKET_ITEM, parent)
{
}

BracketItem::BracketItem(EngravingItem* parent, BracketType a, int b)
    : EngravingItem(ElementType::BRACKET_ITEM, parent), m_bracketType(a), m_bracketSpan(b)
{
}

BracketItem::BracketItem(const BracketItem& other)
    : EngravingItem(other)
{
}

BracketItem* BracketItem::clone() const
{
    return new BracketItem(*this);
}

PropertyValue BracketItem::getProperty(Pid id) const
{
    switch (id) {
    case Pid::BRACKET_SPAN:
        return m_bracketSpan;
    default:
        return EngravingItem::getProperty(id);
    }
}

bool BracketItem::setProperty(Pid id, const PropertyValue& v)
{
    switch (id) {
    case Pid::BRACKET_SPAN:
        // The span is stored as an int. Returning true marks the id as handled here; the bracket
        // type has no case in this switch, so it falls through to EngravingItem.
        m_bracketSpan = v.toInt();
        return true;
    default:
        return EngravingItem::setProperty(id, v);
    }
}
