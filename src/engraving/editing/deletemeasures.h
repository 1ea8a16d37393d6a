#pragma once

// Deleting whole measures from a score and its part scores.

namespace tes::engraving {
class MeasureBase;
class Score;

//! Removes the measures mbStart .. mbEnd from every score of the score's master through undo,
//! keeping the time and key signatures they set up for the music after them; slurs are
//! reconnected around the run unless ties are preserved. Frames are not taken.
void deleteMeasures(Score* score, MeasureBase* mbStart, MeasureBase* mbEnd, bool preserveTies = false);
}
