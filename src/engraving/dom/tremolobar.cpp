#include "tremolobar.h"

using namespace tes::engraving;

TremoloBar::TremoloBar(EngravingItem* parent)
    : EngravingItem(ElementType::TREMOLOBAR, parent, ElementFlag::MOVABLE | ElementFlag::ON_STAFF)
{
}

TremoloBar::TremoloBar(const TremoloBar& other)
    : EngravingItem(other)
{
}

TremoloBar* TremoloBar::clone() const
{
    return new TremoloBar(*this);
}
