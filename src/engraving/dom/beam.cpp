#include "beam.h"

using namespace tes::engraving;

Beam::Beam(System* parent)
    : BeamBase(ElementType::BEAM, reinterpret_cast<EngravingItem*>(parent))
{
}

Beam::Beam(const Beam& other)
    : BeamBase(other)
{
}

Beam* Beam::clone() const
{
    return new Beam(*this);
}
