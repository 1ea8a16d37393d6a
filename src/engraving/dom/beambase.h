#pragma once

#include "engravingitem.h"

namespace tes::engraving {

//! The part shared by beams and two-chord tremolo strokes: thick lines drawn between two or more
//! stems.
class BeamBase : public EngravingItem
{
public:
    BeamBase(const ElementType& type, EngravingItem* parent, ElementFlags f = 0);
    BeamBase(const BeamBase& other);
    BeamBase& operator=(const BeamBase&) = delete;
};
}
