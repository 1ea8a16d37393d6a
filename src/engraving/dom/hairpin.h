#pragma once

#include "textlinebase.h"

namespace tes::engraving {
//! The kind of a hairpin: wedges 0 and 1, line forms 2 and 3.
enum class HairpinType : int8_t {
    INVALID = -1,
    CRESC_HAIRPIN = 0,
    DIM_HAIRPIN = 1,
    CRESC_LINE = 2,
    DIM_LINE = 3,
};

//! A hairpin: the widening or closing wedge of a crescendo or diminuendo, or its text form
//! "cresc."/"dim.".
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
