#pragma once

#include "textlinebase.h"

namespace tes::engraving {

//! A line with text at its ends that the user draws over a stretch of music.
class TextLine : public TextLineBase
{
    OBJECT_ALLOCATOR(engraving, TextLine)

public:
    TextLine(EngravingItem* parent, bool system = false);
    TextLine(const TextLine& other);
    TextLine& operator=(const TextLine&) = delete;

    TextLine* clone() const override;
};
}
