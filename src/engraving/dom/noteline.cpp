#include "noteline.h"

using namespace tes::engraving;

NoteLine::NoteLine(EngravingItem* parent)
    : TextLineBase(ElementType::NOTELINE, parent)
{
}

NoteLine::NoteLine(const NoteLine& other)
    : TextLineBase(other)
{
}

NoteLine* NoteLine::clone() const
{
    return new NoteLine(*this);
}
