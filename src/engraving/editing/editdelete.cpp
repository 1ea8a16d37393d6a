// Deleting what the user chose: one item by the rules of its kind, a list selection item by
// item, and a range of music on a span of tracks with the lines and annotations in the way.
// Everything goes through undo and runs inside the caller's open command.

#include <algorithm>
#include <set>
#include <vector>

#include "global/log.h"

#include "engraving/dom/accidental.h"
#include "engraving/dom/barline.h"
#include "engraving/dom/bracket.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/chordrest.h"
#include "engraving/dom/clef.h"
#include "engraving/dom/durationtype.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/fretdiagram.h"
#include "engraving/dom/guitarbend.h"
#include "engraving/dom/hammeronpulloff.h"
#include "engraving/dom/harmony.h"
#include "engraving/dom/input.h"
#include "engraving/dom/instrument.h"
#include "engraving/dom/instrumentchange.h"
#include "engraving/dom/instrumentname.h"
#include "engraving/dom/keysig.h"
#include "engraving/dom/linkedobjects.h"
#include "engraving/dom/lyrics.h"
#include "engraving/dom/lyricsline.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/measurerepeat.h"
#include "engraving/dom/note.h"
#include "engraving/dom/parenthesis.h"
#include "engraving/dom/part.h"
#include "engraving/dom/playcounttext.h"
#include "engraving/dom/quenor.h"
#include "engraving/dom/rest.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/select.h"
#include "engraving/dom/selectionfilter.h"
#include "engraving/dom/spanner.h"
#include "engraving/dom/spannermap.h"
#include "engraving/dom/spannersegment.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/systemlockindicator.h"
#include "engraving/dom/tie.h"
#include "engraving/dom/timesig.h"
#include "engraving/dom/tuplet.h"
#include "engraving/editing/editchord.h"
#include "engraving/editing/editpart.h"
#include "engraving/editing/editsystemlocks.h"
#include "engraving/editing/transpose/transpose.h"
#include "engraving/editing/undo.h"
#include "engraving/rw/compat/dummyelement.h"
#include "engraving/style/style.h"

using namespace tes::engraving;

namespace {
// Generated items the user may still delete; any other generated item stays.
bool edlDeletableWhenGenerated(ElementType t)
{
    switch (t) {
    case ElementType::MEASURE_NUMBER:
    case ElementType::INSTRUMENT_NAME:
    case ElementType::BAR_LINE:
    case ElementType::CLEF:
    case ElementType::KEYSIG:
    case ElementType::PLAY_COUNT_TEXT:
    case ElementType::LYRICSLINE_SEGMENT:
    case ElementType::SYSTEM_LOCK_INDICATOR:
    case ElementType::BRACKET:
    case ElementType::HAMMER_ON_PULL_OFF_TEXT:
        return true;
    default:
        return false;
    }
}

// Selecting a segment of these deletes its whole spanner.
bool edlIsWholeSpannerSegment(ElementType t)
{
    // In deleteItem, these types are checked before the per-type switch, so none of them reaches a
    // type case of its own.
    switch (t) {
    case ElementType::SLUR_SEGMENT:
    case ElementType::TIE_SEGMENT:
    case ElementType::LAISSEZ_VIB_SEGMENT:
    case ElementType::PARTIAL_TIE_SEGMENT:
    case ElementType::VOLTA_SEGMENT:
    case ElementType::HAIRPIN_SEGMENT:
    case ElementType::OTTAVA_SEGMENT:
    case ElementType::TRILL_SEGMENT:
    case ElementType::LET_RING_SEGMENT:
    case ElementType::GRADUAL_TEMPO_CHANGE_SEGMENT:
    case ElementType::VIBRATO_SEGMENT:
    case ElementType::PALM_MUTE_SEGMENT:
    case ElementType::WHAMMY_BAR_SEGMENT:
    case ElementType::RASGUEADO_SEGMENT:
    case ElementType::HARMONIC_MARK_SEGMENT:
    case ElementType::PICK_SCRAPE_SEGMENT:
    case ElementType::TEXTLINE_SEGMENT:
    case ElementType::PEDAL_SEGMENT:
    case ElementType::PARTIAL_LYRICSLINE_SEGMENT:
    case ElementType::GLISSANDO_SEGMENT:
    case ElementType::NOTELINE_SEGMENT:
    case ElementType::GUITAR_BEND_SEGMENT:
    case ElementType::HAMMER_ON_PULL_OFF_SEGMENT:
        return true;
    default:
        return false;
    }
}

bool edlIsTieType(ElementType t)
{
    // All three tie kinds get the jump-point handling in edlDeleteWholeSpanner.
    return t == ElementType::TIE || t == ElementType::LAISSEZ_VIB || t == ElementType::PARTIAL_TIE;
}

bool edlIsSlurLike(const Spanner* sp)
{
    // These spanners are removed by a range delete when either end falls inside the range, not
    // only when they lie wholly within it.
    const ElementType t = sp->type();
    return t == ElementType::SLUR || t == ElementType::HAMMER_ON_PULL_OFF || t == ElementType::TAPPING_HALF_SLUR;
}

// Lines a range delete shortens instead of removing.
bool edlIsShortenable(const Spanner* sp)
{
    // Only these four types are cut at a range edge; any other spanner that crosses an edge stays
    // as it is.
    const ElementType t = sp->type();
    return t == ElementType::HAIRPIN || t == ElementType::OTTAVA || t == ElementType::TRILL
           || t == ElementType::VIBRATO;
}

Measure* edlMeasureOf(const EngravingItem* e)
{
    // Climbs every ancestor, so an item nested under a segment or chord still finds its measure.
    // Returns null when no ancestor is a measure.
    for (EngravingObject* p = e ? e->parent() : nullptr; p; p = p->parent()) {
        if (p->isMeasure()) {
            return static_cast<Measure*>(p);
        }
    }
    return nullptr;
}

Segment* edlSegmentOf(const EngravingItem* e)
{
    // Looks only at the direct parent. An item nested under a chord or note therefore gives null.
    EngravingObject* p = e ? e->parent() : nullptr;
    return p && p->isSegment() ? static_cast<Segment*>(p) : nullptr;
}

// The first annotation of the type and subtype on the track of the segment.
EngravingItem* edlFindAnnotation(const Segment* s, const EngravingItem* like, bool sameSubtype)
{
    if (!s) {
        return nullptr;
    }
    // The first match in annotation order wins. With sameSubtype false, any subtype of the same
    // type and track matches.
    for (EngravingItem* a : s->annotations()) {
        if (a->type() == like->type() && a->track() == like->track() && (!sameSubtype || a->subtype() == like->subtype())) {
            return a;
        }
    }
    return nullptr;
}

// The tick a list delete reselects from, per the item deleted.
Fraction edlReselectTick(const EngravingItem* e)
{
    // A tick of -1 means no tick was found for the item.
    if (e->isRest() || e->isMMRest() || e->type() == ElementType::SOUND_FLAG) {
        return e->tick();
    }
    if (e->isNote()) {
        const Chord* c = static_cast<const Note*>(e)->chord();
        return c ? c->tick() : Fraction(-1, 1);
    }
    if (e->isMeasureRepeat()) {
        const Measure* m = static_cast<const MeasureRepeat*>(e)->firstMeasureOfGroup();
        const Segment* s = m ? m->first() : nullptr;
        return s ? s->tick() : Fraction(-1, 1);
    }
    if (e->isSpannerSegment()) {
        const Spanner* sp = static_cast<const SpannerSegment*>(e)->spanner();
        return sp ? sp->tick() : Fraction(-1, 1);
    }
    // Breaths, and any bar line except a start repeat, look back to the nearest chord-rest segment
    // holding something on the item's track. The selection therefore goes to the music just before
    // them.
    if (e->type() == ElementType::BREATH
        || (e->isBarLine() && static_cast<const BarLine*>(e)->barLineType() != BarLineType::START_REPEAT)) {
        const Segment* seg = edlSegmentOf(e);
        for (const Segment* s = seg ? seg->prev(SegmentType::ChordRest) : nullptr; s; s = s->prev(SegmentType::ChordRest)) {
            if (s->element(e->track())) {
                return s->tick();
            }
        }
        return Fraction(-1, 1);
    }
    // Any other item that hangs directly off a segment, chord, note or rest takes its parent's
    // tick.
    const EngravingObject* p = e->parent();
    if (p && (p->isSegment() || p->isChord() || p->isNote() || p->isRest())) {
        return static_cast<const EngravingItem*>(p)->tick();
    }
    return Fraction(-1, 1);
}

bool edlInFretDiagramFrame(const EngravingItem* e)
{
    // Any enclosing FBox counts, however deep. Such items are hidden instead of deleted.
    for (const EngravingObject* p = e->parent(); p; p = p->parent()) {
        if (p->isFBox()) {
            return true;
        }
    }
    return false;
}

std::vector<EngravingObject*> edlLinks(EngravingObject* e)
{
    // An unlinked object becomes a one-item list, so callers loop over links the same way in both
    // cases.
    return e->links() ? e->linkList() : std::vector<EngravingObject*> { e };
}
}

