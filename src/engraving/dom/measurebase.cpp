/*
 * Holds what measures and frames have in common: the items attached to them, their links in the
 * score's chain, and the break flags that mirror the layout break items they hold. Adding or
 * removing a layout break item sets or clears the matching flag, while undoSetBreak goes the other
 * way: it sets the flags, adds a break item through undo, and then cleanupLayoutBreaks drops items
 * whose flag is off. Navigation helpers either skip frames or step into multimeasure rests, which
 * cover runs of ordinary measures. MeasureBaseList keeps the doubly linked chain and a tick-sorted
 * index for lookups by tick. Only append and updateTickIndex write that index, so after add,
 * remove, insert or change a caller must rebuild it before measureByTick or measureBasesAtTick can
 * be relied on.
 */
#include "measurebase.h"

#include <algorithm>

#include "global/log.h"

#include "engraving/style/style.h"

#include "factory.h"
#include "layoutbreak.h"
#include "masterscore.h"
#include "measure.h"
#include "score.h"
#include "system.h"
#include "systemlock.h"

using namespace tes::engraving;

MeasureBase::MeasureBase(const ElementType& type, System* parent)
    : EngravingItem(type, parent)
{
    // A newly constructed measure base starts out marked irregular; something else must clear the
    // flag.
    setIrregular(true);
}

// The copy gets the original's neighbours, tick and number, but the neighbours still point at the
// original. Each cloned item is attached through add(), so cloned layout breaks apply their break
// flags again.
MeasureBase::MeasureBase(const MeasureBase& other)
    : EngravingItem(other), m_next(other.m_next), m_prev(other.m_prev), m_tick(other.m_tick), m_no(other.m_no),
    m_noOffset(other.m_noOffset)
{
    for (EngravingItem* e : other.m_el) {
        add(e->clone());
    }
}

MeasureBase::~MeasureBase()
{
    clearElements();
}

void MeasureBase::clearElements()
{
    // m_el is emptied before any item is deleted, so it never holds a deleted pointer while
    // deletion runs. The clear() makes the empty state certain, whatever a moved-from list holds.
    const ElementList el = std::move(m_el);
    m_el.clear();
    for (EngravingItem* e : el) {
        delete e;
    }
}

// Ownership of the items passes to the caller; the measure base keeps none of them.
ElementList MeasureBase::takeElements()
{
    ElementList el = std::move(m_el);
    m_el.clear();
    return el;
}

void MeasureBase::setScore(Score* s)
{
    EngravingItem::setScore(s);
    for (EngravingItem* e : m_el) {
        e->setScore(s);
    }
}

void MeasureBase::scanElements(std::function<void(EngravingItem*)> func)
{
    // Only a measure filters by staff: an item on a staff hidden in this measure is skipped unless
    // it is a system item. A bad staff index is only logged. Frames report themselves after their
    // items, but measures do not report themselves here.
    const bool measure = isMeasure();
    const Measure* m = measure ? static_cast<const Measure*>(static_cast<const EngravingItem*>(this)) : nullptr;
    for (EngravingItem* e : m_el) {
        if (m) {
            const staff_idx_t idx = e->staffIdx();
            if (idx != orva::nidx && idx >= score()->nstaves()) {
                LOGD("MeasureBase::scanElements: bad staffIdx %zu in element %s", idx, e->typeName());
            }
            if (e->hasStaff() && !e->systemFlag() && !m->visible(idx)) {
                continue;
            }
        }
        e->scanElements(func);
    }
    if (!measure) {
        func(this);
    }
}

Fraction MeasureBase::tick() const
{
    // An item nested inside another measure base takes the tick of the outermost one; top() climbs
    // parents for as long as they are measure bases.
    return top()->m_tick;
}

const MeasureBase* MeasureBase::top() const
{
    const MeasureBase* mb = this;
    for (EngravingObject* p = mb->explicitParent(); p && p->isMeasureBase(); p = p->explicitParent()) {
        mb = static_cast<const MeasureBase*>(static_cast<const EngravingItem*>(p));
    }
    return mb;
}

