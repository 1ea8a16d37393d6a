// Note-input gestures of the score: a click on a staff position, a typed or played pitch, and
// the repair of a chord or rest that reaches over the input position.

#include "noteentry.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "global/log.h"
#include "global/translation.h"

#include "engraving/editing/editmeasures.h"
#include "engraving/editing/editvoice.h"
#include "engraving/editing/transpose/transpose.h"
#include "engraving/infrastructure/messagebox.h"
#include "engraving/style/style.h"

#include "accidental.h"
#include "chord.h"
#include "chordline.h"
#include "factory.h"
#include "navigate.h"
#include "drumset.h"
#include "excerpt.h"
#include "instrument.h"
#include "masterscore.h"
#include "measure.h"
#include "tremolotwochord.h"
#include "measurerepeat.h"
#include "note.h"
#include "page.h"
#include "part.h"
#include "quenor.h"
#include "tuplet.h"
#include "rest.h"
#include "score.h"
#include "segment.h"
#include "slur.h"
#include "staff.h"
#include "stafftype.h"
#include "stringdata.h"
#include "system.h"
#include "tie.h"
#include "utils.h"

namespace tes::engraving {
namespace {
ChordRest* noteEntryCrAt(const Segment* s, track_idx_t track)
{
    // A null segment, an empty track or a non-chord/rest element all give null, so callers can
    // probe any segment without checking it first.
    EngravingItem* e = s ? s->element(track) : nullptr;
    return e && e->isChordRest() ? static_cast<ChordRest*>(e) : nullptr;
}

const Drumset* noteEntryDrumset(const Staff* staff, const Fraction& tick)
{
    const Part* part = staff ? staff->part() : nullptr;
    const Instrument* instr = part ? part->instrument(tick) : nullptr;
    // A drumset is returned only when the instrument at that tick is set to use one; otherwise
    // null, even if the instrument has a drumset.
    return instr && instr->useDrumset() ? instr->drumset() : nullptr;
}

int noteEntryTpcAlter(int tpc)
{
    // Integer division maps each run of seven consecutive tpc values to one alteration step: tpc 7
    // gives 15/7-3 = -1, tpc 14 gives 22/7-3 = 0, tpc 21 gives 29/7-3 = 1.
    return (tpc + 8) / 7 - 3;
}

// Re-pitching walks from chord to chord: rests (and those under measure repeats) are passed.
void noteEntryMoveToNextChord(InputState& is, ChordRest* from)
{
    ChordRestNavigateOptions options;
    options.skipMeasureRepeatRests = true;
    // A null start leaves the input segment as it is, and so does reaching the end without finding
    // a chord.
    for (ChordRest* cr = from ? nextChordRest(from, options) : nullptr; cr; cr = nextChordRest(cr, options)) {
        if (cr->isChord()) {
            is.setSegment(cr->segment());
            return;
        }
    }
}

Accidental* noteEntryForcedAccidental(Score* score, Note* note, const NoteVal& nval)
{
    const bool concert = score->style().value(Sid::concertPitch).value<bool>();
    // The spelling shown follows the concert-pitch style: tpc1 in concert pitch, tpc2 otherwise;
    // an invalid one falls back to the note's own tpc.
    const int tpc = concert ? nval.tpc1 : nval.tpc2;
    Accidental* a = Factory::createAccidental(note);
    a->setAccidentalType(Accidental::value2subtype(AccidentalVal(noteEntryTpcAlter(tpc == TPC_INVALID ? note->tpc() : tpc))));
    // The user role marks the accidental as chosen rather than derived from the key, so it is kept
    // even where the pitch would not need it.
    a->setRole(AccidentalRole::USER);
    a->setParent(note);
    return a;
}
}

NoteVal Score::noteValForPosition(Position pos, AccidentalType at, bool& error)
{
    // Every return path leaves error set: false for a usable or empty value, true when the
    // position cannot give a note.
    error = false;
    NoteVal nval;
    Segment* s = pos.segment;
    Staff* st = staff(pos.staffIdx);
    // Without a segment or staff there is no tick to read clef, instrument or staff type from.
    if (!s || !st) {
        error = true;
        return nval;
    }
    const Fraction tick = s->tick();
    const ClefType clef = st->clef(tick);
    const Part* part = st->part();
    const Instrument* instr = part ? part->instrument(tick) : nullptr;
    const bool tab = st->isTabStaff(tick);

    // Drum staves take the pitch from the drumset, not from the clef and line; tablature staves
    // with a drumset instrument still go to the string path below.
    if (!tab && instr && instr->useDrumset()) {
        // In rest mode the default NoteVal is returned without an error, so the caller can still
        // enter a rest.
        if (m_inputState.rest()) {
            return nval;
        }
        const Drumset* ds = instr->drumset();
        int pitch = m_inputState.drumNote();
        // The chosen drum note is kept only if it is valid and sits on the clicked line; otherwise
        // the line's default pitch replaces it, if that one is valid.
        if (ds && (!ds->isValid(pitch) || ds->line(pitch) != pos.line)) {
            const int defaultPitch = ds->defaultPitchForLine(pos.line);
            if (ds->isValid(defaultPitch)) {
                pitch = defaultPitch;
            }
        }
        if (ds && pitch >= 0 && ds->isValid(pitch)) {
            nval.pitch = pitch;
            nval.headGroup = ds->noteHead(pitch);
            if (uint8_t(nval.headGroup) != 255) {
                return nval;
            }
        }
        // Reached when no valid pitch was found or its head group fails the check above.
        error = true;
        return nval;
    }

    if (!tab) {
        int alter = 0;
        // An accidental picked for input wins; otherwise the alteration comes from the measure's
        // accidental state at this line, which may itself report an error.
        if (at != AccidentalType::NONE) {
            alter = int(Accidental::subtype2value(at));
        } else {
            Measure* m = s->measure();
            alter = m ? int(m->findAccidental(s, pos.staffIdx, pos.line, error)) : 0;
            if (error) {
                return nval;
            }
        }
        const int step = absStep(pos.line, clef);
        // The octave is the absolute step divided by seven, and the step within the octave is step
        // % 7: step 30 gives octave 4, step 2.
        const int octave = step / 7;
        nval.pitch = step2pitch(step) + octave * 12 + alter;
        // In concert pitch only tpc1 is set. In written pitch the pitch is moved by the
        // instrument's chromatic interval, tpc2 takes the written spelling, and tpc1 is derived
        // through the staff's transposition, or copied when that is zero.
        if (style().value(Sid::concertPitch).value<bool>()) {
            nval.tpc1 = step2tpc(step % 7, AccidentalVal(alter));
        } else {
            const Interval iv = instr ? instr->transpose() : Interval();
            nval.pitch += iv.chromatic;
            nval.tpc2 = step2tpc(step % 7, AccidentalVal(alter));
            const Interval v = st->transpose(tick);
            nval.tpc1 = v.isZero() ? nval.tpc2 : Transpose::transposeTpc(nval.tpc2, v, true);
        }
        // When the part has strings, a pitched click also gets a string and fret, so the note
        // carries fretting for any linked tablature.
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
    // The clicked line is a visual string; the staff type maps it to a physical one, and -1
    // without a staff type fails the range check below.
    const int string = stt ? stt->visualStringToPhys(pos.line) : -1;
    if (!sd || string < 0 || string >= sd->strings()) {
        error = true;
        return nval;
    }
    nval.string = string;
    int fret = pos.fret;
    // A fret of -1 means the click gave no fret: the input state remembers the string and the note
    // starts on fret 0.
    if (fret == -1) {
        m_inputState.setString(string);
        fret = 0;
    }
    // The fret is capped at the string data's highest fret.
    fret = std::min(fret, sd->frets());
    // Strings are listed from the lowest; the visual string counts from the highest.
    const size_t idx = size_t(sd->strings() - 1 - string);
    // A string flagged as open can only sound open, so any fret on it becomes 0; the index check
    // keeps a short string list from being read past its end. With six strings, visual string 0
    // reads entry 5.
    if (fret > 0 && idx < sd->stringList().size() && sd->stringList()[idx].open) {
        fret = 0;
    }
    nval.fret = fret;
    // The pitch is derived from string and fret, so it includes any tuning the string data applies
    // at this tick.
    nval.pitch = sd->getPitch(string, fret, st, tick);
    return nval;
}

void Score::handleOverlappingChordRest(InputState& is)
{
    Segment* seg = is.segment();
    if (!seg) {
        return;
    }
    ChordRest* prev = nullptr;
    // Walks back over chord/rest segments to the nearest chord or rest in the input track, across
    // measure boundaries.
    for (Segment* s = seg->prev(SegmentType::ChordRest); s; s = s->prev(SegmentType::ChordRest)) {
        if ((prev = noteEntryCrAt(s, is.track()))) {
            break;
        }
    }
    if (!prev) {
        return;
    }
    // A chord or rest overlaps only if its sounding end passes the input tick: one at tick 0
    // lasting 480 ticks, with input at 240, overlaps by 240.
    const Fraction end = prev->tick() + prev->actualTicks();
    if (end <= is.tick()) {
        return;
    }
    const Fraction overlap = end - is.tick();
    // The overlap is taken from the nominal length, so the earlier element ends where the input
    // position begins.
    const Fraction newLen = prev->ticks() - overlap;
    // The copy is put back at the end, so whatever shortening and re-chording do to the input
    // state leaves the input position where it was.
    const InputState saved = is;
    changeCRlen(prev, newLen, true);
    // When the chord could not take the exact new length, the remaining difference is split into
    // note values and filled with chords after it, each built from the one before and kept in the
    // same tuplet.
    if (prev->isChord() && prev->ticks() != newLen) {
        const Fraction d = newLen - prev->ticks();
        Fraction tick = prev->tick() + prev->actualTicks();
        Chord* last = static_cast<Chord*>(prev);
        for (const TDuration& du : toDurationList(d, true, 4, true)) {
            Chord* c = addChord(tick, du, last, true, prev->tuplet());
            // A chord that cannot be added ends the filling; the rest of the remainder stays
            // unfilled.
            if (!c) {
                break;
            }
            last = c;
            tick += du.fraction();
        }
    }
    is = saved;
}

Note* Score::addPitch(NoteVal& nval, bool addFlag, InputState* externalInputState)
{
    // An external input state lets the caller enter notes without touching the score's own input
    // position.
    InputState& is = externalInputState ? *externalInputState : m_inputState;
    track_idx_t track = is.track();
    // With addFlag the pitch goes into the chord most recently entered on this track; any other
    // element there makes the call fail with a log line.
    if (addFlag) {
        EngravingItem* e = is.lastSegment() ? is.lastSegment()->element(track) : nullptr;
        if (!e || !e->isChord()) {
            LOGD() << "Score::addPitch: cr " << (e ? e->typeName() : "zero");
            return nullptr;
        }
        return addPitchToChord(nval, static_cast<Chord*>(e), externalInputState, false);
    }
    // The voice is expanded before writing, so an empty voice gets rests to enter into.
    expandVoice(is.segment(), track);

    DirectionV stemDirection = DirectionV::AUTO;
    // On a drum staff the pitch must exist in the drumset; its head, stem direction and voice come
    // from the drumset, and the track moves to that voice of the same staff, with the voice
    // clamped to the staff's range.
    if (const Drumset* ds = is.drumset()) {
        if (!ds->isValid(nval.pitch)) {
            return nullptr;
        }
        nval.headGroup = ds->noteHead(nval.pitch);
        stemDirection = ds->stemDirection(nval.pitch);
        track = (track / kVoices) * kVoices + track_idx_t(std::clamp(ds->voice(nval.pitch), 0, int(kVoices) - 1));
        is.setTrack(track);
        expandVoice(is.segment(), track);
    }
    // Only when nothing starts at the input position can an earlier chord or rest reach over it.
    if (!is.cr()) {
        handleOverlappingChordRest(is);
    }
    Segment* seg = is.segment();
    if (!seg) {
        return nullptr;
    }
    Measure* m = seg->measure();
    const staff_idx_t staffIdx = track / kVoices;
    // Unlike the click path in putNote, no question is asked here: a measure repeat in this staff
    // is removed outright.
    if (m && m->isMeasureRepeatGroup(staffIdx)) {
        if (MeasureRepeat* mr = m->measureRepeatElement(staffIdx)) {
            undoRemoveElement(mr);
        }
    }

    Fraction duration = is.duration().fraction();
    // Real-time entry never crosses the barline: in a 1920-tick measure at relative tick 1440, a
    // 960-tick duration is cut to 480.
    if (is.usingNoteEntryMethod(NoteEntryMethod::REALTIME_AUTO) || is.usingNoteEntryMethod(NoteEntryMethod::REALTIME_MANUAL)) {
        if (m) {
            duration = std::min(duration, m->ticks() - seg->rtick());
        }
    }

    Note* note = nullptr;
    Chord* lastRepitched = nullptr;
    if (is.usingNoteEntryMethod(NoteEntryMethod::REPITCH)) {
        // Re-pitching keeps the rhythm: on a rest nothing is entered.
        if (ChordRest* cr = is.cr(); cr && cr->isChord()) {
            const std::pair<Note*, Note*> notes = repitchReplaceNote(static_cast<Chord*>(cr), nval, false);
            note = notes.first;
            // The second note of the pair is the end of the tie chain, so input later moves on
            // from the last tied chord, not from the first.
            lastRepitched = notes.second ? notes.second->chord() : nullptr;
        }
    } else {
        Segment* s = setNoteRest(seg, track, nval, duration, stemDirection, false, is.articulationIds(), false,
                                 externalInputState);
        if (s && !externalInputState) {
            // Entering may have replaced the input segment: the input goes on from what was entered.
            is.setSegment(s);
        }
        if (s) {
            // The returned note is the entered chord's top note; a rest gives null.
            if (ChordRest* cr = noteEntryCrAt(s, track); cr && cr->isChord()) {
                note = static_cast<Chord*>(cr)->upNote();
            }
        }
    }

    // An open slur is stretched to the new chord; when the chord found sits at the slur's start
    // tick, the slur is anchored there instead.
    if (Slur* slur = is.slur()) {
        ChordRest* e = searchNote(is.tick(), is.track());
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

    // Re-pitching jumps to the next chord, real-time modes do not advance here, and every other
    // method moves to the next input position.
    if (is.usingNoteEntryMethod(NoteEntryMethod::REPITCH)) {
        noteEntryMoveToNextChord(is, lastRepitched ? static_cast<ChordRest*>(lastRepitched) : is.cr());
    } else if (!is.usingNoteEntryMethod(NoteEntryMethod::REALTIME_AUTO)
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
    // A chord whose first note has no tie is added to directly; in a tied chord the note is added
    // across the tie, with a plain add as fallback when that fails.
    if (!first || (!first->tieFor() && !first->tieBack())) {
        note = addNote(chord, nval, forceAccidental, {}, externalInputState);
    } else {
        note = addNoteToTiedChord(chord, nval, forceAccidental, {});
        if (!note) {
            note = addNote(chord, nval, forceAccidental, {}, externalInputState);
        }
    }
    InputState& is = externalInputState ? *externalInputState : m_inputState;
    if (is.usingNoteEntryMethod(NoteEntryMethod::REPITCH)) {
        noteEntryMoveToNextChord(is, note ? note->chord() : chord);
    } else if (!is.usingNoteEntryMethod(NoteEntryMethod::REALTIME_AUTO)
        && !is.usingNoteEntryMethod(NoteEntryMethod::REALTIME_MANUAL)) {
        // The input moves on only when the chord just entered is at the current input segment, so
        // adding to an earlier chord does not skip ahead.
        if (is.lastSegment() == is.segment()) {
            is.moveToNextInputPos();
        }
    }
    return note;
}

orva::Ret Score::putNote(const Position& p, bool replace)
{
    InputState& is = m_inputState;
    // With no input track yet, voice 0 is used; the track is then rebuilt from the clicked staff.
    const voice_idx_t voice = is.track() == orva::nidx ? 0 : is.voice();
    is.setTrack(p.staffIdx * kVoices + voice);
    is.setSegment(p.segment);
    Staff* st = staff(p.staffIdx);
    if (!p.segment || !st) {
        return orva::Ret(false);
    }

    // In a part score with a track mapping, a track that no master track maps to cannot take
    // notes.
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
        // The user may keep the measure repeat; headless (no context to ask in) the answer is
        // "continue" and the measure repeat gives way to the notes.
        if (iocContext()) {
            MessageBox box(iocContext());
            const MessageBox::Button answer = box.warning(
                orva::trc("engraving", "Note input will remove measure repeat"),
                orva::trc("engraving", "This measure contains a measure repeat. If you enter notes here, it will be deleted. Do you want to continue?"),
                { MessageBox::Ok, MessageBox::Cancel });
            if (answer == MessageBox::Cancel) {
                return orva::Ret(orva::Ret::Code::Cancel);
            }
        }
        if (MeasureRepeat* mr = m->measureRepeatElement(p.staffIdx)) {
            undoRemoveElement(mr);
        }
    }

    const Fraction tick = p.segment->tick();
    DirectionV stemDirection = DirectionV::AUTO;
    const StringData* stringData = nullptr;
    const bool tab = st->isTabStaff(tick);
    if (tab) {
        stringData = st->part() ? st->part()->stringData(tick, p.staffIdx) : nullptr;
        // The drum note is cleared outside drum staves; on a drum staff the drumset gives the stem
        // direction and the voice for the pitch.
        is.setDrumNote(-1);
    } else if (st->isDrumStaff(tick)) {
        const Drumset* ds = noteEntryDrumset(st, tick);
        ON_ASSERT_FAILED(ds) {
            return orva::Ret(false);
        }
        stemDirection = ds->stemDirection(nval.pitch);
        is.setVoice(voice_idx_t(std::clamp(ds->voice(nval.pitch), 0, int(kVoices) - 1)));
    } else {
        is.setDrumNote(-1);
    }

    expandVoice();
    // Only when nothing starts at the input position can an earlier chord or rest reach over it.
    if (!is.cr()) {
        handleOverlappingChordRest(is);
    }
    ChordRest* cr = is.cr();
    // A tied chord here is the start of a tie chain: its first note ties forward but not back.
    const bool tiedChord = cr && cr->isChord() && !static_cast<Chord*>(cr)->notes().empty()
                           && static_cast<Chord*>(cr)->notes().front()->tieFor() && !static_cast<Chord*>(cr)->notes().front()->tieBack();

    bool addToChord = false;
    // Without replace, a click on a chord of the same duration, or on the start of a tie chain,
    // adds to that chord rather than overwriting it; rest mode always overwrites.
    if (!replace && cr && cr->isChord() && !is.rest() && (tiedChord || cr->durationType() == is.duration())) {
        Chord* chord = static_cast<Chord*>(cr);
        if (tab) {
            Note* onString = nullptr;
            for (Note* n : chord->notes()) {
                // On tablature a click on a string that already has a note changes its fretting
                // instead of adding a second note on that string.
                if (n->string() == nval.string) {
                    onString = n;
                    break;
                }
            }
            if (onString) {
                if (stringData) {
                    // The click acts as a second fret digit: fret 1 followed by a click for fret 2
                    // gives 12. If that passes the highest fret, a log line is written and the
                    // click's own fret is used.
                    const int fret = nval.fret + 10 * onString->fret();
                    if (fret > stringData->frets()) {
                        LOGD() << "can't increase fret to " << fret;
                    } else {
                        nval.fret = fret;
                        nval.pitch = stringData->getPitch(nval.string, fret, st, tick);
                    }
                }
                undoChangeFretting(onString, nval.pitch, nval.string, nval.fret, onString->tpc1default(nval.pitch),
                                   onString->tpc2default(nval.pitch));
                setNoteChanged(true);
                return orva::Ret(true);
            }
            addToChord = true;
        } else {
            // Clicking a pitch the chord already has removes it, unless it is the chord's only
            // note; both cases count as done.
            if (Note* same = chord->findNote(nval.pitch)) {
                if (chord->notes().size() > 1) {
                    undoRemoveElement(same);
                }
                return orva::Ret(true);
            }
            addToChord = true;
        }
    }

    bool forceAccidental = false;
    // The accidental is forced only when it does not change the pitch the position already gives,
    // such as picking the alteration the key or an earlier accidental already sets, so it still
    // shows.
    if (is.accidentalType() != AccidentalType::NONE) {
        bool err = false;
        const NoteVal plain = noteValForPosition(p, AccidentalType::NONE, err);
        forceAccidental = !err && plain.pitch == nval.pitch;
    }

    if (addToChord) {
        Note* note = tiedChord
                     ? addNoteToTiedChord(static_cast<Chord*>(cr), nval, forceAccidental, is.articulationIds())
                     : addNote(static_cast<Chord*>(cr), nval, forceAccidental, is.articulationIds(), nullptr);
        // The chosen accidental applies to one note only and is cleared after each entry.
        is.setAccidentalType(AccidentalType::NONE);
        return note ? orva::Ret(true) : orva::Ret(false);
    }

    if (is.rest()) {
        // A pitch of -1 makes the entry a rest.
        nval.pitch = -1;
    }
    Segment* s = setNoteRest(is.segment(), is.track(), nval, is.duration().fraction(), stemDirection, forceAccidental,
                             is.articulationIds(), false, nullptr);
    is.setAccidentalType(AccidentalType::NONE);
    if (!s) {
        return orva::Ret(false);
    }
    // The input moves on only when a chord or rest was at the input position, and not on
    // tablature, where further clicks may still fret the same chord.
    if (cr && !tab) {
        is.moveToNextInputPos();
    }
    return orva::Ret(true);
}

orva::Ret Score::putNote(const orva::PointF& pos, bool replace, bool insert)
{
    Position p;
    const voice_idx_t voice = m_inputState.track() == orva::nidx ? 0 : m_inputState.voice();
    // The point must fall on a staff position in the input voice; otherwise nothing is entered.
    if (!getPosition(&p, pos, voice)) {
        LOGD() << "cannot put note here, get position failed";
        return orva::Ret(false);
    }
    const Fraction tick = p.segment->tick();
    const Staff* st = staff(p.staffIdx);
    if (const StaffType* stt = st ? st->staffType(tick) : nullptr) {
        const double ld = stt->lineDistance().val();
        if (ld != 0.0) {
            // The line is shifted by the staff type's vertical offset in half line-spaces plus its
            // step offset: an offset of one line distance with step offset 0 moves the line up by
            // 2.
            p.line -= int(2.0 * stt->yoffset().val() / ld + stt->stepOffset());
        }
    }
    const bool tab = st && st->isTabStaff(tick);
    // Tablature clicks never re-pitch; insertion or the timewise method take precedence over a
    // plain entry.
    if (m_inputState.usingNoteEntryMethod(NoteEntryMethod::REPITCH) && !tab) {
        return repitchNote(p, replace);
    }
    if (insert || m_inputState.usingNoteEntryMethod(NoteEntryMethod::TIMEWISE)) {
        return insertChordByInsertingTime(p);
    }
    return putNote(p, replace);
}

std::pair<Note*, Note*> Score::repitchReplaceNote(Chord* chord, const NoteVal& nval, bool forceAccidental)
{
    ON_ASSERT_FAILED(chord) {
        return { nullptr, nullptr };
    }
    Note* note = Factory::createNote(chord);
    // The new note is built first so its spellings are known before the tied notes are re-pitched
    // to match it.
    note->setParent(chord);
    note->setTrack(chord->track());
    note->setNval(nval);

    // Back ties into the chord are removed, because their start notes would keep the old pitch.
    for (Note* n : chord->notes()) {
        if (Tie* tb = n->tieBack()) {
            undoRemoveElement(tb);
        }
    }
    ChordLine* chordLine = nullptr;
    // The chord line is cloned before the old notes go and added again once the new note is in
    // place.
    if (ChordLine* cl = chord->chordLine()) {
        chordLine = static_cast<ChordLine*>(cl->clone());
        undoRemoveElement(cl);
    }

    Note* firstTied = nullptr;
    Note* last = note;
    Tie* tf = chord->notes().empty() ? nullptr : chord->notes().front()->tieFor();
    // Each chord along the forward tie chain keeps only its tied note, which takes the new pitch
    // and spellings; the walk ends at the first note without a forward tie, or after the guard
    // count of steps.
    if (tf && tf->endNote()) {
        Note* tn = tf->endNote();
        firstTied = tn;
        for (int guard = 0; tn && guard < 100000; ++guard) {
            const std::vector<Note*> others = tn->chord()->notes();
            for (Note* o : others) {
                if (o != tn) {
                    undoRemoveElement(o);
                }
            }
            undoChangePitch(tn, nval.pitch, note->tpc1(), note->tpc2());
            last = tn;
            tn = tn->tieFor() ? tn->tieFor()->endNote() : nullptr;
        }
    }

    // The old notes are copied out first, because removing them changes the chord's note list.
    const std::vector<Note*> old = chord->notes();
    for (Note* n : old) {
        // The chain continues from the new note; the old notes leave without a tie.
        if (Tie* t = n->tieFor()) {
            undoRemoveElement(t);
        }
        undoRemoveElement(n);
    }
    undoAddElement(note);
    if (chordLine) {
        chordLine->setParent(chord);
        chordLine->setTrack(chord->track());
        undoAddElement(chordLine);
    }
    if (forceAccidental) {
        undoAddElement(noteEntryForcedAccidental(this, note, nval));
    }
    setNoteChanged(true);
    // A new tie joins the new note to the first note of the old chain, so the chain stays tied.
    if (firstTied) {
        Tie* tie = Factory::createTie(note);
        tie->setStartNote(note);
        tie->setEndNote(firstTied);
        tie->setTick(chord->tick());
        tie->setTick2(firstTied->chord()->tick());
        tie->setTrack(note->track());
        undoAddElement(tie);
    }
    // The last chained note is selected, and the pair returned is the new note and that last note,
    // which is the new note itself when there was no chain.
    select(last, SelectType::SINGLE, 0);
    return { note, last };
}

orva::Ret Score::repitchNote(const Position& p, bool replace)
{
    InputState& is = m_inputState;
    Staff* st = staff(p.staffIdx);
    if (!p.segment || !st) {
        return orva::Ret(false);
    }
    const Fraction tick = p.segment->tick();
    const ClefType clef = st->clef(tick);
    NoteVal nval;
    const Drumset* ds = noteEntryDrumset(st, tick);
    // On a drum staff with a chosen drum note, that note is the pitch; otherwise the pitch is
    // computed from line, clef and accidental as for a pitched click.
    if (ds && is.drumNote() != -1) {
        nval.pitch = is.drumNote();
    } else {
        int alter = 0;
        if (is.accidentalType() != AccidentalType::NONE) {
            alter = int(Accidental::subtype2value(is.accidentalType()));
        } else {
            bool error = false;
            Measure* m = p.segment->measure();
            alter = m ? int(m->findAccidental(p.segment, p.staffIdx, p.line, error)) : 0;
            if (error) {
                return orva::Ret(false);
            }
        }
        const int step = absStep(p.line, clef);
        nval.pitch = step2pitch(step) + alter + 12 * (step / 7);
        if (style().value(Sid::concertPitch).value<bool>()) {
            nval.tpc1 = step2tpc(step % 7, AccidentalVal(alter));
        } else {
            nval.tpc2 = step2tpc(step % 7, AccidentalVal(alter));
            const Part* part = st->part();
            const Instrument* instr = part ? part->instrument(tick) : nullptr;
            nval.pitch += instr ? instr->transpose().chromatic : 0;
        }
    }
    if (!is.segment()) {
        return orva::Ret(false);
    }
    ChordRest* cr = is.cr();
    if (!cr) {
        // When the input position has no chord or rest, the first one after it on the track is
        // re-pitched.
        for (Segment* s = is.segment()->next1(SegmentType::ChordRest); s && !cr; s = s->next1(SegmentType::ChordRest)) {
            cr = noteEntryCrAt(s, is.track());
        }
    }
    if (!cr) {
        return orva::Ret(false);
    }
    // A rest is passed over and still counts as done, so re-pitching keeps walking through a
    // passage.
    if (cr->isRest()) {
        noteEntryMoveToNextChord(is, cr);
        return orva::Ret(true);
    }
    bool forceAccidental = false;
    if (is.accidentalType() != AccidentalType::NONE) {
        bool err = false;
        forceAccidental = !err && noteValForPosition(p, AccidentalType::NONE, err).pitch == nval.pitch;
    }
    Chord* chord = static_cast<Chord*>(cr);
    // Without replace the pitch joins the chord; otherwise the chord's notes and its tie chain are
    // replaced.
    if (!replace) {
        return orva::Ret(addPitchToChord(nval, chord, nullptr, forceAccidental) != nullptr);
    }
    const std::pair<Note*, Note*> notes = repitchReplaceNote(chord, nval, forceAccidental);
    setChordChanged(true);
    noteEntryMoveToNextChord(is, notes.second ? notes.second->chord() : chord);
    return orva::Ret(true);
}

orva::Ret Score::insertChordByInsertingTime(const Position& p)
{
    EngravingItem* el = selection().element();
    // Inserting works only from a selected note or rest, on a segment inside a measure.
    if (!el || !(el->isNote() || el->isRest()) || !p.segment || !p.segment->measure()) {
        return orva::Ret(false);
    }
    // Time cannot be made inside a tuplet.
    if (ChordRest* cr = noteEntryCrAt(p.segment, m_inputState.track()); cr && cr->tuplet()
        && cr->tuplet()->elements().front() != cr) {
        Quenor::_error = TsError::CANNOT_INSERT_TUPLET;
        Quenor::_errorIsWarning = false;
        return orva::Ret(false);
    }
    // Two-chord tremolos on the segment are removed in every track, since the inserted time
    // separates their chords.
    for (track_idx_t t = 0; t < ntracks(); ++t) {
        EngravingItem* e = p.segment->element(t);
        if (e && e->isChord() && static_cast<Chord*>(e)->tremoloTwoChord()) {
            undoRemoveElement(static_cast<Chord*>(e)->tremoloTwoChord());
        }
    }
    const Fraction len = m_inputState.duration().fraction();
    const Fraction tick = p.segment->tick();
    Measure* measure = p.segment->measure();
    // In a multimeasure rest the first real measure is lengthened.
    if (measure->isMMRest() && measure->mmRestFirst()) {
        measure = measure->mmRestFirst();
    }
    // The measure grows by the input duration: 1920 ticks plus a 480-tick note gives 2400.
    const Fraction newLen = measure->ticks() + len;

    undoInsertTime(tick, len);
    // Each score of the master, or this score alone, gets the time inserted, its measure
    // lengthened, and its segments from the tick on shifted by the length.
    for (Score* s : masterScore() ? masterScore()->scoreList() : std::vector<Score*> { this }) {
        s->undo(new InsertTime(s, tick, len));
        Measure* m = s->tick2measure(tick);
        if (!m) {
            continue;
        }
        s->undo(new ChangeMeasureLen(m, newLen));
        for (Segment* seg = m->findSegment(SegmentType::ChordRest, tick); seg; seg = seg->next()) {
            seg->undoChangeProperty(Pid::TICK, seg->rtick() + len);
        }
    }

    Score* ms = masterScore() ? static_cast<Score*>(masterScore()) : this;
    Measure* m = ms->tick2measure(tick);
    if (m) {
        for (track_idx_t track = 0; track < ms->ntracks(); ++track) {
            Segment* first = m->first(SegmentType::ChordRest);
            EngravingItem* fe = first ? first->element(track) : nullptr;
            // A full-measure rest is replaced: one starting later keeps its length, and one at the
            // measure start becomes a rest of the new measure length, which already fills the
            // track.
            if (fe && fe->isRest() && static_cast<Rest*>(fe)->durationType().isMeasure()) {
                Rest* r = static_cast<Rest*>(fe);
                const Fraction rtick = r->tick();
                const Fraction rlen = r->ticks();
                ms->undoRemoveElement(r);
                if (rtick != m->tick()) {
                    ms->setRest(rtick, track, rlen, false, nullptr);
                } else {
                    ms->setRest(rtick, track, newLen, false, nullptr);
                    continue;
                }
            }
            ChordRest* cr = ms->findCR(tick, track);
            // A chord or rest that starts before the tick and sounds past it grows by the inserted
            // length: one at 0 lasting 960, cut at 480 with 480 inserted, becomes 1440, split into
            // note values.
            if (cr && cr->tick() < tick && cr->tick() + cr->actualTicks() > tick) {
                const Fraction crTick = cr->tick();
                const Fraction total = cr->ticks() + len;
                if (cr->isChord()) {
                    Chord* prev = static_cast<Chord*>(cr->clone());
                    ms->undoRemoveElement(cr);
                    Fraction t = crTick;
                    Chord* copyFrom = prev;
                    for (const TDuration& d : toDurationList(total, true, 4, true)) {
                        // The first piece is built from the clone, each later one from the piece
                        // before it.
                        Chord* c = ms->addChord(t, d, copyFrom, copyFrom != prev, nullptr);
                        if (!c) {
                            break;
                        }
                        copyFrom = c;
                        t += d.fraction();
                    }
                    // The clone is only a template and never joins the score, so it is deleted
                    // once the pieces exist.
                    delete prev;
                } else {
                    ms->undoRemoveElement(cr);
                    ms->setRest(crTick, track, total, false, nullptr);
                }
                continue;
            }
            // Other voices present in the measure get a rest over the new time, so no track has a
            // gap there.
            if (m->hasVoice(track)) {
                ms->setRest(tick, track, len, false, nullptr, true);
            }
        }
    }
    // The segment at the tick is fetched or created in the lengthened measure, and the note
    // replaces what is there.
    Segment* seg = measure->undoGetSegment(SegmentType::ChordRest, tick);
    Position pos = p;
    pos.segment = seg;
    putNote(pos, true);
    return orva::Ret(true);
}
}
