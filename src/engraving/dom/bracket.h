#pragma once

#include "engravingitem.h"

namespace tes::engraving {

class Bracket : public EngravingItem
{
    OBJECT_ALLOCATOR(engraving, Bracket)

public:
    explicit Bracket(EngravingItem* parent);
    Bracket(const Bracket& other);
    Bracket& operator=(const Bracket&) = delete;

    Bracket* clone() const override;
};
}
