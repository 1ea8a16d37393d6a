#include "figuredbass.h"
#include "segment.h"

using namespace tes::engraving;

FiguredBass::FiguredBass(Segment* parent)
    : TextBase(ElementType::FIGURED_BASS, parent, TextStyleType::DEFAULT, ElementFlag::ON_STAFF)
{
}

FiguredBass::FiguredBass(const FiguredBass& other)
    : TextBase(other)
{
}

FiguredBass* FiguredBass::clone() const
{
    return new FiguredBass(*this);
}
