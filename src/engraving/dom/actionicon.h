#pragma once

#include "engravingitem.h"

namespace tes::engraving {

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