// ---------------------------------------------------------------------------------------------
// One item
// ---------------------------------------------------------------------------------------------

namespace tes::engraving {
namespace {
// Declared here because edlDeleteMeasureRepeat and deleteItem call it before its definition
// further down.
void edlDeleteRestProcedure(Score* score, ChordRest* rest);
}
}

namespace {
// A segment of a line, slur or tie stands for its whole spanner. After this the spanner is gone,
// a tie's jump points are mended, and a pre-bend's grace note went with its bend.
void edlDeleteWholeSpanner(Score* score, SpannerSegment* segment)
{
    // A segment with no spanner deletes nothing.
    Spanner* sp = segment->spanner();
    if (!sp) {
        return;
    }
    // Jump-point repairs run before the tie is removed, while it is still in the score.
    if (edlIsTieType(sp->type())) {
        Tie* tie = static_cast<Tie*>(sp);
        if (tie->tieJumpPoints() && !tie->tieJumpPoints()->empty()) {
            tie->undoRemoveTiesFromJumpPoints();
        }
        if (tie->jumpPoint()) {
            tie->updateStartTieOnRemoval();
        }
    }
    // Only pre-bends and pre-dives name a start note here; for every other spanner graceStart
    // stays null.
    Note* graceStart = nullptr;
    if (sp->type() == ElementType::GUITAR_BEND) {
        const GuitarBend* bend = static_cast<GuitarBend*>(sp);
        if (bend->bendType() == GuitarBendType::PRE_BEND || bend->bendType() == GuitarBendType::PRE_DIVE) {
            graceStart = bend->startNote();
        }
    }
    score->undoRemoveElement(sp);
    // deleteItem returns at once on null. A pre-bend's start note goes through the note rules,
    // which also take its chord when it is the chord's only note.
    score->deleteItem(graceStart);
}

// After this the break is gone from the measure, and from the last measure a multimeasure rest stands for.
void edlDeleteLayoutBreak(Score* score, EngravingItem* el)
{
    score->undoRemoveElement(el);
    EngravingObject* p = el->parent();
    // On a multimeasure rest, the first break of the same subtype in its last measure is also
    // removed.
    if (p && p->isMeasure() && static_cast<Measure*>(p)->isMMRest()) {
        if (Measure* last = static_cast<Measure*>(p)->mmRestLast()) {
            for (EngravingItem* e : last->el()) {
                if (e->type() == ElementType::LAYOUT_BREAK && e->subtype() == el->subtype()) {
                    score->undoRemoveElement(e);
                    break;
                }
            }
        }
    }
}

// A measure number is hidden, not removed: after this the measure's mode no longer shows it.
void edlDeleteMeasureNumber(EngravingItem* el)
{
    Measure* m = edlMeasureOf(el);
    if (!m) {
        return;
    }
    // SHOW becomes HIDE when auto mode would show the number anyway, and AUTO when it would not;
    // either way the number disappears. AUTO becomes HIDE. HIDE is already hidden.
    switch (m->measureNumberMode()) {
    case MeasureNumberMode::SHOW:
        m->undoChangeProperty(Pid::MEASURE_NUMBER_MODE, static_cast<int>(m->showMeasureNumberInAutoMode()
                                                                          ? MeasureNumberMode::HIDE
                                                                          : MeasureNumberMode::AUTO));
        break;
    case MeasureNumberMode::AUTO:
        m->undoChangeProperty(Pid::MEASURE_NUMBER_MODE, static_cast<int>(MeasureNumberMode::HIDE));
        break;
    case MeasureNumberMode::HIDE:
        break;
    }
}

// After this the part's long or short name, whichever was chosen, is empty.
void edlDeleteInstrumentName(Score* score, InstrumentName* in)
{
    Part* part = in->part();
    if (!part) {
        return;
    }
    // The chosen name list is set to empty from tick 0. Name types other than short and long
    // change nothing.
    if (in->instrumentNameType() == InstrumentNameType::SHORT) {
        score->undo(new ChangeInstrumentShort(Fraction(0, 1), part, StaffNameList()));
    } else if (in->instrumentNameType() == InstrumentNameType::LONG) {
        score->undo(new ChangeInstrumentLong(Fraction(0, 1), part, StaffNameList()));
    }
}

// A bar line of a bar-line segment goes; a repeat bar line clears the repeat in every score of the
// master; any other becomes a normal bar line.
void edlDeleteBarLine(Score* score, BarLine* bl)
{
    Segment* seg = edlSegmentOf(bl);
    // A bar line whose parent is not a segment, or whose segment is a bar-line segment, is simply
    // removed.
    if (!seg || seg->segmentType() == SegmentType::BarLine || seg->segmentType() == SegmentType::BeginBarLine) {
        score->undoRemoveElement(bl);
        return;
    }
    Measure* m = seg->measure();
    const BarLineType t = bl->barLineType();
    // For a repeat, the measure to clear is the multimeasure rest's last measure for an end repeat
    // and its first for a start repeat. In every score of the master, the measure at that tick
    // loses the repeat flag and has its count reset to 2.
    if (m && (t == BarLineType::END_REPEAT || t == BarLineType::START_REPEAT)) {
        const bool end = t == BarLineType::END_REPEAT;
        Measure* ref = m;
        if (m->isMMRest()) {
            ref = end ? m->mmRestLast() : m->mmRestFirst();
        }
        const Fraction tick = ref ? ref->tick() : m->tick();
        MasterScore* ms = score->masterScore();
        const std::vector<Score*> scores = ms ? ms->scoreList() : std::vector<Score*> { score };
        for (Score* sc : scores) {
            Measure* sm = sc->tick2measure(tick);
            if (!sm) {
                continue;
            }
            sm->undoChangeProperty(end ? Pid::REPEAT_END : Pid::REPEAT_START, false);
            sm->undoChangeProperty(Pid::REPEAT_COUNT, 2);
        }
        // A generated repeat bar line is not removed; only the measure properties change for it.
        if (!bl->generated()) {
            score->undoRemoveElement(bl);
        }
    } else {
        // Changing the type keeps the property flags the bar line already had.
        bl->undoChangeProperty(Pid::BARLINE_TYPE, PropertyValue::fromValue(BarLineType::NORMAL),
                               bl->propertyFlags(Pid::BARLINE_TYPE));
    }
}

// A grace chord just goes (with its segment when that is left empty); any other chord leaves a
// rest of its duration in its place, in the same tuplet in every linked score.
void edlDeleteChord(Score* score, Chord* chord)
{
    Segment* seg = chord->segment();
    // A grace chord leaves no rest, and its segment is removed once it has nothing left in it.
    if (chord->isGrace()) {
        score->removeChordRest(chord, false);
        if (seg && seg->empty()) {
            score->undoRemoveElement(seg);
        }
        return;
    }
    if (!seg || !seg->measure()) {
        return;
    }
    Tuplet* tuplet = chord->tuplet();
    // The first half of a cross-measure chord gives the rest its cross-measure duration type. The
    // rest's ticks always come from the chord.
    const TDuration d = chord->crossMeasure() == CrossMeasure::FIRST ? chord->crossMeasureDurationType()
                        : chord->actualDurationType();
    const Fraction ticks = chord->ticks();
    const track_idx_t track = chord->track();
    score->removeChordRest(chord, false);
    // Created with the dummy segment as its parent, then moved into the chord's segment before it
    // is added.
    Rest* rest = Factory::createRest(score->rootItem()->dummy()->segment());
    rest->setDurationType(d);
    rest->setTicks(ticks);
    rest->setTrack(track);
    rest->setParent(seg);
    rest->setTuplet(tuplet);
    score->undoAddCR(rest, seg->measure(), seg->tick());
    // Each linked copy of the new rest is put into the copy of the tuplet that shares its score
    // and track, so the tuplets keep matching across linked scores.
    if (tuplet) {
        for (EngravingObject* o : edlLinks(rest)) {
            ChordRest* copy = static_cast<ChordRest*>(o);
            if (copy == rest) {
                continue;
            }
            for (EngravingObject* t : edlLinks(tuplet)) {
                Tuplet* tc = static_cast<Tuplet*>(t);
                if (tc->score() == copy->score() && tc->track() == copy->track()) {
                    copy->setTuplet(tc);
                    tc->add(copy);
                    break;
                }
            }
        }
    }
}

// On a multimeasure rest the clef of its last measure goes; a generated courtesy clef takes the
// clef it announces with it.
void edlDeleteClef(Score* score, Clef* clef)
{
    Segment* seg = edlSegmentOf(clef);
    Measure* m = seg ? seg->measure() : nullptr;
    // On a multimeasure rest, the clef removed is the one at the same tick and track in its last
    // measure, not the one shown on the rest.
    if (m && m->isMMRest()) {
        Measure* last = m->mmRestLast();
        Segment* s = last ? last->findSegment(SegmentType::Clef, clef->tick()) : nullptr;
        if (EngravingItem* c = s ? s->element(clef->track()) : nullptr) {
            score->undoRemoveElement(c);
        }
    } else if (m && clef->generated() && m->prevMeasure()) {
        Segment* s = m->prevMeasure()->findSegment(SegmentType::Clef, m->tick());
        EngravingItem* c = s ? s->element(clef->track()) : nullptr;
        score->undoRemoveElement(c && c->isClef() ? c : clef);
    } else {
        score->undoRemoveElement(clef);
    }
}

// After this the key signature is gone; one that an instrument change needs is put back as that
// change's key, and the part's staves follow the transposition in force.
void edlDeleteKeySig(Score* score, KeySig* k)
{
    Segment* seg = edlSegmentOf(k);
    Measure* m = seg ? seg->measure() : nullptr;
    // On a multimeasure rest, the key signature in the first measure is removed instead. If that
    // one is missing or generated, nothing is removed. If the first measure has no key-signature
    // segment at that tick, the original is used.
    if (m && m->isMMRest()) {
        Measure* first = m->mmRestFirst();
        Segment* s = first ? first->findSegment(SegmentType::KeySig, k->tick()) : nullptr;
        if (s) {
            EngravingItem* e = s->element(k->track());
            if (!e || !e->isKeySig() || e->generated()) {
                return;
            }
            k = static_cast<KeySig*>(e);
            seg = s;
        }
    }
    Staff* staff = k->staff();
    Part* part = k->part();
    const Fraction tick = k->tick();
    // Copied before removal so that it can be re-added for an instrument change.
    KeySigEvent removed = k->keySigEvent();
    score->undoRemoveElement(k);
    if (!staff || !part || !seg) {
        return;
    }
    // Looks for an instrument change on the next chord-rest segment, anywhere in the part's
    // tracks.
    Segment* next = seg->next1(SegmentType::ChordRest);
    const EngravingItem* ic = next ? next->findAnnotation(ElementType::INSTRUMENT_CHANGE, part->startTrack(),
                                                          part->endTrack() - 1) : nullptr;
    // The key comes back marked for the instrument change. Its concert key is the one in force on
    // the staff once the removal is done. Outside concert pitch, the written key is that concert
    // key transposed by the reverse of the instrument's interval.
    if (ic) {
        removed.setForInstrumentChange(true);
        const Key concert = staff->keySigEvent(tick).concertKey();
        removed.setConcertKey(concert);
        Key key = concert;
        if (!score->style().value(Sid::concertPitch).value<bool>()) {
            if (const Instrument* inst = part->instrument(tick)) {
                Interval v = inst->transpose();
                v.flip();
                key = Transpose::transposeKey(concert, v, part->preferSharpFlat());
            }
        }
        removed.setKey(key);
        score->undoChangeKeySig(staff, tick, removed);
    }
    // Every staff of the part recomputes its instrument-change transpositions from the key now in
    // force at the tick.
    for (Staff* st : part->staves()) {
        KeySigEvent ev = st->keySigEvent(tick);
        score->updateInstrumentChangeTranspositions(ev, st, tick);
    }
}

// Only a time signature that its measure really holds is removed.
void edlDeleteTimeSig(Score* score, TimeSig* ts)
{
    Segment* seg = edlSegmentOf(ts);
    Measure* m = seg ? seg->measure() : nullptr;
    // The measure's own segment of the same type at that tick must hold exactly this time
    // signature; anything else is only logged.
    Segment* own = m ? m->findSegment(seg->segmentType(), ts->tick()) : nullptr;
    if (own && own->element(ts->track()) == ts) {
        score->cmdRemoveTimeSig(ts);
    } else {
        LOGD("deleteItem: not found");
    }
}

// After this a measure rest stands in the measure, and the group's measures count no repeat on
// this staff; a break that held the group together goes when no other staff needs it.
void edlDeleteMeasureRepeat(Score* score, MeasureRepeat* mr)
{
    Segment* seg = mr->segment();
    Measure* m = seg ? seg->measure() : nullptr;
    if (!m) {
        return;
    }
    const track_idx_t track = mr->track();
    const staff_idx_t staffIdx = mr->staffIdx();
    Measure* firstOfGroup = mr->firstMeasureOfGroup();
    const int count = mr->numMeasures();
    score->removeChordRest(mr, false);
    Rest* rest = Factory::createRest(score->rootItem()->dummy()->segment());
    rest->setDurationType(TDuration(DurationType::V_MEASURE));
    // The rest fills the measure's stretched length for this staff, so a local time signature is
    // respected.
    rest->setTicks(m->stretchedLen(score->staff(staffIdx)));
    rest->setTrack(track);
    rest->setParent(seg);
    score->undoAddCR(rest, m, seg->tick());
    Measure* gm = firstOfGroup;
    // Walks count measures from the first of the group, setting this staff's repeat count to 0 in
    // each one.
    for (int i = 0; gm && i < count; ++i, gm = gm->nextMeasure()) {
        score->undoChangeMeasureRepeatCount(gm, 0, staffIdx);
        bool continues = false;
        // A measure's break is kept when any other staff's measure repeat still runs on into the
        // next measure.
        for (staff_idx_t s = 0; s < score->nstaves() && !continues; ++s) {
            continues = s != staffIdx && gm->isMeasureRepeatGroupWithNextM(s);
        }
        if (!continues) {
            gm->undoSetBreak(false, LayoutBreakType::NOBREAK);
        }
    }
    // The rest that took its place: a secondary voice turns it into a gap.
    edlDeleteRestProcedure(score, rest);
}

// On a multimeasure rest the matching marker or jump of the measure it stands for goes too
// (a marker from the first measure, else the last; a jump from the last).
void edlDeleteMarkerOrJump(Score* score, EngravingItem* el)
{
    Measure* m = edlMeasureOf(el);
    if (m && m->isMMRest()) {
        EngravingItem* found = nullptr;
        auto findIn = [&](Measure* rm) -> EngravingItem* {
            if (!rm) {
                return nullptr;
            }
            for (EngravingItem* e : rm->el()) {
                if (e->type() == el->type() && e->subtype() == el->subtype()) {
                    return e;
                }
            }
            return nullptr;
        };
        // Markers check the first measure and then the last; jumps check only the last.
        if (el->type() == ElementType::MARKER) {
            found = findIn(m->mmRestFirst());
            if (!found) {
                found = findIn(m->mmRestLast());
            }
        } else {
            found = findIn(m->mmRestLast());
        }
        if (found) {
            score->undoRemoveElement(found);
        }
    }
    // The item selected is always removed, whether or not a match was found.
    score->undoRemoveElement(el);
}

// On a multimeasure rest the tempo text or rehearsal mark of its first measure goes instead.
void edlDeleteMeasureAnnotation(Score* score, EngravingItem* el)
{
    Measure* m = edlMeasureOf(el);
    // On a multimeasure rest, only the annotation of the same type and track at this tick in the
    // first measure goes; subtype is ignored.
    if (m && m->isMMRest()) {
        Measure* first = m->mmRestFirst();
        Segment* s = first ? first->findSegment(SegmentType::ChordRest, el->tick()) : nullptr;
        if (EngravingItem* a = edlFindAnnotation(s, el, false)) {
            score->undoRemoveElement(a);
        }
    } else {
        score->undoRemoveElement(el);
    }
}

// After this the change is gone with the key signatures and clefs it brought (past the start),
// and the part's transposition from its tick on follows what is now in force.
void edlDeleteInstrumentChange(Score* score, InstrumentChange* ic)
{
    Segment* seg = edlSegmentOf(ic);
    Part* part = ic->part();
    const Fraction t = seg ? seg->tick() : ic->tick();
    Staff* first = part && !part->staves().empty() ? part->staves().front() : nullptr;
    const Interval oldV = first ? first->transpose(t) : Interval();
    // A change at tick 0 keeps its key signatures and clefs.
    const std::vector<KeySig*> keys = t == Fraction(0, 1) ? std::vector<KeySig*>() : ic->keySigs(false);
    const std::vector<Clef*> clefs = t == Fraction(0, 1) ? std::vector<Clef*>() : ic->clefs();
    score->undoRemoveElement(ic);
    for (KeySig* k : keys) {
        score->deleteItem(k);
    }
    for (Clef* c : clefs) {
        score->deleteItem(c);
    }
    // Transpositions are recomputed only when removing the change altered the interval on the
    // first staff at its tick.
    if (first && part && !(first->transpose(t) == oldV)) {
        Transpose::transpositionChanged(score, part, t, oldV);
    }
}

// After this the melisma or dash line is gone and its lyric has no length and no syllable link.
void edlDeleteLyricsLine(Score* score, LyricsLineSegment* segment)
{
    LyricsLine* line = segment->lyricsLine();
    Lyrics* lyrics = line ? line->lyrics() : nullptr;
    // The lyric is read before the line is removed; a lyrics line with no line does nothing.
    if (!line) {
        return;
    }
    score->undoRemoveElement(line);
    if (lyrics) {
        // Ticks and syllabic return to their defaults, so the lyric stops extending and no longer
        // joins the next syllable.
        lyrics->undoChangeProperty(Pid::TICKS_F, lyrics->propertyDefault(Pid::TICKS_F));
        lyrics->undoChangeProperty(Pid::SYLLABIC, lyrics->propertyDefault(Pid::SYLLABIC));
    }
}

// A parenthesis of a chord is switched off on the notes it encloses; any other just goes.
void edlDeleteParenthesis(Score* score, Parenthesis* el)
{
    EngravingObject* p = el->parent();
    // A parenthesis with no chord parent is removed directly.
    if (!p || !p->isChord()) {
        score->undoRemoveElement(el);
        return;
    }
    Chord* chord = static_cast<Chord*>(p);
    NoteParenthesisInfo* info = chord->findNoteParenthesisInfo(el);
    ON_ASSERT_FAILED(info) {
        LOGD("deleteItem: This parenthesis does not belong to this chord");
        return;
    }
    // The notes are copied first, because the group is edited during removal.
    const std::vector<Note*> notes = info->notes;
    for (Note* n : notes) {
        // Each enclosed note is set not to show generated parentheses and has its mode set to
        // NONE. The group is then removed through undo, including on linked chords.
        n->undoChangeProperty(Pid::HIDE_GENERATED_PARENTHESES, true);
        n->undoChangeProperty(Pid::PARENTHESES, PropertyValue::fromValue(ParenthesesMode::NONE));
    }
    EditChord::removeChordParentheses(chord, notes, true, false);
}
}

