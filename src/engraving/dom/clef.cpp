#include "clef.h"
#include "segment.h"

#include "segment.h"

using namespace tes::engraving;

Clef::Clef(Segment* parent)
    : EngravingItem(ElementType::CLEF, parent, ElementFlag::ON_STAFF)
{
}

Clef::Clef(const Clef& other)
    : EngravingItem(other), m_clefType(other.m_clefType), m_showCourtesy(other.m_showCourtesy),
    m_clefToBarlinePos(other.m_clefToBarlinePos)
{
}

Clef* Clef::clone() const
{
    return new Clef(*this);
}
