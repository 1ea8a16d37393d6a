#include "fingering.h"
#include "note.h"

using namespace tes::engraving;

Fingering::Fingering(Note* parent, TextStyleType tid, ElementFlags ef)
    : TextBase(ElementType::FINGERING, parent, tid, ef)
{
}

Fingering::Fingering(Note* parent, ElementFlags ef)
    : Fingering(parent, TextStyleType::FINGERING, ef)
{
}

Fingering::Fingering(const Fingering& other)
    : TextBase(other)
{
}

Fingering* Fingering::clone() const
{
    return new Fingering(*this);
}