void Score::deleteItem(EngravingItem* el)
{
    // Null is ignored. Generated items outside the allowed list are never deleted.
    if (!el) {
        return;
    }
    if (el->generated() && !edlDeletableWhenGenerated(el->type())) {
        return;
    }

    if (edlIsWholeSpannerSegment(el->type())) {
        edlDeleteWholeSpanner(this, static_cast<SpannerSegment*>(el));
        return;
    }

    switch (el->type()) {
    case ElementType::TEXT:
        // Text in a text box is emptied rather than removed.
        if (el->parent() && el->parent()->isTBox()) {
            el->undoChangeProperty(Pid::TEXT, orva::String());
        } else {
            undoRemoveElement(el);
        }
        break;

    case ElementType::LAYOUT_BREAK:
        edlDeleteLayoutBreak(this, el);
        break;

    case ElementType::MEASURE_NUMBER:
        edlDeleteMeasureNumber(el);
        break;

    case ElementType::INSTRUMENT_NAME:
        edlDeleteInstrumentName(this, static_cast<InstrumentName*>(el));
        break;

    case ElementType::BAR_LINE:
        edlDeleteBarLine(this, static_cast<BarLine*>(el));
        break;

    // These belong to other items and cannot go on their own; the request is only logged.
    case ElementType::STEM_SLASH:
    case ElementType::HOOK:
    case ElementType::GUITAR_BEND_HOLD_SEGMENT:
    case ElementType::GUITAR_BEND_TEXT:
        LOGD("cannot remove %s", el->typeName());
        break;

    case ElementType::ACCIDENTAL:
        if (el->parent() && el->parent()->isNote()) {
            // An accidental on a note is removed by setting the note's accidental to none.
            changeAccidental(static_cast<Note*>(el->parent()), AccidentalType::NONE);
        } else {
            undoRemoveElement(el);
        }
        break;

    case ElementType::NOTE: {
        // The last note of a chord takes the chord with it.
        Note* note = static_cast<Note*>(el);
        Chord* chord = note->chord();
        if (chord && chord->notes().size() > 1) {
            undoRemoveElement(note);
            // The chord's down note is selected after one of its notes is removed.
            select(chord->downNote(), SelectType::SINGLE, 0);
            break;
        }
        // A lone note deletes its chord, which leaves a rest in its place unless it is a grace
        // chord.
        deleteItem(chord);
        break;
    }

    case ElementType::CHORD:
        edlDeleteChord(this, static_cast<Chord*>(el));
        break;

    case ElementType::CLEF:
        edlDeleteClef(this, static_cast<Clef*>(el));
        break;

    case ElementType::KEYSIG:
        edlDeleteKeySig(this, static_cast<KeySig*>(el));
        break;

    case ElementType::TIMESIG:
        edlDeleteTimeSig(this, static_cast<TimeSig*>(el));
        break;

    case ElementType::REST:
    case ElementType::MMREST:
        edlDeleteRestProcedure(this, static_cast<ChordRest*>(el));
        break;

    case ElementType::MEASURE_REPEAT:
        edlDeleteMeasureRepeat(this, static_cast<MeasureRepeat*>(el));
        break;

    case ElementType::MARKER:
    case ElementType::JUMP:
        edlDeleteMarkerOrJump(this, el);
        break;

    case ElementType::TUPLET:
        cmdDeleteTuplet(static_cast<Tuplet*>(el), true);
        break;

    case ElementType::TEMPO_TEXT:
    case ElementType::REHEARSAL_MARK:
        edlDeleteMeasureAnnotation(this, el);
        break;

    case ElementType::PLAY_COUNT_TEXT:
        // Play-count text is hidden through its bar line's setting; nothing is removed.
        if (EngravingItem* bl = static_cast<PlayCountText*>(el)->barline()) {
            bl->undoChangeProperty(Pid::PLAY_COUNT_TEXT_SETTING, PropertyValue::fromValue(AutoCustomHide::HIDE));
        }
        break;

    case ElementType::INSTRUMENT_CHANGE:
        edlDeleteInstrumentChange(this, static_cast<InstrumentChange*>(el));
        break;

    case ElementType::LYRICSLINE_SEGMENT:
        edlDeleteLyricsLine(this, static_cast<LyricsLineSegment*>(el));
        break;

    case ElementType::SYSTEM_LOCK_INDICATOR:
        EditSystemLocks::undoRemoveSystemLock(this, static_cast<SystemLockIndicator*>(el)->systemLock());
        break;

    case ElementType::MEASURE: {
        Measure* m = static_cast<Measure*>(el);
        const Fraction tick = m->tick();
        // len is the measure's own length, and time from the tick onward is shifted back by it.
        // For a 3/4 measure, undoInsertTime gets -3/4.
        const Fraction len = m->endTick() - tick;
        undoRemoveMeasures(m, m, false, true);
        undoInsertTime(tick, -len);
        break;
    }

    case ElementType::BRACKET:
        undoRemoveBracket(static_cast<Bracket*>(el));
        break;

    case ElementType::PARENTHESIS:
        edlDeleteParenthesis(this, static_cast<Parenthesis*>(el));
        break;

    case ElementType::HAMMER_ON_PULL_OFF_TEXT:
        undoRemoveHopoText(static_cast<HammerOnPullOffText*>(el));
        break;

    case ElementType::TAPPING_HALF_SLUR_SEGMENT: {
        // A half slur of a tapping goes with the tapping it belongs to.
        Spanner* sp = static_cast<SpannerSegment*>(el)->spanner();
        // A half slur's parent is its tapping, and removing the tapping removes the half slur with
        // it.
        EngravingObject* tapping = sp ? sp->parent() : nullptr;
        if (tapping && tapping->isEngravingItem()) {
            undoRemoveElement(static_cast<EngravingItem*>(tapping));
        }
        break;
    }

    default:
        undoRemoveElement(el);
        break;
    }
}

