#include "beam.h"
#include "system.h"

using namespace tes::engraving;

Beam::Beam(System* parent)
    : BeamBase(ElementType::BEAM, parent)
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
