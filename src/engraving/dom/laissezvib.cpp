#include "laissezvib.h"

using namespace tes::engraving;

LaissezVib::LaissezVib(Note* parent)
    : Tie(ElementType::LAISSEZ_VIB, reinterpret_cast<EngravingItem*>(parent))
{
}

LaissezVib::LaissezVib(const LaissezVib& other)
    : Tie(other)
{
}

LaissezVib* LaissezVib::clone() const
{
    return new LaissezVib(*this);
}
