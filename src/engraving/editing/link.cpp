/*
 * Undo commands that put an object into, or take it out of, a shared LinkedObjects list; Link
 * redoes with link() and undoes with unlink(), and Unlink does the reverse.
 */
#include "link.h"

#include "global/log.h"
#include "engraving/dom/engravingitem.h"
#include "engraving/dom/linkedobjects.h"

using namespace tes::engraving;

LinkUnlink::~LinkUnlink()
{
    if (m_mustDelete) {
        delete m_le;
    }
}

void LinkUnlink::link()
{
    if (m_le->size() == 1) {
        m_le->front()->setLinks(m_le);
    }
    m_mustDelete = false;
    if (!m_le->contains(m_e)) {
        m_le->push_back(m_e);
    }
    m_e->setLinks(m_le);
}

void LinkUnlink::unlink()
{
    m_le->remove(m_e);
    // Once one member is left, the list links nothing, so that member is cut off and this command
    // owns the list until link() puts it back.
    if (m_le->size() == 1) {
        m_le->front()->setLinks(nullptr);
        m_mustDelete = true;
    }
    m_e->setLinks(nullptr);
}

Link::Link(EngravingObject* e1, EngravingObject* e2)
{
    LinkedObjects* le = e2->links();
    if (!le) {
        le = new LinkedObjects();
        le->push_back(e2);
    }
    m_e = e1;
    m_le = le;
}

bool Link::isFiltered(Filter f, const EngravingItem* target) const
{
    if (f != Filter::Link) {
        return false;
    }
    return m_e == target || m_le->contains(target);
}

Unlink::Unlink(EngravingObject* e)
{
    m_e = e;
    m_le = e->links();
}
