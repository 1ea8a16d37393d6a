#include "guitarbend.h"
#include "note.h"

using namespace tes::engraving;

GuitarBend::GuitarBend(Note* parent)
    : SLine(ElementType::GUITAR_BEND, parent)
{
}

GuitarBend::GuitarBend(const GuitarBend& other)
    : SLine(other)
{
}

GuitarBend* GuitarBend::clone() const
{
    return new GuitarBend(*this);
}
