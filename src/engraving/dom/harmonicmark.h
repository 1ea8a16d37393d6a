#pragma once

#include "chordtextlinebase.h"

namespace tes::engraving {

//! A harmonic marking for string instruments ("A.H.", "N.H." and so on) with a line over the notes
//! it covers.
class HarmonicMark : public ChordTextLineBase
{
    OBJECT_ALLOCATOR(engraving, HarmonicMark)

public:
    explicit HarmonicMark(EngravingItem* parent);
    HarmonicMark(const HarmonicMark& other);
    HarmonicMark& operator=(const HarmonicMark&) = delete;

    HarmonicMark* clone() const override;
};
}