namespace tes::engraving {
namespace {
// A rest deleted in a secondary voice leaves its time as a gap rest, merged with the gap rests
// around it; a measure of nothing but gap rests loses them all. Voice 0 and tuplets keep rests.
void edlDeleteRestProcedure(Score* score, ChordRest* rest)
{
    Segment* seg = rest ? rest->segment() : nullptr;
    Measure* m = seg ? seg->measure() : nullptr;
    if (!m) {
        return;
    }
    const track_idx_t track = rest->track();
    // A tuplet left with no elements is removed.
    if (Tuplet* t = rest->tuplet(); t && t->elements().empty()) {
        score->undoRemoveElement(t);
    }
    // In voice 0, or inside a tuplet, the rest itself stays.
    if (rest->voice() == 0 || rest->tuplet()) {
        return;
    }
    // The rest becomes a gap with automatic beaming. Linked copies in secondary voices become gaps
    // too.
    rest->undoChangeProperty(Pid::GAP, true);
    rest->undoChangeProperty(Pid::BEAM_MODE, PropertyValue::fromValue(BeamMode::AUTO));
    for (EngravingObject* o : edlLinks(rest)) {
        if (o != rest && o->isEngravingItem() && static_cast<EngravingItem*>(o)->voice() != 0) {
            o->undoChangeProperty(Pid::GAP, true);
        }
    }

    auto isGapRest = [](const EngravingItem* e) {
        return e && e->isRest() && static_cast<const Rest*>(e)->isGap();
    };
    const Staff* staff = rest->staff();
    // Gap rests are merged when the measure still has something other than deleted rests on this
    // track, or when the track has links in voice zero. Otherwise every gap rest in the measure is
    // removed.
    if (!m->isOnlyDeletedRests(track) || (staff && staff->trackHasLinksInVoiceZero(track))) {
        std::vector<ChordRest*> merged;
        ChordRest* firstBefore = nullptr;
        // Collects the unbroken run of gap rests just before the rest; tracks with no element are
        // passed over.
        for (Segment* s = seg->prev(SegmentType::ChordRest); s; s = s->prev(SegmentType::ChordRest)) {
            EngravingItem* e = s->element(track);
            if (!e) {
                continue;
            }
            if (!isGapRest(e)) {
                break;
            }
            firstBefore = static_cast<ChordRest*>(e);
            merged.push_back(firstBefore);
        }
        ChordRest* lastAfter = nullptr;
        Segment* stop = nullptr;
        // Collects the run just after it, and stop records the first segment that holds something
        // else.
        for (Segment* s = seg->next(SegmentType::ChordRest); s; s = s->next(SegmentType::ChordRest)) {
            EngravingItem* e = s->element(track);
            if (!e) {
                continue;
            }
            if (!isGapRest(e)) {
                stop = s;
                break;
            }
            lastAfter = static_cast<ChordRest*>(e);
            merged.push_back(lastAfter);
        }
        // The merged span starts at the earliest gap rest, or at the rest itself. It ends after
        // the last gap rest, at the next other item, or at the measure's end.
        const Fraction start = firstBefore ? firstBefore->tick() : rest->tick();
        Fraction len;
        if (lastAfter) {
            len = lastAfter->tick() + lastAfter->actualTicks() - start;
        } else if (stop) {
            len = stop->tick() - start;
        } else {
            len = m->endTick() - start;
        }
        // For example, in a 4/4 measure, take a gap quarter at 0, the deleted quarter at 1/4, and
        // a chord at 2/4. Then start is 0, stop is at 2/4, and len is 1/2. That is neither 4/4 nor
        // 1/4, so the two rests are replaced by one half gap rest. A span of the whole measure, or
        // of just this segment, is left as it is.
        if (len == m->ticks() || len == seg->ticks()) {
            return;
        }
        score->undoRemoveElement(rest);
        for (ChordRest* cr : merged) {
            score->undoRemoveElement(cr);
        }
        // The span is stretched by the staff's time stretch before it is split into durations.
        const Fraction stretch = staff ? staff->timeStretch(rest->tick()) : Fraction(1, 1);
        Fraction tick = start;
        const std::vector<TDuration> durations = toDurationList(len * stretch, true, 4, true);
        for (const TDuration& d : durations) {
            Rest* r = Factory::createRest(score->rootItem()->dummy()->segment());
            r->setDurationType(d);
            r->setTicks(d.fraction());
            r->setTrack(track);
            r->setGap(true);
            score->undoAddCR(r, m, tick);
            // Each new rest starts where the one before it ends.
            tick += r->actualTicks();
        }
        // When no durations result, the note-input step below is skipped.
        if (durations.empty()) {
            return;
        }
    } else {
        // The next segment is taken before any removal.
        for (Segment* s = m->first(SegmentType::ChordRest); s;) {
            Segment* next = s->next(SegmentType::ChordRest);
            if (EngravingItem* e = s->element(track); isGapRest(e)) {
                score->undoRemoveElement(e);
            }
            s = next;
        }
        // Spanners over the whole measure are checked after its gap rests are removed.
        score->checkSpanner(m->tick(), m->endTick(), true);
    }
    // Note input goes on from the chord before the rest that went.
    if (score->inputState().noteEntryMode()) {
        score->move(u"prev-chord");
    }
}
}
}

