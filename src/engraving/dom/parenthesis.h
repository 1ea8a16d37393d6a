#pragma once

#include "engravingitem.h"

namespace tes::engraving {

//! A round bracket on one side of an item, marking it optional, editorial or a reminder.
class Parenthesis : public EngravingItem
{
    OBJECT_ALLOCATOR(engraving, Parenthesis)

public:
    explicit Parenthesis(EngravingItem* parent);
    Parenthesis(const Parenthesis& other);
    Parenthesis& operator=(const Parenthesis&) = delete;

    Parenthesis* clone() const override;

    DirectionH direction() const { return m_direction; }
    void setDirection(DirectionH d) { m_direction = d; }

private:
    DirectionH m_direction = DirectionH::LEFT;
};
}
