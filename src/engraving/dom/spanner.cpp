/*
 * Tessiva engraving library.
 */
#include "spanner.h"

#include <algorithm>

#include "global/log.h"

#include "engraving/style/style.h"
#include "engraving/style/styledef.h"

#include "anchors.h"
#include "chord.h"
#include "chordrest.h"
#include "linkedobjects.h"
#include "location.h"
#include "measure.h"
#include "note.h"
#include "part.h"
#include "rootitem.h"
#include "score.h"
#include "segment.h"
#include "spannersegment.h"
#include "staff.h"
#include "system.h"
#include "timetickanchor.h"
#include "engraving/rw/compat/dummyelement.h"

using namespace tes::engraving;

namespace {
bool spannerUsesMMRests(const Score* score)
{
    // False without a score, so lookups then use plain measures rather than multi-measure rests.
    return score && score->style().value(Sid::createMultiMeasureRests).value<bool>();
}

staff_idx_t spannerStaffOfTrack(track_idx_t track)
{
    // kVoices tracks per staff, e.g. with 4 voices track 9 lies on staff 2; nidx stays nidx.
    return track == orva::nidx ? orva::nidx : track / kVoices;
}

// A segment has an item on the staff of the track (any voice).
bool spannerSegmentHasStaffItem(const Segment* seg, staff_idx_t staff)
{
    // nidx gives false without asking the segment.
    return staff != orva::nidx && seg->hasElements(staff);
}

void spannerDetachSegment(SpannerSegment* seg)
{
    // Only a segment with an explicit parent is touched: it leaves the system's list first, then
    // loses both parent links.
    if (EngravingObject* p = seg->explicitParent()) {
        if (p->isSystem()) {
            static_cast<System*>(p)->remove(seg);
        }
        // Parked under the score's dummy: the item tree still ends it with the score.
        seg->setParent(nullptr);
        seg->resetExplicitParent();
    }
}
}

Spanner::Spanner(const ElementType& type, EngravingItem* parent, ElementFlags f)
    : EngravingItem(type, parent, f)
{
}

// The start and end pointers are copied as they are, so the copy refers to the same items as the
// original until they are recomputed.
Spanner::Spanner(const Spanner& other)
    : EngravingItem(other), m_startElement(other.m_startElement), m_endElement(other.m_endElement),
    m_playSpanner(other.m_playSpanner), m_broken(other.m_broken), m_anchor(other.m_anchor), m_tick(other.m_tick),
    m_ticks(other.m_ticks), m_track2(other.m_track2)
{
    // Each segment is cloned without a parent; the pool is not copied.
    for (SpannerSegment* seg : other.m_segments) {
        SpannerSegment* copy = static_cast<SpannerSegment*>(seg->clone());
        copy->resetExplicitParent();
        // Going through add gives each copied segment this spanner, its selection, track and z.
        add(copy);
    }
}

Spanner::~Spanner()
{
    // Segments end with the item tree they hang in; parentless (pooled or never laid out)
    // ones belong to nobody else and are deleted here.
    // A segment whose system let it go (the parent no longer explicit) is still that
    // parent's child, or the dummy's once the system is gone: its holder deletes it.
    for (SpannerSegment* seg : m_segments) {
        if (seg && !seg->parent()) {
            delete seg;
        }
    }
    for (SpannerSegment* seg : unusedSegments()) {
        // The find skips a pointer that sits in both lists, so it is deleted only once.
        if (seg && !seg->parent() && std::find(m_segments.begin(), m_segments.end(), seg) == m_segments.end()) {
            delete seg;
        }
    }
    m_segments.clear();
    m_unusedSegments.clear();
    m_unusedHead = 0;
}

void Spanner::setScore(Score* s)
{
    EngravingItem::setScore(s);
    // Only active segments get the new score; pooled ones keep theirs.
    for (SpannerSegment* seg : m_segments) {
        seg->setScore(s);
    }
}

// ---------------------------------------------------------------------------------------------
// Ticks
// ---------------------------------------------------------------------------------------------

void Spanner::setTick(const Fraction& t)
{
    // A no-op change returns here without marking the spanner map dirty.
    if (t == m_tick) {
        return;
    }
    const int from = m_tick.ticks();
    m_tick = t;
    if (score()) {
        score()->spannerMap().setDirty();
        // The map is also told the previous start tick.
        score()->spannerMap().spannerMoved(this, from);
    }
}

