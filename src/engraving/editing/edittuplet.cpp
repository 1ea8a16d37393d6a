// Durations of chords and rests already in the score: stepping through the note values,
// extending to the next note, tuplets, and rewriting a track in the beat grouping.

#include <algorithm>
#include <cstdlib>

#include "global/log.h"
#include "global/types/translatablestring.h"

#include "engraving/dom/chord.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/laissezvib.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/navigate.h"
#include "engraving/dom/note.h"
#include "engraving/dom/rest.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/select.h"
#include "engraving/dom/selectionfilter.h"
#include "engraving/dom/sig.h"
#include "engraving/dom/slur.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/tie.h"
#include "engraving/dom/tuplet.h"
#include "engraving/infrastructure/messagebox.h"
#include "engraving/rw/xmlreader.h"
#include "engraving/style/style.h"

#include "undo.h"

using namespace tes::engraving;

namespace {
// Gives the time stretch of the staff holding the track (track / kVoices) at tick, or 1/1 when
// there is no such staff. Multiplying by it turns a span of actual ticks into a written length, so
// a missing staff leaves the length unchanged.
Fraction etStretch(const Score* score, track_idx_t track, const Fraction& tick)
{
    const Staff* st = score->staff(track / kVoices);
    return st ? st->timeStretch(tick) : Fraction(1, 1);
}

// Returns the chord or rest at the track in s. It returns null when s is null, the slot is empty,
// or the slot holds some other element.
ChordRest* etChordRestAt(const Segment* s, track_idx_t track)
{
    EngravingItem* e = s ? s->element(track) : nullptr;
    return e && e->isChordRest() ? static_cast<ChordRest*>(e) : nullptr;
}

//! The nominal length of a duration type; a whole measure is the measure's stretched length.
Fraction etNominal(const ChordRest* cr, const TDuration& d)
{
    // A measure duration has no fixed fraction, so its length is the measure's stretched length
    // for cr's staff. A chord or rest outside any measure keeps its current ticks.
    if (d.isMeasure()) {
        const Measure* m = cr->measure();
        return m ? (m->stretchedLen(cr->staff())) : cr->ticks();
    }
    return d.fraction();
}

// The tie is only built here, not added: callers collect it and add it through undoAddElement, so
// one undo step takes it away again.
Tie* etTie(Note* from, Note* to, track_idx_t track)
{
    Tie* tie = Factory::createTie(from);
    tie->setStartNote(from);
    tie->setEndNote(to);
    tie->setTick(from->tick());
    tie->setTick2(to->tick());
    tie->setTrack(track);
    return tie;
}

// The navigation options passed to every nextChordRest call in cmdExtendToNextNote.
const ChordRestNavigateOptions kNextWithGrace { false, true, false };
}

//---------------------------------------------------------------------------------------------
// Tuplets
//---------------------------------------------------------------------------------------------

