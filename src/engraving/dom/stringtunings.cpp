#include "stringtunings.h"

using namespace tes::engraving;

StringTunings::StringTunings(Segment* parent, TextStyleType tid)
    : StaffTextBase(ElementType::STRING_TUNINGS, parent, tid, ElementFlag::MOVABLE | ElementFlag::ON_STAFF)
{
}

StringTunings::StringTunings(const StringTunings& other)
    : StaffTextBase(other), m_stringData(other.m_stringData)
{
}

StringTunings* StringTunings::clone() const
{
    return new StringTunings(*this);
}
