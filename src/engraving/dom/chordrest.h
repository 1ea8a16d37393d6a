#pragma once

#include "durationelement.h"
#include "durationtype.h"

namespace tes::engraving {
class Beam;
class Segment;

//! What a voice holds at one moment: a chord or a rest, with its duration, beaming and lyrics.
class ChordRest : public DurationElement
{
public:
    ChordRest(const ElementType& type, Segment* parent);
    ChordRest(const ChordRest& other);
    ChordRest& operator=(const ChordRest&) = delete;

    //! The beam the chord-rest belongs to; null when not beamed (not owned).
    Beam* beam() const { return m_beam; }
    void setBeam(Beam* b) { m_beam = b; }

    // Duration type: the written value a chord-rest is drawn with (score checks, tuplet repair).
    const TDuration& durationType() const { return m_durationType; }
    void setDurationType(const TDuration& d) { m_durationType = d; }

private:
    Beam* m_beam = nullptr;
    // Duration type (see above).
    TDuration m_durationType;
};
}
