#pragma once

#include "textbase.h"

namespace tes::engraving {
class Segment;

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
