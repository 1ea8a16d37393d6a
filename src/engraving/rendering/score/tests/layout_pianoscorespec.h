#pragma once

// What a piano score built in code for layout tests and benchmarks holds, apart from the
// builder, so that fixtures can take it without the items the builder makes.

namespace tes::engraving::layouttests {
//! What the built piano score holds.
struct PianoScoreSpec {
    int measures = 4;
    //! Extra staves after the piano (for wide scores), each a treble staff of its own part.
    int extraStaves = 0;
    bool titleFrame = true;
    //! Quarter chords in the upper staff; without them both staves hold rests only.
    bool chords = true;
    //! The second half of every upper-staff measure as four eighths (beamed by layout).
    bool eighths = true;
};
}
