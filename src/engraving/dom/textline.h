#pragma once

#include "textlinebase.h"

namespace tes::engraving {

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
