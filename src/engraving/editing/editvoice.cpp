/*
 * Undo commands that exchange two voices in a measure, insert or remove time, and copy one voice
 * onto another track, together with the Score routines that drive them. ExchangeVoice and
 * InsertTime run a Measure or Score operation on redo and its inverse on undo. CloneVoice wraps
 * Score::cloneVoice. Its behaviour depends on three things: whether an original track was
 * recorded, whether the copy is linked, and whether this is the first redo. From those it copies
 * voices, clears old content, drops voice-specific annotations and spanners, and fills first
 * voices with rests through cvFillRests. cmdExchangeVoice walks the selected measures into
 * undoExchangeVoice, which keeps linked part staves in step and then makes voice 1 complete again.
 */
#include "editvoice.h"

#include "global/log.h"

#include "engraving/dom/beam.h"
#include "engraving/dom/durationtype.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/rest.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/spanner.h"
#include "engraving/dom/spannermap.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/linkedobjects.h"
#include "engraving/dom/note.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/tie.h"
#include "engraving/dom/tremolotwochord.h"
#include "engraving/dom/tuplet.h"
#include "engraving/editing/transpose/transpose.h"

#include "edit.h"

namespace tes::engraving {
// The command reports only the measure it changes.
std::vector<EngravingObject*> ExchangeVoice::objectItems() const
{
    return { m_measure };
}

void ExchangeVoice::redo(EditData*)
{
    if (m_measure) {
        m_measure->exchangeVoice(m_val1, m_val2, m_staff);
    }
}

// Undo swaps the same two tracks back and then rechecks the staff's multiple voices, which redo
// does not do.
void ExchangeVoice::undo(EditData*)
{
    if (m_measure) {
        m_measure->exchangeVoice(m_val2, m_val1, m_staff);
        m_measure->checkMultiVoices(m_staff);
    }
}

std::vector<EngravingObject*> InsertTime::objectItems() const
{
    return { m_score };
}

void InsertTime::redo(EditData*)
{
    if (m_score) {
        m_score->insertTime(m_tick, m_len);
    }
}

// Undo inserts the negative length, which takes the inserted time out again.
void InsertTime::undo(EditData*)
{
    if (m_score) {
        m_score->insertTime(m_tick, -m_len);
    }
}

// ---------------------------------------------------------------------------------------------
// CloneVoice
// ---------------------------------------------------------------------------------------------

namespace {
// True for voice 1 of a staff.
bool cvIsFirstVoice(track_idx_t track)
{
    return track % kVoices == 0;
}

// Slurs, hammer-ons/pull-offs and tapping half slurs are handled alike.
bool cvIsSlurLike(const Spanner* sp)
{
    const ElementType t = sp->type();
    return t == ElementType::SLUR || t == ElementType::HAMMER_ON_PULL_OFF || t == ElementType::TAPPING_HALF_SLUR;
}

// True for items with a voice assignment set to anything other than the current voice only.
bool cvVoiceSpecific(const EngravingItem* e)
{
    return e->hasVoiceAssignmentProperties()
           && e->getProperty(Pid::VOICE_ASSIGNMENT).value<VoiceAssignment>() != VoiceAssignment::CURRENT_VOICE_ONLY;
}

// The spanners of the score overlapping [from, to] that the predicate picks; collected first,
// as removing them changes the map.
template<typename Pred>
std::vector<Spanner*> cvSpanners(Score* score, const Fraction& from, const Fraction& to, Pred pred)
{
    std::vector<Spanner*> out;
    for (const auto& i : score->spannerMap().findOverlapping(from.ticks(), to.ticks())) {
        if (i.value && pred(i.value)) {
            out.push_back(i.value);
        }
    }
    return out;
}

// Fills the empty time of the track from tick for len with rests, measure by measure: a
// whole empty measure gets a measure rest.
void cvFillRests(Score* score, const Fraction& tick, track_idx_t track, const Fraction& len)
{
    // pos walks from tick to the end, jumping over each chord or rest found on the track and
    // filling the time between them.
    const Fraction end = tick + len;
    Fraction pos = tick;
    while (pos < end) {
        Measure* m = score->tick2measure(pos);
        // At the score's end tick the last measure is answered, and it ends at pos: a range
        // reaching past the score ends there instead of asking for the same measure forever.
        if (!m || m->endTick() <= pos) {
            return;
        }
        const Fraction mEnd = std::min(m->endTick(), end);
        // Only the stretch up to the next chord or rest on the track is empty.
        Fraction gapEnd = mEnd;
        for (Segment* s = m->first(SegmentType::ChordRest); s; s = s->next(SegmentType::ChordRest)) {
            // The gap ends at the first chord-rest segment in [pos, mEnd) that has an element on
            // the track.
            if (s->tick() >= pos && s->tick() < mEnd && s->element(track)) {
                gapEnd = s->tick();
                break;
            }
        }
        if (gapEnd > pos) {
            const Fraction gap = gapEnd - pos;
            // A gap covering the whole measure gets one measure rest. Any other gap is filled by
            // toDurationList's values, laid back to back from pos.
            if (pos == m->tick() && gap == m->ticks()) {
                Segment* seg = m->undoGetSegment(SegmentType::ChordRest, pos);
                Rest* r = Factory::createRest(seg);
                r->setTrack(track);
                r->setDurationType(DurationType::V_MEASURE);
                r->setTicks(m->ticks());
                r->setParent(seg);
                score->undoAddElement(r);
            } else {
                Fraction t = pos;
                for (const TDuration& d : toDurationList(gap, true)) {
                    Segment* seg = m->undoGetSegment(SegmentType::ChordRest, t);
                    Rest* r = Factory::createRest(seg);
                    r->setTrack(track);
                    r->setDurationType(d);
                    r->setTicks(d.fraction());
                    r->setParent(seg);
                    score->undoAddElement(r);
                    t += d.fraction();
                }
            }
            pos = gapEnd;
        }
        // Step over the chord or rest that ended the gap.
        if (pos < mEnd) {
            Segment* s = m->findSegment(SegmentType::ChordRest, pos);
            EngravingItem* e = s ? s->element(track) : nullptr;
            const Fraction len = e ? static_cast<ChordRest*>(e)->actualTicks() : Fraction(0, 1);
            // An item without length must not hold the walk at its tick.
            pos = len > Fraction(0, 1) ? pos + len : mEnd;
        } else {
            pos = mEnd;
        }
    }
}
}

std::vector<EngravingObject*> CloneVoice::objectItems() const
{
    return { m_sf, m_d };
}

void CloneVoice::walkDestination(const std::function<void(Segment*)>& f) const
{
    // The destination range is as long as the source range from m_sf to m_lTick. Example: source
    // ticks 480 to 1440 with destination start 1920 end at 2880.
    const Fraction end = m_d->tick() + m_lTick - m_sf->tick();
    // next1 crosses into the following measures, so the walk spans barlines.
    for (Segment* s = m_d; s && s->tick() < end; s = s->next1()) {
        f(s);
    }
}

// Each chord or rest on the track is unlinked and its slot emptied directly, without undo.
void CloneVoice::unlinkAndClear(track_idx_t track)
{
    walkDestination([track](Segment* s) {
        EngravingItem* e = s->element(track);
        if (e && e->isChordRest()) {
            e->unlink();
            s->setElement(track, nullptr);
        }
    });
}

// Cleans up a track after content was copied onto it. An unlinked voice 1 gets rests in its empty
// time, and annotations and spanners assigned beyond the current voice are removed through undo.
void CloneVoice::tidy(track_idx_t t)
{
    Score* score = m_d->score();
    const Fraction end = m_d->tick() + m_lTick - m_sf->tick();
    if (cvIsFirstVoice(t) && !m_linked) {
        cvFillRests(score, m_d->tick(), t, end - m_d->tick());
    }
    std::vector<EngravingItem*> annotations;
    walkDestination([&](Segment* s) {
        for (EngravingItem* a : s->annotations()) {
            if (a->track() == t && cvVoiceSpecific(a)) {
                annotations.push_back(a);
            }
        }
    });
    for (EngravingItem* a : annotations) {
        score->undoRemoveElement(a);
    }
    // The spanners are looked for between the source start and m_lTick.
    for (Spanner* sp : cvSpanners(score, m_sf->tick(), m_lTick, [t](Spanner* s) {
        return (s->track() == t || s->track2() == t) && cvVoiceSpecific(s);
    })) {
        score->undoRemoveElement(sp);
    }
}

void CloneVoice::redo(EditData*)
{
    ON_ASSERT_FAILED(m_sf && m_d) {
        return;
    }
    Score* score = m_d->score();
    const Fraction end = m_d->tick() + m_lTick - m_sf->tick();
    // When an original track is recorded, a linked destination is emptied first. The copy then
    // goes from strack to dtrack, with spanners only on the first redo.
    if (m_otrack != orva::nidx) {
        if (m_linked) {
            unlinkAndClear(m_dtrack);
        }
        score->cloneVoice(m_strack, m_dtrack, m_sf, end, m_linked, m_first);
    } else if (m_linked) {
        score->cloneVoice(m_strack, m_dtrack, m_sf, end, true, m_first);
    } else {
        // An unlinked copy is made only on the first redo. That pass also removes the source's
        // slur-like spanners and then its chords, rests and current-voice annotations. Every redo
        // fills a voice-1 source with rests.
        if (m_first) {
            score->cloneVoice(m_strack, m_dtrack, m_sf, end, false, true);
            const track_idx_t st = m_strack;
            for (Spanner* sp : cvSpanners(score, m_sf->tick(), m_lTick, [st](Spanner* s) {
                return cvIsSlurLike(s) && (s->track() == st || s->track2() == st);
            })) {
                score->undoRemoveElement(sp);
            }
            // A plain move (first redo): the source's chords and rests and its annotations
            // without a voice assignment or for the current voice only.
            std::vector<EngravingItem*> doomed;
            walkDestination([&](Segment* s) {
                EngravingItem* e = s->element(st);
                if (e && e->isChordRest()) {
                    doomed.push_back(e);
                }
                for (EngravingItem* a : s->annotations()) {
                    if (a->track() == st && (!a->hasVoiceAssignmentProperties()
                                             || a->getProperty(Pid::VOICE_ASSIGNMENT).value<VoiceAssignment>()
                                             == VoiceAssignment::CURRENT_VOICE_ONLY)) {
                        doomed.push_back(a);
                    }
                }
            });
            for (EngravingItem* e : doomed) {
                score->undoRemoveElement(e);
            }
        }
        if (cvIsFirstVoice(m_strack)) {
            cvFillRests(score, m_d->tick(), m_strack, end - m_d->tick());
        }
    }
}

// Mirrors redo, with the copy running back the other way.
void CloneVoice::undo(EditData*)
{
    ON_ASSERT_FAILED(m_sf && m_d) {
        return;
    }
    Score* score = m_d->score();
    const Fraction end = m_d->tick() + m_lTick - m_sf->tick();
    // The original track's content is copied back onto the destination, always with spanners, and
    // tidy cleans the destination.
    if (m_otrack != orva::nidx) {
        if (m_linked) {
            unlinkAndClear(m_dtrack);
        }
        score->cloneVoice(m_otrack, m_dtrack, m_sf, end, m_linked, true);
        tidy(m_dtrack);
    } else if (m_linked) {
        score->cloneVoice(m_dtrack, m_strack, m_sf, end, true, true);
        tidy(m_strack);
    } else {
        // On the first undo, the destination is copied back onto the source. Then slur-like
        // spanners on the destination and hairpins on the source are removed, and the
        // destination's chords and rests are taken out.
        if (m_first) {
            score->cloneVoice(m_dtrack, m_strack, m_sf, end, false, true);
            const track_idx_t st = m_strack;
            const track_idx_t dt = m_dtrack;
            for (Spanner* sp : cvSpanners(score, m_sf->tick(), m_lTick, [st, dt](Spanner* s) {
                if (cvIsSlurLike(s)) {
                    return s->track() == dt || s->track2() == dt;
                }
                return s->type() == ElementType::HAIRPIN && (s->track() == st || s->track2() == st);
            })) {
                score->undoRemoveElement(sp);
            }
            std::vector<EngravingItem*> doomed;
            walkDestination([&](Segment* s) {
                EngravingItem* e = s->element(dt);
                if (e && e->isChordRest()) {
                    doomed.push_back(e);
                }
                for (EngravingItem* a : s->annotations()) {
                    if (a->track() == st && cvVoiceSpecific(a)) {
                        doomed.push_back(a);
                    }
                }
            });
            for (EngravingItem* e : doomed) {
                score->undoRemoveElement(e);
            }
        }
        if (cvIsFirstVoice(m_dtrack)) {
            cvFillRests(score, m_d->tick(), m_dtrack, end - m_d->tick());
        }
    }
    // After the first undo, m_first is false, so later redos and undos skip the copy-and-clear
    // path.
    m_first = false;
}

// ---------------------------------------------------------------------------------------------
// Score::cloneVoice
// ---------------------------------------------------------------------------------------------

namespace {
// Both spellings of the new note: the concert one copied, the written one for the
// destination staff's transposition.
void cvCloneChordNotes(Score* score, Chord* oc, Chord* nc, track_idx_t dtrack, const Fraction& tick, bool link,
                       std::map<Tie*, Tie*>& tieMap)
{
    // Notes of the source and the copy are paired by index.
    const std::vector<Note*>& on = oc->notes();
    const std::vector<Note*>& nn = nc->notes();
    const Staff* dstaff = score->staff(dtrack / kVoices);
    // The written spelling comes from flipping the destination staff's transposition at tick and
    // applying it to the concert spelling. A staff without transposition keeps both spellings
    // equal.
    Interval interval = dstaff ? dstaff->transpose(tick) : Interval();
    for (size_t i = 0; i < on.size() && i < nn.size(); ++i) {
        Note* o = on[i];
        Note* n = nn[i];
        const int tpc1 = o->tpc1();
        int tpc2 = tpc1;
        if (interval.chromatic != 0 || interval.diatonic != 0) {
            Interval flipped = interval;
            flipped.flip();
            tpc2 = Transpose::transposeTpc(tpc1, flipped, true);
        }
        n->setPitch(o->pitch(), tpc1, tpc2);
        // A forward tie is cloned to start and end on the new note. It is entered in tieMap, so
        // the copy of its end note, met later in the walk, completes it.
        if (Tie* ot = o->tieFor()) {
            Tie* nt = static_cast<Tie*>(link ? ot->linkedClone() : ot->clone());
            nt->setScore(score);
            nt->setTrack(n->track());
            nt->setStartNote(n);
            nt->setEndNote(n);
            n->setTieFor(nt);
            tieMap[ot] = nt;
        } else {
            n->setTieFor(nullptr);
        }
        if (Tie* ot = o->tieBack()) {
            auto it = tieMap.find(ot);
            if (it != tieMap.end()) {
                it->second->setEndNote(n);
                n->setTieBack(it->second);
            } else {
                // A back tie whose start note was not copied is dropped, and a debug line is
                // logged.
                n->setTieBack(nullptr);
                LOGD("cloneVoices: cannot find tie");
            }
        }
        // Glissandos, note lines and bends that end here, from the copy of their start note.
        for (Spanner* sp : std::vector<Spanner*>(o->spannerBack())) {
            EngravingItem* start = Spanner::startElementFromSpanner(sp, n);
            if (!start || !start->isNote()) {
                LOGD("cloneVoices: cannot find spanner start note");
                continue;
            }
            Spanner* ns = static_cast<Spanner*>(link ? sp->linkedClone() : sp->clone());
            ns->setScore(score);
            ns->setNoteSpan(static_cast<Note*>(start), n);
            score->addElement(ns);
        }
    }
}

// Each source tuplet gets one copy, kept in tupletMap. Going outward, uncopied enclosing tuplets
// are copied and chained. The walk stops at the first one already copied, since everything above
// it is already joined.
Tuplet* cvCloneTuplet(Tuplet* ot, Measure* m, track_idx_t dtrack, bool link, std::map<Tuplet*, Tuplet*>& tupletMap)
{
    auto it = tupletMap.find(ot);
    if (it != tupletMap.end()) {
        return it->second;
    }
    Tuplet* nt = static_cast<Tuplet*>(link ? ot->linkedClone() : ot->clone());
    nt->setTrack(dtrack);
    nt->setParent(m);
    tupletMap[ot] = nt;
    Tuplet* inner = nt;
    for (Tuplet* outer = ot->tuplet(); outer; outer = outer->tuplet()) {
        auto oit = tupletMap.find(outer);
        const bool known = oit != tupletMap.end();
        Tuplet* nouter = known ? oit->second : static_cast<Tuplet*>(link ? outer->linkedClone() : outer->clone());
        if (!known) {
            nouter->setTrack(dtrack);
            nouter->setParent(m);
            tupletMap[outer] = nouter;
        }
        nouter->add(inner);
        if (known) {
            break;
        }
        inner = nouter;
    }
    return nt;
}

// A two-chord tremolo goes with the copy of its first chord (the chord copy makes it); the copy of
// its second chord completes it.
void cvJoinTremolo(Chord* oc, Chord* nc, TremoloTwoChord*& pending)
{
    // Chords without a two-chord tremolo are left alone.
    TremoloTwoChord* ot = oc->tremoloTwoChord();
    if (!ot) {
        return;
    }
    // For the tremolo's first chord, the copy's tremolo waits as pending. A pending one still
    // unfinished at this point is reported.
    if (ot->chord1() == oc) {
        if (pending) {
            LOGD("unconnected two note tremolo");
        }
        pending = nc->tremoloTwoChord();
        return;
    }
    if (ot->chord2() != oc) {
        LOGD("inconsistent two note tremolo");
        return;
    }
    if (!pending) {
        LOGD("first note for two note tremolo missing");
        return;
    }
    // The copy of the second chord completes the pending tremolo and takes it, and pending is
    // cleared.
    pending->setChord2(nc);
    nc->setTremoloTwoChord(pending, true);
    pending = nullptr;
}

// Linked copies go straight into the segment; unlinked ones go in through undo.
void cvAddChordRest(Score* score, ChordRest* ne, Measure* m, SegmentType type, const Fraction& tick, bool link)
{
    Segment* seg = link ? m->getSegment(type, tick) : m->undoGetSegment(type, tick);
    ne->setParent(seg);
    if (link) {
        seg->add(ne);
    } else {
        score->undoAddElement(ne, false);
    }
}
}

void Score::cloneVoice(track_idx_t strack, track_idx_t dtrack, Segment* sf, const Fraction& lTick, bool link, bool spanner)
{
    // Nothing is copied without a start segment, or onto the same track.
    if (!sf || strack == dtrack) {
        return;
    }
    const Fraction start = sf->tick();
    std::map<Tuplet*, Tuplet*> tupletMap;
    std::map<Tie*, Tie*> tieMap;
    TremoloTwoChord* pendingTremolo = nullptr;
    for (Segment* s = sf; s && s->tick() < lTick; s = s->next1()) {
        Measure* m = tick2measure(s->tick());
        if (!m || strack >= s->elist().size()) {
            continue;
        }
        Segment* target = nullptr;
        EngravingItem* oe = s->element(strack);
        // Generated chords and rests are not copied.
        if (oe && oe->isChordRest() && !oe->generated()) {
            ChordRest* ocr = static_cast<ChordRest*>(oe);
            const bool measureRest = oe->isRest() && ocr->durationType().type() == DurationType::V_MEASURE;
            // A measure rest is copied only into voice 1.
            if (!(measureRest && dtrack % kVoices != 0)) {
                ChordRest* ne = static_cast<ChordRest*>(link ? oe->linkedClone() : oe->clone());
                ne->setTrack(dtrack);
                ne->setScore(this);
                // A rest copied into voice 1 loses its gap flag.
                if (ne->isRest() && dtrack % kVoices == 0) {
                    static_cast<Rest*>(ne)->setGap(false);
                }
                // The copy of a beam that the clone starts: the other members join it by layout.
                if (const Beam* ob = ocr->beam(); ob && !ob->elements().empty() && ob->elements().front() == ocr) {
                    ob->cloneStartedBy(ne, dtrack, this);
                }
                if (Tuplet* ot = ocr->tuplet()) {
                    Tuplet* nt = cvCloneTuplet(ot, m, dtrack, link, tupletMap);
                    ne->setTuplet(nt);
                    nt->add(ne);
                }
                if (oe->isChord()) {
                    Chord* oc = static_cast<Chord*>(oe);
                    Chord* nc = static_cast<Chord*>(ne);
                    cvCloneChordNotes(this, oc, nc, dtrack, s->tick(), link, tieMap);
                    // Grace chords are paired by index and copied note by note like the main
                    // chord.
                    for (size_t i = 0; i < oc->graceNotes().size() && i < nc->graceNotes().size(); ++i) {
                        cvCloneChordNotes(this, oc->graceNotes()[i], nc->graceNotes()[i], dtrack, s->tick(), link, tieMap);
                    }
                    cvJoinTremolo(oc, nc, pendingTremolo);
                }
                cvAddChordRest(this, ne, m, s->segmentType(), s->tick(), link);
                target = ne->segment();
            }
        }
        // A first voice must not be left without its measure rest.
        if (strack % kVoices != 0 && dtrack % kVoices == 0) {
            Segment* first = m->first(SegmentType::ChordRest);
            if (first && !first->element(dtrack)) {
                Rest* r = Factory::createRest(first);
                r->setTrack(dtrack);
                r->setDurationType(DurationType::V_MEASURE);
                r->setTicks(m->ticks());
                cvAddChordRest(this, r, m, SegmentType::ChordRest, m->tick(), link);
            }
        }
        // The annotations are read into a copy of the list before clones are added.
        const std::vector<EngravingItem*> annotations = s->annotations();
        for (EngravingItem* a : annotations) {
            if (!a->elementAppliesToTrack(strack)) {
                continue;
            }
            EngravingItem* na = link ? a->linkedClone() : a->clone();
            na->setTrack(dtrack);
            na->setScore(this);
            // An annotation goes to the segment of the copied chord or rest. Without one, it goes
            // to a segment of the same type at the same tick.
            Segment* seg = target ? target : m->getSegment(s->segmentType(), s->tick());
            na->setParent(seg);
            if (link) {
                seg->add(na);
            } else {
                doUndoAddElement(na);
            }
        }
    }

    // Spanners are copied only when asked for and when the start segment has a score.
    if (!spanner || !sf->score()) {
        return;
    }
    std::vector<Spanner*> copies;
    for (const auto& i : sf->score()->spannerMap().findOverlapping(start.ticks(), lTick.ticks())) {
        Spanner* sp = i.value;
        if (!sp) {
            continue;
        }
        const ElementType t = sp->type();
        // Only slurs, hammer-ons/pull-offs and hairpins are copied. They must start at or after
        // the start and end before lTick, on strack.
        if ((t == ElementType::SLUR || t == ElementType::HAMMER_ON_PULL_OFF || t == ElementType::HAIRPIN)
            && sp->tick() >= start && sp->tick2() < lTick && sp->elementAppliesToTrack(strack)) {
            copies.push_back(sp);
        }
    }
    for (Spanner* sp : copies) {
        Spanner* ns = static_cast<Spanner*>(link ? sp->linkedClone() : sp->clone());
        ns->setScore(this);
        ns->resetExplicitParent();
        ns->setTrack(dtrack);
        ns->setTrack2(dtrack);
        ns->setStartElement(nullptr);
        ns->setEndElement(nullptr);
        // Looks up the element on dtrack at tick. It is accepted only when it is linked to cr, or
        // is cr itself when cr has no links. Otherwise that end of the copy stays null.
        auto linkedAt = [this, dtrack](ChordRest* cr, const Fraction& tick) -> EngravingItem* {
            if (!cr) {
                return nullptr;
            }
            Measure* m = tick2measure(tick);
            Segment* seg = m ? m->findSegment(SegmentType::ChordRest, tick) : nullptr;
            EngravingItem* e = seg && dtrack < seg->elist().size() ? seg->element(dtrack) : nullptr;
            const LinkedObjects* links = cr->links();
            return e && (links ? links->contains(e) : e == cr) ? e : nullptr;
        };
        if (EngravingItem* se = linkedAt(sp->startCR(), ns->tick())) {
            ns->setStartElement(se);
        }
        if (EngravingItem* ee = linkedAt(sp->endCR(), ns->tick2())) {
            ns->setEndElement(ee);
        }
        doUndoAddElement(ns);
    }
}
}

