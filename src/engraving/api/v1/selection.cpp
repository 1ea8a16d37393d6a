/*
 * Gives scripts the score's live selection. Each read forwards to the engine selection held in
 * m_selection. Each segment it returns comes back as a new score-owned wrapper. Every method that
 * changes the selection first checks the selection's lock; if it is locked, the method logs why
 * and returns false. select and deselect go through the selection's score, while selectRange and
 * clear act on the selection itself. selectRange first caps the staff numbers to the score's staff
 * count and converts the ticks to fractions.
 */
#include "selection.h"

#include <algorithm>

#include "global/log.h"

#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/select.h"
#include "engraving/editing/undo.h"

#include "elements.h"

namespace tes::engraving::apiv1 {
Selection* selectionWrap(tes::engraving::Selection* s)
{
    // Each call makes a new wrapper around the same engine selection, so two wrappers can refer to
    // one selection.
    return s ? toScript(new Selection(s)) : nullptr;
}

QQmlListProperty<EngravingItem> Selection::elements()
{
    // The list is built over the live element container of the selection, with this object passed
    // as its owner.
    return wrapContainerProperty<EngravingItem>(this, m_selection->elements());
}

bool Selection::isRange() const
{
    return m_selection->isRange();
}

Segment* Selection::startSegment() const
{
    // Segments belong to the score, so the wrapper is score-owned: it does not delete the segment,
    // and changes made through it go through undo.
    return wrap<Segment, tes::engraving::EngravingItem>(m_selection->startSegment(), Ownership::SCORE_OWNED);
}

Segment* Selection::endSegment() const
{
    return wrap<Segment, tes::engraving::EngravingItem>(m_selection->endSegment(), Ownership::SCORE_OWNED);
}

int Selection::startStaff() const
{
    // The engine's staff index is narrowed to int for the script property.
    return static_cast<int>(m_selection->staffStart());
}

int Selection::endStaff() const
{
    return static_cast<int>(m_selection->staffEnd());
}

// Returns true when unlocked. Otherwise it logs the lock's reason and returns false, so each
// caller returns false without touching the selection.
bool Selection::checkSelectionIsNotLocked() const
{
    if (!m_selection->isLocked()) {
        return true;
    }
    LOGW() << "Cannot change selection: " << m_selection->lockReason();
    return false;
}

bool Selection::select(EngravingItem* e, bool add)
{
    // The lock is checked before the null test, so a locked selection logs a warning even for a
    // null item.
    if (!checkSelectionIsNotLocked() || !e) {
        return false;
    }
    tes::engraving::EngravingItem* item = e->item();
    if (!item) {
        return false;
    }
    // Items of a type the undo macro cannot record as selected are refused with a warning.
    if (!UndoMacro::canRecordSelectedElement(item)) {
        LOGW() << "Cannot select element of type " << item->typeName();
        return false;
    }
    // Only items of this selection's score can be selected. A plugin-owned object is refused too,
    // since its wrapper deletes it.
    if (item->score() != m_selection->score() || e->ownership() == Ownership::PLUGIN_OWNED) {
        LOGW() << "Selection::select: element does not belong to score";
        return false;
    }
    // The selection is changed through the score. With add the item joins the current selection;
    // without it, SINGLE is used.
    item->score()->select(item, add ? SelectType::ADD : SelectType::SINGLE, 0);
    return true;
}

namespace {
tes::engraving::Fraction selectionTick(int t)
{
    // -1 becomes the fraction -1/1 instead of being converted as ticks; every other value goes
    // through fromTicks.
    return t == -1 ? tes::engraving::Fraction(-1, 1) : tes::engraving::Fraction::fromTicks(t);
}
}

bool Selection::selectRange(int startTick, int endTick, int startStaff, int endStaff)
{
    if (!checkSelectionIsNotLocked()) {
        return false;
    }
    tes::engraving::Score* score = m_selection->score();
    const int n = static_cast<int>(score->nstaves());
    // s is capped at the last index n-1 and e at n, with e at least 1. For example, n=3,
    // startStaff=-2, endStaff=9 gives s=-2 and e=3. With n=4, startStaff=3 and endStaff=1, s=3 and
    // e=1, so the call returns false.
    const int s = std::min(startStaff, n - 1);
    const int e = std::max(std::min(endStaff, n), 1);
    if (s >= e) {
        return false;
    }
    // Both ends are looked up as ChordRest segments from the converted ticks.
    tes::engraving::Segment* first = score->tick2leftSegment(selectionTick(startTick), true, SegmentType::ChordRest);
    tes::engraving::Segment* last = score->tick2leftSegment(selectionTick(endTick), true, SegmentType::ChordRest);
    // A missing start segment fails the call. A missing end segment is passed on as null.
    if (!first) {
        return false;
    }
    // A negative start staff that survived the cap is raised to 0 here, for example s=-2 becomes
    // staff 0.
    const staff_idx_t start = static_cast<staff_idx_t>(std::max(s, 0));
    // When both segments exist, the end must come strictly after the start; equal or earlier ends
    // fail.
    if (last && !(*last > *first)) {
        return false;
    }
    const UndoStack* undo = score->undoStack();
    // While the undo stack has an active command and an end segment exists, the range is stored by
    // ticks. Otherwise it is set from the segment pointers.
    if (last && undo && undo->activeCommand()) {
        m_selection->setRangeTicks(first->tick(), last->tick(), start, static_cast<staff_idx_t>(e));
    } else {
        m_selection->setRange(first, last, start, static_cast<staff_idx_t>(e));
    }
    return true;
}

bool Selection::deselect(EngravingItem* e)
{
    // A null wrapper fails before the lock is checked. A wrapper with no item returns true without
    // changing anything.
    if (!e) {
        return false;
    }
    if (!checkSelectionIsNotLocked()) {
        return false;
    }
    if (tes::engraving::EngravingItem* item = e->item()) {
        m_selection->score()->deselect(item);
    }
    return true;
}

bool Selection::clear()
{
    if (!checkSelectionIsNotLocked()) {
        return false;
    }
    // Empties the selection itself rather than going through the score, as select does.
    m_selection->deselectAll();
    return true;
}
}
