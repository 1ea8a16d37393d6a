#include "fretdiagram.h"
#include "segment.h"

using namespace tes::engraving;

FretDiagram::FretDiagram(Segment* parent)
    : EngravingItem(ElementType::FRET_DIAGRAM, parent, ElementFlag::MOVABLE | ElementFlag::ON_STAFF)
{
}

FretDiagram::FretDiagram(const FretDiagram& other)
    : EngravingItem(other)
{
}

FretDiagram* FretDiagram::clone() const
{
    return new FretDiagram(*this);
}
