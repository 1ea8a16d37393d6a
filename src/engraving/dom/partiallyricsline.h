#pragma once

#include "lyricsline.h"

namespace tes::engraving {

//! A lyrics line that starts after a repeat or jump, continuing a melisma or word from elsewhere.
class PartialLyricsLine : public LyricsLine
{
    OBJECT_ALLOCATOR(engraving, PartialLyricsLine)

public:
    explicit PartialLyricsLine(EngravingItem* parent);
    PartialLyricsLine(const PartialLyricsLine& other);
    PartialLyricsLine& operator=(const PartialLyricsLine&) = delete;

    PartialLyricsLine* clone() const override;
};
}
