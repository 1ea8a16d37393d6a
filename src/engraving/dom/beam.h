#pragma once

#include <vector>

#include "beambase.h"

namespace tes::engraving {
class ChordRest;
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

    //! The chords and rests under the beam, in order (not owned).
    const std::vector<ChordRest*>& elements() const { return m_elements; }
    void add(EngravingItem* e) override;
    void remove(EngravingItem* e) override;

private:
    std::vector<ChordRest*> m_elements;
};
}
