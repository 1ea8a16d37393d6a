/*
 * Runs a notation's note-input mode. It keeps the score's single InputState in step with the
 * selection and the chosen input method, and turns input commands into score edits. It does this
 * by starting and ending input mode, reacting to selection changes from the interaction, choosing
 * where input starts, seeding the pitch to enter, and wrapping each score command in an undo step.
 * It also notifies listeners and, for the view, works out the rectangle of the input cursor. Every
 * method reads the score through the getter each time and does nothing, or returns an empty value,
 * when there is no score.
 */
#include "notationnoteinput.h"

#include <algorithm>
#include <cmath>

#include "global/log.h"

#include "engraving/dom/articulation.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/drumset.h"
#include "engraving/dom/hook.h"
#include "engraving/dom/input.h"
#include "engraving/dom/instrument.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/note.h"
#include "engraving/dom/page.h"
#include "engraving/dom/part.h"
#include "engraving/dom/rest.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/select.h"
#include "engraving/dom/slur.h"
#include "engraving/dom/spannersegment.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stafftype.h"
#include "engraving/dom/stringdata.h"
#include "engraving/dom/system.h"
#include "engraving/dom/tuplet.h"
#include "engraving/dom/utils.h"

#include "notation/inotationinteraction.h"

using namespace tes::notation;
using namespace tes::engraving;

namespace {
constexpr int kNiVoiceBits = 3; // track & ~VOICE_BITS is the staff's first-voice track

// True for the two methods that enter durations at a fixed pitch; only these need a seeded input
// note from setupInputNote.
bool isDurationNoteInput(NoteInputMethod m)
{
    return m == NoteInputMethod::BY_DURATION || m == NoteInputMethod::RHYTHM;
}

// Builds a note value with both tpcs invalid, so the spelling is left to whatever consumes it, and
// velocity 0.
NoteVal unspelledNoteVal(int pitch, int fret, int string, NoteHeadGroup head)
{
    NoteVal v;
    v.pitch = pitch;
    v.velocity = 0;
    v.tpc1 = Tpc::TPC_INVALID;
    v.tpc2 = Tpc::TPC_INVALID;
    v.fret = fret;
    v.string = string;
    v.headGroup = head;
    return v;
}

// Accepts only pitches that can index the drum set, from 0 up to one below Drumset::kPitches.
bool isDrumPitch(int pitch)
{
    return pitch >= 0 && pitch < Drumset::kPitches;
}

// Keeps NaN or infinite coordinates out of the cursor rectangle by replacing them with 0.
double cursorFiniteOrZero(double v)
{
    return std::isfinite(v) ? v : 0.0;
}
}

// Compares every stored field, so two values with the same pitch but a different spelling, fret,
// string or head count as different.
bool tes::notation::noteValsEqual(const NoteVal& a, const NoteVal& b)
{
    return a.pitch == b.pitch && a.velocity == b.velocity && a.tpc1 == b.tpc1 && a.tpc2 == b.tpc2 && a.fret == b.fret
           && a.string == b.string && a.headGroup == b.headGroup;
}

orva::TranslatableString tes::notation::nameOfNoteInputMethod(NoteInputMethod method)
{
    switch (method) {
    case NoteInputMethod::BY_NOTE_NAME: return orva::TranslatableString("noteInputMethod", "Input by note name mode");
    case NoteInputMethod::BY_DURATION: return orva::TranslatableString("noteInputMethod", "Input by duration mode");
    case NoteInputMethod::REPITCH: return orva::TranslatableString("noteInputMethod", "Re-pitch existing notes mode");
    case NoteInputMethod::RHYTHM: return orva::TranslatableString("noteInputMethod", "Rhythm-only input mode");
    case NoteInputMethod::REALTIME_AUTO: return orva::TranslatableString("noteInputMethod", "Metronome real-time input mode");
    case NoteInputMethod::REALTIME_MANUAL: return orva::TranslatableString("noteInputMethod", "Pedal real-time input mode");
    case NoteInputMethod::TIMEWISE: return orva::TranslatableString("noteInputMethod", "Insert mode (grow measures)");
    case NoteInputMethod::UNKNOWN: break;
    }
    // Reached for UNKNOWN or any value outside the enum; a generic label is still returned so
    // callers always get a string.
    UNREACHABLE;
    return orva::TranslatableString("noteInputMethod", "Unknown note input mode");
}

NotationNoteInput::NotationNoteInput(const IGetScore* getScore, INotationInteraction* interaction,
                                     INotationUndoStackPtr undoStack, const ivra::modularity::ContextPtr& iocCtx)
    : ivra::modularity::Contextable(iocCtx), m_getScore(getScore), m_interaction(interaction),
    m_undoStack(std::move(undoStack))
{
    // Subscribes to the interaction's selection changes for this object's lifetime; with no
    // interaction, selectItem calls onSelectionChanged itself.
    if (m_interaction) {
        m_interaction->selectionChanged().onNotify(this, [this]() { onSelectionChanged(); });
    }
}

