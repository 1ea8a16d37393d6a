#pragma once

#include "engravingitem.h"

namespace tes::engraving {
class Segment;

//! An on-screen anchor at a moment between notes where an item can be attached.
class TimeTickAnchor : public EngravingItem
{
public:
    explicit TimeTickAnchor(Segment* parent);
    TimeTickAnchor(const TimeTickAnchor& other);
    TimeTickAnchor& operator=(const TimeTickAnchor&) = delete;

    TimeTickAnchor* clone() const override;
};
}
