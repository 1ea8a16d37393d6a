#include "part.h"

#include "score.h"
#include "staff.h"

using namespace tes::engraving;

Part::Part(Score* score)
    : EngravingObject(ElementType::PART, score)
{
}

track_idx_t Part::startTrack() const
{
    return m_staves.empty() ? 0 : m_staves.front()->idx() * 4;
}

track_idx_t Part::endTrack() const
{
    return m_staves.empty() ? 0 : (m_staves.back()->idx() + 1) * 4;
}

Instrument* Part::instrument(const Fraction&)
{
    return &m_instrument;
}

const Instrument* Part::instrument(const Fraction&) const
{
    return &m_instrument;
}
