#include "textline.h"

using namespace tes::engraving;

TextLine::TextLine(EngravingItem* parent, bool system)
    : TextLineBase(ElementType::TEXTLINE, parent, system ? ElementFlag::SYSTEM : ElementFlag::NOTHING)
{
}

TextLine::TextLine(const TextLine& other)
    : TextLineBase(other)
{
}

TextLine* TextLine::clone() const
{
    return new TextLine(*this);
}
