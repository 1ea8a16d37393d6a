#include "whammybar.h"

using namespace tes::engraving;

WhammyBar::WhammyBar(EngravingItem* parent)
    : ChordTextLineBase(ElementType::WHAMMY_BAR, parent)
{
}

WhammyBar::WhammyBar(const WhammyBar& other)
    : ChordTextLineBase(other)
{
}

WhammyBar* WhammyBar::clone() const
{
    return new WhammyBar(*this);
}