// Outside input mode the input state just follows the selection. Inside it, only the
// duration-based methods react, and only when the staff differs from the previous track's staff.
// This keeps a pitch the user chose while moving within one staff, and reseeds it on a new staff
// because the clef or drum set may differ there.
void NotationNoteInput::onSelectionChanged()
{
    Score* s = score();
    if (!s) {
        return;
    }
    if (!isNoteInputMode()) {
        updateInputState();
        return;
    }
    if (shouldSetupInputNote()) {
        const InputState& is = s->inputState();
        // track / kVoices gives the staff index; a previous track of nidx counts as no staff, so
        // the first move always reseeds.
        const staff_idx_t prevStaff = is.prevTrack() == orva::nidx ? orva::nidx : is.prevTrack() / kVoices;
        if (prevStaff != is.staffIdx()) {
            setupInputNote();
        }
    }
}

bool NotationNoteInput::isNoteInputMode() const
{
    const Score* s = score();
    return s && s->inputState().noteEntryMode();
}

// Without a score the assert fires and a freshly reset static state is returned, so callers always
// get a usable reference; changes to it are lost on the next call.
InputState& NotationNoteInput::state()
{
    static InputState s_none;
    Score* s = score();
    ON_ASSERT_FAILED(s) {
        s_none = InputState();
        return s_none;
    }
    return s->inputState();
}

bool NotationNoteInput::usingNoteInputMethod(NoteInputMethod method) const
{
    const Score* s = score();
    return s && s->inputState().usingNoteEntryMethod(method);
}

// The input method is read from the score's state, so this follows method changes made elsewhere.
bool NotationNoteInput::shouldSetupInputNote() const
{
    const Score* s = score();
    return s && isDurationNoteInput(s->inputState().noteEntryMethod());
}

// Order matters here. The selection is moved first, so the selection handler sets track and staff.
// The segment is then corrected, and the duration and method fixed. Only after that is the input
// note seeded, because setupInputNote reads the staff and tick from the state.
void NotationNoteInput::startNoteInput(NoteInputMethod method, bool focusNotation)
{
    Score* s = score();
    // Calling this while already in input mode does nothing; the method can be switched with
    // setNoteInputMethod instead.
    if (!s || isNoteInputMode()) {
        return;
    }
    // With no usable position, input mode is not entered and no notification is sent.
    EngravingItem* position = resolveNoteInputStartPosition();
    if (!position) {
        return;
    }
    // Selecting the position moves the input state there through the selection handler.
    selectItem(position);

    InputState& is = s->inputState();
    // Selecting a note moves the input track but not the segment: the position's own
    // chord-rest gives it, so that what follows starts at the position.
    ChordRest* positionCR = position->isNote() ? static_cast<ChordRest*>(position->parentItem())
                            : (position->isChordRest() ? static_cast<ChordRest*>(position) : nullptr);
    if (positionCR && positionCR->segment() && is.segment() != positionCR->segment()) {
        is.setSegment(positionCR->segment());
    }
    // A zero, whole-measure or invalid duration cannot be entered note by note, so it falls back
    // to a quarter.
    const DurationType dt = is.duration().type();
    if (dt == DurationType::V_ZERO || dt == DurationType::V_MEASURE || dt == DurationType::V_INVALID) {
        is.setDuration(TDuration(DurationType::V_QUARTER));
    }
    is.setAccidentalType(AccidentalType::NONE);
    is.setRest(false);
    is.setNoteEntryMode(true);

    const Staff* staff = is.track() == orva::nidx ? nullptr : s->staff(is.track() / kVoices);
    const Fraction tick = is.tick();
    // Entering by duration needs a staff with line positions. With no staff, or on a tablature
    // staff at this tick, note-name input is used instead.
    NoteInputMethod effective = method;
    if (method == NoteInputMethod::BY_DURATION && (!staff || staff->isTabStaff(tick))) {
        effective = NoteInputMethod::BY_NOTE_NAME;
    }
    is.setNoteEntryMethod(effective);
    if (isDurationNoteInput(effective)) {
        setupInputNote();
    }
    // On tablature the input string starts at the selected note's string, or at string 0 when a
    // rest was selected.
    if (staff && staff->staffType(tick) && staff->staffType(tick)->group() == StaffGroup::TAB) {
        is.setString(position->isNote() ? static_cast<Note*>(position)->string() : 0);
    }

    notifyAboutNoteInputStarted(focusNotation);
    notifyAboutStateChanged();
    showItem(position);
    announce(nameOfNoteInputMethod(method));
}

