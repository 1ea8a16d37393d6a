// Note entry primitives of the score: clearing time on a track, adding chords and rests,
// changing lengths and entering notes. They change the score only through undoable commands,
// recorded in the caller's open command; without one, what they remove is freed when they end.

#include "engraving/dom/score.h"

#include <algorithm>

#include "global/log.h"

#include "engraving/dom/accidental.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/navigate.h"
#include "engraving/dom/articulation.h"
#include "engraving/dom/note.h"
#include "engraving/dom/part.h"
#include "engraving/dom/pitchspelling.h"
#include "engraving/dom/rest.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/selectionfilter.h"
#include "engraving/dom/sig.h"
#include "engraving/dom/slur.h"
#include "engraving/dom/spannersegment.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/tessivaview.h"
#include "engraving/dom/tie.h"
#include "engraving/dom/tremolotwochord.h"
#include "engraving/dom/tuplet.h"
#include "engraving/dom/timesig.h"
#include "engraving/rw/compat/dummyelement.h"
#include "engraving/dom/utils.h"
#include "engraving/editing/undo.h"
#include "engraving/style/style.h"

namespace tes::engraving {
namespace {
//! Outside a user action a removed item is freed at once, yet entry reads what it has just
//! replaced (the chord or rest cut short, an emptied segment, the grace notes to move). For the
//! length of one entry step the commands are held in a macro of its own; then they are dropped
//! as done, as an unrecorded change is, and only then is what they removed freed.
class KeepRemovedUntilDone
{
public:
    // Opens a macro of its own only when there is a stack with no macro open and not locked;
    // otherwise m_macro stays null, the destructor does nothing, and the commands land in whatever
    // the caller already has open.
    explicit KeepRemovedUntilDone(UndoStack* stack)
    {
        if (!stack || stack->isOpen() || stack->isLocked()) {
            return;
        }
        stack->beginMacro();
        m_stack = stack;
        m_macro = stack->activeMacro();
    }

    // Copying is barred: two guards would both try to close the one macro.
    KeepRemovedUntilDone(const KeepRemovedUntilDone&) = delete;
    KeepRemovedUntilDone& operator=(const KeepRemovedUntilDone&) = delete;

