#include "actionicon.h"

using namespace tes::engraving;

ActionIcon::ActionIcon(EngravingItem* parent)
    : EngravingItem(ElementType::ACTION_ICON, parent)
{
}

ActionIcon::ActionIcon(const ActionIcon& other)
    : EngravingItem(other)
{
}

ActionIcon* ActionIcon::clone() const
{
    return new ActionIcon(*this);
}
