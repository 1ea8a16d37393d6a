#include "vbox.h"

using namespace tes::engraving;

VBox::VBox(System* parent)
    : Box(ElementType::VBOX, parent)
{
}

VBox::VBox(const ElementType& type, System* parent)
    : Box(type, parent)
{
}

VBox::VBox(const VBox& other)
    : Box(other)
{
}

VBox* VBox::clone() const
{
    return new VBox(*this);
}
