#include "partialtie.h"
#include "note.h"

using namespace tes::engraving;

PartialTie::PartialTie(Note* parent)
    : Tie(ElementType::PARTIAL_TIE, parent)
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
