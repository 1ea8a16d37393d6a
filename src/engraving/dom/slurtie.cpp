#include "slurtie.h"

using namespace tes::engraving;

SlurTie::SlurTie(const ElementType& type, EngravingItem* parent)
    : Spanner(type, parent, ElementFlag::MOVABLE)
{
}

SlurTie::SlurTie(const SlurTie& other)
    : Spanner(other)
{
}
