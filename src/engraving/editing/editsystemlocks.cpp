/*
 * Keeps system locks in line with edits to measures, systems, layout breaks and multi-measure
 * rests. AddSystemLock and RemoveSystemLock put a lock into the score or take it out; the score is
 * found through the lock's start measure. The EditSystemLocks operations work out new lock ranges
 * and push these commands through score->undo. Resizing a lock is always done as removing the old
 * lock and adding a new one with the trimmed range. While multi-measure rests are on in the style,
 * moving to the next or previous measure follows the multi-measure-rest chain.
 */
#include "editsystemlocks.h"

#include "global/log.h"

#include "engraving/dom/measure.h"
#include "engraving/dom/score.h"
#include "engraving/dom/select.h"
#include "engraving/dom/system.h"
#include "engraving/dom/systemlock.h"
#include "engraving/dom/systemlockindicator.h"
#include "engraving/style/style.h"

using namespace tes::engraving;

// ---------------------------------------------------------------------------------------------
// Commands
// ---------------------------------------------------------------------------------------------

namespace {
Score* eslScore(const SystemLock* lock)
{
    // Without a lock or a start measure this gives null, and redo and undo then do nothing.
    return lock && lock->startMB() ? lock->startMB()->score() : nullptr;
}
}

void AddSystemLock::redo(EditData*)
{
    if (Score* s = eslScore(m_lock)) {
        s->addSystemLock(m_lock);
    }
}

void AddSystemLock::undo(EditData*)
{
    if (Score* s = eslScore(m_lock)) {
        s->removeSystemLock(m_lock);
    }
}

void AddSystemLock::cleanup(bool done)
{
    // An undone addition leaves the lock outside the score, so the command deletes it.
    if (!done) {
        delete m_lock;
        m_lock = nullptr;
    }
}

std::vector<EngravingObject*> AddSystemLock::objectItems() const
{
    if (!m_lock) {
        return {};
    }
    return { m_lock->startMB(), m_lock->endMB() };
}

void RemoveSystemLock::redo(EditData*)
{
    if (Score* s = eslScore(m_lock)) {
        s->removeSystemLock(m_lock);
    }
}

void RemoveSystemLock::undo(EditData*)
{
    if (Score* s = eslScore(m_lock)) {
        s->addSystemLock(m_lock);
    }
}

void RemoveSystemLock::cleanup(bool done)
{
    // A removal that is still done leaves the lock outside the score, so the command deletes it.
    if (done) {
        delete m_lock;
        m_lock = nullptr;
    }
}

std::vector<EngravingObject*> RemoveSystemLock::objectItems() const
{
    if (!m_lock) {
        return {};
    }
    return { m_lock->startMB(), m_lock->endMB() };
}

// ---------------------------------------------------------------------------------------------
// Operations
// ---------------------------------------------------------------------------------------------

namespace {
bool eslMMRests(const Score* score)
{
    return score->style().value(Sid::createMultiMeasureRests).value<bool>();
}

MeasureBase* eslNext(const Score* score, const MeasureBase* mb)
{
    return eslMMRests(score) ? mb->nextMM() : mb->next();
}

MeasureBase* eslPrev(const Score* score, const MeasureBase* mb)
{
    return eslMMRests(score) ? mb->prevMM() : mb->prev();
}

void eslAdd(Score* score, MeasureBase* first, MeasureBase* last)
{
    // A null end adds nothing.
    if (first && last) {
        EditSystemLocks::undoAddSystemLock(score, new SystemLock(first, last));
    }
}

// Whether a lies before b in plain measure order, or is b.
bool eslNotAfter(const MeasureBase* a, const MeasureBase* b)
{
    // Only the plain measure order from isBefore is used here.
    return a == b || a->isBefore(b);
}
}

void EditSystemLocks::undoAddSystemLock(Score* score, const SystemLock* lock)
{
    if (!score || !lock) {
        return;
    }
    // Layout breaks inside the new range are cleared before the lock itself is pushed.
    removeLayoutBreaksOnAddSystemLock(score, lock);
    score->undo(new AddSystemLock(lock));
}

void EditSystemLocks::undoRemoveSystemLock(Score* score, const SystemLock* lock)
{
    if (!score || !lock) {
        return;
    }
    score->undo(new RemoveSystemLock(lock));
}

void EditSystemLocks::undoRemoveAllLocks(Score* score)
{
    if (!score || !score->systemLocks()) {
        return;
    }
    for (const SystemLock* l : score->systemLocks()->allLocks()) {
        undoRemoveSystemLock(score, l);
    }
}