// Picks the item where input starts, trying each source in turn. It first uses the visible area,
// when nothing is selected and a view rectangle is known. It then tries the selected element or
// first chord-rest, then the element at the last input segment on the input track, and then the
// first note found by searching near that tick or at tick 0. A chord is narrowed to its selected
// note or its top note.
EngravingItem* NotationNoteInput::resolveNoteInputStartPosition() const
{
    Score* s = score();
    if (!s) {
        return nullptr;
    }
    const Selection& sel = s->selection();
    EngravingItem* item = nullptr;

    // The visible-area search runs only with an empty selection, so an explicit selection always
    // wins.
    if (sel.isNone() && m_getViewRect) {
        const orva::RectF r = m_getViewRect();
        // The quarter point is probed first and then the four corners; the first point that lies
        // on a page picks the page.
        const orva::PointF probes[] = {
            orva::PointF(r.x() + r.width() / 4, r.y() + r.height() / 4), orva::PointF(r.x(), r.y()),
            orva::PointF(r.x(), r.y() + r.height()), orva::PointF(r.x() + r.width(), r.y()),
            orva::PointF(r.x() + r.width(), r.y() + r.height()),
        };
        Page* page = nullptr;
        for (const orva::PointF& p : probes) {
            if ((page = s->searchPage(p))) {
                break;
            }
        }
        if (page) {
            // Takes the page box into canvas coordinates to intersect it with the view, then moves
            // the result back to page coordinates, where page->items expects it.
            const orva::RectF visible = page->ldata()->bbox().translated(page->pos()).intersected(r).translated(-page->pos());
            ChordRest* anchor = sel.currentCR();
            // An anchor in another voice is swapped for the first-voice chord-rest of the same
            // segment, since only voice-0 candidates are considered below.
            if (anchor && anchor->voice() != 0 && anchor->segment()) {
                const track_idx_t firstVoice = anchor->track() & ~track_idx_t(kNiVoiceBits);
                if (ChordRest* cr = anchor->segment()->nextChordRest(firstVoice, true)) {
                    anchor = cr;
                }
            }
            EngravingItem* best = nullptr;
            Fraction bestTick;
            double bestY = 0.0;
            // Best is a chord-rest, even when the hit item was a note; the chord branch at the end
            // turns it back into a note.
            for (EngravingItem* candidate : page->items(visible)) {
                if (!(candidate->isNote() || candidate->isRest()) || candidate->voice() != 0) {
                    continue;
                }
                ChordRest* cr = candidate->isNote() ? static_cast<ChordRest*>(candidate->parentItem()) : static_cast<ChordRest*>(candidate);
                if (!cr) {
                    continue;
                }
                // The anchor, once it is visible, ends the search at once regardless of position.
                if (cr == anchor) {
                    best = cr;
                    break;
                }
                const Segment* seg = cr->segment();
                const Measure* m = cr->measure();
                const System* system = m ? m->system() : nullptr;
                if (!seg || !system) {
                    continue;
                }
                const Fraction t = seg->tick();
                const double y = system->staffYpage(cr->staffIdx());
                if (!best) {
                    best = cr;
                    bestTick = t;
                    bestY = y;
                    continue;
                }
                // Compares fractions by cross-multiplying in 64 bits. For example, t = 1/4 against
                // bestTick = 1/2 gives 1·2 = 2 ≤ 1·4 = 4, so t is not later. A candidate replaces
                // the best only when it is both not later and on a staff not lower, so one that is
                // earlier but on a lower staff is skipped.
                const bool notLater = int64_t(t.numerator()) * bestTick.denominator()
                                      <= int64_t(bestTick.numerator()) * t.denominator();
                if (notLater && y <= bestY) {
                    best = cr;
                    bestTick = t;
                    bestY = y;
                }
            }
            item = best;
        }
    }

    // Reached also when a selection exists or the visible search found nothing.
    if (!item) {
        item = sel.element();
        if (!item) {
            item = sel.firstChordRest();
        }
    }

    const InputState& is = s->inputState();
    // Lets input resume where it last stopped once the selection has been cleared.
    if (!item && is.lastSegment() && is.track() != orva::nidx) {
        item = is.lastSegment()->element(is.track());
    }
    // Anything other than a note, rest, multi-measure rest, measure repeat or chord is replaced by
    // a note found at its tick on the first-voice track. With no item, tick 0 is searched; a
    // failed search at the tick retries at tick 0, and a second failure means no start position.
    if (!(item && (item->isNote() || item->isRest() || item->isMMRest() || item->isMeasureRepeat() || item->isChord()))) {
        const Fraction tick = item ? item->tick() : Fraction(0, 1);
        const track_idx_t track = is.track() == orva::nidx ? 0 : (is.track() & ~track_idx_t(kNiVoiceBits));
        item = s->searchNote(tick, track);
        if (!item) {
            item = s->searchNote(Fraction(0, 1), track);
        }
        if (!item) {
            return nullptr;
        }
    }
    if (item->isChord()) {
        Chord* chord = static_cast<Chord*>(item);
        Note* n = chord->selectedNote();
        item = n ? n : chord->upNote();
    }
    return item;
}