// ---------------------------------------------------------------------------------------------
// The selection
// ---------------------------------------------------------------------------------------------

void Score::cmdDeleteSelection()
{
    // toSelect gathers chords and rests to select afterwards. selectAfter, when set, is selected
    // on its own instead.
    std::vector<ChordRest*> toSelect;
    EngravingItem* selectAfter = nullptr;

    if (selection().isRange()) {
        const staff_idx_t s1 = selection().staffStart();
        const staff_idx_t s2 = selection().staffEnd();
        // An unset staff gives an unset track.
        const track_idx_t t1 = s1 == orva::nidx ? orva::nidx : s1 * kVoices;
        const track_idx_t t2 = s2 == orva::nidx ? orva::nidx : s2 * kVoices;
        toSelect = deleteRange(selection().startSegment(), selection().endSegment(), t1, t2,
                               selectionFilter(), selection().rangeContainsMultiNoteChords());
    } else {
        const std::vector<EngravingItem*> items = selection().elements();
        // deletedItems holds the links of items already handled, so their linked copies further
        // down the selection are skipped. deletedSpanners stops a second segment of the same or a
        // linked spanner from deleting it again.
        std::set<EngravingObject*> deletedItems;
        std::set<EngravingObject*> deletedSpanners;
        for (EngravingItem* e : items) {
            // The links and the reselect tick are taken before deletion, while the item is still
            // in place.
            const std::vector<EngravingObject*> links = e->links() ? e->linkList() : std::vector<EngravingObject*>();
            const Fraction tick = edlReselectTick(e);
            const track_idx_t track = e->track();

            if (e->isKeySig()) {
                const KeySig* k = static_cast<KeySig*>(e);
                // Key signatures at tick 0, and those for instrument changes, are refused with an
                // error. The selection moves to the chord or rest at their tick.
                if (k->tick() == Fraction(0, 1) || k->keySigEvent().forInstrumentChange()) {
                    Quenor::_error = TsError::CANNOT_REMOVE_KEY_SIG;
                    Quenor::_errorIsWarning = false;
                    if (ChordRest* cr = findCR(tick, track)) {
                        toSelect.push_back(cr);
                    }
                    continue;
                }
            }
            // A fret diagram, or a harmony, inside an FBox is hidden instead. A harmony inside a
            // fret diagram hides the diagram.
            if ((e->type() == ElementType::FRET_DIAGRAM || e->isHarmony()) && edlInFretDiagramFrame(e)) {
                EngravingItem* fd = e;
                if (e->isHarmony() && e->parent() && e->parent()->type() == ElementType::FRET_DIAGRAM) {
                    fd = static_cast<EngravingItem*>(e->parent());
                }
                fd->undoChangeProperty(Pid::VISIBLE, false);
                continue;
            }
            // A harmony on a fret diagram selects the diagram afterwards. A fret diagram with a
            // harmony moves the harmony onto its segment and selects the harmony.
            if (e->isHarmony() && e->parent() && e->parent()->type() == ElementType::FRET_DIAGRAM) {
                selectAfter = static_cast<EngravingItem*>(e->parent());
            } else if (e->type() == ElementType::FRET_DIAGRAM) {
                FretDiagram* fd = static_cast<FretDiagram*>(e);
                if (Harmony* h = fd->harmony()) {
                    undoChangeParent(h, fd->segment(), fd->staffIdx());
                    selectAfter = h;
                }
            }
            // A trill cue note is never deleted; the selection moves to the chord or rest at its
            // tick.
            if (e->isNote() && static_cast<Note*>(e)->isTrillCueNote()) {
                if (ChordRest* cr = findCR(tick, track)) {
                    toSelect.push_back(cr);
                }
                continue;
            }
            if (!deletedItems.count(e)) {
                if (e->isSpannerSegment()) {
                    Spanner* sp = static_cast<SpannerSegment*>(e)->spanner();
                    if (sp && deletedSpanners.count(sp)) {
                        continue;
                    }
                    if (sp) {
                        for (EngravingObject* o : edlLinks(sp)) {
                            deletedSpanners.insert(o);
                        }
                    }
                }
                deleteItem(e);
            }
            if (!selectAfter) {
                if (ChordRest* cr = findCR(tick, track)) {
                    toSelect.push_back(cr);
                }
            }
            // An unlinked item adds nothing here.
            deletedItems.insert(links.begin(), links.end());
        }
    }

    selection().deselectAll();
    if (inputState().noteEntryMode()) {
        if (toSelect.empty()) {
            if (ChordRest* cr = inputState().cr()) {
                toSelect.push_back(cr);
            }
        } else if (toSelect.front()->segment()) {
            inputState().setSegment(toSelect.front()->segment());
        }
    }
    if (selectAfter) {
        select(selectAfter, SelectType::SINGLE, 0);
        return;
    }
    // A chord is selected by its up note and a rest by itself; anything else is dropped.
    std::vector<EngravingItem*> items;
    for (ChordRest* cr : toSelect) {
        if (cr->isChord()) {
            if (Note* n = static_cast<Chord*>(cr)->upNote()) {
                items.push_back(n);
            }
        } else if (cr->isRest()) {
            items.push_back(cr);
        }
    }
    if (!items.empty()) {
        select(items, SelectType::ADD, 0);
    }
}

