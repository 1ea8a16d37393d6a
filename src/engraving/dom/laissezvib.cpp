#include "laissezvib.h"
#include "note.h"

using namespace tes::engraving;

LaissezVib::LaissezVib(Note* parent)
    : Tie(ElementType::LAISSEZ_VIB, parent)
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
