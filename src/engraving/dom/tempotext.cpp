#include "tempotext.h"
#include "segment.h"

using namespace tes::engraving;

TempoText::TempoText(Segment* parent)
    : TextBase(ElementType::TEMPO_TEXT, parent, TextStyleType::TEMPO, ElementFlag::SYSTEM)
{
}

TempoText::TempoText(const TempoText& other)
    : TextBase(other)
{
}

TempoText* TempoText::clone() const
{
    return new TempoText(*this);
}