bool MeasureBase::multiMeasureRestsOn() const
{
    // False when there is no score.
    return score() && score()->style().value(Sid::createMultiMeasureRests).value<bool>();
}

System* MeasureBase::system() const
{
    EngravingObject* p = explicitParent();
    return (p && p->isSystem()) ? static_cast<System*>(static_cast<EngravingItem*>(p)) : nullptr;
}

Measure* MeasureBase::nextMeasure() const
{
    // Frames are skipped; null past the last measure.
    for (MeasureBase* m = m_next; m; m = m->next()) {
        if (m->isMeasure()) {
            return static_cast<Measure*>(m);
        }
    }
    return nullptr;
}

Measure* MeasureBase::prevMeasure() const
{
    for (MeasureBase* m = m_prev; m; m = m->prev()) {
        if (m->isMeasure()) {
            return static_cast<Measure*>(m);
        }
    }
    return nullptr;
}

Measure* MeasureBase::nextMeasureMM() const
{
    // This is the next measure, or the multimeasure rest that starts at it when the style has
    // rests turned on.
    Measure* m = nextMeasure();
    if (m && multiMeasureRestsOn() && m->mmRest()) {
        return m->mmRest();
    }
    return m;
}

Measure* MeasureBase::prevMeasureMM() const
{
    Measure* m = prevMeasure();
    // Unlike nextMeasureMM, this does not check the style setting; it relies on
    // coveringMMRestOrThis.
    return m ? const_cast<Measure*>(m->coveringMMRestOrThis()) : nullptr;
}

MeasureBase* MeasureBase::nextMM() const
{
    // Example: if the next member is the first of measures 5 to 8 and those are shown as one rest,
    // the rest is returned instead of measure 5.
    if (m_next && m_next->isMeasure() && multiMeasureRestsOn()) {
        Measure* m = static_cast<Measure*>(m_next);
        if (m->mmRest()) {
            return m->mmRest();
        }
    }
    return m_next;
}

MeasureBase* MeasureBase::prevMM() const
{
    if (m_prev && m_prev->isMeasure() && multiMeasureRestsOn()) {
        return const_cast<Measure*>(static_cast<Measure*>(m_prev)->coveringMMRestOrThis());
    }
    return m_prev;
}

namespace {
// The first system other than this item's, walking one way through measures and
// horizontal frames; null at a vertical frame or the end of the score.
template<typename Step>
System* neighbourNonVBoxSystem(const MeasureBase* start, Step step)
{
    // A measure base that has not been placed in a system gives null after the assertion.
    System* cur = start->system();
    ON_ASSERT_FAILED(cur) {
        return nullptr;
    }
    System* seen = cur;
    const MeasureBase* mb = start;
    // The walk starts with the start item itself, so a start item that is a vertical frame gives
    // null. Example: the start is in system A, the next measure is in A, and the one after it is
    // in B; the loop stops on the third item and returns B. If it runs off the chain while still
    // in A, the result is null.
    while (mb && seen == cur) {
        if (!mb->isMeasure() && !mb->isHBox()) {
            return nullptr;
        }
        seen = mb->system();
        mb = step(mb);
    }
    return seen != cur ? seen : nullptr;
}
}

System* MeasureBase::prevNonVBoxSystem() const
{
    const bool mm = multiMeasureRestsOn();
    return neighbourNonVBoxSystem(this, [mm](const MeasureBase* mb) { return mm ? mb->prevMM() : mb->prev(); });
}

System* MeasureBase::nextNonVBoxSystem() const
{
    const bool mm = multiMeasureRestsOn();
    return neighbourNonVBoxSystem(this, [mm](const MeasureBase* mb) { return mm ? mb->nextMM() : mb->next(); });
}

MeasureBase* MeasureBase::mbWithPrecedingSectionBreak() const
{
    // The walk includes this item, so a measure always returns itself. A frame walks back over
    // frames until it reaches a measure or a frame that holds a section break.
    for (const MeasureBase* mb = this; mb; mb = mb->prev()) {
        if (mb->isMeasure() || mb->sectionBreak()) {
            return const_cast<MeasureBase*>(mb);
        }
    }
    return nullptr;
}

