#include "score.h"

#include <algorithm>
#include <limits>

#include "global/log.h"

#include "engraving/editing/changeproperty.h"
#include "engraving/editing/undo.h"
#include "engraving/style/defaultstyle.h"
#include "engraving/style/style.h"

#include "chord.h"
#include "engravingitem.h"
#include "masterscore.h"
#include "measure.h"
#include "note.h"
#include "page.h"
#include "repeatlist.h"
#include "sig.h"
#include "tempo.h"
#include "rootitem.h"
#include "segment.h"
#include "staff.h"
#include "system.h"
#include "systemlock.h"

using namespace tes::engraving;

Score::Score(MasterScore* master)
    : EngravingObject(ElementType::SCORE, nullptr), m_masterScore(master), m_measures(std::make_unique<MeasureBaseList>()),
    m_systemLocks(std::make_unique<SystemLocks>()),
    m_style(std::make_unique<MStyle>())
{
    doSetScore(this);
    m_style->precomputeValues();
    m_rootItem = new RootItem(this);
    m_rootItem->init();
}

Score::~Score()
{
    // The selection lets go first: the items it lists are about to go.
    m_selection.forgetAll();
    // Items are told of the score's end while its members are still there. The
    // score's own parts and staves go with it, palette or not.
    m_paletteMode = false;
    // Systems let go of their measures first; measures go before the systems
    // and pages that are their parents after layout.
    for (System* sys : m_systems) {
        sys->clear();
    }
    for (MeasureBase* mb = m_measures->first(); mb;) {
        MeasureBase* next = mb->next();
        delete mb;
        mb = next;
    }
    m_measures->clear();
    for (System* sys : m_systems) {
        delete sys;
    }
    m_systems.clear();
    for (Page* page : m_pages) {
        delete page;
    }
    m_pages.clear();
    delete m_rootItem;
    m_rootItem = nullptr;
    const EngravingObjectList children = this->children();
    for (EngravingObject* child : children) {
        delete child;
    }
    m_elementsProvider = nullptr;
}

void Score::setStyle(const MStyle& s)
{
    *m_style = s;
}

UndoStack* Score::undoStack() const
{
    return m_masterScore ? m_masterScore->undoStack() : nullptr;
}

void Score::onElementDestruction(EngravingItem* e)
{
    // Only selected items are listed, and a segment may bound the range: anything else
    // costs nothing, so tearing a score down stays linear.
    if (e->selected() || e->isSegment()) {
        m_selection.forgetDestroyed(e);
    }
}

void Score::undo(UndoCommand* cmd, EditData* ed) const
{
    UndoStack* stack = undoStack();
    if (!stack) {
        // A score without history performs the change unrecorded.
        cmd->redo(ed);
        delete cmd;
        return;
    }
    stack->pushAndPerform(cmd, ed);
}

void Score::setLayout(const Fraction& tick, staff_idx_t staffIdx, const EngravingItem* e)
{
    setLayout(tick, tick, staffIdx, staffIdx, e);
}

void Score::setLayout(const Fraction& tick1, const Fraction& tick2, staff_idx_t staff1, staff_idx_t staff2,
                      const EngravingItem* e)
{
    if (m_layoutStart == Fraction(-1, 1) || tick1 < m_layoutStart) {
        m_layoutStart = tick1;
    }
    if (m_layoutEnd == Fraction(-1, 1) || tick2 > m_layoutEnd) {
        m_layoutEnd = tick2;
    }
    // Recorded in the master's command state; an invalid tick records nothing, and
    // staves and item only count for items of the master score itself.
    CmdState& cs = cmdState();
    if (tick1.numerator() >= 0) {
        cs.setTick(tick1);
    }
    if (tick2.numerator() >= 0) {
        cs.setTick(tick2);
    }
    if (e && m_masterScore && e->score() == m_masterScore) {
        cs.setStaff(staff1);
        cs.setStaff(staff2);
        cs.setElement(e);
    }
}

void Score::setLayoutAll(staff_idx_t staff, const EngravingItem* e)
{
    m_layoutAll = true;
    CmdState& cs = cmdState();
    cs.setTick(Fraction(0, 1));
    cs.setTick(Fraction(std::numeric_limits<int>::max(), 1));
    if (e && m_masterScore && e->score() == m_masterScore) {
        if (staff == orva::nidx) {
            cs.setStaff(0);
            cs.setStaff(m_masterScore->nstaves() ? m_masterScore->nstaves() - 1 : 0);
        } else {
            cs.setStaff(staff);
            cs.setStaff(staff);
        }
        cs.setElement(e);
    }
}

