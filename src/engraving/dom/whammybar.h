#pragma once

#include "chordtextlinebase.h"

namespace tes::engraving {

//! A whammy bar line: the notes under it are played with the tremolo bar of a guitar.
class WhammyBar : public ChordTextLineBase
{
    OBJECT_ALLOCATOR(engraving, WhammyBar)

public:
    explicit WhammyBar(EngravingItem* parent);
    WhammyBar(const WhammyBar& other);
    WhammyBar& operator=(const WhammyBar&) = delete;

    WhammyBar* clone() const override;
};
}
