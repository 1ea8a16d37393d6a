#pragma once

#include "sline.h"

namespace tes::engraving {

class Glissando : public SLine
{
    OBJECT_ALLOCATOR(engraving, Glissando)

public:
    explicit Glissando(EngravingItem* parent);
    Glissando(const Glissando& other);
    Glissando& operator=(const Glissando&) = delete;

    Glissando* clone() const override;
};
}
