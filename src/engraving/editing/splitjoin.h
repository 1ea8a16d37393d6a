#pragma once

// Cutting one measure in two and merging a run of measures into one, inside the caller's command.

#include "engraving/types/fraction.h"

namespace tes::engraving {
class MasterScore;

//! Both operations record every change through the score's undo commands, so one undo step
//! reverts them; a refusal sets the score-wide error and changes nothing.
class SplitJoinMeasure
{
public:
    //! Cuts the measure that holds the chord or rest at tick into two measures at that tick.
    static void splitMeasure(MasterScore* score, const Fraction& tick);
    //! Merges the measures from the one at tick1 to the one starting at tick2 into one measure.
    static void joinMeasures(MasterScore* score, const Fraction& tick1, const Fraction& tick2);
};
}
