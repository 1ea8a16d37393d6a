#pragma once

#include "textbase.h"

namespace tes::engraving {
class Segment;

//! A chord symbol over the staff, such as "Cmaj7" or a Roman numeral, naming the harmony.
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
