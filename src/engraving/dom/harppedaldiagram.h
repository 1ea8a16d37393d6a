#pragma once

#include "textbase.h"

namespace tes::engraving {
class Segment;

//! A harp pedal diagram or text: the setting of the seven harp pedals (flat, natural or sharp).
class HarpPedalDiagram : public TextBase
{
    OBJECT_ALLOCATOR(engraving, HarpPedalDiagram)

public:
    explicit HarpPedalDiagram(Segment* parent);
    HarpPedalDiagram(const HarpPedalDiagram& other);
    HarpPedalDiagram& operator=(const HarpPedalDiagram&) = delete;

    HarpPedalDiagram* clone() const override;
};
}
