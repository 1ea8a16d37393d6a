/*
 * A generated, unselectable item on a tablature chord or rest. Its text comes from the staff type
 * for a duration and dot count, and a copy keeps that staff type and text.
 */
#include "tabdurationsymbol.h"
#include "chordrest.h"

#include "stafftype.h"

using namespace tes::engraving;

TabDurationSymbol::TabDurationSymbol(ChordRest* parent)
    : EngravingItem(ElementType::TAB_DURATION_SYMBOL, parent, ElementFlag::NOT_SELECTABLE)
{
    setGenerated(true);
}

TabDurationSymbol::TabDurationSymbol(ChordRest* parent, const StaffType* tab, DurationType type, int dots)
    : TabDurationSymbol(parent)
{
    setDuration(type, dots, tab);
}

TabDurationSymbol::TabDurationSymbol(const TabDurationSymbol& other)
    : EngravingItem(other), m_tab(other.m_tab), m_text(other.m_text)
{
}

TabDurationSymbol* TabDurationSymbol::clone() const
{
    return new TabDurationSymbol(*this);
}

void TabDurationSymbol::setDuration(DurationType type, int dots, const StaffType* tab)
{
    m_tab = tab;
    // Without a staff type the text is left empty.
    m_text = tab ? tab->durationString(type, dots) : orva::String();
}
