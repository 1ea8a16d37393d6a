#include "tbox.h"

using namespace tes::engraving;

TBox::TBox(System* parent)
    : VBox(ElementType::TBOX, parent)
{
}

TBox::TBox(const TBox& other)
    : VBox(other)
{
}

TBox* TBox::clone() const
{
    return new TBox(*this);
}
