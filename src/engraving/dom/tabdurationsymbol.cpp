#include "tabdurationsymbol.h"
#include "chordrest.h"

using namespace tes::engraving;

TabDurationSymbol::TabDurationSymbol(ChordRest* parent)
    : EngravingItem(ElementType::TAB_DURATION_SYMBOL, parent, ElementFlag::NOT_SELECTABLE)
{
}

TabDurationSymbol::TabDurationSymbol(const TabDurationSymbol& other)
    : EngravingItem(other)
{
}

TabDurationSymbol* TabDurationSymbol::clone() const
{
    return new TabDurationSymbol(*this);
}
