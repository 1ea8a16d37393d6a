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

// Clef table: pitch offsets.
int ClefInfo::pitchOffset(ClefType t)
{
    // Indexed by ClefType, G to G8_VB_C.
    static constexpr int PITCH_OFFSETS[37] = {
        45, 31, 38, 52, 59, 38, 45, 47, 43, 41, 39, 37, 35, 45, 43, 39, 37, 43, 39,
        37, 33, 19, 26, 40, 47, 35, 31, 33, 33, 45, 45, 45, 45, 45, 45, 30, 38,
    };
    const int i = static_cast<int>(t);
    if (i < 0 || i >= 37) {
        return PITCH_OFFSETS[0];
    }
    return PITCH_OFFSETS[i];
}