// Seeds the pitch to enter for the duration-based methods. A selected note is copied as it is. A
// tablature staff gets the open pitch of the current string. A drum staff gets the current drum
// note, or the drum set's first pitch when none is set. Other staves get the pitch on the staff's
// middle line. A resulting pitch below 1 leaves the notes unchanged.
void NotationNoteInput::setupInputNote()
{
    Score* s = score();
    if (!s) {
        return;
    }
    InputState& is = s->inputState();
    const EngravingItem* selected = s->selection().element();
    // Copying the selected note keeps its exact spelling, fret and string, which the staff-based
    // cases would not.
    if (selected && selected->isNote()) {
        const Note* n = static_cast<const Note*>(selected);
        is.setNotes({ n->noteVal() });
        return;
    }
    const Staff* staff = is.staff();
    if (!staff) {
        return;
    }
    const Fraction tick = is.tick();
    // Returns early when the part has no string data, leaving the notes as they were.
    if (staff->isTabStaff(tick)) {
        const StringData* strings = staff->part() ? staff->part()->stringData(tick, staff->idx()) : nullptr;
        if (!strings) {
            return;
        }
        // Fret 0 gives the open-string pitch, and the string index comes from the input state.
        const int pitch = strings->getPitch(is.string(), 0, staff);
        if (pitch >= 1) {
            is.setNotes({ unspelledNoteVal(pitch, 0, is.string(), NoteHeadGroup::HEAD_NORMAL) });
        }
        return;
    }
    if (staff->isDrumStaff(tick)) {
        const Drumset* drums = is.drumset();
        if (!drums) {
            return;
        }
        // A negative drum note means none is chosen; nextPitch from it gives the set's first
        // pitch.
        int pitch = is.drumNote();
        if (pitch < 0) {
            pitch = drums->nextPitch(pitch);
        }
        const NoteHeadGroup head = drums->isValid(pitch) ? drums->noteHead(pitch) : NoteHeadGroup::HEAD_NORMAL;
        if (pitch >= 1) {
            is.setNotes({ unspelledNoteVal(pitch, -1, -1, head) });
        }
        return;
    }
    // The middle line is resolved with the current accidental through noteValForLine, so a pending
    // accidental affects the seed.
    const NoteVal value = noteValForLine(staff->middleLine(tick));
    if (value.pitch >= 1) {
        is.setNotes({ value });
    }
}

// Turns a staff line at the input segment and staff into a pitch through the score, applying the
// pending accidental. Fret -1 marks a non-tablature position.
NoteVal NotationNoteInput::noteValForLine(int line) const
{
    Score* s = score();
    if (!s) {
        return NoteVal();
    }
    const InputState& is = s->inputState();
    Position pos;
    pos.segment = is.segment();
    pos.staffIdx = is.staffIdx();
    pos.line = line;
    pos.fret = -1;
    bool error = false;
    const NoteVal value = s->noteValForPosition(pos, is.accidentalType(), error);
    // The error is only logged; the value is returned anyway, and callers filter it by checking
    // for a pitch of at least 1.
    if (error) {
        LOGE() << "Could not find note val for position, staffIdx: " << pos.staffIdx << ", line: " << line;
    }
    return value;
}

// Ending keeps track, segment and notes unless resetState is set, so a later start can reuse them
// through lastSegment and track.
void NotationNoteInput::endNoteInput(bool resetState)
{
    Score* s = score();
    if (!s || !isNoteInputMode()) {
        return;
    }
    InputState& is = s->inputState();
    is.setNoteEntryMode(false);
    // A slur still being extended is deselected and dropped, so the next input session does not
    // continue it.
    if (Slur* slur = is.slur()) {
        if (!slur->spannerSegments().empty()) {
            slur->spannerSegments().front()->setSelected(false);
        }
        is.setSlur(nullptr);
    }
    if (resetState) {
        is.setTrack(orva::nidx);
        is.setString(-1);
        is.setSegment(nullptr);
        is.setNotes({});
    }
    notifyAboutNoteInputEnded();
    // Resyncs the state from the selection after input mode is off, which also clears carried
    // accidentals when the configuration says so.
    updateInputState();
    announce(orva::TranslatableString("noteInputMethod", "Normal mode"));
}

// Rebuilds the input state from the current selection. When no configuration is available, this
// counts as not carrying accidentals, dots and articulations to the next note.
void NotationNoteInput::updateInputState()
{
    Score* s = score();
    if (!s) {
        return;
    }
    InputState& is = s->inputState();
    is.update(s->selection());
    const std::shared_ptr<INotationConfiguration> config = m_configuration.get();
    if (!config || !config->addAccidentalDotsArticulationsToNextNoteEntered()) {
        is.setAccidentalType(AccidentalType::NONE);
        is.setDots(0);
        is.setArticulationIds({});
    }
    notifyAboutStateChanged();
}

// Same method is a no-op without notification. Duration input is refused on a missing or tablature
// staff, leaving the method as it was.
void NotationNoteInput::setNoteInputMethod(NoteInputMethod method)
{
    Score* s = score();
    if (!s) {
        return;
    }
    InputState& is = s->inputState();
    if (is.noteEntryMethod() == method) {
        return;
    }
    if (method == NoteInputMethod::BY_DURATION) {
        const Staff* staff = is.staff();
        if (!staff || staff->isTabStaff(is.tick())) {
            return;
        }
    }
    is.setNoteEntryMethod(method);
    if (isDurationNoteInput(method)) {
        setupInputNote();
    }
    notifyAboutStateChanged();
}

// ---------------------------------------------------------------------------------------------
// Entering music

void NotationNoteInput::startEdit(const orva::TranslatableString& text)
{
    // Without an undo stack, commands run straight on the score and no undo step is recorded.
    if (m_undoStack) {
        m_undoStack->prepareChanges(text);
    }
}

// Closes the undo step opened by startEdit and scrolls the view to the input chord-rest.
void NotationNoteInput::apply()
{
    if (m_undoStack) {
        m_undoStack->commitChanges();
    }
    showInputChordRest();
}

