/*
 * Implements one column of a measure at a tick. m_elist holds one slot per track (staves times
 * kVoices), and beside it sit a list of annotations, one shape per staff and a list of items drawn
 * in front of the column. add and remove put items into slots or the annotation list and keep
 * staff, part and score state in step, such as clefs, keys, time signatures, instruments, harp
 * diagrams and tunings; they also keep the EMPTY flag current. Inserting, removing or sorting
 * staves reshapes the per-track arrays and then renumbers slot items through fixStaffIdx. Layout
 * fills the shapes through createShapes, and the navigation methods walk slots, annotations,
 * spanners and neighbouring segments starting from the score's current selection.
 */
#include "segment.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "global/log.h"
#include "global/translation.h"

#include "engraving/style/style.h"
#include "engraving/types/typesconv.h"

#include "barline.h"
#include "beam.h"
#include "chord.h"
#include "chordrest.h"
#include "clef.h"
#include "keysig.h"
#include "measurerepeat.h"
#include "measure.h"
#include "note.h"
#include "playcounttext.h"
#include "rest.h"
#include "score.h"
#include "staff.h"
#include "system.h"
#include "timesig.h"
#include "tuplet.h"
#include "soundflag.h"
#include "stafftext.h"
#include "spannersegment.h"
#include "select.h"
#include "harmony.h"
#include "harppedaldiagram.h"
#include "instrumentchange.h"
#include "part.h"
#include "staffstate.h"
#include "stringtunings.h"
#include "engraving/editing/undo.h"
#include "fretdiagram.h"
#include "accidental.h"
#include "articulation.h"
#include "ornament.h"
#include "tapping.h"
#include "hammeronpulloff.h"
#include "parenthesis.h"
#include "systemlockindicator.h"
#include "spanner.h"

using namespace tes::engraving;

// Starts empty, enabled and not selectable; init sizes the per-track and per-staff arrays from the
// score's staff count.
Segment::Segment(Measure* parent)
    : EngravingItem(ElementType::SEGMENT, parent, ElementFlag::NOT_SELECTABLE | ElementFlag::ENABLED | ElementFlag::EMPTY)
{
    init();
}

// t is relative to the parent measure: tick() adds the measure's tick to it.
Segment::Segment(Measure* parent, SegmentType type, const Fraction& t)
    : EngravingItem(ElementType::SEGMENT, parent, ElementFlag::NOT_SELECTABLE | ElementFlag::ENABLED | ElementFlag::EMPTY),
    m_segmentType(type), m_tick(t)
{
    init();
}

// Annotations are cloned and passed through add, so their effects on staff, part and score run
// again for the copy. Slot items are cloned one for one, and empty slots stay empty so track
// indices line up. Items drawn in front of the column are not copied; that list restarts as nulls
// of the same length.
Segment::Segment(const Segment& other)
    : EngravingItem(other), m_segmentType(other.m_segmentType), m_tick(other.m_tick),
    m_extraLeadingSpace(other.m_extraLeadingSpace)
{
    // add sets the clone's parent to this segment and files it by its type.
    for (EngravingItem* e : other.m_annotations) {
        add(e->clone());
    }
    m_elist.reserve(other.m_elist.size());
    for (EngravingItem* e : other.m_elist) {
        EngravingItem* ne = nullptr;
        if (e) {
            ne = e->clone();
            ne->setParent(this);
        }
        m_elist.push_back(ne);
    }
    m_preAppendedItems.assign(m_elist.size(), nullptr);
    m_shapes = other.m_shapes;
}

// Slot items and annotations are deleted here. A time signature is first taken off its staff, so
// the staff stops referring to it before it is freed.
Segment::~Segment()
{
    for (EngravingItem* e : m_elist) {
        if (!e) {
            continue;
        }
        if (e->isTimeSig() && e->staff()) {
            e->staff()->removeTimeSig(static_cast<TimeSig*>(e));
        }
        delete e;
    }
    m_elist.clear();
    for (EngravingItem* e : m_annotations) {
        delete e;
    }
    m_annotations.clear();
}

Segment* Segment::clone() const
{
    return new Segment(*this);
}

// Without a score every array becomes empty. Otherwise, for example, 3 staves give 3*kVoices slots
// and pre-appended entries and 3 empty shapes.
void Segment::init()
{
    const size_t staves = score() ? score()->nstaves() : 0;
    const size_t tracks = staves * kVoices;
    m_elist.assign(tracks, nullptr);
    m_preAppendedItems.assign(tracks, nullptr);
    m_shapes.assign(staves, Shape());
}

// Passes the score on to every slot item and annotation, but not to the items drawn in front of
// the column.
void Segment::setScore(Score* s)
{
    EngravingItem::setScore(s);
    for (EngravingItem* e : m_elist) {
        if (e) {
            e->setScore(s);
        }
    }
    for (EngravingItem* e : m_annotations) {
        e->setScore(s);
    }
}

// Null when the parent is missing or is not a measure, for example while the segment is not yet
// placed.
Measure* Segment::measure() const
{
    EngravingObject* p = explicitParent();
    return (p && p->isMeasure()) ? static_cast<Measure*>(static_cast<EngravingItem*>(p)) : nullptr;
}

System* Segment::system() const
{
    const Measure* m = measure();
    return m ? m->system() : nullptr;
}

// The absolute tick: a segment 480 ticks into a measure at 1920 reports 2400. Without a measure
// the relative tick is returned as it is.
Fraction Segment::tick() const
{
    const Measure* m = measure();
    return m ? m_tick + m->tick() : m_tick;
}

const char* Segment::subTypeName(SegmentType t)
{
    switch (t) {
    case SegmentType::Invalid: return "Invalid";
    case SegmentType::BeginBarLine: return "BeginBarLine";
    case SegmentType::HeaderClef: return "HeaderClef";
    case SegmentType::KeySig: return "Key Signature";
    case SegmentType::Ambitus: return "Ambitus";
    case SegmentType::Breath: return "Breath";
    case SegmentType::TimeSig: return "Time Signature";
    case SegmentType::StartRepeatBarLine: return "Begin Repeat";
    case SegmentType::ClefRepeatStartCourtesy: return "Clef Repeat Start Courtesy";
    case SegmentType::KeySigRepeatStartCourtesy: return "Key Sig Repeat Start Courtesy";
    case SegmentType::TimeSigRepeatStartCourtesy: return "Time Sig Repeat Start Courtesy";
    case SegmentType::Clef: return "Clef";
    case SegmentType::BarLine: return "BarLine";
    case SegmentType::TimeTick: return "Time tick";
    case SegmentType::ChordRest: return "ChordRest";
    case SegmentType::ClefRepeatCourtesy: return "Clef Repeat Courtesy";
    case SegmentType::KeySigRepeatCourtesy: return "Key Sig Repeat Courtesy";
    case SegmentType::TimeSigRepeatCourtesy: return "Time Sig Repeat Courtesy";
    case SegmentType::EndBarLine: return "EndBarLine";
    case SegmentType::KeySigCourtesy: return "Key Sig Courtesy";
    case SegmentType::TimeSigCourtesy: return "Time Sig Courtesy";
    default: return "??";
    }
}

// The segment type an item of this type is filed under. Every bar line maps to StartRepeatBarLine,
// and markers and jumps go with chords and rests. Any other type is logged and gives Invalid.
SegmentType Segment::segmentType(ElementType type)
{
    switch (type) {
    case ElementType::BAR_LINE: return SegmentType::StartRepeatBarLine;
    case ElementType::CLEF: return SegmentType::Clef;
    case ElementType::KEYSIG: return SegmentType::KeySig;
    case ElementType::TIMESIG: return SegmentType::TimeSig;
    case ElementType::BREATH: return SegmentType::Breath;
    case ElementType::REST:
    case ElementType::MMREST:
    case ElementType::MEASURE_REPEAT:
    case ElementType::MARKER:
    case ElementType::JUMP:
    case ElementType::CHORD:
        return SegmentType::ChordRest;
    default:
        LOGD("Segment:segmentType():  bad type: <%s>", TConv::toXml(type).ascii());
        return SegmentType::Invalid;
    }
}

// ---------------------------------------------------------------------------
// Slots
// ---------------------------------------------------------------------------

ChordRest* Segment::cr(track_idx_t track) const
{
    // Null when the slot is empty or holds something other than a chord or rest.
    EngravingItem* e = element(track);
    return (e && e->isChordRest()) ? static_cast<ChordRest*>(e) : nullptr;
}

// Stores the item without the staff and part bookkeeping that add does. A track outside the slots
// fails the assertion and changes nothing. Clearing a slot rechecks EMPTY, because other slots or
// annotations may still hold items.
void Segment::setElement(track_idx_t track, EngravingItem* e)
{
    ON_ASSERT_FAILED(track < m_elist.size()) {
        return;
    }
    if (e) {
        e->setParent(this);
        m_elist[track] = e;
        setFlag(ElementFlag::EMPTY, false);
    } else {
        m_elist[track] = nullptr;
        checkEmpty();
    }
}

// Leaves the slot as it is. It only unlinks a chord or rest from its beam and its tuplet, and does
// nothing for other items or an empty slot.
void Segment::removeElement(track_idx_t track)
{
    EngravingItem* e = element(track);
    if (!e || !e->isChordRest()) {
        return;
    }
    ChordRest* cr = static_cast<ChordRest*>(e);
    if (Beam* b = cr->beam()) {
        b->remove(cr);
    }
    if (Tuplet* t = cr->tuplet()) {
        t->remove(cr);
    }
}

// EMPTY means no annotations and no filled slot. Items drawn in front of the column do not count.
void Segment::checkEmpty()
{
    const bool empty = m_annotations.empty()
                       && std::all_of(m_elist.begin(), m_elist.end(), [](const EngravingItem* e) { return e == nullptr; });
    setFlag(ElementFlag::EMPTY, empty);
}

bool Segment::hasElements() const
{
    // Whether any track of any staff holds an item.
    return std::any_of(m_elist.begin(), m_elist.end(), [](const EngravingItem* e) { return e != nullptr; });
}

bool Segment::hasElements(staff_idx_t staffIdx) const
{
    // A staff's tracks are staffIdx*kVoices up to staffIdx*kVoices+kVoices-1.
    const track_idx_t strack = staffIdx * kVoices;
    return hasElements(strack, strack + kVoices - 1);
}

