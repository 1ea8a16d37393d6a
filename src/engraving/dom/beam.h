#pragma once

#include "beambase.h"

namespace tes::engraving {
class System;

//! A thick line joining the stems of eighth notes and shorter values into rhythmic groups.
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