void Spanner::setTicks(const Fraction& t)
{
    if (t == m_ticks) {
        return;
    }
    Fraction f = t;
    if (f.numerator() < 0) {
        // A length is never negative: the magnitude is kept.
        ivra::logger::reportAssertFailed(__PRETTY_FUNCTION__, "f.positive()", __FILE__, __LINE__);
        f = f.absValue();
    }
    m_ticks = f;
    if (score()) {
        score()->spannerMap().setDirty();
        // The map is told the new length in ticks.
        score()->spannerMap().spannerLengthChanged(m_ticks.ticks());
    }
}

void Spanner::setTick2(const Fraction& t)
{
    const Fraction& f = t;
    // An end before the start swaps the ends, e.g. tick 480 with end 240 becomes tick 240 with
    // length 240; setTick runs first because the length is taken from the old start.
    ON_ASSERT_FAILED(f >= m_tick) {
        const Fraction oldTick = m_tick;
        setTick(f);
        setTicks(oldTick - f);
        return;
    }
    // Normal case: the length is end minus start, e.g. 480 to 1440 gives 960.
    setTicks(f - m_tick);
}

// ---------------------------------------------------------------------------------------------
// Tracks
// ---------------------------------------------------------------------------------------------

bool Spanner::canBeCrossStaff() const
{
    const ElementType t = type();
    // Only these four types keep their own end track; every other spanner ends on its start track.
    return t == ElementType::SLUR || t == ElementType::TIE || t == ElementType::GLISSANDO || t == ElementType::NOTELINE;
}

bool Spanner::isVoiceSpecific() const
{
    const ElementType t = type();
    // For these types the anchor segment must hold an item in the exact track, not just on the
    // staff.
    return t == ElementType::TRILL || t == ElementType::HAIRPIN || t == ElementType::LET_RING;
}

track_idx_t Spanner::track2() const
{
    // Gives m_track2 even when it is nidx, unlike effectiveTrack2.
    return canBeCrossStaff() ? m_track2 : track();
}

void Spanner::setTrack2(track_idx_t v)
{
    // For the other types the value is dropped.
    if (canBeCrossStaff()) {
        m_track2 = v;
    }
}

track_idx_t Spanner::effectiveTrack2() const
{
    // An unset end track (nidx) falls back to the start track.
    return canBeCrossStaff() && m_track2 != orva::nidx ? m_track2 : track();
}

// ---------------------------------------------------------------------------------------------
// Start and end segments and items
// ---------------------------------------------------------------------------------------------

Segment* Spanner::findAnchorSegment(const Fraction& t, track_idx_t track, bool isStart) const
{
    const Score* s = score();
    if (!s) {
        return nullptr;
    }
    const bool mm = spannerUsesMMRests(s);
    const staff_idx_t staff = spannerStaffOfTrack(track);
    // First choice is a chord/rest segment at t with an item on the track's staff in any voice.
    Segment* seg = s->tick2segment(t, true, SegmentType::ChordRest, mm);
    if (seg && spannerSegmentHasStaffItem(seg, staff)) {
        // Voice-specific spanners also need an item in their own track; otherwise the search goes
        // on.
        if (!isVoiceSpecific() || seg->element(track)) {
            return seg;
        }
    }
    // Next, any time-tick segment that already exists at t.
    if (Segment* tt = s->tick2segment(t, true, SegmentType::TimeTick, mm)) {
        return tt;
    }
    // An end at the end of the measures a reader has appended so far may be where the next one
    // starts: an anchor there would stay as a stray snap point at that bar line.
    const bool tryAnchor = isStart ? t < s->endTick()
                           : t.numerator() != 0 && (!s->appendingMeasures() || t < s->endTick());
    // Start ticks must lie before the score's end; end ticks must not be 0 and, while measures are
    // being appended, must lie before the current end.
    if (tryAnchor) {
        Measure* m = mm ? s->tick2measureMM(t) : s->tick2measure(t);
        // An anchor needs both a measure and a real staff.
        if (m && staff != orva::nidx) {
            // A time-tick anchor where no chord or rest starts gives the line something to hang on.
            TimeTickAnchor* anchor = EditTimeTickAnchors::createTimeTickAnchor(m, t - m->tick(), staff);
            // A missing start anchor is reported as an assert failure; the return value is null
            // for both ends.
            if (isStart) {
                ON_ASSERT_FAILED(anchor) {
                    return nullptr;
                }
            }
            if (!anchor) {
                return nullptr;
            }
            // The anchor is often made while the line is laid out, after its measure was: placed
            // now, or the line would end at the measure's start (a pedal to the end of the score
            // would stop a bar early).
            EditTimeTickAnchors::updateLayout(m);
            // The segment is found by the tick inside the measure, e.g. a measure at 1920 and t
            // 2400 give 480.
            return m->findSegmentR(SegmentType::TimeTick, t - m->tick());
        }
    }
    // The last resort is a chord/rest segment lookup: rightward for a start, leftward for an end.
    return isStart ? s->tick2rightSegment(t, mm, SegmentType::ChordRest)
           : s->tick2leftSegment(t, mm, SegmentType::ChordRest);
}

