#pragma once

#include <map>
#include <vector>

#include <QObject>
#include <QTimer>

#include "global/actions/iactionsdispatcher.h"
#include "global/async/asyncable.h"
#include "global/midi/midievent.h"
#include "global/modularity/contextable.h"
#include "global/modularity/inject.h"
#include "global/modularity/ioc.h"

#include "playback/iplaybackcontroller.h"

#include "notation/igetscore.h"
#include "notation/inotationconfiguration.h"
#include "notation/inotationinteraction.h"
#include "notation/inotationmidiinput.h"
#include "notation/inotationundostack.h"

namespace tes::engraving {
class Note;
class Score;
}

namespace tes::notation {
// MIDI input into a notation: previews keys outside note input, enters them in note input,
// drives real-time input with the metronome and passes controllers on to playback. Events
// arriving within 20 ms are handled as one batch.
class NotationMidiInput : public INotationMidiInput, public ivra::modularity::Contextable, public ivra::async::Asyncable
{
public:
    NotationMidiInput(IGetScore* getScore, INotationInteractionPtr notationInteraction, INotationUndoStackPtr undoStack,
                      const ivra::modularity::ContextPtr& iocCtx);
    ~NotationMidiInput() override;

    void onMidiEventReceived(const orva::midi::Event& event) override;
    ivra::async::Channel<std::vector<const engraving::Note*> > notesReceived() const override { return m_notesReceived; }
    void onRealtimeAdvance() override;

    //! The 14-bit value of a pitch-bend event (MIDI 1.0 or 2.0).
    static int pitchBendValue(const orva::midi::Event& event);
    //! The velocity as a 7-bit value; 0 for messages that carry none.
    static int velocity7(const orva::midi::Event& event);
    //! The note number of a channel-voice message; 0 for others.
    static int pitchNumber(const orva::midi::Event& event);

private:
    using Opcode = orva::midi::Event::Opcode;

    engraving::Score* score() const;

    void doProcessEvents();
    void startNoteInputIfNeed();
    engraving::Note* addNoteToScore(const orva::midi::Event& e);
    engraving::Note* makePreviewNote(const orva::midi::Event& e);
    void addNoteEventsToInputState();
    void triggerControllers(const std::map<Opcode, orva::midi::Event>& events);
    void releasePlayingNotes(const std::vector<int>& pitches);
    void doRealtimeAdvance();
    void doExtendCurrentNote();
    void runRealtime();
    void stopRealtime();
    void enableMetronome();
    void disableMetronome();
    void dispatch(const char* action);

    bool isNoteInputMode() const;
    NoteInputMethod noteInputMethod() const;
    bool isInputByDuration() const { return noteInputMethod() == NoteInputMethod::BY_DURATION; }
    bool isRealtimeAuto() const { return noteInputMethod() == NoteInputMethod::REALTIME_AUTO; }
    bool isRealtimeManual() const { return noteInputMethod() == NoteInputMethod::REALTIME_MANUAL; }
    bool isRealtime() const { return isRealtimeAuto() || isRealtimeManual(); }
    int delayMs() const;
    bool useWrittenPitch() const;
    int inputTicks() const;

    ivra::modularity::GlobalInject<INotationConfiguration> configuration;
    ivra::modularity::ContextInject<tes::playback::IPlaybackController> playbackController { this };
    ivra::modularity::ContextInject<orva::actions::IActionsDispatcher> dispatcher { this };

    IGetScore* m_getScore = nullptr;
    INotationInteractionPtr m_interaction;
    INotationUndoStackPtr m_undoStack;
    ivra::async::Channel<std::vector<const engraving::Note*> > m_notesReceived;

    std::vector<orva::midi::Event> m_eventsQueue;
    // Owns the timers and the delayed steps: nothing fires after this object is gone.
    QObject m_timerContext;
    QTimer m_processTimer;
    QTimer m_realtimeTimer;
    QTimer m_extendNoteTimer;

    bool m_allowRealtimeRests = false;
    bool m_shouldDisableMetronome = false;
    bool m_holdingNotesInInputByDuration = false;

    struct PlayingNote {
        bool isPreview = false;
        engraving::Note* note = nullptr;
    };
    std::map<int, PlayingNote> m_playingNotes;
};
}
