// Note input from the keyboard and from MIDI: note letters, frets, real-time entry, grace notes,
// rests and full-measure rests, and the selection getters the input commands share.

#include <algorithm>
#include <list>

#include "global/log.h"

#include "engraving/dom/chord.h"
#include "engraving/dom/drumset.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/navigate.h"
#include "engraving/dom/note.h"
#include "engraving/dom/pitchspelling.h"
#include "engraving/dom/quenor.h"
#include "engraving/dom/rest.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/select.h"
#include "engraving/dom/selectionfilter.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stafftype.h"
#include "engraving/dom/tie.h"
#include "engraving/dom/utils.h"
#include "engraving/style/style.h"

using namespace tes::engraving;

namespace {
// The pitches of the seven letters of C major, from C.
constexpr int kStepToPitch[7] = { 0, 2, 4, 5, 7, 9, 11 };

// Maps a selected item to the chord or rest it stands for: a note gives its chord, a chord or rest
// passes through, and anything else or null gives null, so a note selection and a chord selection
// count alike in the getters below.
ChordRest* niChordRestOf(EngravingItem* e)
{
    if (!e) {
        return nullptr;
    }
    if (e->isNote()) {
        return static_cast<Note*>(e)->chord();
    }
    return e->isChordRest() ? static_cast<ChordRest*>(e) : nullptr;
}

// Failures are reported through these static fields, marked as errors rather than warnings;
// callers get only a null result and must read the error from there.
void niSetError(TsError e)
{
    Quenor::_error = e;
    Quenor::_errorIsWarning = false;
}

//! The pitch the octave of a typed letter is chosen around: the middle line of a clef that
//! changes before the input position, or the lowest note of the chord before it.
int niReferencePitch(const Score* score, const InputState& is)
{
    Segment* seg = is.segment();
    const staff_idx_t staffIdx = is.staffIdx();
    const Staff* staff = score->staff(staffIdx);
    const SegmentType types = SegmentType::ChordRest | SegmentType::Clef | SegmentType::HeaderClef;
    // Walks backward from the segment before the input position, crossing measures, and stops at
    // the first clef that changes or the first chord in the input track; rests and empty
    // chord-rest segments are skipped, and 60 is the result if nothing is found.
    for (Segment* s = seg ? seg->prev1(types) : nullptr; s; s = s->prev1MM(types)) {
        if (s->isType(SegmentType::Clef | SegmentType::HeaderClef)) {
            // Clefs are looked up only on the first track of the staff, staffIdx * kVoices.
            EngravingItem* e = s->element(staffIdx * kVoices);
            if (!e || !e->isClef() || !staff) {
                continue;
            }
            const ClefType ct = static_cast<Clef*>(e)->clefType();
            const Fraction t = s->tick();
            // A clef counts only at tick 0 or when it differs from the clef in effect just before
            // its tick, so a repeated clef of the same type, such as an unchanged header clef,
            // does not reset the reference.
            if (t == Fraction(0, 1) || ct != staff->clef(t - Fraction(1, 1920))) {
                return line2pitch(4, ct, Key::C);
            }
            continue;
        }
        EngravingItem* e = s->element(is.track());
        if (e && e->isChord()) {
            const Note* low = static_cast<Chord*>(e)->downNote();
            // Removing the accidental's alteration gives the pitch of the plain letter: C sharp at
            // epitch 61 with alteration +1 gives 60.
            return low->epitch() - tpc2alter(low->tpc());
        }
    }
    return 60;
}
}

