/*
 * Collects incoming MIDI events into a queue and handles them as one batch when a short
 * single-shot timer fires. Depending on the input state, a key press becomes a preview note that
 * is played but not entered, a note added to the score inside an undoable change, or a pitch set
 * on the input state when entering by duration. Controller and pitch-bend events may be forwarded
 * to playback. m_playingNotes maps sounding pitches to their notes so that key releases can stop
 * them and free preview chords. Real-time input uses three timers and deferred single shots, and
 * toggles the metronome through actions while remembering whether it must be switched off again.
 */
#include "notationmidiinput.h"

#include <cmath>

#include <QGuiApplication>

#include "global/log.h"

#include "engraving/dom/chord.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/input.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/note.h"
#include "engraving/dom/rootitem.h"
#include "engraving/rw/compat/dummyelement.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/select.h"
#include "engraving/dom/tie.h"

#include "notation/inotationselection.h"

using namespace tes::notation;
using namespace tes::engraving;
using MidiEvent = orva::midi::Event;

namespace {
// Batching window: the first event of a batch starts this single-shot timer, and later events that
// arrive within it join the same batch.
constexpr int kProcessIntervalMs = 20;
// Gap between the metronome click and the score's realtime advance in doRealtimeAdvance.
constexpr int kRealtimeAdvanceDelayMs = 100;
// In manual real-time mode, a metronome switched on here is switched off this long after each
// advance.
constexpr int kMetronomeOffDelayMs = 500;

// Only these four opcodes enter the queue; onMidiEventReceived drops everything else.
bool midiIsAcceptedOpcode(MidiEvent::Opcode op)
{
    return op == MidiEvent::Opcode::NoteOn || op == MidiEvent::Opcode::NoteOff || op == MidiEvent::Opcode::ControlChange
           || op == MidiEvent::Opcode::PitchBend;
}

// A NoteOn with velocity 0 counts as a release, just as a NoteOff does.
bool midiIsRelease(const MidiEvent& e)
{
    return e.opcode() == MidiEvent::Opcode::NoteOff
           || (e.opcode() == MidiEvent::Opcode::NoteOn && NotationMidiInput::velocity7(e) == 0);
}

// Strictly a NoteOn with nonzero velocity; NoteOff, controller and pitch-bend events are never
// presses.
bool midiIsPress(const MidiEvent& e)
{
    return e.opcode() == MidiEvent::Opcode::NoteOn && NotationMidiInput::velocity7(e) > 0;
}

//! 1920 ticks per whole note, rounded half away from zero.
int midiToIntTicks(const Fraction& f)
{
    // A zero denominator yields 0 instead of dividing by zero.
    if (f.denominator() == 0) {
        return 0;
    }
    // Example: 1/4 gives 1*1920/4 = 480; 1/3 gives 640; 1/7 gives 274.29, which rounds to 274.
    return int(std::lround(double(f.numerator()) * 1920.0 / double(f.denominator())));
}
}

NotationMidiInput::NotationMidiInput(IGetScore* getScore, INotationInteractionPtr notationInteraction,
                                     INotationUndoStackPtr undoStack, const ivra::modularity::ContextPtr& iocCtx)
    : ivra::modularity::Contextable(iocCtx), m_getScore(getScore), m_interaction(std::move(notationInteraction)),
    m_undoStack(std::move(undoStack))
{
    // Single shot, so each batch is started afresh by the next arriving event rather than the
    // timer firing periodically.
    m_processTimer.setSingleShot(true);
    // Connected with m_timerContext as the context object, so the slot runs only while that member
    // exists.
    QObject::connect(&m_processTimer, &QTimer::timeout, &m_timerContext, [this]() { doProcessEvents(); });

    m_realtimeTimer.setTimerType(Qt::PreciseTimer);
    // Not single shot: while auto real-time runs, it repeats every delayMs() once runRealtime
    // starts it.
    QObject::connect(&m_realtimeTimer, &QTimer::timeout, &m_timerContext, [this]() { doRealtimeAdvance(); });

    m_extendNoteTimer.setTimerType(Qt::PreciseTimer);
    // Started once by the first press of a batch in auto real-time; when it fires,
    // doExtendCurrentNote begins repeated advancing unless that is already running.
    m_extendNoteTimer.setSingleShot(true);
    QObject::connect(&m_extendNoteTimer, &QTimer::timeout, &m_timerContext, [this]() { doExtendCurrentNote(); });
}