Tuplet* Score::addTuplet(ChordRest* cr, Fraction ratio, TupletNumberType numberType, TupletBracketType bracketType)
{
    // No tuplet can be made without a chord or rest placed in a measure.
    if (!cr || !cr->measure()) {
        return nullptr;
    }
    const TDuration dt = cr->durationType();
    // A plain whole-measure duration is let through even though it is not a fixed note value.
    // Every other duration must be valid, nonzero and no shorter than a 512th.
    const bool wholeMeasure = dt.isMeasure() && dt.dots() == 0;
    if (!wholeMeasure && (!dt.isValid() || dt.isZero() || dt < TDuration(DurationType::V_512TH))) {
        return nullptr;
    }
    // A multimeasure rest never receives a tuplet.
    if (cr->measure()->isMMRest()) {
        return nullptr;
    }
    // The tuplet takes over cr's whole length, reduced, as its total length f.
    const Fraction f = cr->ticks().reduced();
    int num = ratio.numerator();
    int den = ratio.denominator();
    // The sign is moved onto the numerator so the denominator is positive, e.g. 3/-2 becomes -3/2.
    // A zero denominator then gives no tuplet.
    if (den < 0) {
        num = -num;
        den = -den;
    }
    if (den == 0) {
        return nullptr;
    }
    // The base length is f divided by the denominator. Example: a quarter (1/4) with ratio 3/2
    // gives 1/8, and three eighths then fill the quarter.
    Fraction base(f.numerator(), f.denominator() * den);
    if (den >= 2) {
        base = base.reduced();
    }
    // A base length that no note value can show, such as 1/4 with ratio 5/3 giving 1/12, is
    // refused with a warning instead of making a tuplet.
    if (!TDuration::isValid(base)) {
        const orva::String title = orva::TranslatableString("engraving", "Cannot create tuplet with ratio %1 for duration %2")
                                   .arg(orva::String(u"%1/%2").arg(int(num), int(den)), orva::String(u"%1/%2").arg(int(f.numerator()), int(f.denominator())))
                                   .translated();
        MessageBox(iocContext()).warning(title.toStdString(), std::string(), { MessageBox::Ok });
        return nullptr;
    }
    Tuplet* tuplet = Factory::createTuplet(cr->measure());
    tuplet->setRatio(Fraction(num, den));
    tuplet->setNumberType(numberType);
    // The number and bracket types are marked as styled when they equal the style's default, and
    // as unstyled otherwise.
    tuplet->setPropertyFlags(Pid::NUMBER_TYPE,
                             numberType == style().value(Sid::tupletNumberType).value<TupletNumberType>()
                             ? PropertyFlags::STYLED : PropertyFlags::UNSTYLED);
    tuplet->setBracketType(bracketType);
    tuplet->setPropertyFlags(Pid::BRACKET_TYPE,
                             bracketType == style().value(Sid::tupletBracketType).value<TupletBracketType>()
                             ? PropertyFlags::STYLED : PropertyFlags::UNSTYLED);
    tuplet->setTicks(f);
    tuplet->setBaseLen(TDuration(base, false, 4));
    tuplet->setTrack(cr->track());
    tuplet->setTick(cr->tick());
    tuplet->setParent(cr->measure());
    // When cr already sits inside a tuplet, the new tuplet is nested inside that one.
    if (cr->tuplet()) {
        tuplet->setTuplet(cr->tuplet());
    }
    // cmdCreateTuplet replaces cr with the tuplet's members, so cr must not be used after this
    // call.
    cmdCreateTuplet(cr, tuplet);

    // For a rest, the first member is selected. For a chord, the second member is selected,
    // because the first one carries the chord's notes. The input duration becomes the base length,
    // so note entry goes on inside the tuplet.
    const std::vector<DurationElement*>& members = tuplet->elements();
    EngravingItem* el = nullptr;
    if (!members.empty() && members.front()->isRest()) {
        el = members.front();
    } else if (members.size() > 1) {
        el = members[1];
    }
    if (el) {
        select(el, SelectType::SINGLE, 0);
        m_inputState.setDuration(tuplet->baseLen());
    }
    return tuplet;
}

