/*
 * Tessiva engraving library.
 */
#include "range.h"

#include <algorithm>

#include "global/log.h"

#include "engraving/rw/compat/dummyelement.h"

#include "barline.h"
#include "chord.h"
#include "chordrest.h"
#include "durationtype.h"
#include "excerpt.h"
#include "engravingitem.h"
#include "factory.h"
#include "jump.h"
#include "linkedobjects.h"
#include "marker.h"
#include "measure.h"
#include "note.h"
#include "quenor.h"
#include "rest.h"
#include "rootitem.h"
#include "score.h"
#include "segment.h"
#include "spacer.h"
#include "spanner.h"
#include "staff.h"
#include "tie.h"
#include "tremolotwochord.h"
#include "tuplet.h"
#include "utils.h"
#include "volta.h"

using namespace tes::engraving;

namespace {
// Items that take up time in a track list are chords, rests, measure rests, measure repeats and
// tuplets; anything else is carried as a timeless copy and adds nothing to the list's duration.
bool rangeIsDurationItem(const EngravingItem* e)
{
    return e->isChord() || e->isRest() || e->isMMRest() || e->isMeasureRepeat() || e->isTuplet();
}

// Tuplets report their length through Tuplet::ticks and every other duration item through
// DurationElement::ticks; every caller checks rangeIsDurationItem or the item's kind first.
Fraction rangeItemTicks(const EngravingItem* e)
{
    if (e->isTuplet()) {
        return static_cast<const Tuplet*>(e)->ticks();
    }
    return static_cast<const DurationElement*>(e)->ticks();
}

// Sets the length through the DurationElement base without touching the duration type; the callers
// in this document use it only on rests.
void rangeSetItemTicks(EngravingItem* e, const Fraction& f)
{
    static_cast<DurationElement*>(e)->setTicks(f);
}

// Detaches the tuplet's elements (nested tuplets depth first) and deletes them with it.
void rangeCleanupTuplet(Tuplet* t)
{
    // The element list is copied by value first, because each element is detached and deleted
    // while the loop runs.
    const std::vector<DurationElement*> elements = t->elements();
    for (DurationElement* e : elements) {
        e->setTuplet(nullptr);
        if (e->isTuplet()) {
            rangeCleanupTuplet(static_cast<Tuplet*>(e));
        }
        delete e;
    }
}

// Deletes one top-level list item; a tuplet first takes all its contained elements, nested tuplets
// included, down with it.
void rangeDeleteItem(EngravingItem* e)
{
    if (e->isTuplet()) {
        rangeCleanupTuplet(static_cast<Tuplet*>(e));
    }
    delete e;
}

// Every note carries a tie back made by splitting a longer chord.
bool rangeAllNotesTiedBackGenerated(const Chord* c)
{
    // A chord without notes never counts as a split piece, so it stays a separate item.
    if (c->notes().empty()) {
        return false;
    }
    for (const Note* n : c->notes()) {
        const Tie* t = n->tieBackNonPartial();
        if (!t || !t->generated()) {
            return false;
        }
    }
    return true;
}

// Joins the second piece of a split chord onto the first: the lengths add up and the forward
// ties of the later piece go over note by note, as far as the shorter note list reaches.
void rangeMergeSplitChord(Chord* into, const Chord* from)
{
    // The lengths add up and the duration type is rebuilt from the sum, e.g. two pieces of 1/8
    // give one chord of 1/4.
    into->setTicks(into->ticks() + from->ticks());
    into->setDurationType(into->ticks());
    // Notes past the shorter note list keep whatever ties they have.
    const size_t n = std::min(into->notes().size(), from->notes().size());
    for (size_t i = 0; i < n; ++i) {
        Note* dst = into->notes()[i];
        Tie* old = dst->tieFor();
        Tie* src = from->notes()[i]->tieFor();
        // The earlier piece's forward tie, which led into the later piece, is deleted and replaced
        // by a copy of the later piece's forward tie.
        if (old) {
            dst->setTieFor(nullptr);
            delete old;
        }
        if (src) {
            Tie* t = Factory::copyTie(*src);
            // The copied tie has no end note yet; for top-level chords, read later connects it to
            // the next chord's note of the same pitch.
            t->setEndNote(nullptr);
            t->setParent(dst);
            dst->add(t);
        }
    }
}

// Marks a chord cut into pieces: each note without a forward tie gets a generated one, and that
// generated flag is what rangeAllNotesTiedBackGenerated looks for on the following piece.
void rangeAddGeneratedTies(Chord* c)
{
    for (Note* n : c->notes()) {
        if (!n->tieFor()) {
            Tie* tie = Factory::createTie(n);
            tie->setGenerated(true);
            tie->setTrack(c->track());
            n->add(tie);
        }
    }
}
}

// ---------------------------------------------------------------------------------------------
// TrackList
// ---------------------------------------------------------------------------------------------

TrackList::~TrackList()
{
    // The chord map only holds pointers to source chords and their copies, so it is cleared before
    // the owned items are deleted.
    m_chordMap.clear();
    for (EngravingItem* e : m_items) {
        rangeDeleteItem(e);
    }
}

void TrackList::copyAnnotations(const Segment* s, const EngravingItem* e)
{
    // Does nothing without a source segment or an owning range.
    if (!s || !m_range) {
        return;
    }
    for (EngravingItem* a : s->annotations()) {
        // A system annotation is copied only into the track-0 list, and only from its main linked
        // element, so each one is copied once; any other annotation must be on the element's own
        // track.
        const bool mainSystemObject = a->systemFlag() && (!a->links() || a->links()->mainElement() == a)
                                      && a->track() == 0 && e->track() == 0;
        if (mainSystemObject || (!a->systemFlag() && a->track() == e->track())) {
            EngravingItem* clone = a->clone();
            // The clone is detached; ScoreRange::write later gives it a segment at the saved tick
            // and segment type.
            clone->setParent(nullptr);
            m_range->addAnnotation(s->tick(), clone, s->segmentType());
        }
    }
}

void TrackList::appendTuplet(Tuplet* srcTuplet, Tuplet* dstTuplet)
{
    // Fills a detached tuplet copy with copies of the source's elements, recursing into nested
    // tuplets; annotations are collected only for non-tuplet elements whose parent is a segment,
    // and every copy points back at the destination tuplet.
    for (DurationElement* de : srcTuplet->elements()) {
        DurationElement* e = nullptr;
        if (de->isTuplet()) {
            Tuplet* st = static_cast<Tuplet*>(de);
            Tuplet* dt = st->clone();
            dt->setParent(nullptr);
            appendTuplet(st, dt);
            e = dt;
        } else {
            e = static_cast<DurationElement*>(de->clone());
            if (de->explicitParent() && de->explicitParent()->isSegment()) {
                copyAnnotations(static_cast<const Segment*>(de->explicitParent()), de);
            }
            e->setSelected(false);
        }
        dstTuplet->add(e);
        e->setTuplet(dstTuplet);
    }
}

