#pragma once

// A note's played events, apart from the note: chords and playback pass them around
// without the whole note.

#include <vector>

namespace tes::engraving {
//! One played event of a note, in per mille of the chord's duration.
struct NoteEvent {
    int pitch = 0;
    int ontime = 0;
    int len = 1000;
    double velocityMultiplier = 1.0;
    bool play = true;
    int onsetShift = 0;  // per mille the event sounds before its on-time (slides into the note)
    bool slide = false;

    bool operator==(const NoteEvent& e) const { return e.pitch == pitch && e.ontime == ontime && e.len == len; }
};
using NoteEventList = std::vector<NoteEvent>;
}
