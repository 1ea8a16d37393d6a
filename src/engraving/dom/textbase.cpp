#include "textbase.h"

using namespace tes::engraving;

TextBase::TextBase(const ElementType& type, EngravingItem* parent, TextStyleType tid, ElementFlags f)
    : EngravingItem(type, parent, f | ElementFlag::MOVABLE), m_textStyleType(tid)
{
}

TextBase::TextBase(const TextBase& other)
    : EngravingItem(other)
{
}