bool Score::resolveNoteInputParams(int note, bool addFlag, NoteInputParams& out) const
{
    const InputState& is = m_inputState;
    // note is a letter index 0 to 6, matching kStepToPitch from C; drumset staves take no letters
    // here.
    if (!is.isValid() || is.drumset() || note < 0 || note > 6) {
        return false;
    }
    int octave = 4;
    EngravingItem* sel = selection().element();
    if (addFlag && sel && sel->isNote()) {
        // A letter added to a chord goes above its top note.
        const Note* top = static_cast<Note*>(sel)->chord()->upNote();
        // Dividing by 12 puts 60 in octave 5. A top note of E (64) gives octave 5.
        octave = (top->epitch() - tpc2alter(top->tpc())) / 12;
        // A letter at or below the top note's letter goes one octave up: typing D (1) on top E
        // (step 2) gives octave 6, step 1 + 42 = 43, while G (4) stays in octave 5, step 39.
        if (note <= tpc2step(top->tpc())) {
            ++octave;
        }
    } else {
        const int curPitch = is.segment() ? niReferencePitch(this, is) : 60;
        octave = curPitch / 12;
        // The octave is chosen so that the letter lands within six semitones of the reference.
        // With reference 60, B gives delta 11 and drops to octave 4, B below; F gives delta 5 and
        // stays in octave 5.
        const int delta = octave * 12 + kStepToPitch[note] - curPitch;
        if (delta > 6) {
            --octave;
        } else if (delta < -6) {
            ++octave;
        }
    }
    // The step counts seven per octave, so it encodes letter and octave without any accidental.
    out.step = note + octave * 7;
    return true;
}

void Score::cmdAddPitch(const NoteInputParams& params, bool addFlag, bool insert)
{
    InputState& is = m_inputState;
    if (!is.isValid()) {
        LOGD() << "cannot enter notes here (no chord rest at current position)";
        return;
    }
    is.setRest(false);
    // With a drumset the drum pitch also chooses the voice, before the step is entered.
    if (const Drumset* ds = is.drumset()) {
        is.setDrumNote(params.drumPitch);
        is.setVoice(ds->voice(params.drumPitch));
    }
    cmdAddPitch(params.step, addFlag, insert);
}

void Score::cmdAddPitch(int step, bool addFlag, bool insert)
{
    InputState& is = m_inputState;
    // Timewise entry always inserts, whatever the caller asked.
    insert = insert || is.usingNoteEntryMethod(NoteEntryMethod::TIMEWISE);
    EngravingItem* sel = selection().element();
    if (addFlag && sel && sel->isNote()) {
        Chord* chord = static_cast<Note*>(sel)->chord();
        // staffMove is included so that a cross-staff chord uses the clef of the staff its notes
        // are shown on.
        const staff_idx_t staffIdx = chord->staffIdx() + chord->staffMove();
        const Staff* st = staff(staffIdx);
        if (!st) {
            return;
        }
        Segment* s = chord->segment();
        // relStep turns the absolute step into a staff position under the clef in effect at the
        // segment's tick.
        Position pos(s, staffIdx, relStep(step, st->clef(s->tick())));
        bool error = false;
        NoteVal nval = noteValForPosition(pos, is.accidentalType(), error);
        if (error) {
            return;
        }
        bool forceAccidental = false;
        if (is.accidentalType() != AccidentalType::NONE) {
            // An accidental the pitch already has is shown as a courtesy.
            NoteVal plain = noteValForPosition(pos, AccidentalType::NONE, error);
            forceAccidental = !error && plain.pitch == nval.pitch;
        }
        // In repitch mode the pitch is added to the existing chord instead of being made a new
        // note with articulations.
        if (is.usingNoteEntryMethod(NoteEntryMethod::REPITCH)) {
            addPitchToChord(nval, chord, nullptr, forceAccidental);
        } else {
            addNote(chord, nval, forceAccidental, is.articulationIds(), nullptr);
        }
    } else {
        Segment* s = is.segment();
        const staff_idx_t staffIdx = is.track() / kVoices;
        const Staff* st = staff(staffIdx);
        if (!s || !st) {
            return;
        }
        Position pos(s, staffIdx, relStep(step, st->clef(s->tick())));
        if (is.usingNoteEntryMethod(NoteEntryMethod::REPITCH)) {
            // Without addFlag the note at the position is repitched in place; with it a pitch is
            // added.
            repitchNote(pos, !addFlag);
        } else if (insert) {
            insertChordByInsertingTime(pos);
        } else {
            putNote(pos, !addFlag);
        }
    }
    // The accidental is cleared after every pitch, so it applies to one note only.
    is.setAccidentalType(AccidentalType::NONE);
}

