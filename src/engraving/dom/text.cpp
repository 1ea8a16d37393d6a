#include "text.h"

using namespace tes::engraving;

Text::Text(EngravingItem* parent, TextStyleType tid)
    : TextBase(ElementType::TEXT, parent, tid)
{
}

Text::Text(const Text& other)
    : TextBase(other)
{
}

Text* Text::clone() const
{
    return new Text(*this);
}
