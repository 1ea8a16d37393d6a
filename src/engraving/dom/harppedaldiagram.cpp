#include "harppedaldiagram.h"
#include "segment.h"

using namespace tes::engraving;

HarpPedalDiagram::HarpPedalDiagram(Segment* parent)
    : TextBase(ElementType::HARP_DIAGRAM, parent, TextStyleType::HARP_PEDAL_DIAGRAM, ElementFlag::MOVABLE | ElementFlag::ON_STAFF)
{
}

HarpPedalDiagram::HarpPedalDiagram(const HarpPedalDiagram& other)
    : TextBase(other)
{
}

HarpPedalDiagram* HarpPedalDiagram::clone() const
{
    return new HarpPedalDiagram(*this);
}
