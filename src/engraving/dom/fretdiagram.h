#pragma once

#include "engravingitem.h"

namespace tes::engraving {
class Segment;

class FretDiagram : public EngravingItem
{
    OBJECT_ALLOCATOR(engraving, FretDiagram)

public:
    explicit FretDiagram(Segment* parent);
    FretDiagram(const FretDiagram& other);
    FretDiagram& operator=(const FretDiagram&) = delete;

    FretDiagram* clone() const override;
};
}