void Score::cmdCreateTuplet(ChordRest* cr, Tuplet* tuplet)
{
    // Expects cr to be in the score and the tuplet to carry a ratio, a base length and total
    // ticks. It returns without changes when any of these is missing or zero.
    if (!cr || !tuplet) {
        return;
    }
    const track_idx_t track = cr->track();
    Measure* measure = cr->measure();
    Fraction tick = cr->tick();
    const Fraction baseLen = tuplet->baseLen().fraction();
    if (!measure || baseLen.denominator() == 0 || baseLen.numerator() == 0) {
        return;
    }
    // an counts the base-length members. Example: ticks 1/4 with ratio 3/2 gives 3/8; divided by a
    // base of 1/8 that makes 3.
    const Fraction an = (tuplet->ticks() * tuplet->ratio()) / baseLen;
    if (an.denominator() == 0) {
        return;
    }
    // The nesting is repeated here, so a tuplet passed in directly is nested just as one from
    // addTuplet is.
    if (cr->tuplet()) {
        tuplet->setTuplet(cr->tuplet());
    }

    // The first member takes cr's notes; read them before cr leaves the score.
    ChordRest* first = nullptr;
    // Only the stem direction and, for each note, its pitch and both spellings are carried over
    // onto the new chord.
    if (cr->isChord()) {
        Chord* oc = static_cast<Chord*>(cr);
        Chord* chord = Factory::createChord(rootItem()->dummy()->segment());
        chord->setStemDirection(oc->stemDirection());
        for (const Note* on : oc->notes()) {
            Note* nn = Factory::createNote(chord);
            nn->setPitch(on->pitch());
            nn->setTpc1(on->tpc1());
            nn->setTpc2(on->tpc2());
            nn->setTrack(track);
            chord->add(nn);
        }
        first = chord;
    } else {
        first = Factory::createRest(rootItem()->dummy()->segment());
    }
    // cr is removed before any member is added, so the slot at its tick is free for the first
    // member.
    removeChordRest(cr, false);

    // Integer division: any fractional count of members is dropped.
    const int actualNotes = an.numerator() / an.denominator();
    tuplet->setTrack(track);
    first->setTuplet(tuplet);
    first->setTrack(track);
    first->setDurationType(tuplet->baseLen());
    first->setTicks(baseLen);
    undoAddCR(first, measure, tick);

    // The step is the member's actual length, which is the base scaled by the ratio. Example: 1/8
    // in a 3/2 tuplet advances the tick by 1/12.
    const Fraction step = first->actualTicks();
    // The remaining actualNotes - 1 members are rests, placed one step apart.
    for (int i = 1; i < actualNotes; ++i) {
        tick += step;
        Rest* rest = Factory::createRest(rootItem()->dummy()->segment());
        rest->setTuplet(tuplet);
        rest->setTrack(track);
        rest->setDurationType(tuplet->baseLen());
        rest->setTicks(baseLen);
        undoAddCR(rest, measure, tick);
    }
}

//---------------------------------------------------------------------------------------------
// Regrouping
//---------------------------------------------------------------------------------------------

void Score::regroupNotesAndRests(const Fraction& startTick, const Fraction& endTick, track_idx_t track)
{
    // setNoteRest moves the input segment, so it is saved here and restored once all measures are
    // done.
    Segment* saved = m_inputState.segment();
    // The walk starts at the chord-rest segment at startTick, or at the measure containing
    // startTick when that segment does not exist.
    Segment* seg = tick2segment(startTick, true, SegmentType::ChordRest);
    Measure* measure = seg ? seg->measure() : tick2measure(startTick);
    for (; measure && measure->tick() < endTick; measure = measure->nextMeasure()) {
        // maxTick ends the work at the range end or at the measure end, whichever comes first, so
        // no group crosses a barline.
        const Fraction maxTick = std::min(endTick, measure->endTick());
        if (!seg || seg->measure() != measure) {
            seg = measure->first(SegmentType::ChordRest);
        }
        for (; seg; seg = seg->next(SegmentType::ChordRest)) {
            ChordRest* cr = etChordRestAt(seg, track);
            if (!cr) {
                continue;
            }
            // A chord or rest that runs past maxTick ends this measure's walk, and the rest of the
            // measure is left as it stands.
            if (cr->tick() + cr->actualTicks() > maxTick) {
                break;
            }
            if (cr->isRest() && !cr->tuplet() && !static_cast<Rest*>(cr)->isGap()) {
                // A run of plain rests becomes the rests of the beat grouping.
                ChordRest* lastRest = cr;
                for (Segment* s = seg->next(SegmentType::ChordRest); s; s = s->next(SegmentType::ChordRest)) {
                    ChordRest* r = etChordRestAt(s, track);
                    if (!r) {
                        continue;
                    }
                    if (r->isRest() && !r->tuplet() && r->tick() + r->actualTicks() <= maxTick
                        && !static_cast<Rest*>(r)->isGap()) {
                        lastRest = r;
                    } else {
                        break;
                    }
                }
                // The length runs from cr's start to the end of the last rest, scaled to written
                // length. Example: quarter rests at 0 and 1/4 give 1/2.
                const Fraction restTicks = ((lastRest->tick() + lastRest->actualTicks() - cr->tick())
                                            * etStretch(this, track, cr->tick())).reduced();
                // An empty NoteVal makes setNoteRest write rests. A null result ends this measure,
                // and the walk continues with the next one.
                Segment* ns = setNoteRest(seg, track, NoteVal(), restTicks, DirectionV::AUTO, false, {}, true, nullptr);
                if (!ns) {
                    break;
                }
                seg = ns;
            } else if (cr->isChord() && !cr->tuplet()) {
                seg = regroupTieChain(static_cast<Chord*>(cr), seg, maxTick, track);
                if (!seg) {
                    break;
                }
            }
        }
    }
    m_inputState.setSegment(saved);
}