void EditSystemLocks::removeLayoutBreaksOnAddSystemLock(Score* score, const SystemLock* lock)
{
    MeasureBase* last = lock->endMB();
    // For a lock from m1 to m3, m1 and m2 lose all four kinds of break, while m3 loses only line
    // and no-break breaks. This lets a section or page break still end the locked system.
    for (MeasureBase* mb = lock->startMB(); mb; mb = eslNext(score, mb)) {
        mb->undoSetBreak(false, LayoutBreakType::LINE);
        mb->undoSetBreak(false, LayoutBreakType::NOBREAK);
        if (mb == last) {
            break;
        }
        mb->undoSetBreak(false, LayoutBreakType::SECTION);
        mb->undoSetBreak(false, LayoutBreakType::PAGE);
    }
}

void EditSystemLocks::toggleSystemLock(Score* score, const std::vector<System*>& systems)
{
    if (!score || systems.empty()) {
        return;
    }
    const SystemLocks* locks = score->systemLocks();
    bool allLocked = true;
    for (const System* s : systems) {
        // One unlocked system is enough to make the toggle lock rather than unlock.
        allLocked = allLocked && s->isLocked();
    }
    for (System* s : systems) {
        const SystemLock* l = locks->lockStartingAt(s->first());
        if (allLocked) {
            if (l) {
                undoRemoveSystemLock(score, l);
            }
        } else if (!l) {
            eslAdd(score, s->first(), s->last());
        }
    }
}

void EditSystemLocks::toggleScoreLock(Score* score)
{
    if (!score) {
        return;
    }
    std::vector<System*> systems;
    for (System* s : score->systems()) {
        const MeasureBase* f = s->first();
        // Only systems that start with a measure or a horizontal box take part. With no such
        // system, allLocked stays true and nothing is pushed.
        if (f && (f->isMeasure() || f->isHBox())) {
            systems.push_back(s);
        }
    }
    const SystemLocks* locks = score->systemLocks();
    bool allLocked = true;
    for (const System* s : systems) {
        allLocked = allLocked && locks->lockStartingAt(s->first());
    }
    for (System* s : systems) {
        const SystemLock* l = locks->lockStartingAt(s->first());
        if (allLocked) {
            undoRemoveSystemLock(score, l);
        } else if (!l) {
            eslAdd(score, s->first(), s->last());
        }
    }
}

void EditSystemLocks::addRemoveSystemLocks(Score* score, int interval, bool lockEachSystem)
{
    if (!score) {
        return;
    }
    MeasureBase* first = score->selection().startMeasureBase();
    MeasureBase* last = score->selection().endMeasureBase();
    if (!last) {
        // Without a selection end, the range runs to the score's last measure, or to the last
        // multi-measure rest when those are on.
        last = eslMMRests(score) ? score->lastMeasureMM() : score->lastMeasure();
    }
    if (!first || !last) {
        return;
    }
    if (lockEachSystem) {
        for (System* s : score->systems()) {
            MeasureBase* sf = s->first();
            MeasureBase* sl = s->last();
            // Systems that end before the range are skipped, and the loop stops at the first
            // system that starts after it.
            if (!sf || !sl || sl->isBefore(first)) {
                continue;
            }
            if (last->isBefore(sf)) {
                break;
            }
            if (!s->isLocked()) {
                eslAdd(score, sf, sl);
            }
        }
        return;
    }
    // Every lock lying wholly inside the range is removed first, so an interval of 0 or less only
    // unlocks.
    for (const SystemLock* l : score->systemLocks()->locksContainedInRange(first, last)) {
        undoRemoveSystemLock(score, l);
    }
    if (interval <= 0) {
        return;
    }
    MeasureBase* runStart = first;
    int count = 0;
    for (MeasureBase* mb = first; mb; mb = eslNext(score, mb)) {
        ++count;
        // With an interval of 4 over ten measures, the locks become 1–4, 5–8 and 9–10; the last
        // run is cut short at the range end.
        if (count == interval || mb == last) {
            eslAdd(score, runStart, mb);
            count = 0;
            runStart = eslNext(score, mb);
        }
        if (mb == last) {
            break;
        }
    }
}

