#include "instrumentname.h"
#include "system.h"

using namespace tes::engraving;

InstrumentName::InstrumentName(System* parent)
    : TextBase(ElementType::INSTRUMENT_NAME, parent, TextStyleType::INSTRUMENT_LONG, ElementFlag::NOTHING)
{
}

InstrumentName::InstrumentName(const InstrumentName& other)
    : TextBase(other)
{
}

InstrumentName* InstrumentName::clone() const
{
    return new InstrumentName(*this);
}