// Rewrites the tie chain starting at cr as chords in the beat grouping, tied together. It returns
// the segment at the chain's old start, so the caller's walk goes on from there.
Segment* Score::regroupTieChain(Chord* cr, Segment* seg, const Fraction& maxTick, track_idx_t track)
{
    const Fraction groupTick = seg->tick();
    Chord* lastTied = cr;
    // The chain grows only while each tied chord ends within maxTick. A later tied chord stays
    // outside the group.
    while (Chord* next = lastTied->nextTiedChord()) {
        if (next->tick() + next->actualTicks() > maxTick) {
            break;
        }
        lastTied = next;
    }
    // sd is the written length of the whole chain, scaled by the staff's stretch.
    Fraction sd = ((lastTied->tick() + lastTied->actualTicks() - cr->tick()) * etStretch(this, track, cr->tick())).reduced();
    const size_t n = cr->notes().size();
    // Per note index, this records where the tie into the first chord starts and where the tie out
    // of the last chord ends, before the chain is overwritten.
    std::vector<Note*> tieBackStart(n, nullptr);
    std::vector<Note*> tieForEnd(n, nullptr);
    for (size_t i = 0; i < n; ++i) {
        if (Tie* t = cr->notes()[i]->tieBack()) {
            tieBackStart[i] = t->startNote();
        }
        if (i < lastTied->notes().size()) {
            if (Tie* t = lastTied->notes()[i]->tieFor()) {
                tieForEnd[i] = t->endNote();
            }
        }
    }
    // The pattern of every chord written: cr's notes and marks, without its ties.
    Chord* pattern = new Chord(*cr);
    for (Note* note : pattern->notes()) {
        if (Tie* t = note->tieFor()) {
            note->setTieFor(nullptr);
            if (t->startNote() == note) {
                // A tie whose start note is this copied note is deleted. For any other tie only
                // the pointer is cleared.
                delete t;
            }
        }
        note->setTieBack(nullptr);
    }

    Fraction tick = seg->tick();
    ChordRest* curCR = cr;
    bool first = true;
    Chord* firstWritten = nullptr;
    Chord* prev = nullptr;
    std::vector<Tie*> ties;
    // The guard caps the loop at 100000 passes.
    for (int guard = 0; guard < 100000; ++guard) {
        if (track % kVoices) {
            expandVoice(seg, track);
        }
        // dd is the length makeGap cleared at seg, up to sd. Zero means nothing could be cleared,
        // and the loop ends.
        const Fraction dd = makeGap(seg, track, sd, curCR ? curCR->tuplet() : nullptr, false);
        if (dd == Fraction(0, 1)) {
            break;
        }
        Measure* m = seg->measure();
        const Fraction stretch = etStretch(this, track, tick);
        // dd is split into note values that follow the beat grouping. The split uses the position
        // within the measure (rtick scaled to written length) and the nominal time signature at
        // tick.
        const std::vector<TDuration> dList = toRhythmicDurationList(
            dd, false, (seg->rtick() * stretch).reduced(), sigmap()->timesig(tick).nominal(), m, 1, stretch);
        for (const TDuration& d : dList) {
            Chord* chord = new Chord(*pattern);
            // Only the first chord written keeps cr's markings; the others drop theirs.
            if (!first) {
                chord->removeMarkings(true);
            }
            chord->setDurationType(d);
            chord->setTicks(d.fraction());
            chord->setTrack(track);
            // Each new chord is tied to the previous one, note by note, pairing notes by index up
            // to the smallest of the note counts.
            if (prev) {
                for (size_t i = 0; i < n && i < prev->notes().size() && i < chord->notes().size(); ++i) {
                    ties.push_back(etTie(prev->notes()[i], chord->notes()[i], track));
                }
            }
            undoAddCR(chord, m, tick);
            if (!firstWritten) {
                firstWritten = chord;
            }
            prev = chord;
            if (chord->segment()) {
                seg = chord->segment();
            }
            tick += chord->actualTicks();
            first = false;
        }
        // sd keeps what is still to write. The loop ends when it reaches zero or goes below.
        sd -= dd;
        if (sd <= Fraction(0, 1)) {
            break;
        }
        Segment* nseg = tick2segment(tick, false, SegmentType::ChordRest);
        if (!nseg) {
            break;
        }
        // makeGap needs the chord or rest at the next position. In voice 1 a missing one ends the
        // loop; in other voices a measure rest is added there.
        curCR = etChordRestAt(nseg, track);
        if (!curCR) {
            if (track % kVoices == 0) {
                break;
            }
            curCR = addRest(nseg, track, TDuration(DurationType::V_MEASURE), nullptr);
        }
        seg = nseg;
    }
    delete pattern;

    // An open input slur is made to end on the last chord written. Its TICKS changes, and each
    // linked slur ends on the linked copy of that chord that is in the same score and on the
    // slur's track2.
    if (prev && m_inputState.slur()) {
        Slur* slur = m_inputState.slur();
        slur->undoChangeProperty(Pid::TICKS, PropertyValue::fromValue(prev->tick() - slur->tick()));
        for (EngravingObject* o : slur->linkList()) {
            Slur* ls = static_cast<Slur*>(o);
            EngravingItem* end = nullptr;
            for (EngravingObject* lo : prev->linkList()) {
                EngravingItem* c = static_cast<EngravingItem*>(lo);
                if (c->score() == ls->score() && c->track() == ls->track2()) {
                    end = c;
                    break;
                }
            }
            ls->score()->undo(new ChangeSpannerElements(ls, ls->startElement(), end));
        }
    }
    // Ties across the borders of the group are put back on its first and last chords.
    for (size_t i = 0; i < n; ++i) {
        if (tieBackStart[i] && firstWritten && i < firstWritten->notes().size()) {
            ties.push_back(etTie(tieBackStart[i], firstWritten->notes()[i], track));
        }
        if (tieForEnd[i] && prev && i < prev->notes().size()) {
            ties.push_back(etTie(prev->notes()[i], tieForEnd[i], track));
        }
    }
    // All new ties are added through undo, and connectTies then runs once for the whole batch.
    if (!ties.empty()) {
        for (Tie* t : ties) {
            undoAddElement(t);
        }
        connectTies(false);
    }
    // The chords just written are met again and regrouped from their own positions.
    return tick2segment(groupTick, false, SegmentType::ChordRest);
}

