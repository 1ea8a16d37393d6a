#include "measurecommands.h"

#include "engraving/dom/keysig.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/staff.h"

namespace tes::engraving {
std::vector<EngravingObject*> ChangeMMRest::objectItems() const
{
    std::vector<EngravingObject*> items { m_measure };
    if (m_mmrest) {
        items.push_back(m_mmrest);
    }
    return items;
}

void ChangeMMRest::flip(EditData*)
{
    if (!m_measure) {
        return;
    }
    Measure* old = m_measure->mmRest();
    m_measure->setMMRest(m_mmrest);
    m_mmrest = old;
}

std::vector<EngravingObject*> ChangeKeySig::objectItems() const
{
    return { m_keysig };
}

void ChangeKeySig::flip(EditData*)
{
    if (!m_keysig) {
        return;
    }
    EngravingObject* parent = m_keysig->explicitParent();
    Segment* segment = parent && parent->isSegment() ? static_cast<Segment*>(parent) : nullptr;
    const Fraction tick = segment ? segment->tick() : m_keysig->tick();
    Staff* staff = m_keysig->staff();
    const bool wasInStaff = staff && staff->currentKeyTick(tick) == tick;

    const KeySigEvent oldEvent = m_keysig->keySigEvent();
    const bool oldShowCourtesy = m_keysig->showCourtesy();
    m_keysig->setKeySigEvent(m_ks);
    m_keysig->setShowCourtesy(m_showCourtesy);

    if (staff) {
        if (m_evtInStaff) {
            staff->setKey(tick, m_ks);
        } else if (wasInStaff) {
            staff->removeKey(tick);
        }
    }
    if (segment) {
        segment->setEnabled(m_evtInStaff);
        segment->setHeader(!m_evtInStaff && segment->rtick() == Fraction(0, 1));
    }

    m_showCourtesy = oldShowCourtesy;
    m_ks = oldEvent;
    m_evtInStaff = wasInStaff;

    m_keysig->triggerLayout();
    if (staff && m_keysig->score()) {
        m_keysig->score()->setLayout(staff->nextKeyTick(tick), m_keysig->staffIdx(), nullptr);
    }
}
}
