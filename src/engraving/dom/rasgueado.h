#pragma once

#include "chordtextlinebase.h"

namespace tes::engraving {

//! A rasgueado line: the notes under it are strummed with the fingers unfolding one after another.
class Rasgueado : public ChordTextLineBase
{
    OBJECT_ALLOCATOR(engraving, Rasgueado)

public:
    explicit Rasgueado(EngravingItem* parent);
    Rasgueado(const Rasgueado& other);
    Rasgueado& operator=(const Rasgueado&) = delete;

    Rasgueado* clone() const override;
};
}
