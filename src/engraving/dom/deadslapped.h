#pragma once

#include "engravingitem.h"

namespace tes::engraving {
class Rest;

class DeadSlapped : public EngravingItem
{
    OBJECT_ALLOCATOR(engraving, DeadSlapped)

public:
    explicit DeadSlapped(Rest* parent);
    DeadSlapped(const DeadSlapped& other);
    DeadSlapped& operator=(const DeadSlapped&) = delete;

    DeadSlapped* clone() const override;
};
}
