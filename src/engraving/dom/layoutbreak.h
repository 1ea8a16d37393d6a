#pragma once

#include "engravingitem.h"

namespace tes::engraving {
class MeasureBase;

//! A line, page or section break that the user puts after a measure or frame.
class LayoutBreak : public EngravingItem
{
    OBJECT_ALLOCATOR(engraving, LayoutBreak)

public:
    explicit LayoutBreak(MeasureBase* parent);
    LayoutBreak(const LayoutBreak& other);
    LayoutBreak& operator=(const LayoutBreak&) = delete;

    LayoutBreak* clone() const override;
};
}
