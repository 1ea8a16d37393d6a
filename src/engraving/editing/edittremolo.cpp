/*
 * Moves a two-chord tremolo onto the chords found at two stored ticks on one track, as an undoable
 * command. redo looks both chords up and detaches the tremolo from its current chords. On its
 * first run it also removes, through RemoveElement, any other two-chord tremolo those chords
 * carry; later redos replay the same removals. undo puts the tremolo back on its old chords and
 * replays the removals in reverse. On the first redo the tremolo is also removed when its chords
 * lie in different measures or differ in length.
 */
#include "edittremolo.h"

#include "global/log.h"

#include "engraving/dom/chord.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/score.h"
#include "engraving/dom/tremolotwochord.h"

#include "addremoveelement.h"

using namespace tes::engraving;

namespace {
// Links both chords and the tremolo to each other and parents the tremolo to the first chord.
void mtAttach(TremoloTwoChord* trem, Chord* c1, Chord* c2)
{
    c1->setTremoloTwoChord(trem, false);
    c2->setTremoloTwoChord(trem, false);
    trem->setChord1(c1);
    trem->setChord2(c2);
    trem->setParent(c1);
}

// Clears the tremolo only from chords that still point at it. The tremolo's own chord pointers
// stay set, which undo relies on to reattach removed tremolos.
void mtDetach(TremoloTwoChord* trem)
{
    if (Chord* c = trem->chord1(); c && c->tremoloTwoChord() == trem) {
        c->setTremoloTwoChord(nullptr, false);
    }
    if (Chord* c = trem->chord2(); c && c->tremoloTwoChord() == trem) {
        c->setTremoloTwoChord(nullptr, false);
    }
}
}

MoveTremolo::~MoveTremolo()
{
    for (RemoveElement* r : m_removedTremolos) {
        delete r;
    }
}

std::vector<EngravingObject*> MoveTremolo::objectItems() const
{
    return { m_trem };
}

void MoveTremolo::cleanup(bool done)
{
    for (RemoveElement* r : m_removedTremolos) {
        r->cleanup(done);
    }
}

void MoveTremolo::redo(EditData* ed)
{
    Measure* m1 = m_score->tick2measure(m_chord1Tick);
    Measure* m2 = m_score->tick2measure(m_chord2Tick);
    ON_ASSERT_FAILED(m1 && m2) {
        return;
    }
    Chord* c1 = m1->findChord(m_chord1Tick, m_track);
    Chord* c2 = m2->findChord(m_chord2Tick, m_track);
    ON_ASSERT_FAILED(c1 && c2) {
        return;
    }
    // The old chords are saved on every redo, so undo returns the tremolo to where that redo found
    // it.
    m_oldChord1 = m_trem->chord1();
    m_oldChord2 = m_trem->chord2();
    mtDetach(m_trem);
    if (!m_performed) {
        for (Chord* c : { c1, c2 }) {
            TremoloTwoChord* other = c->tremoloTwoChord();
            if (other && other != m_trem
                && std::none_of(m_removedTremolos.begin(), m_removedTremolos.end(),
                                [other](const RemoveElement* r) { return r->element() == other; })) {
                m_removedTremolos.push_back(new RemoveElement(other));
            }
        }
    }
    for (RemoveElement* r : m_removedTremolos) {
        r->redo(ed);
        if (EngravingItem* e = r->element(); e && e->isType(ElementType::TREMOLO_TWOCHORD)) {
            mtDetach(static_cast<TremoloTwoChord*>(e));
        }
    }
    mtAttach(m_trem, c1, c2);
    if (!m_performed) {
        m_performed = true;
        // Chords in different measures or of different lengths cannot carry the tremolo.
        if (m1 != m2 || c1->ticks() != c2->ticks()) {
            m_score->undoRemoveElement(m_trem, true);
        }
    }
}

void MoveTremolo::undo(EditData* ed)
{
    // If no redo got as far as saving the old chords, undo does nothing.
    if (!m_oldChord1 || !m_oldChord2) {
        return;
    }
    mtDetach(m_trem);
    mtAttach(m_trem, m_oldChord1, m_oldChord2);
    for (auto it = m_removedTremolos.rbegin(); it != m_removedTremolos.rend(); ++it) {
        (*it)->undo(ed);
        if (EngravingItem* e = (*it)->element(); e && e->isType(ElementType::TREMOLO_TWOCHORD)) {
            TremoloTwoChord* other = static_cast<TremoloTwoChord*>(e);
            if (other->chord1() && other->chord2()) {
                mtAttach(other, other->chord1(), other->chord2());
            }
        }
    }
}
