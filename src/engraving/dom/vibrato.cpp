#include "vibrato.h"

using namespace tes::engraving;

Vibrato::Vibrato(EngravingItem* parent)
    : SLine(ElementType::VIBRATO, parent)
{
}

Vibrato::Vibrato(const Vibrato& other)
    : SLine(other)
{
}

Vibrato* Vibrato::clone() const
{
    return new Vibrato(*this);
}