// The adding mode selects both the undo text and the two flags passed to cmdAddPitch; Enter is the
// case when neither flag is set.
void NotationNoteInput::addNote(const NoteInputParams& params, NoteAddingMode addingMode)
{
    Score* s = score();
    if (!s) {
        return;
    }
    // The shadow preview is hidden before the score changes, since it would show the pre-edit
    // position.
    hideShadowNote();
    const char* text = addingMode == NoteAddingMode::AddToChord ? "Add note to chord"
                       : addingMode == NoteAddingMode::InsertNote ? "Insert note" : "Enter note";
    startEdit(orva::TranslatableString("undoableAction", text));
    s->cmdAddPitch(params, addingMode == NoteAddingMode::AddToChord, addingMode == NoteAddingMode::InsertNote);
    apply();
    // The input position has moved, so the seeded pitch is recomputed for the new staff and tick.
    if (shouldSetupInputNote()) {
        setupInputNote();
    }
    notifyNoteAddedChanged();
    notifyAboutStateChanged();
    checkAndShowError();
    showInputChordRest();
}

void NotationNoteInput::padNote(const Pad& pad)
{
    Score* s = score();
    if (!s) {
        return;
    }
    hideShadowNote();
    startEdit(orva::TranslatableString("undoableAction", "Pad note"));
    s->padToggle(pad, false);
    apply();
    notifyAboutStateChanged();
    checkAndShowError();
}

// Returns the score's result. The undo step is committed even on failure, and the input note is
// reseeded only when the note was placed.
orva::Ret NotationNoteInput::putNote(const orva::PointF& pos, bool replace, bool insert)
{
    Score* s = score();
    if (!s) {
        return orva::Ret(orva::Ret::InternalError);
    }
    startEdit(orva::TranslatableString("undoableAction", "Enter note"));
    const orva::Ret ret = s->putNote(pos, replace, insert);
    apply();
    // Reseeding after a failure would overwrite notes that the failed command did not use.
    if (ret.success() && shouldSetupInputNote()) {
        setupInputNote();
    }
    notifyNoteAddedChanged();
    notifyAboutStateChanged();
    checkAndShowError();
    return ret;
}

// Reuses putNote with the rest flag inverted, then restores the flag, so the user's rest mode
// survives the call.
void NotationNoteInput::removeNote(const orva::PointF& pos)
{
    Score* s = score();
    if (!s) {
        return;
    }
    InputState& is = s->inputState();
    const bool rest = is.rest();
    startEdit(orva::TranslatableString("undoableAction", "Delete note"));
    // A click that would enter a note enters a rest in its place, and the other way round.
    is.setRest(!rest);
    s->putNote(pos, false, false);
    // Restored before apply so that listeners notified afterwards see the user's own rest mode.
    is.setRest(rest);
    apply();
    notifyAboutStateChanged();
    checkAndShowError();
}

// Turns the input chord-rest into the first element of a tuplet with the given ratio and the
// current input duration. A ratio that ends up not positive rolls the undo step back and returns.
// With no input chord-rest, an empty step is committed.
void NotationNoteInput::addTuplet(const TupletOptions& options)
{
    Score* s = score();
    if (!s) {
        return;
    }
    startEdit(orva::TranslatableString("undoableAction", "Add tuplet"));
    // expandVoice fills a gap in the current voice so that a chord-rest exists at the input
    // position.
    s->expandVoice();
    const InputState& is = s->inputState();
    if (ChordRest* cr = is.cr()) {
        int numerator = options.ratio.numerator();
        int denominator = options.ratio.denominator();
        // With an automatic base length, only the numerator is kept and the denominator is derived
        // from the input duration's ticks.
        if (options.autoBaseLength) {
            denominator = Tuplet::computeTupletDenominator(numerator, is.duration().ticks());
            // The sign moves to the numerator. For example, 3 with a computed -2 becomes -3/2,
            // which the check below rejects.
            if (denominator < 0) {
                numerator = -numerator;
                denominator = -denominator;
            }
        }
        // A ratio without a positive numerator or with no denominator makes no tuplet.
        if (numerator <= 0 || denominator <= 0) {
            if (m_undoStack) {
                m_undoStack->rollbackChanges();
            }
            notifyAboutStateChanged();
            return;
        }
        // The chord-rest is first set to the input duration, since the tuplet is built from it.
        s->changeCRlen(cr, is.duration());
        s->addTuplet(cr, Fraction(numerator, denominator), options.numberType, options.bracketType);
    }
    apply();
    notifyAboutStateChanged();
}

void NotationNoteInput::doubleNoteInputDuration()
{
    runDurationCommand("Double note input duration", &Score::cmdPadNoteIncreaseTAB);
}

void NotationNoteInput::halveNoteInputDuration()
{
    runDurationCommand("Halve note input duration", &Score::cmdPadNoteDecreaseTAB);
}

// Runs a Score member function with no arguments inside one undo step, then notifies and shows any
// error.
void NotationNoteInput::runDurationCommand(const char* undoText, void (Score::*command)())
{
    Score* s = score();
    if (!s) {
        return;
    }
    startEdit(orva::TranslatableString("undoableAction", undoText));
    (s->*command)();
    apply();
    notifyAboutStateChanged();
    checkAndShowError();
}

