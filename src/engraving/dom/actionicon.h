#pragma once

#include "engravingitem.h"

namespace tes::engraving {

//! A palette icon that stands for an editing action (such as inserting a frame) rather than a mark
//! of the score.
class ActionIcon : public EngravingItem
{
    OBJECT_ALLOCATOR(engraving, ActionIcon)

public:
    explicit ActionIcon(EngravingItem* parent);
    ActionIcon(const ActionIcon& other);
    ActionIcon& operator=(const ActionIcon&) = delete;

    ActionIcon* clone() const override;
};
}
