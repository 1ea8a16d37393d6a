#include "notedot.h"
#include "note.h"
#include "rest.h"

using namespace tes::engraving;

NoteDot::NoteDot(Note* parent)
    : EngravingItem(ElementType::NOTEDOT, parent, ElementFlag::MOVABLE)
{
}

NoteDot::NoteDot(Rest* parent)
    : EngravingItem(ElementType::NOTEDOT, parent, ElementFlag::MOVABLE)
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
