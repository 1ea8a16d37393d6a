#pragma once

#include "engravingitem.h"

namespace tes::engraving {
class System;

//! The base of on-screen icons next to a system that show an editing state; they are never printed.
class IndicatorIcon : public EngravingItem
{
    OBJECT_ALLOCATOR(engraving, IndicatorIcon)

public:
    IndicatorIcon(const ElementType& type, System* parent);
    IndicatorIcon(const IndicatorIcon& other);
    IndicatorIcon& operator=(const IndicatorIcon&) = delete;
};
}
