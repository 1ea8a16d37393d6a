// Pitch commands on the selected notes: semitone, staff-line and octave steps on standard staves,
// frets and strings on tablature, instruments of a drum set; intervals added beside notes;
// tuning and spelling changes.

#include <algorithm>

#include "global/log.h"

#include "engraving/dom/accidental.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/drumset.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/instrument.h"
#include "engraving/dom/laissezvib.h"
#include "engraving/dom/lyrics.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/note.h"
#include "engraving/dom/part.h"
#include "engraving/dom/pitchspelling.h"
#include "engraving/dom/quenor.h"
#include "engraving/dom/rest.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/select.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stafftype.h"
#include "engraving/dom/stringdata.h"
#include "engraving/dom/tie.h"
#include "engraving/dom/utils.h"
#include "engraving/style/style.h"

#include "transpose/transpose.h"

using namespace tes::engraving;

namespace {
//! One semitone up or down with its spelling: the next letter lowered or the same letter raised,
//! by the key and the accidental in force. The outputs stay untouched outside 0 to 127.
void upDownChromatic(bool up, int pitch, Note* note, Key key, int tpc1, int tpc2, int& newPitch, int& newTpc1,
                     int& newTpc2)
{
    // Spelling is worked out on the tpc the staff shows: the concert one when the note is in
    // concert pitch, else the written one; the other tpc is derived from it at the end.
    const bool concert = note->concertPitch();
    int t = concert ? tpc1 : tpc2;
    // The tpc is mapped to a value compared with the accidental in force; for example t = 14 gives
    // floor(15 / 7.0) - 2 = 0.
    const int a = static_cast<int>(std::floor((t + 1) / 7.0)) - 2;
    const Measure* m = note->chord() ? note->chord()->measure() : nullptr;
    // Without a measure the accidental in force counts as 0, so only the key and the tpc choose
    // the spelling.
    const int s = m ? static_cast<int>(m->findAccidental(note)) : 0;
    const int k = static_cast<int>(key);
    // The bounds keep the new pitch within 0 to 127; at 127 going up or 0 going down, the outputs
    // are left as the caller set them.
    if (up && pitch <= 126) {
        newPitch = pitch + 1;
        // Adding 7 keeps the letter and raises it; subtracting 5 takes the next letter up. With t
        // = 14 in key 0, 14 > 17 fails, so t becomes 21.
        t = (a >= s && t > k + 17) ? t - 5 : t + 7;
    } else if (!up && pitch >= 1) {
        newPitch = pitch - 1;
        // Going down, subtracting 7 lowers the same letter and adding 5 takes the letter below.
        t = (s < a || t > k + 14) ? t - 7 : t + 5;
    } else {
        return;
    }
    if (concert) {
        newTpc1 = t;
        // The tpc shown is set first, and the other is derived by the note's own transposition, so
        // both stay consistent for transposing staves.
        newTpc2 = note->transposeTpc(t);
    } else {
        newTpc2 = t;
        newTpc1 = note->transposeTpc(t);
    }
}
}

namespace {
// The end of a pitch run that cannot go on (a tablature string or fret out of range).
struct UpDownStop {};

// These element kinds are moved vertically by the pitch commands instead of changing any pitch;
// null gives false.
bool epIsNudged(const EngravingItem* e)
{
    return e && (e->type() == ElementType::ARTICULATION || e->type() == ElementType::ORNAMENT || e->type() == ElementType::TAPPING || e->isTextBase());
}

void epNudge(EngravingItem* e, bool up, double step)
{
    // The step is in spatium units, so the distance scales with the element's size; negative y
    // moves the element up.
    const double d = step * e->spatium();
    orva::PointF off = e->offset();
    off.setY(off.y() + (up ? -d : d));
    // The offset is stored unstyled so the change is undoable and counts as a user offset.
    e->undoChangeProperty(Pid::OFFSET, PropertyValue::fromValue(off), PropertyFlags::UNSTYLED);
}
}

