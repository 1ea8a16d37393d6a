// Note-input gestures of the score: a click on a staff position, a typed or played pitch, and
// the repair of a chord or rest that reaches over the input position.

#include "noteentry.h"

#include "global/log.h"

#include "engraving/editing/transpose/transpose.h"
#include "engraving/style/style.h"

#include "chord.h"
#include "drumset.h"
#include "excerpt.h"
#include "instrument.h"
#include "measure.h"
#include "measurerepeat.h"
#include "note.h"
#include "part.h"
#include "rest.h"
#include "score.h"
#include "segment.h"
#include "slur.h"
#include "staff.h"
#include "stafftype.h"
#include "stringdata.h"
#include "tie.h"
#include "utils.h"

namespace tes::engraving {
namespace {
// The chord or rest on the track at the segment; null for a null segment, an empty slot or any
// other item.
ChordRest* noteEntryCrAt(const Segment* s, track_idx_t track)
{
    EngravingItem* e = s ? s->element(track) : nullptr;
    return e && e->isChordRest() ? static_cast<ChordRest*>(e) : nullptr;
}

// Null unless the staff's part has an instrument at the tick that uses a drumset.
const Drumset* noteEntryDrumset(const Staff* staff, const Fraction& tick)
{
    const Part* part = staff ? staff->part() : nullptr;
    const Instrument* instr = part ? part->instrument(tick) : nullptr;
    return instr && instr->useDrumset() ? instr->drumset() : nullptr;
}

int noteEntryTpcAlter(int tpc)
{
    return (tpc + 8) / 7 - 3;
}
}

// Maps a clicked staff position to a note value along one of three paths: drum staff, pitched
// staff or tablature. It sets error for a missing segment or staff, an unusable drum pitch, a
// failed accidental lookup or a string outside the string data. Rest input on drum and tablature
// staves returns the empty value with error false.
NoteVal Score::noteValForPosition(Position pos, AccidentalType at, bool& error)
{
    error = false;
    NoteVal nval;
    Segment* s = pos.segment;
    Staff* st = staff(pos.staffIdx);
    if (!s || !st) {
        error = true;
        return nval;
    }
    const Fraction tick = s->tick();
    const ClefType clef = st->clef(tick);
    const Part* part = st->part();
    const Instrument* instr = part ? part->instrument(tick) : nullptr;
    const bool tab = st->isTabStaff(tick);

    if (!tab && instr && instr->useDrumset()) {
        if (m_inputState.rest()) {
            return nval;
        }
        const Drumset* ds = instr->drumset();
        int pitch = m_inputState.drumNote();
        // The current drum note is kept only if it is valid and sits on the clicked line;
        // otherwise the drumset's default for that line is used, if it is valid.
        if (ds && (!ds->isValid(pitch) || ds->line(pitch) != pos.line)) {
            const int defaultPitch = ds->defaultPitchForLine(pos.line);
            if (ds->isValid(defaultPitch)) {
                pitch = defaultPitch;
            }
        }
        if (ds && pitch >= 0 && ds->isValid(pitch)) {
            nval.pitch = pitch;
            nval.headGroup = ds->noteHead(pitch);
            // Only a usable head group returns here; every other case falls through and sets
            // error.
            if (uint8_t(nval.headGroup) != 255) {
                return nval;
            }
        }
        error = true;
        return nval;
    }

    if (!tab) {
        int alter = 0;
        // An explicit accidental wins; otherwise the measure's accidental state at this line and
        // segment decides the alteration.
        if (at != AccidentalType::NONE) {
            alter = int(Accidental::subtype2value(at));
        } else {
            Measure* m = s->measure();
            alter = m ? int(m->findAccidental(s, pos.staffIdx, pos.line, error)) : 0;
            if (error) {
                return nval;
            }
        }
        // Example: step 30 gives octave 4, so the pitch is step2pitch(30) + 48 + alter.
        const int step = absStep(pos.line, clef);
        const int octave = step / 7;
        nval.pitch = step2pitch(step) + octave * 12 + alter;
        if (style().value(Sid::concertPitch).value<bool>()) {
            nval.tpc1 = step2tpc(step % 7, AccidentalVal(alter));
        } else {
            const Interval iv = instr ? instr->transpose() : Interval();
            nval.pitch += iv.chromatic;
            nval.tpc2 = step2tpc(step % 7, AccidentalVal(alter));
            const Interval v = st->transpose(tick);
            nval.tpc1 = v.isZero() ? nval.tpc2 : Transpose::transposeTpc(nval.tpc2, v, true);
        }
        // A pitched staff with strings also gets a string and fret for the pitch.
        if (const StringData* sd = part ? part->stringData(tick, pos.staffIdx) : nullptr; sd && sd->strings() > 0) {
            sd->convertPitch(nval.pitch, st, &nval.string, &nval.fret);
        }
        return nval;
    }

    // Tablature
    if (m_inputState.rest()) {
        return nval;
    }
    const StaffType* stt = st->staffType(tick);
    const StringData* sd = part ? part->stringData(tick, pos.staffIdx) : nullptr;
    // The visual line is turned into a physical string; no string data or an out-of-range string
    // is an error.
    const int string = stt ? stt->visualStringToPhys(pos.line) : -1;
    if (!sd || string < 0 || string >= sd->strings()) {
        error = true;
        return nval;
    }
    nval.string = string;
    int fret = pos.fret;
    // No typed fret: the string is remembered for later fret typing and entry starts at fret 0.
    if (fret == -1) {
        m_inputState.setString(string);
        fret = 0;
    }
    fret = std::min(fret, sd->frets());
    // Strings are listed from the lowest; the visual string counts from the highest.
    const size_t idx = size_t(sd->strings() - 1 - string);
    // Example: with 6 strings, string 0 reads entry 5. A string marked open is always entered at
    // fret 0.
    if (fret > 0 && idx < sd->stringList().size() && sd->stringList()[idx].open) {
        fret = 0;
    }
    nval.fret = fret;
    nval.pitch = sd->getPitch(string, fret, st, tick);
    return nval;
}

// Shortens the nearest earlier chord or rest on the input track when it reaches past the input
// tick. Example: a chord at 0 lasting 1/2, input at 1/4: overlap 1/4, so it becomes 1/4 long.
// Nothing happens when it already ends at or before the input.
void Score::handleOverlappingChordRest(InputState& is)
{
    Segment* seg = is.segment();
    if (!seg) {
        return;
    }
    ChordRest* prev = nullptr;
    for (Segment* s = seg->prev(SegmentType::ChordRest); s; s = s->prev(SegmentType::ChordRest)) {
        if ((prev = noteEntryCrAt(s, is.track()))) {
            break;
        }
    }
    if (!prev) {
        return;
    }
    const Fraction end = prev->tick() + prev->actualTicks();
    if (end <= is.tick()) {
        return;
    }
    const Fraction overlap = end - is.tick();
    const Fraction newLen = prev->ticks() - overlap;
    // The input state is restored afterwards, so the shortening leaves position, track and
    // duration as they were.
    const InputState saved = is;
    changeCRlen(prev, newLen, true);
    // If a chord did not reach the requested length, the difference is split into durations and
    // chords are added one after another from its end, stopping at the first that cannot be added.
    if (prev->isChord() && prev->ticks() != newLen) {
        const Fraction d = newLen - prev->ticks();
        Fraction tick = prev->tick() + prev->actualTicks();
        Chord* last = static_cast<Chord*>(prev);
        for (const TDuration& du : toDurationList(d, true, 4, true)) {
            Chord* c = addChord(tick, du, last, true, prev->tuplet());
            if (!c) {
                break;
            }
            last = c;
            tick += du.fraction();
        }
    }
    is = saved;
}

// With addFlag the pitch joins the chord at the last input segment, which must be a chord.
// Otherwise a new chord is entered at the input segment and its up note is returned; the result is
// null when nothing was entered.
Note* Score::addPitch(NoteVal& nval, bool addFlag, InputState* externalInputState)
{
    InputState& is = externalInputState ? *externalInputState : m_inputState;
    track_idx_t track = is.track();
    if (addFlag) {
        EngravingItem* e = is.lastSegment() ? is.lastSegment()->element(track) : nullptr;
        if (!e || !e->isChord()) {
            LOGD() << "Score::addPitch: cr " << (e ? e->typeName() : "zero");
            return nullptr;
        }
        return addPitchToChord(nval, static_cast<Chord*>(e), externalInputState, false);
    }
    expandVoice(is.segment(), track);

    DirectionV stemDirection = DirectionV::AUTO;
    // A drumset rejects pitches it lacks, and it picks head, stem direction and voice. The staff
    // of the track is kept and only the voice changes, clamped to the valid range.
    if (const Drumset* ds = is.drumset()) {
        if (!ds->isValid(nval.pitch)) {
            return nullptr;
        }
        nval.headGroup = ds->noteHead(nval.pitch);
        stemDirection = ds->stemDirection(nval.pitch);
        track = (track / VOICES) * VOICES + track_idx_t(std::clamp(ds->voice(nval.pitch), 0, int(VOICES) - 1));
        is.setTrack(track);
        expandVoice(is.segment(), track);
    }
    // The overlap is repaired only when no chord or rest starts at the input position.
    if (!is.cr()) {
        handleOverlappingChordRest(is);
    }
    Segment* seg = is.segment();
    if (!seg) {
        return nullptr;
    }
    Measure* m = seg->measure();
    const staff_idx_t staffIdx = track / VOICES;
    // Entering into a measure-repeat group removes the measure repeat first.
    if (m && m->isMeasureRepeatGroup(staffIdx)) {
        if (MeasureRepeat* mr = m->measureRepeatElement(staffIdx)) {
            undoRemoveElement(mr);
        }
    }

    Fraction duration = is.duration().fraction();
    // Realtime entry never crosses the barline. Example: a measure of 1, the segment at 3/4 and
    // duration 1/2 give 1/4.
    if (is.usingNoteEntryMethod(NoteEntryMethod::REALTIME_AUTO) || is.usingNoteEntryMethod(NoteEntryMethod::REALTIME_MANUAL)) {
        if (m) {
            duration = std::min(duration, m->ticks() - seg->rtick());
        }
    }

    Note* note = nullptr;
    // Re-pitch leaves note null.
    if (is.usingNoteEntryMethod(NoteEntryMethod::REPITCH)) {
        // Re-pitching keeps the rhythm: on a rest nothing is entered.
        LOGD() << "Score::addPitch: re-pitch is not entered here";
    } else {
        Segment* s = setNoteRest(seg, track, nval, duration, stemDirection, false, is.articulationIds(), false,
                                 externalInputState);
        if (s) {
            if (ChordRest* cr = noteEntryCrAt(s, track); cr && cr->isChord()) {
                note = static_cast<Chord*>(cr)->upNote();
            }
        }
    }

    // An open slur is extended to the entered chord-rest, or restarted on it when that chord-rest
    // is at the slur's start tick.
    if (Slur* slur = is.slur()) {
        ChordRest* e = findCR(is.tick(), is.track());
        EngravingItem* se = slur->startElement();
        if (e && se) {
            Fraction stick(0, 1);
            if (se->isNote()) {
                stick = static_cast<Note*>(se)->chord()->tick();
            } else if (se->isChordRest()) {
                stick = static_cast<ChordRest*>(se)->tick();
            }
            if (e->tick() != stick) {
                slur->setTick2(e->tick());
                slur->setEndElement(e);
            } else {
                slur->setTick(is.tick());
                slur->setStartElement(e);
            }
        } else {
            LOGD() << "addPitch: cannot find slur note";
        }
    }

    // Only step-time entry advances; re-pitch and realtime entry move the position elsewhere.
    if (!is.usingNoteEntryMethod(NoteEntryMethod::REPITCH) && !is.usingNoteEntryMethod(NoteEntryMethod::REALTIME_AUTO)
        && !is.usingNoteEntryMethod(NoteEntryMethod::REALTIME_MANUAL)) {
        is.moveToNextInputPos();
    }
    return note;
}

Note* Score::addPitchToChord(NoteVal& nval, Chord* chord, InputState* externalInputState, bool forceAccidental)
{
    ON_ASSERT_FAILED(chord) {
        return nullptr;
    }
    Note* note = nullptr;
    const Note* first = chord->notes().empty() ? nullptr : chord->notes().front();
    // A chord whose first note is tied takes the note through the tied-chord path; plain addNote
    // is the fallback when that yields nothing.
    if (!first || (!first->tieFor() && !first->tieBack())) {
        note = addNote(chord, nval, forceAccidental, {}, externalInputState);
    } else {
        note = addNoteToTiedChord(chord, nval, forceAccidental, {});
        if (!note) {
            note = addNote(chord, nval, forceAccidental, {}, externalInputState);
        }
    }
    InputState& is = externalInputState ? *externalInputState : m_inputState;
    if (!is.usingNoteEntryMethod(NoteEntryMethod::REPITCH) && !is.usingNoteEntryMethod(NoteEntryMethod::REALTIME_AUTO)
        && !is.usingNoteEntryMethod(NoteEntryMethod::REALTIME_MANUAL)) {
        // The position advances only when the chord sits at the current input segment.
        if (is.lastSegment() == is.segment()) {
            is.moveToNextInputPos();
        }
    }
    return note;
}

orva::Ret Score::putNote(const Position& p, bool replace)
{
    InputState& is = m_inputState;
    // Without a track yet, voice 0 is used.
    const voice_idx_t voice = is.track() == orva::nidx ? 0 : is.voice();
    is.setTrack(p.staffIdx * VOICES + voice);
    is.setSegment(p.segment);
    Staff* st = staff(p.staffIdx);
    if (!p.segment || !st) {
        return orva::Ret(false);
    }

    // In a part score the track must map to a master track, or the click is refused.
    if (excerpt() && !excerpt()->tracksMapping().empty()) {
        bool mapped = false;
        for (const auto& [masterTrack, partTrack] : excerpt()->tracksMapping()) {
            if (partTrack == is.track() && masterTrack != orva::nidx) {
                mapped = true;
                break;
            }
        }
        if (!mapped) {
            return orva::Ret(false);
        }
    }

    bool error = false;
    NoteVal nval = noteValForPosition(p, is.accidentalType(), error);
    if (error) {
        return orva::Ret(false);
    }

    Measure* m = p.segment->measure();
    if (m && m->isMeasureRepeatGroup(p.staffIdx)) {
        // Headless the warning answers "continue": the measure repeat gives way to the notes.
        if (MeasureRepeat* mr = m->measureRepeatElement(p.staffIdx)) {
            undoRemoveElement(mr);
        }
    }

    const Fraction tick = p.segment->tick();
    DirectionV stemDirection = DirectionV::AUTO;
    const StringData* stringData = nullptr;
    const bool tab = st->isTabStaff(tick);
    // Tablature needs string data and clears the drum note. A drum staff must have a drumset,
    // which sets stem direction and voice. Other staves clear the drum note.
    if (tab) {
        stringData = st->part() ? st->part()->stringData(tick, p.staffIdx) : nullptr;
        is.setDrumNote(-1);
    } else if (st->isDrumStaff(tick)) {
        const Drumset* ds = noteEntryDrumset(st, tick);
        ON_ASSERT_FAILED(ds) {
            return orva::Ret(false);
        }
        stemDirection = ds->stemDirection(nval.pitch);
        is.setVoice(voice_idx_t(std::clamp(ds->voice(nval.pitch), 0, int(VOICES) - 1)));
    } else {
        is.setDrumNote(-1);
    }

    expandVoice();
    if (!is.cr()) {
        handleOverlappingChordRest(is);
    }
    ChordRest* cr = is.cr();
    // The chord counts as tied when its first note starts a tie and does not end one.
    const bool tiedChord = cr && cr->isChord() && !static_cast<Chord*>(cr)->notes().empty()
                           && static_cast<Chord*>(cr)->notes().front()->tieFor() && !static_cast<Chord*>(cr)->notes().front()->tieBack();

    bool addToChord = false;
    // The click joins the existing chord when it is not a replace and not rest input, and either
    // the chord is tied or its duration matches the input duration.
    if (!replace && cr && cr->isChord() && !is.rest() && (tiedChord || cr->durationType() == is.duration())) {
        Chord* chord = static_cast<Chord*>(cr);
        if (tab) {
            Note* onString = nullptr;
            for (Note* n : chord->notes()) {
                if (n->string() == nval.string) {
                    onString = n;
                    break;
                }
            }
            if (onString) {
                if (stringData) {
                    // A second fret typed on an occupied string is read as another digit. Example:
                    // fret 1 and then 2 give 12, if the strings have that many frets; otherwise
                    // the typed fret stays.
                    const int fret = nval.fret + 10 * onString->fret();
                    if (fret > stringData->frets()) {
                        LOGD() << "can't increase fret to " << fret;
                    } else {
                        nval.fret = fret;
                        nval.pitch = stringData->getPitch(nval.string, fret, st, tick);
                    }
                }
                onString->undoChangeProperty(Pid::PITCH, nval.pitch);
                onString->undoChangeProperty(Pid::FRET, nval.fret);
                onString->undoChangeProperty(Pid::STRING, nval.string);
                onString->undoChangeProperty(Pid::TPC, onString->tpc1default(nval.pitch));
                onString->undoChangeProperty(Pid::TPC2, onString->tpc2default(nval.pitch));
                return orva::Ret(true);
            }
            addToChord = true;
        } else {
            // Clicking a pitch the chord already has removes it, but never the chord's only note;
            // both count as success.
            if (Note* same = chord->findNote(nval.pitch)) {
                if (chord->notes().size() > 1) {
                    undoRemoveElement(same);
                }
                return orva::Ret(true);
            }
            addToChord = true;
        }
    }

    // An accidental that leaves the pitch unchanged from the plain staff position is forced, so it
    // is still shown.
    bool forceAccidental = false;
    if (is.accidentalType() != AccidentalType::NONE) {
        bool err = false;
        const NoteVal plain = noteValForPosition(p, AccidentalType::NONE, err);
        forceAccidental = !err && plain.pitch == nval.pitch;
    }

    if (addToChord) {
        Note* note = tiedChord
                     ? addNoteToTiedChord(static_cast<Chord*>(cr), nval, forceAccidental, is.articulationIds())
                     : addNote(static_cast<Chord*>(cr), nval, forceAccidental, is.articulationIds(), nullptr);
        // The chosen accidental applies to one note only.
        is.setAccidentalType(AccidentalType::NONE);
        return note ? orva::Ret(true) : orva::Ret(false);
    }

    // Rest input passes pitch -1.
    if (is.rest()) {
        nval.pitch = -1;
    }
    Segment* s = setNoteRest(is.segment(), is.track(), nval, is.duration().fraction(), stemDirection, forceAccidental,
                             is.articulationIds(), false, nullptr);
    is.setAccidentalType(AccidentalType::NONE);
    if (!s) {
        return orva::Ret(false);
    }
    // The position advances only when a chord or rest was already there and the staff is not
    // tablature.
    if (cr && !tab) {
        is.moveToNextInputPos();
    }
    return orva::Ret(true);
}
}
