#pragma once

#include "engravingitem.h"

namespace tes::engraving {
class Segment;

//! A chord diagram for fretted instruments: the strings and frets to press for a chord.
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
