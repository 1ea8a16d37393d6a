#include "instrumentchange.h"

using namespace tes::engraving;

InstrumentChange::InstrumentChange(EngravingItem* parent)
    : TextBase(ElementType::INSTRUMENT_CHANGE, parent, TextStyleType::INSTRUMENT_CHANGE, ElementFlag::MOVABLE | ElementFlag::ON_STAFF)
{
}

InstrumentChange::InstrumentChange(const InstrumentChange& other)
    : TextBase(other)
{
}

InstrumentChange* InstrumentChange::clone() const
{
    return new InstrumentChange(*this);
}
