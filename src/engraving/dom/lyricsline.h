#pragma once

#include "sline.h"

namespace tes::engraving {

//! The line after a lyric syllable: a melisma extender or the dashes of a hyphenated word.
class LyricsLine : public SLine
{
    OBJECT_ALLOCATOR(engraving, LyricsLine)

public:
    explicit LyricsLine(EngravingItem* parent);
    LyricsLine(const ElementType& type, EngravingItem* parent, ElementFlags f = ElementFlag::NOT_SELECTABLE);
    LyricsLine(const LyricsLine& other);
    LyricsLine& operator=(const LyricsLine&) = delete;

    LyricsLine* clone() const override;
};
}
