/*
 * Keeps one score's measure list, parts, staves, spanner map, pages and systems, and maps ticks
 * and canvas points to measures, segments, staves and note-input positions. A part score reads the
 * tempo map, time-signature map, repeat list and command state from its separate master; a score
 * that is its own master, or has none, uses its own orphan command state or gets null or zero
 * answers. Items enter and leave through addElement and removeElement, which keep the spanner map,
 * note and chord spanner lists, beams, playback flags and layout ranges in step. A mutex-guarded
 * registry of live scores lets a dying item check that its score still exists before touching it.
 * setUpTempoMap re-ticks every measure and rebuilds the master's maps in a fixed order.
 */
#include "score.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>
#include <optional>

#include "global/log.h"

#include "engraving/types/typesconv.h"

#include "engraving/accessibility/accessibleroot.h"
#include "engraving/editing/changeproperty.h"
#include "engraving/editing/transpose/transpose.h"
#include "engraving/editing/undo.h"
#include "engraving/iengravingelementsprovider.h"
#include "engraving/style/defaultstyle.h"
#include "engraving/style/style.h"
// Layout: padding table and views
#include "engraving/style/paddingtable.h"
#include "tessivaview.h"

#include "anchors.h"
#include "beam.h"
#include "bracketitem.h"
#include "breath.h"
#include "chord.h"
#include "chordrest.h"
#include "engravingitem.h"
#include "excerpt.h"
#include "factory.h"
#include "fermata.h"
#include "gradualtempochange.h"
#include "guitarbend.h"
#include "instrument.h"
#include "masterscore.h"
#include "measure.h"
#include "note.h"
#include "page.h"
#include "part.h"
#include "repeatlist.h"
#include "rootitem.h"
#include "segment.h"
#include "sig.h"
#include "spanner.h"
#include "spannersegment.h"
#include "staff.h"
#include "system.h"
#include "systemlock.h"
#include "tempo.h"
#include "tempotext.h"
#include "text.h"
#include "timesig.h"
#include "utils.h"
#include "interval.h"
#include "pitchspelling.h"
#include "select.h"
#include "stringdata.h"
#include "shadownote.h"
#include "engraving/rw/compat/dummyelement.h"

using namespace tes::engraving;

// Scores that are fully built and not yet in their destructor. isValidScore reads this set, and
// onElementDestruction ignores items whose score is not in it.
std::set<const Score*> Score::s_validScores;
// Scores between the start and the end of their destructor. isScoreObjectAlive still counts them
// as existing objects, but they no longer take item notifications.
std::set<const Score*> Score::s_scoresInTeardown;

namespace {
// Two previews may build and drop scores on two threads at once.
std::mutex& scoreValidScoresMutex()
{
    // A function-local static is built on first use, so both registry sets are always guarded by
    // this one lock, whatever order static objects are initialised in.
    static std::mutex m;
    return m;
}

// The style settings a part score takes from the default style rather than from its master.
constexpr Sid kScorePartPageStyles[] = {
    Sid::pageWidth, Sid::pageHeight, Sid::pagePrintableWidth, Sid::pageEvenLeftMargin, Sid::pageOddLeftMargin,
    Sid::pageEvenTopMargin, Sid::pageEvenBottomMargin, Sid::pageOddTopMargin, Sid::pageOddBottomMargin,
    Sid::pageTwosided, Sid::spatium,
};
}

// doSetScore runs first so that the items built below already see this score, and the style values
// are precomputed before the root item and note preview are made. Registration in s_validScores
// comes last, so a score only counts as valid once it is fully built.
Score::Score(MasterScore* master)
    : EngravingObject(ElementType::SCORE, nullptr), m_masterScore(master), m_measures(std::make_unique<MeasureBaseList>()),
    m_systemLocks(std::make_unique<SystemLocks>()),
    m_style(std::make_unique<MStyle>())
{
    doSetScore(this);
    m_style->precomputeValues();
    // Part scores share the master's context services; the score registers before its items
    if (master && master != this) {
        attachContextServices(master);
    }
    // The root item makes the dummy element in its constructor; init then sets up accessibility
    // and parents and initialises the dummy, so it has to run after the root exists.
    m_rootItem = new RootItem(this);
    m_rootItem->init();
    // Note input: the score's note preview
    m_shadowNote = new ShadowNote(this);
    // The preview starts hidden; nothing in this file shows it.
    m_shadowNote->setVisible(false);
    std::lock_guard lock(scoreValidScoresMutex());
    s_validScores.insert(this);
}

// Without a parent the plain style of the main constructor stays. Otherwise the style comes from
// the default part style when one is set; else the master's style is copied and the page settings
// in kScorePartPageStyles are reset to the default style. precomputeValues runs again on whichever
// values were chosen.
Score::Score(MasterScore* parent, bool forcePartStyle)
    : Score(parent)
{
    if (!parent) {
        return;
    }
    if (const MStyle* partStyle = DefaultStyle::defaultStyleForParts()) {
        *m_style = *partStyle;
    } else {
        *m_style = parent->style();
        const MStyle& def = DefaultStyle::defaultStyle();
        for (Sid sid : kScorePartPageStyles) {
            m_style->set(sid, def.value(sid));
        }
        // These four settings are only forced when there is no default part style: a set default
        // part style is taken unchanged.
        if (forcePartStyle) {
            m_style->set(Sid::concertPitch, false);
            m_style->set(Sid::createMultiMeasureRests, true);
            m_style->set(Sid::dividerLeft, false);
            m_style->set(Sid::dividerRight, false);
        }
    }
    m_style->precomputeValues();
    // A master built here with itself as parent keeps its own synthesizer state; a part copies its
    // master's. The file version is copied in both cases.
    if (parent != this) {
        m_synthesizerState = parent->synthesizerState();
    }
    m_mscVersion = parent->mscVersion();
}

// The given style replaces whatever the delegated constructor chose; the synthesizer state and
// version that constructor copied stay.
Score::Score(MasterScore* parent, const MStyle& style)
    : Score(parent, true)
{
    *m_style = style;
}