NotationMidiInput::~NotationMidiInput()
{
    m_processTimer.stop();
    m_realtimeTimer.stop();
    m_extendNoteTimer.stop();
    // Preview notes belong to no score: they go with this object.
    for (auto& [pitch, playing] : m_playingNotes) {
        if (playing.isPreview && playing.note) {
            // The preview note was created inside its own chord, so the chord, its parent item, is
            // what gets deleted.
            delete playing.note->parentItem();
        }
    }
}

Score* NotationMidiInput::score() const
{
    // Without a score provider the assert fires and nullptr is returned; doProcessEvents checks
    // for that.
    ON_ASSERT_FAILED(m_getScore) {
        return nullptr;
    }
    return m_getScore->score();
}

int NotationMidiInput::velocity7(const MidiEvent& e)
{
    // A MIDI 1.0 event keeps the velocity in the low 7 bits of the first word. A MIDI 2.0 event
    // keeps a 16-bit velocity in the top half of the second word, and shifting by 25 keeps its top
    // 7 bits, so 0xFFFF becomes 127.
    switch (e.messageType()) {
    case MidiEvent::MessageType::ChannelVoice10: return int(e.words()[0] & 0x7F);
    case MidiEvent::MessageType::ChannelVoice20: return int(e.words()[1] >> 25);
    default: return 0;
    }
}

// Both message types hold the note number in bits 8–14 of the first word. For a control change,
// the same bits give the controller number, which triggerControllers relies on.
int NotationMidiInput::pitchNumber(const MidiEvent& e)
{
    const MidiEvent::MessageType t = e.messageType();
    if (t == MidiEvent::MessageType::ChannelVoice10 || t == MidiEvent::MessageType::ChannelVoice20) {
        return int((e.words()[0] >> 8) & 0x7F);
    }
    return 0;
}

int NotationMidiInput::pitchBendValue(const MidiEvent& e)
{
    // MIDI 2.0 carries a 32-bit bend; shifting by 18 keeps its top 14 bits, so 0x80000000 becomes
    // 8192.
    if (e.messageType() == MidiEvent::MessageType::ChannelVoice20) {
        return int(e.words()[1] >> 18);
    }
    // MIDI 1.0 splits the value into two 7-bit bytes: the low byte of the first word is the upper
    // part and the next byte the lower part. For example, bytes 64 and 0 give 64*128 = 8192.
    return int(e.words()[0] & 0x7F) * 128 + int((e.words()[0] >> 8) & 0x7F);
}

void NotationMidiInput::onMidiEventReceived(const MidiEvent& event)
{
    // Each event returned by the conversion is fed back through this method on its own.
    if (event.messageType() == MidiEvent::MessageType::ChannelVoice20) {
        for (const MidiEvent& e : event.toMIDI10()) {
            onMidiEventReceived(e);
        }
        return;
    }
    if (!midiIsAcceptedOpcode(event.opcode())) {
        return;
    }
    m_eventsQueue.push_back(event);
    // Only the first event of a batch starts the timer; later events wait in the queue, so a batch
    // spans at most kProcessIntervalMs from its first event.
    if (!m_processTimer.isActive()) {
        m_processTimer.start(kProcessIntervalMs);
    }
}

