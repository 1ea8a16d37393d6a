#pragma once

#include "engravingitem.h"

namespace tes::engraving {
class Measure;

//! A spacer: extra space the user adds above or below a staff of one measure.
class Spacer : public EngravingItem
{
    OBJECT_ALLOCATOR(engraving, Spacer)

public:
    explicit Spacer(Measure* parent);
    Spacer(const Spacer& other);
    Spacer& operator=(const Spacer&) = delete;

    Spacer* clone() const override;
};
}
