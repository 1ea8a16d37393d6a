#pragma once

#include "textbase.h"

namespace tes::engraving {
class Segment;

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
