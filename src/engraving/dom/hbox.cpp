#include "hbox.h"

using namespace tes::engraving;

HBox::HBox(System* parent)
    : Box(ElementType::HBOX, parent)
{
}

HBox::HBox(const HBox& other)
    : Box(other)
{
}

HBox* HBox::clone() const
{
    return new HBox(*this);
}