void NotationMidiInput::doProcessEvents()
{
    // Guard that empties the queue and stops the timer on every return path, the early returns
    // included, so no event is handled twice.
    struct Finally {
        NotationMidiInput* self;
        ~Finally()
        {
            self->m_eventsQueue.clear();
            self->m_processTimer.stop();
        }
    } finally { this };

    Score* s = score();
    // With no score or no staves, the guard discards the queued events.
    if (m_eventsQueue.empty() || !s || s->nstaves() == 0) {
        return;
    }
    // Runs before the mode is read, as it may dispatch note-input for this batch.
    startNoteInputIfNeed();
    const bool inNoteInput = isNoteInputMode();
    // When entering by duration, key presses only set the pitches of the input state; nothing is
    // entered or previewed on this path.
    if (inNoteInput && isInputByDuration()) {
        addNoteEventsToInputState();
        return;
    }
    const std::shared_ptr<INotationConfiguration> config = configuration.get();
    // Outside note input, MIDI velocity and duration are always used; inside, only when the
    // configuration enables it.
    const bool useMidiDuration = inNoteInput ? (config && config->useMidiVelocityAndDurationDuringNoteInput()) : true;

    // Keyed by opcode, so only the last control change and the last pitch bend of the batch are
    // kept, whatever their controller numbers.
    std::map<Opcode, MidiEvent> controllers;
    std::vector<const Note*> notes;
    std::vector<int> releases;
    for (size_t i = 0; i < m_eventsQueue.size(); ++i) {
        const MidiEvent& e = m_eventsQueue[i];
        if (e.opcode() == Opcode::ControlChange || e.opcode() == Opcode::PitchBend) {
            controllers[e.opcode()] = e;
            continue;
        }
        // Releases also go through these calls: addNoteToScore may delete a note in real-time
        // modes and returns null, and makePreviewNote returns null at once.
        Note* note = inNoteInput ? addNoteToScore(e) : makePreviewNote(e);
        if (note) {
            if (useMidiDuration) {
                note->setUserVelocity(velocity7(e));
                // Notes are keyed by their score pitch, which releasePlayingNotes computes again
                // through noteVal.
                PlayingNote& entry = m_playingNotes[note->pitch()];
                // A second press of a key still sounding: the old preview note is released and goes.
                if (entry.note && entry.note != note) {
                    if (const std::shared_ptr<tes::playback::IPlaybackController> pc = playbackController.get()) {
                        pc->playNotes({ entry.note }, tes::playback::PlayParams { 0, false }, true);
                    }
                    if (entry.isPreview) {
                        delete entry.note->parentItem();
                    }
                }
                // isPreview is set only for notes made outside note input, and only those are
                // deleted by this class.
                entry = PlayingNote { !inNoteInput, note };
            }
            notes.push_back(note);
        }
        // Fires only when the batch's first event is a NoteOn and auto real-time is not already
        // running. It then starts the extend timer, turns the metronome on and advances once right
        // away.
        if (i == 0 && e.opcode() == Opcode::NoteOn && !m_realtimeTimer.isActive() && isRealtimeAuto()) {
            m_extendNoteTimer.start(delayMs());
            enableMetronome();
            doRealtimeAdvance();
        }
        // Release pitches are collected as raw note numbers; releasePlayingNotes converts them.
        if (useMidiDuration && midiIsRelease(e)) {
            releases.push_back(pitchNumber(e));
        }
    }

    if (!controllers.empty()) {
        triggerControllers(controllers);
    }
    if (!notes.empty()) {
        if (const std::shared_ptr<tes::playback::IPlaybackController> pc = playbackController.get()) {
            if (inNoteInput) {
                // Only the first note of the batch is passed here.
                pc->onFirstNoteEntered(notes.front(), !useMidiDuration);
            }
            tes::playback::PlayParams params;
            // With MIDI duration the notes sound until released; otherwise the default duration
            // applies and the flag is set.
            if (useMidiDuration) {
                params.duration = tes::playback::PlayParams::kUnlimited;
            }
            params.flag = !useMidiDuration;
            pc->playNotes(notes, params, true);
        }
        // Subscribers receive every note produced in this batch, preview notes included.
        m_notesReceived.send(notes);
    }
    if (!releases.empty()) {
        releasePlayingNotes(releases);
    }
}

