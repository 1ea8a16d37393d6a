#pragma once

#include "beambase.h"

namespace tes::engraving {
class Chord;

//! A two-chord tremolo: strokes between two chords telling them to alternate rapidly.
class TremoloTwoChord : public BeamBase
{
    OBJECT_ALLOCATOR(engraving, TremoloTwoChord)

public:
    explicit TremoloTwoChord(Chord* parent);
    TremoloTwoChord(const TremoloTwoChord& other);
    TremoloTwoChord& operator=(const TremoloTwoChord&) = delete;

    TremoloTwoChord* clone() const override;
};
}
