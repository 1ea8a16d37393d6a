#pragma once

#include "arpeggio.h"

namespace tes::engraving {
class Chord;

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