void Score::cmdAddFret(int fret)
{
    InputState& is = m_inputState;
    if (is.track() == orva::nidx) {
        return;
    }
    if (!is.segment()) {
        LOGD() << "cannot enter notes here (no chord rest at current position)";
        return;
    }
    is.setRest(false);
    const staff_idx_t staffIdx = is.track() / kVoices;
    const Staff* st = staff(staffIdx);
    const StaffType* stt = st ? st->staffType(is.tick()) : nullptr;
    if (!stt) {
        return;
    }
    // The input string is converted from physical to visual line before the fret is placed.
    Position pos(is.segment(), staffIdx, stt->physStringToVisual(is.string()), fret);
    putNote(pos, false);
}

Note* Score::addTiedMidiPitch(int pitch, bool addFlag, Chord* prevChord, bool allowTransposition)
{
    NoteVal nval = noteVal(pitch, m_inputState.staffIdx(), allowTransposition);
    Note* n = addPitch(nval, addFlag, nullptr);
    if (!n || !prevChord) {
        return n;
    }
    // Only a note of the same pitch in the previous chord is tied; the tie is set on both notes
    // and then added through undoAddElement so it is part of the open command.
    if (Note* nn = prevChord->findNote(n->pitch())) {
        Tie* tie = Factory::createTie(nn);
        tie->setStartNote(nn);
        tie->setEndNote(n);
        tie->setTick(nn->tick());
        tie->setTick2(n->tick());
        tie->setTrack(n->track());
        n->setTieBack(tie);
        nn->setTieFor(tie);
        undoAddElement(tie);
    }
    return n;
}

void Score::realtimeAdvance(bool allowTransposition)
{
    InputState& is = m_inputState;
    if (!is.noteEntryMode() || !is.segment()) {
        return;
    }
    Measure* inputMeasure = is.segment()->measure();
    // The time left from the input position to the end of the measure, used to check whether the
    // input duration still fits.
    const Fraction toMeasureEnd = inputMeasure->ticks() - is.segment()->rtick();
    const TDuration toEnd(toMeasureEnd, false, 4);
    auto enterInputRest = [this, &is] {
        setNoteRest(is.segment(), is.track(), NoteVal(), is.duration().fraction(), DirectionV::AUTO, false, {}, false,
                    nullptr);
    };
    ChordRest* cr = is.cr();
    // A rest of the input duration is written first when there is no chord or rest here, or when
    // the one here has a different length and the input duration is shorter than what is left of
    // the measure.
    if (!cr || (cr->ticks() != is.duration().fraction() && is.duration() < toEnd)) {
        enterInputRest();
    }
    // Read after the possible rest, so later ties start from what now stands at the position.
    ChordRest* prevCR = is.cr();
    // At the end of the score a measure is appended first so that the move below has somewhere to
    // go.
    if (is.endOfScore()) {
        appendMeasures(1);
    }
    is.moveToNextInputPos();
    if (!is.segment()) {
        return;
    }
    // The keys held on the MIDI device come from the master score; none held means a rest is
    // written.
    const std::list<int> pitches = masterScore() ? masterScore()->activeMidiPitches() : std::list<int> {};
    if (pitches.empty()) {
        enterInputRest();
    } else {
        Chord* prevChord = prevCR && prevCR->isChord() ? static_cast<Chord*>(prevCR) : nullptr;
        bool first = true;
        for (int pitch : pitches) {
            // The first pitch starts a new chord and the rest are added to it, each tied to the
            // same pitch in the previous chord if there is one.
            addTiedMidiPitch(pitch, !first, prevChord, allowTransposition);
            first = false;
        }
    }
    // Crossing a bar line: the measure just left is rewritten in the beat grouping.
    if (prevCR && is.segment() && prevCR->measure() != is.segment()->measure()) {
        // The range runs from the start of the measure just left to the start of the new one, on
        // the input track only.
        regroupNotesAndRests(prevCR->measure()->tick(), is.segment()->measure()->tick(), is.track());
    }
}

Note* Score::addMidiPitch(int pitch, bool addFlag, bool allowTransposition)
{
    // Unlike realtime entry, this adds the pitch without ties and without moving the input
    // position.
    NoteVal nval = noteVal(pitch, m_inputState.staffIdx(), allowTransposition);
    return addPitch(nval, addFlag, nullptr);
}

