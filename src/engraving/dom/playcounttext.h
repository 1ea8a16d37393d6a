#pragma once

#include "textbase.h"

namespace tes::engraving {
class Segment;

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
