#include "beambase.h"

using namespace tes::engraving;

BeamBase::BeamBase(const ElementType& type, EngravingItem* parent, ElementFlags f)
    : EngravingItem(type, parent, f)
{
}

BeamBase::BeamBase(const BeamBase& other)
    : EngravingItem(other)
{
}
