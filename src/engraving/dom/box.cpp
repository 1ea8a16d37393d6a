#include "box.h"

using namespace tes::engraving;

Box::Box(const ElementType& type, System* parent)
    : MeasureBase(type, parent)
{
}

Box::Box(const Box& other)
    : MeasureBase(other)
{
}