void TrackList::combineTuplet(Tuplet* dst, Tuplet* src)
{
    // Reverses the halving that writeTuplet applies to a tuplet split at a bar line: the length
    // doubles and the base length is shifted back by one step.
    dst->setTicks(dst->ticks() * 2);
    TDuration base = dst->baseLen();
    base.shiftType(-1);
    dst->setBaseLen(base);

    bool skipFirst = false;
    // When the last chord of the first half and the first chord of the second half are pieces of
    // one chord cut at the bar line, they are merged and the first source element is left out of
    // the copy loop.
    if (!dst->elements().empty() && !src->elements().empty() && dst->elements().back()->isChord()
        && src->elements().front()->isChord()) {
        Chord* last = static_cast<Chord*>(dst->elements().back());
        const Chord* first = static_cast<const Chord*>(src->elements().front());
        if (rangeAllNotesTiedBackGenerated(first)) {
            rangeMergeSplitChord(last, first);
            skipFirst = true;
        }
    }
    for (size_t i = skipFirst ? 1 : 0; i < src->elements().size(); ++i) {
        DurationElement* de = src->elements()[i];
        DurationElement* e = nullptr;
        if (de->isTuplet()) {
            Tuplet* st = static_cast<Tuplet*>(de);
            Tuplet* dt = st->clone();
            dt->setParent(nullptr);
            appendTuplet(st, dt);
            e = dt;
        } else {
            e = static_cast<DurationElement*>(de->clone());
            e->setSelected(false);
        }
        dst->add(e);
        e->setTuplet(dst);
    }
}

// Appends a copy of an item. Duration items add their length first and may then be absorbed into
// the last item instead of copied: consecutive rests merge, a generated tuplet joins a preceding
// tuplet, and a chord whose notes are all tied back by generated ties merges into a preceding
// chord. Null adds nothing.
void TrackList::append(EngravingItem* e)
{
    if (!e) {
        return;
    }
    if (!rangeIsDurationItem(e)) {
        EngravingItem* c = e->clone();
        c->setParent(nullptr);
        m_items.push_back(c);
        return;
    }
    m_duration += rangeItemTicks(e);

    EngravingItem* last = m_items.empty() ? nullptr : m_items.back();
    // Two rests in a row become one longer rest, e.g. 1/4 then 1/8 gives a 3/8 rest, but not when
    // a spanner starts or ends at the second rest's tick on its track or its segment has
    // annotations.
    if (e->isRest() && last && last->isRest()) {
        const Segment* s = static_cast<Rest*>(e)->segment();
        if (s && s->score() && !s->score()->isSpannerStartEnd(s->tick(), e->track()) && s->annotations().empty()) {
            rangeSetItemTicks(last, rangeItemTicks(last) + rangeItemTicks(e));
            return;
        }
    }
    EngravingItem* copy = nullptr;
    if (e->isTuplet()) {
        Tuplet* src = static_cast<Tuplet*>(e);
        // A generated tuplet that follows a tuplet is the second half of one split at a bar line
        // and is merged into it.
        if (src->generated() && last && last->isTuplet()) {
            combineTuplet(static_cast<Tuplet*>(last), src);
            return;
        }
        Tuplet* t = src->clone();
        t->setParent(nullptr);
        appendTuplet(src, t);
        copy = t;
    } else {
        ChordRest* src = static_cast<ChordRest*>(e);
        copy = src->clone();
        // Annotations on the chord's or rest's segment are collected into the range before any
        // merge is decided.
        copyAnnotations(src->segment(), src);
        if (src->isChord()) {
            Chord* srcChord = static_cast<Chord*>(src);
            Chord* copyChord = static_cast<Chord*>(copy);
            // The source chord is mapped to its copy so cloneAndRebuildSpanners can copy glissandi
            // and bends later; a chord merged into the previous one leaves the map and its unused
            // copy is deleted.
            m_chordMap[srcChord] = copyChord;
            if (rangeAllNotesTiedBackGenerated(srcChord) && last && last->isChord()) {
                rangeMergeSplitChord(static_cast<Chord*>(last), srcChord);
                m_chordMap.erase(srcChord);
                delete copyChord;
                return;
            }
        }
    }
    copy->setSelected(false);
    m_items.push_back(copy);
}

void TrackList::appendGap(const Fraction& d, Score* score)
{
    // A zero length or a missing score adds nothing.
    if (d.numerator() == 0 || !score) {
        return;
    }
    EngravingItem* last = m_items.empty() ? nullptr : m_items.back();
    // A trailing rest absorbs the gap and its duration type follows the sum, e.g. 1/4 plus 1/8
    // sets the type from 3/8; otherwise a new rest of this list's track is made on the root item's
    // dummy segment.
    if (last && last->isRest()) {
        rangeSetItemTicks(last, rangeItemTicks(last) + d);
        static_cast<Rest*>(last)->setDurationType(rangeItemTicks(last));
    } else {
        Rest* rest = Factory::createRest(score->rootItem()->dummy()->segment());
        rest->setTicks(d);
        rest->setDurationType(d);
        rest->setTrack(m_track);
        m_items.push_back(rest);
    }
    m_duration += d;
}

// Shortens the list by d, taken only from a trailing rest. An empty list returns true unchanged; a
// last item that is not a rest, or a rest shorter than d, leaves the list alone and returns false.
bool TrackList::truncate(const Fraction& d)
{
    if (m_items.empty()) {
        return true;
    }
    EngravingItem* last = m_items.back();
    if (!last->isRest() || rangeItemTicks(last) < d) {
        return false;
    }
    // A rest exactly d long is removed; a longer one shrinks, e.g. 1/2 minus 1/8 leaves a 3/8
    // rest.
    if (rangeItemTicks(last) == d) {
        m_items.pop_back();
        delete last;
    } else {
        rangeSetItemTicks(last, rangeItemTicks(last) - d);
        static_cast<Rest*>(last)->setDurationType(rangeItemTicks(last));
    }
    m_duration -= d;
    return true;
}

