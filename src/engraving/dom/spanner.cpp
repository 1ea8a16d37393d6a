#include "spanner.h"

using namespace tes::engraving;

Spanner::Spanner(const ElementType& type, EngravingItem* parent, ElementFlags f)
    : EngravingItem(type, parent, f)
{
}

Spanner::Spanner(const Spanner& other)
    : EngravingItem(other)
{
}