// With no selection, the whole score is selected first and deselected at the end. A selection that
// is not a range is refused.
void Score::cmdResetNoteAndRestGroupings()
{
    const bool noSelection = selection().isNone();
    if (noSelection) {
        cmdSelectAll();
    } else if (!selection().isRange()) {
        LOGD() << "no system or staff selected";
        return;
    }
    const Fraction startTick = selection().tickStart();
    const Fraction endTick = selection().tickEnd();
    const staff_idx_t staffStart = selection().staffStart();
    const staff_idx_t staffEnd = selection().staffEnd();
    // Every voice of each staff from staffStart up to but not including staffEnd is regrouped,
    // except voices the selection filter excludes.
    for (staff_idx_t staffIdx = staffStart; staffIdx < staffEnd; ++staffIdx) {
        for (voice_idx_t voice = 0; voice < kVoices; ++voice) {
            const track_idx_t track = staffIdx * kVoices + voice;
            if (!selectionFilter().canSelectVoice(track)) {
                continue;
            }
            regroupNotesAndRests(startTick, endTick, track);
        }
    }
    // Regrouping replaced the elements, so the range is set again by ticks and its elements
    // recollected.
    if (noSelection) {
        selection().deselectAll();
    } else {
        selection().setRangeTicks(startTick, endTick, staffStart, staffEnd);
        selection().updateSelectedElements();
    }
}