// Fills the list for this track from segment fs up to, not including, es. The walk crosses into
// the next measure's first segment at each measure end, skips disabled segments and keeps a
// running tick so that time between duration items, and up to es, becomes gap rests. Afterwards
// glissandi and bends are copied onto the chord copies and forward ties inside the list are
// reconnected.
void TrackList::read(const Segment* fs, const Segment* es)
{
    m_chordMap.clear();
    if (!fs || !es) {
        LOGD() << "TrackList::read: no segments";
        return;
    }
    Score* score = fs->score();
    Fraction tick = fs->tick();
    const Segment* s = fs;
    while (s && s != es) {
        // The next segment in the measure, else the first segment of the next measure, else none.
        const Segment* next = s->next() ? s->next() : (s->measure() && s->measure()->nextMeasure()
                                                        ? s->measure()->nextMeasure()->first() : nullptr);
        if (!s->enabled()) {
            s = next;
            continue;
        }
        EngravingItem* e = s->element(m_track);
        // Empty or generated positions still hand their annotations on this track to the range;
        // system annotations go only into track 0.
        if (!e || e->generated()) {
            for (EngravingItem* a : s->annotations()) {
                if (a->track() == m_track && (!a->systemFlag() || a->track() == 0) && m_range) {
                    EngravingItem* clone = a->clone();
                    clone->setParent(nullptr);
                    m_range->addAnnotation(s->tick(), clone, s->segmentType());
                }
            }
            s = next;
            continue;
        }
        // A measure repeat is stored as a plain rest of the same length on this track.
        if (e->isMeasureRepeat()) {
            Rest* rest = Factory::createRest(score->rootItem()->dummy()->segment());
            rest->setTicks(static_cast<ChordRest*>(e)->ticks());
            rest->setDurationType(static_cast<ChordRest*>(e)->ticks());
            rest->setTrack(m_track);
            m_duration += rest->ticks();
            m_items.push_back(rest);
            tick += rest->ticks();
        } else if (e->isChord() || e->isRest() || e->isMMRest()) {
            ChordRest* cr = static_cast<ChordRest*>(e);
            EngravingItem* item = cr;
            // A chord or rest inside a tuplet is replaced by its outermost tuplet, appended whole;
            // the walk then resumes after the segment that skipTuplet gives for that tuplet, so
            // the tuplet's other members are not read one by one.
            if (Tuplet* t = cr->tuplet()) {
                while (t->tuplet()) {
                    t = t->tuplet();
                }
                item = t;
                if (Segment* after = skipTuplet(t)) {
                    next = after->next() ? after->next() : (after->measure() && after->measure()->nextMeasure()
                                                             ? after->measure()->nextMeasure()->first() : nullptr);
                }
            }
            // Time between the running tick and this segment becomes a rest first, e.g. running
            // tick 1/4 and segment at 1/2 adds a 1/4 gap.
            const Fraction gap = s->tick() - tick;
            if (gap.numerator() != 0) {
                appendGap(gap, score);
                tick += gap;
            }
            append(item);
            tick += rangeItemTicks(item);
        } else if (e->isBarLine() && static_cast<BarLine*>(e)->barLineType() == BarLineType::NORMAL) {
            // a normal bar line comes back with the measures
        } else {
            // Any other element, such as a clef or key signature, is stored as a timeless copy for
            // write to place.
            append(e);
        }
        s = next;
    }
    // Padding up to es makes the list cover the whole range, like the lists of the other tracks.
    const Fraction gap = es->tick() - tick;
    if (gap.numerator() != 0) {
        appendGap(gap, score);
    }
    cloneAndRebuildSpanners(m_chordMap);

    // Ties inside the list end on the first following chord's note of the same pitch.
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (!m_items[i]->isChord()) {
            continue;
        }
        Chord* chord = static_cast<Chord*>(m_items[i]);
        Chord* nextChord = nullptr;
        // Only the next chord in the list is searched; rests between the two chords do not stop
        // the search.
        for (size_t k = i + 1; k < m_items.size(); ++k) {
            if (m_items[k]->isChord()) {
                nextChord = static_cast<Chord*>(m_items[k]);
                break;
            }
        }
        for (Note* n : chord->notes()) {
            Tie* tie = n->tieForNonPartial();
            if (!tie || !nextChord) {
                continue;
            }
            Note* end = nullptr;
            for (Note* nn : nextChord->notes()) {
                if (nn->pitch() == n->pitch()) {
                    end = nn;
                    break;
                }
            }
            if (end) {
                tie->setEndNote(end);
                end->setTieBack(tie);
            } else {
                // A tie whose pitch is missing from the next chord keeps no end note.
                LOGD() << "Tied note not found";
            }
        }
    }
    m_chordMap.clear();
}

// Ensures there is room to write into. A nonzero rest needs nothing; at a measure end the next
// measure becomes current and rest becomes its full length; with no next measure the remaining
// length is logged and false returned. Both rest and measure are updated in place.
bool tes::engraving::checkRest(Fraction& rest, Measure*& measure, const Fraction& remaining)
{
    if (rest.numerator() != 0) {
        return true;
    }
    if (measure && measure->nextMeasure()) {
        measure = measure->nextMeasure();
        rest = measure->ticks();
        return true;
    }
    LOGW("premature end of measure list, rest %d/%d", int(remaining.numerator()), int(remaining.denominator()));
    return false;
}

// Writes a copy of the tuplet at the position given by rest, the room left in the measure, and
// returns the tuplet that holds the last written piece. Each element is cut into note values that
// fit before the bar line; when the measure fills, writing continues in a generated copy of the
// current tuplet, with generated copies of its enclosing tuplets, in the next measure. Nested
// tuplets recurse with the current copy as parent.
Tuplet* TrackList::writeTuplet(Tuplet* parent, Tuplet* tuplet, Measure*& measure, Fraction& rest) const
{
    Score* score = measure->score();
    Tuplet* dt = tuplet->clone();
    dt->setParent(measure);
    dt->setTrack(m_track);
    // Position is measure end minus room left, e.g. a measure ending at 2/1 with 1/4 left puts the
    // tuplet at 7/4.
    dt->setTick(measure->endTick() - rest);
    // A copy starts without elements: it is filled with the written pieces.
    if (tuplet->ticks() > rest) {
        // A tuplet that does not fit is taken to be split in two halves; for top-level tuplets,
        // TrackList::write refuses any other overlap. The copy gets half the length and its base
        // length shifted one step, the reverse of combineTuplet.
        dt->setTicks(tuplet->ticks() * Fraction(1, 2));
        TDuration base = dt->baseLen();
        base.shiftType(1);
        dt->setBaseLen(base);
    }
    if (parent) {
        parent->add(dt);
        dt->setTuplet(parent);
    }
    bool firstPart = true;
    for (DurationElement* e : tuplet->elements()) {
        // globalTicks is the element's real time; ratio is the product of the ratios of all
        // enclosing tuplets and converts real time into written note values.
        Fraction remaining = e->globalTicks();
        Fraction ratio = Fraction(1, 1);
        for (Tuplet* t = dt; t; t = t->tuplet()) {
            ratio = ratio * t->ratio();
        }
        while (remaining > Fraction(0, 1)) {
            // The measure is full, so writing moves to the next one.
            if (rest.numerator() == 0) {
                ON_ASSERT_FAILED(measure->nextMeasure()) {
                    LOGE("premature end of measure list in track %zu, rest %d/%d", m_track, int(remaining.numerator()),
                         int(remaining.denominator()));
                    // Callers insert enough measures; without them the tuplet stops here.
                    return dt;
                }
                measure = measure->nextMeasure();
                rest = measure->ticks();
                // Unless this was the tuplet's last element, the rest of the tuplet continues in a
                // generated copy at the next measure's start, and enclosing tuplets are copied
                // upward so the new piece keeps the same nesting.
                if (e != tuplet->elements().back()) {
                    Tuplet* half = dt->clone();
                    half->setGenerated(true);
                    half->setParent(measure);
                    half->setTick(measure->tick());
                    half->setTuplet(nullptr);
                    Tuplet* child = half;
                    for (Tuplet* up = dt->tuplet(); up; up = up->tuplet()) {
                        Tuplet* upCopy = up->clone();
                        upCopy->setGenerated(true);
                        upCopy->setParent(measure);
                        upCopy->add(child);
                        child->setTuplet(upCopy);
                        child = upCopy;
                    }
                    dt = half;
                }
            }
            // A nested tuplet is written recursively into dt and ends this element; dt then moves
            // to the tuplet enclosing the returned one, which is a continuation copy when the
            // nested tuplet crossed a bar line.
            if (e->isTuplet()) {
                Tuplet* written = writeTuplet(dt, static_cast<Tuplet*>(e), measure, rest);
                dt = written->tuplet() ? written->tuplet() : dt;
                break;
            }
            // Other element kinds inside a tuplet are not written.
            if (!(e->isChord() || e->isRest() || e->isMMRest() || e->isMeasureRepeat())) {
                break;
            }
            // Written length of the part that fits, e.g. 1/12 of real time under a 3/2 ratio is
            // written as 1/8; g converts each piece back to real time.
            const Fraction dd = std::min(rest, remaining) * ratio;
            const std::vector<TDuration> pieces = toDurationList(dd, false, 4, true);
            // A duration that cannot be split leaves the tuplet as written so far.
            if (pieces.empty()) {
                return dt;
            }
            for (const TDuration& k : pieces) {
                // The segment sits at the measure-relative position measure length minus room
                // left.
                Segment* seg = measure->undoGetSegmentR(SegmentType::ChordRest, measure->ticks() - rest);
                const Fraction g = k.fraction() / ratio;
                ChordRest* cr = static_cast<ChordRest*>(e->clone());
                if (!firstPart) {
                    cr->removeMarkings(true);
                }
                cr->setScore(score);
                cr->setTrack(m_track);
                cr->setTicks(k.fraction());
                cr->setDurationType(k);
                seg->add(cr);
                dt->add(cr);
                cr->setTuplet(dt);
                rest -= g;
                remaining -= g;
                // Every chord piece except the element's last gets generated ties into the next
                // piece.
                if (cr->isChord() && remaining.numerator() != 0) {
                    rangeAddGeneratedTies(static_cast<Chord*>(cr));
                }
            }
            // Every piece of one pass is the first part; only the pieces of later passes, past
            // a bar line, lose their marks.
            firstPart = false;
        }
        firstPart = true;
    }
    return dt;
}

