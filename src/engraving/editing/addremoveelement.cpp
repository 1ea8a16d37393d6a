#include "addremoveelement.h"

#include "global/log.h"

#include "engraving/dom/engravingitem.h"
#include "engraving/dom/score.h"
// Layout: segment moves
#include "engraving/dom/measure.h"
#include "engraving/dom/segment.h"

using namespace tes::engraving;

AddElement::AddElement(EngravingItem* item)
    : m_element(item)
{
    ON_ASSERT_FAILED(item && !item->generated()) {
        LOGE() << "Generated item " << (item ? item->typeName() : "null") << " passed to AddElement";
    }
}

void AddElement::redo(EditData*)
{
    if (m_element && !m_element->isTuplet() && m_element->score()) {
        m_element->score()->addElement(m_element);
    }
}

void AddElement::undo(EditData*)
{
    if (m_element && !m_element->isTuplet() && m_element->score()) {
        m_element->score()->removeElement(m_element);
    }
}

void AddElement::cleanup(bool done)
{
    // Discarded while undone: nobody else holds the item.
    if (!done) {
        delete m_element;
        m_element = nullptr;
    }
}

std::vector<EngravingObject*> AddElement::objectItems() const
{
    return { m_element };
}

bool AddElement::isFiltered(Filter f, const EngravingItem* target) const
{
    return f == Filter::AddElement && target == m_element;
}

RemoveElement::RemoveElement(EngravingItem* item)
    : m_element(item)
{
    ON_ASSERT_FAILED(item && !item->generated()) {
        LOGE() << "Generated item " << (item ? item->typeName() : "null") << " passed to RemoveElement";
    }
}

void RemoveElement::redo(EditData*)
{
    if (m_element && !m_element->isTuplet() && m_element->score()) {
        m_element->score()->removeElement(m_element);
    }
}

void RemoveElement::undo(EditData*)
{
    if (m_element && !m_element->isTuplet() && m_element->score()) {
        m_element->score()->addElement(m_element);
    }
}

void RemoveElement::cleanup(bool done)
{
    // Discarded while done: the item is out of the score for good.
    if (done) {
        delete m_element;
        m_element = nullptr;
    }
}

std::vector<EngravingObject*> RemoveElement::objectItems() const
{
    return { m_element };
}

bool RemoveElement::isFiltered(Filter f, const EngravingItem* target) const
{
    return f == Filter::RemoveElement && target == m_element;
}

// Layout: moving a segment across a bar line
std::vector<EngravingObject*> ChangeSegmentParent::objectItems() const
{
    return { m_segment };
}

void ChangeSegmentParent::flip(EditData*)
{
    if (!m_segment || !m_parent) {
        return;
    }
    Measure* oldParent = m_segment->measure();
    const Fraction oldRtick = m_segment->rtick();
    if (oldParent) {
        oldParent->remove(m_segment);
    }
    m_segment->setParent(m_parent);
    m_segment->setRtick(m_rtick);
    m_parent->add(m_segment);
    m_parent = oldParent;
    m_rtick = oldRtick;
    m_segment->triggerLayout();
}
