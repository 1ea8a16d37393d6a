#pragma once

#include "textlinebase.h"

namespace tes::engraving {

class Hairpin : public TextLineBase
{
    OBJECT_ALLOCATOR(engraving, Hairpin)

public:
    explicit Hairpin(EngravingItem* parent);
    Hairpin(const Hairpin& other);
    Hairpin& operator=(const Hairpin&) = delete;

    Hairpin* clone() const override;
};
}