void EditSystemLocks::makeIntoSystem(Score* score, MeasureBase* first, MeasureBase* last)
{
    if (!score || !first || !last) {
        return;
    }
    const SystemLocks* locks = score->systemLocks();
    const SystemLock* a = locks->lockContaining(first);
    const SystemLock* b = locks->lockContaining(last);
    // For a lock m1–m6 and the call makeIntoSystem(m3, m4), the lock is removed and m1–m2, m5–m6
    // and m3–m4 are added.
    if (a) {
        MeasureBase* aFirst = a->startMB();
        undoRemoveSystemLock(score, a);
        if (aFirst->isBefore(first)) {
            eslAdd(score, aFirst, eslPrev(score, first));
        }
    }
    if (b) {
        MeasureBase* bLast = b->endMB();
        // If one lock holds both first and last, it was already removed above and is not removed
        // twice.
        if (b != a) {
            undoRemoveSystemLock(score, b);
        }
        if (last->isBefore(bLast)) {
            eslAdd(score, eslNext(score, last), bLast);
        }
    }
    // Locks already handled as a or b are skipped here.
    for (const SystemLock* l : locks->locksContainedInRange(first, last)) {
        if (l != a && l != b) {
            undoRemoveSystemLock(score, l);
        }
    }
    eslAdd(score, first, last);
}

void EditSystemLocks::moveMeasureToPrevSystem(Score* score, MeasureBase* m)
{
    if (!score || !m || !m->system()) {
        return;
    }
    System* prev = m->prevNonVBoxSystem();
    if (!prev || !prev->first()) {
        return;
    }
    const SystemLocks* locks = score->systemLocks();
    // The previous system's lock is replaced by one running from its start to m.
    if (const SystemLock* pl = locks->lockStartingAt(prev->first())) {
        undoRemoveSystemLock(score, pl);
    }
    if (const SystemLock* l = locks->lockStartingAt(m->system()->first())) {
        MeasureBase* lLast = l->endMB();
        undoRemoveSystemLock(score, l);
        // With systems m1–m4 and m5–m8 both locked, moving m5 up gives the locks m1–m5 and m6–m8.
        // If m's system had no lock, the measures after m stay unlocked.
        if (m != lLast) {
            eslAdd(score, eslNext(score, m), lLast);
        }
    }
    eslAdd(score, prev->first(), m);
}

void EditSystemLocks::moveMeasureToNextSystem(Score* score, MeasureBase* m)
{
    if (!score || !m || !m->system()) {
        return;
    }
    MeasureBase* f = m->system()->first();
    const SystemLocks* locks = score->systemLocks();
    if (const SystemLock* l = locks->lockStartingAt(f)) {
        undoRemoveSystemLock(score, l);
    }
    // The measures before m stay together as a locked system of their own.
    if (m != f) {
        eslAdd(score, f, eslPrev(score, m));
    }
    System* next = m->nextNonVBoxSystem();
    if (!next || !next->first()) {
        return;
    }
    // With system m1–m4 and m equal to m3, and the next system m5–m8 locked, the result is m1–m2
    // and m3–m8. If the next system has no lock, m joins it only when m started its own system.
    if (const SystemLock* nl = locks->lockStartingAt(next->first())) {
        undoRemoveSystemLock(score, nl);
        eslAdd(score, m, next->last());
    } else if (m == f) {
        eslAdd(score, m, next->last());
    }
}

void EditSystemLocks::applyLockToSelection(Score* score)
{
    if (!score) {
        return;
    }
    const Selection& sel = score->selection();
    MeasureBase* first = nullptr;
    MeasureBase* last = nullptr;
    if (sel.isRange()) {
        first = sel.startMeasureBase();
        last = sel.endMeasureBase();
    } else if (sel.isList()) {
        for (EngravingItem* e : sel.elements()) {
            // A selected lock indicator stands for its lock's whole range and ends the search;
            // otherwise the range spans the earliest and latest measures of the selected items.
            if (e->type() == ElementType::SYSTEM_LOCK_INDICATOR) {
                const SystemLock* l = static_cast<SystemLockIndicator*>(e)->systemLock();
                if (l) {
                    first = l->startMB();
                    last = l->endMB();
                    break;
                }
            }
            MeasureBase* mb = e->findMeasureBase();
            if (!mb) {
                continue;
            }
            if (!first || mb->isBefore(first)) {
                first = mb;
            }
            if (!last || last->isBefore(mb)) {
                last = mb;
            }
        }
    }
    if (!first || !last) {
        return;
    }
    // If the range ends exactly where a lock ends, that lock is removed and nothing else is done,
    // which makes this a toggle.
    if (const SystemLock* l = score->systemLocks()->lockContaining(last); l && l->endMB() == last) {
        undoRemoveSystemLock(score, l);
        return;
    }
    // A single measure is locked together with the measures before it in its system.
    if (first == last && first->system() && first->system()->first()) {
        makeIntoSystem(score, first->system()->first(), last);
    } else {
        makeIntoSystem(score, first, last);
    }
}