// The range is inclusive and clipped to the slot count. A minTrack above maxTrack, or beyond the
// slots, gives false.
bool Segment::hasElements(track_idx_t minTrack, track_idx_t maxTrack) const
{
    for (track_idx_t t = minTrack; t <= maxTrack && t < m_elist.size(); ++t) {
        if (m_elist[t]) {
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------
// Annotations
// ---------------------------------------------------------------------------

EngravingItem* Segment::findAnnotation(ElementType type, track_idx_t minTrack, track_idx_t maxTrack) const
{
    for (EngravingItem* e : m_annotations) {
        if (e->type() == type && e->track() >= minTrack && e->track() <= maxTrack) {
            return e;
        }
    }
    return nullptr;
}

std::vector<EngravingItem*> Segment::findAnnotations(ElementType type, track_idx_t minTrack, track_idx_t maxTrack) const
{
    std::vector<EngravingItem*> found;
    for (EngravingItem* e : m_annotations) {
        if (e->type() == type && e->track() >= minTrack && e->track() <= maxTrack) {
            found.push_back(e);
        }
    }
    return found;
}

// The slot half of the test ignores type: any filled slot in the range makes this true.
bool Segment::hasAnnotationOrElement(ElementType type, track_idx_t minTrack, track_idx_t maxTrack) const
{
    return findAnnotation(type, minTrack, maxTrack) || hasElements(minTrack, maxTrack);
}

// Removes only the first occurrence. It neither deletes the item nor updates EMPTY; remove does
// the latter.
void Segment::removeAnnotation(EngravingItem* e)
{
    auto it = std::find(m_annotations.begin(), m_annotations.end(), e);
    if (it != m_annotations.end()) {
        m_annotations.erase(it);
    }
}

// ---------------------------------------------------------------------------
// Adding and removing
// ---------------------------------------------------------------------------

void Segment::checkElement(EngravingItem* e, track_idx_t track) const
{
    ON_ASSERT_FAILED(track < m_elist.size()) {
        return;
    }
    const EngravingItem* present = m_elist[track];
    if (present && !present->generated()) {
        const Fraction t = tick();
        LOGD("add(%s): there is already a %s at track %zu tick %d", e->typeName(), present->typeName(), track,
             t == Fraction(-1, 1) ? -1 : t.ticks());
    }
}

namespace {
// Annotation types that add and remove only list and unlist, with no bookkeeping elsewhere.
bool isPlainAnnotation(ElementType t)
{
    switch (t) {
    case ElementType::TEXT:
    case ElementType::SYMBOL:
    case ElementType::FERMATA:
    case ElementType::DYNAMIC:
    case ElementType::EXPRESSION:
    case ElementType::FIGURED_BASS:
    case ElementType::MARKER:
    case ElementType::TEMPO_TEXT:
    case ElementType::STAFF_TEXT:
    case ElementType::SYSTEM_TEXT:
    case ElementType::PLAYTECH_ANNOTATION:
    case ElementType::CAPO:
    case ElementType::TRIPLET_FEEL:
    case ElementType::REHEARSAL_MARK:
    case ElementType::TREMOLOBAR:
    case ElementType::IMAGE:
    case ElementType::TAB_DURATION_SYMBOL:
    case ElementType::STICKING:
        return true;
    default:
        return false;
    }
}

// A chord counts as visible when any of its notes is visible; any other item goes by its own flag.
bool visibleForVoices(const EngravingItem* e)
{
    if (e->isChord()) {
        const Chord* c = static_cast<const Chord*>(e);
        return std::any_of(c->notes().begin(), c->notes().end(), [](const Note* n) { return n->visible(); });
    }
    return e->visible();
}
}

// Files the item by type: slot types go into m_elist[track] and the others into the annotation
// list, each with its own side effects. Branches that return early skip added(). The item is
// parented to this segment first, so tick() and staff lookups inside the branches resolve through
// it.
void Segment::add(EngravingItem* e)
{
    if (e->explicitParent() != this) {
        e->setParent(this);
    }
    const track_idx_t track = e->track();
    // A styled offset is reset so that the item takes the style's value in its new place.
    if (e->isStyled(Pid::OFFSET)) {
        e->resetProperty(Pid::OFFSET);
    }
    // For slot types, an item whose track lies beyond the slots is not stored.
    const bool trackInside = track < m_elist.size();

    switch (e->type()) {
    case ElementType::CLEF:
        checkElement(e, track);
        if (!trackInside) {
            return;
        }
        m_elist[track] = e;
        // Only a non-generated clef becomes the staff's clef; a generated one is stored without
        // changing the staff.
        if (!e->generated() && e->staff()) {
            e->staff()->setClef(static_cast<Clef*>(e));
        }
        setFlag(ElementFlag::EMPTY, false);
        break;
    case ElementType::KEYSIG:
        checkElement(e, track);
        if (!trackInside) {
            return;
        }
        m_elist[track] = e;
        if (!e->generated() && e->staff()) {
            // The key is registered at the segment's absolute tick, as remove later drops it at
            // the same tick.
            e->staff()->setKey(tick(), static_cast<KeySig*>(e)->keySigEvent());
        }
        setFlag(ElementFlag::EMPTY, false);
        // A key signature placed in a courtesy key segment is marked as courtesy whether or not it
        // is generated.
        if (isType(SegmentType::CourtesyKeySigType)) {
            static_cast<KeySig*>(e)->setIsCourtesy(true);
        }
        break;
    case ElementType::TIMESIG:
        checkElement(e, track);
        if (!trackInside) {
            return;
        }
        m_elist[track] = e;
        // Unlike clefs and keys, every time signature is registered with its staff, generated or
        // not; the destructor and remove take it off again.
        if (e->staff()) {
            e->staff()->addTimeSig(static_cast<TimeSig*>(e));
        }
        setFlag(ElementFlag::EMPTY, false);
        if (isType(SegmentType::CourtesyTimeSigType)) {
            static_cast<TimeSig*>(e)->setIsCourtesy(true);
        }
        break;
    case ElementType::CHORD:
    case ElementType::REST:
    case ElementType::MMREST:
        // A visible chord or rest in any voice but the first marks its staff as having voices. The
        // staff is track/kVoices, so track 2*kVoices+1 marks staff 2.
        if (track % kVoices != 0 && visibleForVoices(e) && score() && track < score()->ntracks()) {
            if (Measure* m = measure()) {
                m->setHasVoices(track / kVoices, true);
            }
        }
        if (score()) {
            score()->setPlaylistDirty();
        }
        // Chords and rests are then stored like bar lines and breaths. An item is stored only when
        // its track is below the score's track count and inside the slots, yet EMPTY is cleared
        // either way.
        [[fallthrough]];
    case ElementType::BAR_LINE:
    case ElementType::BREATH:
        if (score() && track < score()->ntracks()) {
            checkElement(e, track);
            if (trackInside) {
                m_elist[track] = e;
            }
        }
        setFlag(ElementFlag::EMPTY, false);
        break;
    case ElementType::AMBITUS:
        checkElement(e, track);
        if (!trackInside) {
            return;
        }
        m_elist[track] = e;
        setFlag(ElementFlag::EMPTY, false);
        break;
    case ElementType::MEASURE_REPEAT:
    case ElementType::TIME_TICK_ANCHOR:
        // A measure repeat or time tick anchor outside the slots is an assertion failure, not a
        // silent skip.
        ON_ASSERT_FAILED(trackInside) {
            return;
        }
        m_elist[track] = e;
        setFlag(ElementFlag::EMPTY, false);
        break;
    case ElementType::PLAY_COUNT_TEXT:
        // At most one play count text per track: a second one is not listed, though added() still
        // runs for it.
        if (!findAnnotation(e->type(), track, track)) {
            m_annotations.push_back(e);
        }
        break;
    // The part keeps what changes its instrument, pedals and tunings from here on.
    case ElementType::FRET_DIAGRAM:
    case ElementType::HARMONY:
        // The fret box is rebuilt before the new item is listed.
        if (score()) {
            score()->rebuildFretBox();
        }
        m_annotations.push_back(e);
        break;
    case ElementType::INSTRUMENT_CHANGE:
        if (Part* part = e->part()) {
            // The part switches to this instrument from the segment's absolute tick onward.
            part->setInstrument(*static_cast<InstrumentChange*>(e)->instrument(), tick());
        }
        m_annotations.push_back(e);
        break;
    case ElementType::STAFF_STATE: {
        StaffState* ss = static_cast<StaffState*>(e);
        Part* part = e->part();
        // Only an instrument-type staff state that carries an instrument changes the part; every
        // staff state is listed.
        if (part && ss->staffStateType() == StaffStateType::INSTRUMENT && ss->instrument()) {
            part->setInstrument(*ss->instrument(), tick());
        }
        m_annotations.push_back(e);
        break;
    }
    case ElementType::HARP_DIAGRAM:
        if (Part* part = e->part()) {
            // One diagram per tick and part: a second one is not taken.
            if (part->harpDiagrams().count(tick().ticks())) {
                return;
            }
            part->addHarpDiagram(static_cast<HarpPedalDiagram*>(e));
        }
        m_annotations.push_back(e);
        break;
    case ElementType::STRING_TUNINGS:
        // Listed before the part records the tunings.
        m_annotations.push_back(e);
        if (Part* part = e->part()) {
            part->addStringTunings(static_cast<StringTunings*>(e));
        }
        break;
    default:
        // Any type not handled above and not a plain annotation fails the assertion and is neither
        // stored nor told it was added.
        if (!isPlainAnnotation(e->type())) {
            ON_ASSERT_FAILED(!"Segment::add() unknown") {
                LOGE("Segment::add() unknown %s", e->typeName());
            }
            return;
        }
        m_annotations.push_back(e);
        break;
    }
    // Reached by every item that was stored or listed, and also by a dropped duplicate play count
    // text.
    e->added();
}

// Undoes add for each type. clearSlot empties a slot only when it still holds this very item, so
// removing a stale item cannot wipe out whatever replaced it.
void Segment::remove(EngravingItem* e)
{
    const track_idx_t track = e->track();
    auto clearSlot = [this, track, e]() {
        if (track < m_elist.size() && m_elist[track] == e) {
            m_elist[track] = nullptr;
        }
    };
    switch (e->type()) {
    case ElementType::BAR_LINE:
    case ElementType::AMBITUS:
    // These types only leave their slot; a multi-measure rest gets none of the spanner or playlist
    // handling that a rest or chord gets below.
    case ElementType::MMREST:
    case ElementType::MEASURE_REPEAT:
    case ElementType::TIME_TICK_ANCHOR:
        clearSlot();
        break;
    case ElementType::CLEF:
        if (e->staff()) {
            // The staff forgets this clef before the slot is cleared.
            e->staff()->removeClef(static_cast<Clef*>(e));
        }
        clearSlot();
        break;
    case ElementType::KEYSIG:
        clearSlot();
        // Matches add: only a non-generated key was registered, so only such a key is removed at
        // this tick.
        if (!e->generated() && e->staff()) {
            e->staff()->removeKey(tick());
        }
        break;
    case ElementType::TIMESIG:
        clearSlot();
        if (e->staff()) {
            e->staff()->removeTimeSig(static_cast<TimeSig*>(e));
        }
        break;
    case ElementType::REST:
    case ElementType::CHORD:
        clearSlot();
        if (Measure* m = measure()) {
            // The staff's voice flag is recomputed now that this chord or rest is gone.
            m->checkMultiVoices(e->staffIdx());
        }
        if (Score* sc = score()) {
            // Spanners lose the chord-rest as their end, through undo so that it comes back.
            const int t = tick().ticks();
            // Spanners are gathered before any undo step is pushed, so the loop over the map's
            // result is not mixed with edits to those spanners.
            std::vector<Spanner*> attached;
            for (const interval_tree::Interval& iv : sc->spannerMap().findOverlapping(t, t, false)) {
                Spanner* sp = iv.value;
                if (sp && (sp->startElement() == e || sp->endElement() == e)) {
                    attached.push_back(sp);
                }
            }
            for (Spanner* sp : attached) {
                // The other end is kept: a slur from this chord to another keeps its end and loses
                // its start.
                EngravingItem* start = sp->startElement() == e ? nullptr : sp->startElement();
                EngravingItem* end = sp->endElement() == e ? nullptr : sp->endElement();
                sc->undo(new ChangeStartEndSpanner(sp, start, end));
            }
            sc->setPlaylistDirty();
        }
        break;
    case ElementType::BREATH:
        clearSlot();
        if (score()) {
            // The pause at this tick is set to zero when the breath goes.
            score()->setPause(tick(), 0.0);
        }
        break;
    case ElementType::PLAY_COUNT_TEXT:
        removeAnnotation(e);
        break;
    case ElementType::CAPO:
        if (Part* part = e->part()) {
            for (Staff* st : part->staves()) {
                // Capo settings are dropped from every staff of the part at the capo's own tick.
                st->removeCapoParams(e->tick());
            }
        }
        removeAnnotation(e);
        break;
    case ElementType::STRING_TUNINGS:
        if (Part* part = e->part()) {
            part->removeStringTunings(static_cast<StringTunings*>(e));
        }
        removeAnnotation(e);
        break;
    case ElementType::INSTRUMENT_CHANGE: {
        // A multi-measure rest's copy of the change was never the part's.
        const EngravingItem* first = m_elist.empty() ? nullptr : m_elist.front();
        // Only the first slot is checked for a multi-measure rest.
        const bool onMMRest = isType(SegmentType::ChordRest) && first && first->isMMRest();
        if (Part* part = e->part(); part && !onMMRest) {
            part->removeInstrument(tick());
        }
        removeAnnotation(e);
        break;
    }
    case ElementType::FRET_DIAGRAM:
    case ElementType::HARMONY:
        if (score()) {
            score()->rebuildFretBox();
        }
        removeAnnotation(e);
        break;
    case ElementType::HARP_DIAGRAM:
        if (Part* part = e->part()) {
            part->removeHarpDiagram(static_cast<HarpPedalDiagram*>(e));
        }
        removeAnnotation(e);
        break;
    case ElementType::STAFF_STATE:
        // Any instrument-type staff state removes the part's instrument at this tick, whether or
        // not it carried one.
        if (Part* part = e->part(); part && static_cast<StaffState*>(e)->staffStateType() == StaffStateType::INSTRUMENT) {
            part->removeInstrument(tick());
        }
        removeAnnotation(e);
        break;
    default:
        // Unknown types fail the assertion and return before layout, the EMPTY check and
        // removed().
        if (!isPlainAnnotation(e->type())) {
            ON_ASSERT_FAILED(!"Segment::remove() unknown") {
                LOGE("Segment::remove() unknown %s", e->typeName());
            }
            return;
        }
        removeAnnotation(e);
        break;
    }
    // Layout is requested first, then EMPTY is recomputed from the updated slots and list, and the
    // item is told it was removed.
    triggerLayout();
    checkEmpty();
    e->removed();
}

// ---------------------------------------------------------------------------
// Staves
// ---------------------------------------------------------------------------

namespace {
//! Whether an item on or below the first inserted staff moves down; a top system
//! object stays unless the staff now below the insertion carries system objects.
bool movesDownWhenAddingStaves(const EngravingItem* e, staff_idx_t firstStaff, staff_idx_t endStaff)
{
    // Items without a staff, or on a staff above the insertion, never move.
    const staff_idx_t idx = e->staffIdx();
    if (idx == orva::nidx || idx < firstStaff) {
        return false;
    }
    if (e->isTopSystemObject()) {
        const Score* score = e->score();
        // endStaff is the staff that sits just below the new one after insertion.
        const Staff* below = score ? score->staff(endStaff) : nullptr;
        return below && below->isSystemObjectStaff();
    }
    return true;
}
}

// Inserts kVoices empty slots and pre-appended entries at staffIdx*kVoices, clipped to the current
// end, plus one empty shape. Annotations that move go down by kVoices tracks, so an annotation on
// track 2*kVoices+1 with staffIdx 1 ends on 3*kVoices+1. fixStaffIdx then renumbers every slot
// item to its new index.
void Segment::insertStaff(staff_idx_t staffIdx)
{
    const track_idx_t track = std::min(staffIdx * kVoices, m_elist.size());
    m_elist.insert(m_elist.begin() + static_cast<std::ptrdiff_t>(track), kVoices, nullptr);
    const track_idx_t ptrack = std::min(track, m_preAppendedItems.size());
    m_preAppendedItems.insert(m_preAppendedItems.begin() + static_cast<std::ptrdiff_t>(ptrack), kVoices, nullptr);
    const size_t sidx = std::min(staffIdx, m_shapes.size());
    m_shapes.insert(m_shapes.begin() + static_cast<std::ptrdiff_t>(sidx), Shape());
    for (EngravingItem* a : m_annotations) {
        if (movesDownWhenAddingStaves(a, staffIdx, staffIdx + 1)) {
            a->setTrack(a->track() + kVoices);
        }
    }
    fixStaffIdx();
}

// Drops the staff's kVoices slots, which must all exist or the assertion fails. Those items leave
// the list without being deleted here. Annotations on later staves move up by kVoices tracks,
// while those on the removed staff keep their track.
void Segment::removeStaff(staff_idx_t staffIdx)
{
    const track_idx_t track = staffIdx * kVoices;
    ON_ASSERT_FAILED(track + kVoices <= m_elist.size()) {
        return;
    }
    m_elist.erase(m_elist.begin() + static_cast<std::ptrdiff_t>(track),
                  m_elist.begin() + static_cast<std::ptrdiff_t>(track + kVoices));
    // The pre-appended list and the shapes are trimmed only when long enough, so they tolerate
    // being shorter than the slot list.
    if (track + kVoices <= m_preAppendedItems.size()) {
        m_preAppendedItems.erase(m_preAppendedItems.begin() + static_cast<std::ptrdiff_t>(track),
                                 m_preAppendedItems.begin() + static_cast<std::ptrdiff_t>(track + kVoices));
    }
    if (staffIdx < m_shapes.size()) {
        m_shapes.erase(m_shapes.begin() + static_cast<std::ptrdiff_t>(staffIdx));
    }
    for (EngravingItem* a : m_annotations) {
        const staff_idx_t idx = a->staffIdx();
        if (idx != orva::nidx && idx > staffIdx) {
            a->setTrack(a->track() - kVoices);
        }
    }
    fixStaffIdx();
}

// A slot's index is the source of truth: each item's track is set to its position, which is how
// insertion, removal and sorting take effect on the items.
void Segment::fixStaffIdx()
{
    for (track_idx_t t = 0; t < m_elist.size(); ++t) {
        if (m_elist[t]) {
            m_elist[t]->setTrack(t);
        }
    }
}

// dst gives, for each new staff position, the old staff index. The old staff's slot groups are
// copied in that order, nidx entries are skipped, and the list is padded with nulls to its old
// length. For example, dst {1, 0} swaps the two staves' slots.
void Segment::sortStaves(std::vector<staff_idx_t>& dst)
{
    std::vector<EngravingItem*> dl;
    dl.reserve(m_elist.size());
    for (staff_idx_t old : dst) {
        if (old == orva::nidx) {
            continue;
        }
        const track_idx_t strack = old * kVoices;
        // An index whose slots do not exist fails the assertion and contributes kVoices empty
        // slots instead.
        ON_ASSERT_FAILED(strack + kVoices <= m_elist.size()) {
            // A bad index from a file: that staff's slots stay empty.
            dl.insert(dl.end(), kVoices, nullptr);
            continue;
        }
        for (track_idx_t v = 0; v < kVoices; ++v) {
            dl.push_back(m_elist[strack + v]);
        }
    }
    dl.resize(m_elist.size(), nullptr);
    m_elist = std::move(dl);

    // Maps old staff to new position; when an old index repeats, insert keeps its first position.
    std::map<staff_idx_t, staff_idx_t> map;
    for (staff_idx_t i = 0; i < dst.size(); ++i) {
        map.insert({ dst[i], i });
    }
    for (EngravingItem* a : m_annotations) {
        // Top system objects and items without a staff keep their tracks.
        if (a->isTopSystemObject() || !a->hasStaff()) {
            continue;
        }
        auto it = map.find(a->staffIdx());
        // An annotation whose staff is absent from dst goes to staff 0, keeping its voice.
        const staff_idx_t pos = it != map.end() ? it->second : 0;
        a->setTrack(pos * kVoices + a->voice());
    }
    fixStaffIdx();
}

// Swaps two slots and gives each item its new track. Both indices must lie inside the slots or
// nothing changes.
void Segment::swapElements(track_idx_t i1, track_idx_t i2)
{
    ON_ASSERT_FAILED(i1 < m_elist.size() && i2 < m_elist.size()) {
        return;
    }
    std::swap(m_elist[i1], m_elist[i2]);
    if (m_elist[i1]) {
        m_elist[i1]->setTrack(i1);
    }
    if (m_elist[i2]) {
        m_elist[i2]->setTrack(i2);
    }
    triggerLayout();
}

const Shape& Segment::staffShape(staff_idx_t staffIdx) const
{
    // An out-of-range staff reads as one shared empty shape.
    static const Shape empty;
    return staffIdx < m_shapes.size() ? m_shapes[staffIdx] : empty;
}

Shape& Segment::staffShape(staff_idx_t staffIdx)
{
    // An out-of-range staff fails the assertion and returns a static shape cleared on each such
    // call. Whatever is written to it is lost, and every caller shares it.
    static Shape scratch;
    ON_ASSERT_FAILED(staffIdx < m_shapes.size()) {
        scratch.clear();
        return scratch;
    }
    return m_shapes[staffIdx];
}

// ---------------------------------------------------------------------------
// Shapes and layout queries
// ---------------------------------------------------------------------------

namespace {
// Items that are invisible, not autoplaced or skipped when drawing take no room in the shapes.
bool hiddenFromLayout(const EngravingItem* e)
{
    return e->flag(ElementFlag::INVISIBLE) || e->flag(ElementFlag::NO_AUTOPLACE) || e->ldata()->isSkipDraw();
}

// Replaces a non-finite coordinate by 0: (inf, 3) becomes (0, 3), so a bad layout value cannot
// spread into the shapes.
orva::PointF finite(const orva::PointF& p)
{
    return orva::PointF(std::isfinite(p.x()) ? p.x() : 0.0, std::isfinite(p.y()) ? p.y() : 0.0);
}

//! Appends the item's shape moved by an offset, without a temporary shape.
void addShapeOf(Shape& dst, const EngravingItem* e, const orva::PointF& off)
{
    Shape scratch;
    const Shape& src = e->ldata()->shapeRef(scratch);
    // An item without outline leaves the segment's shape as it is, its type included.
    if (!src.empty()) {
        dst.addTranslated(src, off);
    }
}

// Annotation types that createShape never adds to the segment's shape.
bool addsNoShape(ElementType t)
{
    switch (t) {
    case ElementType::SYMBOL:
    case ElementType::ARTICULATION:
    case ElementType::ORNAMENT:
    case ElementType::DYNAMIC:
    case ElementType::EXPRESSION:
    case ElementType::FIGURED_BASS:
    case ElementType::TEMPO_TEXT:
    case ElementType::STAFF_TEXT:
    case ElementType::SYSTEM_TEXT:
    case ElementType::PLAY_COUNT_TEXT:
    case ElementType::PLAYTECH_ANNOTATION:
    case ElementType::CAPO:
    case ElementType::STRING_TUNINGS:
    case ElementType::TRIPLET_FEEL:
    case ElementType::REHEARSAL_MARK:
    case ElementType::INSTRUMENT_CHANGE:
    case ElementType::HARP_DIAGRAM:
    case ElementType::FSYMBOL:
    case ElementType::TAPPING:
        return true;
    default:
        return false;
    }
}
}

// The segment is hidden first; createShape shows it again when any shown staff has a slot item or
// an annotation. Only staves present both in the score and in m_shapes are built.
void Segment::createShapes()
{
    setVisible(false);
    const size_t n = std::min(score() ? score()->nstaves() : 0, m_shapes.size());
    for (staff_idx_t i = 0; i < n; ++i) {
        createShape(i);
    }
}

// Rebuilds one staff's shape from scratch. A staff hidden in this system, or hidden in the score,
// keeps an empty shape and leaves the visibility as it is.
void Segment::createShape(staff_idx_t staffIdx)
{
    ON_ASSERT_FAILED(staffIdx < m_shapes.size()) {
        return;
    }
    Shape& s = m_shapes[staffIdx];
    s.clear();
    const System* sys = system();
    if (sys && sys->staff(staffIdx) && !sys->staff(staffIdx)->show()) {
        return;
    }
    const Staff* st = score()->staff(staffIdx);
    if (!st || !st->show()) {
        return;
    }
    const Measure* m = measure();
    const track_idx_t strack = staffIdx * kVoices;
    const track_idx_t etrack = strack + kVoices;

    // A whole-measure rest beside music in another voice leaves the spacing to that music.
    auto isMeasureRest = [](const EngravingItem* e) {
        return e && e->isRest() && static_cast<const Rest*>(e)->durationType().type() == DurationType::V_MEASURE;
    };
    bool staffHasOtherThanMeasureRest = false;
    // Checks whether any voice of this staff holds something other than a whole-measure rest.
    for (track_idx_t t = strack; t < etrack && t < m_elist.size(); ++t) {
        if (m_elist[t] && !isMeasureRest(m_elist[t])) {
            staffHasOtherThanMeasureRest = true;
            break;
        }
    }

    // All slots are scanned and chosen by vStaffIdx, the staff an item is drawn on.
    // vStaffIdx*kVoices+voice lies in [strack, etrack) exactly when that staff is staffIdx, so a
    // chord moved across staves shapes the staff it appears on.
    for (const EngravingItem* e : m_elist) {
        if (!e || e->vStaffIdx() * kVoices + e->voice() < strack || e->vStaffIdx() * kVoices + e->voice() >= etrack) {
            continue;
        }
        // Any item drawn on the staff makes the segment visible, including those skipped below.
        setVisible(true);
        // A whole-measure rest in a staff with voices is skipped only when some voice holds other
        // music.
        if (isMeasureRest(e) && m && m->hasVoices(e->staffIdx()) && staffHasOtherThanMeasureRest) {
            continue;
        }
        if (e->isMMRest()) {
            continue;
        }
        // Measure repeats spanning two or more measures take no room in this column.
        if (e->isMeasureRepeat() && static_cast<const MeasureRepeat*>(e)->numMeasures() >= 2) {
            continue;
        }
        // Lyrics hang under their chord or rest even when it is hidden: keep the room for them.
        const bool withLyrics = e->isChordRest() && !static_cast<const ChordRest*>(e)->lyrics().empty();
        if (!hiddenFromLayout(e) || withLyrics) {
            // Clefs use their layout position; other items use pos().
            const orva::PointF pos = e->isClef() ? e->ldata()->pos() : e->pos();
            addShapeOf(s, e, finite(pos + e->staffOffset()));
        }
        // Articulations are added even when the chord itself is hidden.
        if (e->isChord()) {
            addArticulationsToShape(static_cast<const Chord*>(e), s);
        }
    }

    // Annotations are matched by staffIdx, not by the staff they are drawn on.
    for (const EngravingItem* a : m_annotations) {
        if (!a || a->staffIdx() != staffIdx) {
            continue;
        }
        setVisible(true);
        const EngravingItem* e = a;
        // A hidden fret diagram stands in for the chord symbol it carries, which may still need
        // room.
        if (e->type() == ElementType::FRET_DIAGRAM && hiddenFromLayout(e)) {
            if (const Harmony* h = static_cast<const FretDiagram*>(e)->harmony()) {
                e = h;
            }
        }
        if (hiddenFromLayout(e) || addsNoShape(e->type())) {
            continue;
        }
        if (e->type() == ElementType::FRET_DIAGRAM || e->type() == ElementType::HARMONY) {
            // Chord symbols and diagrams only claim their horizontal room; their height is
            // handled by autoplace above the staff.
            auto reserve = [&s](const EngravingItem* item, const orva::PointF& at) {
                // The bounding box is widened by any parentheses, moved to where the item sits and
                // added as horizontal room only; a non-finite right edge becomes 0.
                orva::RectF r = item->ldata()->bbox(LD_ACCESS::MAYBE_NOTINITED);
                for (const EngravingItem* p : { static_cast<const EngravingItem*>(item->leftParen()),
                                                static_cast<const EngravingItem*>(item->rightParen()) }) {
                    if (p) {
                        r = r.united(p->ldata()->bbox(LD_ACCESS::MAYBE_NOTINITED).translated(p->pos()));
                    }
                }
                r = r.translated(finite(at));
                const double right = std::isfinite(r.right()) ? r.right() : 0.0;
                s.addHorizontalSpacing(item, r.left(), right);
            };
            orva::PointF at = e->pos();
            const EngravingObject* ep = e->explicitParent();
            // A chord symbol inside a fret diagram is placed relative to the diagram, so the
            // diagram's position is added.
            if (e->type() == ElementType::HARMONY && ep && ep->type() == ElementType::FRET_DIAGRAM) {
                at += static_cast<const EngravingItem*>(ep)->pos();
            }
            reserve(e, at);
            if (e->type() == ElementType::FRET_DIAGRAM) {
                // A visible diagram also reserves its chord symbol's room, at the symbol's
                // position inside the diagram.
                if (const Harmony* h = static_cast<const FretDiagram*>(e)->harmony()) {
                    reserve(h, h->ldata()->pos() + h->offset() + e->pos());
                }
            }
            continue;
        }
        // Any other annotation adds its full outline.
        addShapeOf(s, e, finite(e->pos() + e->staffOffset()));
    }

    // Grace notes and other items drawn in front of this column. A grace chord claims room on its
    // own staff and on the staff it is moved to, and any other item on the staff it is drawn on.
    // Items of every staff are looked at, since one of another staff may be drawn here: adding
    // to another staff's shape instead would be undone when that staff is rebuilt after this one.
    for (const EngravingItem* e : m_preAppendedItems) {
        if (!e) {
            continue;
        }
        if (e->type() == ElementType::GRACE_NOTES_GROUP) {
            for (const Chord* c : *static_cast<const GraceNotesGroup*>(e)) {
                // A grace chord is counted on its own staff and on the staff it is moved to.
                if (c->staffIdx() == staffIdx || c->vStaffIdx() == staffIdx) {
                    addShapeOf(s, c, finite(c->pos() + c->staffOffset()));
                }
            }
            continue;
        }
        if (e->vStaffIdx() == staffIdx) {
            addShapeOf(s, e, finite(e->pos() + e->staffOffset()));
        }
    }
}

// Adds the chord's articulations at their position relative to the chord, including the chord's
// offset. Ornaments and hidden articulations are skipped. A tapping's half slurs are moved so
// their right edge sits on the head's centre, and an ornament's visible cue note chord is added
// too.
void Segment::addArticulationsToShape(const Chord* chord, Shape& shape) const
{
    if (!chord) {
        return;
    }
    const orva::PointF chordPos = chord->ldata()->pos() + chord->offset();
    for (const Articulation* a : chord->articulations()) {
        if (!a || a->type() == ElementType::ORNAMENT || hiddenFromLayout(a)) {
            continue;
        }
        addShapeOf(shape, a, finite(a->pos() + chordPos));
        if (a->type() != ElementType::TAPPING) {
            continue;
        }
        const Tapping* tap = static_cast<const Tapping*>(a);
        for (const TappingHalfSlur* slur : { tap->halfSlurAbove(), tap->halfSlurBelow() }) {
            if (!slur) {
                continue;
            }
            // A half slur without segments fails the assertion and is skipped.
            ON_ASSERT_FAILED(!slur->spannerSegments().empty()) {
                continue;
            }
            const Note* note = slur->up() ? chord->upNote() : chord->downNote();
            if (!note) {
                continue;
            }
            // The half slur ends on the middle of the note head.
            const double noteCenter = chord->ldata()->pos().x() + chord->offset().x() + note->ldata()->pos().x()
                                      + note->offset().x() + note->headWidth() / 2;
            Shape half = slur->spannerSegments().front()->ldata()->shape(LD_ACCESS::MAYBE_NOTINITED);
            const double right = half.elements().empty() ? 0.0 : half.right();
            // For instance, chord at x 10, note at 2 and head width 4 give a centre of 14; a half
            // slur whose right edge is 6 shifts by 8. A non-finite shift becomes 0.
            half.translateX(std::isfinite(noteCenter - right) ? noteCenter - right : 0.0);
            shape.add(half);
        }
    }
    const Ornament* orn = chord->findOrnament(false);
    const Chord* cue = orn ? orn->cueNoteChord() : nullptr;
    if (cue && cue->upNote() && !hiddenFromLayout(cue->upNote())) {
        addShapeOf(shape, cue, finite(cue->ldata()->pos() + cue->offset() + cue->staffOffset()));
    }
}

// Only chord-rest segments qualify. True on the first visible accidental of a chord on a shown
// staff.
bool Segment::hasAccidentals() const
{
    if (!isChordRestType()) {
        return false;
    }
    for (const EngravingItem* e : m_elist) {
        if (!e || !e->isChord()) {
            continue;
        }
        const Staff* st = e->staff();
        if (st && !st->show()) {
            continue;
        }
        for (const Note* n : static_cast<const Chord*>(e)->notes()) {
            const Accidental* acc = n->accidental();
            if (acc && !hiddenFromLayout(acc)) {
                return true;
            }
        }
    }
    return false;
}

// The widest right edge over all staves, leaving out articulations, ornaments, fermatas and
// tappings. A staff with no counted element starts at -max, which the starting 0 absorbs, so the
// result is never negative.
double Segment::minRight() const
{
    double distance = 0.0;
    for (const Shape& sh : m_shapes) {
        double r = -std::numeric_limits<double>::max();
        for (const ShapeElement& el : sh.elements()) {
            const EngravingItem* item = el.item();
            if (item && (item->type() == ElementType::ARTICULATION || item->type() == ElementType::ORNAMENT
                         || item->type() == ElementType::FERMATA || item->type() == ElementType::TAPPING)) {
                continue;
            }
            r = std::max(r, el.right());
        }
        distance = std::max(distance, r);
    }
    return distance;
}

// How far content reaches left of the segment, as a positive number: an element whose left edge is
// -3 gives 3. Elements of zero height and the marks left out by minRight are ignored, and staves
// with nothing counted add nothing.
double Segment::minLeft() const
{
    double distance = 0.0;
    for (const Shape& sh : m_shapes) {
        double l = std::numeric_limits<double>::max();
        bool any = false;
        for (const ShapeElement& el : sh.elements()) {
            const EngravingItem* item = el.item();
            if (item && (item->type() == ElementType::ARTICULATION || item->type() == ElementType::ORNAMENT
                         || item->type() == ElementType::FERMATA || item->type() == ElementType::TAPPING)) {
                continue;
            }
            if (el.height() == 0.0) {
                continue;
            }
            l = std::min(l, el.left());
            any = true;
        }
        if (any) {
            distance = std::max(distance, -l);
        }
    }
    return distance;
}

bool Segment::allElementsInvisible() const
{
    // Time tick segments always count as invisible; bar line and chord-rest segments never do.
    if (isTimeTickType()) {
        return true;
    }
    if (isType(SegmentType::BarLineType | SegmentType::ChordRest)) {
        return false;
    }
    const System* sys = system();
    // Only staves that are visible in the score and shown in this system are checked. An item
    // counts when it is visible and has a width other than 0.
    for (staff_idx_t staffIdx = 0; staffIdx < m_elist.size() / kVoices; ++staffIdx) {
        const Staff* st = score() ? score()->staff(staffIdx) : nullptr;
        if (!st || st->flag(ElementFlag::INVISIBLE)) {
            continue;
        }
        if (sys && sys->staff(staffIdx) && !sys->staff(staffIdx)->show()) {
            continue;
        }
        for (track_idx_t t = staffIdx * kVoices; t < (staffIdx + 1) * kVoices; ++t) {
            const EngravingItem* e = m_elist[t];
            if (e && e->visible() && !orva::RealIsEqual(e->width(), 0.0)) {
                return false;
            }
        }
    }
    return true;
}

bool Segment::hasTimeSigAboveStaves() const
{
    // Both tests read the same style value and compare it with different numbers, so at most one
    // of them is true.
    return isType(SegmentType::TimeSigType) && score()
           && score()->style().value(Sid::timeSigPlacement).toInt() == 1;
}

bool Segment::hasTimeSigAcrossStaves() const
{
    return isType(SegmentType::TimeSigType) && score()
           && score()->style().value(Sid::timeSigPlacement).toInt() == 2;
}

// Which margin setting is read depends on whether time signatures are centred on the bar line.
bool Segment::makeSpaceForTimeSigAboveStaves() const
{
    if (!hasTimeSigAboveStaves()) {
        return false;
    }
    const MStyle& st = score()->style();
    const Sid sid = st.value(Sid::timeSigCenterOnBarline).value<bool>() ? Sid::timeSigVSMarginCentered
                    : Sid::timeSigVSMarginNonCentered;
    return st.value(sid).toInt() == 2;
}

// Scales the relative tick by the staff's time stretch and reduces it; a denominator that is not a
// power of two marks a tuplet subdivision. 1/3 gives d=3, and 3&2 is 2, so true; 1/4 gives 4&3 =
// 0, so false. A zero denominator gives false.
bool Segment::isTupletSubdivisionOnStaff(staff_idx_t staffIdx) const
{
    const Staff* st = score() ? score()->staff(staffIdx) : nullptr;
    const Fraction stretch = st ? st->timeStretch(tick()) : Fraction(1, 1);
    const Fraction f = (m_tick * stretch).reduced();
    int64_t d = f.denominator() < 0 ? -f.denominator() : f.denominator();
    if (d == 0) {
        return false;
    }
    return (d & (d - 1)) != 0;
}

// Looks at this segment when it is a chord-rest segment with items on the staff, else at the
// previous one with items on the staff, which must lie in the same measure. True when an item
// there belongs to an outermost tuplet that started at another tick.
bool Segment::isInsideTupletOnStaff(staff_idx_t staffIdx) const
{
    if (staffIdx == orva::nidx) {
        return false;
    }
    const Segment* s = (isChordRestType() && hasElements(staffIdx)) ? this : prev1WithElemsOnStaff(staffIdx);
    if (!s || s->measure() != measure()) {
        return false;
    }
    for (track_idx_t t = staffIdx * kVoices; t < (staffIdx + 1) * kVoices; ++t) {
        const EngravingItem* e = s->element(t);
        if (!e || !e->isChordRest()) {
            continue;
        }
        const Tuplet* top = static_cast<const DurationElement*>(e)->topTuplet();
        if (top && top->tick() != tick()) {
            return true;
        }
    }
    return false;
}

// True when any chord or rest is not the first element of its tuplet at some nesting level. The
// walk up the nesting stops after 64 levels.
bool Segment::splitsTuplet() const
{
    for (const EngravingItem* e : m_elist) {
        if (!e || !e->isChordRest()) {
            continue;
        }
        const DurationElement* de = static_cast<const DurationElement*>(e);
        int depth = 0;
        for (const Tuplet* t = de->tuplet(); t && depth < 64; t = t->tuplet(), ++depth) {
            if (t->elements().empty() || t->elements().front() != de) {
                return true;
            }
            de = t;
        }
    }
    return false;
}

// Distance in x to the next segment of the given types with items on the staff. When none follows,
// the distance runs to the measure's last enabled segment, plus that segment's width when it is of
// the given types.
double Segment::widthInStaff(staff_idx_t staffIdx, SegmentType nextSegType) const
{
    const double curX = x();
    for (const Segment* s = next(nextSegType); s; s = s->next(nextSegType)) {
        if (s->hasElements(staffIdx)) {
            return s->x() - curX;
        }
    }
    const Measure* m = measure();
    const Segment* lastSeg = m ? m->segments().last(ElementFlag::ENABLED) : nullptr;
    if (!lastSeg) {
        return 0.0;
    }
    double w = lastSeg->x() - curX;
    if (lastSeg->isType(nextSegType)) {
        w += lastSeg->ldata()->bbox(LD_ACCESS::MAYBE_NOTINITED).width();
    }
    return w;
}

// The same search in ticks over chord-rest and time tick segments. The fallback is the measure's
// end: its last segment's tick plus its length.
Fraction Segment::ticksInStaff(staff_idx_t staffIdx) const
{
    const Fraction t = tick();
    for (const Segment* s = next(SegmentType::ChordRest | SegmentType::TimeTick); s;
         s = s->next(SegmentType::ChordRest | SegmentType::TimeTick)) {
        if (s->hasElements(staffIdx)) {
            return s->tick() - t;
        }
    }
    const Measure* m = measure();
    const Segment* lastSeg = m ? m->last() : nullptr;
    return lastSeg ? lastSeg->tick() + lastSeg->ticks() - t : Fraction(0, 1);
}

// Starts from the measure's length and takes the smallest actual duration. Gap rests, items on
// hidden staves, and invisible items where the measure has voices on that staff are left out.
// Without a measure the start is 0, so the result stays 0.
Fraction Segment::shortestChordRest() const
{
    const Measure* m = measure();
    Fraction shortest = m ? m->ticks() : Fraction(0, 1);
    for (const EngravingItem* e : m_elist) {
        if (!e || !e->isChordRest()) {
            continue;
        }
        if (e->isRest() && static_cast<const Rest*>(e)->isGap()) {
            continue;
        }
        const Staff* st = e->staff();
        if (st && !st->show()) {
            continue;
        }
        if (!e->visible() && m && m->hasVoices(e->staffIdx(), m->tick(), m->ticks(), true)) {
            continue;
        }
        const Fraction t = static_cast<const DurationElement*>(e)->actualTicks();
        if (t < shortest) {
            shortest = t;
        }
    }
    return shortest;
}

// ---------------------------------------------------------------------------
// Positions
// ---------------------------------------------------------------------------

double Segment::x() const
{
    return ldata()->pos().x();
}

// Measure x plus its offset plus the segment's x: a measure at 100 holding a segment at 30 gives
// 130.
double Segment::xPosInSystemCoords() const
{
    const Measure* m = measure();
    return x() + (m ? m->ldata()->pos().x() + m->offset().x() : 0.0);
}

// The inverse: 130 in a measure at 100 stores 30. A non-finite result is stored as 0.
void Segment::setXPosInSystemCoords(double x)
{
    const Measure* m = measure();
    const double mx = m ? m->ldata()->pos().x() + m->offset().x() : 0.0;
    double nx = x - mx;
    if (!std::isfinite(nx)) {
        nx = 0.0;
    }
    mutldata()->setPosX(nx);
}

// ---------------------------------------------------------------------------
// Visiting
// ---------------------------------------------------------------------------

bool Segment::staffShownForScan(staff_idx_t staffIdx, bool placementOverride) const
{
    // A time signature placement other than the default shows every staff.
    if (placementOverride) {
        return true;
    }
    const Measure* m = measure();
    const Staff* st = score()->staff(staffIdx);
    if (m && m->visible(staffIdx) && st && st->show()) {
        return true;
    }
    if (!m) {
        return false;
    }
    // An end bar line is also shown when the next measure in the same system is visible on the
    // staff, or when the measure shows a cutaway clef there.
    if (isEndBarLineType()) {
        const Measure* nm = m->nextMeasure();
        if (nm && nm->system() == m->system() && nm->visible(staffIdx) && st && st->show()) {
            return true;
        }
        return m->isCutawayClef(staffIdx);
    }
    if (m_segmentType == SegmentType::Clef) {
        return m->isCutawayClef(staffIdx);
    }
    return false;
}

// Visits slot items of shown staves and qualifying annotations. Only staves present both in the
// score and in the slots are scanned.
void Segment::scanElements(std::function<void(EngravingItem*)> func)
{
    if (!score()) {
        return;
    }
    const bool placementOverride = isType(SegmentType::TimeSigType)
                                   && score()->style().value(Sid::timeSigPlacement).toInt() != 0;
    const size_t nstaves = std::min(score()->nstaves(), m_elist.size() / kVoices);
    for (staff_idx_t staffIdx = 0; staffIdx < nstaves; ++staffIdx) {
        if (!staffShownForScan(staffIdx, placementOverride)) {
            continue;
        }
        for (track_idx_t t = staffIdx * kVoices; t < (staffIdx + 1) * kVoices; ++t) {
            if (EngravingItem* e = m_elist[t]) {
                e->scanElements(func);
            }
        }
    }
    const Measure* m = measure();
    for (EngravingItem* a : m_annotations) {
        // System annotations are always visited; others only when the measure is visible on their
        // staff, so without a measure only system annotations are visited.
        if (a->systemFlag() || (m && m->visible(a->staffIdx()))) {
            a->scanElements(func);
        }
    }
}

// ---------------------------------------------------------------------------
// Properties
// ---------------------------------------------------------------------------

PropertyValue Segment::getProperty(Pid id) const
{
    switch (id) {
    case Pid::LEADING_SPACE: return m_extraLeadingSpace;
    case Pid::END_OF_MEASURE_CHANGE: return endOfMeasureChange();
    case Pid::TICK: return m_tick;
    default: return EngravingItem::getProperty(id);
    }
}

// Leading space accepts a spatium or real value and otherwise becomes 0; every slot item is then
// marked as not generated. A tick that is not a fraction becomes 0. Handled properties trigger
// layout, while the others go to the base class.
bool Segment::setProperty(Pid id, const PropertyValue& v)
{
    switch (id) {
    case Pid::LEADING_SPACE:
        m_extraLeadingSpace = (v.type() == P_TYPE::SPATIUM || v.type() == P_TYPE::REAL) ? v.value<Spatium>() : Spatium(0.0);
        for (EngravingItem* e : m_elist) {
            if (e) {
                e->setGenerated(false);
            }
        }
        break;
    case Pid::END_OF_MEASURE_CHANGE:
        setEndOfMeasureChange(v.value<bool>());
        break;
    case Pid::TICK:
        m_tick = v.type() == P_TYPE::FRACTION ? v.value<Fraction>() : Fraction(0, 1);
        break;
    default:
        return EngravingItem::setProperty(id, v);
    }
    triggerLayout();
    return true;
}

PropertyValue Segment::propertyDefault(Pid id) const
{
    // Leading space defaults to zero spatium.
    if (id == Pid::LEADING_SPACE) {
        return Spatium(0.0);
    }
    return EngravingItem::propertyDefault(id);
}

// ---------------------------------------------------------------------------
// Navigation
// ---------------------------------------------------------------------------

namespace {
//! The first or last segment of the next or previous measure accepted by the
//! predicate, walking on from there.
template<typename Accept>
Segment* walkForward(const Segment* from, bool mm, Accept accept)
{
    // Finishes the current measure, then goes on from each next measure's first segment. mm picks
    // the chain that includes multi-measure rests. A measure without segments ends the walk with
    // null rather than being skipped.
    const Segment* s = from->next();
    const Measure* m = from->measure();
    for (;;) {
        while (s) {
            if (accept(s)) {
                return const_cast<Segment*>(s);
            }
            s = s->next();
        }
        if (!m) {
            return nullptr;
        }
        m = mm ? m->nextMeasureMM() : m->nextMeasure();
        if (!m || !m->first()) {
            return nullptr;
        }
        s = m->first();
    }
}

template<typename Accept>
Segment* walkBackward(const Segment* from, bool mm, Accept accept)
{
    const Segment* s = from->prev();
    const Measure* m = from->measure();
    for (;;) {
        while (s) {
            if (accept(s)) {
                return const_cast<Segment*>(s);
            }
            s = s->prev();
        }
        if (!m) {
            return nullptr;
        }
        // The mirror walk: from each previous measure's last segment backwards.
        m = mm ? m->prevMeasureMM() : m->prevMeasure();
        if (!m || !m->last()) {
            return nullptr;
        }
        s = m->last();
    }
}

// Accepts every segment, for the plain next1 and prev1 walks.
bool any(const Segment*)
{
    return true;
}
}

// Stays inside this measure, starting after this segment; the prev variant starts before it.
Segment* Segment::next(SegmentType types) const
{
    for (Segment* s = m_next; s; s = s->next()) {
        if (s->isType(types)) {
            return s;
        }
    }
    return nullptr;
}

Segment* Segment::prev(SegmentType types) const
{
    for (Segment* s = m_prev; s; s = s->prev()) {
        if (s->isType(types)) {
            return s;
        }
    }
    return nullptr;
}

// Within this measure only, the next segment of the given types that has items on the staff.
Segment* Segment::nextInStaff(staff_idx_t staffIdx, SegmentType types) const
{
    for (Segment* s = next(types); s; s = s->next(types)) {
        if (s->hasElements(staffIdx)) {
            return s;
        }
    }
    return nullptr;
}

// Enabled and active variants also stay inside this measure.
Segment* Segment::nextEnabled() const
{
    for (Segment* s = m_next; s; s = s->next()) {
        if (s->enabled()) {
            return s;
        }
    }
    return nullptr;
}

Segment* Segment::prevEnabled() const
{
    for (Segment* s = m_prev; s; s = s->prev()) {
        if (s->enabled()) {
            return s;
        }
    }
    return nullptr;
}

Segment* Segment::nextActive() const
{
    for (Segment* s = m_next; s; s = s->next()) {
        if (s->isActive()) {
            return s;
        }
    }
    return nullptr;
}

Segment* Segment::prevActive() const
{
    for (Segment* s = m_prev; s; s = s->prev()) {
        if (s->isActive()) {
            return s;
        }
    }
    return nullptr;
}

// Within this measure, the previous segment of the given types with an item in exactly this track.
Segment* Segment::prevWithElementsOnTrack(track_idx_t track, SegmentType types) const
{
    for (Segment* s = prev(types); s; s = s->prev(types)) {
        if (s->element(track)) {
            return s;
        }
    }
    return nullptr;
}

// The next1 and prev1 family crosses measure boundaries through walkForward and walkBackward; the
// MM forms follow the multi-measure rest chain.
Segment* Segment::next1() const
{
    return walkForward(this, false, any);
}

Segment* Segment::next1MM() const
{
    return walkForward(this, true, any);
}

Segment* Segment::next1(SegmentType types) const
{
    return walkForward(this, false, [types](const Segment* s) { return s->isType(types); });
}

Segment* Segment::next1MM(SegmentType types) const
{
    return walkForward(this, true, [types](const Segment* s) { return s->isType(types); });
}

Segment* Segment::next1enabled() const
{
    return walkForward(this, false, [](const Segment* s) { return s->enabled(); });
}

Segment* Segment::next1MMenabled() const
{
    return walkForward(this, true, [](const Segment* s) { return s->enabled(); });
}

// The first later segment of the given types, in this or a following measure, with items on the
// staff.
Segment* Segment::next1WithElemsOnStaff(staff_idx_t staffIdx, SegmentType types) const
{
    return walkForward(this, false, [=](const Segment* s) { return s->isType(types) && s->hasElements(staffIdx); });
}

Segment* Segment::next1WithElemsOnTrack(track_idx_t track, SegmentType types) const
{
    return walkForward(this, false, [=](const Segment* s) { return s->isType(types) && s->element(track); });
}

Segment* Segment::prev1() const
{
    return walkBackward(this, false, any);
}

Segment* Segment::prev1MM() const
{
    return walkBackward(this, true, any);
}

Segment* Segment::prev1(SegmentType types) const
{
    return walkBackward(this, false, [types](const Segment* s) { return s->isType(types); });
}

Segment* Segment::prev1MM(SegmentType types) const
{
    return walkBackward(this, true, [types](const Segment* s) { return s->isType(types); });
}

Segment* Segment::prev1enabled() const
{
    return walkBackward(this, false, [](const Segment* s) { return s->enabled(); });
}

Segment* Segment::prev1MMenabled() const
{
    return walkBackward(this, true, [](const Segment* s) { return s->enabled(); });
}

Segment* Segment::prev1WithElemsOnStaff(staff_idx_t staffIdx, SegmentType types) const
{
    return walkBackward(this, false, [=](const Segment* s) { return s->isType(types) && s->hasElements(staffIdx); });
}

Segment* Segment::prev1WithElemsOnTrack(track_idx_t track, SegmentType types) const
{
    return walkBackward(this, false, [=](const Segment* s) { return s->isType(types) && s->element(track); });
}

// With sameStaff the search widens to every voice of the track's staff: track 2*kVoices+1 checks
// tracks 2*kVoices to 3*kVoices-1. With track nidx any chord-rest segment matches.
Segment* Segment::nextCR(track_idx_t track, bool sameStaff) const
{
    track_idx_t strack = track;
    track_idx_t etrack = track + 1;
    if (sameStaff && track != orva::nidx) {
        strack = (track / kVoices) * kVoices;
        etrack = strack + kVoices;
    }
    return walkForward(this, false, [=](const Segment* s) {
        if (!s->isChordRestType()) {
            return false;
        }
        if (track == orva::nidx) {
            return true;
        }
        for (track_idx_t t = strack; t < etrack; ++t) {
            if (s->element(t)) {
                return true;
            }
        }
        return false;
    });
}

// Starts with this segment itself. With stopAtMeasureBoundary the search ends at the edge of the
// measure; otherwise it crosses into other measures.
ChordRest* Segment::nextChordRest(track_idx_t track, bool backwards, bool stopAtMeasureBoundary) const
{
    for (const Segment* s = this; s;) {
        if (EngravingItem* e = s->element(track)) {
            if (e->isChordRest()) {
                return static_cast<ChordRest*>(e);
            }
        }
        if (stopAtMeasureBoundary) {
            s = backwards ? s->prev() : s->next();
        } else {
            s = backwards ? s->prev1() : s->next1();
        }
    }
    return nullptr;
}

namespace {
// A repeat start measure right after a repeat end measure, where clefs and signatures can go
// either side of the start repeat bar line.
bool repeatCase(const Measure* m)
{
    if (!m || !m->repeatStart()) {
        return false;
    }
    const Measure* pm = m->prevMeasure();
    return pm && pm->repeatEnd();
}

const Clef* firstClef(const Segment* s)
{
    for (const EngravingItem* e : s->elist()) {
        if (e && e->isClef()) {
            return static_cast<const Clef*>(e);
        }
    }
    return nullptr;
}

// A header clef segment, or any other non-clef segment at relative tick 0 in a measure that has a
// header clef segment.
bool isHeaderLike(const Segment* s)
{
    if (s->segmentType() == SegmentType::HeaderClef) {
        return true;
    }
    const Measure* m = s->measure();
    return s->rtick().numerator() == 0 && m && m->findSegmentR(SegmentType::HeaderClef, Fraction(0, 1))
           && s->segmentType() != SegmentType::Clef;
}

bool isSigType(SegmentType t)
{
    return t == SegmentType::Clef || t == SegmentType::KeySig || t == SegmentType::TimeSig;
}
}

// Decides whether this segment belongs before nsg at the same place. An end-of-measure change only
// goes at its measure's end tick and before spanning bar lines there. In the repeat case the style
// setting puts clefs and signatures on one side of the start repeat bar line. A clef goes after a
// bar line only when its setting says AFTER. Otherwise the order of the segment type values
// decides.
bool Segment::goesBefore(const Segment* nsg) const
{
    const SegmentType me = m_segmentType;
    const SegmentType other = nsg->segmentType();
    const Measure* m = measure();
    if (endOfMeasureChange()) {
        if (!m || nsg->tick() != m->endTick()) {
            return false;
        }
        if (hasAny(other, SegmentType::SpanningBarLineType)) {
            return true;
        }
    }
    const bool repeat = repeatCase(m);
    const bool changesBetween = score() && score()->style().value(Sid::changesBetweenEndStartRepeat).value<bool>();
    if (repeat && other == SegmentType::StartRepeatBarLine && isSigType(me)) {
        return changesBetween;
    }
    if (repeat && me == SegmentType::StartRepeatBarLine && isSigType(other)) {
        return !changesBetween;
    }
    if (me == SegmentType::Clef && hasAny(other, SegmentType::SpanningBarLineType)) {
        const Clef* c = firstClef(this);
        return !c || c->clefToBarlinePos() != ClefToBarlinePosition::AFTER;
    }
    if (hasAny(me, SegmentType::SpanningBarLineType) && other == SegmentType::Clef) {
        const Clef* c = firstClef(nsg);
        return c && c->clefToBarlinePos() == ClefToBarlinePosition::AFTER;
    }
    // bothAtZero uses this segment's relative tick and nsg's relative tick.
    const bool bothAtZero = m_tick.numerator() == 0 && nsg->rtick().numerator() == 0;
    if (me == SegmentType::Clef && (other == SegmentType::KeySig || other == SegmentType::TimeSig) && bothAtZero
        && !isHeaderLike(nsg) && repeat) {
        return true;
    }
    if ((me == SegmentType::KeySig || me == SegmentType::TimeSig) && other == SegmentType::Clef && bothAtZero
        && !isHeaderLike(this) && repeat) {
        return false;
    }
    return static_cast<int32_t>(me) < static_cast<int32_t>(other);
}

// Earlier ticks come first. At the same tick, this segment is less than s only when s is found
// walking forward before the tick changes; any other case, s itself included, gives false.
bool Segment::operator<(const Segment& s) const
{
    const Fraction t1 = tick();
    const Fraction t2 = s.tick();
    if (t1 < t2) {
        return true;
    }
    if (t2 < t1) {
        return false;
    }
    for (const Segment* ns = next1(); ns && ns->tick() == t1; ns = ns->next1()) {
        if (ns == &s) {
            return true;
        }
    }
    return false;
}

// The mirror of operator<, walking backwards through segments at the same tick.
bool Segment::operator>(const Segment& s) const
{
    const Fraction t1 = tick();
    const Fraction t2 = s.tick();
    if (t1 > t2) {
        return true;
    }
    if (t1 < t2) {
        return false;
    }
    for (const Segment* ns = prev1(); ns && ns->tick() == t1; ns = ns->prev1()) {
        if (ns == &s) {
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------
// Keyboard navigation
// ---------------------------------------------------------------------------

namespace {
//! A chord hands out its notes: the highest or the lowest.
EngravingItem* noteOrItem(EngravingItem* e, bool highest)
{
    if (e && e->isChord()) {
        const Chord* c = static_cast<const Chord*>(e);
        if (!c->notes().empty()) {
            return highest ? static_cast<EngravingItem*>(c->notes().back()) : static_cast<EngravingItem*>(c->notes().front());
        }
    }
    return e;
}

// Chords, rests and tuplets carry a duration and may lead into their tuplet.
bool isDurationItem(const EngravingItem* e)
{
    return e->isChordRest() || e->isTuplet();
}

//! For a note of one of the chord's grace chords before it: the first note of the next one, else
//! the chord's top note. Null when the note is not of a grace chord before the chord.
EngravingItem* nextAfterGraceBefore(Chord* chord, const EngravingItem* e)
{
    const GraceNotesGroup& before = chord->graceNotesBefore();
    for (size_t i = 0; i < before.size(); ++i) {
        const std::vector<Note*>& graceNotes = before[i]->notes();
        if (std::find(graceNotes.begin(), graceNotes.end(), e) == graceNotes.end()) {
            continue;
        }
        for (size_t j = i + 1; j < before.size(); ++j) {
            if (!before[j]->notes().empty()) {
                return before[j]->notes().front();
            }
        }
        return noteOrItem(chord, true);
    }
    return nullptr;
}
}

// In a chord-rest segment, the staff's first filled voice, entered at a chord's top note. Other
// non-bar-line segments give the staff's first track.
EngravingItem* Segment::firstElementForNavigation(size_t staffIdx) const
{
    if (isChordRestType()) {
        for (track_idx_t t = staffIdx * kVoices; t < (staffIdx + 1) * kVoices; ++t) {
            if (EngravingItem* e = element(t)) {
                return noteOrItem(e, true);
            }
        }
        return nullptr;
    }
    if (isType(SegmentType::SpanningBarLineType)) {
        // A bar line that reaches down from a staff above serves this staff too.
        for (size_t k = staffIdx + 1; k > 0; --k) {
            const staff_idx_t n = k - 1;
            EngravingItem* e = element(n * kVoices);
            // The staff's own bar line counts, and so does one from a staff above that spans down.
            if (e && e->isBarLine() && (n == staffIdx || static_cast<const BarLine*>(e)->spanStaff())) {
                return e;
            }
            // Any other item on a staff above ends the search, so only the nearest filled staff
            // above is considered.
            if (e && n != staffIdx) {
                break;
            }
        }
        return nullptr;
    }
    return element(staffIdx * kVoices);
}

// Chord-rest segments search from the staff's last voice down, entering a chord at its lowest
// note; other segments answer like firstElementForNavigation.
EngravingItem* Segment::lastElementForNavigation(size_t staffIdx) const
{
    if (isChordRestType()) {
        for (track_idx_t t = (staffIdx + 1) * kVoices; t > staffIdx * kVoices; --t) {
            if (EngravingItem* e = element(t - 1)) {
                return noteOrItem(e, false);
            }
        }
        return nullptr;
    }
    return firstElementForNavigation(staffIdx);
}

// The staff's first filled track in voice order, whatever the segment type.
EngravingItem* Segment::firstElement(staff_idx_t staffIdx) const
{
    for (track_idx_t t = staffIdx * kVoices; t < (staffIdx + 1) * kVoices; ++t) {
        if (EngravingItem* e = element(t)) {
            return e;
        }
    }
    return nullptr;
}

// The first slot item on the staff, matched by staffIdx. An item that opens its direct tuplet
// hands over to the tuplet. Time tick segments give null.
EngravingItem* Segment::firstElementOfSegment(staff_idx_t staffIdx) const
{
    if (isTimeTickType()) {
        return nullptr;
    }
    for (EngravingItem* e : m_elist) {
        if (!e || e->staffIdx() != staffIdx) {
            continue;
        }
        if (isDurationItem(e)) {
            const DurationElement* de = static_cast<const DurationElement*>(e);
            const Tuplet* t = de->tuplet();
            // Only the item's direct tuplet is checked, not enclosing ones.
            if (t && !t->elements().empty() && t->elements().front() == de) {
                return const_cast<Tuplet*>(t);
            }
        }
        // A chord is entered at the grace notes played before it.
        if (e->isChord()) {
            return static_cast<Chord*>(e)->firstGraceOrNote();
        }
        return e;
    }
    return nullptr;
}

// Searched from the last slot back. Anything but a chord is returned as it stands.
EngravingItem* Segment::lastElementOfSegment(staff_idx_t staffIdx) const
{
    if (isTimeTickType()) {
        return nullptr;
    }
    for (auto it = m_elist.rbegin(); it != m_elist.rend(); ++it) {
        EngravingItem* e = *it;
        if (!e || e->staffIdx() != staffIdx) {
            continue;
        }
        if (!e->isChord()) {
            return e;
        }
        // A chord's last navigable item: its grace notes after, its marks, else its top note.
        Chord* c = static_cast<Chord*>(e);
        const GraceNotesGroup& after = c->graceNotesAfter();
        if (!after.empty() && after.back() && !after.back()->notes().empty()) {
            return after.back()->notes().back();
        }
        if (!c->articulations().empty()) {
            Articulation* a = c->articulations().back();
            // A tapping hands over to its lower half slur's first segment, then its upper one's,
            // when either exists.
            if (a && a->type() == ElementType::TAPPING) {
                const Tapping* tap = static_cast<const Tapping*>(a);
                for (const TappingHalfSlur* half : { tap->halfSlurBelow(), tap->halfSlurAbove() }) {
                    if (half && !half->spannerSegments().empty()) {
                        return half->spannerSegments().front();
                    }
                }
            }
            if (a) {
                return a;
            }
        }
        Note* up = c->upNote();
        return up ? static_cast<EngravingItem*>(up) : e;
    }
    return nullptr;
}

// Finds e among the slots or among a chord's notes. From a note it moves to the next lower note,
// then to the top note of the next filled track on the staff. The loop stops before the last slot,
// so an item found only there gives null.
EngravingItem* Segment::nextElementOfSegment(EngravingItem* e, staff_idx_t staffIdx) const
{
    const size_t n = m_elist.empty() ? 0 : m_elist.size() - 1;
    for (track_idx_t track = 0; track < n; ++track) {
        EngravingItem* el = m_elist[track];
        if (!el) {
            continue;
        }
        bool fromNextTracks = false;
        if (el == e) {
            fromNextTracks = true;
        } else if (el->isChord()) {
            Chord* chord = static_cast<Chord*>(el);
            const std::vector<Note*>& notes = chord->notes();
            auto it = std::find(notes.begin(), notes.end(), e);
            if (it == notes.end()) {
                // The walk enters a chord at its grace notes before it: from one of them it goes
                // on to the next grace chord, then to the chord itself.
                if (EngravingItem* n = nextAfterGraceBefore(chord, e)) {
                    return n;
                }
                continue;
            }
            // Assumes the notes are ordered so that stepping back moves to the next lower note,
            // matching noteOrItem taking back() as the highest.
            if (it != notes.begin()) {
                return *(it - 1);
            }
            fromNextTracks = true;
        }
        if (fromNextTracks) {
            for (track_idx_t t = track + 1; t < m_elist.size(); ++t) {
                EngravingItem* next = m_elist[t];
                if (next && next->staffIdx() == staffIdx) {
                    return noteOrItem(next, true);
                }
            }
            return nullptr;
        }
    }
    return nullptr;
}

// The reverse: from a note to the next higher one, then from the chord or item to the lowest note
// of the nearest lower track on the staff. The loop ends before slot 0, so an item there is never
// matched.
EngravingItem* Segment::prevElementOfSegment(EngravingItem* e, staff_idx_t staffIdx) const
{
    auto lowerItem = [&](track_idx_t from) -> EngravingItem* {
        for (track_idx_t t = from; t > 0; --t) {
            EngravingItem* prev = m_elist[t - 1];
            if (prev && prev->staffIdx() == staffIdx) {
                // When the nearest earlier item is not on e's staff the step yields null rather
                // than crossing staves.
                return prev->staffIdx() == e->staffIdx() ? noteOrItem(prev, false) : nullptr;
            }
        }
        return nullptr;
    };
    for (track_idx_t track = m_elist.size(); track > 1; --track) {
        EngravingItem* el = m_elist[track - 1];
        if (!el) {
            continue;
        }
        if (el == e) {
            return lowerItem(track - 1);
        }
        if (el->isChord()) {
            const std::vector<Note*>& notes = static_cast<const Chord*>(el)->notes();
            auto it = std::find(notes.begin(), notes.end(), e);
            if (it == notes.end()) {
                continue;
            }
            if (it + 1 != notes.end()) {
                return *(it + 1);
            }
            return lowerItem(track - 1);
        }
    }
    return nullptr;
}

// The first and last annotations on a staff in list order.
EngravingItem* Segment::firstAnnotation(staff_idx_t staffIdx) const
{
    for (EngravingItem* a : m_annotations) {
        if (a->staffIdx() == staffIdx) {
            return a;
        }
    }
    return nullptr;
}

EngravingItem* Segment::lastAnnotation(staff_idx_t staffIdx) const
{
    for (auto it = m_annotations.rbegin(); it != m_annotations.rend(); ++it) {
        EngravingItem* e = *it;
        // A null entry fails the assertion and is passed over.
        ON_ASSERT_FAILED(e) {
            continue;
        }
        if (e->staffIdx() == staffIdx) {
            return e;
        }
    }
    return nullptr;
}

// The next annotation in list order on e's staff; null when e is not listed here.
EngravingItem* Segment::nextAnnotation(const EngravingItem* e) const
{
    auto it = std::find(m_annotations.begin(), m_annotations.end(), e);
    if (it == m_annotations.end()) {
        return nullptr;
    }
    for (++it; it != m_annotations.end(); ++it) {
        if ((*it)->staffIdx() == e->staffIdx()) {
            return *it;
        }
    }
    return nullptr;
}

// When e is not listed, find returns end and the loop does not run, so the result is null.
EngravingItem* Segment::prevAnnotation(const EngravingItem* e) const
{
    auto it = std::find(m_annotations.begin(), m_annotations.end(), e);
    while (it != m_annotations.begin() && it != m_annotations.end()) {
        --it;
        if ((*it)->staffIdx() == e->staffIdx()) {
            return *it;
        }
    }
    return nullptr;
}

// The walks across segments follow the selection, which comes with the
// score's navigation commands.
namespace {
// The item navigated from: the selection's single item, else the first (next) or last (prev) of
// its list.
EngravingItem* segmentNavFrom(const Score* sc, bool forward)
{
    const Selection& sel = sc->selection();
    if (EngravingItem* e = sel.element()) {
        return e;
    }
    const std::vector<EngravingItem*>& list = sel.elements();
    if (list.empty()) {
        return nullptr;
    }
    return forward ? list.front() : list.back();
}

// The items that navigation treats like a column's annotations.
bool segmentNavIsAnnotationLike(const EngravingItem* e, bool forward)
{
    // Tuplets count when going forward and sound flags when going back.
    switch (e->type()) {
    case ElementType::TUPLET:
        return forward;
    case ElementType::SOUND_FLAG:
        return !forward;
    case ElementType::INSTRUMENT_CHANGE:
    case ElementType::STAFF_STATE:
    case ElementType::HARP_DIAGRAM:
    case ElementType::STRING_TUNINGS:
    case ElementType::FRET_DIAGRAM:
    case ElementType::HARMONY:
        return true;
    default:
        return isPlainAnnotation(e->type());
    }
}

// The hammer-on/pull-off letter on the staff, in the column's system, whose first (or second)
// chord lies in the column: the letter sits between its two chords.
EngravingItem* segmentNavHopoText(const Segment* seg, staff_idx_t staffIdx, bool atStart)
{
    // A segment outside any system gives null.
    const System* sys = seg ? seg->system() : nullptr;
    if (!sys) {
        return nullptr;
    }
    for (SpannerSegment* ss : sys->spannerSegments()) {
        if (!ss || ss->type() != ElementType::HAMMER_ON_PULL_OFF_SEGMENT || ss->staffIdx() != staffIdx) {
            continue;
        }
        for (HammerOnPullOffText* t : static_cast<HammerOnPullOffSegment*>(ss)->hopoText()) {
            const Chord* c = t ? (atStart ? t->startChord() : t->endChord()) : nullptr;
            if (c && c->segment() == seg) {
                return t;
            }
        }
    }
    return nullptr;
}

// The lock indicator that navigation visits where a locked run of measures ends.
EngravingItem* segmentNavLockIndicator(const MeasureBase* mb)
{
    if (!mb || !mb->isEndOfSystemLock() || !mb->system()) {
        return nullptr;
    }
    const std::vector<SystemLockIndicator*>& indicators = mb->system()->lockIndicators();
    return indicators.empty() ? nullptr : static_cast<EngravingItem*>(indicators.front());
}

// Ties, laissez vibrer, partial ties and glissandi always count; guitar bends only forward, note
// lines only back.
bool segmentNavIsTieLike(const EngravingItem* e, bool forward)
{
    switch (e->type()) {
    case ElementType::TIE_SEGMENT:
    case ElementType::LAISSEZ_VIB_SEGMENT:
    case ElementType::PARTIAL_TIE_SEGMENT:
    case ElementType::GLISSANDO_SEGMENT:
        return true;
    case ElementType::GUITAR_BEND_SEGMENT:
        return forward;
    case ElementType::NOTELINE_SEGMENT:
        return !forward;
    default:
        return false;
    }
}

// A fret diagram that carries a chord symbol hands over to the chord symbol.
EngravingItem* segmentNavAdjust(EngravingItem* e)
{
    if (e && e->type() == ElementType::FRET_DIAGRAM) {
        if (Harmony* h = static_cast<FretDiagram*>(e)->harmony()) {
            return h;
        }
    }
    return e;
}

// Climbs parents to the first segment; null when the item is not inside one.
Segment* segmentNavSegmentOf(EngravingItem* e)
{
    for (EngravingObject* p = e; p; p = p->explicitParent()) {
        if (p->isSegment()) {
            return static_cast<Segment*>(p);
        }
    }
    return nullptr;
}

// The first and last spanners starting at this segment on the staff, answered by their first or
// last segment.
EngravingItem* segmentNavFirstSpannerSegment(const Segment* s, staff_idx_t staffIdx)
{
    Spanner* sp = s->firstSpanner(staffIdx);
    return sp && !sp->spannerSegments().empty() ? sp->spannerSegments().front() : nullptr;
}

// Going back, the line that the way forward meets last among those starting at the column.
EngravingItem* segmentNavLastSpannerFirstSegment(const Segment* s, staff_idx_t staffIdx)
{
    Spanner* sp = s->lastSpanner(staffIdx);
    return sp && !sp->spannerSegments().empty() ? sp->spannerSegments().front() : nullptr;
}

EngravingItem* segmentNavLastSpannerSegment(const Segment* s, staff_idx_t staffIdx)
{
    Spanner* sp = s->lastSpanner(staffIdx);
    return sp && !sp->spannerSegments().empty() ? sp->spannerSegments().back() : nullptr;
}

// The item navigation starts from: a note's or rest's own item, a chord's note, else the item.
EngravingItem* segmentNavStart(EngravingItem* e)
{
    EngravingObject* p = e->explicitParent();
    if (p && (p->isNote() || p->isRest())) {
        return static_cast<EngravingItem*>(p);
    }
    if (p && p->isChord()) {
        return e->isNote() ? e : static_cast<EngravingItem*>(p);
    }
    return e;
}

// Frames and other boxes between measures are navigation stops too.
bool segmentNavIsFrame(const MeasureBase* mb)
{
    return mb && mb->isBox();
}

// The last filled slot on the staff, searched from the last track down, as the walk backwards
// lands on it.
EngravingItem* segmentNavLastOnStaff(const Segment* s, staff_idx_t staffIdx, track_idx_t tracks)
{
    for (track_idx_t t = tracks; t > 0; --t) {
        EngravingItem* e = s->element(t - 1);
        if (e && e->staffIdx() == staffIdx) {
            return e;
        }
    }
    return nullptr;
}

// What a walk backwards answers for an item found: the last thing drawn before its column.
EngravingItem* segmentNavBefore(EngravingItem* x)
{
    // A chord or rest, or a note through its chord, answers with the last item drawn before its
    // segment; anything else answers for itself.
    if (!x) {
        return nullptr;
    }
    if (x->isChordRest()) {
        return static_cast<ChordRest*>(x)->lastElementBeforeSegment();
    }
    if (x->isNote()) {
        return static_cast<Note*>(x)->chord()->lastElementBeforeSegment();
    }
    return x;
}
}

// Steps forward from the selected item on the staff. Annotations, the segment itself, ties and
// slot items each take their own order through notes, annotations, spanners, hammer-on letters,
// measure texts, frames and later columns. Past the last column the score's last element is the
// answer.
EngravingItem* Segment::nextElement(size_t staffIdx)
{
    Score* sc = score();
    EngravingItem* e = sc ? segmentNavFrom(sc, true) : nullptr;
    if (!e) {
        return nullptr;
    }

    // From an annotation: the next one here, a spanner starting here, then the columns after.
    if (segmentNavIsAnnotationLike(e, true)) {
        // Only an annotation of this segment that is not the last listed can step to a sibling.
        if (e->explicitParent() == this && !m_annotations.empty() && e != m_annotations.back()) {
            if (EngravingItem* n = nextAnnotation(e)) {
                return segmentNavAdjust(n);
            }
        }
        if (EngravingItem* ss = segmentNavFirstSpannerSegment(this, staffIdx)) {
            return ss;
        }
        // After annotations, time tick columns offer only annotations; other columns offer their
        // first element before their annotations.
        for (Segment* s = next1MMenabled(); s; s = s->next1MMenabled()) {
            if (!s->isType(SegmentType::TimeTick)) {
                if (EngravingItem* f = s->firstElementOfSegment(staffIdx)) {
                    return f;
                }
            }
            if (EngravingItem* a = s->firstAnnotation(staffIdx)) {
                return segmentNavAdjust(a);
            }
        }
        return nullptr;
    }

    // From the segment itself, its annotations come before the spanners starting here and before
    // later columns.
    if (e->isSegment()) {
        if (EngravingItem* a = firstAnnotation(staffIdx)) {
            return segmentNavAdjust(a);
        }
        if (EngravingItem* ss = segmentNavFirstSpannerSegment(this, staffIdx)) {
            return ss;
        }
        // Here a column's annotations are offered before its elements, unlike the walk from an
        // annotation.
        for (Segment* s = next1MMenabled(); s; s = s->next1MMenabled()) {
            if (EngravingItem* a = s->firstAnnotation(staffIdx)) {
                return segmentNavAdjust(a);
            }
            if (!s->isType(SegmentType::TimeTick)) {
                if (EngravingItem* f = s->firstElementOfSegment(staffIdx)) {
                    return f;
                }
            }
        }
        return nullptr;
    }

    EngravingItem* start = nullptr;
    Segment* seg = nullptr;
    if (segmentNavIsTieLike(e, true)) {
        // A tie's way on starts at the note it leaves.
        const Spanner* sp = static_cast<SpannerSegment*>(e)->spanner();
        start = sp ? sp->startElement() : nullptr;
        seg = start ? segmentNavSegmentOf(start) : nullptr;
    } else {
        start = segmentNavStart(e);
        seg = segmentNavSegmentOf(start);
    }
    if (!start || !seg) {
        return nullptr;
    }
    // Other items and notes of the same column come first.
    if (EngravingItem* r = seg->nextElementOfSegment(start, staffIdx)) {
        return r;
    }
    // The emptiness test uses this segment's annotations while the annotation taken is seg's.
    if (!m_annotations.empty()) {
        if (EngravingItem* a = seg->firstAnnotation(staffIdx)) {
            // A staff text with a sound flag hands over to the flag.
            if (a->type() == ElementType::STAFF_TEXT && static_cast<StaffText*>(a)->hasSoundFlag()) {
                return static_cast<EngravingItem*>(static_cast<StaffText*>(a)->soundFlag());
            }
            return segmentNavAdjust(a);
        }
    }
    if (EngravingItem* ss = segmentNavFirstSpannerSegment(this, staffIdx)) {
        return ss;
    }
    if (EngravingItem* letter = segmentNavHopoText(this, staffIdx, true)) {
        return letter;
    }

    // Measure-level stops are offered once, when the walk first leaves this segment's measure.
    bool crossed = false;
    for (Segment* s = seg->next1MMenabled(); s; s = s->next1MMenabled()) {
        if (s->isType(SegmentType::TimeTick)) {
            if (EngravingItem* a = s->firstAnnotation(staffIdx)) {
                return segmentNavAdjust(a);
            }
            if (EngravingItem* ss = segmentNavFirstSpannerSegment(s, staffIdx)) {
                return ss;
            }
            continue;
        }
        if (!crossed && s->measure() != measure()) {
            crossed = true;
            MeasureBase* nmb = measure() ? measure()->nextMM() : nullptr;
            // The next column not being in the next measure means a frame lies between; the frame
            // is returned.
            if (nmb && s->measure() != nmb) {
                // A frame lies between the two measures.
                return nmb;
            }
            // A leading text on e's staff, or a layout break when e is on staff 0, is visited
            // before the next measure's columns.
            if (nmb && !nmb->el().empty()) {
                EngravingItem* f = nmb->el().front();
                if ((f->isTextBase() && f->staffIdx() == e->staffIdx())
                    || (f->type() == ElementType::LAYOUT_BREAK && e->staffIdx() == 0)) {
                    return f;
                }
            }
            if (EngravingItem* lock = segmentNavLockIndicator(nmb)) {
                return lock;
            }
        }
        if (EngravingItem* f = s->firstElementOfSegment(staffIdx)) {
            return f;
        }
        if (EngravingItem* a = s->firstAnnotation(staffIdx)) {
            return segmentNavAdjust(a);
        }
    }
    // A frame right after this measure is offered before falling back to the score's last element.
    MeasureBase* after = measure() ? measure()->next() : nullptr;
    if (segmentNavIsFrame(after)) {
        return after;
    }
    return sc->lastElement(true);
}

// Steps backward from the selected item. It mirrors nextElement, and items found in earlier
// columns are answered through segmentNavBefore so the walk lands on the last thing drawn before
// them. Past the first column the score's first element is the answer.
EngravingItem* Segment::prevElement(size_t staffIdx)
{
    Score* sc = score();
    EngravingItem* e = sc ? segmentNavFrom(sc, false) : nullptr;
    if (!e) {
        return nullptr;
    }
    const track_idx_t tracks = sc->ntracks();

    // A staff text with a sound flag steps to its flag first.
    if (e->type() == ElementType::STAFF_TEXT && static_cast<StaffText*>(e)->hasSoundFlag()) {
        return static_cast<EngravingItem*>(static_cast<StaffText*>(e)->soundFlag());
    }
    if (segmentNavIsAnnotationLike(e, false)) {
        if (e->explicitParent() == this && !m_annotations.empty() && e != m_annotations.front()) {
            if (EngravingItem* p = prevAnnotation(e)) {
                return p;
            }
        }
        // Spanners ending the walk back are taken from the previous segment, or from the previous
        // measure's last segment when this one is first.
        Segment* before = prev();
        if (!before && measure() && measure()->prevMeasure()) {
            before = measure()->prevMeasure()->last();
        }
        if (before) {
            if (EngravingItem* ss = segmentNavLastSpannerSegment(before, staffIdx)) {
                return ss;
            }
        }
        // In a segment that is not a chord-rest segment, its own last element comes next, and a
        // time tick segment falls back to the previous column's last element.
        if (!isChordRestType()) {
            if (EngravingItem* l = lastElementOfSegment(staffIdx)) {
                return l;
            }
            if (isType(SegmentType::TimeTick)) {
                Segment* p = prev1MMenabled();
                return p ? p->lastElementOfSegment(staffIdx) : nullptr;
            }
            return nullptr;
        }
        if (EngravingItem* x = segmentNavLastOnStaff(this, staffIdx, tracks)) {
            return segmentNavBefore(x);
        }
        // Earlier columns offer their last annotation before their last item on the staff.
        for (Segment* s = prev1MMenabled(); s; s = s->prev1MMenabled()) {
            if (EngravingItem* a = s->lastAnnotation(staffIdx)) {
                return a;
            }
            if (EngravingItem* x = segmentNavLastOnStaff(s, staffIdx, tracks)) {
                return segmentNavBefore(x);
            }
        }
        return nullptr;
    }

    Segment* seg = this;
    EngravingItem* start = nullptr;
    // A tie-like item steps back from the note where its spanner starts, in that note's segment.
    if (segmentNavIsTieLike(e, false)) {
        const Spanner* sp = static_cast<SpannerSegment*>(e)->spanner();
        start = sp ? sp->startElement() : nullptr;
        seg = sp ? sp->startSegment() : nullptr;
        if (!start || !seg) {
            return nullptr;
        }
    } else if (e->type() == ElementType::ARPEGGIO || e->type() == ElementType::CHORD_BRACKET
               || e->type() == ElementType::TREMOLO_TWOCHORD || e->type() == ElementType::TREMOLO_SINGLECHORD) {
        EngravingItem* c = element(e->track());
        return c && c->isChord() ? static_cast<Chord*>(c)->prevElement() : nullptr;
    } else {
        start = segmentNavStart(e);
    }
    if (EngravingItem* r = seg->prevElementOfSegment(start, staffIdx)) {
        return segmentNavBefore(r);
    }
    if (EngravingItem* letter = segmentNavHopoText(seg, staffIdx, false)) {
        return letter;
    }

    for (Segment* s = seg->prev1MMenabled(); s; s = s->prev1MMenabled()) {
        if (s->isType(SegmentType::TimeTick)) {
            if (EngravingItem* ss = segmentNavLastSpannerFirstSegment(s, staffIdx)) {
                return ss;
            }
            if (EngravingItem* a = s->lastAnnotation(staffIdx)) {
                return a;
            }
            continue;
        }
        // Leaving seg's measure, its trailing text or layout break, its lock indicator, or a frame
        // before it come first.
        if (s->measure() != seg->measure()) {
            Measure* own = seg->measure();
            if (own && !own->el().empty()) {
                EngravingItem* l = own->el().back();
                if ((l->isTextBase() && l->staffIdx() == e->staffIdx())
                    || (l->type() == ElementType::LAYOUT_BREAK && e->staffIdx() == 0)) {
                    return l;
                }
            }
            if (EngravingItem* lock = segmentNavLockIndicator(own)) {
                return lock;
            }
            MeasureBase* pmb = own ? own->prevMM() : nullptr;
            if (pmb && s->measure() != pmb) {
                // A frame lies between the two measures.
                return pmb;
            }
        }
        if (EngravingItem* a = s->lastAnnotation(staffIdx)) {
            return a;
        }
        // Walks back until some column has an annotation or element on the staff; found remembers
        // which column that was.
        Segment* found = s;
        EngravingItem* x = s->lastElementOfSegment(staffIdx);
        for (Segment* t = s; !x && t; t = t->prev1MMenabled()) {
            found = t;
            x = t->lastAnnotation(staffIdx);
            if (!x) {
                x = t->lastElementOfSegment(staffIdx);
            }
        }
        // Nothing on the staff before this point ends the loop, leading to the frame check and the
        // score's first element.
        if (!x) {
            break;
        }
        if (!found->isChordRestType()) {
            if (EngravingItem* l = found->lastElementOfSegment(staffIdx)) {
                return l;
            }
        }
        if (EngravingItem* ss = segmentNavLastSpannerFirstSegment(found, staffIdx)) {
            return ss;
        }
        if (EngravingItem* a = found->lastAnnotation(staffIdx)) {
            return a;
        }
        return segmentNavBefore(x);
    }
    // A frame right before this measure is offered before the score's first element.
    MeasureBase* before = measure() ? measure()->prev() : nullptr;
    if (segmentNavIsFrame(before)) {
        return before;
    }
    return sc->firstElement(true);
}

// Highest point of the staff's north skyline between the previous enabled segment and this one, in
// page x; values are truncated to whole numbers. With no skyline, no previous segment or nothing
// in range the result is 0.
double Segment::elementsTopOffsetFromSkyline(staff_idx_t staffIdx) const
{
    const System* sys = system();
    const SysStaff* ss = sys ? sys->staff(staffIdx) : nullptr;
    if (!ss) {
        return 0.0;
    }
    const SkylineLine& north = ss->skyline().north();
    const Segment* prev = prev1enabled();
    if (!north.valid() || !prev) {
        return 0.0;
    }
    const double x1 = prev->pageX();
    const double x2 = pageX();
    int minY = std::numeric_limits<int>::max();
    for (const ShapeElement& e : north.shape().elements()) {
        if (e.x() >= x1 && e.x() <= x2) {
            // Non-finite y values count as 0; skyline elements at 12.7 and 9.2 give 9.
            minY = std::min(minY, static_cast<int>(std::isfinite(e.y()) ? e.y() : 0.0));
        }
    }
    return minY == std::numeric_limits<int>::max() ? 0.0 : double(minY);
}

// The lowest bottom edge of the south skyline over the same range. The fallback is the staff's
// bounding box height truncated to a whole number.
double Segment::elementsBottomOffsetFromSkyline(staff_idx_t staffIdx) const
{
    const System* sys = system();
    const SysStaff* ss = sys ? sys->staff(staffIdx) : nullptr;
    if (!ss) {
        return 0.0;
    }
    const double fallback = double(static_cast<int>(ss->bbox().height()));
    const SkylineLine& south = ss->skyline().south();
    const Segment* prev = prev1enabled();
    if (!south.valid() || !prev) {
        return fallback;
    }
    const double x1 = prev->pageX();
    const double x2 = pageX();
    int maxY = std::numeric_limits<int>::min();
    for (const ShapeElement& e : south.shape().elements()) {
        if (e.x() >= x1 && e.x() <= x2) {
            const double bottom = e.y() + e.height();
            maxY = std::max(maxY, static_cast<int>(std::isfinite(bottom) ? bottom : 0.0));
        }
    }
    return maxY == std::numeric_limits<int>::min() ? fallback : double(maxY);
}

// The first navigable item on the staff in later columns. When there is none, the walk wraps to
// the next staff's first track in the first measure's first segment, or null on the last staff.
EngravingItem* Segment::firstInNextSegments(staff_idx_t staffIdx) const
{
    for (const Segment* s = next1MMenabled(); s; s = s->next1MMenabled()) {
        if (EngravingItem* e = s->firstElementForNavigation(staffIdx)) {
            return e;
        }
    }
    const Score* sc = score();
    if (!sc || staffIdx + 1 >= sc->nstaves()) {
        return nullptr;
    }
    const Measure* m = sc->firstMeasureMM();
    const Segment* first = m ? m->first() : nullptr;
    return first ? first->element((staffIdx + 1) * kVoices) : nullptr;
}

// The last item on the staff in earlier columns. When there is none, the walk wraps to the staff
// above, searching back from the last measure, or null on staff 0.
EngravingItem* Segment::lastInPrevSegments(staff_idx_t staffIdx) const
{
    for (const Segment* s = prev1MMenabled(); s; s = s->prev1MMenabled()) {
        if (EngravingItem* e = s->lastElementOfSegment(staffIdx)) {
            return e;
        }
    }
    const Score* sc = score();
    if (staffIdx == 0 || !sc) {
        return nullptr;
    }
    const Measure* m = sc->lastMeasureMM();
    for (const Segment* s = m ? m->last() : nullptr; s; s = s->prev1MMenabled()) {
        if (!s->enabled()) {
            continue;
        }
        if (EngravingItem* e = s->lastElementForNavigation(staffIdx - 1)) {
            return e;
        }
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Spanners starting here, the writer's anchor test, and neighbouring chord notes
// ---------------------------------------------------------------------------------------------

#include "spannermap.h"

namespace tes::engraving {
namespace {
// A spanner starts here when its start segment is this segment and its start element is on the
// staff. A measure-anchored start counts only for staff 0.
bool segmentSpannerStartsHere(const Segment* seg, const Spanner* sp, staff_idx_t staffIdx)
{
    if (!sp || sp->spannerSegments().empty() || !sp->startElement() || sp->startSegment() != seg) {
        return false;
    }
    const EngravingItem* se = sp->startElement();
    return se->staffIdx() == staffIdx || (staffIdx == 0 && se->isMeasure());
}
}

// Spanners are found by their absolute tick in the map, and the first one in map order that starts
// here on the staff is returned.
Spanner* Segment::firstSpanner(staff_idx_t staffIdx) const
{
    const Score* s = score();
    if (!s) {
        return nullptr;
    }
    const auto range = s->spannerMap().map().equal_range(tick().ticks());
    for (auto it = range.first; it != range.second; ++it) {
        if (segmentSpannerStartsHere(this, it->second, staffIdx)) {
            return it->second;
        }
    }
    return nullptr;
}

// The same search from the end of the tick's range backwards.
Spanner* Segment::lastSpanner(staff_idx_t staffIdx) const
{
    const Score* s = score();
    if (!s) {
        return nullptr;
    }
    const auto range = s->spannerMap().map().equal_range(tick().ticks());
    for (auto it = range.second; it != range.first;) {
        --it;
        if (segmentSpannerStartsHere(this, it->second, staffIdx)) {
            return it->second;
        }
    }
    return nullptr;
}

// Builds the spoken extra info: annotations the filter allows except dynamics, then spanners
// starting here, then spanners ending here. Voltas are never named. Ties, laissez vibrer and
// partial ties are left out except in bar line columns.
orva::String Segment::accessibleExtraInfo() const
{
    Score* sc = score();
    if (!sc) {
        return orva::String();
    }
    const SelectionFilter& filter = sc->selectionFilter();

    orva::String annotationsText;
    for (const EngravingItem* a : m_annotations) {
        if (!a || !filter.canSelect(a) || a->type() == ElementType::DYNAMIC) {
            continue;
        }
        annotationsText += orva::String(u" ") + a->accessibleInfo();
    }
    if (!annotationsText.empty()) {
        annotationsText = orva::mtrc("engraving", "Annotations:") + annotationsText;
    }

    orva::String startText;
    orva::String endText;
    const int t = tick().ticks();
    const bool barLineColumn = isType(SegmentType::SpanningBarLineType);
    // Copied: the map reuses its result list on the next query.
    const std::vector<interval_tree::Interval> found = sc->spannerMap().findOverlapping(t, t);
    for (const interval_tree::Interval& iv : found) {
        const Spanner* sp = iv.value;
        if (!sp || !filter.canSelect(sp)) {
            continue;
        }
        const ElementType type = sp->type();
        if (barLineColumn) {
            if (type == ElementType::VOLTA) {
                continue;
            }
        } else if (type == ElementType::TIE || type == ElementType::LAISSEZ_VIB || type == ElementType::PARTIAL_TIE
                   || type == ElementType::VOLTA) {
            continue;
        }
        if (sp->tick() == tick()) {
            startText += orva::String(u" ") + orva::mtrc("engraving", "Start of %1").arg(sp->accessibleInfo());
        }
        // Slurs and voltas end at this segment's tick; other spanners end at the next chord-rest
        // segment, so a spanner at 480 lasting 480 ends at a segment at 960.
        const Segment* endSeg = (type == ElementType::SLUR || type == ElementType::VOLTA)
                                ? this : next1MM(SegmentType::ChordRest);
        if (endSeg && sp->tick() + sp->ticks() == endSeg->tick()) {
            endText += orva::String(u" ") + orva::mtrc("engraving", "End of %1").arg(sp->accessibleInfo());
        }
    }
    return annotationsText + startText + endText;
}

// A chord-rest segment takes a spanner end when the track is filled, or when the spanner is not
// voice specific and any voice of the staff is filled. A time tick segment takes it unless a
// chord-rest segment at its tick would.
bool Segment::canWriteSpannerStartEnd(track_idx_t track, const Spanner* spanner) const
{
    const Score* s = score();
    if (isChordRestType()) {
        if (element(track)) {
            return true;
        }
        if (spanner && !spanner->isVoiceSpecific()) {
            const track_idx_t base = (track / kVoices) * kVoices;
            for (track_idx_t t = base; t < base + kVoices; ++t) {
                if (element(t)) {
                    return true;
                }
            }
        }
    } else if (isType(SegmentType::TimeTick) && s) {
        // The chord-rest lookup follows the multi-measure rest style, so it matches the layout the
        // writer sees.
        const Segment* cr = s->tick2segment(tick(), true, SegmentType::ChordRest,
                                            s->style().value(Sid::createMultiMeasureRests).value<bool>());
        if (!cr || !cr->canWriteSpannerStartEnd(track, spanner)) {
            return true;
        }
    }
    // Otherwise only the score's very last segment takes what ends with the score.
    const Measure* lm = s ? s->lastMeasure() : nullptr;
    return lm && lm->last() == this;
}

namespace {
// Prefers the note's own track, then the first chord in any voice of the same staff.
Chord* segmentChordOnStaff(Segment* seg, track_idx_t track)
{
    if (EngravingItem* e = seg->element(track); e && e->isChord()) {
        return static_cast<Chord*>(e);
    }
    const track_idx_t base = (track / kVoices) * kVoices;
    for (track_idx_t t = base; t < base + kVoices; ++t) {
        if (EngravingItem* e = seg->element(t); e && e->isChord()) {
            return static_cast<Chord*>(e);
        }
    }
    return nullptr;
}
}

// The top note of the next chord on the note's staff, searching later chord-rest segments with any
// voice of the staff filled.
Note* nextChordNote(Note* note)
{
    Chord* chord = note ? note->chord() : nullptr;
    Segment* seg = chord ? chord->segment() : nullptr;
    if (!seg) {
        return nullptr;
    }
    const track_idx_t track = note->track();
    for (Segment* s = seg->nextCR(track, true); s; s = s->nextCR(track, true)) {
        if (Chord* c = segmentChordOnStaff(s, track)) {
            return c->upNote();
        }
    }
    return nullptr;
}

// The top note of the nearest earlier chord on the note's staff, walking back across measures
// through chord-rest segments only.
Note* prevChordNote(Note* note)
{
    Chord* chord = note ? note->chord() : nullptr;
    Segment* seg = chord ? chord->segment() : nullptr;
    if (!seg) {
        return nullptr;
    }
    const track_idx_t track = note->track();
    for (Segment* s = seg->prev1(); s; s = s->prev1()) {
        if (!s->isChordRestType()) {
            continue;
        }
        if (Chord* c = segmentChordOnStaff(s, track)) {
            return c->upNote();
        }
    }
    return nullptr;
}
}