// Stores the slur being extended during input and selects its first segment so it is shown as
// active. Passing null clears it.
void NotationNoteInput::addSlur(Slur* slur)
{
    Score* s = score();
    if (!s) {
        return;
    }
    s->inputState().setSlur(slur);
    // A slur with no segments laid out yet is stored but not selected.
    if (slur && !slur->spannerSegments().empty()) {
        slur->spannerSegments().front()->setSelected(true);
    }
    notifyAboutStateChanged();
}

void NotationNoteInput::resetSlur()
{
    Score* s = score();
    if (!s || !s->inputState().slur()) {
        return;
    }
    s->deselect(s->inputState().slur());
    // addSlur(nullptr) clears the stored slur and sends the state notification.
    addSlur(nullptr);
}

// Runs the score command directly, without opening an undo step here, then notifies and shows any
// error.
void NotationNoteInput::addTie()
{
    Score* s = score();
    if (!s) {
        return;
    }
    s->cmdAddTie(false);
    notifyAboutStateChanged();
    checkAndShowError();
}

void NotationNoteInput::addLaissezVib()
{
    Score* s = score();
    if (!s) {
        return;
    }
    s->cmdToggleLaissezVib();
    notifyAboutStateChanged();
    checkAndShowError();
}

// Sets the pitch to enter from the input parameters. Drum staves use the drum pitch, which must be
// valid in the current drum set; other staves use the step, placed on a line through the clef. A
// resulting pitch below 1 is ignored.
void NotationNoteInput::setInputNote(const NoteInputParams& params)
{
    Score* s = score();
    if (!s) {
        return;
    }
    const InputState& is = s->inputState();
    ON_ASSERT_FAILED(is.isValid()) {
        return;
    }
    const Staff* staff = is.staff();
    if (!staff) {
        return;
    }
    const Fraction tick = is.tick();
    NoteVal value;
    if (staff->isDrumStaff(tick)) {
        const Drumset* drums = is.drumset();
        if (!drums || !isDrumPitch(params.drumPitch) || !drums->isValid(params.drumPitch)) {
            return;
        }
        value = unspelledNoteVal(params.drumPitch, -1, -1, drums->noteHead(params.drumPitch));
    } else {
        value = noteValForLine(relStep(params.step, staff->clef(tick)));
    }
    // Goes through setInputNotes so that an equal value sends no notification.
    if (value.pitch >= 1) {
        setInputNotes({ value });
    }
}

// Replaces the notes to enter. An unchanged list returns without notifying. When the first note is
// a drum pitch, the drum note and the voice that drum plays in are updated too.
void NotationNoteInput::setInputNotes(const NoteValList& notes)
{
    Score* s = score();
    if (!s) {
        return;
    }
    InputState& is = s->inputState();
    const NoteValList& current = is.notes();
    // Compares the two lists in order and by length using every field of noteValsEqual.
    if (std::equal(notes.begin(), notes.end(), current.begin(), current.end(), noteValsEqual)) {
        return;
    }
    if (!notes.empty()) {
        // A pitch outside the drum set's range selects no drum.
        if (const Drumset* drums = is.drumset(); drums && isDrumPitch(notes.front().pitch)) {
            is.setDrumNote(notes.front().pitch);
            // A negative voice from the drum set becomes voice 0.
            is.setVoice(voice_idx_t(std::max(0, drums->voice(notes.front().pitch))));
        }
    }
    is.setNotes(notes);
    notifyAboutStateChanged();
}

// Moves each input note by a step of the given mode and replaces the list. Drum notes step to the
// neighbouring drum in the set, and any without a valid neighbour are dropped. All other notes are
// clamped to MIDI range 0 to 127.
void NotationNoteInput::moveInputNotes(bool up, PitchMode mode)
{
    Score* s = score();
    if (!s) {
        return;
    }
    InputState& is = s->inputState();
    ON_ASSERT_FAILED(is.isValid()) {
        return;
    }
    // A pending accidental is cleared first, so noteValForLine below spells the new lines
    // naturally.
    is.setAccidentalType(AccidentalType::NONE);
    const Staff* staff = is.staff();
    const Fraction tick = is.tick();
    const bool drumStaff = staff && staff->isDrumStaff(tick);
    const Drumset* drums = is.drumset();

    NoteValList moved;
    moved.reserve(is.notes().size());
    for (const NoteVal& value : is.notes()) {
        if (drumStaff) {
            if (!drums || !isDrumPitch(value.pitch)) {
                continue;
            }
            const int pitch = up ? drums->nextPitch(value.pitch) : drums->prevPitch(value.pitch);
            if (!isDrumPitch(pitch) || !drums->isValid(pitch)) {
                continue;
            }
            moved.push_back(unspelledNoteVal(pitch, -1, -1, drums->noteHead(pitch)));
            continue;
        }
        NoteVal next;
        switch (mode) {
        case PitchMode::Diatonic: {
            // Lower line numbers are higher on the staff, so up means line - 1.
            const int line = noteValToLine(value, staff, tick);
            next = noteValForLine(up ? line - 1 : line + 1);
            break;
        }
        case PitchMode::Octave:
            next = value;
            // Keeps the spelling, fret and string of the old value, changing only the pitch.
            next.pitch += up ? 12 : -12;
            break;
        case PitchMode::Chromatic:
            next = unspelledNoteVal(value.pitch + (up ? 1 : -1), -1, -1, NoteHeadGroup::HEAD_NORMAL);
            break;
        default:
            next = unspelledNoteVal(-1, -1, -1, NoteHeadGroup::HEAD_NORMAL);
            break;
        }
        // Clamping keeps the pitch in range. For example, 120 moved an octave up becomes 132 and
        // is stored as 127, and the unknown-mode value -1 becomes 0.
        next.pitch = std::clamp(next.pitch, 0, 127);
        moved.push_back(next);
    }
    setInputNotes(moved);
}

