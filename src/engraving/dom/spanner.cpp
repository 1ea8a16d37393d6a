#include "spanner.h"

using namespace tes::engraving;

Spanner::Spanner(const ElementType& type, EngravingItem* parent, ElementFlags f)
    : EngravingItem(type, parent, f)
{
}

Spanner::Spanner(const Spanner& other)
    : EngravingItem(other), m_tick(other.m_tick), m_ticks(other.m_ticks), m_track2(other.m_track2)
{
}
