#include "guitarbendtext.h"

using namespace tes::engraving;

GuitarBendText::GuitarBendText(EngravingItem* parent)
    : TextBase(ElementType::GUITAR_BEND_TEXT, parent, TextStyleType::BEND, ElementFlag::NOTHING)
{
}

GuitarBendText::GuitarBendText(const GuitarBendText& other)
    : TextBase(other)
{
}

GuitarBendText* GuitarBendText::clone() const
{
    return new GuitarBendText(*this);
}