//---------------------------------------------------------------------------------------------
// Selection getters
//---------------------------------------------------------------------------------------------

Note* Score::getSelectedNote()
{
    // Only a note counts here; a rest or a chord selection sets NO_NOTE_SELECTED.
    EngravingItem* el = selection().element();
    if (el && el->isNote()) {
        return static_cast<Note*>(el);
    }
    niSetError(TsError::NO_NOTE_SELECTED);
    return nullptr;
}

ChordRest* Score::getSelectedChordRest() const
{
    if (ChordRest* cr = niChordRestOf(selection().element())) {
        return cr;
    }
    niSetError(TsError::NO_NOTE_REST_SELECTED);
    return nullptr;
}

void Score::getSelectedStartEndChordRests(ChordRest*& cr1, ChordRest*& cr2) const
{
    cr1 = nullptr;
    cr2 = nullptr;
    for (EngravingItem* e : selection().elements()) {
        ChordRest* cr = niChordRestOf(e);
        if (!cr) {
            continue;
        }
        // Comparisons are strict, so among items at the same tick the first one met is kept for
        // both ends.
        if (!cr1 || cr->tick() < cr1->tick()) {
            cr1 = cr;
        }
        if (!cr2 || cr->tick() > cr2->tick()) {
            cr2 = cr;
        }
    }
    if (!cr1) {
        niSetError(TsError::NO_NOTE_REST_SELECTED);
    }
    // A single chord or rest, or several items at one tick, leaves cr2 null, so callers see no
    // range.
    if (cr1 == cr2) {
        cr2 = nullptr;
    }
}

//---------------------------------------------------------------------------------------------
// Grace notes
//---------------------------------------------------------------------------------------------

void Score::cmdAddGrace(NoteType graceType, int duration)
{
    Note* last = nullptr;
    // The selection is copied first because each select below replaces it while the loop is still
    // running.
    const std::vector<EngravingItem*> items = selection().elements();
    for (EngravingItem* e : items) {
        if (!e || !e->isNote()) {
            continue;
        }
        Note* n = static_cast<Note*>(e);
        // Each grace note takes the pitch of the note it is attached to.
        Note* grace = setGraceNote(n->chord(), n->pitch(), graceType, duration);
        if (grace) {
            select(grace, SelectType::SINGLE, 0);
            last = grace;
        }
    }
    if (last) {
        select(last, SelectType::SINGLE, 0);
    }
}

//---------------------------------------------------------------------------------------------
// Rests
//---------------------------------------------------------------------------------------------

void Score::cmdEnterRest(const TDuration& d)
{
    if (m_inputState.track() == orva::nidx) {
        LOGD() << "cmdEnterRest: track invalid";
        return;
    }
    // The rest is entered inside one undoable command; startCmd and endCmd must bracket enterRest.
    startCmd(orva::TranslatableString("undoableAction", "Enter rest"));
    enterRest(d, nullptr);
    endCmd(false, false);
}

void Score::enterRest(const TDuration& d, InputState* externalInputState)
{
    // An external input state lets a caller enter rests without moving the score's own input
    // position; it is also passed on to setNoteRest.
    InputState& is = externalInputState ? *externalInputState : m_inputState;
    if (is.segment() && is.track() != orva::nidx) {
        // The voice is expanded before the cr() check, so the check sees the track after
        // expansion.
        expandVoice(is.segment(), is.track());
    }
    if (!is.cr()) {
        LOGD() << "cannot enter rest here";
        return;
    }
    setNoteRest(is.segment(), is.track(), NoteVal(), d.fraction(), DirectionV::AUTO, false, is.articulationIds(), false,
                externalInputState);
    is.moveToNextInputPos();
    // Rest mode stays on only in note entry methods other than by note name; otherwise the next
    // entry is a note again.
    if (!is.noteEntryMode() || is.usingNoteEntryMethod(NoteEntryMethod::BY_NOTE_NAME)) {
        is.setRest(false);
    }
}

