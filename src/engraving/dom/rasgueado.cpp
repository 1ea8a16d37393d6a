#include "rasgueado.h"

using namespace tes::engraving;

Rasgueado::Rasgueado(EngravingItem* parent)
    : ChordTextLineBase(ElementType::RASGUEADO, parent)
{
}

Rasgueado::Rasgueado(const Rasgueado& other)
    : ChordTextLineBase(other)
{
}

Rasgueado* Rasgueado::clone() const
{
    return new Rasgueado(*this);
}
