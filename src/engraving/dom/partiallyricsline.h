#pragma once

#include "lyricsline.h"

namespace tes::engraving {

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
