/*
 * Swaps a property's value and style flags between an object and the command, so one flip serves
 * both undo and redo. ChangeBracketProperty finds its bracket item again by staff and column
 * before each swap, and ChangeTextLineProperty re-initialises a text line's style after its swap.
 */
#include "changeproperty.h"

#include "engraving/dom/bracketitem.h"
#include "engraving/dom/engravingitem.h"
#include "engraving/dom/staff.h"
// Text lines
#include "engraving/dom/textline.h"

#include "textedit.h"

using namespace tes::engraving;

void ChangeProperty::flip(EditData*)
{
    // The old value and flags are read before writing, so after the swap the command holds them
    // and the next flip restores them.
    const PropertyValue v = m_element->getProperty(m_id);
    const PropertyFlags f = m_element->propertyFlags(m_id);
    m_element->setProperty(m_id, m_value);
    m_element->setPropertyFlags(m_id, m_flags);
    if (isStaffTextLike(m_element)) {
        updateStaffTextCache(m_element, static_cast<EngravingItem*>(m_element)->score());
    }
    m_value = v;
    m_flags = f;
}

std::vector<EngravingObject*> ChangeProperty::objectItems() const
{
    return compoundObjects(m_element);
}

bool ChangeProperty::isFiltered(Filter f, const EngravingItem* target) const
{
    if (f != Filter::ChangePropertyLinks || !target) {
        return false;
    }
    const EngravingObjectList links = target->linkList();
    return std::find(links.begin(), links.end(), m_element) != links.end();
}

std::vector<EngravingObject*> ChangeBracketProperty::objectItems() const
{
    return { m_staff };
}

void ChangeBracketProperty::flip(EditData* ed)
{
    if (!m_staff) {
        return;
    }
    // With no staff or no bracket at that column, nothing is swapped.
    BracketItem* bi = m_staff->bracketItem(m_level);
    if (!bi) {
        return;
    }
    m_element = bi;
    ChangeProperty::flip(ed);
    // The level follows the bracket's current column, so the next flip looks it up there.
    m_level = bi->column();
}

void ChangeTextLineProperty::flip(EditData* ed)
{
    ChangeProperty::flip(ed);
    if (m_element->isEngravingItem() && static_cast<EngravingItem*>(m_element)->type() == ElementType::TEXTLINE) {
        static_cast<TextLine*>(m_element)->initStyle();
    }
}