//---------------------------------------------------------------------------------------------
// Stepping durations
//---------------------------------------------------------------------------------------------

void Score::cmdIncDecDuration(int nSteps, bool stepDotted)
{
    // A list selection steps each chord or rest on its own, in tick order. The selected notes are
    // read first and added back afterwards.
    if (selection().isList()) {
        const std::vector<Note*> notes = selection().noteList();
        const std::set<ChordRest*> set = getSelectedChordRests();
        std::vector<ChordRest*> crs(set.begin(), set.end());
        std::stable_sort(crs.begin(), crs.end(), [](const ChordRest* a, const ChordRest* b) { return a->tick() < b->tick(); });
        for (ChordRest* cr : crs) {
            TDuration d = cr->durationType();
            // A measure duration is stepped from the time signature's value. If that value is
            // shorter than the time signature, the conversion itself counts as one lengthening
            // step.
            if (d.isMeasure()) {
                const Fraction ts = cr->measure()->timesig();
                d = TDuration(ts, true, 4);
                if (d.fraction() < ts && nSteps > 0) {
                    --nSteps;
                }
            }
            TDuration t = d;
            // Without dotted stepping the dots are dropped first, so the shift starts from the
            // plain value.
            if (!stepDotted) {
                t.setDots(0);
            }
            t.shiftType(nSteps, stepDotted);
            if (!t.isValid()) {
                continue;
            }
            // Grace chords change their length through undoChangeChordRestLen. Other chords and
            // rests go through changeCRlen with the nominal length of the new value.
            if (cr->isChord() && static_cast<Chord*>(cr)->isGrace()) {
                undoChangeChordRestLen(cr, t);
            } else {
                changeCRlen(cr, etNominal(cr, t), true);
            }
        }
        for (Note* n : notes) {
            if (canReselectItem(n)) {
                selection().add(n);
            }
        }
        // In note entry exactly one chord or rest is expected. The input duration follows it, and
        // the input moves on past it.
        if (m_inputState.noteEntryMode()) {
            ON_ASSERT_FAILED(crs.size() == 1) {
                return;
            }
            ChordRest* cr = crs.front();
            m_inputState.setDuration(cr->durationType());
            nextInputPos(cr, false);
        }
        return;
    }
    // A range is handled only when it can be copied, because it is rewritten by copying and
    // pasting.
    if (!selection().isRange() || !selection().canCopy()) {
        return;
    }
    ChordRest* first = selection().firstChordRest();
    if (!first) {
        return;
    }
    // A grace chord first in the range is replaced by the chord it belongs to, which becomes the
    // reference length.
    if (first->isChord() && static_cast<Chord*>(first)->isGrace() && first->explicitParent()
        && first->explicitParent()->isChord()) {
        first = static_cast<ChordRest*>(first->explicitParent());
    }
    const TDuration d(first->ticks(), false, 4);
    TDuration t = d;
    t.shiftType(nSteps, stepDotted);
    if (!t.isValid() || !d.isValid() || d.ticks() == Fraction(0, 1)) {
        return;
    }
    // Every element is scaled by the same factor. Example: a first quarter stepped to a half gives
    // scale 2, so an eighth becomes a quarter.
    const Fraction scale = (t.ticks() / d.ticks()).reduced();
    for (EngravingItem* e : selection().elements()) {
        if (!e->isChordRest()) {
            continue;
        }
        ChordRest* cr = static_cast<ChordRest*>(e);
        // The whole command is dropped if any element would fall below 1/1024. With dotted
        // stepping it is also dropped when a non-grace element's dots differ from the first's.
        if (cr->ticks() * scale < Fraction(1, 1024)) {
            return;
        }
        const bool grace = cr->isChord() && static_cast<Chord*>(cr)->isGrace();
        if (stepDotted && cr->durationType().dots() != first->durationType().dots() && !grace) {
            return;
        }
    }
    Segment* startSeg = selection().startSegment();
    Segment* endSeg = selection().endSegment();
    const staff_idx_t staffStart = selection().staffStart();
    const staff_idx_t staffEnd = selection().staffEnd();
    // The range is saved as paste data before it is deleted, then pasted back at the start segment
    // with every length multiplied by scale.
    const orva::ByteArray data = selection().mimeData();
    deleteRange(startSeg, endSeg, staffStart * kVoices, staffEnd * kVoices, selectionFilter(),
                selection().rangeContainsMultiNoteChords());
    XmlReader reader(data);
    pasteStaff(reader, startSeg, staffStart, scale);
}

