#include "image.h"

using namespace tes::engraving;

Image::Image(EngravingItem* parent)
    : BSymbol(ElementType::IMAGE, parent)
{
}

Image::Image(const Image& other)
    : BSymbol(other)
{
}

Image* Image::clone() const
{
    return new Image(*this);
}