void NotationMidiInput::startNoteInputIfNeed()
{
    if (isNoteInputMode()) {
        return;
    }
    const std::shared_ptr<INotationConfiguration> config = configuration.get();
    // A missing configuration counts as the option being off.
    if (!config || !config->startNoteInputAtSelectedNoteRestWhenPressingMidiKey()) {
        return;
    }
    const INotationSelectionPtr selection = m_interaction ? m_interaction->selection() : nullptr;
    const bool noteOrRest = selection && selection->elementsSelected({ ElementType::NOTE, ElementType::REST });
    const bool anyNoteOn = std::any_of(m_eventsQueue.begin(), m_eventsQueue.end(), [](const MidiEvent& e) {
        return e.opcode() == Opcode::NoteOn;
    });
    // Needs both a selected note or rest and at least one NoteOn in the queue, so controller
    // events alone never start note input.
    if (noteOrRest && anyNoteOn) {
        dispatch("note-input");
    }
}

Note* NotationMidiInput::addNoteToScore(const MidiEvent& e)
{
    Score* s = score();
    MasterScore* master = s->masterScore();
    const int pitch = pitchNumber(e);
    const int velocity = velocity7(e);
    if (master) {
        // Removing the pitch first means a re-pressed key does not count itself as held when
        // addToChord is decided; a release also removes it and pushes nothing back.
        master->activeMidiPitches().remove(pitch);
    }
    const InputState& is = s->inputState();
    // This check comes after the removal, so the held-key list is updated even when no note can be
    // entered.
    if (!is.noteEntryMode() || !is.isValid()) {
        return nullptr;
    }
    if (m_undoStack) {
        m_undoStack->prepareChanges(orva::TranslatableString("undoableAction", "Enter note"));
    }
    // Commits the change opened above on every return after this point, including the release
    // path, which enters nothing.
    struct Commit {
        INotationUndoStackPtr stack;
        ~Commit()
        {
            if (stack) {
                stack->commitChanges();
            }
        }
    } commit { m_undoStack };

    // A release edits the score only in real-time modes: it deletes the note of that pitch in the
    // current chord, along with its back tie. Null is returned in every case.
    if (velocity == 0 || e.opcode() == Opcode::NoteOff) {
        if (isRealtime()) {
            ChordRest* cr = is.cr();
            if (cr && cr->isChord()) {
                if (Note* n = static_cast<Chord*>(cr)->findNote(pitch)) {
                    // Only a tie that exists is deleted.
                    if (Tie* tie = n->tieBack()) {
                        s->deleteItem(tie);
                    }
                    s->deleteItem(n);
                }
            }
        }
        return nullptr;
    }

    // The note joins the current chord while other keys are still held. With Shift down, it also
    // joins when the element at the last segment in the input track is a chord.
    bool addToChord = master && !master->activeMidiPitches().empty();
    if (QGuiApplication::keyboardModifiers() & Qt::ShiftModifier) {
        const Segment* last = is.lastSegment();
        const EngravingItem* el = last && is.track() != orva::nidx ? last->element(is.track()) : nullptr;
        addToChord = addToChord || (el && el->isChord());
    }
    const std::shared_ptr<INotationConfiguration> config = configuration.get();
    Note* note = s->addMidiPitch(pitch, addToChord, useWrittenPitch());
    if (master) {
        // The pitch is recorded as held even if addMidiPitch returned null.
        master->activeMidiPitches().push_back(pitch);
    }
    return note;
}

