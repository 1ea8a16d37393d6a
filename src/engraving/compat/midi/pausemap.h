#pragma once

// Pauses of a score (breaths, caesuras, pauses at breaks) as extra ticks on the unrolled time
// line: each pause stretches the time line by a measure's worth of ticks, played at the tempo
// that makes them last the pause.

#include <map>
#include <memory>

namespace tes::engraving {
class Score;
class TempoMap;

class PauseMap
{
public:
    //! Rebuilds both fields from the score's repeat list, tempo map and time signatures.
    void calculate(const Score* score);
    //! The offset of the greatest utick not above the given one (of the first entry when all
    //! are above it); 0 for an empty map.
    int offsetAtUTick(int utick) const;

    //! Extra ticks inserted by the pauses at or before each utick; 0 -> 0 after calculate.
    std::map<int, int> offsets;
    //! The score's tempo events moved to the stretched time line, with the pause tempos.
    std::shared_ptr<TempoMap> tempomap;
};
}