int MeasureBase::index() const
{
    const MeasureBase* target = this;
    // A multimeasure rest is looked up through the first measure it covers, so it gets that
    // measure's position. The count includes frames, and -1 means there is no score or no match.
    if (isMeasure()) {
        const Measure* m = static_cast<const Measure*>(static_cast<const EngravingItem*>(this));
        if (m->isMMRest()) {
            target = m->mmRestFirst();
        }
    }
    if (!score()) {
        return -1;
    }
    int idx = 0;
    for (const MeasureBase* mb = score()->first(); mb; mb = mb->next(), ++idx) {
        if (mb == target) {
            return idx;
        }
    }
    return -1;
}

double MeasureBase::pause() const
{
    const LayoutBreak* lb = sectionBreakElement();
    // Zero when there is no section break item.
    return lb ? lb->pause() : 0.0;
}

LayoutBreak* MeasureBase::sectionBreakElement() const
{
    // Both the flag and the item are needed: an item without the flag gives null.
    if (!sectionBreak()) {
        return nullptr;
    }
    for (EngravingItem* e : m_el) {
        if (e->type() == ElementType::LAYOUT_BREAK && static_cast<LayoutBreak*>(e)->isSectionBreak()) {
            return static_cast<LayoutBreak*>(e);
        }
    }
    return nullptr;
}

bool MeasureBase::isBefore(const EngravingItem* other) const
{
    if (other && other->isMeasureBase()) {
        return isBefore(static_cast<const MeasureBase*>(other));
    }
    return EngravingItem::isBefore(other);
}

bool MeasureBase::isBefore(const MeasureBase* other) const
{
    // Members are ordered by tick first. At an equal tick, two measures compare with the
    // multimeasure rest first; otherwise the walk runs forward over members at the same tick. The
    // walk steps into rests only when this item is a frame and the other is a rest.
    if (other == this) {
        return false;
    }
    if (other->tick() != m_tick) {
        return m_tick < other->tick();
    }
    if (isMeasure() && other->isMeasure()) {
        return static_cast<const Measure*>(static_cast<const EngravingItem*>(this))->isMMRest();
    }
    const bool useMM = !isMeasure() && other->isMeasure()
                       && static_cast<const Measure*>(static_cast<const EngravingItem*>(other))->isMMRest();
    for (const MeasureBase* mb = useMM ? nextMM() : next(); mb && mb->tick() == m_tick;
         mb = useMM ? mb->nextMM() : mb->next()) {
        if (mb == other) {
            return true;
        }
    }
    return false;
}

MeasureBase* MeasureBase::getInScore(Score* s, bool useTickLookup) const
{
    MeasureBase* found = nullptr;
    // Measures are found by tick. A frame excluded from other parts is found by tick only when
    // asked; any other frame is found through its linked copy first. A tick lookup always yields a
    // measure, never a frame.
    if (isMeasure()) {
        found = s->tick2measure(tick());
    } else if (excludeFromOtherParts()) {
        found = useTickLookup ? s->tick2measure(tick()) : nullptr;
    } else {
        for (EngravingObject* l : linkList()) {
            if (l->score() == s && l->isEngravingItem() && static_cast<EngravingItem*>(l)->isMeasureBase()) {
                found = static_cast<MeasureBase*>(static_cast<EngravingItem*>(l));
                break;
            }
        }
        if (!found && useTickLookup) {
            found = s->tick2measure(tick());
        }
    }
    if (!found) {
        LOGD("measure base not found in score");
    }
    return found;
}

const SystemLock* MeasureBase::systemLock() const
{
    return score() ? score()->systemLocks()->lockContaining(this) : nullptr;
}

bool MeasureBase::isStartOfSystemLock() const
{
    return score() && score()->systemLocks()->lockStartingAt(this);
}

bool MeasureBase::isEndOfSystemLock() const
{
    const SystemLock* lock = systemLock();
    return lock && lock->endMB() == this;
}

void MeasureBase::triggerLayout() const
{
    // With neither neighbour set, no layout is requested. Otherwise the request uses the outermost
    // measure base's tick and that measure base itself.
    if (!m_prev && !m_next) {
        return;
    }
    if (score()) {
        score()->setLayout(top()->m_tick, orva::nidx, const_cast<MeasureBase*>(top()));
    }
}