// ---------------------------------------------------------------------------------------------
// Ranges
// ---------------------------------------------------------------------------------------------

std::vector<ChordRest*> Score::deleteRange(Segment* s1, Segment* s2, track_idx_t track1, track_idx_t track2,
                                           const SelectionFilter& filter, bool hasMultiNoteChords)
{
    std::vector<ChordRest*> crsToSelect;
    ON_ASSERT_FAILED(s1) {
        return crsToSelect;
    }
    // A range that begins or ends on a multimeasure rest is widened to the real measures it stands
    // for.
    if (Measure* m = s1->measure(); m && m->isMMRest() && m->mmRestFirst()) {
        s1 = m->mmRestFirst()->first();
    }
    if (Measure* m = s2 ? s2->measure() : nullptr; m && m->isMMRest() && m->mmRestLast()) {
        s2 = m->mmRestLast()->last();
    }
    if (!s1) {
        return crsToSelect;
    }
    const Fraction stick = s1->tick();
    // With no end segment, the range runs to the end of the last measure.
    const Fraction etick = s2 ? s2->tick() : (lastMeasure() ? lastMeasure()->endTick() : stick);

    // Spanners go first, then annotations, then each track's music from s1 to etick.
    deleteOrShortenOutSpannersFromRange(stick, etick, track1, track2, filter);
    deleteAnnotationsFromRange(s1, s2, track1, track2, filter);

    // track2 is exclusive and capped at the score's track count; voices the filter rejects are
    // skipped.
    for (track_idx_t track = track1; track < track2 && track < ntracks(); ++track) {
        if (!filter.canSelectVoice(track)) {
            continue;
        }
        deleteRangeAtTrack(crsToSelect, track, s1, etick, nullptr, filter, hasMultiNoteChords);
    }
    return crsToSelect;
}

