#pragma once

#include "engravingitem.h"

namespace tes::engraving {
class Chord;

//! A short line into or out of a chord: a fall, doit, plop or scoop of jazz and brass music.
class ChordLine : public EngravingItem
{
    OBJECT_ALLOCATOR(engraving, ChordLine)

public:
    explicit ChordLine(Chord* parent);
    ChordLine(const ChordLine& other);
    ChordLine& operator=(const ChordLine&) = delete;

    ChordLine* clone() const override;
};
}