namespace {
// Example: NOBREAK clears page, line and section breaks. PAGE clears line and no-break but keeps a
// section break, and SECTION keeps a page break.
void applyBreakFlags(MeasureBase* mb, LayoutBreakType t)
{
    switch (t) {
    case LayoutBreakType::PAGE:
        mb->setLineBreak(false);
        mb->setNoBreak(false);
        mb->setPageBreak(true);
        break;
    case LayoutBreakType::LINE:
        mb->setPageBreak(false);
        mb->setSectionBreak(false);
        mb->setNoBreak(false);
        mb->setLineBreak(true);
        break;
    case LayoutBreakType::SECTION:
        mb->setLineBreak(false);
        mb->setNoBreak(false);
        mb->setSectionBreak(true);
        break;
    case LayoutBreakType::NOBREAK:
        mb->setPageBreak(false);
        mb->setLineBreak(false);
        mb->setSectionBreak(false);
        mb->setNoBreak(true);
        break;
    }
}

bool breakFlag(const MeasureBase* mb, LayoutBreakType t)
{
    switch (t) {
    case LayoutBreakType::PAGE: return mb->pageBreak();
    case LayoutBreakType::LINE: return mb->lineBreak();
    case LayoutBreakType::SECTION: return mb->sectionBreak();
    case LayoutBreakType::NOBREAK: return mb->noBreak();
    }
    return false;
}

void setBreakFlag(MeasureBase* mb, LayoutBreakType t, bool v)
{
    switch (t) {
    case LayoutBreakType::PAGE: mb->setPageBreak(v);
        break;
    case LayoutBreakType::LINE: mb->setLineBreak(v);
        break;
    case LayoutBreakType::SECTION: mb->setSectionBreak(v);
        break;
    case LayoutBreakType::NOBREAK: mb->setNoBreak(v);
        break;
    }
}
}

void MeasureBase::add(EngravingItem* e)
{
    // The parent is set only when it differs.
    if (e->explicitParent() != this) {
        e->setParent(this);
    }
    if (e->type() == ElementType::LAYOUT_BREAK) {
        LayoutBreak* lb = static_cast<LayoutBreak*>(e);
        applyBreakFlags(this, lb->layoutBreakType());
        // A section break that restarts numbering changes everything after it. The next member is
        // relaid out as well, because the break decides where that member starts.
        if (lb->isSectionBreak() && lb->startWithMeasureOne()) {
            triggerLayoutToEnd();
        }
        if (m_next) {
            m_next->triggerLayout();
        }
    }
    triggerLayout();
    m_el.push_back(e);
    e->added();
}

void MeasureBase::remove(EngravingItem* e)
{
    if (e->type() == ElementType::LAYOUT_BREAK) {
        LayoutBreak* lb = static_cast<LayoutBreak*>(e);
        // Only the flag of this break's type is cleared. Removing a section break resets the pause
        // at this member's end tick to zero.
        setBreakFlag(this, lb->layoutBreakType(), false);
        if (lb->isSectionBreak()) {
            if (score()) {
                score()->setPause(endTick(), 0.0);
            }
            if (lb->startWithMeasureOne()) {
                triggerLayoutToEnd();
            }
        }
    }
    // An item that is not found is only logged; layout is still triggered for this member and the
    // next one.
    if (m_el.remove(e)) {
        e->removed();
    } else {
        LOGD("MeasureBase(%p)::remove(%s,%p) not found", static_cast<void*>(this), e->typeName(), static_cast<void*>(e));
    }
    triggerLayout();
    if (m_next) {
        m_next->triggerLayout();
    }
}

void MeasureBase::cleanupLayoutBreaks(bool undo)
{
    // Items are collected first, because removing from m_el while iterating over it would break
    // the loop. An item is stale when the flag for its type is off.
    std::vector<EngravingItem*> stale;
    for (EngravingItem* e : m_el) {
        if (e->type() == ElementType::LAYOUT_BREAK && !breakFlag(this, static_cast<LayoutBreak*>(e)->layoutBreakType())) {
            stale.push_back(e);
        }
    }
    for (EngravingItem* e : stale) {
        if (undo && score()) {
            score()->undoRemoveElement(e, true);
        } else {
            // Without undo, the item leaves the list but is neither deleted nor told through
            // removed().
            m_el.remove(e);
        }
    }
}

