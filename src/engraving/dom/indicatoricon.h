#pragma once

#include "engravingitem.h"

namespace tes::engraving {
class System;

class IndicatorIcon : public EngravingItem
{
    OBJECT_ALLOCATOR(engraving, IndicatorIcon)

public:
    IndicatorIcon(const ElementType& type, System* parent);
    IndicatorIcon(const IndicatorIcon& other);
    IndicatorIcon& operator=(const IndicatorIcon&) = delete;
};
}
