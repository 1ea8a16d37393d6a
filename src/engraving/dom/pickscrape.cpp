#include "pickscrape.h"

using namespace tes::engraving;

PickScrape::PickScrape(EngravingItem* parent)
    : ChordTextLineBase(ElementType::PICK_SCRAPE, parent)
{
}

PickScrape::PickScrape(const PickScrape& other)
    : ChordTextLineBase(other)
{
}

PickScrape* PickScrape::clone() const
{
    return new PickScrape(*this);
}
