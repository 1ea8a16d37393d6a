#include "jump.h"
#include "measure.h"

using namespace tes::engraving;

Jump::Jump(Measure* parent)
    : TextBase(ElementType::JUMP, parent, TextStyleType::REPEAT_RIGHT, ElementFlag::MOVABLE | ElementFlag::SYSTEM)
{
}

Jump::Jump(const Jump& other)
    : TextBase(other)
{
}

Jump* Jump::clone() const
{
    return new Jump(*this);
}
