#include "sline.h"

using namespace tes::engraving;

SLine::SLine(const ElementType& type, EngravingItem* parent, ElementFlags f)
    : Spanner(type, parent, f)
{
}

SLine::SLine(const SLine& other)
    : Spanner(other)
{
}
