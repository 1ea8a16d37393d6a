#pragma once

#include "textbase.h"

namespace tes::engraving {
class Segment;

//! Figured bass: the figures under a bass note that say which chord to play above it.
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
