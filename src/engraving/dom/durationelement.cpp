#include "durationelement.h"

using namespace tes::engraving;

DurationElement::DurationElement(const ElementType& type, EngravingObject* parent, ElementFlags f)
    : EngravingItem(type, parent, f)
{
}

DurationElement::DurationElement(const DurationElement& other)
    : EngravingItem(other)
{
}
