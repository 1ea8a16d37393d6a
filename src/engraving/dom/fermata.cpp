#include "fermata.h"

using namespace tes::engraving;

Fermata::Fermata(EngravingItem* parent)
    : EngravingItem(ElementType::FERMATA, parent, ElementFlag::MOVABLE | ElementFlag::ON_STAFF)
{
}

Fermata::Fermata(const Fermata& other)
    : EngravingItem(other)
{
}

Fermata* Fermata::clone() const
{
    return new Fermata(*this);
}
