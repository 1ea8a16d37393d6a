#include "glissando.h"

using namespace tes::engraving;

Glissando::Glissando(EngravingItem* parent)
    : SLine(ElementType::GLISSANDO, parent)
{
}

Glissando::Glissando(const Glissando& other)
    : SLine(other)
{
}

Glissando* Glissando::clone() const
{
    return new Glissando(*this);
}