Segment* Spanner::startSegment() const
{
    return findAnchorSegment(tick(), track(), true);
}

Segment* Spanner::endSegment() const
{
    // The end is looked up on effectiveTrack2, so cross-staff spanners anchor on their own end
    // staff.
    return findAnchorSegment(tick2(), effectiveTrack2(), false);
}

void Spanner::doComputeStartElement()
{
    switch (m_anchor) {
    case Anchor::CHORD:
        m_startElement = startCR();
        break;
    case Anchor::MEASURE:
        // Measure anchoring uses the measure that holds the start tick.
        m_startElement = score() ? score()->tick2measure(tick()) : nullptr;
        break;
    case Anchor::SEGMENT: {
        Segment* seg = startSegment();
        if (!seg) {
            break;
        }
        // System spanners anchor on the segment itself; the others take their track's item or else
        // the first item on that staff.
        if (systemFlag()) {
            m_startElement = seg;
        } else {
            EngravingItem* e = seg->element(track());
            m_startElement = e ? e : seg->firstElement(spannerStaffOfTrack(track()));
        }
        break;
    }
    case Anchor::NOTE:
        // Note anchors are left as they are; setNoteSpan and setStartElement supply them.
        break;
    }
}

void Spanner::doComputeEndElement()
{
    switch (m_anchor) {
    case Anchor::CHORD: {
        // An end in this score is kept, otherwise a new search runs; anything that is not a chord
        // or rest becomes null.
        EngravingItem* e = (m_endElement && m_endElement->score() == score()) ? m_endElement : findEndCR();
        m_endElement = (e && e->isChordRest()) ? e : nullptr;
        break;
    }
    case Anchor::MEASURE:
        // A tiny step back makes an end that falls on a bar line pick the measure that ends there,
        // not the next one.
        m_endElement = score() ? score()->tick2measure(tick2() - Fraction(1, 1920)) : nullptr;
        break;
    case Anchor::SEGMENT: {
        Segment* seg = endSegment();
        if (!seg) {
            break;
        }
        if (systemFlag()) {
            m_endElement = seg;
        } else {
            const track_idx_t t2 = effectiveTrack2();
            EngravingItem* e = seg->element(t2);
            m_endElement = e ? e : seg->firstElement(spannerStaffOfTrack(t2));
        }
        break;
    }
    case Anchor::NOTE:
        break;
    }
}

void Spanner::computeStartElement()
{
    // The old element is kept so that it can be removed from that chord's list.
    EngravingItem* old = m_startElement;
    doComputeStartElement();
    // Also when the element stays: a spanner given its chord before it was added (or added
    // again by an undo) is not listed by that chord yet.
    if (old && old->isChord()) {
        // Erase comes before insert, so an unchanged chord still lists the spanner.
        static_cast<Chord*>(old)->startingSpanners().erase(this);
    }
    if (m_startElement && m_startElement->isChord()) {
        static_cast<Chord*>(m_startElement)->startingSpanners().insert(this);
    }
}

void Spanner::computeEndElement()
{
    // Palette scores never get an end element.
    if (score() && score()->isPaletteScore()) {
        m_endElement = nullptr;
        return;
    }
    EngravingItem* old = m_endElement;
    doComputeEndElement();
    if (old && old->isChord()) {
        static_cast<Chord*>(old)->endingSpanners().erase(this);
    }
    if (m_endElement && m_endElement->isChord()) {
        static_cast<Chord*>(m_endElement)->endingSpanners().insert(this);
    }
}

ChordRest* Spanner::findStartCR() const
{
    return score() ? score()->findCR(tick(), track()) : nullptr;
}

ChordRest* Spanner::findEndCR() const
{
    const Score* s = score();
    if (!s) {
        return nullptr;
    }
    // The lookup honours multi-measure rests and uses the end tick and effectiveTrack2.
    Segment* seg = s->tick2segmentMM(tick2(), false, SegmentType::ChordRest);
    if (!seg) {
        return nullptr;
    }
    EngravingItem* e = seg->element(effectiveTrack2());
    return e && e->isChordRest() ? static_cast<ChordRest*>(e) : nullptr;
}

ChordRest* Spanner::startCR()
{
    // The cache is searched again when it is empty or belongs to another score, e.g. a linked or
    // cloned score.
    if (!m_startElement || m_startElement->score() != score()) {
        m_startElement = findStartCR();
    }
    // A cached measure or segment yields null here.
    return m_startElement && m_startElement->isChordRest() ? static_cast<ChordRest*>(m_startElement) : nullptr;
}

