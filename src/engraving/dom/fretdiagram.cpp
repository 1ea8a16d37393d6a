#include "fretdiagram.h"
#include "harmony.h"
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

orva::String FretDiagram::harmonyDisplayText() const
{
    return m_harmony ? m_harmony->xmlText() : orva::String();
}

void FretDiagram::setTrack(track_idx_t val)
{
    EngravingItem::setTrack(val);
    if (m_harmony) {
        m_harmony->setTrack(val);
    }
}
