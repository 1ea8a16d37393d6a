#include "tempotext.h"

using namespace tes::engraving;

TempoText::TempoText(Segment* parent)
    : TextBase(ElementType::TEMPO_TEXT, reinterpret_cast<EngravingItem*>(parent), TextStyleType::TEMPO, ElementFlag::SYSTEM)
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
