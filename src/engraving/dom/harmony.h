#pragma once

#include "textbase.h"

namespace tes::engraving {
class Segment;

class Harmony : public TextBase
{
    OBJECT_ALLOCATOR(engraving, Harmony)

public:
    explicit Harmony(Segment* parent);
    Harmony(const Harmony& other);
    Harmony& operator=(const Harmony&) = delete;

    Harmony* clone() const override;
};
}
