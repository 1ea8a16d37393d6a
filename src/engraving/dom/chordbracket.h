#pragma once

#include "arpeggio.h"

namespace tes::engraving {
class Chord;

//! A square bracket before a chord, a variant of the arpeggio sign that groups notes to be played
//! together.
class ChordBracket : public Arpeggio
{
    OBJECT_ALLOCATOR(engraving, ChordBracket)

public:
    explicit ChordBracket(Chord* parent);
    ChordBracket(const ChordBracket& other);
    ChordBracket& operator=(const ChordBracket&) = delete;

    ChordBracket* clone() const override;
};
}
