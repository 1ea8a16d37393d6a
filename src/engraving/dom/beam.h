#pragma once

#include "beambase.h"

namespace tes::engraving {
class System;

class Beam : public BeamBase
{
    OBJECT_ALLOCATOR(engraving, Beam)

public:
    explicit Beam(System* parent);
    Beam(const Beam& other);
    Beam& operator=(const Beam&) = delete;

    Beam* clone() const override;
};
}
