#include "guitarbendtext.h"

using namespace tes::engraving;

GuitarBendText::GuitarBendText(EngravingItem* parent)
    : TextBase(ElementType::GUITAR_BEND_TEXT, parent, TextStyleType::BEND, ElementFlag::NOTHING)
{
    initElementStyle(&EngravingObject::EMPTY_STYLE);
    // The bend style binds its alignment as a line's begin text. A bend label is no line text,
    // so the alignment applies as its own.
    setAlign(textStyleValue(Pid::ALIGN, Sid::bendAlign).value<Align>());
}

GuitarBendText::GuitarBendText(const GuitarBendText& other)
    : TextBase(other)
{
}

GuitarBendText* GuitarBendText::clone() const
{
    return new GuitarBendText(*this);
}