ChordRest* Spanner::endCR()
{
    if (!m_endElement || m_endElement->score() != score()) {
        m_endElement = findEndCR();
    }
    return m_endElement && m_endElement->isChordRest() ? static_cast<ChordRest*>(m_endElement) : nullptr;
}

Chord* Spanner::findStartChord() const
{
    ChordRest* cr = findStartCR();
    return cr && cr->isChord() ? static_cast<Chord*>(cr) : nullptr;
}

Chord* Spanner::findEndChord() const
{
    const Score* s = score();
    if (!s) {
        return nullptr;
    }
    Segment* seg = s->tick2segmentMM(tick2(), false, SegmentType::ChordRest);
    if (!seg) {
        return nullptr;
    }
    // Unlike findEndCR, an unset m_track2 on a cross-staff type gives null instead of falling back
    // to the start track.
    const track_idx_t t = canBeCrossStaff() ? m_track2 : track();
    EngravingItem* e = t == orva::nidx ? nullptr : seg->element(t);
    return e && e->isChord() ? static_cast<Chord*>(e) : nullptr;
}

Chord* Spanner::startChord()
{
    if (m_anchor != Anchor::CHORD) {
        return nullptr;
    }
    // The cache is filled only when empty and only with a chord; unlike startCR, the score is not
    // checked.
    if (!m_startElement) {
        ChordRest* cr = findStartCR();
        m_startElement = cr && cr->isChord() ? cr : nullptr;
    }
    return m_startElement && m_startElement->isChord() ? static_cast<Chord*>(m_startElement) : nullptr;
}

Chord* Spanner::endChord()
{
    if (m_anchor != Anchor::CHORD) {
        return nullptr;
    }
    // Only slurs look up a missing end chord here.
    if (!m_endElement && type() == ElementType::SLUR) {
        m_endElement = findEndChord();
    }
    return m_endElement && m_endElement->isChord() ? static_cast<Chord*>(m_endElement) : nullptr;
}

Measure* Spanner::startMeasure() const
{
    // These only return the cached element when it is itself a measure; the find* versions below
    // return the measure that contains it.
    return m_startElement && m_startElement->isMeasure() ? static_cast<Measure*>(m_startElement) : nullptr;
}

Measure* Spanner::endMeasure() const
{
    return m_endElement && m_endElement->isMeasure() ? static_cast<Measure*>(m_endElement) : nullptr;
}

Measure* Spanner::findStartMeasure() const
{
    return m_startElement ? m_startElement->findMeasure() : nullptr;
}

Measure* Spanner::findEndMeasure() const
{
    return m_endElement ? m_endElement->findMeasure() : nullptr;
}

void Spanner::setNoteSpan(Note* note1, Note* note2)
{
    if (m_anchor != Anchor::NOTE) {
        return;
    }
    // Either note may be null; the first one present supplies the score, parent and start tick.
    Note* n = note1 ? note1 : note2;
    if (!n) {
        return;
    }
    // The score is set first so that setTick reports the change to the note's score map.
    setScore(n->score());
    setParent(n);
    setStartElement(note1);
    setEndElement(note2);
    setTick(n->tick());
    // With a single note the end equals the start, giving zero length.
    setTick2((note2 ? note2 : note1)->tick());
    setTrack((note1 ? note1 : note2)->track());
    if (canBeCrossStaff()) {
        m_track2 = (note2 ? note2 : note1)->track();
    }
}

namespace {
EngravingItem* spannerLinkedInScoreOnTrack(EngravingItem* e, Score* score, track_idx_t track)
{
    // Returns the first linked copy in the given score on the given track, or null.
    for (EngravingObject* o : e->linkList()) {
        EngravingItem* c = static_cast<EngravingItem*>(o);
        if (c->score() == score && c->track() == track) {
            return c;
        }
    }
    return nullptr;
}
}

EngravingItem* Spanner::startElementFromSpanner(Spanner* sp, EngravingItem* newEnd)
{
    if (!sp || !newEnd || sp->anchor() != Anchor::NOTE || !sp->startElement() || !sp->endElement()) {
        return nullptr;
    }
    const EngravingItem* start = sp->startElement();
    const EngravingItem* end = sp->endElement();
    // Keeps the gap between the two tracks, e.g. start 4, end 0 and new end 8 give start track 12.
    const track_idx_t t = newEnd->track() + start->track() - end->track();
    return spannerLinkedInScoreOnTrack(sp->startElement(), newEnd->score(), t);
}