// Notifies only on an actual change.
void NotationNoteInput::setRestMode(bool rest)
{
    Score* s = score();
    if (!s || s->inputState().rest() == rest) {
        return;
    }
    s->inputState().setRest(rest);
    notifyAboutStateChanged();
}

void NotationNoteInput::setAccidental(AccidentalType accidentalType)
{
    Score* s = score();
    if (!s) {
        return;
    }
    s->toggleAccidental(accidentalType);
    notifyAboutStateChanged();
    checkAndShowError();
}

void NotationNoteInput::setArticulation(SymbolId articulationSymbolId)
{
    Score* s = score();
    if (!s) {
        return;
    }
    InputState& is = s->inputState();
    is.setArticulationIds(updateArticulations(is.articulationIds(), articulationSymbolId, ArticulationsUpdateMode::Remove));
    notifyAboutStateChanged();
    checkAndShowError();
}

// Same drum note returns at once; a new one reseeds the input note in duration modes so the pitch
// follows the chosen drum.
void NotationNoteInput::setDrumNote(int note)
{
    Score* s = score();
    if (!s || s->inputState().drumNote() == note) {
        return;
    }
    s->inputState().setDrumNote(note);
    if (shouldSetupInputNote()) {
        setupInputNote();
    }
    notifyAboutStateChanged();
}

void NotationNoteInput::setCurrentVoice(voice_idx_t voiceIndex)
{
    Score* s = score();
    if (!s) {
        return;
    }
    InputState& is = s->inputState();
    // Voices at or past kVoices are ignored, as is the current one, so no redundant notification
    // is sent.
    if (voiceIndex >= kVoices || voiceIndex == is.voice()) {
        return;
    }
    is.setVoice(voiceIndex);
    notifyAboutStateChanged();
}

void NotationNoteInput::setCurrentTrack(track_idx_t trackIndex)
{
    Score* s = score();
    if (!s) {
        return;
    }
    // setTrack keeps the former track as the previous one.
    s->inputState().setTrack(trackIndex);
    notifyAboutStateChanged();
}

// ---------------------------------------------------------------------------------------------
// The input cursor

std::pair<double, double> tes::notation::segmentContentRect(const Segment* segment, track_idx_t track)
{
    const EngravingItem* item = segment ? segment->element(track) : nullptr;
    if (!item) {
        return { 0.0, 0.0 };
    }
    if (item->isRest()) {
        const Rest* rest = static_cast<const Rest*>(item);
        // A whole-measure rest counts as nothing measurable, like an empty segment; the cursor
        // then falls back to a notehead width.
        if (rest->durationType().type() == DurationType::V_MEASURE) {
            return { 0.0, 0.0 };
        }
        const orva::RectF r = rest->ldata()->bbox();
        return { r.x(), r.width() };
    }
    // The chord's extent is the union of its notes, placed by position plus offset, and its hook;
    // stems and other parts are not included.
    if (item->isChord()) {
        const Chord* chord = static_cast<const Chord*>(item);
        orva::RectF r;
        for (const Note* note : chord->notes()) {
            r = r.united(note->ldata()->bbox().translated(note->pos() + note->offset()));
        }
        if (const Hook* hook = chord->hook()) {
            r = r.united(hook->ldata()->bbox().translated(hook->pos()));
        }
        return { r.x(), r.width() };
    }
    return { 0.0, 0.0 };
}

