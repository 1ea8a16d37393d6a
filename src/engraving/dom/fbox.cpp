#include "fbox.h"

using namespace tes::engraving;

FBox::FBox(System* parent)
    : VBox(ElementType::FBOX, parent)
{
}

FBox::FBox(const FBox& other)
    : VBox(other)
{
}

FBox* FBox::clone() const
{
    return new FBox(*this);
}