// Writes the list into score from tick, measure by measure, with rest as the room left in the
// current measure. Duration items are cut into note values that fit before each bar line, with
// chords tied across the cuts, and timeless items are cloned at the current position. Then
// glissandi and bends are copied onto the new chords and each forward tie of a written chord is
// joined to the next note of the same pitch or removed. A missing measure or an unsplittable
// tuplet sets Quenor's error and returns false.
bool TrackList::write(Score* score, const Fraction& tick) const
{
    if (!score) {
        return false;
    }
    // A voice other than the first that holds a single rest and nothing else is not written.
    if ((m_track % kVoices) != 0 && m_items.size() == 1 && m_items.front()->isRest()) {
        return true;
    }
    Measure* measure = score->tick2measure(tick);
    if (!measure) {
        Quenor::_error = TsError::CORRUPTED_MEASURE;
        return false;
    }
    Measure* startMeasure = measure;
    // Room in the first measure, e.g. writing at 3/2 into a measure ending at 2/1 leaves 1/2.
    Fraction rest = measure->endTick() - tick;
    std::map<Chord*, Chord*> chordMap;
    Segment* lastWritten = nullptr;

    auto corrupted = [] {
        Quenor::_error = TsError::CORRUPTED_MEASURE;
        Quenor::_errorIsWarning = false;
        return false;
    };

    for (size_t idx = 0; idx < m_items.size() && measure; ++idx) {
        EngravingItem* e = m_items[idx];
        const bool isLastItem = idx + 1 == m_items.size();
        if (rangeIsDurationItem(e)) {
            Fraction remaining = rangeItemTicks(e);
            if (!checkRest(rest, measure, remaining)) {
                return corrupted();
            }
            // A tuplet must fit in the room left or be exactly twice it so it can be halved at the
            // bar line, e.g. a 1/2 tuplet is accepted with 1/4 left and refused with 1/8 left.
            if (e->isTuplet() && remaining > rest && remaining != rest * 2) {
                Quenor::_error = TsError::CANNOT_SPLIT_TUPLET;
                Quenor::_errorIsWarning = false;
                return false;
            }
            if (remaining <= Fraction(0, 1)) {
                continue;
            }
            bool firstPart = true;
            for (;;) {
                if (e->isTuplet()) {
                    writeTuplet(nullptr, static_cast<Tuplet*>(e), measure, rest);
                    break;
                }
                // Chords and measure rests are always written in note-value pieces, as is anything
                // once the measure is partly filled; a rest also is when it is shorter than the
                // room and not the list's last item.
                const bool shortRest = e->isRest() && !isLastItem && remaining < rest;
                const bool batch = shortRest || e->isChord() || e->isMMRest() || rest != measure->ticks();
                if (!batch) {
                    // A rest filling a whole measure is written as a measure rest, in voice 1 only.
                    if (m_track % kVoices == 0) {
                        Segment* seg = measure->undoGetSegmentR(SegmentType::ChordRest, Fraction(0, 1));
                        Rest* r = Factory::createRest(seg);
                        r->setTrack(m_track);
                        r->setDurationType(TDuration(DurationType::V_MEASURE));
                        r->setTicks(measure->ticks());
                        seg->add(r);
                    }
                    // The whole measure is consumed even in voices that write nothing, e.g. a 2/1
                    // rest over 1/1 measures takes two passes.
                    remaining -= measure->ticks();
                    rest = Fraction(0, 1);
                } else {
                    const Fraction d = std::min(rest, remaining);
                    const std::vector<TDuration> pieces = toDurationList(d, e->isChord(), 4, true);
                    if (pieces.empty()) {
                        return corrupted();
                    }
                    for (const TDuration& k : pieces) {
                        Segment* seg = measure->undoGetSegmentR(SegmentType::ChordRest, measure->ticks() - rest);
                        ChordRest* cr = static_cast<ChordRest*>(e->clone());
                        // Pieces after the first measure lose their markings, as in writeTuplet.
                        if (!firstPart) {
                            cr->removeMarkings(true);
                        }
                        cr->setScore(score);
                        cr->setTrack(m_track);
                        cr->setTicks(k.fraction());
                        cr->setDurationType(k);
                        seg->add(cr);
                        lastWritten = seg;
                        remaining -= k.fraction();
                        rest -= k.fraction();
                        if (cr->isChord()) {
                            Chord* c = static_cast<Chord*>(cr);
                            // emplace keeps the first copy of each source chord, so
                            // cloneAndRebuildSpanners attaches glissandi and bends of a split
                            // chord to its first piece.
                            chordMap.emplace(static_cast<Chord*>(e), c);
                            // A two-chord tremolo stays only on the first piece; later pieces have
                            // theirs deleted.
                            if (!firstPart && c->tremoloTwoChord()) {
                                TremoloTwoChord* tr = c->tremoloTwoChord();
                                c->setTremoloTwoChord(nullptr, false);
                                delete tr;
                            }
                            // Every piece but the chord's last gets generated ties into the next
                            // piece.
                            if (remaining.numerator() != 0) {
                                rangeAddGeneratedTies(c);
                            }
                        }
                    }
                }
                if (remaining <= Fraction(0, 1)) {
                    break;
                }
                if (!checkRest(rest, measure, remaining)) {
                    return corrupted();
                }
                // Pieces from here on lie in a later measure.
                firstPart = false;
            }
        } else if (e->isBarLine()) {
            // bar lines come back through the range's own backup
        } else {
            // Timeless items go to the current position, with clefs and key signatures placed
            // specially.
            EngravingItem* ne = e->clone();
            ne->setScore(score);
            ne->setTrack(m_track);
            Measure* m = measure;
            Fraction rtick = measure->ticks() - rest;
            SegmentType st = Segment::segmentType(e->type());
            if (e->isClef()) {
                // A clef at the very start of a measure moves to the end of the previous measure;
                // in a first measure at tick 0 it becomes the header clef at position 0.
                if (rest == measure->ticks()) {
                    if (Measure* prev = measure->prevMeasure()) {
                        m = prev;
                        rtick = prev->ticks();
                    } else if (measure->tick().numerator() == 0) {
                        st = SegmentType::HeaderClef;
                        rtick = Fraction(0, 1);
                    }
                }
            } else if (e->isKeySig()) {
                // A key signature goes to position 0, of the next measure when the current one is
                // full and otherwise of the current one.
                if (rest.numerator() == 0 && measure->nextMeasure()) {
                    m = measure->nextMeasure();
                }
                rtick = Fraction(0, 1);
            }
            Segment* seg = m->undoGetSegmentR(st, rtick);
            if (seg) {
                seg->add(ne);
            } else {
                // Without a segment the clone is deleted.
                delete ne;
            }
        }
    }

    // cloneAndRebuildSpanners takes a non-const map and inserts entries through its lookups, so it
    // gets a copy.
    std::map<Chord*, Chord*> spannerMap = chordMap;
    cloneAndRebuildSpanners(spannerMap);

    // Ties of the written chords end on the next note of the same pitch, or go.
    const Segment* stop = lastWritten ? lastWritten->next1() : nullptr;
    // The scan starts at the first written measure and ends just after the last segment a chord or
    // rest was written to; with nothing written it runs to the score's end.
    for (Segment* s = startMeasure->first(); s && s != stop; s = s->next1()) {
        EngravingItem* e = s->element(m_track);
        if (!e || !e->isChord()) {
            continue;
        }
        for (Note* n : static_cast<Chord*>(e)->notes()) {
            Tie* tie = n->tieForNonPartial();
            if (!tie) {
                continue;
            }
            if (Note* end = searchTieNote(n, nullptr, true)) {
                tie->setEndNote(end);
                end->setTieBack(tie);
            } else {
                // A tie with no matching following note is taken out through the score's
                // undo-aware removal.
                score->doUndoRemoveElement(tie);
            }
        }
    }
    return true;
}

