#pragma once

#include "engravingitem.h"

namespace tes::engraving {

class BeamBase : public EngravingItem
{
public:
    BeamBase(const ElementType& type, EngravingItem* parent, ElementFlags f = 0);
    BeamBase(const BeamBase& other);
    BeamBase& operator=(const BeamBase&) = delete;
};
}