void Score::upDown(bool up, UpDownMode mode)
{
    std::vector<Note*> notes = selection().uniqueNotes(orva::nidx, true);
    // With no notes only the selection-changed flag is set, so views still refresh.
    if (notes.empty()) {
        setSelectionChanged(true);
        return;
    }
    // On tablature, notes are handled string by string: ascending string numbers when going up,
    // descending when going down. The stable sort keeps the selection order of notes on the same
    // string.
    std::stable_sort(notes.begin(), notes.end(), [up](const Note* a, const Note* b) {
        return up ? a->string() < b->string() : a->string() > b->string();
    });
    for (Note* note : notes) {
        Chord* chord = note->chord();
        const Fraction tick = chord->tick();
        Staff* st = note->staff();
        Part* part = st ? st->part() : nullptr;
        // Notes without a staff or part are skipped and the run goes on.
        if (!st || !part) {
            continue;
        }
        const Key key = st->keySigEvent(tick).key();
        const int pitch = note->pitch();
        const int tpc1 = note->tpc1();
        const int tpc2 = note->tpc2();
        int string = note->string();
        int fret = note->fret();
        const int pitchOffset = st->pitchOffset(tick);
        int newPitch = pitch;
        int newTpc1 = tpc1;
        int newTpc2 = tpc2;
        const StaffType* stt = st->staffType(tick);
        const bool tab = stt && stt->group() == StaffGroup::TAB;
        const Instrument* instr = part->instrument(tick);
        // String data may be null on staves without it; each branch that needs it checks before
        // use.
        const StringData* sd = part->stringData(tick, st->idx());

        if (tab) {
            switch (mode) {
            case UpDownMode::Octave: {
                // An octave on tablature moves to the neighbouring visual string and keeps the
                // pitch, finding the fret on that string.
                const int visual = stt->physStringToVisual(string) + (up ? -1 : 1);
                if (!sd || visual < 0 || visual >= sd->strings()) {
                    // The return leaves the whole command, not just this note: notes after it stay
                    // unchanged and the selection-changed flag is not set.
                    return;
                }
                string = stt->visualStringToPhys(visual);
                fret = sd->fret(pitch, string, st, tick);
                if (fret == -1) {
                    return;
                }
                break;
            }
            case UpDownMode::Diatonic:
                // Diatonic mode on tablature takes a chromatic step here; the string and fret are
                // found again later from the new pitch.
                upDownChromatic(up, pitch, note, key, tpc1, tpc2, newPitch, newTpc1, newTpc2);
                break;
            case UpDownMode::Chromatic: {
                if (!sd || sd->frets() == 0) {
                    LOGD() << "upDown tab chromatic: no frets?";
                    return;
                }
                fret += up ? 1 : -1;
                // The fret may go from 0 up to the instrument's fret count, both ends included.
                if (fret < 0 || fret > sd->frets()) {
                    LOGD() << "upDown tab in-string: out of fret range";
                    return;
                }
                upDownChromatic(up, pitch, note, key, tpc1, tpc2, newPitch, newTpc1, newTpc2);
                // The new pitch plus the staff's pitch offset must equal what the string gives at
                // the new fret; bent-back notes skip this check.
                if (!note->bendBack() && newPitch + pitchOffset != sd->getPitch(string, fret, st, tick)) {
                    LOGD() << "upDown tab in-string: pitch mismatch";
                    return;
                }
                // The fret is changed here, and the pitch follows below through undoChangePitch,
                // because newPitch now differs.
                note->undoChangeProperty(Pid::FRET, fret);
                break;
            }
            }
        } else if (instr && instr->useDrumset()) {
            // A drum set kept by an instrument that no longer uses it does not count.
            if (const Drumset* ds = instr->drumset()) {
                // The drum set picks the neighbouring instrument pitch, and the tpc is the nearest
                // spelling in C, so both tpcs are equal.
                newPitch = up ? ds->nextPitch(pitch) : ds->prevPitch(pitch);
                newTpc1 = pitch2tpc(newPitch, Key::C, Prefer::Nearest);
                newTpc2 = newTpc1;
            }
        } else {
            switch (mode) {
            case UpDownMode::Chromatic:
                upDownChromatic(up, pitch, note, key, tpc1, tpc2, newPitch, newTpc1, newTpc2);
                break;
            case UpDownMode::Octave:
                // The limits keep the result between 0 and 127: 115 + 12 = 127 and 12 - 12 = 0;
                // otherwise the pitch is unchanged.
                if (up && pitch <= 115) {
                    newPitch = pitch + 12;
                } else if (!up && pitch > 11) {
                    newPitch = pitch - 12;
                }
                break;
            case UpDownMode::Diatonic:
                upDownDiatonic(up, note, newPitch, newTpc1, newTpc2);
                break;
            }
        }

        // When neither pitch nor spelling changed, only a tablature octave move of string or fret
        // remains to be applied, and then the chord's fretting is updated.
        if (newPitch == pitch && newTpc1 == tpc1 && newTpc2 == tpc2) {
            if (tab) {
                bool changed = false;
                if (string != note->string()) {
                    note->undoChangeProperty(Pid::STRING, string);
                    changed = true;
                }
                if (fret != note->fret()) {
                    note->undoChangeProperty(Pid::FRET, fret);
                    changed = true;
                }
                if (changed && sd) {
                    sd->fretChords(chord);
                }
            }
        } else {
            // A user accidental does not survive a step; an octave keeps it.
            if (mode != UpDownMode::Octave) {
                // Linked copies of the note, possibly in other scores, lose their accidentals too,
                // each removed through its own score.
                for (EngravingObject* o : note->linkList()) {
                    Note* ln = static_cast<Note*>(o);
                    if (Accidental* a = ln->accidental()) {
                        ln->score()->doUndoRemoveElement(a);
                    }
                }
            }
            undoChangePitch(note, newPitch, newTpc1, newTpc2);
            // After a diatonic step, notes on staves with string data are given a string and fret
            // for the new pitch; if none fits, the fretting stays as it was.
            if (mode == UpDownMode::Diatonic && sd) {
                int nString = note->string();
                int nFret = note->fret();
                if (sd->convertPitch(newPitch, st, tick, &nString, &nFret)) {
                    undoChangeFretting(note, newPitch, nString, nFret, newTpc1, newTpc2);
                }
            }
        }
        // This is set once per handled note, so the changed pitch is played back.
        setPlayNote(true);
    }
    setSelectionChanged(true);
}

