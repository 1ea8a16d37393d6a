#include "textlinebase.h"

using namespace tes::engraving;

TextLineBase::TextLineBase(const ElementType& type, EngravingItem* parent, ElementFlags f)
    : SLine(type, parent, f)
{
}

TextLineBase::TextLineBase(const TextLineBase& other)
    : SLine(other), m_endHookType(other.m_endHookType)
{
}