EngravingItem* Spanner::endElementFromSpanner(Spanner* sp, EngravingItem* newStart)
{
    if (!sp || !newStart || sp->anchor() != Anchor::NOTE || !sp->startElement() || !sp->endElement()) {
        return nullptr;
    }
    const EngravingItem* start = sp->startElement();
    const EngravingItem* end = sp->endElement();
    // Mirror of the above: the new start's track plus the end-minus-start offset.
    const track_idx_t t = newStart->track() + end->track() - start->track();
    return spannerLinkedInScoreOnTrack(sp->endElement(), newStart->score(), t);
}

// ---------------------------------------------------------------------------------------------
// Segments
// ---------------------------------------------------------------------------------------------

void Spanner::add(EngravingItem* e)
{
    // Items that are not segments are handled by the base class.
    if (!e || !e->isSpannerSegment()) {
        EngravingItem::add(e);
        return;
    }
    SpannerSegment* seg = static_cast<SpannerSegment*>(e);
    // A new segment takes on the spanner's selection, track and z before it is listed.
    seg->setSpanner(this);
    seg->setSelected(selected());
    seg->setTrack(track());
    seg->EngravingItem::setZ(z());
    m_segments.push_back(seg);
    seg->added();
}

void Spanner::remove(EngravingItem* e)
{
    if (!e || !e->isSpannerSegment()) {
        EngravingItem::remove(e);
        return;
    }
    SpannerSegment* seg = static_cast<SpannerSegment*>(e);
    // The segment is detached and unlisted but not deleted; the caller keeps it.
    spannerDetachSegment(seg);
    std::erase(m_segments, seg);
}

void Spanner::fixupSegments(size_t targetNumber, std::function<SpannerSegment* (System* parent)> createSegment)
{
    const size_t current = m_segments.size();
    // Growing reuses pooled segments first and creates only the rest, e.g. 3 segments, target 5
    // and 1 pooled give 1 reused and 1 created.
    if (targetNumber > current) {
        size_t missing = reuseSegments(targetNumber - current);
        System* dummySystem = score() && score()->rootItem() && score()->rootItem()->dummy()
                              ? score()->rootItem()->dummy()->system() : nullptr;
        for (; missing > 0; --missing) {
            SpannerSegment* seg = createSegment ? createSegment(dummySystem) : nullptr;
            // If creation fails, the assert fires and fewer segments than asked are left.
            ON_ASSERT_FAILED(seg) {
                return;
            }
            add(seg);
        }
    } else {
        // Shrinking moves the trailing segments into the pool without deleting them.
        for (size_t d = current - targetNumber; d > 0; --d) {
            SpannerSegment* seg = m_segments.back();
            m_segments.pop_back();
            pushUnusedSegment(seg);
        }
    }
}

void Spanner::pushUnusedSegment(SpannerSegment* seg)
{
    if (!seg) {
        return;
    }
    spannerDetachSegment(seg);
    // m_unusedHead marks entries already taken, e.g. a size of 6 with head 3 drops the first 3
    // before the push.
    if (m_unusedHead > 0 && m_unusedHead * 2 >= m_unusedSegments.size()) {
        // Drop the taken front in place (no reallocation).
        m_unusedSegments.erase(m_unusedSegments.begin(), m_unusedSegments.begin() + std::ptrdiff_t(m_unusedHead));
        m_unusedHead = 0;
    }
    m_unusedSegments.push_back(seg);
}

SpannerSegment* Spanner::popUnusedSegment()
{
    // An exhausted pool yields null.
    if (m_unusedHead >= m_unusedSegments.size()) {
        return nullptr;
    }
    SpannerSegment* seg = m_unusedSegments[m_unusedHead++];
    // Taking the last entry resets the pool to empty.
    if (m_unusedHead == m_unusedSegments.size()) {
        m_unusedSegments.clear();
        m_unusedHead = 0;
    }
    return seg;
}

void Spanner::reuse(SpannerSegment* seg)
{
    add(seg);
}

size_t Spanner::reuseSegments(size_t number)
{
    while (number > 0 && m_unusedHead < m_unusedSegments.size()) {
        // A null entry stops the reuse early.
        if (!m_unusedSegments[m_unusedHead]) {
            break;
        }
        add(popUnusedSegment());
        --number;
    }
    // Returns how many segments are still missing.
    return number;
}

