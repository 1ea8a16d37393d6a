#pragma once

namespace tes::engraving {
class Chord;
class TremoloSingleChord;
class TremoloTwoChord;
}

namespace tes::engraving::compat {
//! A tremolo as files of every version store it: read into whichever of the two tremolo
//! kinds it turns out to be, for the chord that receives it.
struct TremoloCompat {
    Chord* parent = nullptr;
    TremoloTwoChord* two = nullptr;
    TremoloSingleChord* single = nullptr;
};
}
