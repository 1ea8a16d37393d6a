#pragma once

#include "engravingitem.h"

namespace tes::engraving {
class Rest;

//! A slap mark on a rest: a dead, percussive string hit in place of the rest.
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
