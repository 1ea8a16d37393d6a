/*
 * Rewrites the pitches, frets and spellings of the notes on one staff after its capo parameters
 * change, within a tick range. updateNotationForCapoChange fills an UpdateCtx from the new
 * parameters, lays out the range and picks one handler by the first parameter that differs. The
 * handler sets either the semitone shift in fretDelta or the updateStrings flag, then calls
 * applyCapoTranspose. That walk passes every note of the staff's chords and grace chords in range
 * to update or updateString, and refits the frets of standard bends. Notes change directly, and a
 * pitch outside 0..127 is skipped.
 */
#include "editcapo.h"

#include <limits>

#include "global/log.h"

#include "engraving/dom/chord.h"
#include "engraving/dom/guitarbend.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/note.h"
#include "engraving/dom/part.h"
#include "engraving/dom/pitchspelling.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stringdata.h"

using namespace tes::engraving;

namespace {
using Mode = CapoParams::TransposeMode;

// A note whose pitch would leave the MIDI range keeps its pitch.
void capoSetPitch(Note* note, int pitch)
{
    if (pitch < 0 || pitch > 127) {
        LOGD() << "capo leaves note at pitch " << note->pitch() << ": " << pitch << " is out of range";
        return;
    }
    note->setPitch(pitch, true);
}

// Chooses the nearest spelling for the pitch the note now has. Both update paths end here, except
// the early return in updateString, so a note is respelled even when its pitch stayed.
void capoRespell(Note* note)
{
    note->setTpcFromPitch(Prefer::Nearest);
}
}

void EditCapo::updateNotationForCapoChange(const CapoParams& o, const CapoParams& n, const Staff* staff, int startTick,
                                           int endTick)
{
    // Without a staff that belongs to a score nothing happens. The context takes all its settings
    // from the new parameters.
    if (!staff || !staff->score()) {
        return;
    }
    UpdateCtx ctx;
    ctx.staff = staff;
    ctx.ignoredStrings = n.ignoredStrings;
    ctx.fretPosition = n.fretPosition;
    ctx.transposeMode = n.transposeMode;
    ctx.active = n.active;
    Score* score = staff->score();
    // An endTick of -1 becomes the largest whole-tick fraction, so the layout range runs to the
    // end of the score.
    const Fraction end = endTick == -1 ? Fraction(std::numeric_limits<int>::max(), 1) : Fraction::fromTicks(endTick);
    score->setLayout(end, staff->idx(), nullptr);
    // Only the first difference is handled, in the order mode, fret, ignored strings, active. If
    // mode and fret change together, handleModeChange runs alone; for example, TAB at fret 2 to
    // STANDARD at fret 5 shifts notes by +5.
    if (o.transposeMode != n.transposeMode) {
        handleModeChange(o, n, startTick, endTick, ctx);
    } else if (o.fretPosition != n.fretPosition) {
        handleFretChange(o, n, startTick, endTick, ctx);
    } else if (o.ignoredStrings != n.ignoredStrings) {
        handleStringChanged(o, n, startTick, endTick, ctx);
    } else if (o.active != n.active) {
        handleActiveChanged(o, n, startTick, endTick, ctx);
    }
}

void EditCapo::handleModeChange(const CapoParams& o, const CapoParams& n, int startTick, int endTick, UpdateCtx& ctx)
{
    const bool oldPlain = o.transposeMode == Mode::PLAYBACK || o.transposeMode == Mode::TAB;
    const bool newPlain = n.transposeMode == Mode::PLAYBACK || n.transposeMode == Mode::TAB;
    // PLAYBACK and TAB count alike, so only a move into or out of STANDARD shifts notes. With the
    // capo at 3, TAB to STANDARD gives +3 and STANDARD to PLAYBACK gives -3. PLAYBACK to TAB gives
    // 0, which still respells notes and refits bends.
    if (oldPlain && n.transposeMode == Mode::STANDARD) {
        ctx.fretDelta = n.fretPosition;
    } else if (o.transposeMode == Mode::STANDARD && newPlain) {
        ctx.fretDelta = -o.fretPosition;
    } else {
        ctx.fretDelta = 0;
    }
    applyCapoTranspose(startTick, endTick, ctx);
}

void EditCapo::handleFretChange(const CapoParams& o, const CapoParams& n, int startTick, int endTick, UpdateCtx& ctx)
{
    // Outside STANDARD a fret move leaves the notes alone. Inside it, fret 2 to fret 5 gives a
    // shift of +3.
    if (n.transposeMode != Mode::STANDARD) {
        return;
    }
    ctx.fretDelta = n.fretPosition - o.fretPosition;
    applyCapoTranspose(startTick, endTick, ctx);
}

void EditCapo::handleStringChanged(const CapoParams&, const CapoParams& n, int startTick, int endTick, UpdateCtx& ctx)
{
    // This is set before the mode check, so a walk, if one runs, goes through updateString, which
    // rebuilds pitches from string, fret and fretPosition.
    ctx.updateStrings = true;
    if (n.transposeMode != Mode::STANDARD) {
        return;
    }
    ctx.fretDelta = n.fretPosition;
    applyCapoTranspose(startTick, endTick, ctx);
}