// Computes the input cursor rectangle in page coordinates, translated by the page position when
// the canvas is horizontal. Horizontally it covers the content of the input segment on the input
// track plus a margin. Vertically it covers the current string on tablature, or the whole staff
// otherwise. It returns an empty rectangle outside input mode or without a laid-out system, staff
// or staff type.
orva::RectF NotationNoteInput::cursorRect() const
{
    const Score* s = score();
    if (!s || !isNoteInputMode()) {
        return orva::RectF();
    }
    const InputState& is = s->inputState();
    Segment* seg = is.segment();
    const Measure* measure = seg ? seg->measure() : nullptr;
    const System* system = measure ? measure->system() : nullptr;
    if (!system) {
        return orva::RectF();
    }
    // With no input track the first track, and thus the first staff, is used.
    const track_idx_t track = is.track() == orva::nidx ? 0 : is.track();
    const staff_idx_t staffIdx = track / kVoices;
    const Staff* staff = s->staff(staffIdx);
    if (!staff) {
        return orva::RectF();
    }
    const double S = s->style().spatium();
    const Fraction tick = is.tick();
    const StaffType* type = staff->staffType(tick);
    // A zero or negative spatium would make the width ratio below meaningless.
    if (!type || S <= 0.0) {
        return orva::RectF();
    }
    const double sp = type->spatium();
    const double W = s->noteHeadWidth();

    const auto [cx, cw] = segmentContentRect(seg, track);
    double x = cx + seg->pagePos().x();
    const double d = s->style().valueMM(Sid::barNoteDistance);
    // Keeps the cursor clear of the barline. For example, with a distance of 1.2 and a segment at
    // x 0.5, x moves right by 0.7.
    if (seg->pos().x() < d) {
        x += d - seg->pos().x();
    }
    const double staffTop = system->staffCanvasYpage(staffIdx);
    // An empty segment gets one notehead width, scaled from the score spatium to the staff's
    // spatium.
    const double w = cw > 0.0 ? cw : sp * W / S;
    const bool tab = type->group() == StaffGroup::TAB;
    // On tablature the margin widens narrow content to about 2 spatia in total. For example, with
    // S = 5 and w = 4 the margin is max(1.5, 3) = 3.
    double margin = tab ? std::max(0.3 * S, (2.0 * S - w) / 2.0) : 0.5 * S;

    // The margin is capped at half the gap to the previous chord-rest in the same measure, so the
    // cursor does not overlap it.
    if (const Segment* prev = seg->prev1WithElemsOnTrack(track, SegmentType::ChordRest); prev && prev->measure() == measure) {
        const auto [px, pw] = segmentContentRect(prev, track);
        if (pw > 0.0) {
            const double prevRight = px + pw + prev->pagePos().x();
            margin = std::min(margin, (x - prevRight) / 2.0);
        }
    }

    const double y0 = staffTop + sp * type->yoffset().val();
    const double L = sp * type->lineDistance().val();
    double y = 0.0;
    double height = 0.0;
    const Instrument* instrument = staff->part() ? staff->part()->instrument() : nullptr;
    const int strings = instrument ? instrument->stringData()->strings() : 0;
    // The tablature band is one line distance high, centred on the string when fret marks sit on
    // the lines and above it otherwise.
    if (tab && is.string() >= 0 && is.string() <= strings) {
        y = y0 + sp * type->physStringToYOffset(is.string()) - (type->onLines() ? L / 2.0 : L);
        height = L;
    } else {
        // Covers all staff lines plus 0.75 spatium above and below. For example, 5 lines with a
        // line distance of one spatium give a height of 4 + 1.5 = 5.5 spatia.
        y = y0 - 0.75 * sp;
        height = (type->lines() - 1) * L + 1.5 * sp;
    }
    orva::RectF rect(cursorFiniteOrZero(x - margin), cursorFiniteOrZero(y), cursorFiniteOrZero(w + 2.0 * margin), cursorFiniteOrZero(height));
    const std::shared_ptr<INotationConfiguration> config = m_configuration.get();
    // The system's parent is taken as the page, and its offset is added along with its position.
    if (config && config->canvasOrientation().val == Orientation::Horizontal) {
        if (const EngravingItem* page = system->parentItem()) {
            rect.translate(page->pos() + page->offset());
        }
    }
    return rect;
}

// ---------------------------------------------------------------------------------------------
// What the interaction does for note input

void NotationNoteInput::setGetViewRectFunc(const std::function<orva::RectF()>& func)
{
    m_getViewRect = func;
}

// With an interaction, selection goes through it and its notification calls onSelectionChanged.
// Without one, the score is selected directly and the handler is called only when the selected
// elements actually changed.
void NotationNoteInput::selectItem(EngravingItem* item)
{
    Score* s = score();
    if (!s || !item) {
        return;
    }
    if (m_interaction) {
        // The interaction tells its selection listeners, this object among them, at once.
        m_interaction->select({ item }, SelectType::SINGLE, 0);
        return;
    }
    const std::vector<EngravingItem*> before = s->selection().elements();
    s->select(item, SelectType::SINGLE, 0);
    if (s->selection().elements() != before) {
        onSelectionChanged();
    }
}

// -1 is passed through as the staff argument of the interaction's showItem.
void NotationNoteInput::showItem(const EngravingItem* item)
{
    if (m_interaction && item) {
        m_interaction->showItem(item, -1);
    }
}

void NotationNoteInput::showInputChordRest()
{
    const Score* s = score();
    if (s && s->inputState().cr()) {
        showItem(s->inputState().cr());
    }
}

void NotationNoteInput::checkAndShowError()
{
    if (m_interaction) {
        m_interaction->checkAndShowError();
    }
}

void NotationNoteInput::hideShadowNote()
{
    if (m_interaction) {
        m_interaction->hideShadowNote();
    }
}

// Does nothing when no accessibility controller is available in the context.
void NotationNoteInput::announce(const orva::TranslatableString& text)
{
    const std::shared_ptr<orva::accessibility::IAccessibilityController> controller = m_accessibilityController.get();
    if (controller) {
        controller->announce(text.translated().toQString());
    }
}

// Listeners re-read the score's input state themselves; no data is sent with these notifications.
void NotationNoteInput::notifyAboutStateChanged()
{
    m_stateChanged.notify();
}

void NotationNoteInput::notifyNoteAddedChanged()
{
    m_noteAdded.notify();
}

void NotationNoteInput::notifyAboutNoteInputStarted(bool focusNotation)
{
    m_noteInputStarted.send(focusNotation);
}

void NotationNoteInput::notifyAboutNoteInputEnded()
{
    m_noteInputEnded.notify();
}
