#include "mmrest.h"

using namespace tes::engraving;

MMRest::MMRest(Segment* parent)
    : Rest(ElementType::MMREST, parent)
{
}

MMRest::MMRest(const MMRest& other)
    : Rest(other)
{
}

MMRest* MMRest::clone() const
{
    return new MMRest(*this);
}