void MeasureBase::undoSetBreak(bool v, LayoutBreakType type)
{
    // Nothing is done when the flag already has the requested value.
    if (breakFlag(this, type) == v) {
        return;
    }
    if (v) {
        // These flag changes are lighter than those in applyBreakFlags; for example, LINE leaves a
        // page break flag set here.
        switch (type) {
        case LayoutBreakType::PAGE:
            setLineBreak(false);
            setPageBreak(true);
            break;
        case LayoutBreakType::LINE:
            setLineBreak(true);
            break;
        case LayoutBreakType::SECTION:
            setLineBreak(false);
            setSectionBreak(true);
            break;
        case LayoutBreakType::NOBREAK:
            setPageBreak(false);
            setLineBreak(false);
            setSectionBreak(false);
            setNoBreak(true);
            break;
        }
        MeasureBase* mb = this;
        if (isMeasure()) {
            const Measure* m = static_cast<const Measure*>(static_cast<const EngravingItem*>(this));
            if (m->isMMRest()) {
                // The break item of a multimeasure rest goes on the last measure it covers, while
                // the flags set above stay on the rest.
                mb = m->mmRestLast();
            }
        }
        if (mb && score()) {
            LayoutBreak* lb = Factory::createLayoutBreak(mb);
            lb->setLayoutBreakType(type);
            lb->setTrack(0);
            lb->setParent(mb);
            score()->undoAddElement(lb, true, false, nullptr);
        }
    } else {
        setBreakFlag(this, type, false);
    }
    // Example: setting PAGE clears the line flag, so an existing line break item is removed here
    // through undo. When a break is switched off, this call also removes its item.
    cleanupLayoutBreaks(true);
}

PropertyValue MeasureBase::getProperty(Pid id) const
{
    switch (id) {
    case Pid::REPEAT_END: return repeatEnd();
    case Pid::REPEAT_START: return repeatStart();
    case Pid::REPEAT_JUMP: return repeatJump();
    case Pid::NO_OFFSET: return m_noOffset;
    case Pid::IRREGULAR: return irregular();
    default: return EngravingItem::getProperty(id);
    }
}

bool MeasureBase::setProperty(Pid id, const PropertyValue& v)
{
    switch (id) {
    case Pid::REPEAT_END:
        setRepeatEnd(v.value<bool>());
        triggerLayout();
        break;
    case Pid::REPEAT_START:
        setRepeatStart(v.value<bool>());
        triggerLayout();
        break;
    case Pid::REPEAT_JUMP:
        setRepeatJump(v.value<bool>());
        triggerLayout();
        break;
    case Pid::NO_OFFSET:
        // The number offset and the irregular flag change numbering across the score, so the whole
        // score is relaid out.
        m_noOffset = v.toInt();
        triggerLayoutAll();
        break;
    case Pid::IRREGULAR:
        setIrregular(v.value<bool>());
        triggerLayoutAll();
        break;
    default:
        if (!EngravingItem::setProperty(id, v)) {
            return false;
        }
        triggerLayout();
        break;
    }
    // Any accepted change marks the playlist dirty; an id the base rejects returns false and
    // leaves the playlist alone.
    if (score()) {
        score()->setPlaylistDirty();
    }
    return true;
}

PropertyValue MeasureBase::propertyDefault(Pid id) const
{
    switch (id) {
    case Pid::REPEAT_END:
    case Pid::REPEAT_START:
    case Pid::REPEAT_JUMP:
        return false;
    default:
        return EngravingItem::propertyDefault(id);
    }
}

// ---------------------------------------------------------------------------
// MeasureBaseList
// ---------------------------------------------------------------------------

void MeasureBaseList::clear()
{
    // Members are neither unlinked nor deleted; they keep their next and prev links.
    m_size = 0;
    m_first = nullptr;
    m_last = nullptr;
    m_tickIndex.clear();
}

