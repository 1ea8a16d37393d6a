#pragma once

#include "textbase.h"

namespace tes::engraving {
class Segment;

//! A loudness marking under the staff such as p, mf or sfz.
class Dynamic : public TextBase
{
    OBJECT_ALLOCATOR(engraving, Dynamic)

public:
    explicit Dynamic(Segment* parent);
    Dynamic(const Dynamic& other);
    Dynamic& operator=(const Dynamic&) = delete;

    Dynamic* clone() const override;
};
}