// Logs the item count, the total duration and each item's type, with the length of duration items.
void TrackList::dump() const
{
    LOGD("elements %zu, duration %d/%d", m_items.size(), int(m_duration.numerator()), int(m_duration.denominator()));
    for (const EngravingItem* e : m_items) {
        if (rangeIsDurationItem(e)) {
            const Fraction t = rangeItemTicks(e);
            LOGD("   %s  %d/%d", e->typeName(), int(t.numerator()), int(t.denominator()));
        } else {
            LOGD("   %s", e->typeName());
        }
    }
}

// For each source chord mapped to a copy, copies the glissandi and guitar bends on its notes onto
// the copy's note of the same index. When the spanner's other end is also in a mapped chord, the
// clone is set between the copied notes, choosing the note of the same index in that chord;
// otherwise setNoteSpan is not called. Each clone is added at most once to the new note's forward
// or back list.
void tes::engraving::cloneAndRebuildSpanners(std::map<Chord*, Chord*>& chordMap)
{
    auto isCopied = [](const Spanner* sp) {
        return sp->type() == ElementType::GLISSANDO || sp->type() == ElementType::GUITAR_BEND;
    };
    // Lookups insert empty entries; iterate over a snapshot of the keys.
    std::vector<std::pair<Chord*, Chord*> > pairs(chordMap.begin(), chordMap.end());
    // Null keys or null copies, such as entries inserted by the lookups below, are skipped.
    for (const auto& [src, copy] : pairs) {
        if (!src || !copy) {
            continue;
        }
        for (size_t i = 0; i < src->notes().size(); ++i) {
            // Extra notes of the source chord have no counterpart in the copy.
            if (i >= copy->notes().size()) {
                break;
            }
            Note* n = src->notes()[i];
            Note* nn = copy->notes()[i];
            for (Spanner* sp : std::vector<Spanner*>(n->spannerFor())) {
                if (!isCopied(sp)) {
                    continue;
                }
                Spanner* c = static_cast<Spanner*>(sp->clone());
                Note* end = sp->endElement() && sp->endElement()->isNote() ? static_cast<Note*>(sp->endElement()) : nullptr;
                Chord* endCopy = end ? chordMap[end->chord()] : nullptr;
                if (endCopy) {
                    const auto& notes = end->chord()->notes();
                    // Index of the end note in its own chord, e.g. the second note gives 1; a
                    // copied chord with fewer notes gets a null end.
                    const size_t idx = size_t(std::find(notes.begin(), notes.end(), end) - notes.begin());
                    c->setNoteSpan(nn, idx < endCopy->notes().size() ? endCopy->notes()[idx] : nullptr);
                }
                if (std::find(nn->spannerFor().begin(), nn->spannerFor().end(), c) == nn->spannerFor().end()) {
                    nn->spannerFor().push_back(c);
                }
            }
            for (Spanner* sp : std::vector<Spanner*>(n->spannerBack())) {
                if (!isCopied(sp)) {
                    continue;
                }
                Spanner* c = static_cast<Spanner*>(sp->clone());
                Note* start = sp->startElement() && sp->startElement()->isNote()
                              ? static_cast<Note*>(sp->startElement()) : nullptr;
                Chord* startCopy = start ? chordMap[start->chord()] : nullptr;
                if (startCopy) {
                    const auto& notes = start->chord()->notes();
                    const size_t idx = size_t(std::find(notes.begin(), notes.end(), start) - notes.begin());
                    c->setNoteSpan(idx < startCopy->notes().size() ? startCopy->notes()[idx] : nullptr, nn);
                }
                if (std::find(nn->spannerBack().begin(), nn->spannerBack().end(), c) == nn->spannerBack().end()) {
                    nn->spannerBack().push_back(c);
                }
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// ScoreRange
// ---------------------------------------------------------------------------------------------

ScoreRange::~ScoreRange()
{
    // Track lists and the bar line, spacer, jump and marker backups are deleted in every case.
    // Spanners, annotations and incoming ties are deleted only if write never got through all
    // tracks, since write hands each of them to the score or deletes it itself.
    for (TrackList* t : m_tracks) {
        delete t;
    }
    deleteBarLines();
    deleteSpacers();
    deleteJumpsAndMarkers();
    if (!m_written) {
        for (Spanner* s : m_spanner) {
            delete s;
        }
        for (const Annotation& a : m_annotations) {
            delete a.e;
        }
        for (Tie* t : m_startTies) {
            delete t;
        }
    }
}

// Reads the range from first to last: the spanners starting inside it when asked, one track list
// per voice of each unique staff, the ties coming into the first chord of each track, and the bar
// lines, breaks, repeats, spacers, jumps and markers of the covered measures. first and last are
// kept even when reading stops early.
void ScoreRange::read(Segment* first, Segment* last, bool readSpanner)
{
    m_first = first;
    m_last = last;
    if (!first || !last || !first->score()) {
        LOGD() << "ScoreRange::read: no range";
        return;
    }
    Score* score = first->score();
    const Fraction from = first->tick();
    const Fraction to = last->tick();
    const std::vector<staff_idx_t> staves = score->uniqueStaves();
    m_spanner.clear();
    m_spannerGrace.clear();

    if (readSpanner) {
        const track_idx_t endTrack = score->nstaves() * kVoices;
        for (const auto& [key, sp] : score->spannerMap().map()) {
            // System spanners are taken once, from track 0.
            if (sp->systemFlag() && sp->track() != 0) {
                continue;
            }
            // Only spanners starting at or after the first tick and before the last one, on tracks
            // of the score, are kept.
            if (sp->tick() < from || sp->tick() >= to || sp->track() >= endTrack) {
                continue;
            }
            Spanner* s = static_cast<Spanner*>(sp->clone());
            // The grace indices of each spanner's start and end chords, -1 for none, are stored at
            // the same position as the spanner so write can find those grace chords again.
            auto graceIdx = [](const EngravingItem* e) {
                return e && e->isChord() && static_cast<const Chord*>(e)->isGrace()
                       ? int(static_cast<const Chord*>(e)->graceIndex()) : -1;
            };
            m_spannerGrace.push_back({ graceIdx(sp->startElement()), graceIdx(sp->endElement()) });
            s->setParent(nullptr);
            s->setStartElement(nullptr);
            s->setEndElement(nullptr);
            // Ticks are stored relative to the range, e.g. a spanner at 5/4 in a range from 1/1 is
            // kept at 1/4.
            s->setTick(s->tick() - from);
            m_spanner.push_back(s);
        }
    }
    for (staff_idx_t staff : staves) {
        for (track_idx_t v = 0; v < kVoices; ++v) {
            // Track number is staff times kVoices plus voice, so each list covers one voice.
            TrackList* dl = new TrackList(this, staff * kVoices + v);
            dl->read(first, last);
            m_tracks.push_back(dl);
        }
    }
    // Ties coming into the range are lifted with it and reconnected when it is written.
    const track_idx_t tracks = std::max<track_idx_t>(score->nstaves() * kVoices, 1);
    // At least one track is scanned even when the score reports no staves.
    for (track_idx_t track = 0; track < tracks; ++track) {
        Measure* m = first->measure();
        // Only the chord at the range's first tick is checked on each track.
        Chord* chord = m ? m->findChord(first->tick(), track) : nullptr;
        if (!chord) {
            continue;
        }
        for (Note* n : chord->notes()) {
            Tie* t = n->tieBack();
            if (!t) {
                continue;
            }
            // The copy keeps the old start note and no end; the original is removed through the
            // score's undo-aware removal, and write attaches the copy to the note that follows the
            // start note after writing.
            Tie* copy = Factory::copyTie(*t);
            copy->setStartNote(t->startNote());
            copy->setEndNote(nullptr);
            m_startTies.push_back(copy);
            score->doUndoRemoveElement(t);
        }
    }
    backupBarLines(first, last);
    backupBreaks(first, last);
    backupRepeats(first, last);
    backupSpacers(first, last);
    backupJumpsAndMarkers(first, last);
}

void ScoreRange::deleteBarLines()
{
    // Deletes the saved bar line copies and empties the list.
    for (BarLinesBackup& b : m_barLines) {
        delete b.barLine;
    }
    m_barLines.clear();
}

void ScoreRange::deleteSpacers()
{
    for (SpacerBackup& b : m_spacers) {
        delete b.spacer;
    }
    m_spacers.clear();
}

void ScoreRange::deleteJumpsAndMarkers()
{
    for (JumpsMarkersBackup& b : m_jumpsMarkers) {
        delete b.e;
    }
    m_jumpsMarkers.clear();
}

// Jumps, and markers of type FINE, TOCODA, TOCODASYM, DA_CODA or DA_DBLCODA, belong to the end of
// a measure; null and every other item do not.
bool ScoreRange::endOfMeasureElement(const EngravingItem* e)
{
    if (!e) {
        return false;
    }
    if (e->type() == ElementType::JUMP) {
        return true;
    }
    if (e->type() != ElementType::MARKER) {
        return false;
    }
    switch (static_cast<const Marker*>(e)->markerType()) {
    case MarkerType::FINE:
    case MarkerType::TOCODA:
    case MarkerType::TOCODASYM:
    case MarkerType::DA_CODA:
    case MarkerType::DA_DBLCODA:
        return true;
    default:
        return false;
    }
}

void ScoreRange::backupBarLines(Segment* first, Segment* last)
{
    // Saves a copy of each non-generated bar line in bar line segments from first through last,
    // with its tick and whether it sits at measure-relative position 0 or at the measure length.
    for (Segment* s = first; s; s = s->next1()) {
        if (hasAny(s->segmentType(), SegmentType::BarLineType)) {
            const Measure* m = s->measure();
            const bool startOrEnd = m && (s->rtick().numerator() == 0 || s->rtick() == m->ticks());
            for (EngravingItem* e : s->elist()) {
                if (e && e->type() == ElementType::BAR_LINE && !e->generated()) {
                    m_barLines.push_back({ s->tick(), startOrEnd, Factory::copyBarLine(*static_cast<BarLine*>(e)) });
                }
            }
        }
        if (s == last) {
            break;
        }
    }
}

// Saves copies of the up and down spacers of each staff in the measures from first's to last's,
// keyed to the middle of the measure so the restore finds the measure by containment, e.g. a 1/1
// measure at 2/1 is keyed 5/2.
void ScoreRange::backupSpacers(Segment* first, Segment* last)
{
    Score* score = first->score();
    // At least one staff is scanned.
    const staff_idx_t staves = std::max<staff_idx_t>(score ? score->nstaves() : 0, 1);
    Measure* lastMeasure = last->measure();
    for (Measure* m = first->measure(); m; m = m->nextMeasure()) {
        const Fraction middle = m->tick() + m->ticks() / 2;
        for (staff_idx_t i = 0; i < staves; ++i) {
            if (const Spacer* up = m->vspacerUp(i)) {
                m_spacers.push_back({ middle, i, new Spacer(*up) });
            }
            if (const Spacer* down = m->vspacerDown(i)) {
                m_spacers.push_back({ middle, i, new Spacer(*down) });
            }
        }
        if (m == lastMeasure) {
            break;
        }
    }
}

// Saves clones of jumps and markers in the covered measures, keyed to the measure end for
// end-of-measure elements and to the start otherwise; restoreJumpsAndMarkers uses the same split,
// since a measure's end tick equals the next one's start.
void ScoreRange::backupJumpsAndMarkers(Segment* first, Segment* last)
{
    Measure* lastMeasure = last->measure();
    for (Measure* m = first->measure(); m; m = m->nextMeasure()) {
        for (EngravingItem* e : m->el()) {
            if (e->type() != ElementType::JUMP && e->type() != ElementType::MARKER) {
                continue;
            }
            const Fraction at = endOfMeasureElement(e) ? m->endTick() : m->tick();
            m_jumpsMarkers.push_back({ at, e->clone() });
        }
        if (m == lastMeasure) {
            break;
        }
    }
}

// Records a line break, else a page break, of each covered measure at its end tick; a measure with
// both keeps only the line break.
void ScoreRange::backupBreaks(Segment* first, Segment* last)
{
    Measure* lastMeasure = last->measure();
    for (Measure* m = first->measure(); m; m = m->nextMeasure()) {
        if (m->lineBreak()) {
            m_breaks.push_back({ m->endTick(), true });
        } else if (m->pageBreak()) {
            m_breaks.push_back({ m->endTick(), false });
        }
        if (m == lastMeasure) {
            break;
        }
    }
}

// Repeat starts are recorded at the measure start and repeat ends at the measure end.
void ScoreRange::backupRepeats(Segment* first, Segment* last)
{
    Measure* lastMeasure = last->measure();
    for (Measure* m = first->measure(); m; m = m->nextMeasure()) {
        if (m->repeatStart()) {
            m_repeats.push_back({ m->tick(), true });
        }
        if (m->repeatEnd()) {
            m_repeats.push_back({ m->endTick(), false });
        }
        if (m == lastMeasure) {
            break;
        }
    }
}

// Each list is read over the same segments and padded to the end, so the first list's length
// stands for the range; an empty range has length zero.
Fraction ScoreRange::ticks() const
{
    return m_tracks.empty() ? Fraction(0, 1) : m_tracks.front()->ticks();
}

// Extends every track by f of rest and lengthens each spanner that starts before the old end and
// reaches it or beyond by the growth, e.g. a spanner from 1/4 to an old end of 1/1 grows by f.
void ScoreRange::fill(const Fraction& f)
{
    const Fraction oldDuration = ticks();
    Score* score = m_first ? m_first->score() : nullptr;
    for (TrackList* t : m_tracks) {
        t->appendGap(f, score);
    }
    const Fraction growth = ticks() - oldDuration;
    for (Spanner* sp : m_spanner) {
        if (sp->tick() < oldDuration && sp->tick2() >= oldDuration) {
            sp->setTicks(sp->ticks() + growth);
        }
    }
}

// All tracks are checked before any is cut, so the cut is all or nothing: every non-empty track
// must end in a rest at least f long.
bool ScoreRange::truncate(const Fraction& f)
{
    for (const TrackList* dl : m_tracks) {
        if (dl->items().empty()) {
            continue;
        }
        const EngravingItem* e = dl->items().back();
        if (!e->isRest() || static_cast<const Rest*>(e)->ticks() < f) {
            return false;
        }
    }
    for (TrackList* dl : m_tracks) {
        dl->truncate(f);
    }
    return true;
}

// Writes each track list at tick, then places the saved spanners shifted by tick, the annotations
// at their ticks and the incoming ties, and restores bar lines, breaks, repeats, spacers, jumps
// and markers. m_written is set only after every track list is written, and from then on these
// objects belong to the score or are deleted here.
bool ScoreRange::write(Score* score, const Fraction& tick) const
{
    if (!score) {
        return false;
    }
    for (const TrackList* dl : m_tracks) {
        if (!dl->write(score, tick)) {
            return false;
        }
        // The last voice completes the staff, so its music is copied to each linked staff over the
        // written length.
        if (dl->track() % kVoices == kVoices - 1) {
            // Staves linked to this one get the same music.
            Staff* staff = score->staff(dl->track() / kVoices);
            if (staff) {
                for (Staff* linked : staff->staffList()) {
                    if (linked != staff) {
                        Excerpt::cloneStaff2(staff, linked, tick, tick + dl->ticks());
                    }
                }
            }
        }
    }
    m_written = true;

    for (size_t si = 0; si < m_spanner.size(); ++si) {
        Spanner* s = m_spanner[si];
        // Voltas are placed or deleted by restoreVolta.
        if (s->type() == ElementType::VOLTA) {
            restoreVolta(score, tick, s);
            continue;
        }
        // Relative ticks become absolute, e.g. 1/4 written at 3/1 gives 13/4.
        s->setTick(s->tick() + tick);
        const ElementType t = s->type();
        if ((t == ElementType::SLUR || t == ElementType::HAMMER_ON_PULL_OFF || t == ElementType::TAPPING_HALF_SLUR)
            && si < m_spannerGrace.size()) {
            // Slurs from or to grace chords find the grace chord of the same index again.
            auto graceAt = [&](int idx, const Fraction& at, track_idx_t track) -> EngravingItem* {
                // A negative index means the saved end was not a grace chord.
                ChordRest* cr = idx < 0 ? nullptr : score->findCR(at, track);
                if (!cr || !cr->isChord()) {
                    return nullptr;
                }
                for (Chord* g : static_cast<Chord*>(cr)->graceNotes()) {
                    if (int(g->graceIndex()) == idx) {
                        return g;
                    }
                }
                return nullptr;
            };
            if (EngravingItem* g = graceAt(m_spannerGrace[si].first, s->tick(), s->track())) {
                s->setStartElement(g);
            }
            if (EngravingItem* g = graceAt(m_spannerGrace[si].second, s->tick2(), s->effectiveTrack2())) {
                s->setEndElement(g);
            }
        }
        // Measure-anchored spanners are moved to measure boundaries: the start goes back to its
        // measure's start, and an end inside a measure goes to that measure's start, or to its end
        // when both ends lie in one measure, e.g. 5/4 to 7/4 in a measure from 1/1 to 2/1 becomes
        // 1/1 to 2/1.
        if (s->anchor() == Spanner::Anchor::MEASURE) {
            Measure* m1 = score->tick2measureMM(s->tick());
            Measure* m2 = score->tick2measureMM(s->tick2());
            if (m1 && m2) {
                const Fraction tick2 = s->tick2();
                if (m1->tick() < s->tick()) {
                    s->setTick(m1->tick());
                }
                if (tick2 != m2->tick()) {
                    s->setTick2(m2->tick() == m1->tick() ? m2->endTick() : m2->tick());
                } else {
                    s->setTick2(tick2);
                }
            }
        }
        score->undoAddElement(s);
    }
    // An annotation with no measure or segment at its tick is deleted; a rehearsal mark goes to
    // its measure's start.
    for (const Annotation& a : m_annotations) {
        Measure* m = score->tick2measure(a.tick);
        if (!m) {
            delete a.e;
            continue;
        }
        const Fraction at = a.e->type() == ElementType::REHEARSAL_MARK ? m->tick() : a.tick;
        Segment* seg = m->undoGetSegment(a.segmentType, at);
        if (!seg) {
            delete a.e;
            continue;
        }
        a.e->setParent(seg);
        score->undoAddElement(a.e);
    }
    // Incoming ties saved by read are joined to the note now following their start note, or
    // deleted when none matches.
    for (Tie* t : m_startTies) {
        Note* n = t->startNote();
        Note* end = n ? searchTieNote(n, nullptr, true) : nullptr;
        if (end) {
            t->setEndNote(end);
            score->doUndoAddElement(t);
        } else {
            delete t;
        }
    }
    restoreBarLines(score, tick);
    restoreBreaks(score, tick);
    restoreRepeats(score, tick);
    restoreSpacers(score, tick);
    restoreJumpsAndMarkers(score, tick);
    return true;
}

namespace {
// Puts a bar line of the saved one's look, as the given type, at the start or end of the measure.
void rangePlaceBarLine(Score* score, Measure* m, const BarLine* b, BarLineType type, SegmentType st,
                       const Fraction& pos)
{
    // Nothing is placed when no segment of type st can be got at pos; an existing bar line on the
    // track is reused, else one is created.
    Segment* seg = m->undoGetSegment(st, pos);
    if (!seg) {
        return;
    }
    EngravingItem* present = seg->element(b->track());
    BarLine* bl = present && present->type() == ElementType::BAR_LINE ? static_cast<BarLine*>(present) : nullptr;
    if (!bl) {
        bl = Factory::createBarLine(seg);
        bl->setTrack(b->track());
        bl->setSpanStaff(b->spanStaff());
        bl->setParent(seg);
        score->addElement(bl);
    }
    bl->setGenerated(false);
    bl->setBarLineType(type);
    bl->setVisible(b->visible());
    bl->setColor(b->color());

    // The measure's repeat flag is set only for a bar line that spans all staves: with one staff,
    // with spanStaff set, or when the last staff finds matching bar lines above it.
    bool spans = score->nstaves() == 1 || b->spanStaff();
    if (!spans && b->staffIdx() + 1 == score->nstaves()) {
        // The last staff completes a bar line drawn through all staves when the others agree.
        std::vector<BarLine*> others;
        bool same = true;
        // Checks the first track of each other staff; one mismatch ends the loop and changes
        // nothing.
        for (staff_idx_t i = 0; i + 1 < score->nstaves() && same; ++i) {
            EngravingItem* e = seg->element(i * kVoices);
            same = e && e->type() == ElementType::BAR_LINE && static_cast<BarLine*>(e)->barLineType() == type;
            if (same) {
                others.push_back(static_cast<BarLine*>(e));
            }
        }
        if (same) {
            for (BarLine* o : others) {
                o->setSpanStaff(true);
            }
            spans = true;
        }
    }
    if (spans) {
        if (type == BarLineType::START_REPEAT && pos == m->tick()) {
            m->setRepeatStart(true);
        } else if (type == BarLineType::END_REPEAT && pos == m->endTick()) {
            m->setRepeatEnd(true);
        }
    }
}
}

// Returns true when the saved bar line is done with this measure, placed or dropped, and false
// when the next measure should be tried. A shared bar line position therefore goes to the end of
// the earlier measure, except a start repeat, which goes to the later one's start; an end-start
// repeat at a measure end becomes an end repeat there and a start repeat at the next measure's
// start.
bool ScoreRange::insertBarLine(Measure* m, const BarLinesBackup& b) const
{
    Score* score = m->score();
    const BarLine* bl = b.barLine;
    const BarLineType type = bl->barLineType();
    if (b.position == m->endTick() && type == BarLineType::END_START_REPEAT) {
        rangePlaceBarLine(score, m, bl, BarLineType::END_REPEAT, SegmentType::EndBarLine, b.position);
        if (Measure* next = m->nextMeasure()) {
            rangePlaceBarLine(score, next, bl, BarLineType::START_REPEAT, SegmentType::StartRepeatBarLine, next->tick());
        }
        return true;
    }
    if (b.position == m->tick()) {
        if (type != BarLineType::START_REPEAT) {
            return false;
        }
        rangePlaceBarLine(score, m, bl, type, SegmentType::StartRepeatBarLine, b.position);
        return true;
    }
    if (b.position != m->endTick()) {
        return true;    // a bar line inside a measure is not restored
    }
    if (type == BarLineType::START_REPEAT) {
        return false;
    }
    rangePlaceBarLine(score, m, bl, type, SegmentType::EndBarLine, b.position);
    return true;
}

void ScoreRange::restoreBarLines(Score* score, const Fraction& tick) const
{
    for (const BarLinesBackup& b : m_barLines) {
        // Measures are walked from tick until one accepts the bar line or they pass its position.
        for (Measure* m = score->tick2measure(tick); m; m = m->nextMeasure()) {
            if (b.position < m->tick()) {
                break;
            }
            if (m->tick() <= b.position && b.position <= m->endTick() && insertBarLine(m, b)) {
                break;
            }
        }
    }
}

void ScoreRange::restoreSpacers(Score* score, const Fraction& tick) const
{
    // A spacer goes into the first measure containing its saved middle tick, unless that measure
    // already has a spacer of the same direction on that staff; the new spacer takes the saved
    // type and gap.
    for (const SpacerBackup& b : m_spacers) {
        for (Measure* m = score->tick2measure(tick); m; m = m->nextMeasure()) {
            if (b.position < m->tick()) {
                break;
            }
            if (!(m->tick() <= b.position && b.position <= m->endTick())) {
                continue;
            }
            const SpacerType type = b.spacer->spacerType();
            const bool taken = type == SpacerType::UP ? m->vspacerUp(b.staffIdx) != nullptr
                                                      : m->vspacerDown(b.staffIdx) != nullptr;
            if (!taken) {
                Spacer* sp = Factory::createSpacer(m);
                sp->setSpacerType(type);
                sp->setGap(b.spacer->gap());
                sp->setTrack(b.staffIdx * kVoices);
                m->add(sp);
            }
            break;
        }
    }
}

void ScoreRange::restoreJumpsAndMarkers(Score* score, const Fraction& tick) const
{
    // End-of-measure elements match the measure whose end is their tick, others the measure whose
    // start is; a clone goes to track 0 and the saved element stays owned by the range.
    for (const JumpsMarkersBackup& b : m_jumpsMarkers) {
        const bool atEnd = endOfMeasureElement(b.e);
        for (Measure* m = score->tick2measure(tick); m; m = m->nextMeasure()) {
            if (b.position < m->tick()) {
                break;
            }
            const bool fits = atEnd ? (m->tick() < b.position && b.position <= m->endTick())
                                    : (m->tick() <= b.position && b.position < m->endTick());
            if (!fits) {
                continue;
            }
            EngravingItem* e = b.e->clone();
            e->setParent(m);
            e->setTrack(0);
            m->add(e);
            LOGI() << "restored " << e->typeName() << " at tick " << m->tick().toString();
            break;
        }
    }
}

void ScoreRange::restoreBreaks(Score* score, const Fraction& tick) const
{
    // A break goes to the measure whose end is at or after its tick, excluding the measure
    // starting there, matching the end ticks saved by backupBreaks.
    for (const BreaksBackup& b : m_breaks) {
        for (Measure* m = score->tick2measure(tick); m; m = m->nextMeasure()) {
            if (b.position < m->tick()) {
                break;
            }
            if (m->tick() < b.position && b.position <= m->endTick()) {
                m->undoSetBreak(true, b.lineBreak ? LayoutBreakType::LINE : LayoutBreakType::PAGE);
                break;
            }
        }
    }
}

void ScoreRange::restoreRepeats(Score* score, const Fraction& tick) const
{
    // From one tick earlier, so that the measure ending at the tick is visited too.
    const Fraction from = tick.numerator() == 0 ? tick : tick - Fraction(1, Fraction::kTicksPerWhole);
    // Starting one tick before tick puts the measure ending at tick first in the walk, so a repeat
    // end saved there is found; the walk does not stop at a match.
    for (const StartEndRepeatBackup& r : m_repeats) {
        for (Measure* m = score->tick2measure(from); m; m = m->nextMeasure()) {
            if (r.position < m->tick()) {
                break;
            }
            if (r.start && m->tick() == r.position) {
                m->undoChangeProperty(Pid::REPEAT_START, true);
            } else if (!r.start && m->endTick() == r.position) {
                m->undoChangeProperty(Pid::REPEAT_END, true);
            }
        }
    }
}

// Places a saved volta at tick plus its offset, provided a measure starts exactly there and,
// unless the volta is open, one ends exactly at its end. The search stops after a measure with a
// section break or before one with a time signature; a volta that fails is deleted.
void ScoreRange::restoreVolta(Score* score, const Fraction& tick, Spanner* sp) const
{
    Volta* volta = static_cast<Volta*>(sp);
    const bool open = volta->voltaType() == Volta::Type::OPEN;
    const Fraction start = volta->tick() + tick;
    const Fraction end = volta->tick2() + tick;
    Fraction measureLen;
    bool startFound = false;
    bool endFits = false;
    for (Measure* m = score->tick2measure(tick); m; m = m->nextMeasure()) {
        if (m->tick() == start) {
            measureLen = m->ticks();
            startFound = true;
        }
        if (m->endTick() == end) {
            endFits = true;
        }
        const Measure* next = m->nextMeasure();
        if (m->sectionBreak() || (next && next->first(SegmentType::TimeSig))) {
            break;
        }
    }
    if (!startFound || (!open && !endFits)) {
        delete volta;
        return;
    }
    volta->setTick(start);
    // An open volta is resized to whole lengths of its start measure: shorter than one measure
    // becomes one measure.
    if (open && measureLen.numerator() != 0) {
        const Fraction len = volta->ticks();
        if (len < measureLen) {
            volta->setTicks(measureLen);
        } else if (len > measureLen) {
            // Rounded up past the next whole measure: exactly k measures also become k + 1.
            const int whole = int((len / measureLen).numerator() / (len / measureLen).denominator());
            // Integer division of the ratio, e.g. measure 1/1 and length 5/2 give 2 whole
            // measures, so the volta becomes 3/1.
            volta->setTicks(measureLen * (whole + 1));
        }
    }
    score->undoAddElement(volta);
}
