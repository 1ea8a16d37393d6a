#include "jump.h"
#include "measure.h"

using namespace tes::engraving;

Jump::Jump(Measure* parent)
    : TextBase(ElementType::JUMP, parent, TextStyleType::REPEAT_RIGHT, ElementFlag::MOVABLE | ElementFlag::SYSTEM)
{
}

Jump::Jump(const Jump& other)
    : TextBase(other), m_jumpTo(other.m_jumpTo), m_playUntil(other.m_playUntil), m_continueAt(other.m_continueAt),
    m_playRepeats(other.m_playRepeats)
{
}

Jump* Jump::clone() const
{
    return new Jump(*this);
}