EngravingItem* Score::firstElement(bool)
{
    // The score's measure list comes with the score structure; until a score
    // holds measures there is no first element to go to.
    return nullptr;
}

void Score::undoAddElement(EngravingItem* element, bool, bool, EngravingItem*)
{
    // Adding is performed through the parent, which keeps the item as content.
    EngravingObject* p = element->parent();
    if (p && p->isEngravingItem()) {
        static_cast<EngravingItem*>(p)->add(element);
    }
}

void Score::undoRemoveElement(EngravingItem* element, bool)
{
    EngravingObject* p = element->parent();
    if (p && p->isEngravingItem()) {
        static_cast<EngravingItem*>(p)->remove(element);
    }
}

bool Score::undoPropertyChanged(EngravingObject* e, Pid t, const PropertyValue& st, PropertyFlags ps)
{
    bool changed = false;
    if (e->getProperty(t) != st || e->propertyFlags(t) != ps) {
        e->setPropertyFlags(t, ps);
        if (UndoStack* stack = undoStack()) {
            stack->pushWithoutPerforming(new ChangeProperty(e, t, st, ps));
        }
        changed = true;
    }
    // The new value travels to the linked copies that share the property.
    const PropertyValue v = e->getProperty(t);
    const PropertyFlags f = e->propertyFlags(t);
    for (EngravingObject* l : e->linkListForPropertyPropagation()) {
        if (l == e || !e->isEngravingItem() || !l->isEngravingItem()) {
            continue;
        }
        const EngravingItem* ei = static_cast<const EngravingItem*>(e);
        if (ei->propertyPropagation(static_cast<EngravingItem*>(l), t) == PropertyPropagation::PROPAGATE
            && (l->getProperty(t) != v || l->propertyFlags(t) != f)) {
            changeProperty(l, t, v, f);
            changed = true;
        }
    }
    return changed;
}

void Score::undoUpdatePlayCountText(Measure* m)
{
    // The text shows the measure's repeat count; layout writes it anew.
    if (m && m->repeatEnd()) {
        m->triggerLayout();
    }
}

bool Score::playlistDirty() const
{
    return m_masterScore && m_masterScore != this ? m_masterScore->playlistDirty() : false;
}

void Score::setPlaylistDirty()
{
    if (m_masterScore && m_masterScore != this) {
        m_masterScore->setPlaylistDirty();
    }
}

// ---------------------------------------------------------------------------
// The measure list
// ---------------------------------------------------------------------------

MeasureBase* Score::first() const
{
    return m_measures->first();
}

MeasureBase* Score::last() const
{
    return m_measures->last();
}

Measure* Score::firstMeasure() const
{
    MeasureBase* mb = m_measures->first();
    while (mb && !mb->isMeasure()) {
        mb = mb->next();
    }
    return static_cast<Measure*>(mb);
}

Measure* Score::lastMeasure() const
{
    MeasureBase* mb = m_measures->last();
    while (mb && !mb->isMeasure()) {
        mb = mb->prev();
    }
    return static_cast<Measure*>(mb);
}

Measure* Score::firstMeasureMM() const
{
    Measure* m = firstMeasure();
    if (m && style().value(Sid::createMultiMeasureRests).value<bool>() && m->mmRest()) {
        return m->mmRest();
    }
    return m;
}

Measure* Score::lastMeasureMM() const
{
    Measure* m = lastMeasure();
    if (!m) {
        return nullptr;
    }
    Measure* covering = m->coveringMMRestOrThis();
    return covering ? covering : m;
}

// ---------------------------------------------------------------------------
// Tick lookups
// ---------------------------------------------------------------------------

namespace {
int intTicks(const Fraction& f)
{
    return f == Fraction(-1, 1) ? -1 : f.ticks();
}
}

Measure* Score::tick2measure(const Fraction& tick) const
{
    if (tick == Fraction(-1, 1)) {
        return lastMeasure();
    }
    if (tick.numerator() < 1) {
        return firstMeasure();
    }
    return m_measures->measureByTick(tick.ticks());
}

Measure* Score::tick2measureMM(const Fraction& tick) const
{
    if (tick == Fraction(-1, 1)) {
        return lastMeasureMM();
    }
    Measure* m = m_measures->measureByTick(tick.ticks());
    if (m) {
        Measure* covering = m->coveringMMRestOrThis();
        return covering ? covering : m;
    }
    LOGD("tick2measureMM %d not found", tick.ticks());
    return nullptr;
}

