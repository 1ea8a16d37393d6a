#include "pedal.h"

using namespace tes::engraving;

Pedal::Pedal(EngravingItem* parent)
    : TextLineBase(ElementType::PEDAL, parent)
{
}

Pedal::Pedal(const Pedal& other)
    : TextLineBase(other)
{
}

Pedal* Pedal::clone() const
{
    return new Pedal(*this);
}
