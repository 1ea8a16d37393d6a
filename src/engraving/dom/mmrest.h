#pragma once

#include "rest.h"

namespace tes::engraving {
class Segment;

//! A multimeasure rest: one wide rest with a number standing for several empty measures.
class MMRest : public Rest
{
    OBJECT_ALLOCATOR(engraving, MMRest)

public:
    explicit MMRest(Segment* parent);
    MMRest(const MMRest& other);
    MMRest& operator=(const MMRest&) = delete;

    MMRest* clone() const override;
};
}