//---------------------------------------------------------------------------------------------
// Exchanging two voices over the selected range
//---------------------------------------------------------------------------------------------

#include "engraving/dom/excerpt.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/quenor.h"
#include "engraving/dom/select.h"

using namespace tes::engraving;

void Score::cmdExchangeVoice(voice_idx_t srcVoice, voice_idx_t dstVoice)
{
    // Without a range selection, an error is recorded and nothing changes.
    if (!selection().isRange()) {
        Quenor::_error = TsError::NO_STAFF_SELECTED;
        Quenor::_errorIsWarning = false;
        return;
    }
    const Fraction t1 = selection().tickStart();
    const Fraction t2 = selection().tickEnd();
    Measure* m1 = tick2measure(t1);
    Measure* m2 = tick2measure(t2);
    // Voices are exchanged from the master score only: the parts follow through their links.
    if (excerpt()) {
        return;
    }
    // m2 becomes the first measure not exchanged, so a range ending inside a measure still
    // includes that measure.
    if (m2 && t2 > m2->tick()) {
        m2 = m2->nextMeasure();
    }
    const staff_idx_t staffStart = selection().staffStart();
    const staff_idx_t staffEnd = selection().staffEnd();
    for (Measure* m = m1; m; m = m->nextMeasure()) {
        if (m2 && m->tick() == m2->tick()) {
            break;
        }
        undoExchangeVoice(m, srcVoice, dstVoice, staffStart, staffEnd);
    }
}