MeasureBase* Score::tick2measureBase(const Fraction& tick) const
{
    const int t = intTicks(tick);
    for (MeasureBase* mb : m_measures->measureBasesAtTick(t)) {
        const Fraction st = mb->tick();
        if (tick >= st && tick < st + mb->ticks()) {
            return mb;
        }
    }
    LOGD("tick2measureBase %d not found", t);
    return nullptr;
}

Segment* Score::tick2segment(const Fraction& t, bool first, SegmentType st, bool useMMrest) const
{
    Fraction tick = t;
    Measure* m = nullptr;
    if (useMMrest) {
        m = tick2measureMM(tick);
        if (m && m->isMMRest() && tick != m->endTick()) {
            tick = m->tick();
        }
    } else {
        m = tick2measure(tick);
    }
    if (!m) {
        LOGD("no measure for tick %d", intTicks(tick));
        return nullptr;
    }
    Segment* s = m->first(st);
    if (first) {
        for (; s; s = s->next(st)) {
            if (s->tick() == tick) {
                return s;
            }
        }
        return nullptr;
    }
    for (; s; s = s->next(st)) {
        if (s->tick() == tick) {
            Segment* nsegm = s->next(st);
            if (!nsegm || nsegm->tick() > tick) {
                return s;
            }
        }
    }
    return nullptr;
}

Segment* Score::tick2segment(const Fraction& tick, bool first) const
{
    return tick2segment(tick, first, SegmentType::All, false);
}

Segment* Score::tick2segmentMM(const Fraction& tick, bool first, SegmentType st) const
{
    return tick2segment(tick, first, st, true);
}

Segment* Score::tick2segmentMM(const Fraction& tick, bool first) const
{
    return tick2segment(tick, first, SegmentType::All, true);
}

Segment* Score::tick2leftSegment(const Fraction& tick, bool useMMrest, SegmentType st) const
{
    Measure* m = useMMrest ? tick2measureMM(tick) : tick2measure(tick);
    if (!m) {
        LOGD("tick2leftSegment(): not found tick %d", intTicks(tick));
        return nullptr;
    }
    Segment* s = m->first(st);
    if (!s || tick < s->tick()) {
        return nullptr;
    }
    for (;;) {
        if (s->tick() == tick) {
            return s;
        }
        Segment* ns = s->next(st);
        if (!ns || tick < ns->tick()) {
            return s;
        }
        s = ns;
    }
}

Segment* Score::tick2leftSegment(const Fraction& tick, bool useMMrest) const
{
    return tick2leftSegment(tick, useMMrest, SegmentType::ChordRest);
}

Segment* Score::tick2rightSegment(const Fraction& tick, bool useMMrest, SegmentType st) const
{
    Measure* m = useMMrest ? tick2measureMM(tick) : tick2measure(tick);
    if (!m) {
        return nullptr;
    }
    for (Segment* s = m->first(st); s; s = s->next1(st)) {
        if (!(s->tick() < tick)) {
            return s;
        }
    }
    return nullptr;
}

Segment* Score::tick2rightSegment(const Fraction& tick, bool useMMrest) const
{
    return tick2rightSegment(tick, useMMrest, SegmentType::ChordRest);
}

Fraction Score::nextSeg(const Fraction& tick, int track) const
{
    Segment* seg = tick2segment(tick);
    if (!seg) {
        return Fraction(-1, 1);
    }
    for (Segment* s = seg->next1(SegmentType::ChordRest); s; s = s->next1(SegmentType::ChordRest)) {
        if (track >= 0 && s->element(static_cast<track_idx_t>(track))) {
            return s->tick();
        }
    }
    return Fraction(-1, 1);
}

size_t Score::pageIdx(const Page* page) const
{
    auto it = std::find(m_pages.begin(), m_pages.end(), page);
    return it == m_pages.end() ? orva::nidx : static_cast<size_t>(it - m_pages.begin());
}

// ---------------------------------------------------------------------------
// Free helpers
// ---------------------------------------------------------------------------

