#pragma once

#include "textbase.h"

namespace tes::engraving {
class Segment;

class FiguredBass : public TextBase
{
    OBJECT_ALLOCATOR(engraving, FiguredBass)

public:
    explicit FiguredBass(Segment* parent);
    FiguredBass(const FiguredBass& other);
    FiguredBass& operator=(const FiguredBass&) = delete;

    FiguredBass* clone() const override;
};
}