void EditSystemLocks::removeSystemLocksOnAddLayoutBreak(Score* score, LayoutBreakType breakType, const MeasureBase* measure)
{
    ON_ASSERT_FAILED(breakType != LayoutBreakType::NOBREAK) {
        return;
    }
    if (!score || !measure) {
        return;
    }
    const SystemLock* l = score->systemLocks()->lockContaining(measure);
    // A line break removes any lock that contains the measure. Section and page breaks remove a
    // lock only when they are not on its last measure, because a break there already matches the
    // end of the system.
    if (l && (breakType == LayoutBreakType::LINE || measure != l->endMB())) {
        undoRemoveSystemLock(score, l);
    }
}

void EditSystemLocks::removeSystemLocksOnRemoveMeasures(Score* score, const MeasureBase* first, const MeasureBase* last)
{
    if (!score || !first || !last) {
        return;
    }
    for (const SystemLock* l : score->systemLocks()->allLocks()) {
        MeasureBase* s = l->startMB();
        MeasureBase* e = l->endMB();
        // Both ends are tested inclusively. A lock that covers the removed range from outside at
        // both ends is kept.
        const bool sIn = eslNotAfter(first, s) && eslNotAfter(s, last);
        const bool eIn = eslNotAfter(first, e) && eslNotAfter(e, last);
        if (!sIn && !eIn) {
            continue;
        }
        undoRemoveSystemLock(score, l);
        // For a lock m3–m8 and removed measures m1–m4, the lock is replaced by m5–m8. If both ends
        // fall inside the range, the lock is only removed.
        if (sIn && !eIn) {
            if (Measure* after = last->nextMeasure()) {
                eslAdd(score, after, e);
            }
        } else if (eIn && !sIn) {
            if (Measure* before = first->prevMeasure()) {
                eslAdd(score, s, before);
            }
        }
    }
}

void EditSystemLocks::removeSystemLocksContainingMMRests(Score* score)
{
    if (!score) {
        return;
    }
    for (const SystemLock* l : score->systemLocks()->allLocks()) {
        // This walks the plain measure chain, because the multi-measure-rest chain would skip the
        // measures that carry the rests.
        for (MeasureBase* mb = l->startMB(); mb; mb = mb->next()) {
            if (mb->isMeasure() && static_cast<Measure*>(mb)->mmRest()) {
                undoRemoveSystemLock(score, l);
                break;
            }
            if (mb == l->endMB()) {
                break;
            }
        }
    }
}

void EditSystemLocks::updateSystemLocksOnCreateMMRests(Score* score, Measure* first, Measure* last)
{
    if (!score || !first || !last || !score->systemLocks()) {
        return;
    }
    Measure* mmRest = first->mmRest();
    const SystemLocks* locks = score->systemLocks();
    // Locks lying wholly inside the span the rest replaces are removed.
    for (const SystemLock* l : locks->locksContainedInRange(first, last)) {
        undoRemoveSystemLock(score, l);
    }
    const SystemLock* a = locks->lockContaining(first);
    const SystemLock* b = locks->lockContaining(last);
    if (a && mmRest) {
        MeasureBase* s = a->startMB();
        MeasureBase* e = a->endMB();
        MeasureBase* ns = s;
        MeasureBase* ne = e;
        // A lock that starts before first and ends after last contains the whole rest and is left
        // unchanged. Otherwise, for a lock m1–m5 and a rest over m4–m8, the lock becomes m1 to the
        // rest.
        if (s->isBefore(first)) {
            if (last->isBefore(e)) {
                return;
            }
            ne = mmRest;
        } else {
            ns = mmRest;
        }
        // A command is pushed only when an end actually moved.
        if (ns != s || ne != e) {
            undoRemoveSystemLock(score, a);
            eslAdd(score, ns, ne);
        }
    }
    if (b && b != a) {
        MeasureBase* bLast = b->endMB();
        undoRemoveSystemLock(score, b);
        // A lock that begins in the span keeps its end and now starts at the measure after the
        // rest.
        eslAdd(score, last->nextMM(), bLast);
    }
}