void Score::cmdExtendToNextNote()
{
    // The range bounds are read first. endTick can only grow as new tied chords extend past it,
    // and reapplyRange restores the range with that end.
    const Fraction startTick = selection().tickStart();
    Fraction endTick = selection().tickEnd();
    const staff_idx_t staffStart = selection().staffStart();
    const staff_idx_t staffEnd = selection().staffEnd();
    const bool wasRange = selection().isRange();
    const std::vector<Note*> selNotes = selection().noteList();
    const std::set<ChordRest*> crs = getSelectedChordRests();
    auto reapplyRange = [&]() {
        selection().setRangeTicks(startTick, endTick, staffStart, staffEnd);
        selection().updateSelectedElements();
    };
    if (crs.empty()) {
        if (wasRange) {
            reapplyRange();
        }
        return;
    }
    std::vector<EngravingItem*> toSelect;
    const Fraction scoreEnd = this->endTick();
    for (ChordRest* start : crs) {
        ChordRest* cr = start;
        // Rests and grace chords are never extended.
        if (cr->isRest() || (cr->isChord() && static_cast<Chord*>(cr)->isGrace())) {
            continue;
        }
        ChordRest* next = nextChordRest(cr, kNextWithGrace);
        // There is nothing to do when the chord ends at the score's end, or when a chord starts
        // right where it ends.
        if (cr->endTick() == scoreEnd || (next && next->isChord() && next->tick() == cr->endTick())) {
            continue;
        }
        // Only the chord's selected notes are extended.
        std::vector<Note*> notesVec;
        for (Note* n : static_cast<Chord*>(cr)->notes()) {
            if (std::find(selNotes.begin(), selNotes.end(), n) != selNotes.end()) {
                notesVec.push_back(n);
            }
        }
        for (Note* n : notesVec) {
            toSelect.push_back(n);
            // Notes that are about to be tied lose any laissez vibrer.
            if (LaissezVib* lv = n->laissezVib()) {
                undoRemoveElement(lv);
            }
        }
        // all is true only when every note of the chord is selected. Only then may the chord
        // swallow the following item by changing its length.
        bool all = notesVec.size() == static_cast<Chord*>(cr)->notes().size();
        // The guard caps the loop at 100000 passes.
        for (int guard = 0; guard < 100000; ++guard) {
            if (cr->endTick() >= scoreEnd) {
                break;
            }
            if (next) {
                if (next->isChord() && next->tick() == cr->endTick()) {
                    break;
                }
                // The item right after cr, within the same tuplet, is absorbed into cr's length.
                // cr then follows the tie chain from its first note, and each chord passed is
                // selected, so the next pass starts from the chain's end.
                if (next->tick() == cr->endTick() && next->tuplet() == cr->tuplet() && all) {
                    changeCRlen(cr, cr->ticks() + next->ticks(), true);
                    while (cr->isChord() && !static_cast<Chord*>(cr)->notes().empty()
                           && static_cast<Chord*>(cr)->notes().front()->tieFor()) {
                        ChordRest* n2 = nextChordRest(cr, kNextWithGrace);
                        if (!n2) {
                            break;
                        }
                        cr = n2;
                        toSelect.push_back(cr);
                    }
                    next = nextChordRest(cr, kNextWithGrace);
                    continue;
                }
            }
            // Tied notes of the input duration go after cr.
            const std::vector<Note*> notes = all ? static_cast<Chord*>(cr)->notes() : notesVec;
            // The input is placed on cr and moved to the next position. When no chord or rest is
            // there, expandVoice is tried on that segment, and if there is still none the loop
            // ends.
            m_inputState.setTrack(cr->track());
            m_inputState.setSegment(cr->segment());
            m_inputState.moveToNextInputPos();
            if (!m_inputState.cr() && m_inputState.segment()) {
                expandVoice(m_inputState.segment(), m_inputState.track());
            }
            if (!m_inputState.cr()) {
                break;
            }
            // The new notes take the duration of whatever sits at the input position.
            m_inputState.setDuration(m_inputState.cr()->durationType());
            Note* lastNew = nullptr;
            std::vector<Note*> newNotes;
            for (size_t i = 0; i < notes.size(); ++i) {
                NoteVal nval = notes[i]->noteVal();
                // Every note after the first is added with the second argument true, so all of
                // them land in one new chord.
                Note* nn = addPitch(nval, i > 0, nullptr);
                if (!nn) {
                    continue;
                }
                // Each source note is tied to its new note. The tie's tick and length come from
                // the two chords' segment ticks.
                Tie* tie = Factory::createTie(notes[i]);
                tie->setParent(notes[i]);
                tie->setStartNote(notes[i]);
                tie->setTrack(notes[i]->track());
                tie->setTick(notes[i]->chord()->segment()->tick());
                tie->setEndNote(nn);
                tie->setTicks(nn->chord()->segment()->tick() - notes[i]->chord()->segment()->tick());
                undoAddElement(tie);
                lastNew = nn;
                newNotes.push_back(nn);
            }
            if (!lastNew) {
                break;
            }
            // The next pass extends from the new chord, with all of its notes counted as selected.
            cr = lastNew->chord();
            notesVec = newNotes;
            toSelect.push_back(cr);
            next = nextChordRest(cr, kNextWithGrace);
            if (cr->endTick() >= endTick) {
                endTick = cr->endTick();
            }
            all = true;
        }
    }
    // A range selection is set again with the possibly grown end. Otherwise the notes of every
    // chord touched are added to the selection.
    if (wasRange) {
        reapplyRange();
        return;
    }
    for (EngravingItem* e : toSelect) {
        if (e->isChord()) {
            for (Note* n : static_cast<Chord*>(e)->notes()) {
                select(n, SelectType::ADD, 0);
            }
        } else {
            select(e, SelectType::ADD, 0);
        }
    }
}