void Score::upDownDiatonic(bool up, Note* note, int& newPitch, int& newTpc1, int& newTpc2)
{
    // The first note of a tie chain gives the line and chord, so every note of the chain is
    // stepped from the same start.
    Note* n = note->firstTiedNote();
    Chord* chord = n->chord();
    const Fraction tick = chord->tick();
    // The staff used is the one the chord is drawn on, including any cross-staff move, since its
    // clef gives the line.
    const staff_idx_t vStaffIdx = chord->staffIdx() + chord->staffMove();
    Staff* vStaff = staff(vStaffIdx);
    if (!vStaff) {
        return;
    }
    const int newLine = n->line() + (up ? -1 : 1);
    bool error = false;
    // The accidental in force on the new line decides the pitch, so the step follows the measure's
    // accidentals. When the lookup reports an error, the natural value is used instead.
    int accVal = static_cast<int>(chord->measure()->findAccidental(chord->segment(), vStaffIdx, newLine, error));
    if (error) {
        accVal = static_cast<int>(Accidental::subtype2value(AccidentalType::NONE));
    }
    const int step = absStep(newLine, vStaff->clef(tick));
    // Pitch is built from the absolute step: twelve semitones per seven steps, plus the step's
    // natural pitch and the accidental.
    const int p = (step / 7) * 12 + step2pitch(step) + accVal;
    // Results below 1 or above 127 leave the outputs untouched, so the caller sees no change.
    if (p < 1 || p > 127) {
        return;
    }
    const int tpc = step2tpc(step % 7, AccidentalVal(accVal));
    newPitch = p;
    newTpc1 = tpc;
    newTpc2 = tpc;
    if (note->concertPitch()) {
        newTpc2 = n->transposeTpc(tpc);
    } else {
        // The step was taken in written pitch.
        newPitch = p + vStaff->transpose(tick).chromatic;
        newTpc1 = n->transposeTpc(tpc);
    }
}

