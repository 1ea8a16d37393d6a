#include "notedot.h"

using namespace tes::engraving;

NoteDot::NoteDot(Note* parent)
    : EngravingItem(ElementType::NOTEDOT, reinterpret_cast<EngravingObject*>(parent), ElementFlag::MOVABLE)
{
}

NoteDot::NoteDot(Rest* parent)
    : EngravingItem(ElementType::NOTEDOT, reinterpret_cast<EngravingObject*>(parent), ElementFlag::MOVABLE)
{
}

NoteDot::NoteDot(const NoteDot& other)
    : EngravingItem(other)
{
}

NoteDot* NoteDot::clone() const
{
    return new NoteDot(*this);
}