void Score::deleteSlursFromRange(const Fraction& t1, const Fraction& t2, track_idx_t track1, track_idx_t track2,
                                 const SelectionFilter& filter)
{
    const int start = t1.ticks();
    // An unset end (negative numerator) gives -2; otherwise the query ends one tick before t2. For
    // example, t2 of 1920 ticks queries up to 1919.
    const int end = t2.numerator() < 0 ? -2 : t2.ticks() - 1;
    // A copy: removing a spanner changes the map and its result list.
    std::vector<Spanner*> found;
    for (const auto& i : spannerMap().findOverlapping(start, end)) {
        found.push_back(i.value);
    }
    for (Spanner* sp : found) {
        if (!edlIsSlurLike(sp) || !filter.canSelectVoice(sp->track()) || !filter.canSelect(sp)) {
            continue;
        }
        if (sp->track() < track1 || sp->track() >= track2) {
            continue;
        }
        // A slur goes when its start or its end lies in the half-open range [t1, t2).
        const bool startIn = sp->tick() >= t1 && sp->tick() < t2;
        const bool endIn = sp->tick2() >= t1 && sp->tick2() < t2;
        if (startIn || endIn) {
            undoRemoveElement(sp);
        }
    }
}

void Score::deleteAnnotationsFromRange(Segment* s1, Segment* s2, track_idx_t track1, track_idx_t track2,
                                       const SelectionFilter& filter)
{
    // An unset end staff reaches the last track.
    track2 = std::min(track2, ntracks());
    // Nothing happens for an empty range, an inverted range, or an empty track span.
    if (!s1 || s1 == s2 || track1 >= track2) {
        return;
    }
    if (s2 && s2->tick() < s1->tick()) {
        return;
    }
    for (Segment* s = s1, *next = nullptr; s && s != s2; s = next) {
        // Taken first: a segment left empty goes.
        next = s->next1();
        // A copy: each deletion changes the list.
        const std::vector<EngravingItem*> annotations = s->annotations();
        for (EngravingItem* a : annotations) {
            const track_idx_t track = a->track();
            if (track < track1 || track >= track2 || !filter.canSelectVoice(track)) {
                continue;
            }
            // Annotations that carry the system flag are never deleted by a range.
            if (filter.canSelect(a) && !a->systemFlag()) {
                deleteItem(a);
            }
        }
    }
}