void Score::undoExchangeVoice(Measure* measure, voice_idx_t srcVoice, voice_idx_t dstVoice, staff_idx_t staffStart,
                              staff_idx_t staffEnd)
{
    if (!measure || staffStart >= staffEnd) {
        return;
    }
    const Fraction tick = measure->tick();
    // trackDiff leads from the source track to the destination track.
    const int trackDiff = static_cast<int>(dstVoice) - static_cast<int>(srcVoice);
    for (staff_idx_t s = staffStart; s < staffEnd; ++s) {
        Staff* ostaff = staff(s);
        if (!ostaff) {
            continue;
        }
        // Each linked staff once, in staff order, so that the commands come in a fixed order.
        std::vector<Staff*> linked = ostaff->staffList();
        const std::vector<Score*>& scores = masterScore()->scoreList();
        auto scorePos = [&scores](const Staff* st) {
            return std::find(scores.begin(), scores.end(), st->score()) - scores.begin();
        };
        std::sort(linked.begin(), linked.end(), [&scorePos](const Staff* a, const Staff* b) {
            const auto pa = scorePos(a);
            const auto pb = scorePos(b);
            return pa != pb ? pa < pb : a->idx() < b->idx();
        });
        // Adjacent duplicates left by the sort are dropped.
        linked.erase(std::unique(linked.begin(), linked.end()), linked.end());

        const track_idx_t srcTrack = s * kVoices + srcVoice;
        const track_idx_t dstTrack = s * kVoices + dstVoice;
        // The master staff's own tracks are exchanged first.
        undo(new ExchangeVoice(measure, srcTrack, dstTrack, s));

        for (Staff* st : linked) {
            Score* sc = st->score();
            const track_idx_t staffTrack = st->idx() * kVoices;
            Measure* lm = sc->tick2measure(tick);
            if (!lm) {
                continue;
            }
            // A part maps each master track to one or more part tracks. Duplicates are removed,
            // and only tracks on this staff count.
            if (Excerpt* ex = sc->excerpt()) {
                const TracksMap& tracks = ex->tracksMapping();
                auto mapped = [&tracks](track_idx_t master) {
                    std::vector<track_idx_t> out;
                    auto range = tracks.equal_range(master);
                    for (auto it = range.first; it != range.second; ++it) {
                        if (std::find(out.begin(), out.end(), it->second) == out.end()) {
                            out.push_back(it->second);
                        }
                    }
                    return out;
                };
                auto inStaff = [staffTrack](track_idx_t t) { return t >= staffTrack && t < staffTrack + kVoices; };
                std::vector<track_idx_t> srcList = mapped(srcTrack);
                std::vector<track_idx_t> dstList = mapped(dstTrack);
                const std::vector<track_idx_t> srcCollected = srcList;
                const std::vector<track_idx_t> dstCollected = dstList;
                // A part source track is exchanged with each part track that comes from the
                // destination and is still in dstList. With no such partner it receives a
                // CloneVoice instead and leaves srcList.
                for (track_idx_t t : srcCollected) {
                    if (!inStaff(t)) {
                        continue;
                    }
                    bool exchanged = false;
                    for (track_idx_t u : mapped(srcTrack + trackDiff)) {
                        if (inStaff(u) && std::find(dstList.begin(), dstList.end(), u) != dstList.end()) {
                            undo(new ExchangeVoice(lm, t, u, st->idx()));
                            exchanged = true;
                        }
                    }
                    if (!exchanged) {
                        undo(new CloneVoice(measure->first(), lm->endTick(), lm->first(), srcTrack, t, dstTrack));
                        std::erase(srcList, t);
                    }
                }
                // A part destination track whose source partner is no longer in srcList receives a
                // CloneVoice and leaves dstList.
                for (track_idx_t t : dstCollected) {
                    if (!inStaff(t)) {
                        continue;
                    }
                    bool partner = false;
                    for (track_idx_t u : mapped(dstTrack - trackDiff)) {
                        if (inStaff(u) && std::find(srcList.begin(), srcList.end(), u) != srcList.end()) {
                            partner = true;
                        }
                    }
                    if (!partner) {
                        undo(new CloneVoice(measure->first(), lm->endTick(), lm->first(), dstTrack, t, srcTrack));
                        std::erase(dstList, t);
                    }
                }
            } else if (staffTrack != s * kVoices) {
                undo(new ExchangeVoice(lm, staffTrack + srcVoice, staffTrack + dstVoice, st->idx()));
            }
        }
    }
    // Voice 1 needs repair only when it took part in the exchange.
    if (srcVoice != 0 && dstVoice != 0) {
        return;
    }
    // Voice 1 is made complete again: gaps become rests, gap rests become plain ones.
    for (staff_idx_t s = staffStart; s < staffEnd; ++s) {
        const track_idx_t track = s * kVoices;
        Fraction ctick = measure->tick();
        for (Segment* seg = measure->first(SegmentType::ChordRest); seg; seg = seg->next(SegmentType::ChordRest)) {
            EngravingItem* e = seg->element(track);
            if (!e || !e->isChordRest()) {
                continue;
            }
            ChordRest* cr = static_cast<ChordRest*>(e);
            // Gap rests become ordinary rests through undo.
            if (cr->isRest() && static_cast<Rest*>(cr)->isGap()) {
                cr->undoChangeProperty(Pid::GAP, false);
            }
            // ctick is where the previous chord or rest ended. Any hole before this segment is
            // filled with rests.
            if (ctick < seg->tick()) {
                setRests(ctick, track, seg->tick() - ctick, false, nullptr, true);
            }
            ctick = seg->tick() + cr->actualTicks();
        }
        // Any time left before the barline is filled with rests.
        if (ctick < measure->endTick()) {
            setRests(ctick, track, measure->endTick() - ctick, false, nullptr, true);
        }
    }
}