Note* NotationMidiInput::makePreviewNote(const MidiEvent& e)
{
    if (midiIsRelease(e)) {
        return nullptr;
    }
    Score* s = score();
    const InputState& is = s->inputState();
    // Without a last input segment, the chord is parented to the dummy segment of the root item.
    Segment* segment = is.lastSegment() ? is.lastSegment() : s->rootItem()->dummy()->segment();
    Chord* chord = Factory::createChord(segment);
    Note* note = Factory::createNote(chord);
    chord->add(note);
    const ChordRest* cr = is.cr();
    // Uses the staff of the current input chord-rest, or staff 0 if there is none; the chord and
    // note go in that staff's first voice.
    const staff_idx_t staffIdx = cr ? cr->track() / kVoices : 0;
    chord->setTrack(staffIdx * kVoices);
    note->setTrack(staffIdx * kVoices);
    note->setNval(s->noteVal(pitchNumber(e), staffIdx, useWrittenPitch()), Fraction(-1, 1));
    return note;
}

void NotationMidiInput::addNoteEventsToInputState()
{
    Score* s = score();
    const InputState& is = s->inputState();
    const staff_idx_t staffIdx = is.staffIdx();
    const bool written = useWrittenPitch();
    const std::shared_ptr<INotationConfiguration> config = configuration.get();
    const bool preview = config && config->isPlayPreviewNotesInInputByDuration();
    const bool useMidiDuration = preview && config->useMidiVelocityAndDurationDuringNoteInput();

    // While keys are held, new presses add to the pitches already set and build a chord; after any
    // release, the next press starts a fresh list.
    NoteValList newNotes = m_holdingNotesInInputByDuration ? is.notes() : NoteValList();
    NoteValList released;
    std::map<Opcode, MidiEvent> controllers;
    for (const MidiEvent& e : m_eventsQueue) {
        if (midiIsRelease(e)) {
            if (useMidiDuration) {
                released.push_back(s->noteVal(pitchNumber(e), staffIdx, written));
            }
            // Any release ends holding, even if other keys are still down.
            m_holdingNotesInInputByDuration = false;
        } else if (midiIsPress(e)) {
            NoteVal value = s->noteVal(pitchNumber(e), staffIdx, written);
            value.velocity = velocity7(e);
            newNotes.push_back(value);
            m_holdingNotesInInputByDuration = true;
        } else if (preview && (e.opcode() == Opcode::ControlChange || e.opcode() == Opcode::PitchBend)) {
            controllers[e.opcode()] = e;
        }
    }
    if (!controllers.empty()) {
        triggerControllers(controllers);
    }
    const std::shared_ptr<tes::playback::IPlaybackController> pc = playbackController.get();
    if (!released.empty() && pc) {
        // Released pitches are collected only when MIDI duration is in use, the case in which they
        // were played without a time limit.
        pc->playNoteValues(released, staffIdx, is.segment(), tes::playback::PlayParams { 0, false });
    }
    const NoteValList& current = is.notes();
    // Compared with the input state's current notes, so an unchanged set is neither set nor played
    // again.
    const bool differ = !std::equal(newNotes.begin(), newNotes.end(), current.begin(), current.end(), noteValsEqual);
    if (!newNotes.empty() && differ) {
        INotationNoteInputPtr noteInput = m_interaction ? m_interaction->noteInput() : nullptr;
        if (noteInput) {
            // Leaves rest mode so that the keys set pitches instead of rests.
            noteInput->setRestMode(false);
            noteInput->setInputNotes(newNotes);
        }
        if (preview && pc) {
            tes::playback::PlayParams params;
            if (useMidiDuration) {
                params.duration = tes::playback::PlayParams::kUnlimited;
            }
            params.flag = !useMidiDuration;
            pc->playNoteValues(newNotes, staffIdx, s->inputState().segment(), params);
        }
    }
}