    ~KeepRemovedUntilDone()
    {
        // Someone else closed the macro meanwhile: it is theirs now.
        if (!m_macro || m_stack->activeMacro() != m_macro || m_stack->isLocked()) {
            return;
        }
        // The children are handed to a local command before endMacro, and that command's
        // cleanup(true) runs only after it, so what the removals took out stays readable for the
        // whole step and is freed once, at its end.
        UndoCommand done;
        done.appendChildren(*m_macro);
        m_stack->endMacro(true);
        done.cleanup(true);
    }

private:
    // Both stay null unless the constructor opened the macro; m_macro is compared with the active
    // macro on the way out.
    UndoStack* m_stack = nullptr;
    UndoMacro* m_macro = nullptr;
};

// Null for a null segment, an empty track, or an item on the track that is not a chord or rest.
ChordRest* neChordRestAt(const Segment* s, track_idx_t track)
{
    EngravingItem* e = s ? s->element(track) : nullptr;
    return e && e->isChordRest() ? static_cast<ChordRest*>(e) : nullptr;
}

// The staff is track / kVoices; a track with no staff counts as unstretched, 1/1.
Fraction neStretch(const Score* score, track_idx_t track, const Fraction& tick)
{
    const Staff* st = score->staff(track / kVoices);
    return st ? st->timeStretch(tick) : Fraction(1, 1);
}

// The nominal signature in force: a local time signature of the staff, else the score's.
TimeSigFrac neNominal(const Score* score, track_idx_t track, const Fraction& tick)
{
    const Staff* st = score->staff(track / kVoices);
    // The staff's local signature is used only where the staff's time is stretched; with a stretch
    // of 1/1 the score's sigmap is read, and a score without a sigmap falls back to 4/4.
    if (const TimeSig* ts = st ? st->timeSig(tick) : nullptr; ts && st->timeStretch(tick) != Fraction(1, 1)) {
        return TimeSigFrac(ts->sig());
    }
    return score->sigmap() ? score->sigmap()->timesig(tick).nominal() : TimeSigFrac(4, 4);
}

// The nominal length of a duration: a whole measure is the measure's stretched length.
Fraction neDurationLen(const TDuration& d, const Measure* m, const Staff* staff)
{
    // A measure duration with no measure given falls through to the duration's own fraction.
    if (d.isMeasure() && m) {
        return m->stretchedLen(staff);
    }
    return d.fraction();
}

// The alteration of a spelling: -2 (double flat) to 2 (double sharp).
int neTpcAlter(int tpc)
{
    // Integer division groups the spellings in runs of seven: tpc 13 to 19 give (21..27)/7 - 3 =
    // 0, tpc 20 gives 28/7 - 3 = 1, and tpc 12 gives 20/7 - 3 = -1.
    return (tpc + 8) / 7 - 3;
}

// The accidental that shows a forced alteration of the note value.
Accidental* neForcedAccidental(Score* score, Note* note, const NoteVal& nval)
{
    // tpc1 is read when the concertPitch style is on, tpc2 otherwise; the accidental is only
    // created and parented here, and the caller adds it to the note.
    const bool concert = score->style().value(Sid::concertPitch).value<bool>();
    const int tpc = concert ? note->tpc1() : note->tpc2();
    (void)nval;
    Accidental* a = Factory::createAccidental(note);
    a->setAccidentalType(Accidental::value2subtype(AccidentalVal(neTpcAlter(tpc))));
    a->setRole(AccidentalRole::USER);
    a->setParent(note);
    return a;
}

Tie* neStartTie(Note* note)
{
    // Only the start side is set; the tie is not in the score and the note's tieFor is not
    // touched, so the caller either ends it with neEndTie and adds it, or deletes it.
    Tie* tie = Factory::createTie(note);
    tie->setStartNote(note);
    tie->setTick(note->chord() ? note->chord()->tick() : Fraction(0, 1));
    tie->setTrack(note->track());
    return tie;
}

void neEndTie(Tie* tie, Note* note, const Fraction& tick)
{
    // The end note's tieBack is set at once, before the tie itself is added by undo.
    tie->setEndNote(note);
    tie->setTick2(tick);
    note->setTieBack(tie);
}

void neEndTie(Tie* tie, Note* note)
{
    // Without a chord the end tick is zero, as in neStartTie.
    neEndTie(tie, note, note->chord() ? note->chord()->tick() : Fraction(0, 1));
}

// Removes every chord and rest of a tuplet (nested ones too); an emptied tuplet leaves with them.
void neDeleteTuplet(Score* score, Tuplet* tuplet)
{
    // The list is copied because every removal changes the tuplet's own list while it is walked.
    const std::vector<DurationElement*> elements = tuplet->elements();
    for (DurationElement* de : elements) {
        if (de->isTuplet()) {
            neDeleteTuplet(score, static_cast<Tuplet*>(de));
        } else {
            score->undoRemoveElement(de);
        }
    }
}
}

// ---------------------------------------------------------------------------------------------
// Adding chords and rests

void Score::undoChangeChordRestLen(ChordRest* cr, const TDuration& d)
{
    ON_ASSERT_FAILED(cr) {
        return;
    }
    // The duration type (with its dots) and the fraction change as two separate undoable property
    // changes, in that order.
    cr->undoChangeProperty(Pid::DURATION_TYPE, PropertyValue::fromValue(d.typeWithDots()), PropertyFlags::NOSTYLE);
    cr->undoChangeProperty(Pid::DURATION, PropertyValue::fromValue(d.fraction()), PropertyFlags::NOSTYLE);
}

Rest* Score::addRest(Segment* segment, track_idx_t track, TDuration d, Tuplet* tuplet)
{
    // The rest goes into the given segment; its length comes from neDurationLen, so a measure
    // duration takes the measure's stretched length on this staff.
    Measure* m = segment ? segment->measure() : nullptr;
    ON_ASSERT_FAILED(m) {
        return nullptr;
    }
    Rest* rest = Factory::createRest(segment);
    rest->setDurationType(d);
    rest->setTicks(neDurationLen(d, m, staff(track / kVoices)));
    rest->setTrack(track);
    rest->setParent(segment);
    rest->setTuplet(tuplet);
    undoAddCR(rest, m, segment->tick());
    return rest;
}

Rest* Score::addRest(const Fraction& tick, track_idx_t track, TDuration d, Tuplet* tuplet)
{
    Measure* m = tick2measure(tick);
    ON_ASSERT_FAILED(m) {
        return nullptr;
    }
    // The dummy segment only gives the new rest a parent at creation; undoAddCR places it in the
    // segment at tick.
    Rest* rest = Factory::createRest(rootItem()->dummy()->segment());
    rest->setDurationType(d);
    rest->setTicks(neDurationLen(d, m, staff(track / kVoices)));
    rest->setTrack(track);
    rest->setTuplet(tuplet);
    undoAddCR(rest, m, tick);
    return rest;
}

// Fills a nominal length from startTick with rests, measure by measure, and returns them in order;
// it stops early when measures run out or a length cannot be split.
std::vector<Rest*> Score::setRests(const Fraction& startTick, track_idx_t track, const Fraction& length, bool useDots,
                                   Tuplet* tuplet, bool useFullMeasureRest)
{
    std::vector<Rest*> rests;
    Fraction tick = startTick;
    Fraction l = length;
    Measure* measure = tick2measure(tick);
    Staff* st = staff(track / kVoices);
    // Each pass fills at most what is left of one measure, or of the tuplet, then moves to the
    // next measure's start.
    while (measure && l > Fraction(0, 1)) {
        const Fraction stretch = st ? st->timeStretch(tick) : Fraction(1, 1);
        Fraction f;
        if (tuplet) {
            // The room in the tuplet is its nominal total, base length times the ratio's
            // numerator, less the elements before tick; l is clamped to it, so after this pass l -
            // f is zero and the loop ends.
            f = tuplet->baseLen().fraction() * tuplet->ratio().numerator();
            for (DurationElement* de : tuplet->elements()) {
                if (de->tick() >= tick) {
                    break;
                }
                f -= de->ticks();
            }
            l = std::min(l, f);
        } else {
            // A tick inside the measure gets the time up to its end, otherwise the whole measure;
            // e.g. tick 1/2 in a 4/4 measure starting at 0 with stretch 1 gives 1 - 1/2 = 1/2, and
            // a length of 1 leaves 1/2 for the next measure.
            f = (tick >= measure->tick() && tick < measure->endTick()) ? measure->endTick() - tick : measure->ticks();
            f = (f * stretch).reduced();
        }
        f = std::min(f, l);

        // True only for a span that starts at the measure start and covers its whole stretched
        // length.
        const bool fullMeasure = tick == measure->tick() && measure->stretchedLen(st) == f;
        bool emptyVoice = false;
        if (track % kVoices) {
            emptyVoice = !measure->hasVoice(track);
            // An empty voice above voice 0 needs no rests for a whole measure, unless the track
            // has links in voice 0; the time still counts as filled.
            if (fullMeasure && emptyVoice && !(st && st->trackHasLinksInVoiceZero(track))) {
                l -= f;
                measure = measure->nextMeasure();
                if (!measure) {
                    break;
                }
                tick = measure->tick();
                continue;
            }
        }

        // A single measure rest is used only for a regular measure, outside tuplets, and when the
        // caller asks for it.
        if (!measure->isIrregular() && fullMeasure && !tuplet && useFullMeasureRest) {
            Rest* rest = addRest(tick, track, TDuration(DurationType::V_MEASURE), nullptr);
            if (rest) {
                rests.push_back(rest);
                tick += rest->actualTicks();
            }
        } else {
            std::vector<TDuration> dList;
            // Inside a tuplet, or for a zero span, the plain split is used reversed; otherwise the
            // split follows the beats of the nominal signature from rtick, the stretched offset
            // into the measure.
            if (tuplet || f == Fraction(0, 1)) {
                dList = toDurationList(l, useDots);
                std::reverse(dList.begin(), dList.end());
            } else {
                const Fraction rtick = ((tick - measure->tick()) * stretch).reduced();
                dList = toRhythmicDurationList(f, true, rtick, sigmap() ? sigmap()->timesig(tick).nominal() : TimeSigFrac(4, 4),
                                               measure, useDots ? 1 : 0, stretch);
            }
            // A length that cannot be split ends the fill, keeping the rests made so far.
            if (dList.empty()) {
                return rests;
            }
            for (const TDuration& d : dList) {
                Rest* rest = Factory::createRest(rootItem()->dummy()->segment());
                rest->setDurationType(d);
                // A measure duration here takes the measure's ticks times the stretch; any other
                // takes its own fraction.
                rest->setTicks(d.isMeasure() ? (measure->ticks() * stretch).reduced() : d.fraction());
                rest->setTrack(track);
                rest->setTuplet(tuplet);
                undoAddCR(rest, measure, tick);
                // Rests in an otherwise empty voice that do not fill the whole measure are marked
                // as gaps.
                rest->setGap(emptyVoice && !fullMeasure);
                rests.push_back(rest);
                tick += rest->actualTicks();
            }
        }
        l -= f;
        measure = measure->nextMeasure();
        if (!measure) {
            break;
        }
        tick = measure->tick();
    }
    return rests;
}

Rest* Score::setRest(const Fraction& tick, track_idx_t track, const Fraction& l, bool useDots, Tuplet* tuplet,
                     bool useFullMeasureRest)
{
    // Returns the first rest of the run, or null if none was made.
    const std::vector<Rest*> rests = setRests(tick, track, l, useDots, tuplet, useFullMeasureRest);
    return rests.empty() ? nullptr : rests.front();
}

ChordRest* Score::addClone(ChordRest* cr, const Fraction& tick, const TDuration& d)
{
    ON_ASSERT_FAILED(cr && cr->measure()) {
        return nullptr;
    }
    ChordRest* newcr = nullptr;
    if (cr->isMeasureRepeat()) {
        // A measure repeat is cut into plain rests.
        Rest* rest = Factory::createRest(rootItem()->dummy()->segment());
        rest->setTrack(cr->track());
        newcr = rest;
    } else {
        newcr = static_cast<ChordRest*>(cr->clone());
    }
    // The copy starts at x position 0, unselected, with its length from neDurationLen and the
    // tuplet of cr.
    newcr->mutldata()->setPosX(0.0);
    newcr->setDurationType(d);
    newcr->setTicks(neDurationLen(d, cr->measure(), cr->staff()));
    newcr->setTuplet(cr->tuplet());
    newcr->setSelected(false);
    if (newcr->isChord()) {
        Chord* c = static_cast<Chord*>(newcr);
        // Grace notes that came with the clone are taken off and freed directly, as the clone is
        // not in the score yet; the list is copied before removing from it.
        const std::vector<Chord*> graces = c->graceNotes();
        for (Chord* g : graces) {
            c->remove(g);
            delete g;
        }
    }
    // Placed at tick inside cr's own measure.
    undoAddCR(newcr, cr->measure(), tick);
    return newcr;
}

Chord* Score::addChord(const Fraction& tick, const TDuration& d, Chord* oc, bool genTie, Tuplet* tuplet)
{
    Measure* measure = tick2measure(tick);
    // Fails with no measure at tick, at or past that measure's end, or without a chord to copy.
    if (!measure || tick >= measure->endTick() || !oc) {
        LOGD() << "Score::addChord(): end of score?";
        return nullptr;
    }
    Chord* chord = Factory::createChord(rootItem()->dummy()->segment());
    chord->setTuplet(tuplet);
    chord->setTrack(oc->track());
    chord->setDurationType(d);
    // Unlike addRest, the length is always d.fraction(), even for a measure duration.
    chord->setTicks(d.fraction());
    chord->setStemDirection(oc->stemDirection());
    // Each note of oc is copied by pitch and both spellings; nothing else of the notes is carried
    // over.
    for (Note* n : oc->notes()) {
        Note* nn = Factory::createNote(chord);
        nn->setPitch(n->pitch(), n->tpc1(), n->tpc2());
        chord->add(nn);
    }
    undoAddCR(chord, measure, tick);

    if (genTie) {
        // Notes are tied by index, up to the smaller count; the ties are built after undoAddCR so
        // both chords already have their ticks.
        const size_t n = std::min(oc->notes().size(), chord->notes().size());
        for (size_t i = 0; i < n; ++i) {
            Note* n1 = oc->notes()[i];
            Note* n2 = chord->notes()[i];
            Tie* tie = Factory::createTie(n1);
            tie->setStartNote(n1);
            tie->setEndNote(n2);
            tie->setTick(n1->chord()->tick());
            tie->setTick2(n2->chord()->tick());
            tie->setTrack(n1->track());
            undoAddElement(tie);
        }
    }
    return chord;
}

// Splits f into durations and adds one clone of cr for each, starting at t counted from the start
// of cr's measure; for chords each piece is tied note by note to the one before.
void Score::createCRSequence(const Fraction& f, ChordRest* cr, const Fraction& t)
{
    Measure* measure = cr ? cr->measure() : nullptr;
    ON_ASSERT_FAILED(measure) {
        return;
    }
    Fraction tick = t;
    ChordRest* ocr = nullptr;
    for (const TDuration& d : toDurationList(f, true)) {
        ChordRest* ncr = static_cast<ChordRest*>(cr->clone());
        ncr->setDurationType(d);
        ncr->setTicks(d.fraction());
        // Each piece goes where the previous one ended, by its actual length.
        undoAddCR(ncr, measure, measure->tick() + tick);
        // The first piece has no predecessor, so ties start from the second piece.
        if (cr->isChord() && ocr) {
            Chord* nc = static_cast<Chord*>(ncr);
            Chord* oc = static_cast<Chord*>(ocr);
            const size_t n = std::min(oc->notes().size(), nc->notes().size());
            for (size_t i = 0; i < n; ++i) {
                Note* on = oc->notes()[i];
                Note* nn = nc->notes()[i];
                Tie* tie = Factory::createTie(on);
                tie->setStartNote(on);
                tie->setEndNote(nn);
                tie->setTick(on->chord()->tick());
                tie->setTick2(nn->chord()->tick());
                tie->setTrack(cr->track());
                undoAddElement(tie);
            }
        }
        tick += ncr->actualTicks();
        ocr = ncr;
    }
}

// Fills the time around s on an empty track with rests so that s gets an element; a track already
// holding something at s is left alone.
void Score::expandVoice(Segment* s, track_idx_t track)
{
    if (!s) {
        LOGD() << "expand voice: no segment";
        return;
    }
    if (s->element(track)) {
        return;
    }
    Measure* m = s->measure();
    Segment* ps = s;
    // Walks back to the nearest earlier segment that holds this track.
    for (; ps; ps = ps->prev(SegmentType::ChordRest)) {
        if (ps->element(track)) {
            break;
        }
    }
    if (ps) {
        ChordRest* cr = neChordRestAt(ps, track);
        // An earlier chord or rest reaching past s would overlap the new rests, so nothing is
        // done.
        if (cr && cr->tick() + cr->actualTicks() > s->tick()) {
            LOGD() << "expandVoice: cannot insert element here";
            return;
        }
        if (cr && cr->isChord()) {
            // After a chord, filling starts where the chord ends, in a segment made there if
            // needed.
            ps = m->undoGetSegment(SegmentType::ChordRest, cr->tick() + cr->actualTicks());
        }
    }
    // With nothing earlier on the track the fill starts at the measure start.
    const Fraction stick = ps ? ps->tick() : m->tick();
    const Fraction stretch = neStretch(this, track, stick);
    if (s->tick() - stick != Fraction(0, 1)) {
        // The tick distance is actual time; times the stretch it becomes the nominal length
        // setRests expects.
        setRests(stick, track, ((s->tick() - stick) * stretch).reduced(), false, nullptr, true);
    }

    Segment* ns = s->next(SegmentType::ChordRest);
    while (ns && !ns->element(track)) {
        ns = ns->next(SegmentType::ChordRest);
    }
    // The forward fill runs to the next element on the track, else to the measure end.
    const Fraction length = ns ? ns->tick() - s->tick() : m->ticks() - s->rtick();
    // A span of a whole measure gets a single measure rest in s.
    if (length == m->ticks()) {
        addRest(s, track, TDuration(DurationType::V_MEASURE), nullptr);
    } else {
        setRests(s->tick(), track, (length * stretch).reduced(), false, nullptr, true);
    }
}

void Score::expandVoice()
{
    // Works on the current input position and track.
    expandVoice(m_inputState.segment(), m_inputState.track());
}

// ---------------------------------------------------------------------------------------------
// Making gaps

Fraction Score::makeGap(Segment* segment, track_idx_t track, const Fraction& sd, Tuplet* tuplet, bool keepChord)
{
    // Clears a nominal length sd on track from segment on, removing chords and rests, and returns
    // how much nominal time it cleared; zero means nothing could be cleared.
    Measure* measure = segment ? segment->measure() : nullptr;
    ON_ASSERT_FAILED(measure) {
        return Fraction(0, 1);
    }
    // Keeps removed items alive while the walk below still reads them.
    const KeepRemovedUntilDone keep(undoStack());
    Fraction accumulated(0, 1);
    Fraction remaining = sd;
    Segment* firstSegment = segment;
    // End of the first segment: annotations from here to the gap's end are removed after the walk.
    const Fraction firstSegmentEnd = firstSegment->tick() + firstSegment->ticks();
    // nextTick is how far the cleared time has reached; a segment before it lies inside something
    // already removed.
    Fraction nextTick = segment->tick();
    bool tupletDeleted = false;
    ChordRest* cutCr = nullptr;
    Fraction cutTd;

    for (Segment* seg = firstSegment; seg; seg = seg->next(SegmentType::ChordRest)) {
        const Fraction stretch = neStretch(this, track, seg->tick());
        // The actual length of a nominal whole here; dividing actual tick distances by it turns
        // them into nominal time.
        const Fraction unit = actualTicks(Fraction(1, 1), tuplet, stretch);
        ChordRest* cr = neChordRestAt(seg, track);
        if (!cr) {
            // A segment already passed is skipped; an empty one further on is free time up to the
            // next segment or the measure end, and counts toward the gap.
            if (seg->tick() < nextTick) {
                continue;
            }
            Segment* next = seg->next(SegmentType::ChordRest);
            const Fraction tick2 = next ? next->tick() : measure->endTick();
            Fraction td = (tick2 - seg->tick()) / unit;
            td = std::min(td, remaining);
            accumulated += td;
            remaining -= td;
            nextTick = tick2;
            if (remaining <= Fraction(0, 1)) {
                break;
            }
            continue;
        }
        // Empty time between the reach so far and this element counts as cleared too.
        if (seg->tick() > nextTick) {
            Fraction td = std::min((seg->tick() - nextTick) / unit, remaining);
            accumulated += td;
            remaining -= td;
            if (remaining <= Fraction(0, 1)) {
                break;
            }
        }
        // Inside a tuplet the gap does not reach past that tuplet.
        if (tuplet && cr->tuplet() != tuplet) {
            break;
        }
        Fraction td = cr->ticks();
        // A two-chord tremolo goes with the chord it is found on.
        if (cr->isChord() && static_cast<Chord*>(cr)->tremoloTwoChord()) {
            undoRemoveElement(static_cast<Chord*>(cr)->tremoloTwoChord());
        }
        Tuplet* context = tuplet;
        if (cr->tuplet() == tuplet) {
            // With keepChord the chord in the first segment stays in place; its length still
            // counts as cleared.
            if (!(seg == firstSegment && keepChord)) {
                undoRemoveElement(cr);
            }
        } else {
            // An element of a tuplet other than the requested one takes its whole outermost tuplet
            // with it; seg jumps to the last element's segment so the walk goes on after the
            // tuplet, and from then on no tuplet is in force.
            Tuplet* outer = cr->tuplet();
            while (outer->tuplet()) {
                outer = outer->tuplet();
            }
            DurationElement* last = outer;
            // Nesting is followed at most 64 levels down.
            for (int depth = 0; last->isTuplet() && !static_cast<Tuplet*>(last)->elements().empty() && depth < 64; ++depth) {
                last = static_cast<Tuplet*>(last)->elements().back();
            }
            if (last->isChordRest() && static_cast<ChordRest*>(last)->segment()) {
                seg = static_cast<ChordRest*>(last)->segment();
            }
            td = outer->ticks();
            neDeleteTuplet(this, outer);
            tuplet = nullptr;
            context = nullptr;
            tupletDeleted = true;
        }
        // nextTick moves by the actual length of what went.
        nextTick += actualTicks(td, context, stretch);
        // The element is longer than what is still wanted: it is remembered and its remainder put
        // back below.
        if (remaining < td) {
            cutCr = cr;
            cutTd = td;
            break;
        }
        accumulated += td;
        remaining -= td;
        if (remaining <= Fraction(0, 1)) {
            break;
        }
    }

    if (cutCr) {
        // More was removed than asked: the cut-off remainder comes back.
        accumulated = sd;
        // E.g. asking for 1/4 over a half note gives td 1/2 with 1/4 still remaining, so rd = 1/2
        // - 1/4 = 1/4 goes back at the chord's tick plus the actual length of 1/4.
        const Fraction rd = cutTd - remaining;
        Fraction tick = cutCr->tick() + actualTicks(remaining, tuplet, neStretch(this, track, cutCr->tick()));
        std::vector<TDuration> dList;
        if (tuplet) {
            dList = toDurationList(rd, false);
            std::reverse(dList.begin(), dList.end());
        } else {
            const Fraction stretch = neStretch(this, track, tick);
            const Fraction rtick = ((tick - measure->tick()) * stretch).reduced();
            // Outside tuplets the remainder is split by the beats of the nominal signature at
            // tick.
            dList = toRhythmicDurationList(rd, true, rtick, neNominal(this, track, tick), measure, 0, stretch);
        }
        for (const TDuration& d : dList) {
            // Clones of the cut chord or rest fill the remainder, unless a whole tuplet was
            // deleted, in which case plain rests are used.
            if (!tupletDeleted) {
                ChordRest* clone = addClone(cutCr, tick, d);
                if (!clone) {
                    break;
                }
                tick += clone->actualTicks();
            } else {
                const std::vector<Rest*> rests = setRests(tick, track, d.fraction(), false, nullptr, false);
                if (rests.empty()) {
                    break;
                }
                tick += rests.front()->actualTicks();
            }
        }
    }

    // Annotations of the track in the cleared time go with the music they belonged to.
    const Fraction t1 = firstSegmentEnd;
    // t2 is the end of the cleared time in actual ticks.
    const Fraction t2 = firstSegment->tick() + actualTicks(accumulated, tuplet, neStretch(this, track, firstSegment->tick()));
    if (t1 < t2) {
        Segment* s1 = tick2rightSegment(t1);
        Segment* s2 = tick2rightSegment(t2);
        if (s1 && s2 && s2->tick() > s1->tick()) {
            // next is read before deleting so the walk is not broken by the removals.
            for (Segment* s = s1, *next = nullptr; s && s != s2; s = next) {
                next = s->next1();
                const std::vector<EngravingItem*> annotations = s->annotations();
                for (EngravingItem* a : annotations) {
                    // System items, items that may anchor to time, and items on other tracks stay.
                    if (!a->systemFlag() && !a->allowTimeAnchor() && a->track() == track) {
                        deleteItem(a);
                    }
                }
            }
        }
        // Slurs with an end in the cleared time lose that end: they go.
        deleteSlursFromRange(t1, t2, track, track + 1, SelectionFilter());
    }
    return accumulated;
}

// Clears a nominal length len on track from tick, where seg lies; time belonging to an earlier
// element is first cut out of it. Returns true once the whole length is cleared or no further
// measure can be had.
bool Score::makeGapVoice(Segment* seg, track_idx_t track, Fraction len, const Fraction& tick)
{
    ON_ASSERT_FAILED(seg) {
        return false;
    }
    ChordRest* cr = neChordRestAt(seg, track);
    if (!cr) {
        Segment* s = seg->prev(SegmentType::ChordRest);
        while (s && !s->element(track)) {
            s = s->prev(SegmentType::ChordRest);
        }
        // With nothing earlier on the track, the voice is first filled with rests and the call
        // repeated; it fails if seg is still empty.
        if (!s) {
            if (track % kVoices == 0) {
                LOGD() << "no segment before tick " << tick.ticks();
            }
            if (seg->element(track)) {
                return false;
            }
            expandVoice(seg, track);
            if (!seg->element(track)) {
                return false;
            }
            return makeGapVoice(seg, track, len, tick);
        }
        ChordRest* cr1 = neChordRestAt(s, track);
        const Fraction srcF = cr1->ticks();
        // dstF is the nominal length cr1 keeps so that it ends at tick; e.g. a half note at 0 with
        // tick 1/4 and stretch 1 keeps 1/4, and 1/2 - 1/4 = 1/4 of rests follow from tick.
        const Fraction dstF = ((tick - cr1->tick()) * neStretch(this, track, cr1->tick())).reduced();
        const std::vector<TDuration> dList = toDurationList(dstF, true);
        if (dList.empty()) {
            LOGD() << "Could not make durations for: " << dstF.numerator() << "/" << dstF.denominator();
            return false;
        }
        // cr1 takes the first duration; the others follow as tied chords or as cloned rests.
        undoChangeChordRestLen(cr1, dList.front());
        Fraction crtick = cr1->tick() + cr1->actualTicks();
        ChordRest* prev = cr1;
        for (size_t i = 1; i < dList.size(); ++i) {
            const TDuration& d = dList[i];
            if (cr1->isChord()) {
                Chord* c = addChord(crtick, d, static_cast<Chord*>(prev), true, prev->tuplet());
                if (!c) {
                    break;
                }
                prev = c;
                crtick += c->actualTicks();
            } else {
                Measure* m = tick2measure(crtick);
                ChordRest* c = static_cast<ChordRest*>(cr1->clone());
                c->setDurationType(d);
                c->setTicks(d.fraction());
                undoAddCR(c, m, crtick);
                crtick += c->actualTicks();
            }
        }
        // srcF - dstF of rests fill from tick to cr1's old end, so there is now a rest at tick to
        // clear.
        setRests(tick, track, srcF - dstF, true, nullptr, true);
        cr = nullptr;
        // The first chord or rest after cr1 on the track is where the clearing starts.
        for (Segment* ns = cr1->segment() ? cr1->segment()->next1(SegmentType::ChordRest) : nullptr; ns;
             ns = ns->next1(SegmentType::ChordRest)) {
            if ((cr = neChordRestAt(ns, track))) {
                break;
            }
        }
        if (!cr) {
            LOGD() << "no segment";
            return false;
        }
    }

    // Each round clears from cr; what is still wanted continues at the start of the next measure.
    for (;;) {
        const Fraction l = makeGap(cr->segment(), cr->track(), len, nullptr, false);
        if (l == Fraction(0, 1)) {
            LOGD() << "returns zero gap";
            return false;
        }
        len -= l;
        if (len <= Fraction(0, 1)) {
            return true;
        }
        Measure* m = cr->measure() ? cr->measure()->nextMeasure() : nullptr;
        if (!m) {
            LOGD() << "EOS reached";
            InsertMeasureOptions options; // the defaults, and the header items of the end
            options.moveHeaderItems = true;
            // At the end of the score a measure is appended, with the header items of the end
            // moved onto it.
            insertMeasure(ElementType::MEASURE, nullptr, options);
            m = cr->measure() ? cr->measure()->nextMeasure() : nullptr;
            if (!m) {
                LOGD() << "===EOS reached";
                return true;
            }
        }
        Segment* s = m->undoGetSegment(SegmentType::ChordRest, m->tick());
        cr = neChordRestAt(s, track);
        if (!cr) {
            // A measure with nothing on the track gets a measure rest, which is then cleared.
            cr = addRest(s, track, TDuration(DurationType::V_MEASURE), nullptr);
        }
        if (!cr) {
            LOGD() << "cannot make gap";
            return false;
        }
    }
}

// voiceOffset holds kVoices offsets, one per voice; a denominator of zero marks a voice with
// nothing pasted.
bool Score::makeGap1(const Fraction& baseTick, staff_idx_t staffIdx, const Fraction& len, const Fraction* voiceOffset)
{
    if (!tick2measure(baseTick)) {
        LOGD() << "No measure to paste at tick " << orva::String(u"%1/%2").arg(static_cast<int>(baseTick.numerator())).arg(static_cast<int>(baseTick.denominator()));
        return false;
    }
    // Chord symbols in the way stay: a paste replaces them only with chord symbols of its own.
    SelectionFilter filter;
    filter.setFiltered(ElementsSelectionFilterTypes::CHORD_SYMBOL, false);
    for (voice_idx_t v = 0; v < kVoices; ++v) {
        if (voiceOffset[v].denominator() == 0) {
            continue;
        }
        // An offset before the pasted range would clear music the paste does not replace.
        const Fraction offset = voiceOffset[v] < Fraction(0, 1) ? Fraction(0, 1) : voiceOffset[v];
        const track_idx_t track = staffIdx * kVoices + v;
        // The offset is nominal; it is turned into actual ticks with the stretch at baseTick.
        const Fraction tick = baseTick + actualTicks(offset, nullptr, neStretch(this, track, baseTick));
        Measure* m = tick2measure(tick);
        if (!m) {
            // A missing measure fails the call for voice 0 only; higher voices are skipped.
            if (v == 0) {
                return false;
            }
            continue;
        }
        // Higher voices are cleared only in measures that already have voices on this staff.
        if (v != 0 && !m->hasVoices(staffIdx)) {
            continue;
        }
        // E.g. a paste of length 1 whose voice starts at offset 1/4 clears 3/4 of that voice.
        const Fraction newLen = len - offset;
        if (newLen <= Fraction(0, 1)) {
            continue;   // nothing of this voice falls into the pasted range
        }
        const Fraction endTick = tick + actualTicks(newLen, nullptr, neStretch(this, track, tick));
        // Annotations and spanners in the way are removed before the music is cleared, with chord
        // symbols spared by the filter.
        deleteAnnotationsFromRange(tick2rightSegment(tick), tick2rightSegment(endTick), track, track + 1, filter);
        deleteOrShortenOutSpannersFromRange(tick, endTick, track, track + 1, filter);
        Segment* seg = m->undoGetSegment(SegmentType::ChordRest, tick);
        const bool ok = makeGapVoice(seg, track, newLen, tick);
        // A failure in a higher voice does not stop the other voices.
        if (!ok && v == 0) {
            return false;
        }
    }
    return true;
}

// Splits a nominal gap starting at cr into the parts that fall in each measure, in order.
std::vector<Fraction> Score::splitGapToMeasureBoundaries(ChordRest* cr, Fraction gap)
{
    std::vector<Fraction> flist;
    ON_ASSERT_FAILED(cr && cr->segment()) {
        return flist;
    }
    if (Tuplet* tuplet = cr->tuplet()) {
        // Room in a tuplet is its elements' total less those before cr; a gap that does not fit
        // gives an empty list.
        Fraction rest = tuplet->elementsDuration();
        for (DurationElement* de : tuplet->elements()) {
            if (de == cr) {
                break;
            }
            rest -= de->ticks();
        }
        if (rest >= gap) {
            flist.push_back(gap);
        } else {
            LOGD() << "does not fit in tuplet";
        }
        return flist;
    }
    Segment* s = cr->segment();
    while (gap > Fraction(0, 1) && s) {
        const Measure* m = s->measure();
        // The rest of the measure from s, stretched; e.g. cr at 3/4 in a 4/4 measure with stretch
        // 1 and a gap of 1/2 gives [1/4, 1/4].
        const Fraction available = ((m->ticks() - s->rtick()) * neStretch(this, cr->track(), s->tick())).reduced();
        if (gap <= available) {
            flist.push_back(gap);
            break;
        }
        flist.push_back(available);
        gap -= available;
        Measure* nm = m->nextMeasure();
        // Without a next measure the list ends short of the gap.
        s = nm ? nm->first(SegmentType::ChordRest) : nullptr;
    }
    return flist;
}

// ---------------------------------------------------------------------------------------------
// Changing durations

void Score::changeCRlen(ChordRest* cr, const TDuration& d)
{
    ON_ASSERT_FAILED(cr) {
        return;
    }
    // A measure duration means the measure's stretched length on cr's staff.
    const Fraction dstF = d.isMeasure() && cr->measure() ? cr->measure()->stretchedLen(cr->staff()) : d.fraction();
    changeCRlen(cr, dstF, true);
}

void Score::changeCRlen(ChordRest* cr, const Fraction& dstF, bool fillWithRest)
{
    ON_ASSERT_FAILED(cr) {
        return;
    }
    // Measure repeats are never resized here.
    if (cr->isMeasureRepeat()) {
        return;
    }
    const Fraction srcF = cr->ticks();
    if (srcF == dstF) {
        // Same length: only a measure duration is rewritten as the plain duration of that length.
        if (cr->durationType().isMeasure()) {
            undoChangeChordRestLen(cr, TDuration(dstF, false));
        }
        return;
    }
    // A single selected item is remembered so it can be selected again after the deselect below.
    EngravingItem* selElement = selection().isList() && selection().elements().size() == 1 ? selection().element() : nullptr;
    const track_idx_t track = cr->track();
    Tuplet* tuplet = cr->tuplet();

    if (dstF < srcF) {
        // Shortening: dstF is split into durations; the first goes to cr, the others become rests
        // after it, and with fillWithRest srcF - dstF of rests follow the new end.
        const std::vector<TDuration> dList = toDurationList(dstF, true);
        if (dList.empty()) {
            LOGD() << "Could not make durations for: " << dstF.numerator() << "/" << dstF.denominator();
            return;
        }
        selection().deselectAll();
        if (cr->isChord()) {
            Chord* c = static_cast<Chord*>(cr);
            if (c->tremoloTwoChord()) {
                undoRemoveElement(c->tremoloTwoChord());
            }
            // What joined the chord to the music after it goes: ties, glissandos and bends.
            for (Note* n : c->notes()) {
                if (Tie* tie = n->tieFor()) {
                    tie->undoRemoveTiesFromJumpPoints();
                    undoRemoveElement(tie);
                }
                // The spanner list is copied, as the removals change it.
                for (Spanner* sp : std::vector<Spanner*>(n->spannerFor())) {
                    if (sp->type() == ElementType::GLISSANDO || sp->type() == ElementType::GUITAR_BEND) {
                        undoRemoveElement(sp);
                    }
                }
            }
        }
        const Fraction stretch = neStretch(this, track, cr->tick());
        undoChangeChordRestLen(cr, dList.front());
        Fraction tick2 = cr->tick();
        for (size_t i = 1; i < dList.size(); ++i) {
            // Each extra piece starts after the actual length of the piece before it.
            tick2 += actualTicks(dList[i - 1].fraction(), tuplet, stretch);
            setRests(tick2, track, dList[i].fraction(), dList[i].dots() > 0, tuplet, true);
        }
        if (fillWithRest) {
            setRests(cr->tick() + cr->actualTicks(), track, srcF - dstF, false, tuplet, true);
        }
        if (selElement) {
            select(selElement, SelectType::SINGLE, 0);
        }
        return;
    }

    // Lengthening: the new length is split at measure ends; each part clears time with makeGap and
    // is refilled, the first part keeping cr itself through keepChord.
    const std::vector<Fraction> flist = splitGapToMeasureBoundaries(cr, dstF);
    if (flist.empty()) {
        return;
    }
    selection().deselectAll();
    Fraction tick = cr->tick();
    Segment* s = cr->segment();
    ChordRest* cr1 = cr;
    Chord* oc = nullptr;
    bool first = true;
    EngravingItem* elementToSelect = nullptr;
    for (const Fraction& f2 : flist) {
        // A measure with no chord or rest on the track is filled with rests first.
        if (!cr1) {
            expandVoice(s, track);
            cr1 = neChordRestAt(s, track);
            if (!cr1) {
                break;
            }
        }
        makeGap(cr1->segment(), cr1->track(), f2, tuplet, first);
        // A lengthened rest: in the first part cr takes the first duration and rests follow; later
        // parts are plain rests.
        if (cr->isRest()) {
            const Fraction stretch = neStretch(this, track, cr1->tick());
            if (first) {
                const std::vector<TDuration> dList = toDurationList(f2, true);
                if (dList.empty()) {
                    break;
                }
                undoChangeChordRestLen(cr, dList.front());
                Fraction tick2 = cr->tick();
                for (size_t i = 1; i < dList.size(); ++i) {
                    tick2 += actualTicks(dList[i - 1].fraction(), tuplet, stretch);
                    setRests(tick2, track, dList[i].fraction(), dList[i].dots() > 0, tuplet, true);
                }
                elementToSelect = cr;
            } else {
                setRests(tick, track, f2, false, tuplet, true);
            }
            tick += actualTicks(f2, tuplet, stretch);
            first = false;
        } else {
            const std::vector<TDuration> dList = toDurationList(f2, true);
            if (dList.empty()) {
                break;
            }
            const Measure* m = tick2measure(tick);
            // The offset from the measure start in ticks; durations stay longest first only when
            // it is a multiple of the first one's length, e.g. an offset of 1/4 with durations
            // [1/2, 1/4] is not, so the quarter comes first.
            const int offset = m ? (tick - m->tick()).ticks() : 0;
            const int len0 = dList.front().fraction().ticks();
            const bool inOrder = len0 > 0 && offset % len0 == 0;
            std::vector<TDuration> ordered = dList;
            if (!inOrder) {
                std::reverse(ordered.begin(), ordered.end());
            }
            for (const TDuration& du : ordered) {
                // The first piece is cr itself; every later one is a new chord tied to the one
                // before.
                if (oc) {
                    Chord* nc = addChord(tick, du, oc, true, tuplet);
                    if (!nc) {
                        break;
                    }
                    oc = nc;
                } else {
                    oc = static_cast<Chord*>(cr);
                    undoChangeChordRestLen(cr, du);
                }
                // In order, the first piece or the remembered item is selected; reversed, only the
                // remembered item is.
                if (inOrder) {
                    if (!elementToSelect) {
                        elementToSelect = selElement ? selElement : oc;
                    }
                } else {
                    elementToSelect = selElement;
                }
                tick += oc->actualTicks();
                first = false;
            }
        }
        // The next part starts at the first segment of the next measure.
        Measure* nm = cr1->measure() ? cr1->measure()->nextMeasure() : nullptr;
        s = nm ? nm->first(SegmentType::ChordRest) : nullptr;
        if (!s) {
            break;
        }
        cr1 = neChordRestAt(s, track);
    }
    // The ties made here are connected once, at the end.
    connectTies(false);
    // Only an item still in this score is selected.
    if (elementToSelect && elementToSelect->score() == this) {
        select(elementToSelect, SelectType::SINGLE, 0);
    }
}

// ---------------------------------------------------------------------------------------------
// Entering notes

Segment* Score::setNoteRest(Segment* segment, track_idx_t track, NoteVal nval, Fraction sd, DirectionV stemDirection,
                            bool forceAccidental, const std::set<SymId>& articulationIds, bool rhythmic,
                            InputState* externalInputState)
{
    ON_ASSERT_FAILED(segment && segment->measure()) {
        return nullptr;
    }
    const KeepRemovedUntilDone keep(undoStack());
    InputState& is = externalInputState ? *externalInputState : m_inputState;
    // A pitch of -1 enters a rest; any other pitch enters a chord of one note.
    const bool isRest = nval.pitch == -1;
    Fraction tick = segment->tick();
    ChordRest* cr = neChordRestAt(segment, track);
    // The tuplet of what is replaced applies only to the first piece entered.
    Tuplet* tuplet = cr ? cr->tuplet() : nullptr;
    const bool targetIsRest = cr && cr->isRest();
    EngravingItem* nr = nullptr;
    Tie* tie = nullptr;
    bool tieMade = false;

    // Each round clears what makeGap gives at segment, fills it with the new pieces, and moves on
    // to the next segment; the guard caps the number of rounds.
    for (int guard = 0; guard < 100000; ++guard) {
        if (track % kVoices) {
            expandVoice(segment, track);
        }
        if (targetIsRest && cr && !cr->isRest()) {
            // Rests entered over rests keep working when the next measure holds a chord.
            const Fraction len = cr->ticks();
            Tuplet* t = cr->tuplet();
            undoRemoveElement(cr);
            Rest* r = addRest(segment, track, TDuration(len, false), t);
            if (r && r->segment()) {
                segment = r->segment();
            }
        }
        // dd is the nominal time actually cleared this round, possibly less than sd.
        const Fraction dd = makeGap(segment, track, sd, tuplet, false);
        if (dd == Fraction(0, 1)) {
            LOGD() << "cannot get gap at " << tick.ticks() << " type: " << sd.numerator() << "/" << sd.denominator();
            break;
        }
        Measure* measure = segment->measure();
        const Fraction stretch = neStretch(this, track, tick);
        std::vector<TDuration> dl;
        // Rhythmic entry splits by the beats of the nominal signature from the position in the
        // measure; otherwise a plain split with dots is used.
        if (rhythmic) {
            const Fraction rtick = (segment->rtick() * stretch).reduced();
            dl = toRhythmicDurationList(dd, isRest, rtick, sigmap() ? sigmap()->timesig(tick).nominal() : TimeSigFrac(4, 4),
                                        measure, 1, stretch);
        } else {
            dl = toDurationList(dd, true);
        }
        const size_t n = dl.size();
        for (size_t i = 0; i < n; ++i) {
            const TDuration& d = dl[i];
            ChordRest* ncr = nullptr;
            Tie* endingTie = nullptr;
            if (isRest) {
                Rest* rest = Factory::createRest(rootItem()->dummy()->segment());
                rest->setTrack(track);
                rest->setDurationType(d);
                rest->setTicks(d.isMeasure() ? (measure->ticks() * stretch).reduced() : d.fraction());
                ncr = rest;
                nr = rest;
            } else {
                Chord* chord = Factory::createChord(rootItem()->dummy()->segment());
                chord->setTrack(track);
                chord->setDurationType(d);
                chord->setTicks(d.fraction());
                chord->setStemDirection(stemDirection);
                Note* note = Factory::createNote(chord);
                note->setTrack(track);
                chord->add(note);
                chord->setParent(segment);
                // A tie pending from the previous piece or round ends on this note; it is added
                // only after the chord is in the score.
                if (tie) {
                    neEndTie(tie, note, tick);
                    endingTie = tie;
                    tie = nullptr;
                }
                // Grace notes of the replaced chord are moved onto the new chord.
                if (cr && cr->isChord()) {
                    const std::vector<Chord*> graces = static_cast<Chord*>(cr)->graceNotes();
                    for (Chord* g : graces) {
                        undoChangeParent(g, chord, chord->staffIdx());
                    }
                }
                ncr = chord;
                note->setNval(nval, tick);
                if (forceAccidental) {
                    Accidental* a = neForcedAccidental(this, note, nval);
                    note->add(a);
                }
                // Every piece but the last starts a tie to the next one.
                if (i + 1 < n) {
                    tie = neStartTie(note);
                    tie->setTick(tick);
                    tieMade = true;
                }
                nr = note;
            }
            // Only the first piece joins the tuplet.
            if (i == 0) {
                ncr->setTuplet(tuplet);
            }
            undoAddCR(ncr, measure, tick);
            if (endingTie) {
                undoAddElement(endingTie);
            }
            setPlayNote(true);
            // Entry continues from the segment of what was just added.
            if (ncr->segment()) {
                segment = ncr->segment();
            }
            tick += ncr->actualTicks();
            if (!articulationIds.empty() && ncr->isChord()) {
                static_cast<Chord*>(ncr)->updateArticulations(articulationIds);
            }
        }
        tuplet = nullptr;
        sd -= dd;
        if (sd <= Fraction(0, 1)) {
            break;
        }
        // Time still wanted: entry goes on at the segment at tick.
        Segment* nseg = tick2segment(tick, false, SegmentType::ChordRest);
        if (!nseg) {
            LOGD() << "reached end of score";
            break;
        }
        cr = neChordRestAt(nseg, track);
        // With nothing on voice 0 there, entry stops and returns that segment, dropping a pending
        // tie; a higher voice gets a measure rest instead.
        if (!cr) {
            if (track % kVoices == 0) {
                LOGD() << "no rest in voice 0";
                if (tie) {
                    delete tie;
                }
                return nseg;
            }
            cr = addRest(nseg, track, TDuration(DurationType::V_MEASURE), nullptr);
        }
        tuplet = cr ? cr->tuplet() : nullptr;
        // The last note of this round is tied into the first one of the next round.
        if (!isRest && nr && nr->isNote() && !tie) {
            tie = neStartTie(static_cast<Note*>(nr));
            tieMade = true;
        }
        segment = nseg;
    }
    if (tie) {
        // A tie with nothing left to end on is dropped.
        if (Note* sn = tie->startNote(); sn && sn->tieFor() == tie) {
            sn->setTieFor(nullptr);
        }
        delete tie;
    }
    if (tieMade) {
        connectTies(false);
    }
    // The input state's open slur is stretched to end on the last chord entered.
    if (nr) {
        if (is.slur() && nr->isNote()) {
            Slur* slur = is.slur();
            Chord* c = static_cast<Note*>(nr)->chord();
            // A slur that starts and ends on the same element has its front segment reset first.
            if (slur->startElement() == slur->endElement()) {
                if (SpannerSegment* ss = slur->frontSegment()) {
                    ss->reset();
                }
            }
            slur->undoChangeProperty(Pid::TICKS, PropertyValue::fromValue(c->tick() - slur->tick()));
            // Every copy of the slur ends on its own score's copy of the new chord.
            const std::vector<EngravingObject*> slurLinks = slur->linkList();
            for (EngravingObject* o : slurLinks) {
                Spanner* copy = static_cast<Spanner*>(o);
                EngravingItem* end = nullptr;
                for (EngravingObject* lc : c->linkList()) {
                    EngravingItem* li = static_cast<EngravingItem*>(lc);
                    if (li->score() == copy->score() && li->track() == copy->track2()) {
                        end = li;
                        break;
                    }
                }
                if (end) {
                    // Each copy is changed through its own score's undo.
                    copy->score()->undo(new ChangeSpannerElements(copy, copy->startElement(), end));
                }
            }
        }
        // With an outside input state the position is set there; otherwise the new note or rest is
        // selected.
        if (externalInputState) {
            is.setTrack(nr->track());
            Segment* ns = nr->isNote() ? static_cast<Note*>(nr)->chord()->segment() : static_cast<ChordRest*>(nr)->segment();
            is.setSegment(ns);
        } else {
            select(nr, SelectType::SINGLE, 0);
        }
    }
    return segment;
}

// Adds one note to an existing chord through undo, with an optional forced accidental and
// articulations, then updates the input position or selection.
Note* Score::addNote(Chord* chord, const NoteVal& noteVal, bool forceAccidental, const std::set<SymId>& articulationIds,
                     InputState* externalInputState)
{
    ON_ASSERT_FAILED(chord) {
        return nullptr;
    }
    Note* note = Factory::createNote(chord);
    note->setParent(chord);
    note->setTrack(chord->track());
    note->setNval(noteVal);
    undoAddElement(note);
    if (forceAccidental) {
        Accidental* a = neForcedAccidental(this, note, noteVal);
        undoAddElement(a);
    }
    if (!articulationIds.empty()) {
        chord->updateArticulations(articulationIds);
    }
    setPlayNote(true);
    setPlayChord(true);
    InputState& is = externalInputState ? *externalInputState : m_inputState;
    if (externalInputState) {
        is.setTrack(note->track());
        is.setSegment(chord->segment());
    } else {
        select(note, SelectType::SINGLE, 0);
    }
    const Staff* st = chord->staff();
    // On a tab staff the input position is not moved.
    if (st && st->isTabStaff(chord->tick())) {
        return note;
    }
    // Repitch and realtime entry are left where they are; other methods advance to the next input
    // position here.
    if (!is.usingNoteEntryMethod(NoteEntryMethod::REPITCH) && !is.usingNoteEntryMethod(NoteEntryMethod::REALTIME_AUTO)
        && !is.usingNoteEntryMethod(NoteEntryMethod::REALTIME_MANUAL)) {
        is.moveToNextInputPos();
    }
    return note;
}

Note* Score::addNoteToTiedChord(Chord* chord, const NoteVal& noteVal, bool forceAccidental,
                                const std::set<SymId>& articulationIds)
{
    ON_ASSERT_FAILED(chord && !chord->notes().empty()) {
        return nullptr;
    }
    // Back to the first note of the chain; a pitch already in the chain is not added twice.
    Note* n = chord->notes().front();
    for (int guard = 0; guard < 100000; ++guard) {
        if (n->chord()->findNote(noteVal.pitch)) {
            return nullptr;
        }
        Tie* tb = n->tieBack();
        if (!tb || !tb->startNote() || tb->type() != ElementType::TIE) {
            break;
        }
        n = tb->startNote();
    }
    Tie* pending = nullptr;
    // Forward along the chain: each chord gets the new pitch, and each new note is tied to the one
    // made before it.
    for (int guard = 0; n && n->tieFor() && guard < 100000; ++guard) {
        Note* nn = addNote(n->chord(), noteVal, forceAccidental, articulationIds, nullptr);
        if (!nn) {
            return nullptr;
        }
        if (pending) {
            neEndTie(pending, nn);
            undoAddElement(pending);
        }
        pending = neStartTie(nn);
        n = n->tieFor()->endNote();
    }
    // A tie without an end note breaks the chain: the pending tie is dropped and nothing is
    // returned.
    if (!n) {
        delete pending;
        return nullptr;
    }
    // The last chord of the chain gets its note; the pending tie is added only if that note was
    // made.
    Note* last = addNote(n->chord(), noteVal, forceAccidental, articulationIds, nullptr);
    if (pending) {
        if (last) {
            neEndTie(pending, last);
            undoAddElement(pending);
        } else {
            delete pending;
        }
    }
    connectTies(false);
    return last;
}

Note* Score::setGraceNote(Chord* ch, int pitch, NoteType type, int len)
{
    ON_ASSERT_FAILED(ch) {
        return nullptr;
    }
    // Grace chords always hang on a main chord.
    Chord* main = ch;
    // A grace chord given as ch hands the new grace to its main chord.
    if (ch->isGrace() && ch->explicitParent() && ch->explicitParent()->isChord()) {
        main = static_cast<Chord*>(ch->explicitParent());
    }
    Chord* grace = Factory::createChord(rootItem()->dummy()->segment());
    // Under the main chord before spelling: the spelling reads the key at its tick.
    grace->setTrack(main->track());
    grace->setParent(main);
    Note* note = Factory::createNote(grace);
    note->setTrack(main->track());
    grace->add(note);
    // A pitch already in the main chord copies that note's value; otherwise the spelling nearest
    // for the pitch is chosen.
    const Note* same = main->findNote(pitch);
    if (same) {
        note->setNval(same->noteVal(), main->tick());
    } else {
        note->setPitch(pitch);
        note->setTpcFromPitch(Prefer::Nearest);
    }
    TDuration d;
    // len is taken as the duration's value.
    d.setVal(len);
    grace->setDurationType(d);
    grace->setTicks(d.fraction());
    grace->setNoteType(type);
    grace->setShowStemSlashInAdvance();
    const Staff* st = main->staff();
    const double staffMag = st ? st->staffMag(main->tick()) : 1.0;
    // Size is the staff's magnification times the style's grace note size.
    grace->mutldata()->setMag(staffMag * style().value(Sid::graceNoteMag).toReal());
    undoAddElement(grace);
    return note;
}

std::set<ChordRest*> Score::getSelectedChordRests() const
{
    std::set<ChordRest*> set;
    // Notes count as their chords, so the set holds each chord or rest once.
    for (EngravingItem* e : m_selection.elements()) {
        if (e->isNote()) {
            e = static_cast<Note*>(e)->chord();
        }
        if (e && e->isChordRest()) {
            set.insert(static_cast<ChordRest*>(e));
        }
    }
    return set;
}

void Score::nextInputPos(ChordRest* cr, bool doSelect)
{
    ON_ASSERT_FAILED(cr) {
        return;
    }
    // Grace chords are input positions of their own; rests under a measure repeat are not.
    ChordRestNavigateOptions options;
    options.skipGrace = false;
    options.skipMeasureRepeatRests = true;
    ChordRest* ncr = nextChordRest(cr, options);
    // At the end of the track a higher voice falls back to the voice-0 chord or rest where cr
    // ends; voice 0 stays put.
    if (!ncr) {
        if (m_inputState.track() % kVoices == 0) {
            return;
        }
        Segment* s = tick2segment(cr->tick() + cr->actualTicks(), false, SegmentType::ChordRest);
        ncr = neChordRestAt(s, cr->staffIdx() * kVoices);
        if (!ncr) {
            return;
        }
    }
    m_inputState.setSegment(ncr->segment());
    if (doSelect) {
        select(ncr, SelectType::SINGLE, 0);
    }
    // Every viewer moves its cursor to the new position.
    for (TessivaView* v : m_viewers) {
        v->moveCursor();
    }
}
}