namespace tes::engraving {
orva::RectF handleRect(const orva::PointF& p)
{
    const double x = std::isfinite(p.x()) ? p.x() : 0.0;
    const double y = std::isfinite(p.y()) ? p.y() : 0.0;
    return orva::RectF(x - 4.0, y - 4.0, 8.0, 8.0);
}

Segment* nextSeg1(Segment* seg)
{
    if (!seg) {
        return nullptr;
    }
    const Fraction r = seg->rtick();
    Segment* s = seg;
    while (s && s->rtick() == r) {
        s = s->next1(SegmentType::ChordRest | SegmentType::TimeTick);
    }
    return s;
}

Segment* prevSeg1(Segment* seg)
{
    if (!seg) {
        return nullptr;
    }
    const Fraction r = seg->rtick();
    Segment* s = seg;
    while (s && s->rtick() == r) {
        s = s->prev1(SegmentType::ChordRest | SegmentType::TimeTick);
    }
    return s;
}
}

void Score::addSystemLock(const SystemLock* lock)
{
    m_systemLocks->add(lock);
    setLayout(lock->startMB()->tick(), lock->endMB()->endTick(), 0, nstaves() ? nstaves() - 1 : 0, lock->startMB());
}

void Score::removeSystemLock(const SystemLock* lock)
{
    m_systemLocks->remove(lock);
    setLayout(lock->startMB()->tick(), lock->endMB()->endTick(), 0, nstaves() ? nstaves() - 1 : 0, lock->startMB());
}

bool Score::allStavesInvisible() const
{
    return std::none_of(m_staves.begin(), m_staves.end(), [](const Staff* st) { return st->show(); });
}

// ---------------------------------------------------------------------------
// Shared state of the master score
// ---------------------------------------------------------------------------

TempoMap* Score::tempomap() const
{
    return m_masterScore && m_masterScore != this ? m_masterScore->tempomap() : nullptr;
}

TimeSigMap* Score::sigmap() const
{
    return m_masterScore && m_masterScore != this ? m_masterScore->sigmap() : nullptr;
}

RepeatList* Score::repeatList() const
{
    return m_masterScore && m_masterScore != this ? m_masterScore->repeatList() : nullptr;
}

RepeatList* Score::repeatList(bool expand, bool updateTies) const
{
    return m_masterScore && m_masterScore != this ? m_masterScore->repeatList(expand, updateTies) : nullptr;
}

CmdState& Score::cmdState()
{
    return m_masterScore && m_masterScore != this ? m_masterScore->cmdState() : m_orphanCmdState;
}

const CmdState& Score::cmdState() const
{
    return m_masterScore && m_masterScore != this ? m_masterScore->cmdState() : m_orphanCmdState;
}

void Score::setUpdateAll()
{
    if (m_masterScore && m_masterScore != this) {
        m_masterScore->setUpdateAll();
    } else {
        m_orphanCmdState.setUpdateMode(UpdateMode::UpdateAll);
    }
}

void Score::addLayoutFlags(LayoutFlags f)
{
    cmdState().layoutFlags |= f;
}

void Score::setInstrumentsChanged(bool v)
{
    cmdState().instrumentsChanged = v;
}

double Score::utick2utime(int utick) const
{
    const RepeatList* rl = repeatList();
    return rl ? rl->utick2utime(utick) : 0.0;
}

int Score::utime2utick(double utime) const
{
    const RepeatList* rl = repeatList();
    return rl ? rl->utime2utick(utime) : 0;
}

BeatType Score::tick2beatType(const Fraction& tick) const
{
    const Measure* m = tick2measure(tick);
    if (!m) {
        return BeatType::Subbeat;
    }
    const TimeSigMap* sm = sigmap();
    const TimeSigFrac ts = sm ? sm->timesig(m->tick().ticks()).nominal() : TimeSigFrac(m->timesig());
    const int rtick = (tick - m->tick()).ticks();
    if (!m->isAnacrusis()) {
        return ts.rtick2beatType(rtick);
    }
    // A pickup counts its beats from its end, as if the measure were complete.
    return ts.rtick2beatType(rtick + ts.num() * ts.dUnitTicks() - m->ticks().ticks());
}

void Score::undoRemoveStaleTieJumpPoints(bool undoable)
{
    // Partial ties record no jump points in this model yet, so none can go stale.
    (void)undoable;
}

void Score::linkMeasures(Score* other)
{
    if (!other) {
        return;
    }
    MeasureBase* mbMaster = other->first();
    for (MeasureBase* mb = first(); mb; mb = mb->next()) {
        if (!mb->isMeasure()) {
            continue;
        }
        while (mbMaster && !mbMaster->isMeasure()) {
            mbMaster = mbMaster->next();
        }
        if (!mbMaster) {
            LOGD("Measures in MasterScore and Score are not in sync.");
            break;
        }
        mb->linkTo(mbMaster);
        mbMaster = mbMaster->next();
    }
}