void NotationMidiInput::triggerControllers(const std::map<Opcode, MidiEvent>& events)
{
    const Score* s = score();
    const track_idx_t track = s->inputState().track();
    std::vector<tes::playback::ControllerChange> changes;
    for (const auto& [opcode, e] : events) {
        if (opcode == Opcode::PitchBend) {
            // Pitch bend goes out as controller index 2, scaled so that 16383 gives 1.0 and 8192
            // gives about 0.5.
            changes.push_back({ 2, float(pitchBendValue(e)) / 16383.0f, track });
        } else if (opcode == Opcode::ControlChange) {
            const int controller = pitchNumber(e);
            // Only controller numbers 1 and 64 are forwarded, 1 as index 0 and 64 as index 1.
            // Their 7-bit value is scaled to the range 0–1, so 127 gives 1.0.
            if (controller != 1 && controller != 64) {
                continue;
            }
            changes.push_back({ uint8_t(controller == 1 ? 0 : 1), float(e.words()[0] & 0x7F) / 127.0f, track });
        }
    }
    if (const std::shared_ptr<tes::playback::IPlaybackController> pc = playbackController.get()) {
        // Called even when changes is empty, as happens for a batch holding only other controller
        // numbers.
        pc->triggerControllers(changes, s->inputState().staffIdx(), inputTicks());
    }
}

void NotationMidiInput::releasePlayingNotes(const std::vector<int>& pitches)
{
    const Score* s = score();
    const staff_idx_t staffIdx = s->inputState().staffIdx();
    const bool written = useWrittenPitch();
    std::vector<const Note*> stop;
    std::vector<Note*> toDelete;
    for (int pitch : pitches) {
        // Converted the same way as the key used in doProcessEvents, so the lookup matches;
        // pitches not in the map are skipped.
        const int p = s->noteVal(pitch, staffIdx, written).pitch;
        auto it = m_playingNotes.find(p);
        if (it == m_playingNotes.end()) {
            continue;
        }
        // Velocity 0 marks the note as released before playback is told to stop it.
        it->second.note->setUserVelocity(0);
        stop.push_back(it->second.note);
        if (it->second.isPreview) {
            toDelete.push_back(it->second.note);
        }
        m_playingNotes.erase(it);
    }
    if (const std::shared_ptr<tes::playback::IPlaybackController> pc = playbackController.get()) {
        pc->playNotes(stop, tes::playback::PlayParams { 0, false }, true);
    }
    // Preview chords are deleted only after playback has been told to stop their notes.
    for (Note* n : toDelete) {
        delete n->parentItem();
    }
}

void NotationMidiInput::onRealtimeAdvance()
{
    if (!isNoteInputMode()) {
        return;
    }
    // In manual mode, each call advances exactly once, with the metronome on for that step.
    if (isRealtimeManual()) {
        m_allowRealtimeRests = true;
        enableMetronome();
        doRealtimeAdvance();
        return;
    }
    if (isRealtimeAuto()) {
        // In auto mode this toggles: a running timer is stopped along with the metronome, and
        // otherwise repeated advancing starts.
        if (m_realtimeTimer.isActive()) {
            stopRealtime();
            disableMetronome();
        } else {
            m_allowRealtimeRests = true;
            enableMetronome();
            runRealtime();
        }
    }
}

