#pragma once

#include "rest.h"

namespace tes::engraving {
class Segment;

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
