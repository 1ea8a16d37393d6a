#include "rehearsalmark.h"
#include "segment.h"

using namespace tes::engraving;

RehearsalMark::RehearsalMark(Segment* parent)
    : TextBase(ElementType::REHEARSAL_MARK, parent, TextStyleType::REHEARSAL_MARK, ElementFlag::ON_STAFF)
{
}

RehearsalMark::RehearsalMark(const RehearsalMark& other)
    : TextBase(other)
{
}

RehearsalMark* RehearsalMark::clone() const
{
    return new RehearsalMark(*this);
}