void Score::deleteOrShortenOutSpannersFromRange(const Fraction& t1, const Fraction& t2, track_idx_t track1,
                                                track_idx_t track2, const SelectionFilter& filter)
{
    const bool startUnset = t1.numerator() < 0;
    const bool endUnset = t2.numerator() < 0;
    const int start = startUnset ? -1 : t1.ticks();
    const int end = endUnset ? -2 : t2.ticks() - 1;
    std::vector<Spanner*> found;
    for (const auto& i : spannerMap().findOverlapping(start, end)) {
        found.push_back(i.value);
    }

    // Linked spanners share one main element, so each group is handled once.
    std::set<EngravingObject*> handledMains;
    for (Spanner* sp : found) {
        if (sp->track() < track1 || sp->track() >= track2) {
            continue;
        }
        if (sp->type() == ElementType::VOLTA || sp->systemFlag()) {
            continue;
        }
        if (sp->links()) {
            EngravingObject* main = sp->links()->mainElement();
            if (!handledMains.insert(main).second) {
                continue;
            }
        }
        // A spanner that starts or ends on a grace chord the filter admits is removed, even when
        // its own voice or type is filtered out.
        auto isAdmittedGrace = [&](const EngravingItem* e) {
            if (e && e->isNote()) {
                e = static_cast<const Note*>(e)->chord();
            }
            return e && e->isChord() && static_cast<const Chord*>(e)->isGrace() && filter.canSelect(e);
        };
        if (isAdmittedGrace(sp->startElement()) || isAdmittedGrace(sp->endElement())) {
            undoRemoveElement(sp);
            continue;
        }
        if (!filter.canSelectVoice(sp->track()) || !filter.canSelect(sp)) {
            continue;
        }
        const Fraction T = sp->tick();
        const Fraction kT2 = sp->tick2();
        // A spanner wholly inside [t1, t2] is removed.
        if (t1 <= T && T < t2 && t1 < kT2 && kT2 <= t2) {
            undoRemoveElement(sp);
            continue;
        }
        if (edlIsSlurLike(sp) && ((T >= t1 && T < t2) || (kT2 >= t1 && kT2 < t2))) {
            undoRemoveElement(sp);
            continue;
        }
        if (!edlIsShortenable(sp)) {
            continue;
        }
        // A spanner that starts before the range and ends inside it is cut back to t1. For
        // example, a hairpin from 1/4 to 3/4 with the range [2/4, 1) keeps ticks 1/2 - 1/4 = 1/4,
        // so it ends at 2/4.
        if (T < t1 && t1 < kT2 && kT2 <= t2) {
            sp->undoChangeProperty(Pid::TICKS, sp->ticks() - (kT2 - t1));
        } else if (T >= t1 && T < t2) {
            sp->undoChangeProperty(Pid::TICK, t2);
            sp->undoChangeProperty(Pid::TICKS, sp->ticks() - (t2 - T));
        }
    }
}
