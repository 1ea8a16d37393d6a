#include "partialtie.h"

using namespace tes::engraving;

PartialTie::PartialTie(Note* parent)
    : Tie(ElementType::PARTIAL_TIE, reinterpret_cast<EngravingItem*>(parent))
{
}

PartialTie::PartialTie(const PartialTie& other)
    : Tie(other)
{
}

PartialTie* PartialTie::clone() const
{
    return new PartialTie(*this);
}