void Score::upDownDelta(int pitchDelta)
{
    const bool up = pitchDelta > 0;
    // The delta is taken one semitone at a time, so each step is spelled from the last; zero does
    // nothing.
    for (int i = 0; i < std::abs(pitchDelta); ++i) {
        upDown(up, UpDownMode::Chromatic);
    }
}

void Score::cmdPitchUp()
{
    cmdPitchStep(true);
}

void Score::cmdPitchDown()
{
    cmdPitchStep(false);
}

void Score::cmdPitchStep(bool up)
{
    EngravingItem* e = selection().element();
    const DirectionV dir = up ? DirectionV::UP : DirectionV::DOWN;
    // One selected element is checked in order: lyrics change verse, nudged kinds move, rests
    // move; anything else changes the pitch of the notes.
    if (e && e->type() == ElementType::LYRICS) {
        cmdMoveLyrics(static_cast<Lyrics*>(e), dir);
    } else if (epIsNudged(e)) {
        epNudge(e, up, Quenor::nudgeStep);
    } else if (e && e->isRest()) {
        cmdMoveRest(static_cast<Rest*>(e), dir);
    } else {
        upDown(up, UpDownMode::Chromatic);
    }
}

void Score::cmdPitchUpOctave()
{
    EngravingItem* e = selection().element();
    if (epIsNudged(e)) {
        epNudge(e, true, Quenor::nudgeStep10);
    } else {
        upDown(true, UpDownMode::Octave);
    }
}

void Score::cmdPitchDownOctave()
{
    EngravingItem* e = selection().element();
    if (epIsNudged(e)) {
        epNudge(e, false, Quenor::nudgeStep10);
    } else {
        upDown(false, UpDownMode::Octave);
    }
}

void Score::cmdMoveRest(Rest* rest, DirectionV dir)
{
    if (!rest) {
        return;
    }
    const StaffType* stt = rest->staffType();
    // A rest moves by one staff line: the spatium times the staff type's line distance, or one
    // spatium without a staff type.
    const double step = rest->spatium() * (stt ? stt->lineDistance().val() : 1.0);
    orva::PointF off = rest->offset();
    if (dir == DirectionV::UP) {
        off.setY(off.y() - step);
    } else if (dir == DirectionV::DOWN) {
        off.setY(off.y() + step);
    }
    // Any direction other than up or down leaves the offset as it was, but the property change is
    // still recorded.
    rest->undoChangeProperty(Pid::OFFSET, PropertyValue::fromValue(off), PropertyFlags::NOSTYLE);
}

void Score::cmdMoveLyrics(Lyrics* lyrics, DirectionV dir)
{
    if (!lyrics) {
        return;
    }
    // Moving up lowers the verse number; at verse 0 moving up does nothing.
    const int verse = lyrics->verse() + (dir == DirectionV::UP ? -1 : 1);
    if (verse >= 0) {
        lyrics->undoChangeProperty(Pid::NO, verse);
    }
}

void Score::cmdPadNoteIncreaseTAB()
{
    const int t = static_cast<int>(m_inputState.duration().type());
    // Only duration types 1 to 12 map to a pad one below them; other types do nothing.
    if (t >= 1 && t <= 12) {
        padToggle(static_cast<Pad>(t - 1));
    }
}

void Score::cmdPadNoteDecreaseTAB()
{
    const int t = static_cast<int>(m_inputState.duration().type());
    // Duration types up to 11 map to the pad one above them.
    if (t <= 11) {
        padToggle(static_cast<Pad>(t + 1));
    }
}