void MeasureBaseList::push_back(MeasureBase* e)
{
    // Neither push_back nor push_front touches the tick index.
    ++m_size;
    e->setNext(nullptr);
    e->setPrev(m_last);
    if (m_last) {
        m_last->setNext(e);
    } else {
        m_first = e;
    }
    m_last = e;
}

void MeasureBaseList::push_front(MeasureBase* e)
{
    ++m_size;
    e->setPrev(nullptr);
    e->setNext(m_first);
    if (m_first) {
        m_first->setPrev(e);
    } else {
        m_last = e;
    }
    m_first = e;
}

int MeasureBaseList::indexKey(const MeasureBase* mb)
{
    const Fraction t = mb->tick();
    // The tick -1/1 becomes key -1; any other tick uses its integer tick count.
    return t == Fraction(-1, 1) ? -1 : t.ticks();
}

void MeasureBaseList::append(MeasureBase* e)
{
    push_back(e);
    const int key = indexKey(e);
    // Appending in score order keeps the index sorted without a search.
    if (m_tickIndex.empty() || m_tickIndex.back().first <= key) {
        m_tickIndex.emplace_back(key, e);
    } else {
        // upper_bound puts the new entry after every entry with an equal key, so insertion order
        // is kept among equal ticks.
        auto it = std::upper_bound(m_tickIndex.begin(), m_tickIndex.end(), key,
                                   [](int k, const std::pair<int, MeasureBase*>& p) { return k < p.first; });
        m_tickIndex.emplace(it, key, e);
    }
}

void MeasureBaseList::add(MeasureBase* e)
{
    // The caller must set e's next beforehand; e is inserted in front of it. With no next, e is
    // appended. The tick index is not updated.
    MeasureBase* el = e->next();
    if (!el) {
        append(e);
        return;
    }
    ++m_size;
    if (el == m_first) {
        e->setPrev(nullptr);
        m_first = e;
    } else {
        MeasureBase* p = el->prev();
        e->setPrev(p);
        if (p) {
            p->setNext(e);
        }
    }
    el->setPrev(e);
}

void MeasureBaseList::remove(MeasureBase* el)
{
    // The removed member keeps its own links, so it can be re-added with add() at the same place.
    --m_size;
    if (el->prev()) {
        el->prev()->setNext(el->next());
    } else {
        m_first = el->next();
    }
    if (el->next()) {
        el->next()->setPrev(el->prev());
    } else {
        m_last = el->prev();
    }
}

void MeasureBaseList::insert(MeasureBase* fm, MeasureBase* lm)
{
    // The range fm to lm still carries its outer links to its neighbours. The count is 1 plus the
    // steps from fm to lm; for fm, m2, lm the loop counts 2, giving 3.
    ++m_size;
    for (MeasureBase* m = fm; m && m != lm; m = m->next()) {
        ++m_size;
    }
    MeasureBase* pm = fm->prev();
    if (pm) {
        pm->setNext(fm);
    } else {
        m_first = fm;
    }
    MeasureBase* nm = lm->next();
    if (nm) {
        nm->setPrev(lm);
    } else {
        m_last = lm;
    }
}

void MeasureBaseList::remove(MeasureBase* fm, MeasureBase* lm)
{
    // The range keeps its own links, so insert() can put it back.
    --m_size;
    for (MeasureBase* m = fm; m && m != lm; m = m->next()) {
        --m_size;
    }
    MeasureBase* pm = fm->prev();
    MeasureBase* nm = lm->next();
    if (pm) {
        pm->setNext(nm);
    } else {
        m_first = nm;
    }
    if (nm) {
        nm->setPrev(pm);
    } else {
        m_last = pm;
    }
}

void MeasureBaseList::change(MeasureBase* ob, MeasureBase* nb)
{
    // The old member's links are left unchanged. A box takes the old member's parent, and the new
    // member's items are reparented to it.
    nb->setPrev(ob->prev());
    nb->setNext(ob->next());
    if (ob->prev()) {
        ob->prev()->setNext(nb);
    } else {
        m_first = nb;
    }
    if (ob->next()) {
        ob->next()->setPrev(nb);
    } else {
        m_last = nb;
    }
    if (nb->isBox()) {
        nb->setParent(ob->explicitParent());
    }
    for (EngravingItem* e : nb->el()) {
        e->setParent(nb);
    }
}