void NotationMidiInput::doRealtimeAdvance()
{
    Score* s = score();
    MasterScore* master = s ? s->masterScore() : nullptr;
    const bool keysHeld = master && !master->activeMidiPitches().empty();
    // Also stops when rests are not allowed and no key is held, which ends a held-note extension
    // once the keys are released. Rests are then allowed again for the next start.
    if (!s || !isRealtime() || !isNoteInputMode() || (!m_allowRealtimeRests && !keysHeld)) {
        if (m_realtimeTimer.isActive()) {
            stopRealtime();
        }
        disableMetronome();
        m_allowRealtimeRests = true;
        return;
    }
    if (const std::shared_ptr<tes::playback::IPlaybackController> pc = playbackController.get()) {
        // The click plays at once, while the score advance follows kRealtimeAdvanceDelayMs later
        // in its own undoable change.
        pc->playMetronome(inputTicks());
    }
    QTimer::singleShot(kRealtimeAdvanceDelayMs, &m_timerContext, [this]() {
        // The score is looked up again here, as it may be gone by the time this fires.
        Score* score = this->score();
        if (!score) {
            return;
        }
        if (m_undoStack) {
            m_undoStack->prepareChanges(orva::TranslatableString("undoableAction", "Realtime advance"));
        }
        score->realtimeAdvance(useWrittenPitch());
        if (m_undoStack) {
            m_undoStack->commitChanges();
        }
    });
    if (isRealtimeManual()) {
        QTimer::singleShot(kMetronomeOffDelayMs, &m_timerContext, [this]() { disableMetronome(); });
    }
}

void NotationMidiInput::doExtendCurrentNote()
{
    // Skipped when note input has ended or auto advancing is already running, for example after
    // onRealtimeAdvance started it.
    if (!isNoteInputMode() || m_realtimeTimer.isActive()) {
        return;
    }
    // With rests not allowed, advancing continues only while keys are held, which extends the
    // current note.
    m_allowRealtimeRests = false;
    runRealtime();
    doRealtimeAdvance();
}

void NotationMidiInput::runRealtime()
{
    m_realtimeTimer.start(delayMs());
}

void NotationMidiInput::stopRealtime()
{
    m_realtimeTimer.stop();
}

void NotationMidiInput::enableMetronome()
{
    const std::shared_ptr<INotationConfiguration> config = configuration.get();
    // Toggles only when the metronome is off, and remembers this so disableMetronome toggles it
    // back. A metronome that is already on, or a missing configuration, leads to no action.
    if (config && !config->isMetronomeEnabled()) {
        dispatch("metronome");
        m_shouldDisableMetronome = true;
    }
}

void NotationMidiInput::disableMetronome()
{
    if (m_shouldDisableMetronome) {
        dispatch("metronome");
        m_shouldDisableMetronome = false;
    }
}

void NotationMidiInput::dispatch(const char* action)
{
    if (const std::shared_ptr<orva::actions::IActionsDispatcher> d = dispatcher.get()) {
        d->dispatch(action);
    }
}

bool NotationMidiInput::isNoteInputMode() const
{
    const INotationNoteInputPtr noteInput = m_interaction ? m_interaction->noteInput() : nullptr;
    return noteInput && noteInput->isNoteInputMode();
}

NoteInputMethod NotationMidiInput::noteInputMethod() const
{
    // Reads the score directly, without the assert in score(). With no score the method is
    // UNKNOWN, so every mode check returns false.
    const Score* s = m_getScore ? m_getScore->score() : nullptr;
    return s ? s->inputState().noteEntryMethod() : NoteInputMethod::UNKNOWN;
}

int NotationMidiInput::delayMs() const
{
    const std::shared_ptr<INotationConfiguration> config = configuration.get();
    // 0 when there is no configuration.
    return config ? config->delayBetweenNotesInRealTimeModeMilliseconds() : 0;
}

bool NotationMidiInput::useWrittenPitch() const
{
    const std::shared_ptr<INotationConfiguration> config = configuration.get();
    return config && config->midiUseWrittenPitch().val;
}

int NotationMidiInput::inputTicks() const
{
    const Score* s = m_getScore ? m_getScore->score() : nullptr;
    // Returns 0 with no score or no input segment and -1 for the tick Fraction(-1, 1); otherwise
    // it returns ticks at 1920 per whole note.
    if (!s || !s->inputState().segment()) {
        return 0;
    }
    const Fraction t = s->inputState().tick();
    if (t == Fraction(-1, 1)) {
        return -1;
    }
    return midiToIntTicks(t);
}
