#pragma once

#include "chordtextlinebase.h"

namespace tes::engraving {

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