void Score::cmdFullMeasureRest()
{
    Segment* s1 = nullptr;
    Segment* s2 = nullptr;
    track_idx_t startTrack = 0;
    track_idx_t endTrack = 0;
    const bool noteEntry = m_inputState.noteEntryMode();
    const bool rangeMode = !noteEntry && selection().isRange();
    if (noteEntry) {
        s1 = m_inputState.segment();
        // In note entry the input must sit at the start of a measure; only the input track is
        // changed.
        if (!s1 || s1->rtick() != Fraction(0, 1)) {
            return;
        }
        s2 = s1->measure()->last();
        startTrack = m_inputState.track();
        endTrack = startTrack + 1;
    } else if (rangeMode) {
        s1 = selection().startSegment();
        s2 = selection().endSegment();
        // With multimeasure rests shown, the selection may point into a multimeasure rest measure,
        // so its ticks are mapped back to segments of the real measures.
        if (style().value(Sid::createMultiMeasureRests).value<bool>()) {
            if (s1 && s1->measure()->isMMRest()) {
                s1 = tick2segment(selection().tickStart());
            }
            if (s2 && s2->measure()->isMMRest()) {
                s2 = tick2segment(selection().tickEnd(), true);
            }
        }
        if (!s1) {
            return;
        }
        Segment* firstCR = s1->isChordRestType() ? s1 : s1->next1(SegmentType::ChordRest);
        // A range must start at the first chord-rest segment of its measure.
        if (!firstCR || firstCR != firstCR->measure()->first(SegmentType::ChordRest)) {
            return;
        }
        // A range must end at the end of a measure, where only these segment types can stand.
        if (s2 && !s2->isType(SegmentType::EndBarLine | SegmentType::KeySigCourtesy | SegmentType::TimeSigCourtesy)) {
            return;
        }
        // Tracks cover every voice of the selected staves; endTrack is exclusive.
        startTrack = selection().staffStart() * kVoices;
        endTrack = selection().staffEnd() * kVoices;
    } else {
        ChordRest* cr = selection().cr();
        if (!cr || cr->rtick() != Fraction(0, 1)) {
            return;
        }
        s1 = cr->measure()->first();
        s2 = cr->measure()->last();
        startTrack = cr->track();
        endTrack = startTrack + 1;
    }

    Rest* lastRest = nullptr;
    for (track_idx_t track = startTrack; track < endTrack; ++track) {
        if (rangeMode && !selectionFilter().canSelectVoice(track)) {
            continue;
        }
        // Rests after the measure start go first, so that one rest can take the whole measure.
        for (Segment* s = s1; s && s != s2; s = s->next1()) {
            if (!s->measure()->isOnlyRests(track) || !s->isChordRestType() || s->rtick() == Fraction(0, 1)) {
                continue;
            }
            if (EngravingItem* e = s->element(track)) {
                removeChordRest(static_cast<ChordRest*>(e), true);
            }
        }
        Measure* lastMeasure = s2 ? s2->measure() : nullptr;
        // From the first measure up to and including s2's measure, or to the end of the score if
        // s2 is null, the rest at each measure start is replaced by a measure rest; outside note
        // entry a measure with no rest at its start gets none.
        for (Measure* m = s1->measure(); m; m = m->nextMeasure()) {
            if (m->isOnlyRests(track)) {
                ChordRest* cr = m->findChordRest(m->tick(), track);
                if (cr) {
                    removeChordRest(cr, true);
                }
                if (cr || noteEntry) {
                    lastRest = addRest(m->tick(), track, TDuration(DurationType::V_MEASURE), nullptr);
                }
            }
            if (m == lastMeasure) {
                break;
            }
        }
    }

    if (rangeMode) {
        // The range is rebuilt from its ticks because the segments it held may have been removed.
        Segment* ns1 = tick2segmentMM(selection().tickStart(), false, SegmentType::All);
        Segment* ns2 = tick2segmentMM(selection().tickEnd(), true, SegmentType::All);
        if (ns1 && ns2) {
            selection().setRange(ns1, ns2, selection().staffStart(), selection().staffEnd());
            selection().updateSelectedElements();
            return;
        }
    }
    // Otherwise the last rest added is selected, or nothing if none was added.
    if (lastRest) {
        select(lastRest, SelectType::SINGLE, 0);
    } else {
        selection().deselectAll();
    }
}
