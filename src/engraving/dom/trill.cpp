#include "trill.h"

using namespace tes::engraving;

Trill::Trill(EngravingItem* parent)
    : SLine(ElementType::TRILL, parent)
{
}

Trill::Trill(const Trill& other)
    : SLine(other)
{
}

Trill* Trill::clone() const
{
    return new Trill(*this);
}
