#pragma once

// Builds a master score by program: a position (tick and track) that creates measures
// as it moves past the end and puts chords and signatures there. No undo, no layout.

#include "global/modularity/context.h"
#include "global/types/string.h"

#include "engraving/types/fraction.h"

#include "durationtype.h"
#include "key.h"

namespace tes::engraving {
class Chord;
class MasterScore;
class TimeSig;

class MCursor
{
public:
    explicit MCursor(MasterScore* s = nullptr);

    //! The score being built; the caller owns it.
    MasterScore* score() const { return m_score; }
    const Fraction& tick() const { return m_tick; }
    int track() const { return m_track; }
    //! Length and time signature of the measures the cursor appends.
    const Fraction& timeSignature() const { return m_sig; }
    void setTimeSignature(const Fraction& f) { m_sig = f; }

    void move(int track, const Fraction& tick);
    //! Appends measures until the position lies inside the score.
    void createMeasures();
    //! A note of the pitch in the chord at the position (made when missing); the
    //! position moves on by the duration.
    Chord* addChord(int pitch, const TDuration& duration);
    void addKeySig(Key key);
    //! A time signature on every staff, entered in the time-signature map; the one on
    //! the last staff, null without staves.
    TimeSig* addTimeSig(const Fraction& sig);
    //! Deletes the current score and starts an empty one with the base style.
    void createScore(const ivra::modularity::ContextPtr& ctx, const orva::String& name);
    //! A part of one staff for the instrument with that template id.
    void addPart(const orva::String& instrumentId);

private:
    MasterScore* m_score = nullptr;
    Fraction m_tick = Fraction(0, 1);
    int m_track = 0;
    Fraction m_sig = Fraction(0, 1);
};
}
