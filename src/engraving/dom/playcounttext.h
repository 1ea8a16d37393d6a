#pragma once

#include "textbase.h"

namespace tes::engraving {
class Segment;

//! The text over an end-repeat bar line saying how many times the passage is played, such as "x3".
class PlayCountText : public TextBase
{
    OBJECT_ALLOCATOR(engraving, PlayCountText)

public:
    PlayCountText(Segment* parent, TextStyleType tid = TextStyleType::REPEAT_PLAY_COUNT);
    PlayCountText(const PlayCountText& other);
    PlayCountText& operator=(const PlayCountText&) = delete;

    PlayCountText* clone() const override;
};
}