void EditCapo::handleActiveChanged(const CapoParams&, const CapoParams& n, int startTick, int endTick, UpdateCtx& ctx)
{
    // In STANDARD, switching the capo on raises the notes by its fret and switching it off lowers
    // them by the same amount. Other modes use a shift of 0.
    if (n.transposeMode == Mode::STANDARD) {
        ctx.fretDelta = n.active ? n.fretPosition : -n.fretPosition;
    } else {
        ctx.fretDelta = 0;
    }
    applyCapoTranspose(startTick, endTick, ctx);
}

void EditCapo::applyCapoTranspose(int startTick, int endTick, UpdateCtx& ctx)
{
    const Staff* staff = ctx.staff;
    Score* score = staff ? staff->score() : nullptr;
    if (!score) {
        return;
    }
    const track_idx_t firstTrack = staff->idx() * kVoices;
    for (Measure* m = score->firstMeasure(); m; m = m->nextMeasure()) {
        for (Segment* seg = m->first(SegmentType::ChordRest); seg; seg = seg->next(SegmentType::ChordRest)) {
            const int tick = seg->tick().ticks();
            // The range is half-open: startTick is included, endTick is excluded, and -1 means no
            // end.
            if (tick < startTick || (endTick != -1 && tick >= endTick)) {
                continue;
            }
            for (track_idx_t t = firstTrack; t < firstTrack + kVoices; ++t) {
                EngravingItem* e = seg->element(t);
                if (!e || !e->isChord()) {
                    continue;
                }
                Chord* chord = static_cast<Chord*>(e);
                chord->sortNotes();
                // String data is looked up per chord at its tick. A chord whose part gives none is
                // skipped whole, grace notes included.
                ctx.stringData = chord->part() ? chord->part()->stringData(chord->tick(), staff->idx()) : nullptr;
                if (!ctx.stringData) {
                    continue;
                }
                for (Note* note : chord->notes()) {
                    if (ctx.updateStrings) {
                        updateString(note, ctx);
                    } else {
                        update(note, ctx);
                    }
                    // Refitting starts only from a note that begins a plain BEND, after that
                    // note's pitch has changed. The start note's fret is recomputed from its new
                    // pitch on its own string. The end note then goes onto that string at the same
                    // fret.
                    GuitarBend* bend = note->bendFor();
                    if (bend && bend->bendType() == GuitarBendType::BEND) {
                        Note* startNote = bend->startNote();
                        Note* endNote = bend->endNote();
                        if (startNote && endNote) {
                            const int fret = ctx.stringData->fret(startNote->pitch(), startNote->string(), staff,
                                                                  startNote->tick());
                            if (fret != startNote->fret()) {
                                startNote->setFret(fret);
                            }
                            if (fret != endNote->fret()) {
                                endNote->setString(startNote->string());
                                endNote->setFret(fret);
                            }
                            // An open string cannot be bent: the bend's notes move to a string
                            // that can take it.
                            GuitarBend::fixNotesFrettingForStandardBend(startNote, endNote);
                        }
                    }
                }
                // Grace notes get the same pitch update, but no bend refitting.
                for (Chord* grace : chord->graceNotes()) {
                    for (Note* note : grace->notes()) {
                        if (ctx.updateStrings) {
                            updateString(note, ctx);
                        } else {
                            update(note, ctx);
                        }
                    }
                }
            }
        }
    }
}

void EditCapo::update(Note* note, const UpdateCtx& ctx)
{
    if (!note || !ctx.stringData) {
        return;
    }
    // A note on an ignored string is not shifted; it takes the pitch that its string and fret give
    // with the staff. Any other note moves by fretDelta: pitch 60 with +2 becomes 62.
    if (ctx.ignoredStrings.count(note->string())) {
        capoSetPitch(note, ctx.stringData->getPitch(note->string(), note->fret(), ctx.staff));
    } else {
        capoSetPitch(note, note->pitch() + ctx.fretDelta);
    }
    capoRespell(note);
}

void EditCapo::updateString(Note* note, const UpdateCtx& ctx)
{
    if (!note || !ctx.stringData) {
        return;
    }
    const int p = note->pitch();
    // In PLAYBACK mode pitches are never rewritten here, only respelled.
    if (ctx.transposeMode != Mode::PLAYBACK) {
        if (ctx.ignoredStrings.count(note->string())) {
            // A note on an ignored string whose pitch already matches its string and fret, looked
            // up with 0 for the staff, is left untouched and not respelled. Otherwise only
            // STANDARD rewrites its pitch.
            if (ctx.stringData->getPitch(note->string(), note->fret(), 0) == p) {
                return;
            }
            if (ctx.transposeMode == Mode::STANDARD) {
                capoSetPitch(note, ctx.stringData->getPitch(note->string(), note->fret(), ctx.staff));
            }
        } else {
            // A covered string sounds fretPosition frets higher: with the capo at 3, a note at
            // fret 2 takes the pitch of fret 5. TAB keeps the old pitch and only respells.
            const int capoPitch = ctx.stringData->getPitch(note->string(), note->fret() + ctx.fretPosition, 0);
            if (capoPitch != p && ctx.transposeMode == Mode::STANDARD) {
                capoSetPitch(note, capoPitch);
            }
        }
    }
    capoRespell(note);
}
