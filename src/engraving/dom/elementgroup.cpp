/*
 * Forwards each drag step of a lone item to the item itself and has it laid out again when the
 * drag ends.
 */
#include "elementgroup.h"

#include "engravingitem.h"

using namespace tes::engraving;

void SingleElementGroup::startDrag(EditData& ed)
{
    m_element->startDrag(ed);
}

orva::RectF SingleElementGroup::drag(EditData& ed)
{
    return m_element->drag(ed);
}

void SingleElementGroup::endDrag(EditData& ed)
{
    m_element->endDrag(ed);
    m_element->triggerLayout();
}