//---------------------------------------------------------------------------------------------
// Intervals
//---------------------------------------------------------------------------------------------

void Score::addInterval(int interval, const std::vector<Note*>& nl)
{
    const bool listSel = selection().isList();
    const bool single = listSel && nl.size() == 1;
    // A lone selected note with a forward tie will leave just one note selected at the end.
    const bool selectFirst = single && nl.front()->tieFor();
    std::vector<Note*> sorted = nl;
    std::stable_sort(sorted.begin(), sorted.end(), [](const Note* a, const Note* b) {
        return a->chord()->tick() < b->chord()->tick();
    });
    std::vector<Note*> work;
    for (Note* n : sorted) {
        // Each note brings along the notes tied after it; a note already gathered ends that chain,
        // so a shared chain is handled once. Gathered notes are taken out of a list selection.
        for (Note* c = n; c; c = c->tieFor() ? c->tieFor()->endNote() : nullptr) {
            if (std::find(work.begin(), work.end(), c) != work.end()) {
                break;
            }
            if (listSel && c->selected()) {
                selection().remove(c);
                c->setSelected(false);
            }
            work.push_back(c);
        }
    }
    // An interval counts both ends, so a third (3) is 2 lines and a third down (-3) is -2 lines; a
    // unison is 0.
    const int steps = interval >= 0 ? interval - 1 : interval + 1;
    const bool applyAcc = m_inputState.noteEntryMode() && m_inputState.accidentalType() != AccidentalType::NONE;
    // Octave multiples with no accidental to apply copy the pitch and spelling; an octave (8)
    // gives steps 7 and adds 12 semitones.
    const bool byLine = (steps % 7) != 0 || applyAcc;
    const int octaveSemitones = (steps / 7) * 12;
    std::vector<Note*> toSelect;
    Note* waiting = nullptr;
    for (Note* n : work) {
        Chord* c = n->chord();
        const Fraction tick = c->tick();
        NoteVal v;
        bool addable = false;
        bool forceAcc = false;
        Staff* st = n->staff();
        if (st && st->isDrumStaff(tick)) {
            const Instrument* instr = st->part()->instrument(tick);
            const Drumset* ds = instr ? instr->drumset() : nullptr;
            if (ds) {
                // On a drum staff the drum set picks the pitch for the target line. Only a valid
                // pitch that has a notehead can be added.
                v.pitch = ds->defaultPitchForLine(n->line() - steps);
                v.headGroup = ds->isValid(v.pitch) ? ds->noteHead(v.pitch) : NoteHeadGroup(-1);
                addable = ds->isValid(v.pitch) && v.headGroup != NoteHeadGroup(-1);
            }
        } else if (byLine) {
            Staff* vStaff = staff(c->staffIdx() + c->staffMove());
            if (vStaff) {
                const ClefType clef = vStaff->clef(tick);
                const Key key = vStaff->keySigEvent(tick).key();
                // Lines count downward, so subtracting the steps moves a positive interval up the
                // staff.
                const int line = n->line() - steps;
                int tpc = 0;
                if (applyAcc) {
                    const int a = static_cast<int>(Accidental::subtype2value(m_inputState.accidentalType()));
                    const int step = absStep(line, clef);
                    v.pitch = (step / 7) * 12 + step2pitch(step) + a;
                    // When the chosen accidental gives the pitch the key already gives on that
                    // line, a user accidental is still added to the new note.
                    forceAcc = v.pitch == line2pitch(line, clef, key);
                    tpc = step2tpc(step % 7, AccidentalVal(a));
                } else {
                    v.pitch = line2pitch(line, clef, key);
                    tpc = pitch2tpc(v.pitch, key, Prefer::Nearest);
                }
                const Interval i = vStaff->transpose(tick);
                if (i.isZero()) {
                    v.tpc1 = tpc;
                    v.tpc2 = tpc;
                } else if (style().value(Sid::concertPitch).value<bool>()) {
                    Interval r = i;
                    r.flip();
                    v.tpc1 = tpc;
                    v.tpc2 = Transpose::transposeTpc(tpc, r, true);
                } else {
                    // In written pitch the concert pitch adds the staff's chromatic interval, and
                    // tpc1 comes from the interval itself.
                    v.pitch += i.chromatic;
                    v.tpc2 = tpc;
                    v.tpc1 = Transpose::transposeTpc(tpc, i, true);
                }
                addable = v.pitch >= 0 && v.pitch <= 127;
            }
        } else {
            v.pitch = n->pitch() + octaveSemitones;
            v.tpc1 = n->tpc1();
            v.tpc2 = n->tpc2();
            addable = v.pitch >= 0 && v.pitch <= 127;
        }
        // A note that cannot get its interval is kept for reselection, so the selection is not
        // lost.
        if (!addable) {
            toSelect.push_back(n);
            continue;
        }
        Note* nn = Factory::createNote(c);
        nn->setParent(c);
        nn->setTrack(c->track());
        nn->setNval(v, tick);
        undoAddElement(nn);
        if (forceAcc) {
            Accidental* a = Factory::createAccidental(nn);
            a->setAccidentalType(m_inputState.accidentalType());
            a->setRole(AccidentalRole::USER);
            a->setParent(nn);
            undoAddElement(a);
        }
        // When the source note was tied from the previous one, the tie waiting on the last new
        // note is ended here and added.
        if (n->tieBack() && waiting && waiting->tieFor()) {
            Tie* tie = waiting->tieFor();
            tie->setEndNote(nn);
            tie->setTick2(nn->tick());
            nn->setTieBack(tie);
            undoAddElement(tie);
            waiting = nullptr;
        }
        if (Tie* tf = n->tieFor()) {
            // The new note copies the kind of the source's forward tie: a laissez vibrer or a
            // normal tie.
            Tie* tie = tf->isLaissezVib() ? Factory::createLaissezVib(nn) : Factory::createTie(nn);
            tie->setStartNote(nn);
            tie->setTick(nn->tick());
            tie->setTrack(nn->track());
            nn->setTieFor(tie);
            if (tie->isLaissezVib()) {
                // A laissez vibrer has no end to wait for.
                nn->setTieFor(nullptr);
                tie->setParent(nn);
                undoAddElement(tie);
            } else {
                // A normal tie is added only once the next note of the chain gets its new note.
                waiting = nn;
            }
        }
        setPlayNote(true);
        if (listSel) {
            toSelect.push_back(nn);
        }
    }
    // A tie whose chain ended without a next note is not kept.
    if (waiting && waiting->tieFor() && !waiting->tieFor()->endNote()) {
        // The tie was never added to the score, so it is deleted directly rather than removed
        // through undo.
        Tie* t = waiting->tieFor();
        waiting->setTieFor(nullptr);
        delete t;
    }
    if (m_inputState.noteEntryMode()) {
        // In note entry the accidental applies to one interval only.
        m_inputState.setAccidentalType(AccidentalType::NONE);
    }
    if (!toSelect.empty()) {
        if (selectFirst) {
            select(toSelect.front(), SelectType::SINGLE, 0);
        } else {
            for (Note* n : toSelect) {
                select(n, SelectType::ADD, 0);
            }
        }
        // In note entry on the input chord, the cursor moves on after a single added interval.
        if (single && !sorted.empty() && m_inputState.cr() == sorted.front()->chord()) {
            m_inputState.moveToNextInputPos();
        }
    }
}

//---------------------------------------------------------------------------------------------
// Tuning and spelling
//---------------------------------------------------------------------------------------------

void Score::undoChangeTuning(Note* note, double tuning)
{
    // A null note is ignored.
    if (note) {
        note->undoChangeProperty(Pid::TUNING, tuning);
    }
}

void Score::undoChangeTpc(Note* note, int tpc)
{
    // A null note is ignored; the tpc change itself goes through the note's property.
    if (note) {
        note->undoChangeProperty(Pid::TPC, tpc);
    }
}
