#pragma once

#include "textlinebase.h"

namespace tes::engraving {

class Pedal : public TextLineBase
{
    OBJECT_ALLOCATOR(engraving, Pedal)

public:
    explicit Pedal(EngravingItem* parent);
    Pedal(const Pedal& other);
    Pedal& operator=(const Pedal&) = delete;

    Pedal* clone() const override;
};
}
