#pragma once

// The value of one note to enter, and the helpers of note entry.

#include <cstddef>

#include "global/globaltypes.h"
#include "global/types/geometry.h"
#include "engraving/types/types.h"

#include "pitchspelling.h"

namespace tes::engraving {
//! One note to enter: a fresh value has no pitch, no spelling, no fret and no string.
struct NoteVal {
    int pitch = -1;
    int velocity = 0;
    //! Concert and written spellings.
    int tpc1 = TPC_INVALID;
    int tpc2 = TPC_INVALID;
    int fret = -1;
    int string = -1;
    NoteHeadGroup headGroup = NoteHeadGroup::HEAD_NORMAL;

    NoteVal() = default;
    explicit NoteVal(int p)
        : pitch(p) {}

    bool isRest() const { return pitch == -1; }
};

using staff_idx_t = size_t;
class Segment;

//! A staff position clicked in note input: line in half spaces from the top line; fret -1 for none.
struct Position {
    Segment* segment = nullptr;
    staff_idx_t staffIdx = orva::nidx;
    int line = 0;
    int fret = -1;
    // Position search: the canvas point where the note to enter would be drawn (constructors
    // so that the four-field brace form stays complete).
    orva::PointF pos;

    Position() = default;
    Position(Segment* s, staff_idx_t idx = orva::nidx, int l = 0, int f = -1, const orva::PointF& p = orva::PointF())
        : segment(s), staffIdx(idx), line(l), fret(f), pos(p) {}
};
}