// Teardown order: selection, system locks, registry, systems, measures, pages, root item,
// remaining children, elements provider. Once the score has left s_validScores,
// onElementDestruction returns early for its items, so the mass deletions below neither update the
// selection nor emit m_elementDestroyed.
Score::~Score()
{
    // The selection lets go first: the items it lists are about to go.
    m_selection.forgetAll();
    // Undo: the system locks in the score belong to it; commands hold only those taken out.
    if (m_systemLocks) {
        // Each lock is deleted here; the SystemLocks container itself goes with its unique_ptr
        // when the members are destroyed.
        for (const SystemLock* l : m_systemLocks->allLocks()) {
            delete l;
        }
    }
    {
        // From here on, items that die tell nobody: the score is gone for them.
        std::lock_guard lock(scoreValidScoresMutex());
        // Both set changes happen under one lock, so isScoreObjectAlive never sees the score in
        // neither set while it is being torn down.
        s_validScores.erase(this);
        s_scoresInTeardown.insert(this);
    }
    // Items are told of the score's end while its members are still there. The
    // score's own parts and staves go with it, palette or not.
    m_paletteMode = false;
    // Systems let go of their measures first; measures go before the systems
    // and pages that are their parents after layout.
    for (System* sys : m_systems) {
        sys->clear();
    }
    // next is read before mb is deleted, since mb's links go with it; each measure's multi-measure
    // rest is deleted together with its measure.
    for (MeasureBase* mb = m_measures->first(); mb;) {
        MeasureBase* next = mb->next();
        if (mb->isMeasure()) {
            delete static_cast<Measure*>(mb)->mmRest();
        }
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
    // The root item, and with it the dummy element, goes after the pages. children() is copied
    // into a local list first, so the loop does not walk a list that the deletions may change.
    delete m_rootItem;
    m_rootItem = nullptr;
    const EngravingObjectList children = this->children();
    for (EngravingObject* child : children) {
        delete child;
    }
    // The score leaves the live-object register after its items
    if (m_elementsProvider) {
        m_elementsProvider->unreg(this);
    }
    m_elementsProvider = nullptr;
    std::lock_guard lock(scoreValidScoresMutex());
    // Leaving the teardown set is the very last step, after every item deletion; from then on
    // isScoreObjectAlive reports the score gone.
    s_scoresInTeardown.erase(this);
}

void Score::setStyle(const MStyle& s)
{
    *m_style = s;
}

UndoStack* Score::undoStack() const
{
    // A score with no master has no undo stack, and Score::undo then performs commands without
    // recording them.
    return m_masterScore ? m_masterScore->undoStack() : nullptr;
}

bool Score::isValidScore(const Score* s)
{
    std::lock_guard lock(scoreValidScoresMutex());
    return s_validScores.count(s) > 0;
}

// Unlike isValidScore this is also true while the destructor runs, so code holding a pointer can
// tell a score being torn down from one already gone.
bool Score::isScoreObjectAlive(const Score* s)
{
    std::lock_guard lock(scoreValidScoresMutex());
    return s_validScores.count(s) > 0 || s_scoresInTeardown.count(s) > 0;
}

// Called as an item is destroyed. Every destroyed item of a valid score is announced on
// m_elementDestroyed, selected or not; only selected items and segments reach the selection.
void Score::onElementDestruction(EngravingItem* e)
{
    // The item's score pointer is only a key here until the set vouches for it.
    Score* s = e ? e->score() : nullptr;
    if (!s || !isValidScore(s)) {
        return;
    }
    // Only selected items are listed, and a segment may bound the range: anything else
    // costs nothing, so tearing a score down stays linear.
    if (e->selected() || e->isSegment()) {
        s->m_selection.forgetDestroyed(e);
    }
    s->m_elementDestroyed.send(e);
}

// With a stack, pushAndPerform both records and performs the command, so the caller must not
// perform it again. Without one, the command is run, cleaned up as done and deleted here, so the
// caller must not use cmd afterwards.
void Score::undo(UndoCommand* cmd, EditData* ed) const
{
    UndoStack* stack = undoStack();
    if (!stack) {
        // A score without history performs the change unrecorded.
        cmd->redo(ed);
        // The change stays made: the command lets go of what it took out of the score.
        cmd->cleanup(true);
        delete cmd;
        return;
    }
    stack->pushAndPerform(cmd, ed);
}

void Score::setLayout(const Fraction& tick, staff_idx_t staffIdx, const EngravingItem* e)
{
    // A range of one tick on one staff.
    setLayout(tick, tick, staffIdx, staffIdx, e);
}

// Widens the pending layout range m_layoutStart..m_layoutEnd to take in tick1..tick2; -1 in a
// field means no range yet. Example: both -1, a call with 2/1..3/1 sets start 2/1 and end 3/1; a
// later call with 1/1..1/1 moves the start to 1/1 and keeps the end 3/1.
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

// Marks the whole score for layout and records ticks 0 and the largest int tick in the command
// state. For items of the master score, staff nidx records staves 0 to the master's last staff (0
// when it has none); any other staff is recorded alone.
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

// Compares e's current value and flags with st and ps. When either differs, a ChangeProperty
// holding st and ps is pushed without being performed, and the linked copies are brought in line
// afterwards. The result is true when e differed or any linked copy was changed.
bool Score::undoPropertyChanged(EngravingObject* e, Pid t, const PropertyValue& st, PropertyFlags ps)
{
    bool changed = false;
    if (e->getProperty(t) != st || e->propertyFlags(t) != ps) {
        e->setPropertyFlags(t, ps);
        if (UndoStack* stack = undoStack()) {
            // The value was live while the action ran, and changes of it went through undo on
            // the way (a layout during a drag rebasing the offset). Undo takes the action's
            // commands back last first, so the earliest of those changes has the last word:
            // it must give back the recorded start value, not one from the middle.
            if (const UndoMacro* macro = stack->activeMacro()) {
                for (UndoCommand* c : macro->commands()) {
                    // Only ChangeProperty commands of the open macro are checked; the first one
                    // for the same item and property is the earliest, and only it gets st as its
                    // undo value.
                    auto* change = c && c->type() == CommandType::ChangeProperty ? dynamic_cast<ChangeProperty*>(c) : nullptr;
                    if (change && change->getElement() == e && change->getId() == t) {
                        change->setUndoValue(st, ps);
                        break;
                    }
                }
            }
            // Not performed: e already holds the current value, and the command only gives undo
            // something to take back to st.
            stack->pushWithoutPerforming(new ChangeProperty(e, t, st, ps));
        }
        changed = true;
    }
    // The new value travels to the linked copies that share the property.
    const PropertyValue v = e->getProperty(t);
    const PropertyFlags f = e->propertyFlags(t);
    bool unlinked = false;
    for (EngravingObject* l : e->linkListForPropertyPropagation()) {
        // Skips e itself and any pair where either side is not an engraving item, since
        // propertyPropagation is asked of engraving items only.
        if (l == e || !e->isEngravingItem() || !l->isEngravingItem()) {
            continue;
        }
        EngravingItem* ei = static_cast<EngravingItem*>(e);
        const PropertyPropagation how = ei->propertyPropagation(static_cast<EngravingItem*>(l), t);
        // PROPAGATE acts only on a copy that differs, so a copy already equal neither gets a
        // command nor counts as a change.
        if (how == PropertyPropagation::PROPAGATE && (l->getProperty(t) != v || l->propertyFlags(t) != f)) {
            changeProperty(l, t, v, f);
            changed = true;
        } else if (how == PropertyPropagation::UNLINK && !unlinked) {
            // A copy in a part score changed on its own: it no longer follows the master there.
            ei->unlinkPropertyFromMaster(t);
            // unlinked makes unlinkPropertyFromMaster run at most once per call, however many
            // copies ask for it.
            unlinked = true;
        }
    }
    return changed;
}

bool Score::playlistDirty() const
{
    // Read through a separate master only; for a score that is its own master or has none this
    // gives false, and setPlaylistDirty below does nothing for it.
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

// Skips frames forward from the list head; null when the score has no measure. lastMeasure does
// the same backward from the tail.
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

// Only with multi-measure rests switched on in the style does the first measure's rest replace it.
// lastMeasureMM asks coveringMMRestOrThis without checking the style.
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
// Keeps the -1 marker as -1 for log messages rather than converting it as a real tick.
int intTicks(const Fraction& f)
{
    return f == Fraction(-1, 1) ? -1 : f.ticks();
}
}

// -1 means the last measure, and any numerator below 1 (tick 0 or negative) gives the first
// measure without consulting the tick index. Other ticks go to measureByTick.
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

// Unlike tick2measure there is no case for tick 0 or negatives: a tick that no measure holds is
// logged and gives null. A found measure is swapped for the multi-measure rest covering it, if
// there is one.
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

// The candidates come from measureBasesAtTick; the check keeps the one whose span from its start
// up to, not including, its end holds tick. A base of zero length never matches, since tick >= st
// and tick < st cannot both hold.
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

// first=true returns the first segment of type st exactly at tick; first=false returns the last
// one there, the one whose next segment of that type lies later or is absent. Example: segments A
// then B both at 1/1 with SegmentType::All: first gives A, otherwise B. Null when no segment sits
// exactly at tick.
Segment* Score::tick2segment(const Fraction& t, bool first, SegmentType st, bool useMMrest) const
{
    Fraction tick = t;
    Measure* m = nullptr;
    if (useMMrest) {
        m = tick2measureMM(tick);
        // Inside a multi-measure rest the tick moves to the rest's start, where its segments are;
        // the rest's end tick is kept, so a segment at that end can still be found.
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

// Looks only inside the measure holding tick: the segment at tick, else the last one before it.
// Example: segments at 0, 1/4 and 1/2 and tick 3/8 give the one at 1/4. Null when tick lies before
// the measure's first segment of that type.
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

// The first segment at or after tick; next1 can carry the walk past the end of tick's measure into
// later ones.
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

// The tick of the next chord-rest segment after the one at tick that holds an element on track; -1
// when there is none, when no segment sits at tick, or for a negative track.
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

// nidx when the page is not in the list.
size_t Score::pageIdx(const Page* page) const
{
    auto it = std::find(m_pages.begin(), m_pages.end(), page);
    return it == m_pages.end() ? orva::nidx : static_cast<size_t>(it - m_pages.begin());
}

// ---------------------------------------------------------------------------
// Free helpers
// ---------------------------------------------------------------------------

namespace tes::engraving {
// An 8x8 square centred on p; a non-finite coordinate is taken as 0, so the rectangle is always
// finite.
orva::RectF handleRect(const orva::PointF& p)
{
    const double x = std::isfinite(p.x()) ? p.x() : 0.0;
    const double y = std::isfinite(p.y()) ? p.y() : 0.0;
    return orva::RectF(x - 4.0, y - 4.0, 8.0, 8.0);
}

// Steps with next1 over chord-rest and time-tick segments until rtick differs from seg's, so every
// following segment at seg's relative tick is passed over. Null for null seg or at the end;
// prevSeg1 walks back the same way.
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

// After registering, the span from the lock's first measure to the end of its last is queued for
// layout on all staves (staff 0 to 0 when there are none). removeSystemLock queues the same span
// after taking the lock out.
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
    // True also for a score with no staves, since none_of holds on an empty range.
    return std::none_of(m_staves.begin(), m_staves.end(), [](const Staff* st) { return st->show(); });
}

// ---------------------------------------------------------------------------
// Data and display state
// ---------------------------------------------------------------------------

void Score::setSynthesizerState(const SynthesizerState& s)
{
    // Guards against assigning the state to itself; the default flag is then copied from s
    // explicitly.
    if (&s != &m_synthesizerState) {
        m_synthesizerState = s;
    }
    m_synthesizerState.setIsDefault(s.isDefault());
}

// The score's own tag wins; a part falls back to its master's; an empty string when neither has
// it.
orva::String Score::metaTag(const orva::String& tag) const
{
    auto it = m_metaTags.find(tag);
    if (it != m_metaTags.end()) {
        return it->second;
    }
    const MasterScore* ms = masterScore();
    if (ms && ms != this) {
        auto mit = ms->metaTags().find(tag);
        if (mit != ms->metaTags().end()) {
            return mit->second;
        }
    }
    return orva::String();
}

void Score::setShowSoundFlags(bool v)
{
    // Only a real change triggers the whole-score layout of the master.
    if (m_showSoundFlags == v) {
        return;
    }
    m_showSoundFlags = v;
    if (MasterScore* ms = masterScore()) {
        ms->setLayoutAll();
    }
}

// Nothing is rebuilt here: each page's tree is only invalidated.
void Score::rebuildBspTree()
{
    for (Page* page : m_pages) {
        page->invalidateBspTree();
    }
}

bool Score::readOnly() const
{
    const MasterScore* ms = masterScore();
    return ms ? ms->readOnly() : false;
}

// The end of the last measure; frames after it do not count, and a score without measures gives 0.
Fraction Score::endTick() const
{
    const Measure* m = lastMeasure();
    return m ? m->tick() + m->ticks() : Fraction(0, 1);
}

// ---------------------------------------------------------------------------
// Measures and segments
// ---------------------------------------------------------------------------

MeasureBase* Score::firstMM() const
{
    // Only the list's first base is checked: when it is a frame it is returned as it is.
    MeasureBase* mb = m_measures->first();
    if (mb && mb->isMeasure() && style().value(Sid::createMultiMeasureRests).value<bool>()) {
        Measure* mm = static_cast<Measure*>(mb)->mmRest();
        if (mm) {
            return mm;
        }
    }
    return mb;
}

// Counts frames too, while crMeasure counts measures only. Example: list VBox, M1, M2 gives
// measure(1) = M1 but crMeasure(1) = M2. Past the end both give null; a negative idx gives the
// first base here and null from crMeasure.
MeasureBase* Score::measure(int idx) const
{
    MeasureBase* mb = m_measures->first();
    for (int i = 0; i < idx && mb; ++i) {
        mb = mb->next();
    }
    return mb;
}

Measure* Score::crMeasure(int idx) const
{
    int i = 0;
    for (MeasureBase* mb = m_measures->first(); mb; mb = mb->next()) {
        if (!mb->isMeasure()) {
            continue;
        }
        if (i == idx) {
            return static_cast<Measure*>(mb);
        }
        ++i;
    }
    return nullptr;
}

// The first measure's first segment when its type is wanted; otherwise next1 goes on to the first
// wanted one, possibly in a later measure. firstSegmentMM looks only inside the first measure or
// its multi-measure rest.
Segment* Score::firstSegment(SegmentType segType) const
{
    const Measure* m = firstMeasure();
    if (!m) {
        return nullptr;
    }
    Segment* s = m->first();
    if (s && hasAny(s->segmentType(), segType)) {
        return s;
    }
    return s ? s->next1(segType) : nullptr;
}

Segment* Score::firstSegmentMM(SegmentType segType) const
{
    const Measure* m = firstMeasureMM();
    return m ? m->first(segType) : nullptr;
}

Segment* Score::lastSegment() const
{
    const Measure* m = lastMeasure();
    return m ? m->last() : nullptr;
}

Segment* Score::lastSegmentMM() const
{
    const Measure* m = lastMeasureMM();
    return m ? m->last() : nullptr;
}

// Returns the measure at tick, appending measures after the last one until tick lies inside one.
// Each new measure takes its length from the time-signature map at its start tick and is built on
// the dummy element's system. Example: last measure ends at 2/1, tick 9/4, map length 1/1: one
// measure at 2/1 is appended. Without a map, or for a negative tick in an empty score, nothing is
// appended.
Measure* Score::getCreateMeasure(const Fraction& tick)
{
    Measure* last = lastMeasure();
    if (last && tick < last->tick() + last->ticks()) {
        return tick2measure(tick);
    }
    Fraction t = last ? last->tick() + last->ticks() : Fraction(0, 1);
    if (tick.numerator() < 0 && !last) {
        return tick2measure(tick);
    }
    const TimeSigMap* sig = sigmap();
    if (!sig) {
        LOGD("getCreateMeasure: no time-signature map");
        return tick2measure(tick);
    }
    System* dummySystem = m_rootItem->dummy()->system();
    while (!(tick < t)) {
        const Fraction len = sig->timesig(t.ticks()).timesig();
        // A map event without length would append measures for ever.
        ON_ASSERT_FAILED(len.numerator() > 0) {
            break;
        }
        Measure* m = Factory::createMeasure(dummySystem);
        m->setTick(t);
        m->setTimesig(len);
        m->setTicks(len);
        // Appended straight into the list, not through an undo command.
        m_measures->append(m);
        t += len;
    }
    return tick2measure(tick);
}

// Moves accessibility focus to the last selected item, a spanner segment standing for its spanner.
// Nothing happens unless that item's root is one of its score's two roots and is registered and
// enabled.
void Score::focusSelectedAccessible()
{
    const std::vector<EngravingItem*>& list = m_selection.elements();
    if (list.empty() || !list.back() || !list.back()->selected()) {
        return;
    }
    EngravingItem* e = list.back();
    if (e->isSpannerSegment()) {
        e = static_cast<SpannerSegment*>(e)->spanner();
    }
    if (!e) {
        return;
    }
    e->initAccessibleIfNeed();
    const std::shared_ptr<AccessibleItem> acc = e->accessible();
    const Score* sc = e->score();
    if (!acc || !sc || !sc->rootItem()) {
        return;
    }
    // A score has two roots: that of its placed items and that of the items not placed yet.
    auto rootOf = [](const EngravingItem* item) -> AccessibleRoot* {
        return item ? dynamic_cast<AccessibleRoot*>(item->accessible().get()) : nullptr;
    };
    AccessibleRoot* scoreRoot = rootOf(sc->rootItem());
    AccessibleRoot* dummyRoot = sc->rootItem()->dummy() ? rootOf(sc->rootItem()->dummy()->rootItem()) : nullptr;
    AccessibleRoot* root = acc->accessibleRoot();
    if (!root || (root != scoreRoot && root != dummyRoot) || !root->registered() || !root->enabled()) {
        return;
    }
    // After focusing, the other root loses its focus, with the staff info worked out against what
    // it had in focus.
    AccessibleRoot* other = root == scoreRoot ? dummyRoot : scoreRoot;
    root->setFocusedElement(acc.get(), true);
    if (AccessibleItem* previous = other ? other->focusedElement() : nullptr) {
        // The staff is announced against what the other root had in focus.
        root->updateStaffInfo(acc.get(), previous, true);
        other->setFocusedElement(nullptr, false);
    }
}

// Only the first system of the first page is looked at; true when it holds any measure base,
// otherwise logged and false.
bool Score::checkHasMeasures() const
{
    const Page* page = m_pages.empty() ? nullptr : m_pages.front();
    const System* system = page && !page->systems().empty() ? page->systems().front() : nullptr;
    if (system && !system->measures().empty()) {
        return true;
    }
    LOGD("first create measure, then repeat operation");
    return false;
}

// ---------------------------------------------------------------------------
// Adding and removing items
// ---------------------------------------------------------------------------

namespace {
bool scoreIsFrameType(ElementType t)
{
    // The four frame types; removeElement uses them to decide when a system left empty goes.
    return t == ElementType::HBOX || t == ElementType::VBOX || t == ElementType::TBOX || t == ElementType::FBOX;
}

// Measures and frames live in the measure list, except an HBox inside a VBox.
bool scoreIsListMeasureBase(const EngravingItem* el)
{
    const ElementType t = el->type();
    if (t == ElementType::HBOX) {
        const EngravingObject* p = el->parent();
        return !(p && p->type() == ElementType::VBOX);
    }
    return t == ElementType::MEASURE || t == ElementType::VBOX || t == ElementType::TBOX || t == ElementType::FBOX;
}

// Note-anchored lines added through the score (glissandos, guitar bends, note lines)
bool scoreIsNoteAnchoredLine(const EngravingItem* el)
{
    const ElementType t = el->type();
    if (t != ElementType::GLISSANDO && t != ElementType::GUITAR_BEND && t != ElementType::NOTELINE) {
        return false;
    }
    // Only when the start element is a note; a line of these types starting elsewhere takes the
    // general path through its parent.
    const Spanner* sp = static_cast<const Spanner*>(el);
    return sp->startElement() && sp->startElement()->isNote();
}

// Adding appends only when absent, so a second add keeps one entry; removing erases every entry.
// The start note lists the line in spannerFor, the end note in spannerBack.
void scoreListNoteAnchoredLine(Spanner* sp, bool add)
{
    EngravingItem* ends[2] = { sp->startElement(), sp->endElement() };
    for (int i = 0; i < 2; ++i) {
        if (!ends[i] || !ends[i]->isNote()) {
            continue;
        }
        Note* n = static_cast<Note*>(ends[i]);
        std::vector<Spanner*>& list = i == 0 ? n->spannerFor() : n->spannerBack();
        auto it = std::find(list.begin(), list.end(), sp);
        if (add && it == list.end()) {
            list.push_back(sp);
        } else if (!add) {
            std::erase(list, sp);
        }
    }
}

// A spanner coming back keeps the segments it was laid out with: they go back to their systems.
void scoreReaddSpannerSegments(Spanner* sp)
{
    // Only segments parented to a system go back, and only when that system does not list them
    // already.
    for (SpannerSegment* seg : sp->spannerSegments()) {
        EngravingObject* p = seg->explicitParent();
        if (p && p->isSystem()) {
            System* sys = static_cast<System*>(p);
            if (std::find(sys->spannerSegments().begin(), sys->spannerSegments().end(), seg) == sys->spannerSegments().end()) {
                sys->add(seg);
            }
        }
    }
}

bool scoreIsLineSpanner(ElementType t)
{
    // The spanners that addElement adds to the map with their ends computed, and that
    // removeElement takes out again.
    switch (t) {
    case ElementType::VOLTA:
    case ElementType::HAIRPIN:
    case ElementType::TRILL:
    case ElementType::LET_RING:
    case ElementType::GRADUAL_TEMPO_CHANGE:
    case ElementType::VIBRATO:
    case ElementType::PALM_MUTE:
    case ElementType::WHAMMY_BAR:
    case ElementType::RASGUEADO:
    case ElementType::HARMONIC_MARK:
    case ElementType::PICK_SCRAPE:
    case ElementType::PEDAL:
    case ElementType::PARTIAL_LYRICSLINE:
    case ElementType::TEXTLINE:
    case ElementType::SLUR:
    case ElementType::HAMMER_ON_PULL_OFF:
        return true;
    default:
        return false;
    }
}
}

// The item already knows its parent. Measures and frames go into the measure list and return;
// note-anchored lines go into their notes' lists and the spanner map and return. Everything else
// is added to its parent, then per type the score's map, flags and playback state follow.
// triggerLayout runs before and after the change.
void Score::addElement(EngravingItem* el)
{
    if (!el) {
        return;
    }
    EngravingItem* parent = el->parentItem(true);
    el->triggerLayout();
    if (scoreIsListMeasureBase(el)) {
        m_measures->add(static_cast<MeasureBase*>(el));
        el->triggerLayout();
        return;
    }
    // Note-anchored lines (glissandos, guitar bends, note lines): listed by both end notes, held by the map
    if (scoreIsNoteAnchoredLine(el)) {
        scoreListNoteAnchoredLine(static_cast<Spanner*>(el), true);
        // false: the ends of a note-anchored line are its notes, already set, so they are not
        // looked up again.
        addSpanner(static_cast<Spanner*>(el), false);
        if (el->type() == ElementType::GUITAR_BEND) {
            // A bend that starts before its note takes the stem and beam of its grace chord.
            const GuitarBend* bend = static_cast<const GuitarBend*>(el);
            const GuitarBendType bt = bend->bendType();
            Note* start = bend->startNote();
            Chord* chord = start ? start->chord() : nullptr;
            if (chord && (bt == GuitarBendType::PRE_BEND || bt == GuitarBendType::GRACE_NOTE_BEND
                          || bt == GuitarBendType::PRE_DIVE)) {
                chord->setNoStem(true);
                chord->setBeamMode(BeamMode::NONE);
            }
        }
        el->triggerLayout();
        return;
    }
    if (parent) {
        parent->add(el);
    }
    const ElementType t = el->type();
    if (t == ElementType::SLUR || t == ElementType::HAMMER_ON_PULL_OFF) {
        addLayoutFlags(LayoutFlag::PLAY_EVENTS);
    }
    if (t == ElementType::OTTAVA) {
        // Besides going to its parent above, an ottava enters the spanner map with its ends
        // computed, and its laid-out segments return to their systems.
        addSpanner(static_cast<Spanner*>(el), true);
        scoreReaddSpannerSegments(static_cast<Spanner*>(el));
        // The staff's pitch offsets follow its ottavas.
        if (Staff* st = el->staff()) {
            st->updateOttava();
        }
        setPlaylistDirty();
    } else if (scoreIsLineSpanner(t)) {
        // Into the map, then its end items are found.
        addSpanner(static_cast<Spanner*>(el), true);
        scoreReaddSpannerSegments(static_cast<Spanner*>(el));
    } else if (t == ElementType::DYNAMIC) {
        setPlaylistDirty();
    } else if (t == ElementType::CHORD) {
        setPlaylistDirty();
        // Slurs waiting for a chord at this tick on its track take it as their end.
        Chord* chord = static_cast<Chord*>(el);
        const int tick = chord->tick().ticks();
        std::vector<Spanner*> waiting;
        // Spanners overlapping the chord's tick are collected first and updated afterwards. Only
        // empty ends exactly at the chord's tick are filled, so a slur starting and ending at that
        // tick takes the chord for both.
        for (const interval_tree::Interval& iv : m_spanner.findOverlapping(tick, tick)) {
            Spanner* sp = iv.value;
            if (sp && sp->track() == chord->track()
                && (sp->type() == ElementType::SLUR || sp->type() == ElementType::HAMMER_ON_PULL_OFF
                    || sp->type() == ElementType::TAPPING_HALF_SLUR)) {
                waiting.push_back(sp);
            }
        }
        for (Spanner* sp : waiting) {
            if (!sp->startElement() && sp->tick() == chord->tick()) {
                sp->setStartElement(chord);
            }
            if (!sp->endElement() && sp->tick2() == chord->tick()) {
                sp->setEndElement(chord);
            }
        }
    } else if (t == ElementType::INSTRUMENT_CHANGE) {
        // The segment gave the part its instrument; playback learns of the change.
        addLayoutFlags(LayoutFlag::REBUILD_MIDI_MAPPING);
        setInstrumentsChanged(true);
    } else if (t == ElementType::BEAM) {
        Beam* beam = static_cast<Beam*>(el);
        // Each chord-rest of the beam is pointed back to it; removeElement clears these links
        // again.
        for (ChordRest* cr : beam->elements()) {
            cr->setBeam(beam);
        }
    } else if (t == ElementType::HARMONY || t == ElementType::FRET_DIAGRAM) {
        if (Part* part = el->part()) {
            part->updateHarmonyChannels(true, false);
        }
    }
    // A text outside its measure moves to the measure it lies in.
    if (el->isTextBase() && el->explicitParent() && el->explicitParent()->isSegment()
        && static_cast<const Segment*>(el->explicitParent())->isType(SegmentType::ChordRest | SegmentType::TimeTick)) {
        MoveElementAnchors::checkMeasureBoundariesAndMoveIfNeed(el);
    }
    el->triggerLayout();
}

// Mirrors addElement. Measures and frames leave the list and their system; a beam only detaches
// its chord-rests and returns before any parent is told; note-anchored lines leave their notes and
// the map and are not removed from a parent either.
void Score::removeElement(EngravingItem* el)
{
    if (!el) {
        return;
    }
    EngravingItem* parent = el->parentItem(true);
    el->triggerLayout();
    if (scoreIsListMeasureBase(el)) {
        MeasureBase* mb = static_cast<MeasureBase*>(el);
        m_measures->remove(mb);
        // Only a frame takes away the system it leaves empty; removing a measure keeps an empty
        // system.
        if (el->explicitParent() && el->explicitParent()->type() == ElementType::SYSTEM) {
            System* system = static_cast<System*>(el->explicitParent());
            system->removeMeasure(mb);
            if (scoreIsFrameType(el->type()) && system->measures().empty()) {
                removeEmptySystem(system);
            }
        }
        return;
    }
    const ElementType t = el->type();
    if (t == ElementType::BEAM) {
        Beam* beam = static_cast<Beam*>(el);
        beam->resetExplicitParent();
        for (ChordRest* cr : beam->elements()) {
            cr->setBeam(nullptr);
        }
        return;
    }
    // Note-anchored lines leave the lists of their end notes and the map
    if (scoreIsNoteAnchoredLine(el)) {
        scoreListNoteAnchoredLine(static_cast<Spanner*>(el), false);
        removeSpanner(static_cast<Spanner*>(el));
        if (el->type() == ElementType::GUITAR_BEND) {
            // The notes of a removed bend are plain notes again.
            const GuitarBend* bend = static_cast<const GuitarBend*>(el);
            if (Note* start = bend->startNote(); start && start->chord()) {
                start->chord()->setNoStem(false);
                start->chord()->setBeamMode(BeamMode::AUTO);
            }
            if (Note* end = bend->endNote()) {
                // The end note is made visible and not ghost again, and its fret is worked out
                // anew from its pitch and string when the part has string data at that tick and
                // staff.
                end->setGhost(false);
                end->setVisible(true);
                if (Part* part = end->part()) {
                    if (const StringData* sd = part->stringData(end->tick(), end->staffIdx())) {
                        end->setFret(sd->fret(end->pitch(), end->string(), end->staff()));
                    }
                }
            }
        }
        return;
    }
    if (parent) {
        parent->remove(el);
    }
    if (t == ElementType::SLUR || t == ElementType::HAMMER_ON_PULL_OFF) {
        addLayoutFlags(LayoutFlag::PLAY_EVENTS);
    } else if (t == ElementType::INSTRUMENT_CHANGE) {
        addLayoutFlags(LayoutFlag::REBUILD_MIDI_MAPPING);
        setInstrumentsChanged(true);
    }
    if (t == ElementType::OTTAVA) {
        removeSpanner(static_cast<Spanner*>(el));
        if (Staff* st = el->staff()) {
            st->updateOttava();
        }
        setPlaylistDirty();
    } else if (scoreIsLineSpanner(t)) {
        // An extra triggerLayout while the spanner is still in the map.
        el->triggerLayout();
        removeSpanner(static_cast<Spanner*>(el));
    } else if (t == ElementType::REST || t == ElementType::MMREST || t == ElementType::CHORD) {
        // A removed chord or rest is also taken out of its beam.
        ChordRest* cr = static_cast<ChordRest*>(el);
        if (Beam* beam = cr->beam()) {
            beam->remove(cr);
        }
    } else if (t == ElementType::DYNAMIC) {
        setPlaylistDirty();
    } else if (t == ElementType::HARMONY || t == ElementType::FRET_DIAGRAM) {
        if (Part* part = el->part()) {
            part->updateHarmonyChannels(true, true);
        }
    }
}

void Score::removeEmptySystem(System* system)
{
    // The system lost its last frame: it goes, and its page when that empties too. Both are
    // kept until the command ends so that undo can still reach them.
    Page* page = system->page();
    std::erase(m_systems, system);
    m_postponedDeletions.push_back(system);
    if (!page) {
        return;
    }
    std::erase(page->systems(), system);
    if (!page->systems().empty()) {
        return;
    }
    auto it = std::find(m_pages.begin(), m_pages.end(), page);
    if (it == m_pages.end()) {
        return;
    }
    // Pages after the removed one move up: each takes the position the one before it had, and its
    // number drops by 1. Example: pages 0, 1, 2 with page 1 emptied: page 2 takes page 1's old
    // position and becomes number 1. Non-finite coordinates become 0.
    const size_t idx = size_t(it - m_pages.begin());
    orva::PointF prevPos = page->pos();
    m_pages.erase(it);
    m_postponedDeletions.push_back(page);
    for (size_t i = idx; i < m_pages.size(); ++i) {
        Page* p = m_pages[i];
        const orva::PointF pos = p->pos();
        p->setPos(std::isfinite(prevPos.x()) ? prevPos.x() : 0.0, std::isfinite(prevPos.y()) ? prevPos.y() : 0.0);
        p->setNo(p->no() - 1);
        prevPos = pos;
    }
}

// With computeStartEnd, the start and end items are looked up only after the spanner is in the map
// and has been told it was added.
void Score::addSpanner(Spanner* sp, bool computeStartEnd)
{
    m_spanner.addSpanner(sp);
    sp->added();
    if (computeStartEnd) {
        sp->computeStartElement();
        sp->computeEndElement();
    }
}

void Score::removeSpanner(Spanner* sp)
{
    // Its segments leave their systems first: no system keeps drawing a removed spanner.
    for (SpannerSegment* seg : sp->spannerSegments()) {
        if (seg->system()) {
            seg->setSystem(nullptr);
        }
    }
    m_spanner.removeSpanner(sp);
    sp->removed();
    // The chords at its ends no longer list it.
    if (EngravingItem* s = sp->startElement(); s && s->isChord()) {
        static_cast<Chord*>(s)->startingSpanners().erase(sp);
    }
    if (EngravingItem* e = sp->endElement(); e && e->isChord()) {
        static_cast<Chord*>(e)->endingSpanners().erase(sp);
    }
}

// pos becomes m's next before the list takes m; a null pos leaves m with no next.
void Score::addMeasure(MeasureBase* m, MeasureBase* pos)
{
    m->setNext(pos);
    m_measures->add(m);
}

// ---------------------------------------------------------------------------
// Parts and staves
// ---------------------------------------------------------------------------

namespace tes::engraving {
// Counts parts per instrument id in list order: the 1st, 3rd, 5th part with an id is primary, the
// 2nd, 4th not. Example: three parts with the same id give primary, not primary, primary. Parts
// without an instrument are skipped and not counted. insertPart, appendPart, removePart and
// sortStaves call it after changing the list.
void markInstrumentsAsPrimary(const std::vector<Part*>& parts)
{
    std::map<orva::String, size_t> seen;
    for (Part* part : parts) {
        Instrument* instr = part ? part->instrument() : nullptr;
        if (!instr) {
            continue;
        }
        size_t& count = seen[instr->id()];
        instr->setIsPrimary(count % 2 == 0);
        ++count;
    }
}
}

void Score::insertPart(Part* p, size_t idx)
{
    if (!p) {
        return;
    }
    p->setScore(this);
    assignIdIfNeed(*p);
    // An index past the end appends.
    const size_t pos = std::min(idx, m_parts.size());
    m_parts.insert(m_parts.begin() + std::ptrdiff_t(pos), p);
    markInstrumentsAsPrimary(m_parts);
}

void Score::appendPart(Part* p)
{
    if (!p) {
        return;
    }
    p->setScore(this);
    assignIdIfNeed(*p);
    m_parts.push_back(p);
    markInstrumentsAsPrimary(m_parts);
}

// Found by pointer, else by id, so another object with the same id can stand for the part. The
// excerpt's part list drops the part with that id too, the master rebuilds its playback mapping
// and the instruments-changed flag is set, whether or not the score held it.
void Score::removePart(Part* p)
{
    if (!p) {
        return;
    }
    const orva::ID id = p->id();
    auto it = std::find(m_parts.begin(), m_parts.end(), p);
    if (it == m_parts.end()) {
        it = std::find_if(m_parts.begin(), m_parts.end(), [&id](const Part* q) { return q->id() == id; });
    }
    if (it != m_parts.end()) {
        m_parts.erase(it);
    } else {
        LOGD("removePart: the part is not in the score");
    }
    markInstrumentsAsPrimary(m_parts);
    if (Excerpt* ex = excerpt()) {
        std::vector<Part*> exParts = ex->parts();
        auto eit = std::find_if(exParts.begin(), exParts.end(), [&id](const Part* q) { return q->id() == id; });
        if (eit != exParts.end()) {
            const Part* found = *eit;
            std::erase(exParts, found);
            ex->setParts(exParts);
            markInstrumentsAsPrimary(exParts);
        }
    }
    // Playback loses the part's channels.
    if (MasterScore* ms = masterScore()) {
        ms->rebuildMidiMapping();
    }
    setInstrumentsChanged(true);
}

// The index of p's first staff: the staves of all parts before it. Example: parts with 2 and 1
// staves: the second gives 2, and a part not in the score gives 3, the total.
staff_idx_t Score::staffIdx(const Part* p) const
{
    staff_idx_t idx = 0;
    for (const Part* q : m_parts) {
        if (q == p) {
            return idx;
        }
        idx += q->nstaves();
    }
    return idx;
}

// One above the largest id in use, 1 for a score without parts; an id freed by a removal is not
// given out again while a larger one remains. newStaffId works the same over staves.
orva::ID Score::newPartId() const
{
    uint64_t maxId = 0;
    for (const Part* p : m_parts) {
        maxId = std::max(maxId, p->id().toUint64());
    }
    return orva::ID(maxId + 1);
}

orva::ID Score::newStaffId() const
{
    uint64_t maxId = 0;
    for (const Staff* s : m_staves) {
        maxId = std::max(maxId, s->id().toUint64());
    }
    return orva::ID(maxId + 1);
}

void Score::assignIdIfNeed(Part& p) const
{
    // A valid id is kept; only an invalid one is replaced.
    if (!p.id().isValid()) {
        p.setId(newPartId());
    }
}

void Score::assignIdIfNeed(Staff& s) const
{
    if (!s.id().isValid()) {
        s.setId(newStaffId());
    }
}

Staff* Score::staffById(const orva::ID& id) const
{
    for (Staff* s : m_staves) {
        if (s->id() == id) {
            return s;
        }
    }
    return nullptr;
}

// A staff without a part is ignored. The part gets the staff only when it does not list it yet,
// but the score always puts it at the end of its own staff list.
void Score::appendStaff(Staff* st)
{
    if (!st || !st->part()) {
        return;
    }
    assignIdIfNeed(*st);
    Part* part = st->part();
    const std::vector<Staff*>& own = part->staves();
    if (std::find(own.begin(), own.end(), st) == own.end()) {
        part->appendStaff(st);
    }
    m_staves.push_back(st);
    updateStavesNumberForSystems();
}

namespace {
void scoreMoveSpannerTracks(Spanner* sp, track_idx_t track, track_idx_t track2)
{
    sp->setTrack(track);
    // A spanner with no end track keeps none.
    if (sp->track2() != orva::nidx) {
        sp->setTrack2(track2);
    }
}
}

// The staff goes to the part's relative index ridx and, in the score, to the part's first staff
// plus ridx, clamped to the list end. Spanners on that staff index or later move down one staff.
// Example: insertion at 1 moves a spanner on track 2*kVoices+1 to 3*kVoices+1. Tracks are capped
// at the new last track.
void Score::insertStaff(Staff* st, staff_idx_t ridx)
{
    if (!st || !st->part()) {
        return;
    }
    assignIdIfNeed(*st);
    Part* part = st->part();
    part->insertStaff(st, ridx);
    const staff_idx_t idx = std::min(staffIdx(part) + ridx, m_staves.size());
    m_staves.insert(m_staves.begin() + std::ptrdiff_t(idx), st);

    const track_idx_t lastTrack = m_staves.size() * kVoices - 1;
    for (const auto& [tick, sp] : m_spanner.map()) {
        (void)tick;
        // Spanners on staves above the insert point keep their tracks.
        if (sp->track() == orva::nidx || sp->track() / kVoices < idx) {
            continue;
        }
        const track_idx_t track = std::min(sp->track() + kVoices, lastTrack);
        // An end track pushed past the last track falls back to the start track.
        const track_idx_t track2 = sp->track2() == orva::nidx || sp->track2() + kVoices > lastTrack ? track : sp->track2() + kVoices;
        scoreMoveSpannerTracks(sp, track, track2);
    }
    updateStavesNumberForSystems();
}

// Spanners below the removed staff move up one staff; this runs while st->idx() still gives the
// old index. Spanners on the removed staff itself are left as they are.
void Score::removeStaff(Staff* st)
{
    if (!st) {
        return;
    }
    const staff_idx_t idx = st->idx();
    for (const auto& [tick, sp] : m_spanner.map()) {
        (void)tick;
        if (sp->track() == orva::nidx || sp->track() / kVoices <= idx) {
            continue;
        }
        // A track below kVoices would go below zero: it becomes 0, and a low end track falls back
        // to the start track.
        const track_idx_t track = sp->track() < kVoices ? 0 : sp->track() - kVoices;
        const track_idx_t track2 = sp->track2() < kVoices ? track : sp->track2() - kVoices;
        scoreMoveSpannerTracks(sp, track, track2);
    }
    std::erase(m_staves, st);
    if (Part* part = st->part()) {
        part->removeStaff(st);
    }
    if (st->isSystemObjectStaff()) {
        std::erase(m_systemObjectStaves, st);
    }
    updateStavesNumberForSystems();
}

void Score::updateStavesNumberForSystems()
{
    // Systems without a first measure are left as they are.
    for (System* sys : m_systems) {
        if (sys->firstMeasure()) {
            sys->adjustStavesNumber(m_staves.size());
        }
    }
}

// Adjusts bracket spans for deleting staves sidx up to, not including, eidx, before they go.
// Brackets starting above the cut and reaching into it shrink; brackets starting inside it and
// reaching past it are added anew on the first staff after. Example with sidx 2, eidx 4: staff 0
// spanning 3 shrinks to 2; staff 1 spanning 5 shrinks to 3; staff 3 spanning 3 reappears on staff
// 4 with span 2.
void Score::adjustBracketsDel(size_t sidx, size_t eidx)
{
    ON_ASSERT_FAILED(sidx < eidx && eidx <= m_staves.size()) {
        return;
    }
    for (size_t i = 0; i < eidx; ++i) {
        Staff* staff = m_staves[i];
        const std::vector<BracketItem*> brackets = staff->brackets();
        for (BracketItem* bi : brackets) {
            const size_t n = size_t(std::max(0, bi->bracketSpan()));
            if (n == 0) {
                continue;
            }
            if (i < sidx && i + n > sidx) {
                const size_t span = i + n < eidx ? sidx - i : n - (eidx - sidx);
                bi->undoChangeProperty(Pid::BRACKET_SPAN, int(span));
            } else if (i >= sidx && i + n >= eidx && eidx < m_staves.size() && i + n > eidx) {
                // The remainder of a bracket that starts on a deleted staff moves to the first
                // staff after them, through undo: undoing the deletion must take it off again.
                undoAddBracket(m_staves[eidx], bi->column(), bi->bracketType(), i + n - eidx);
            }
        }
    }
}

// For inserted staves: each bracket on a staff up to sidx and eidx whose end reaches max(sidx,
// eidx) grows by eidx − sidx, through undo. Example: sidx 2, eidx 3: a bracket on staff 0 spanning
// 3 becomes 4, one spanning 1 stays.
void Score::adjustBracketsIns(size_t sidx, size_t eidx)
{
    for (size_t i = 0; i < m_staves.size() && i <= sidx && i <= eidx; ++i) {
        Staff* staff = m_staves[i];
        for (BracketItem* bi : staff->brackets()) {
            const int n = bi->bracketSpan();
            if (n > 0 && i + size_t(n) >= std::max(sidx, eidx)) {
                bi->undoChangeProperty(Pid::BRACKET_SPAN, n + int(eidx) - int(sidx));
            }
        }
    }
}

// Keys common to all non-drum staves of the master, or of this score without one: the first such
// staff's keys, cut down to ticks that each later staff also has a key at. Example: first staff
// keys at 0 and 4/1, second at 0 only: only 0 stays. Keys made for instrument changes are left
// out, and a key at 0 is added when none remains.
KeyList Score::keyList() const
{
    const MasterScore* ms = masterScore();
    const Score* src = ms ? static_cast<const Score*>(ms) : this;
    KeyList result;
    const Staff* first = nullptr;
    for (const Staff* st : src->staves()) {
        if (st->isDrumStaff(Fraction(0, 1))) {
            continue;
        }
        if (!first) {
            first = st;
            for (const auto& [tick, ev] : *st->keyList()) {
                result.setKey(tick, ev);
            }
            continue;
        }
        KeyList kept;
        for (const auto& [tick, ev] : result) {
            const KeyList* other = st->keyList();
            if (std::any_of(other->begin(), other->end(), [t = tick](const auto& e) { return e.first == t; })) {
                kept.setKey(tick, ev);
            }
        }
        result = kept;
    }
    // Keys of a transposing first staff are given as sounding keys: each staff that takes
    // them writes its own key from them.
    const Part* firstPart = first ? first->part() : nullptr;
    const Instrument* firstInstr = firstPart && !firstPart->instruments().empty()
                                   ? firstPart->instruments().begin()->second : nullptr;
    const bool concert = src->style().value(Sid::concertPitch).value<bool>();
    // Sounding keys are used out of concert pitch when the first part's instrument transposes or
    // the part has more than one instrument.
    const bool sounding = !concert && firstInstr
                          && (firstInstr->transpose().chromatic != 0 || firstPart->instruments().size() > 1);
    KeyList out;
    for (const auto& [tick, ev] : result) {
        if (ev.forInstrumentChange()) {
            continue;
        }
        KeySigEvent e = ev;
        if (sounding) {
            e.setKey(e.concertKey());
        }
        out.setKey(tick, e);
    }
    // With only drum staves there is no first staff, sounding is false and the added key is C;
    // firstInstr is read only when sounding is true.
    if (out.find(0) == out.end()) {
        KeySigEvent ev;
        ev.setConcertKey(sounding ? Transpose::transposeKey(Key::C, Interval(firstInstr->transpose().chromatic),
                                                             PreferSharpFlat::NONE) : Key::C);
        out.setKey(0, ev);
    }
    return out;
}

// ---------------------------------------------------------------------------
// Tempo and time-signature maps
// ---------------------------------------------------------------------------

namespace {
int scoreTicks(const Fraction& f)
{
    // The same mapping as intTicks: -1 stays -1.
    return f == Fraction(-1, 1) ? -1 : f.ticks();
}

double scoreRoundTempo(double v)
{
    // Rounds to six decimals, halves up. Example: 2.0000004 gives 2.0, and 2.0000006 gives
    // 2.000001.
    return std::floor(v * 1000000.0 + 0.5) / 1000000.0;
}

// A gradual tempo change starts from the tempo in force, which the change before it may have
// made: a run of them multiplied a tempo down to 0 (or past any number). Their tempi stay
// within what one change by a file's largest factor makes of a tempo text's range.
constexpr double kMinGradualTempo = TempoText::kMinTempo / 100.0;
constexpr double kMaxGradualTempo = TempoText::kMaxTempo * 100.0;

// The largest pause of the breath marks of a segment, over all tracks.
double scoreBreathPause(const Segment* s, size_t ntracks)
{
    // Tracks up to ntracks are read, at least track 0 even in a score without tracks. Since the
    // result starts at 0, a negative pause never wins.
    double pause = 0.0;
    for (track_idx_t t = 0; t < std::max<size_t>(ntracks, 1); ++t) {
        const EngravingItem* e = s->element(t);
        if (e && e->type() == ElementType::BREATH) {
            pause = std::max(pause, static_cast<const Breath*>(e)->pause());
        }
    }
    return pause;
}

bool scoreFractionFieldsDiffer(const Fraction& a, const Fraction& b)
{
    // Compares the stored numerator and denominator, not the value: 2/4 and 1/2 count as
    // different, so such a pair still adds a time-signature event.
    return a.numerator() != b.numerator() || a.denominator() != b.denominator();
}
}

// Rebuilds all timing. Staff time signatures are cleared; on the master both maps restart with the
// first measure's signature at 0. Each measure gets consecutive ticks (frames take the tick where
// they stand), its multi-measure rest moves with it, and its events are added. Gradual tempo
// changes, pick-up tempi and repeat-list times follow in that order, each reading what the step
// before wrote.
void Score::setUpTempoMap()
{
    Measure* fm = firstMeasure();
    if (!fm) {
        return;
    }
    for (Staff* staff : m_staves) {
        staff->clearTimeSig();
    }
    const bool master = isMaster();
    TempoMap* tmap = tempomap();
    TimeSigMap* smap = sigmap();
    if (master && tmap && smap) {
        tmap->clear();
        smap->clear();
        smap->add(0, SigEvent(fm->ticks(), fm->timesig(), 0));
    }

    std::vector<Measure*> anacrusisMeasures;
    std::optional<BeatsPerSecond> tempoPrimo;
    Fraction tick(0, 1);
    for (MeasureBase* mb = m_measures->first(); mb; mb = mb->next()) {
        if (!mb->isMeasure()) {
            mb->setTick(tick);
            continue;
        }
        Measure* m = static_cast<Measure*>(mb);
        // moveTicks shifts by the difference between the running tick and the stored one. Example:
        // a measure stored at 3/1 whose running tick is 2/1 moves by -1/1, and so does its
        // multi-measure rest.
        const Fraction diff = tick - m->tick();
        m->moveTicks(diff);
        if (Measure* mm = m->mmRest()) {
            mm->moveTicks(diff);
        }
        if (m->isAnacrusis()) {
            anacrusisMeasures.push_back(m);
        }
        rebuildTempoAndTimeSigMaps(m, tempoPrimo);
        tick += m->ticks();
    }
    // The tick index is rebuilt once, after every measure has its new tick.
    m_measures->updateTickIndex();

    if (master && tmap) {
        for (const auto& [startTick, sp] : m_spanner.map()) {
            (void)startTick;
            if (sp->type() != ElementType::GRADUAL_TEMPO_CHANGE) {
                continue;
            }
            const GradualTempoChange* gtc = static_cast<const GradualTempoChange*>(sp);
            if (!gtc->playSpanner()) {
                continue;
            }
            const int start = gtc->tick().ticks();
            // The curve starts from the tempo the map gives at the change's start. Example: base
            // 2.0 and factor 0.5 give a total delta of -1.0, spread along the curve's points.
            const double base = tmap->tempo(start).val();
            const int length = gtc->ticks().ticks();
            // One point per eighth note, at least 8; a file's absurd length cannot make the
            // curve (and the tempo map) grow without bound.
            constexpr int kMaxTempoChangePoints = 4096;
            // Example: a change of 1920 ticks gives 1920/480 = 4 steps, raised to 8; one of
            // 4,800,000 ticks gives 10,000, capped at 4096.
            const int steps = std::clamp(length / 480, 8, kMaxTempoChangePoints);
            const std::map<int, double> curve = TConv::easingValueCurve(length, steps, base * gtc->tempoChangeFactor() - base,
                                                                        gtc->easingMethod());
            for (const auto& [offset, delta] : curve) {
                // A tempo already at the tick (a tempo text ending the change) wins.
                if (!tmap->event(start + offset)) {
                    tmap->setTempo(start + offset, BeatsPerSecond(scoreRoundTempo(std::clamp(base + delta, kMinGradualTempo,
                                                                                             kMaxGradualTempo))));
                }
            }
        }
        // A score without any tempo gets the default at 0.
        if (tmap->empty()) {
            tmap->setTempo(0, BeatsPerSecond(TempoMap::kDefaultTempo));
        }
    }
    if (!anacrusisMeasures.empty()) {
        fixAnacrusisTempo(anacrusisMeasures);
    }
    // Playback times follow the new map; after the pick-up tempi, which change them too.
    if (MasterScore* ms = masterScore()) {
        ms->updateRepeatListTempo();
    }
    // Cleared only on a full run: the early return for a score without measures leaves the flag
    // set.
    m_needSetUpTempoMap = false;
}

// Adds one measure's events. On the master its range is cleared first, then pauses at its opening
// bar line come from bases ending right there and from breath segments at that tick. Inside,
// breath segments add pauses, time-signature segments register with their staves, and chord-rest
// or time-tick segments add tempo texts and fermata stretches. Last, a time-signature event is
// added where length or signature differs from the previous measure.
void Score::rebuildTempoAndTimeSigMaps(Measure* m, std::optional<BeatsPerSecond>& tempoPrimo)
{
    if (!m) {
        return;
    }
    const bool master = isMaster();
    TempoMap* tmap = master ? tempomap() : nullptr;
    TimeSigMap* smap = master ? sigmap() : nullptr;
    const Fraction t = m->tick();
    const int tt = t.ticks();
    const size_t ntr = ntracks();

    if (tmap) {
        resetTempoRange(t, t + m->ticks());
        // Section-break pauses of the frames and the measure just before.
        for (MeasureBase* pm = m->prev(); pm && pm->tick() + pm->ticks() == t; pm = pm->prev()) {
            if (pm->pause() != 0.0) {
                tmap->setPause(tt, pm->pause());
            }
        }
        // Breaths at the bar line, whichever measure holds their segment.
        for (Segment* s = m->first(); s && s->tick() == t; s = s->prev1()) {
            if (s->segmentType() == SegmentType::Breath) {
                const double pause = scoreBreathPause(s, ntr);
                if (std::abs(pause) > 1e-9) {
                    tmap->setPause(tt, pause);
                }
            }
        }
    }

    for (Segment* s = m->first(); s; s = s->next()) {
        const SegmentType st = s->segmentType();
        if (st == SegmentType::Breath) {
            if (tmap) {
                const double pause = scoreBreathPause(s, ntr);
                if (std::abs(pause) > 1e-9) {
                    tmap->setPause(s->tick().ticks(), pause);
                }
            }
        } else if (st == SegmentType::TimeSig) {
            for (staff_idx_t i = 0; i < m_staves.size(); ++i) {
                EngravingItem* e = s->element(i * kVoices);
                if (e && e->type() == ElementType::TIMESIG) {
                    m_staves[i]->addTimeSig(static_cast<TimeSig*>(e));
                }
            }
        } else if ((st == SegmentType::TimeTick || st == SegmentType::ChordRest) && tmap) {
            const int stick = s->tick().ticks();
            double stretch = 0.0;
            for (EngravingItem* a : s->annotations()) {
                if (a->type() == ElementType::TEMPO_TEXT) {
                    TempoText* tt2 = static_cast<TempoText*>(a);
                    if (!tt2->playTempoText()) {
                        continue;
                    }
                    if (tt2->isRelative()) {
                        tt2->updateRelative();
                    }
                    // The first normal, absolute tempo text seen sets tempo primo; setUpTempoMap
                    // passes the same optional for every measure, so it holds for the rest of the
                    // walk.
                    if (tt2->isNormal() && !tt2->isRelative() && !tempoPrimo) {
                        tempoPrimo = BeatsPerSecond(scoreRoundTempo(tt2->tempo().val()));
                    }
                    if (tt2->isTempoPrimo() && tt2->followText()) {
                        tmap->setTempo(stick, tempoPrimo ? *tempoPrimo : BeatsPerSecond(TempoMap::kDefaultTempo));
                    } else if (tt2->isATempo() && tt2->followText()) {
                        // An a tempo that follows the text writes the tempo already in force at
                        // the tick as an event there.
                        tmap->setTempo(stick, tmap->tempo(stick));
                    } else {
                        tmap->setTempo(stick, BeatsPerSecond(scoreRoundTempo(tt2->tempo().val())));
                    }
                } else if (a->type() == ElementType::FERMATA) {
                    const Fermata* f = static_cast<const Fermata*>(a);
                    if (f->play()) {
                        stretch = std::max(stretch, f->timeStretch());
                    }
                }
            }
            // stretch is the largest playing fermata stretch at the segment; 0, or a value within
            // a relative 1e-9 of 1, does nothing. Otherwise the tempo is divided by it and
            // restored one tick before the next active segment, unless that tick has an event.
            // Example: tempo 2.0 and stretch 2 give 1.0 up to that tick.
            const bool noStretch = std::abs(stretch) <= 1e-9;
            const bool unitStretch = std::abs(stretch - 1.0) * 1e9 <= std::min(std::abs(stretch), 1.0);
            if (!noStretch && !unitStretch) {
                const BeatsPerSecond held = tmap->tempo(stick);
                tmap->setTempo(stick, BeatsPerSecond(scoreRoundTempo(held.val() / stretch)));
                int end = stick + s->ticks().ticks();
                for (Segment* ns = s->next1(); ns; ns = ns->next1()) {
                    if (ns->isActive()) {
                        end = ns->tick().ticks();
                        break;
                    }
                }
                if (!tmap->event(end - 1)) {
                    tmap->setTempo(end - 1, held);
                }
            }
        }
    }

    if (smap) {
        Fraction len = m->ticks();
        // A multi-measure rest enters the map with the length of its first measure, not its total.
        if (m->mmRestCount() >= 1) {
            if (const Measure* f = m->mmRestFirst()) {
                len = f->ticks();
            }
        }
        // The first measure adds nothing here: its event at 0 comes from setUpTempoMap and
        // resetTempoRange.
        if (const Measure* pm = m->prevMeasure()) {
            if (scoreFractionFieldsDiffer(len, pm->ticks()) || scoreFractionFieldsDiffer(m->timesig(), pm->timesig())) {
                smap->add(tt, SigEvent(len, m->timesig(), 0));
            }
        }
    }
}

// For each pick-up without a playing tempo text of its own, the first playing tempo text of the
// next measure has its tempo set at the pick-up's start too. A pick-up with no next measure is
// left as it is.
void Score::fixAnacrusisTempo(const std::vector<Measure*>& measures) const
{
    TempoMap* tmap = isMaster() ? tempomap() : nullptr;
    if (!tmap) {
        return;
    }
    auto firstPlayingTempo = [](const Measure* m) -> const TempoText* {
        for (Segment* s = m->first(SegmentType::ChordRest); s; s = s->next(SegmentType::ChordRest)) {
            for (const EngravingItem* a : s->annotations()) {
                if (a->type() == ElementType::TEMPO_TEXT && static_cast<const TempoText*>(a)->playTempoText()) {
                    return static_cast<const TempoText*>(a);
                }
            }
        }
        return nullptr;
    };
    for (const Measure* a : measures) {
        if (firstPlayingTempo(a)) {
            continue;
        }
        const Measure* next = a->nextMeasure();
        if (!next) {
            continue;
        }
        if (const TempoText* tt = firstPlayingTempo(next)) {
            tmap->setTempo(a->tick().ticks(), BeatsPerSecond(scoreRoundTempo(tt->tempo().val())));
        }
    }
}

// On the master clears both maps between tick1 and tick2. A range starting at or before 0 and
// ending after it also puts back the default tempo and the first measure's signature at 0, so the
// maps keep an event at 0.
void Score::resetTempoRange(const Fraction& tick1, const Fraction& tick2)
{
    TempoMap* tmap = tempomap();
    TimeSigMap* smap = sigmap();
    if (!isMaster() || !tmap || !smap) {
        return;
    }
    const int t1 = scoreTicks(tick1);
    const int t2 = scoreTicks(tick2);
    if (tick1.numerator() < 1 && tick2.numerator() > 0) {
        tmap->clearRange(t1, t2);
        tmap->setTempo(0, BeatsPerSecond(TempoMap::kDefaultTempo));
        smap->clearRange(t1, t2);
        if (const Measure* fm = firstMeasure()) {
            smap->add(0, SigEvent(fm->ticks(), fm->timesig(), 0));
        }
        return;
    }
    tmap->clearRange(t1, t2);
    smap->clearRange(t1, t2);
}

// ---------------------------------------------------------------------------
// Texts, layout and cloning
// ---------------------------------------------------------------------------

Text* Score::getText(TextStyleType tid) const
{
    // Only a vertical frame at the very start is searched; any other first base gives null.
    MeasureBase* mb = m_measures->first();
    if (!mb || mb->type() != ElementType::VBOX) {
        return nullptr;
    }
    for (EngravingItem* e : mb->el()) {
        if (e->type() == ElementType::TEXT && static_cast<TextBase*>(e)->textStyleType() == tid) {
            return static_cast<Text*>(e);
        }
    }
    return nullptr;
}

void Score::doLayout()
{
    // The whole score: the renderer lays out 0/1 to the end once it is there.
    setLayoutAll();
}

// Builds the copy through a temporary excerpt holding all this score's parts and, for each part
// with staves, the track map t → t. The excerpt is added to the master to build its score, removed
// again, and its score taken out before the excerpt is deleted; the caller owns the result. Null
// without a master.
Score* Score::clone()
{
    MasterScore* ms = masterScore();
    if (!ms) {
        return nullptr;
    }
    Excerpt* ex = new Excerpt(ms);
    ex->setName(name(), true);
    TracksMap tracks;
    for (Part* part : m_parts) {
        ex->parts().push_back(part);
        if (part->staves().empty()) {
            continue;
        }
        for (track_idx_t t = part->startTrack(); t < part->endTrack(); ++t) {
            tracks.emplace(t, t);
        }
    }
    ex->setTracksMapping(tracks);
    ms->initAndAddExcerpt(ex, true);
    ms->removeExcerpt(ex);
    // The temporary excerpt goes; the score it built is the caller's.
    Score* s = ex->takeExcerptScore();
    delete ex;
    return s;
}

// ---------------------------------------------------------------------------
// Sorting staves
// ---------------------------------------------------------------------------

namespace {
// Linked copies of top-staff items that a system-object staff repeats.
bool scoreIsRepeatedSystemObject(const EngravingItem* e)
{
    // Only linked items qualify: the texts listed always, the lines only when their system flag is
    // set.
    if (!e->isLinked()) {
        return false;
    }
    switch (e->type()) {
    case ElementType::MARKER:
    case ElementType::JUMP:
    case ElementType::TEMPO_TEXT:
    case ElementType::SYSTEM_TEXT:
    case ElementType::TRIPLET_FEEL:
    case ElementType::REHEARSAL_MARK:
        return true;
    case ElementType::VOLTA:
    case ElementType::HAIRPIN:
    case ElementType::OTTAVA:
    case ElementType::LET_RING:
    case ElementType::GRADUAL_TEMPO_CHANGE:
    case ElementType::PALM_MUTE:
    case ElementType::WHAMMY_BAR:
    case ElementType::RASGUEADO:
    case ElementType::HARMONIC_MARK:
    case ElementType::PICK_SCRAPE:
    case ElementType::TEXTLINE:
    case ElementType::PEDAL:
    case ElementType::NOTELINE:
        return e->systemFlag();
    default:
        return false;
    }
}
}

// For each system-object staff, the repeated system objects on its first track move to the first
// track of its new index or, when its old index is not in dst, are removed, unlinked and deleted.
// A new index already given to another staff counts as dropped. sortStaves calls this before the
// staves are reordered.
void Score::sortSystemObjects(const std::vector<staff_idx_t>& dst)
{
    if (m_systemObjectStaves.empty()) {
        return;
    }
    // The new index of a staff is where its old index stands in dst: right for every
    // permutation, not only for swaps.
    std::vector<staff_idx_t> newIndexes;
    newIndexes.reserve(m_systemObjectStaves.size());
    for (const Staff* st : m_systemObjectStaves) {
        const staff_idx_t old = st->idx();
        auto it = std::find(dst.begin(), dst.end(), old);
        staff_idx_t ni = it == dst.end() ? orva::nidx : staff_idx_t(it - dst.begin());
        if (ni != orva::nidx && std::find(newIndexes.begin(), newIndexes.end(), ni) != newIndexes.end()) {
            ni = orva::nidx;
        }
        newIndexes.push_back(ni);
    }
    std::vector<Staff*> kept;
    for (size_t i = 0; i < m_systemObjectStaves.size(); ++i) {
        Staff* st = m_systemObjectStaves[i];
        const staff_idx_t oldIdx = st->idx();
        const staff_idx_t ni = newIndexes[i];
        if (ni == oldIdx) {
            kept.push_back(st);
            continue;
        }
        const track_idx_t track = oldIdx * kVoices;
        auto treat = [&](EngravingItem* e, auto remove) {
            if (e->track() != track || !scoreIsRepeatedSystemObject(e)) {
                return;
            }
            if (ni == orva::nidx) {
                remove(e);
                e->unlink();
                delete e;
            } else {
                e->setTrack(ni * kVoices);
            }
        };
        for (Measure* m = firstMeasure(); m; m = m->nextMeasure()) {
            // The element and annotation lists are copied, since treat may remove from the live
            // lists while the loop runs.
            const ElementList els = m->el();
            for (EngravingItem* e : els) {
                treat(e, [m](EngravingItem* x) { m->remove(x); });
            }
            for (Segment* s = m->first(); s; s = s->next()) {
                const std::vector<EngravingItem*> annotations = s->annotations();
                for (EngravingItem* e : annotations) {
                    treat(e, [s](EngravingItem* x) { s->removeAnnotation(x); });
                }
            }
        }
        // The staff keeps its place in the list: its new position is where it will stand.
        if (ni != orva::nidx) {
            kept.push_back(st);
        }
    }
    m_systemObjectStaves = kept;
}

// Reorders staves so that dst[k] is the old index of the staff that goes to place k; example: dst
// {1, 0} swaps the first two staves. Systems are deleted and rebuilt by the whole-score layout at
// the end; each part's staves are refilled in dst order. Indexes out of range fail the assertion
// and are skipped.
void Score::sortStaves(std::vector<staff_idx_t>& dst)
{
    sortSystemObjects(dst);
    for (System* s : m_systems) {
        s->clear();
        delete s;
    }
    m_systems.clear();

    m_parts.clear();
    std::vector<Staff*> staves;
    staves.reserve(dst.size());
    Part* prev = nullptr;
    for (staff_idx_t idx : dst) {
        ON_ASSERT_FAILED(idx < m_staves.size()) {
            continue;
        }
        Staff* st = m_staves[idx];
        Part* part = st->part();
        if (part != prev) {
            part->clearStaves();
            m_parts.push_back(part);
            prev = part;
        }
        part->appendStaff(st);
        staves.push_back(st);
    }
    m_staves = staves;

    for (Measure* m = firstMeasure(); m; m = m->nextMeasure()) {
        m->sortStaves(dst);
        if (Measure* mm = m->mmRest()) {
            mm->sortStaves(dst);
        }
    }
    for (const auto& [tick, sp] : m_spanner.map()) {
        (void)tick;
        // A spanner whose staff appears in dst moves to its new place, keeping its voice; top
        // system objects keep their tracks.
        const staff_idx_t staff = sp->track() == orva::nidx ? orva::nidx : sp->track() / kVoices;
        auto it = std::find(dst.begin(), dst.end(), staff);
        if (it == dst.end() || sp->isTopSystemObject()) {
            continue;
        }
        const track_idx_t k = track_idx_t(it - dst.begin());
        sp->setTrack(sp->track() % kVoices + k * kVoices);
        if (sp->track2() != orva::nidx) {
            // The end track keeps track2 & 3 as its offset on the new staff.
            sp->setTrack2(k * kVoices + (sp->track2() & 3));
        }
    }
    if (MasterScore* ms = masterScore()) {
        ms->setLayoutAll();
    }
    markInstrumentsAsPrimary(m_parts);
}

// ---------------------------------------------------------------------------
// Position search
// ---------------------------------------------------------------------------

namespace {
double scoreFinite(double v)
{
    // Non-finite becomes 0, so a layout value that is not a number never spreads into a hit test.
    return std::isfinite(v) ? v : 0.0;
}

// Edges included; a rectangle without extent never matches.
bool scoreRectContains(double l, double t, double w, double h, const orva::PointF& p)
{
    double r = l + w;
    double b = t + h;
    if (r < l) {
        std::swap(l, r);
    }
    if (b < t) {
        std::swap(t, b);
    }
    // The empty test is relative to the larger magnitude of the two edges, so at 0 both edges must
    // be equal. Points on an edge count as inside, and a negative width or height is turned around
    // first.
    auto empty = [](double a, double c) { return std::abs(c - a) <= 1.0000000000000002e-7 * std::max(std::abs(a), std::abs(c)); };
    if (empty(l, r) || empty(t, b)) {
        return false;
    }
    return p.x() >= l && p.x() <= r && p.y() >= t && p.y() <= b;
}

bool scoreSystemHasMeasure(const System* s)
{
    return std::any_of(s->measures().begin(), s->measures().end(), [](const MeasureBase* mb) { return mb->isMeasure(); });
}
}

Page* Score::searchPage(const orva::PointF& p) const
{
    // In line mode the first page is returned whatever p is; otherwise the first page whose box,
    // moved by its position, holds p, and null between pages.
    if (m_layoutOptions.mode == LayoutMode::LINE) {
        return m_pages.empty() ? nullptr : m_pages.front();
    }
    for (Page* page : m_pages) {
        const orva::RectF& box = page->ldata()->bbox();
        const orva::PointF pos = page->pos();
        if (scoreRectContains(scoreFinite(box.x() + pos.x()), scoreFinite(box.y() + pos.y()), scoreFinite(box.width()),
                              scoreFinite(box.height()), p)) {
            return page;
        }
    }
    return nullptr;
}

// Returns a row: the first system in page order whose share of the page holds p, plus the systems
// beside it at the same y. A system owns its height and a share of the gap to the next row:
// spacingFactor, preferredSpacingFactor for the preferred system, or 1 − that when the next row is
// preferred. Example: bottom 100, next row at 140, factor 0.5: y below 120 picks it. Systems
// without measures are skipped.
std::vector<System*> Score::searchSystem(const orva::PointF& p, const System* preferredSystem, double spacingFactor,
                                         double preferredSpacingFactor) const
{
    std::vector<System*> result;
    const Page* page = searchPage(p);
    if (!page) {
        return result;
    }
    const double y = p.y() - scoreFinite(page->pos().y());
    const std::vector<System*>& systems = page->systems();
    for (size_t i = 0; i < systems.size(); ++i) {
        System* s = systems[i];
        if (!scoreSystemHasMeasure(s)) {
            continue;
        }
        const double sy = scoreFinite(s->pos().y());
        const System* next = nullptr;
        for (size_t j = i + 1; j < systems.size(); ++j) {
            if (scoreFinite(systems[j]->pos().y()) != sy) {
                next = systems[j];
                break;
            }
        }
        bool found = false;
        if (next) {
            const double bottom = sy + scoreFinite(s->ldata()->bbox().height());
            double k = spacingFactor;
            if (s == preferredSystem) {
                k = preferredSpacingFactor;
            } else if (next == preferredSystem) {
                k = 1.0 - preferredSpacingFactor;
            }
            found = y < bottom + (scoreFinite(next->pos().y()) - bottom) * k;
        } else {
            // The last row takes everything down to the page height.
            found = y < scoreFinite(page->ldata()->bbox().height());
        }
        if (found) {
            result.push_back(s);
            for (size_t j = i + 1; j < systems.size() && scoreFinite(systems[j]->pos().y()) == sy; ++j) {
                result.push_back(systems[j]);
            }
            return result;
        }
    }
    return result;
}

Measure* Score::searchMeasure(const orva::PointF& p, const System* preferredSystem, double spacingFactor,
                              double preferredSpacingFactor) const
{
    // Within the row, the first measure whose right edge lies right of p; frames are skipped, and
    // a point past every measure of the row gives null.
    for (const System* s : searchSystem(p, preferredSystem, spacingFactor, preferredSpacingFactor)) {
        const double x = p.x() - scoreFinite(s->canvasPos().x());
        for (MeasureBase* mb : s->measures()) {
            if (!mb->isMeasure()) {
                continue;
            }
            if (scoreFinite(mb->pos().x()) + scoreFinite(mb->ldata()->bbox().width()) > x) {
                return static_cast<Measure*>(mb);
            }
        }
    }
    return nullptr;
}

// Voice 0: the first chord-rest segment from s on with an element on track. Other voices also
// accept the segment at freeTick, where that voice's last item at or before s ends (the measure
// start if none). Example: a voice-2 eighth at 0 in a measure at 0 makes the segment at 1/8 valid
// though empty in that voice.
Segment* Score::getNextValidInputSegment(Segment* s, track_idx_t track, voice_idx_t voice) const
{
    if (!s) {
        return nullptr;
    }
    Fraction freeTick = s->measure() ? s->measure()->tick() : s->tick();
    for (Segment* ps = s; ps; ps = ps->prev1(SegmentType::ChordRest)) {
        if (ps->segmentType() != SegmentType::ChordRest) {
            continue;
        }
        if (EngravingItem* e = ps->element(track + voice); e && e->isChordRest()) {
            freeTick = e->tick() + static_cast<ChordRest*>(e)->actualTicks();
            break;
        }
    }
    for (Segment* ns = s; ns; ns = ns->next1(SegmentType::ChordRest)) {
        if (ns->segmentType() != SegmentType::ChordRest) {
            continue;
        }
        if (voice == 0) {
            if (ns->element(track)) {
                return ns;
            }
        } else if (ns->element(track + voice) || ns->tick() == freeTick) {
            return ns;
        }
    }
    return nullptr;
}

// The measure under p with the gaps between systems split at half, then the staff and chord-rest
// segment there. The pitch comes from the distance below the staff top under the clef at the
// segment's tick. Any output pointer may be null; none is written when null is returned.
Measure* Score::pos2measure(const orva::PointF& p, staff_idx_t* staffIdx, int* pitch, Segment** seg,
                            orva::PointF* offset) const
{
    Measure* m = searchMeasure(p, nullptr, 0.5, 1.0);
    const System* sys = m ? m->system() : nullptr;
    if (!sys) {
        return nullptr;
    }
    const size_t i = sys->searchStaff(p.y() - scoreFinite(sys->canvasPos().y()), orva::nidx, 0.5);
    const Staff* st = i < nstaves() ? staff(i) : nullptr;
    const SysStaff* ss = sys->staff(i);
    if (!st || !ss) {
        return nullptr;
    }
    const orva::PointF mp = m->canvasPos();
    const orva::PointF q(p.x() - scoreFinite(mp.x()), p.y() - scoreFinite(mp.y()));
    const track_idx_t strack = i * kVoices;
    Segment* s = m->searchSegment(q.x(), SegmentType::ChordRest, strack, strack + kVoices, nullptr, 0.5);
    if (!s) {
        return nullptr;
    }
    const double top = scoreFinite(ss->bbox().top());
    if (staffIdx) {
        *staffIdx = i;
    }
    if (pitch) {
        *pitch = y2pitch(q.y() - top, st->clef(s->tick()), st->spatium(s->tick()));
    }
    if (seg) {
        *seg = s;
    }
    if (offset) {
        *offset = orva::PointF(q.x() - scoreFinite(s->x()), q.y() - top);
    }
    return m;
}

bool Score::dragPosition(const orva::PointF& p, staff_idx_t* staffIdx, Segment** seg, double spacingFactor,
                         bool allowTimeAnchor) const
{
    // Both pointers are read as well as written, so neither may be null; they are overwritten only
    // on success.
    if (!staffIdx || !seg) {
        return false;
    }
    // The measure and staff, with no preferred system and the current staff preferred.
    Measure* m = searchMeasure(p, nullptr, spacingFactor, 1.0);
    const System* sys = m ? m->system() : nullptr;
    if (!sys) {
        return false;
    }
    const size_t i = sys->searchStaff(p.y() - scoreFinite(sys->canvasPos().y()), *staffIdx, spacingFactor);
    if (i >= nstaves() || !staff(i)) {
        return false;
    }
    // The segment of that measure on the staff, the current one preferred; a time anchor
    // gives way to the chord-rest segment at its tick.
    const SegmentType types = allowTimeAnchor ? (SegmentType::ChordRest | SegmentType::TimeTick) : SegmentType::ChordRest;
    const track_idx_t strack = i * kVoices;
    Segment* s = m->searchSegment(p.x() - scoreFinite(m->canvasPos().x()), types, strack, strack + kVoices, *seg,
                                  spacingFactor);
    // A time-tick segment gives way to a chord-rest segment at the same relative tick in that
    // measure.
    if (s && s->isTimeTickType()) {
        if (Segment* cr = m->findSegmentR(SegmentType::ChordRest, s->rtick())) {
            s = cr;
        }
    }
    if (!s) {
        return false;
    }
    *staffIdx = i;
    *seg = s;
    return true;
}

bool Score::getPosition(Position* pos, const orva::PointF& p, voice_idx_t voice) const
{
    if (!pos || voice >= kVoices) {
        return false;
    }
    // While entering notes the current system and staff keep a wider share of the gaps.
    const System* preferredSystem = nullptr;
    staff_idx_t preferredStaff = orva::nidx;
    const InputState& is = m_inputState;
    if (is.noteEntryMode() && is.staffGroup() != StaffGroup::TAB) {
        if (const Segment* s = is.segment(); s && s->measure()) {
            preferredSystem = s->measure()->system();
        }
        if (is.track() != orva::nidx) {
            preferredStaff = is.track() / kVoices;
        }
    }

    Measure* m = searchMeasure(p, preferredSystem, 0.5, 0.75);
    const System* sys = m ? m->system() : nullptr;
    if (!sys) {
        return false;
    }
    // Written before the checks below, so a false return may still have changed fret and staffIdx.
    pos->fret = -1;
    pos->staffIdx = 0;

    // Staves: the gap below a shown staff is split with the next shown one.
    const Page* page = sys->page();
    const double sysY = (page ? scoreFinite(page->canvasPos().y()) : 0.0) + scoreFinite(sys->pos().y());
    const double pageFoot = page ? scoreFinite(page->canvasPos().y()) + scoreFinite(page->ldata()->bbox().height())
                            : std::numeric_limits<double>::max();
    // A staff counts only when it and its system staff exist and are shown and its part, if any,
    // is shown.
    auto counts = [&](staff_idx_t i) {
        const Staff* st = staff(i);
        const SysStaff* ss = sys->staff(i);
        return st && ss && ss->show() && (!st->part() || st->part()->show());
    };
    staff_idx_t found = orva::nidx;
    for (staff_idx_t i = 0; i < nstaves() && found == orva::nidx; ++i) {
        if (!counts(i)) {
            continue;
        }
        staff_idx_t j = i + 1;
        while (j < nstaves() && !counts(j)) {
            ++j;
        }
        // The last counted staff takes everything down to the page foot. Between two counted
        // staves the gap is split by k: 0.75 below the preferred staff, 0.25 above it or with none
        // preferred, else 0.5. Example: bottom 200, next top 240, k 0.25: boundary 210.
        double boundary = pageFoot;
        if (j < nstaves()) {
            const double bottom = sysY + scoreFinite(sys->staff(i)->bbox().bottom());
            const double nextTop = sysY + scoreFinite(sys->staff(j)->bbox().top());
            double k = 0.5;
            if (i == preferredStaff) {
                k = 0.75;
            } else if (j == preferredStaff || preferredStaff == orva::nidx) {
                k = 0.25;
            }
            boundary = bottom + (nextTop - bottom) * k;
        }
        if (p.y() < boundary) {
            found = i;
        }
    }
    if (found == orva::nidx) {
        return false;
    }
    pos->staffIdx = found;
    const Staff* st = staff(found);
    const SysStaff* ss = sys->staff(found);

    // The segment: the next input place wins from the midpoint between the two on.
    const orva::PointF mp = m->canvasPos();
    const double x = p.x() - scoreFinite(mp.x());
    const double y = p.y() - scoreFinite(mp.y());
    const track_idx_t track = found * kVoices;
    Segment* s1 = getNextValidInputSegment(m->first(SegmentType::ChordRest), track, voice);
    if (!s1) {
        return false;
    }
    for (;;) {
        Segment* s2 = getNextValidInputSegment(s1->next1(SegmentType::ChordRest), track, voice);
        // The next input segment wins once p is past the midpoint of the two. Example: s1 at x 10,
        // s2 at x 30: x 19 keeps s1, x 20 moves on.
        if (!s2 || x < (scoreFinite(s1->x()) + scoreFinite(s2->x())) / 2.0) {
            break;
        }
        s1 = s2;
    }
    pos->segment = s1;

    // The line, in half spaces (whole lines on tablature).
    const Fraction tick = s1->tick();
    const StaffType* stt = st->staffType(tick);
    const bool tab = st->isTabStaff(m->tick());
    // One step is half a space on a standard staff and a whole line distance on tablature, scaled
    // by staff mag. Example: spatium 1.75, mag 1, line distance 1 give 0.875 per step on a
    // standard staff.
    const double step = st->staffMag(tick) * (stt ? stt->lineDistance().val() : 1.0) * (tab ? 1.0 : 0.5)
                        * style().value(Sid::spatium).toReal();
    if (!(step > 0.0) || !std::isfinite(step)) {
        return false;
    }
    const double topLine = scoreFinite(ss->bbox().top()) + scoreFinite(ss->yOffset());
    int line = static_cast<int>(std::nearbyint((y - topLine) / step));
    if (tab) {
        const int lines = st->lines(m->tick());
        // Tablature allows one line beyond each edge, clamped onto the outer string; farther out
        // fails.
        if (line < -1 || line > lines + 1) {
            return false;
        }
        line = std::clamp(line, 0, std::max(lines - 1, 0));
    } else {
        const ClefType clef = st->clef(tick);
        // On a standard staff the line must lie between those of MIDI pitches 127 and 0 under the
        // clef.
        const int top = relStep(absStep(127), clef);
        const int bottom = relStep(absStep(0), clef);
        if (line < top || line > bottom) {
            return false;
        }
    }
    pos->line = line;
    pos->pos = orva::PointF(scoreFinite(mp.x()) + scoreFinite(s1->x()), scoreFinite(mp.y()) + topLine + line * step);
    return true;
}

// ---------------------------------------------------------------------------
// Note-input pads
// ---------------------------------------------------------------------------

namespace {
// The shortest note values that still take n dots.
bool scoreTooShortForDots(DurationType t, int dots)
{
    // Compares duration enum values as ints. Example: 2 dots on a 512th give true, so padToggle
    // sets 0 dots instead; more than 4 dots are never refused here.
    const int v = int(t);
    switch (dots) {
    case 1:
        return v == int(DurationType::V_1024TH);
    case 2:
        return v >= int(DurationType::V_512TH) && v <= int(DurationType::V_1024TH);
    case 3:
        return v >= int(DurationType::V_256TH) && v <= int(DurationType::V_1024TH);
    case 4:
        return v >= int(DurationType::V_128TH) && v <= int(DurationType::V_1024TH);
    default:
        return false;
    }
}
}

// Pads up to NOTE1024 set a duration, REST toggles rest entry or turns selected chords into rests,
// DOT to DOT4 set dots; then the selection takes the length through padChangeSelection. With
// toggle the input duration, rest and accidental are put back at the end, so only the selection
// changes.
void Score::padToggle(Pad p, bool toggle)
{
    InputState& is = m_inputState;
    if (!is.noteEntryMode()) {
        // Trill cue notes keep the length their trill gives them.
        for (ChordRest* cr : getSelectedChordRests()) {
            if (cr->isChord() && static_cast<Chord*>(cr)->isTrillCueNote()) {
                return;
            }
        }
    }
    const TDuration savedDuration = is.duration();
    const bool savedRest = is.rest();
    const AccidentalType savedAccidental = is.accidentalType();
    const int pad = int(p);

    if (pad <= int(Pad::NOTE1024)) {
        is.setDuration(TDuration(DurationType(pad)));
        is.setDots(0);
        if (is.noteEntryMode() && !toggle) {
            if (is.usingNoteEntryMethod(NoteEntryMethod::RHYTHM) || is.usingNoteEntryMethod(NoteEntryMethod::BY_DURATION)) {
                // The previous dots carry over when the new value can take them.
                const int dots = savedDuration.dots();
                if (dots >= 1 && dots <= 4) {
                    // Recursing with a dot pad puts the old dot count on the new value, where
                    // scoreTooShortForDots may still refuse it.
                    padToggle(Pad(int(Pad::DOT) + dots - 1), false);
                }
                padEnterAtInputPos();
            } else {
                is.setRest(false);
            }
        }
    } else if (p == Pad::REST) {
        if (is.noteEntryMode()) {
            // In note entry the rest pad flips rest entry and clears the accidental.
            is.setRest(!savedRest);
            is.setAccidentalType(AccidentalType::NONE);
        } else if (!m_selection.isNone()) {
            for (ChordRest* cr : getSelectedChordRests()) {
                if (cr->isRest() || !cr->segment()) {
                    continue;
                }
                setNoteRest(cr->segment(), cr->track(), NoteVal(), cr->actualDurationType().ticks(), DirectionV::AUTO,
                            false, is.articulationIds(), false, nullptr);
            }
        } else {
            is.setDuration(TDuration(DurationType::V_QUARTER));
            is.setRest(true);
        }
    } else if (pad <= int(Pad::DOT4)) {
        const int n = pad - int(Pad::DOT) + 1;
        const TDuration& d = is.duration();
        // Pressing the dot count already set clears dots. Example: a dotted eighth and DOT2 give 2
        // dots; DOT twice gives 0.
        const bool off = d.dots() == n || (d.isValid() && !d.isZero() && !d.isMeasure() && scoreTooShortForDots(d.type(), n));
        is.setDots(off ? 0 : n);
    }

    padChangeSelection(p, toggle);

    if (toggle) {
        is.setDuration(savedDuration);
        is.setRest(savedRest);
        is.setAccidentalType(savedAccidental);
        // Input moves on when it still sits on the last segment entered.
        if (is.noteEntryMode() && is.lastSegment() == is.segment()) {
            is.moveToNextInputPos();
        }
    }
}

// A note value chosen in rhythm or duration entry enters a rest, or the notes to enter, at once.
void Score::padEnterAtInputPos()
{
    InputState& is = m_inputState;
    if (is.rest()) {
        if (is.segment()) {
            // Entering may replace the input segment: the input goes on from the rest entered.
            if (Segment* s = setNoteRest(is.segment(), is.track(), NoteVal(), is.duration().fraction(), DirectionV::AUTO,
                                         false, {}, false, nullptr)) {
                is.setSegment(s);
            }
        }
        is.moveToNextInputPos();
        return;
    }
    if (is.usingNoteEntryMethod(NoteEntryMethod::RHYTHM)) {
        if (EngravingItem* e = m_selection.element(); e && e->isNote()) {
            is.setNotes({ static_cast<Note*>(e)->noteVal() });
        }
    }
    // The current chord is reused only when its type and dots match the input exactly; otherwise
    // addPitch makes a chord and later notes join it. A pitch already in the chord only moves
    // input on.
    ChordRest* cr = is.cr();
    Chord* chord = cr && cr->isChord() && cr->actualDurationType().type() == is.duration().type()
                   && cr->actualDurationType().dots() == is.duration().dots() ? static_cast<Chord*>(cr) : nullptr;
    const std::vector<NoteVal> notes = is.notes();
    for (NoteVal v : notes) {
        if (chord && chord->findNote(v.pitch, 0)) {
            is.moveToNextInputPos();
            continue;
        }
        Note* n = chord ? addPitchToChord(v, chord, nullptr, false) : addPitch(v, false, nullptr);
        if (n) {
            chord = n->chord();
        }
    }
}

// Outside note entry, or for a toggled pad, the selected chords and rests take the input length.
void Score::padChangeSelection(Pad p, bool toggle)
{
    InputState& is = m_inputState;
    // In note entry a plain press changes nothing selected; a toggle does when there is a
    // selection.
    if (is.noteEntryMode() && (!toggle || m_selection.isNone())) {
        return;
    }
    std::vector<ChordRest*> crs;
    std::vector<EngravingItem*> taken;
    // A single selected item: a non-chord-rest is deselected; a measure rest takes the length
    // without dots; a multi-measure rest gives way to the first chord-rest of its first measure.
    if (m_selection.isList() && m_selection.elements().size() == 1) {
        EngravingItem* e = m_selection.elements().front();
        ChordRest* cr = InputState::chordRest(e);
        if (!cr) {
            deselect(e);
        } else if (cr->isRest() && cr->durationType().isMeasure()) {
            is.setDots(0);
            crs.push_back(cr);
        } else if (cr->isMMRest()) {
            if (Measure* m = cr->measure() ? cr->measure()->mmRestFirst() : nullptr) {
                if (ChordRest* first = m->findChordRest(m->tick(), 0)) {
                    crs.push_back(first);
                } else {
                    deselect(e);
                }
            } else {
                crs.push_back(cr);
            }
        } else {
            crs.push_back(cr);
        }
    } else if (m_selection.isNone() && p != Pad::REST) {
        is.setAccidentalType(AccidentalType::NONE);
    } else {
        // For other selections the items are deselected before lengths change and reselected after
        // where canReselectItem allows. One multi-measure rest or measure repeat empties the list,
        // so nothing changes.
        const std::vector<EngravingItem*> items = m_selection.uniqueElements();
        const bool list = m_selection.isList();
        for (EngravingItem* e : items) {
            if (list || e->isRest() || e->isNote()) {
                taken.push_back(e);
                deselect(e);
            }
        }
        for (EngravingItem* e : items) {
            ChordRest* cr = InputState::chordRest(e);
            if (!cr) {
                continue;
            }
            if (cr->isMMRest() || cr->isMeasureRepeat()) {
                // Whole-measure items cannot take another length: nothing changes.
                crs.clear();
                break;
            }
            crs.push_back(cr);
        }
        // Sorted by track, then time; duplicates such as notes of one chord are removed, so each
        // chord-rest changes once.
        std::sort(crs.begin(), crs.end(), [](const ChordRest* a, const ChordRest* b) {
            return a->track() != b->track() ? a->track() < b->track() : a->isBefore(b);
        });
        crs.erase(std::unique(crs.begin(), crs.end()), crs.end());
    }

    const int dots = is.duration().dots();
    if (toggle && dots > 0 && !crs.empty()
        && std::all_of(crs.begin(), crs.end(), [dots](const ChordRest* cr) { return cr->dots() == dots; })) {
        // A second press takes the dots off again.
        is.setDots(0);
    }
    for (ChordRest* cr : crs) {
        // Chords whose note type is not NORMAL change length through undoChangeChordRestLen; the
        // rest through changeCRlen.
        if (cr->isChord() && static_cast<Chord*>(cr)->noteType() != NoteType::NORMAL) {
            undoChangeChordRestLen(cr, is.duration());
        } else {
            changeCRlen(cr, is.duration());
        }
    }
    if (!taken.empty()) {
        std::vector<EngravingItem*> reselect;
        for (EngravingItem* e : taken) {
            if (canReselectItem(e)) {
                reselect.push_back(e);
            }
        }
        select(reselect, SelectType::ADD, 0);
        m_selection.updateSelectedElements();
    }
}

// ---------------------------------------------------------------------------
// Shared state of the master score
// ---------------------------------------------------------------------------

TempoMap* Score::tempomap() const
{
    // These maps live in a separate master; a score that is its own master or has none gets null
    // here, as with sigmap and repeatList.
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
    // A score that is its own master or has none uses m_orphanCmdState; parts share the master's.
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

std::list<int>& Score::activeMidiPitches()
{
    return m_masterScore && m_masterScore != this ? m_masterScore->activeMidiPitches() : m_orphanActiveMidiPitches;
}

Fraction Score::loopBoundaryTick(LoopBoundaryType type) const
{
    // Through the master's own member, also when this is the master seen as a score.
    return m_masterScore ? m_masterScore->loopBoundaryTick(type) : Fraction(0, 1);
}

void Score::setLoopBoundaryTick(LoopBoundaryType type, Fraction tick)
{
    if (m_masterScore) {
        m_masterScore->setLoopBoundaryTick(type, tick);
    }
}

void Score::addLayoutFlags(LayoutFlags f)
{
    // The flags accumulate in the command state until something resets it.
    cmdState().layoutFlags |= f;
}

void Score::setInstrumentsChanged(bool v)
{
    cmdState().instrumentsChanged = v;
}

IAutomation* Score::automation() const
{
    return m_masterScore && m_masterScore != this ? m_masterScore->automation() : nullptr;
}

double Score::utick2utime(int utick) const
{
    // Times come from the repeat list; without one both conversions give 0.
    const RepeatList* rl = repeatList();
    return rl ? rl->utick2utime(utick) : 0.0;
}

int Score::utime2utick(double utime) const
{
    const RepeatList* rl = repeatList();
    return rl ? rl->utime2utick(utime) : 0;
}

// The beat type comes from the nominal signature in the map at the measure's start, or from the
// measure without a map; Subbeat when no measure holds tick.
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

// Pairs measures in order, skipping frames on both sides; stops and logs when other runs out
// first. Extra measures in other stay unlinked.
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

// ---- Spelling of pitches ----

namespace {
Fraction scoreSpellChordTick(const Note* n)
{
    const Chord* c = n->chord();
    // -1 marks a note without chord, and the lookups below then use that tick.
    return c ? c->tick() : Fraction(-1, 1);
}

const Instrument* scoreSpellInstrument(const Note* n, const Fraction& tick)
{
    const Part* p = n->part();
    return p ? p->instrument(tick) : nullptr;
}

//! The next spelling of the same pitch: natural -> double flat -> sharp side -> natural,
//! sharp <-> flat. Triple accidentals and the four spellings without a partner stay.
int scoreSpellNextEnharmonic(int tpc)
{
    // Example: 5 gives 29, 10 gives 22, 20 gives 8; values outside 1 to 31 stay.
    if (tpc >= 1 && tpc <= 7) {
        return tpc + 24;
    }
    if (tpc >= 8 && tpc <= 12) {
        return tpc + 12;
    }
    if (tpc >= 13 && tpc <= 31) {
        return tpc - 12;
    }
    return tpc;
}

//! The selected notes (no linked copies when unique), in selection order.
std::vector<Note*> scoreSpellSelectedNotes(const Selection& sel, bool unique)
{
    std::vector<Note*> notes;
    if (sel.isNone()) {
        return notes;
    }
    // uniqueElements drops linked copies; elements keeps all.
    const std::vector<EngravingItem*> items = unique ? sel.uniqueElements() : sel.elements();
    notes.reserve(items.size());
    for (EngravingItem* e : items) {
        if (e && e->isNote()) {
            notes.push_back(static_cast<Note*>(e));
        }
    }
    return notes;
}

void scoreSpellSetBoth(Note* n, int tpc, int tpc2)
{
    n->undoChangeProperty(Pid::TPC, tpc);
    n->undoChangeProperty(Pid::TPC2, tpc2);
}

//! Sets both spellings on the note, then on the rest of its tie chain.
void scoreSpellSetChain(Note* note, int tpc, int tpc2)
{
    scoreSpellSetBoth(note, tpc, tpc2);
    for (Note* t : note->tiedNotes()) {
        if (t && t != note) {
            scoreSpellSetBoth(t, tpc, tpc2);
        }
    }
}
}

// tpc goes to TPC; TPC2 gets tpc moved by the staff's transposition turned around, or unchanged
// when the note has no instrument. Both go to every note of the tie chain through undo.
void Score::changeAllTpcs(Note* note, int tpc)
{
    if (!note) {
        return;
    }
    Interval v;
    const Fraction tick = scoreSpellChordTick(note);
    const Staff* st = note->staff();
    if (st && scoreSpellInstrument(note, tick)) {
        v = st->transpose(tick);
        v.flip();
    }
    scoreSpellSetChain(note, tpc, Transpose::transposeTpc(tpc, v, true));
}

// All notes go to the speller at once and in order, and result i belongs to note i. A null note is
// passed as pitch 0, and changeAllTpcs then skips it.
void Score::spellNotelist(const std::vector<Note*>& notes)
{
    if (notes.empty()) {
        return;
    }
    std::vector<SpellingInput> input;
    input.reserve(notes.size());
    for (const Note* n : notes) {
        SpellingInput in;
        in.pitch = n ? n->pitch() : 0;
        if (n) {
            const Fraction tick = scoreSpellChordTick(n);
            in.tick = tick.ticks();
            const Staff* st = n->staff();
            in.key = st && n->chord() ? int(st->keySigEvent(tick).key()) : 0;
        }
        input.push_back(in);
    }
    const std::vector<int> tpcs = spellPitchList(input);
    for (size_t i = 0; i < notes.size(); ++i) {
        changeAllTpcs(notes[i], tpcs[i]);
    }
}

// Spells staff by staff: notes of all voices and their grace chords in segment order, only
// selected ones when there is a selection. Each staff's list is spelled on its own.
void Score::spell()
{
    const bool selectedOnly = !selection().isNone();
    std::vector<Note*> notes;
    for (staff_idx_t i = 0; i < nstaves(); ++i) {
        notes.clear();
        for (Segment* s = firstSegment(SegmentType::ChordRest); s; s = s->next1(SegmentType::ChordRest)) {
            for (track_idx_t track = i * kVoices; track < i * kVoices + kVoices; ++track) {
                EngravingItem* e = s->element(track);
                if (!e || !e->isChord()) {
                    continue;
                }
                const Chord* c = static_cast<const Chord*>(e);
                auto take = [&](const Chord* ch) {
                    for (Note* n : ch->notes()) {
                        if (!selectedOnly || n->selected()) {
                            notes.push_back(n);
                        }
                    }
                };
                take(c);
                for (const Chord* g : c->graceNotes()) {
                    take(g);
                }
            }
        }
        spellNotelist(notes);
    }
}

// Concert-pitch notes and untransposing instruments are spelled from the sounding pitch with the
// other spelling derived; otherwise the written pitch, pitch minus the chromatic transposition, is
// spelled first.
void Score::spellWithSharpsOrFlats(Prefer prefer)
{
    for (Note* n : scoreSpellSelectedNotes(selection(), false)) {
        const Instrument* instr = scoreSpellInstrument(n, scoreSpellChordTick(n));
        const Interval iv = instr ? instr->transpose() : Interval();
        int tpc = TPC_INVALID;
        int tpc2 = TPC_INVALID;
        if (n->concertPitch() || iv.isZero()) {
            tpc = pitch2tpc(n->pitch(), Key::C, prefer);
            Interval back = iv;
            back.flip();
            tpc2 = Transpose::transposeTpc(tpc, back, true);
        } else {
            tpc2 = pitch2tpc(n->pitch() - iv.chromatic, Key::C, prefer);
            tpc = Transpose::transposeTpc(tpc2, iv, true);
        }
        scoreSpellSetChain(n, tpc, tpc2);
    }
}

// Drum notes are skipped. On tablature the note moves one string, up with both, down otherwise,
// keeping its pitch when a fret exists there. Otherwise the next enharmonic spelling is set;
// without both, a transposing instrument's other spelling is left.
void Score::changeEnharmonicSpelling(bool both)
{
    for (Note* n : scoreSpellSelectedNotes(selection(), true)) {
        const Fraction tick = scoreSpellChordTick(n);
        const Instrument* instr = scoreSpellInstrument(n, tick);
        if (instr && instr->useDrumset()) {
            continue;
        }
        const Staff* st = n->staff();
        if (st && st->isTabStaff(tick)) {
            const StringData* sd = n->part() ? n->part()->stringData(tick, st->idx()) : nullptr;
            if (!sd) {
                continue;
            }
            const int string = n->line() + (both ? 1 : -1);
            const int fret = sd->fret(n->pitch(), string, st, tick);
            if (fret == -1) {
                continue;
            }
            n->undoChangeProperty(Pid::FRET, fret);
            n->undoChangeProperty(Pid::STRING, string);
            continue;
        }
        const int tpc = scoreSpellNextEnharmonic(n->tpc());
        n->undoSetTpc(tpc);
        if (!both && instr && !instr->transpose().isZero()) {
            continue;
        }
        const int t = n->transposeTpc(tpc);
        n->undoChangeProperty(n->concertPitch() ? Pid::TPC2 : Pid::TPC, t);
    }
}

// Layout: padding table and registered views
const PaddingTable& Score::paddingTable() const
{
    // Before createPaddingTable runs, callers get a shared empty table rather than null.
    static const PaddingTable empty {};
    return m_paddingTable ? *m_paddingTable : empty;
}

void Score::createPaddingTable()
{
    if (!m_paddingTable) {
        m_paddingTable = std::make_unique<PaddingTable>();
    }
    // Rebuilt from the current style on each call, so a style change needs another call.
    m_paddingTable->createTable(style());
}

// Null and duplicate viewers are ignored; removeViewer removes every copy.
void Score::addViewer(TessivaView* v)
{
    if (v && std::find(m_viewers.begin(), m_viewers.end(), v) == m_viewers.end()) {
        m_viewers.push_back(v);
    }
}

void Score::removeViewer(TessivaView* v)
{
    m_viewers.erase(std::remove(m_viewers.begin(), m_viewers.end(), v), m_viewers.end());
}

// Services of the score's modularity context: a score made for a context
namespace tes::engraving {
// Like the main constructor, but the services come from iocCtx instead of the master, also for a
// part.
Score::Score(MasterScore* master, const ivra::modularity::ContextPtr& iocCtx)
    : EngravingObject(ElementType::SCORE, nullptr), m_masterScore(master), m_measures(std::make_unique<MeasureBaseList>()),
    m_systemLocks(std::make_unique<SystemLocks>()),
    m_style(std::make_unique<MStyle>())
{
    doSetScore(this);
    m_style->precomputeValues();
    attachContextServices(iocCtx);
    m_rootItem = new RootItem(this);
    m_rootItem->init();
    // Note input: the score's note preview
    m_shadowNote = new ShadowNote(this);
    m_shadowNote->setVisible(false);
    std::lock_guard lock(scoreValidScoresMutex());
    s_validScores.insert(this);
}
}
