#pragma once

#include "textlinebase.h"

namespace tes::engraving {

//! A piano pedal marking: the sustain pedal's "Ped." sign and line, with its release and change
//! marks.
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
