#pragma once

#include "engravingitem.h"

namespace tes::engraving {
class Segment;

class TimeTickAnchor : public EngravingItem
{
public:
    explicit TimeTickAnchor(Segment* parent);
    TimeTickAnchor(const TimeTickAnchor& other);
    TimeTickAnchor& operator=(const TimeTickAnchor&) = delete;

    TimeTickAnchor* clone() const override;
};
}