void Spanner::eraseSpannerSegments()
{
    // Active and pooled segments are gathered without duplicates so that each is deleted once.
    std::vector<SpannerSegment*> all(m_segments.begin(), m_segments.end());
    for (SpannerSegment* seg : unusedSegments()) {
        if (seg && std::find(all.begin(), all.end(), seg) == all.end()) {
            all.push_back(seg);
        }
    }
    // The lists are emptied before any deletion takes place.
    m_segments.clear();
    m_unusedSegments.clear();
    m_unusedHead = 0;
    for (SpannerSegment* seg : all) {
        if (seg) {
            spannerDetachSegment(seg);
            delete seg;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Unmanaged spanners
// ---------------------------------------------------------------------------------------------

void Spanner::removeUnmanaged()
{
    // Segments are only detached here, not deleted.
    for (SpannerSegment* seg : m_segments) {
        spannerDetachSegment(seg);
    }
    // The chords at its ends list it: they must not keep it once it is gone.
    if (m_startElement && m_startElement->isChord()) {
        static_cast<Chord*>(m_startElement)->startingSpanners().erase(this);
    }
    if (m_endElement && m_endElement->isChord()) {
        static_cast<Chord*>(m_endElement)->endingSpanners().erase(this);
    }
    if (score()) {
        // The score then drops this spanner from its unmanaged list.
        score()->removeUnmanagedSpanner(this);
    }
}

void Spanner::insertTimeUnmanaged(const Fraction& fromTick, const Fraction& len)
{
    Fraction newTick1 = tick();
    Fraction newTick2 = tick2();
    EngravingItem* parentEl = parentItem(true);

    // Inserting time moves a start at or after fromTick and an end after it, e.g. 960–1920 with
    // 480 inserted at 960 becomes 1440–2400.
    if (len > Fraction(0, 1)) {
        if (tick() >= fromTick) {
            newTick1 += len;
        }
        if (tick2() > fromTick) {
            newTick2 += len;
        }
    } else if (len < Fraction(0, 1)) {
        // A negative len removes [fromTick, toTick), e.g. deleting 480 at 960 removes 960–1440.
        const Fraction toTick = fromTick - len;
        if (tick() > fromTick) {
            if (tick() < toTick) {
                // A start inside the removed range deletes the spanner if it has a parent;
                // otherwise the start is clamped to fromTick.
                if (parentEl) {
                    parentEl->remove(this);
                    return;
                }
                newTick1 = fromTick;
            } else {
                newTick1 = tick() + len;
            }
        }
        if (tick2() > fromTick) {
            // An end inside the range is clamped to fromTick, a later end shifts, e.g. 1920
            // becomes 1440.
            newTick2 = tick2() < toTick ? fromTick : tick2() + len;
        }
    }

    // A length that collapses to zero or less removes the spanner.
    if (newTick2 <= newTick1) {
        if (parentEl) {
            parentEl->remove(this);
        }
        return;
    }
    // Properties are written only where they changed.
    if (newTick2 - newTick1 != tick2() - tick()) {
        setProperty(Pid::TICKS, newTick2 - newTick1);
    }
    if (newTick1 != tick()) {
        setProperty(Pid::TICK, newTick1);
    }
}

// ---------------------------------------------------------------------------------------------
// Settings passed on to the segments
// ---------------------------------------------------------------------------------------------

void Spanner::setSelected(bool f)
{
    EngravingItem::setSelected(f);
    for (SpannerSegment* seg : m_segments) {
        // Only segments whose state differs are updated.
        if (seg->selected() != f) {
            seg->setSelected(f);
        }
    }
}

void Spanner::setVisible(bool f)
{
    for (SpannerSegment* seg : m_segments) {
        // The base-class setters set each segment's own value directly.
        seg->EngravingItem::setVisible(f);
    }
    EngravingItem::setVisible(f);
}

void Spanner::setColor(const orva::Color& col)
{
    for (SpannerSegment* seg : m_segments) {
        seg->EngravingItem::setColor(col);
    }
    EngravingItem::setColor(col);
}

void Spanner::setZ(int z)
{
    for (SpannerSegment* seg : m_segments) {
        seg->EngravingItem::setZ(z);
    }
    EngravingItem::setZ(z);
}

void Spanner::setAutoplace(bool f)
{
    for (SpannerSegment* seg : m_segments) {
        // Autoplace is stored inverted as NO_AUTOPLACE on the spanner and each segment.
        seg->setFlag(ElementFlag::NO_AUTOPLACE, !f);
    }
    setFlag(ElementFlag::NO_AUTOPLACE, !f);
}

bool Spanner::isUserModified() const
{
    // False with no segments; the spanner's own flags are not checked.
    return std::any_of(m_segments.begin(), m_segments.end(), [](const SpannerSegment* s) { return s->isUserModified(); });
}

bool Spanner::eitherEndVisible() const
{
    // Voltas always count as visible; a hidden staff hides every other type.
    if (type() == ElementType::VOLTA) {
        return true;
    }
    const Staff* st = staff();
    if (st && !st->show()) {
        return false;
    }
    auto measureVisible = [](const EngravingItem* e) {
        const Measure* m = e->findMeasure();
        return !m || m->visible(e->staffIdx());
    };
    // Non-chord/rest ends count as visible; false only when both chord/rest ends sit in hidden
    // measures.
    if (!m_startElement || !m_startElement->isChordRest() || measureVisible(m_startElement)) {
        return true;
    }
    if (!m_endElement || !m_endElement->isChordRest()) {
        return true;
    }
    return measureVisible(m_endElement);
}

bool Spanner::elementAppliesToTrack(const track_idx_t refTrack) const
{
    const track_idx_t other = canBeCrossStaff() ? m_track2 : track();
    // With voice assignment, both the start and end tracks are checked by those rules; otherwise
    // either track must match exactly.
    if (hasVoiceAssignmentProperties()) {
        const VoiceAssignment va = getProperty(Pid::VOICE_ASSIGNMENT).value<VoiceAssignment>();
        if (EngravingItem::elementAppliesToTrack(track(), refTrack, va, part())) {
            return true;
        }
        return EngravingItem::elementAppliesToTrack(other, refTrack, va, part());
    }
    return refTrack == track() || refTrack == other;
}

double Spanner::mag() const
{
    // System spanners and those without a staff use scale 1.0; others use the staff scale at the
    // start tick.
    if (systemFlag() || !staff()) {
        return 1.0;
    }
    return staff()->staffMag(tick());
}

void Spanner::triggerLayout() const
{
    // A negative tick means not yet placed, so no layout is asked for.
    if (!score() || m_tick < Fraction(0, 1)) {
        return;
    }
    // The layout range runs from start to end tick and from the start staff to the end track's
    // staff.
    score()->setLayout(m_tick, tick2(), staffIdx(), spannerStaffOfTrack(effectiveTrack2()), this);
}

// ---------------------------------------------------------------------------------------------
// Navigation
// ---------------------------------------------------------------------------------------------

namespace {
bool spannerStartsOnStaff(const Spanner* sp, staff_idx_t staff)
{
    const EngravingItem* e = sp->startElement();
    if (!e) {
        return false;
    }
    // Measure-anchored spanners count as starting on staff 0.
    return e->staffIdx() == staff || (staff == 0 && e->isMeasure());
}
}

EngravingItem* Spanner::nextSpanner(EngravingItem* e, staff_idx_t activeStaff)
{
    if (!score() || !e || !e->isSpanner()) {
        return nullptr;
    }
    Spanner* ref = static_cast<Spanner*>(e);
    // The key is this spanner's start tick, and the spanners under it are walked in map order.
    const int key = tick().ticks();
    // A copy: segment lookups below may change the map.
    const auto range = score()->spannerMap().map().equal_range(key);
    const std::vector<std::pair<int, Spanner*> > entries(range.first, range.second);
    bool found = false;
    for (const auto& [k, sp] : entries) {
        (void)k;
        if (!found) {
            found = sp == ref;
            continue;
        }
        // Returns the first spanner after ref that shares ref's start segment and starts on the
        // active staff; null if ref is not found.
        if (sp->startElement() && sp->startSegment() == ref->startSegment() && spannerStartsOnStaff(sp, activeStaff)) {
            return sp;
        }
    }
    return nullptr;
}

EngravingItem* Spanner::prevSpanner(EngravingItem* e, staff_idx_t activeStaff)
{
    if (!score() || !e || !e->isSpanner()) {
        return nullptr;
    }
    Spanner* ref = static_cast<Spanner*>(e);
    const int key = tick().ticks();
    const auto range = score()->spannerMap().map().equal_range(key);
    const std::vector<std::pair<int, Spanner*> > entries(range.first, range.second);
    bool found = false;
    // Same search as nextSpanner, walked backwards.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        Spanner* sp = it->second;
        if (!found) {
            found = sp == ref;
            continue;
        }
        if (sp->startElement() && sp->startSegment() == ref->startSegment() && spannerStartsOnStaff(sp, activeStaff)) {
            return sp;
        }
    }
    return nullptr;
}

EngravingItem* Spanner::nextSegmentElement()
{
    Segment* s = startSegment();
    if (!s) {
        // With no start segment, navigation falls to the score's last element.
        return score() ? score()->lastElement() : nullptr;
    }
    return s->firstElementForNavigation(staffIdx());
}

EngravingItem* Spanner::prevSegmentElement()
{
    Segment* s = endSegment();
    if (!s) {
        // With no end segment, navigation falls to the score's first element.
        return score() ? score()->firstElement() : nullptr;
    }
    return s->lastElementForNavigation(staffIdx());
}

// ---------------------------------------------------------------------------------------------
// Properties
// ---------------------------------------------------------------------------------------------

PropertyValue Spanner::getProperty(Pid propertyId) const
{
    switch (propertyId) {
    case Pid::PLAY:
        return m_playSpanner;
    case Pid::TICK:
        return m_tick;
    case Pid::TICKS:
        return m_ticks;
    case Pid::TRACK2:
        return track2();
    case Pid::ANCHOR:
        return int(m_anchor);
    case Pid::STAVES: {
        const track_idx_t t2 = track2();
        if (t2 == orva::nidx || track() == orva::nidx) {
            return 0;
        }
        // Staff offset, e.g. with 4 voices, track 1 and track2 9 give 2; nidx on either side gives
        // 0.
        return int(t2 / kVoices) - int(track() / kVoices);
    }
    case Pid::VOICES: {
        const track_idx_t t2 = track2();
        if (t2 == orva::nidx || track() == orva::nidx) {
            return 0;
        }
        // Voice offset, e.g. tracks 1 and 9 give 0.
        return int(t2 % kVoices) - int(track() % kVoices);
    }
    case Pid::MEASURES:
    case Pid::GRACE:
    case Pid::NOTE:
        // These location values are derived from the start and end elements.
        return Location::getLocationProperty(propertyId, m_startElement, m_endElement);
    case Pid::FRACTIONS:
        return m_ticks;
    default:
        return EngravingItem::getProperty(propertyId);
    }
}

bool Spanner::setProperty(Pid propertyId, const PropertyValue& v)
{
    switch (propertyId) {
    case Pid::PLAY:
        m_playSpanner = v.value<bool>();
        break;
    case Pid::TICK: {
        // Layout is asked for here for the old range and again at the end for the new one.
        triggerLayout();
        const Fraction t = v.value<Fraction>();
        if (t != m_tick) {
            setTick(t);
        }
        // Re-insert so the map key follows the new tick (end items are not recomputed).
        if (score() && score()->spannerMap().contains(this)) {
            score()->spannerMap().removeSpanner(this);
            score()->spannerMap().addSpanner(this);
        }
        break;
    }
    case Pid::TICKS:
        triggerLayout();
        // A value that is not a fraction sets zero length; the end element is cleared for
        // recomputation.
        setTicks(v.type() == P_TYPE::FRACTION ? v.value<Fraction>() : Fraction(0, 1));
        m_endElement = nullptr;
        break;
    case Pid::TRACK2:
        if (canBeCrossStaff()) {
            m_track2 = v.value<size_t>();
        }
        // The end element is cleared even for types that ignore the track.
        m_endElement = nullptr;
        break;
    case Pid::ANCHOR:
        m_anchor = Anchor(v.toInt());
        break;
    case Pid::TRACK:
        setTrack(v.value<size_t>());
        // The start element is cleared so it is looked up again on the new track.
        m_startElement = nullptr;
        break;
    case Pid::POSITION_LINKED_TO_MASTER:
    case Pid::APPEARANCE_LINKED_TO_MASTER: {
        if (!EngravingItem::setProperty(propertyId, v)) {
            return false;
        }
        // Only turning the link on relinks that property group on the spanner and every segment.
        if (v.value<bool>()) {
            const PropertyGroup group = propertyId == Pid::POSITION_LINKED_TO_MASTER ? PropertyGroup::POSITION
                                        : PropertyGroup::APPEARANCE;
            for (SpannerSegment* seg : m_segments) {
                seg->relinkPropertiesToMaster(group);
            }
            relinkPropertiesToMaster(group);
        }
        break;
    }
    default:
        return EngravingItem::setProperty(propertyId, v);
    }
    // Every case handled in the switch ends here with a layout request and true.
    triggerLayout();
    return true;
}

PropertyValue Spanner::propertyDefault(Pid propertyId) const
{
    switch (propertyId) {
    case Pid::PLAY:
        return true;
    case Pid::ANCHOR:
        // Spanners play and anchor on segments by default.
        return int(Anchor::SEGMENT);
    default:
        return EngravingItem::propertyDefault(propertyId);
    }
}

void Spanner::undoChangeProperty(Pid id, const PropertyValue& v, PropertyFlags ps)
{
    // Placement goes through the EngravingObject path; segments whose offset is still styled get
    // their default offset again and are relaid.
    if (id == Pid::PLACEMENT) {
        EngravingObject::undoChangeProperty(id, v, ps);
        for (SpannerSegment* seg : m_segments) {
            if (seg->isStyled(Pid::OFFSET)) {
                seg->setProperty(Pid::OFFSET, seg->propertyDefault(Pid::OFFSET));
                seg->triggerLayout();
            }
        }
        return;
    }
    EngravingItem::undoChangeProperty(id, v, ps);
}
