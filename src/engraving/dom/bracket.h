#pragma once

#include "engravingitem.h"

namespace tes::engraving {

//! A bracket or brace at the left of a system that groups the staves of an instrument or section.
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
