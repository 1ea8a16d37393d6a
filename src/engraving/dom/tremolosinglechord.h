#pragma once

#include "engravingitem.h"

namespace tes::engraving {
class Chord;

//! A single-chord tremolo: strokes through a stem telling the note to be repeated rapidly.
class TremoloSingleChord : public EngravingItem
{
    OBJECT_ALLOCATOR(engraving, TremoloSingleChord)

public:
    explicit TremoloSingleChord(Chord* parent);
    TremoloSingleChord(const TremoloSingleChord& other);
    TremoloSingleChord& operator=(const TremoloSingleChord&) = delete;

    TremoloSingleChord* clone() const override;
};
}
