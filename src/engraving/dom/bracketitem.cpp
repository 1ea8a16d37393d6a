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
