#include "spacer.h"
#include "measure.h"

using namespace tes::engraving;

Spacer::Spacer(Measure* parent)
    : EngravingItem(ElementType::SPACER, parent)
{
}

Spacer::Spacer(const Spacer& other)
    : EngravingItem(other)
{
}

Spacer* Spacer::clone() const
{
    return new Spacer(*this);
}
