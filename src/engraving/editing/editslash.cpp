// Commands that write or rewrite music from the selection: rhythm slashes, chords realized from
// chord symbols, and rehearsal marks renumbered in sequence.

#include <set>

#include "global/log.h"

#include "engraving/dom/chord.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/harmony.h"
#include "engraving/dom/instrument.h"
#include "engraving/dom/linkedobjects.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/note.h"
#include "engraving/dom/noteentry.h"
#include "engraving/dom/part.h"
#include "engraving/dom/realizedharmony.h"
#include "engraving/dom/rehearsalmark.h"
#include "engraving/dom/rest.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/select.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/tie.h"
#include "engraving/dom/tuplet.h"
#include "engraving/rw/compat/dummyelement.h"
#include "engraving/style/style.h"

namespace tes::engraving {
namespace {
// A voice can take slashes from the segment on when it holds a measure rest there or no chord
// follows in the rest of the measure (up to the selection's end).
bool voiceTakesSlashes(Segment* s, track_idx_t track, Segment* endSegment, bool& needGap)
{
    // e is whatever this voice holds at s; an empty slot means a gap must be made before a slash
    // can be written there.
    EngravingItem* e = s->element(track);
    needGap = !e;
    // A whole-measure rest takes slashes at once, even if chords follow later in the measure.
    if (e && e->isRest() && static_cast<Rest*>(e)->durationType().type() == DurationType::V_MEASURE) {
        return true;
    }
    if (e && e->isChord()) {
        return false;
    }
    // Every later ChordRest segment up to endSegment is checked: one chord anywhere refuses the
    // voice.
    for (Segment* n = s->next(SegmentType::ChordRest); n && n != endSegment; n = n->next(SegmentType::ChordRest)) {
        EngravingItem* ne = n->element(track);
        if (ne && ne->isChord()) {
            return false;
        }
    }
    return true;
}

// Creates a tie parented to the root's dummy and hooks only its start onto n; the end note is left
// for the caller to attach.
Tie* startTie(Note* n)
{
    Tie* tie = Factory::createTie(n->score()->rootItem()->dummy());
    tie->setStartNote(n);
    tie->setTick(n->tick());
    tie->setTrack(n->track());
    n->setTieFor(tie);
    return tie;
}
}

// For each staff in the range, writes one slash chord per beat into a voice chosen at the start
// and at each new measure, then range-selects the first to the last slash written.
void Score::cmdSlashFill()
{
    Segment* startSegment = selection().startSegment();
    Segment* endSegment = selection().endSegment();
    if (!startSegment) {
        return;
    }
    // A multimeasure rest holds no notes, so the range is moved onto the real measures it stands
    // for.
    if (startSegment->measure()->isMMRest()) {
        startSegment = startSegment->measure()->mmRestFirst()->first();
    }
    if (endSegment && endSegment->measure()->isMMRest()) {
        endSegment = endSegment->measure()->mmRestLast()->last();
    }
    // Without an end segment the range runs to the score's end; the extra tick lets the last
    // segment pass the tick < endTick test.
    const Fraction endTick = endSegment ? endSegment->tick() : lastSegment()->tick() + Fraction(1, Fraction::kTicksPerWhole);
    const staff_idx_t staffStart = selection().staffStart();
    const staff_idx_t staffEnd = selection().staffEnd();
    Chord* firstSlash = nullptr;
    Chord* lastSlash = nullptr;

    for (staff_idx_t staffIdx = staffStart; staffIdx < staffEnd; ++staffIdx) {
        const track_idx_t track0 = staffIdx * kVoices;
        // nidx means no voice chosen yet, which forces a choice at the first segment.
        voice_idx_t voice = orva::nidx;
        for (Segment* s = startSegment; s && s->tick() < endTick; s = s->next1()) {
            if (!s->isChordRestType()) {
                continue;
            }
            const Fraction ts = s->measure()->timesig();
            // Compound meters get a dotted beat. In 6/8, 8 > 4 and 6 % 3 == 0, so n = 3 and the
            // beat is 3/8. In 3/4, n = 1 and the beat is 1/4. In 3/8, n = 3 and the beat is 3/8,
            // so there is one slash per measure.
            const int n = (ts.denominator() > 4 && ts.numerator() % 3 == 0) ? 3 : 1;
            const Fraction beat(n, ts.denominator());
            // Only segments that fall on a beat boundary of their measure get a slash.
            if (s->rtick().ticks() % beat.ticks() != 0) {
                continue;
            }
            // The voice is chosen again at every measure start. It falls back to voice 0 when no
            // voice qualifies, and the first qualifying voice wins.
            if (voice == orva::nidx || s->rtick() == Fraction(0, 1)) {
                voice = 0;
                bool gap = false;
                for (voice_idx_t v = 0; v < kVoices; ++v) {
                    bool needGap = false;
                    if (voiceTakesSlashes(s, track0 + v, selection().endSegment(), needGap)) {
                        voice = v;
                        gap = needGap;
                        break;
                    }
                }
                // An empty slot in the chosen voice is first given a gap of one beat at this tick.
                if (gap) {
                    makeGapVoice(s, track0 + voice, beat, s->tick());
                }
            }
            Staff* st = staff(staffIdx);
            NoteVal nv;
            // On a drum staff the pitch stays 0 and only the slash notehead marks the note.
            if (st->isDrumStaff(s->tick())) {
                nv.pitch = 0;
                nv.headGroup = NoteHeadGroup::HEAD_SLASH;
            } else {
                const int line = st->isTabStaff(s->tick()) ? st->lines(s->tick()) / 2 : st->middleLine(s->tick());
                inputState().setRest(false);
                bool error = false;
                Position p;
                p.segment = s;
                p.staffIdx = staffIdx;
                p.line = line;
                nv = noteValForPosition(p, AccidentalType::NONE, error);
                // If no pitch can be found for that position, this beat is skipped.
                if (error) {
                    continue;
                }
            }
            // setNoteRest returns the segment it wrote to, and the walk goes on from there. A null
            // result ends the walk for this staff only.
            s = setNoteRest(s, track0 + voice, nv, beat);
            if (!s) {
                break;
            }
            EngravingItem* e = s->element(track0 + voice);
            Chord* c = e && e->isChord() ? static_cast<Chord*>(e) : nullptr;
            if (c) {
                // Every linked copy is flagged, so linked staves and parts show the same slash.
                for (EngravingObject* o : c->linkList()) {
                    static_cast<Chord*>(o)->setSlash(true, true);
                }
                if (!firstSlash) {
                    firstSlash = c;
                }
            }
            // When the write does not yield a chord, lastSlash becomes null, so no range is
            // selected unless the final write produced a chord.
            lastSlash = c;
        }
    }
    selection().deselectAll();
    if (firstSlash && lastSlash) {
        select(firstSlash, SelectType::RANGE, 0);
        select(lastSlash, SelectType::RANGE, 0);
    }
}

// Toggles slash state on the selection. Rests in voices above index 1 flip their accent on every
// linked copy. Chords of selected normal notes flip their slash once each, however many of their
// notes are selected.
void Score::cmdSlashRhythm()
{
    std::set<Chord*> done;
    const std::vector<EngravingItem*> els = selection().elements();
    for (EngravingItem* e : els) {
        if (e->isRest() && e->voice() > 1) {
            Rest* r = static_cast<Rest*>(e);
            const bool accent = !r->accent();
            for (EngravingObject* o : r->linkList()) {
                static_cast<Rest*>(o)->setAccent(accent);
            }
        } else if (e->isNote() && static_cast<Note*>(e)->noteType() == NoteType::NORMAL) {
            Chord* c = static_cast<Note*>(e)->chord();
            if (done.insert(c).second) {
                c->setSlash(!c->slash(), false);
            }
        }
    }
}

// For each selected harmony that can be realized, builds a template chord from its notes, writes
// it over the computed length in the harmony's track, and selects the last chord written.
void Score::cmdRealizeChordSymbols(bool literal, Voicing voicing, HDuration duration)
{
    const std::vector<EngravingItem*> els = selection().elements();
    for (EngravingItem* e : els) {
        if (!e->isHarmony()) {
            continue;
        }
        Harmony* h = static_cast<Harmony*>(e);
        if (!h->isRealizable()) {
            continue;
        }
        // The harmony may hang on a segment directly or on an item one level below one. Anything
        // else is skipped.
        EngravingItem* parent = h->parentItem();
        if (parent && !parent->isSegment()) {
            parent = parent->parentItem();
        }
        if (!parent || !parent->isSegment()) {
            continue;
        }
        Segment* seg = static_cast<Segment*>(parent);
        const Fraction tick = seg->tick();
        const RealizedHarmony& r = h->getRealizedHarmony();
        // The length comes from the realized harmony at this tick and is scaled by the staff's
        // time stretch, then reduced.
        Fraction len = r.getActualDuration(tick.ticks(), duration);
        if (Staff* st = h->staff()) {
            len = (len * st->timeStretch(tick)).reduced();
        }

        Chord* templ = Factory::createChord(rootItem()->dummy()->segment());
        templ->setTrack(h->track());
        RealizedHarmony::PitchMap notes;
        // An INVALID voicing or duration keeps the harmony's own realized notes. Otherwise notes
        // are generated, shifted by the instrument's chromatic transposition when concert pitch is
        // off.
        if (voicing == Voicing::INVALID || duration == HDuration::INVALID) {
            notes = r.notes();
        } else {
            const bool concert = style().value(Sid::concertPitch).value<bool>();
            int offset = 0;
            if (!concert && h->part()) {
                offset = h->part()->instrument(tick)->transpose().chromatic;
            }
            notes = r.generateNotes(h->rootTpc(), h->bassTpc(), literal, voicing, offset);
        }
        const bool concert = style().value(Sid::concertPitch).value<bool>();
        for (const auto& [pitch, tpc] : notes) {
            Note* n = Factory::createNote(templ);
            NoteVal nv(pitch);
            // The spelling goes to tpc1 in concert pitch and to tpc2 otherwise, matching the pitch
            // the notes were generated for.
            if (concert) {
                nv.tpc1 = tpc;
            } else {
                nv.tpc2 = tpc;
            }
            n->setNval(nv, tick);
            templ->add(n);
        }

        // A harmony on a segment that is not a ChordRest segment gets one made at the same tick
        // and given the same length, so the chord has a place to go.
        if (!seg->isChordRestType()) {
            Segment* crSeg = seg->measure()->undoGetSegment(SegmentType::ChordRest, tick);
            crSeg->setTicks(seg->ticks());
            seg = crSeg;
        }
        Chord* last = writeRealizedChord(seg, h->track(), templ, len);
        if (!templ->notes().empty()) {
            connectTies();
        }
        if (last) {
            select(last, SelectType::SINGLE, 0);
        }
        // The template is only copied from, so it is deleted here after each use.
        delete templ;
    }
}

// Writes templ over the remaining duration from segment on, in as many passes as gaps can be
// cleared. Each pass splits its gap into printable durations tied together, and the function
// returns the last chord written.
Chord* Score::writeRealizedChord(Segment* segment, track_idx_t track, Chord* templ, Fraction remaining)
{
    const size_t noteCount = templ->notes().size();
    // Holds one open tie per template note index; it is filled while the piece being written is
    // not the last of its pass.
    std::vector<Tie*> ties(noteCount, nullptr);
    ChordRest* cr = segment->cr(track);
    bool pending = false;
    Chord* last = nullptr;
    Fraction tick = segment->tick();

    while (true) {
        // Voices other than 0 are expanded first, so there are rests to overwrite.
        if (track % kVoices) {
            expandVoice(segment, track);
        }
        Tuplet* tuplet = cr ? cr->tuplet() : nullptr;
        // The span adds up the following segments until it covers the remaining length or reaches
        // a tuplet member. It is then capped: remaining 3/4 over segments of 1/2 and 1/2 gives 1,
        // capped to 3/4.
        Fraction span = segment->ticks();
        for (Segment* s = segment->next1(SegmentType::ChordRest); s && span < remaining; s = s->next1(SegmentType::ChordRest)) {
            ChordRest* scr = s->cr(track);
            if (scr && scr->tuplet()) {
                break;
            }
            span += s->ticks();
        }
        if (span > remaining) {
            span = remaining;
        }
        // Inside a tuplet the span becomes written time. With a 3/2 ratio, 1/4 of actual time
        // becomes 3/8 of written values.
        if (tuplet) {
            span = (span * tuplet->ratio()).reduced();
        }
        const Fraction gap = makeGap(segment, track, span, tuplet, false);
        if (gap == Fraction(0, 1)) {
            LOGD() << orva::String(u"cannot get gap at %1 type: %2/%3").arg(int(tick.ticks())).arg(int(remaining.numerator()))
                .arg(int(remaining.denominator()));
            break;
        }
        // Each duration in the list becomes one copy of the template placed at the running tick.
        const std::vector<TDuration> durations = toDurationList(gap, true, 4, true);
        for (size_t i = 0; i < durations.size(); ++i) {
            Chord* c = Factory::copyChord(*templ);
            c->setTrack(track);
            c->setDurationType(durations[i]);
            c->setTicks(durations[i].fraction());
            c->setTuplet(tuplet);
            undoAddCR(c, segment->measure(), tick);
            // Ties opened by the previous piece end on the notes with the same index here and only
            // now enter the score as undoable additions.
            if (pending) {
                for (size_t k = 0; k < noteCount && k < c->notes().size(); ++k) {
                    if (Tie* t = ties[k]) {
                        Note* n = c->notes()[k];
                        t->setEndNote(n);
                        n->setTieBack(t);
                        undoAddElement(t);
                    }
                }
            }
            if (i + 1 < durations.size()) {
                for (size_t k = 0; k < noteCount && k < c->notes().size(); ++k) {
                    ties[k] = startTie(c->notes()[k]);
                }
                pending = true;
            } else {
                pending = false;
            }
            setPlayChord(true);
            segment = c->segment();
            // The tick moves on by actual ticks, so tuplet pieces advance by their real length.
            tick += c->actualTicks();
            last = c;
        }
        // The gap is turned back into real time before it is subtracted: with a 3/2 ratio a 3/8
        // gap uses up 1/4.
        remaining -= tuplet ? (gap / tuplet->ratio()).reduced() : gap;
        if (remaining <= Fraction(0, 1)) {
            break;
        }
        segment = tick2segment(tick, false, SegmentType::ChordRest);
        if (!segment) {
            LOGD() << "reached end of score";
            break;
        }
        // A zero-length segment has its measure's ticks computed again before it is used.
        if (segment->ticks() == Fraction(0, 1)) {
            segment->measure()->computeTicks();
        }
        cr = segment->cr(track);
        // Voice 0 always needs a chord or rest here and stops without one. Other voices get a
        // measure rest to overwrite.
        if (!cr) {
            if (track % kVoices == 0) {
                LOGD() << "no rest in voice 0";
                break;
            }
            cr = addRest(segment, track, TDuration(DurationType::V_MEASURE), nullptr);
        }
        // Before the next pass, a tie is started from each note of the chord written last.
        if (last) {
            for (Note* n : last->notes()) {
                startTie(n);
            }
        }
    }
    return last;
}

// Gives every system rehearsal mark on track 0 in the range the text that follows the previous
// mark. The first mark keeps its text. With no range selected, it works over the whole score and
// clears the selection afterwards.
void Score::cmdResequenceRehearsalMarks()
{
    const bool noSelection = !selection().isRange();
    if (noSelection) {
        cmdSelectAll();
    }
    RehearsalMark* last = nullptr;
    for (Segment* s = selection().startSegment(); s && s != selection().endSegment(); s = s->next1()) {
        const std::vector<EngravingItem*> annotations = s->annotations();
        for (EngravingItem* e : annotations) {
            // Only system marks on track 0 count, so copies on other staves are not numbered a
            // second time.
            if (e->type() != ElementType::REHEARSAL_MARK || !e->systemFlag() || e->track() != 0) {
                continue;
            }
            RehearsalMark* rm = static_cast<RehearsalMark*>(e);
            if (last) {
                // last already carries its new text, so each mark follows on from the renumbered
                // one before it, and all linked copies get the same text.
                const orva::String text = nextRehearsalMarkText(last, rm);
                for (EngravingObject* o : rm->linkList()) {
                    o->undoChangeProperty(Pid::TEXT, text);
                }
            }
            last = rm;
        }
    }
    if (noSelection) {
        selection().deselectAll();
    }
}
}
