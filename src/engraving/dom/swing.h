#pragma once

// Swing playback: the first unit of each swing pair is lengthened, the second
// delayed and shortened by the same amount.

#include "engraving/types/types.h"

namespace tes::engraving {
class Chord;
class ChordRest;

class Swing
{
public:
    //! How a chord's start and length change: the start moves later by a fraction of
    //! its own duration and the duration is multiplied.
    struct ChordDurationAdjustment {
        double startOffset = 0.0;
        double durationMultiplier = 1.0;

        bool isNull() const;
    };

    static ChordDurationAdjustment applySwing(const Chord* chord, const SwingParameters& params);
    //! Adjusts offset (per mille of the duration) and length (percent).
    static void swingAdjustParams(const Chord* chord, const SwingParameters& params, int& offset, int& length);
    //! Whether cr or the chord-rest before it on its track is shorter than the unit.
    static bool isSubdivided(const ChordRest* cr, int swingUnit);
};
}