bool MeasureBaseList::pastEnd(int tick) const
{
    // Needs a non-empty list. A tick equal to the end of the last member is not past the end.
    const Fraction end = m_last->tick() + m_last->ticks();
    return end.ticks() < tick;
}

Measure* MeasureBaseList::measureByTick(int tick) const
{
    if (!m_first || m_tickIndex.empty()) {
        return nullptr;
    }
    if (pastEnd(tick)) {
        return nullptr;
    }
    // Finds the first entry whose key is above tick. Example: with entries (0, M1), (1920, frame)
    // and (1920, M2), tick 1920 lands past both 1920 entries; the step back reaches M2 first. Tick
    // 100 steps back to M1.
    auto it = std::upper_bound(m_tickIndex.begin(), m_tickIndex.end(), tick,
                               [](int k, const std::pair<int, MeasureBase*>& p) { return k < p.first; });
    // The tick lies before every key, so only the first entry is tried.
    if (it == m_tickIndex.begin()) {
        MeasureBase* mb = it->second;
        return mb->isMeasure() ? static_cast<Measure*>(mb) : nullptr;
    }
    // Backwards: among members at one tick the last inserted is looked at
    // first, and a frame never hides the measure beside it.
    while (it != m_tickIndex.begin()) {
        --it;
        if (it->second->isMeasure()) {
            return static_cast<Measure*>(it->second);
        }
    }
    return nullptr;
}

std::vector<MeasureBase*> MeasureBaseList::measureBasesAtTick(int tick) const
{
    std::vector<MeasureBase*> result;
    if (!m_first || pastEnd(tick)) {
        return result;
    }
    // Only entries at exactly this tick are returned, in index order. The result can be out of
    // date if the chain changed without updateTickIndex.
    auto range = std::equal_range(m_tickIndex.begin(), m_tickIndex.end(), std::pair<int, MeasureBase*>(tick, nullptr),
                                  [](const std::pair<int, MeasureBase*>& a, const std::pair<int, MeasureBase*>& b) {
        return a.first < b.first;
    });
    for (auto it = range.first; it != range.second; ++it) {
        result.push_back(it->second);
    }
    return result;
}

void MeasureBaseList::updateTickIndex()
{
    m_tickIndex.clear();
    // std::max keeps a negative size from reaching reserve.
    m_tickIndex.reserve(static_cast<size_t>(std::max(m_size, 0)));
    bool sorted = true;
    for (MeasureBase* mb = m_first; mb; mb = mb->next()) {
        const int key = indexKey(mb);
        if (!m_tickIndex.empty() && key < m_tickIndex.back().first) {
            sorted = false;
        }
        m_tickIndex.emplace_back(key, mb);
    }
    // The stable sort keeps chain order among equal ticks, and it is skipped when the chain is
    // already in tick order.
    if (!sorted) {
        std::stable_sort(m_tickIndex.begin(), m_tickIndex.end(),
                         [](const std::pair<int, MeasureBase*>& a, const std::pair<int, MeasureBase*>& b) {
            return a.first < b.first;
        });
    }
}

int MeasureBase::measureIndex() const
{
    const Score* sc = score();
    const Measure* first = sc ? sc->firstMeasure() : nullptr;
    if (!first) {
        return -1;
    }
    // A multimeasure rest stands for the measures it covers: it matches through the first.
    const MeasureBase* covered = nullptr;
    if (isMeasure() && static_cast<const Measure*>(this)->mmRestCount() > 0) {
        // covered is found through the rest's prev link: the member after prev, or the score's
        // first member when there is no prev.
        covered = prev() ? prev()->next() : sc->first();
    }
    int idx = 0;
    // Only measures are counted. Example: in the chain M1, frame, M2, M2 gets 1 here but 2 from
    // index().
    for (const Measure* m = first; m; m = m->nextMeasure(), ++idx) {
        if (m == this || (covered && m == covered)) {
            return idx;
        }
    }
    return -1;
}
