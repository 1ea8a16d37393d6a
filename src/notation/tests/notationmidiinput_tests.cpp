// MIDI input into a notation: the decoding of Universal MIDI Packets, batches of events
// entered as chords in note input or previewed outside it, controllers passed on to playback,
// and the real-time advance with the metronome. Events go in through onMidiEventReceived.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include "global/midi/midievent.h"

#include "engraving/dom/chord.h"
#include "engraving/dom/input.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/note.h"
#include "engraving/dom/segment.h"
#include "engraving/rendering/score/tests/layout_pianoscore.h"

#include "notation/internal/masternotation.h"
#include "notation/internal/notationconfiguration.h"
#include "notation/internal/notationmidiinput.h"

#include "mocks/notationtestenv.h"
#include "mocks/recordingservices.h"
#include "notationtestsupport.h"

using namespace tes::notation;
using namespace tes::notation::testing;
using namespace tes::engraving;
using UmpEvent = orva::midi::Event;

namespace {
UmpEvent ump(uint32_t word0, uint32_t word1 = 0)
{
    return UmpEvent(std::array<uint32_t, 4> { word0, word1, 0, 0 });
}

// Pitch goes into bits 8 to 15 and velocity into the low byte, so noteOn(60, 90) gives 0x20903C5A;
// noteOff leaves the velocity at 0, and controlChange puts the controller number where the pitch
// would be.
UmpEvent noteOn(int pitch, int velocity) { return ump(0x20900000u | uint32_t(pitch) << 8 | uint32_t(velocity)); }
UmpEvent noteOff(int pitch) { return ump(0x20800000u | uint32_t(pitch) << 8); }
UmpEvent controlChange(int controller, int value) { return ump(0x20B00000u | uint32_t(controller) << 8 | uint32_t(value)); }

//! Runs the event loop until the condition holds or the bound passes.
bool waitFor(const std::function<bool()>& condition, int boundMs = 2000)
{
    // Polls the condition between short slices of the event loop so that queued signals and timers
    // in the code under test get to run; returns true as soon as the condition holds, false once
    // more than boundMs have passed without it.
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > boundMs) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // The 1 ms sleep keeps the loop from spinning at full speed when no events are pending.
        QThread::msleep(1);
    }
    return true;
}

//! Runs the event loop for a while, for checks that something does not happen.
void spin(int ms)
{
    // The condition never holds, so this runs for the whole period and its false result is
    // ignored.
    waitFor([]() { return false; }, ms);
}

//! A master notation over a piano score with recording playback and actions, and the
//! notation settings of a fresh process.
struct MidiSetup
{
    explicit MidiSetup(bool metronome = true)
    {
        // The configuration is registered in the global container before its init and before the
        // notation is made. The settings below then go on top of its defaults: the metronome flag
        // from the argument, velocity and duration taken from MIDI during note input, and a 150 ms
        // delay between real-time steps.
        config = std::make_shared<NotationConfiguration>();
        ivra::modularity::globalIoc()->registerService("notation_tests", INotationConfiguration::modularity_interfaceInfo(), config);
        config->init();
        config->setIsMetronomeEnabled(metronome);
        config->setUseMidiVelocityAndDurationDuringNoteInput(true);
        config->setDelayBetweenNotesInRealTimeModeMilliseconds(150);

        layouttests::PianoScoreSpec spec;
        spec.measures = 4;
        spec.titleFrame = false;
        score = layouttests::PianoScoreBuilder::build(spec);
        score->setUpTempoMap();
        ctx = renderer.ctx;
        playback = std::make_shared<RecordingPlayback>();
        dispatcher = std::make_shared<RecordingDispatcher>();
        // The recording playback and dispatcher go into the renderer's context, the same context
        // handed to MasterNotation below, before that notation is constructed.
        ivra::modularity::ioc(ctx)->registerService("notation_tests", tes::playback::IPlaybackController::modularity_interfaceInfo(),
                                                     playback);
        ivra::modularity::ioc(ctx)->registerService("notation_tests", orva::actions::IActionsDispatcher::modularity_interfaceInfo(),
                                                     dispatcher);
        master = std::make_shared<MasterNotation>(nullptr, ctx);
        master->setMasterScore(score.get());
        midi = master->midiInput();
        // Each notesReceived notification is stored as the list of its notes' pitches, one entry
        // per notification, so a test can count batches and read their pitches in order.
        midi->notesReceived().onReceive(&receiver, [this](const std::vector<const Note*>& notes) {
            std::vector<int> pitches;
            for (const Note* n : notes) {
                pitches.push_back(n->pitch());
            }
            received.push_back(pitches);
        });
    }

    ~MidiSetup()
    {
        // Releases the input and the notation before the score, since the notation was given only
        // a raw pointer to it.
        midi.reset();
        master.reset();
        score.reset();
    }

    INotationNoteInputPtr noteInput() const { return master->interaction()->noteInput(); }
    // The undo stack's current index, read before and after an action to count the undo steps that
    // action added.
    size_t steps() const { return master->undoStack()->currentStateIndex(); }

    tes::notation::tests::RecordingRendererContext renderer;
    std::shared_ptr<NotationConfiguration> config;
    std::unique_ptr<MasterScore> score;
    ivra::modularity::ContextPtr ctx;
    std::shared_ptr<RecordingPlayback> playback;
    std::shared_ptr<RecordingDispatcher> dispatcher;
    std::shared_ptr<MasterNotation> master;
    INotationMidiInputPtr midi;
    ivra::async::Asyncable receiver;
    std::vector<std::vector<int> > received;
};
}

TEST(NotationMidiInputDecodingTests, packets_give_pitch_velocity_and_bend)
{
    struct Case {
        const char* name;
        UmpEvent event;
        UmpEvent::Opcode opcode;
        int pitch;
        int velocity;
    };
    // Each case pairs a packet with the pitch and velocity the decoders should give: 0x3C is 60
    // and 0x64 is 100, and the MIDI 2.0 case carries its 16-bit velocity 0xFFFF in the top half of
    // word1, which is expected to give 127.
    const Case cases[] = {
        { "MIDI 1.0 note on", ump(0x20903C64u), UmpEvent::Opcode::NoteOn, 60, 100 },
        { "MIDI 1.0 note off", ump(0x20803C00u), UmpEvent::Opcode::NoteOff, 60, 0 },
        { "MIDI 2.0 note on, full velocity", ump(0x40903C00u, 0xFFFF0000u), UmpEvent::Opcode::NoteOn, 60, 127 },
        { "system message", ump(0x10F80000u), UmpEvent::Opcode(0x8), 0, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NotationMidiInput::pitchNumber(c.event), c.pitch);
        EXPECT_EQ(NotationMidiInput::velocity7(c.event), c.velocity);
        // The system message has no pitch, so its opcode is not compared.
        if (c.pitch > 0) {
            EXPECT_EQ(c.event.opcode(), c.opcode);
        }
    }

    // Pitch bend with LSB 0 and MSB 64 is the centre of the 14-bit range.
    EXPECT_EQ(NotationMidiInput::pitchBendValue(ump(0x20E00040u)), 8192);
    // In the two-word form the bend value sits in word1, and its midpoint 0x80000000 is expected
    // to give the same 8192.
    EXPECT_EQ(NotationMidiInput::pitchBendValue(ump(0x40E00000u, 0x80000000u)), 8192);

    // A very soft MIDI 2.0 key is still a press once converted.
    const std::vector<UmpEvent> converted = ump(0x40903C00u, 0x00010000u).toMIDI10();
    // A 16-bit velocity of 1 shifted down to 7 bits would be 0 and read as a release, so the test
    // expects exactly one note-on with velocity 1.
    ASSERT_EQ(converted.size(), 1u);
    EXPECT_EQ(converted[0].opcode(), UmpEvent::Opcode::NoteOn);
    EXPECT_EQ(NotationMidiInput::velocity7(converted[0]), 1);
}

TEST(NotationMidiInputBatchesTests, keys_within_twenty_ms_enter_one_chord_with_one_message_and_one_play_request)
{
    runWithFreshSettings([](const QString&) {
        MidiSetup t;
        t.noteInput()->startNoteInput(NoteInputMethod::BY_NOTE_NAME, true);
        ASSERT_TRUE(t.noteInput()->isNoteInputMode());
        const size_t before = t.steps();
        // Two presses sent back to back fall in one batch, which gives one notification with both
        // pitches and one play request.
        t.midi->onMidiEventReceived(noteOn(60, 90));
        t.midi->onMidiEventReceived(noteOn(64, 80));
        ASSERT_TRUE(waitFor([&t]() { return !t.received.empty(); }));
        // The extra 60 ms lets any second batch or second play request arrive before the counts
        // are checked.
        spin(60);
        ASSERT_EQ(t.received.size(), 1u);
        EXPECT_EQ(t.received[0], (std::vector<int> { 60, 64 }));
        ASSERT_EQ(t.playback->played.size(), 1u);
        // A held key is played with unlimited duration until it is released.
        EXPECT_EQ(t.playback->played[0].params.duration, tes::playback::PlayParams::kUnlimited);
        EXPECT_EQ(t.playback->firstNotes, 1);
        // Each entered note is its own undo step; the second joined the first's chord.
        EXPECT_EQ(t.steps(), before + 2);
        const Segment* seg = t.score->firstMeasure()->findSegment(SegmentType::ChordRest, Fraction(0, 1));
        ASSERT_TRUE(seg && seg->element(0) && seg->element(0)->isChord());
        const Chord* chord = static_cast<const Chord*>(seg->element(0));
        ASSERT_EQ(chord->notes().size(), 2u);
        EXPECT_EQ(chord->notes()[0]->pitch(), 60);
        EXPECT_EQ(chord->notes()[1]->pitch(), 64);

        // Releasing the keys stops them; note offs enter nothing.
        t.midi->onMidiEventReceived(noteOff(60));
        // 0x40 in the pitch byte is 64 and the velocity byte is 0, so this is a press with
        // velocity 0 that the test expects to act as the release of 64.
        t.midi->onMidiEventReceived(ump(0x20904000u)); // note on, velocity 0
        // Both releases come back as a single play request with duration 0 for 60 and 64, and they
        // add neither undo steps nor notifications.
        ASSERT_TRUE(waitFor([&t]() { return t.playback->played.size() == 2; }));
        EXPECT_EQ(t.playback->played[1].params.duration, 0);
        EXPECT_EQ(t.playback->played[1].pitches, (std::vector<int> { 60, 64 }));
        EXPECT_EQ(t.steps(), before + 2);
        EXPECT_EQ(t.received.size(), 1u);
    });
}

TEST(NotationMidiInputBatchesTests, outside_note_input_keys_are_previews_and_controllers_keep_the_last_of_a_batch)
{
    runWithFreshSettings([](const QString&) {
        MidiSetup t;
        const size_t before = t.steps();
        // A batch outside note input: two controller changes, a key press and a centred pitch
        // bend.
        t.midi->onMidiEventReceived(controlChange(1, 127));
        t.midi->onMidiEventReceived(controlChange(64, 127));
        t.midi->onMidiEventReceived(noteOn(62, 100));
        t.midi->onMidiEventReceived(ump(0x20E00040u));
        ASSERT_TRUE(waitFor([&t]() { return !t.received.empty(); }));
        EXPECT_EQ(t.received[0], std::vector<int> { 62 });
        ASSERT_EQ(t.playback->controllers.size(), 1u);
        // The sustain pedal replaced the modulation wheel; the bend goes with it.
        ASSERT_EQ(t.playback->controllers[0].size(), 2u);
        // Value 1.0 is the pedal's 127 divided by 127; the bend entry carries 8192 divided by the
        // 14-bit maximum 16383.
        EXPECT_EQ(t.playback->controllers[0][0].type, 1);
        EXPECT_FLOAT_EQ(t.playback->controllers[0][0].value, 1.0f);
        EXPECT_EQ(t.playback->controllers[0][1].type, 2);
        EXPECT_NEAR(t.playback->controllers[0][1].value, 8192.0 / 16383.0, 1e-6);

        // A second press of the same key and the release: previews never reach the score.
        t.midi->onMidiEventReceived(noteOn(62, 50));
        ASSERT_TRUE(waitFor([&t]() { return t.received.size() == 2; }));
        t.midi->onMidiEventReceived(noteOff(62));
        ASSERT_TRUE(waitFor([&t]() {
            return !t.playback->played.empty() && t.playback->played.back().params.duration == 0
                   && t.playback->played.back().pitches == std::vector<int> { 62 };
        }));
        // With note input never started, no undo step was added and the mode stays off.
        EXPECT_EQ(t.steps(), before);
        EXPECT_FALSE(t.noteInput()->isNoteInputMode());
    });
}

TEST(NotationMidiInputRealtimeTests, manual_advance_switches_the_metronome_on_and_off_and_enters_one_step)
{
    runWithFreshSettings([](const QString&) {
        // The metronome starts off, and the setup lives on the heap so that it can be destroyed in
        // the middle of the test.
        auto t = std::make_unique<MidiSetup>(false);
        t->noteInput()->startNoteInput(NoteInputMethod::REALTIME_MANUAL, true);
        ASSERT_TRUE(t->noteInput()->usingNoteInputMethod(NoteInputMethod::REALTIME_MANUAL));
        const size_t before = t->steps();
        // One manual advance is expected to dispatch the metronome action at once and tick the
        // metronome at 0. The "Realtime advance" undo step comes only later, followed by a second
        // metronome dispatch.
        t->midi->onRealtimeAdvance();
        EXPECT_EQ(t->dispatcher->dispatched, std::vector<std::string> { "metronome" });
        EXPECT_EQ(t->playback->metronomeTicks, std::vector<int> { 0 });
        ASSERT_TRUE(waitFor([&t, before]() { return t->steps() == before + 1; }));
        EXPECT_EQ(t->master->undoStack()->topMostUndoActionName().str, u"Realtime advance");
        ASSERT_TRUE(waitFor([&t]() { return t->dispatcher->dispatched.size() == 2; }));

        // Delayed steps die with the object.
        t->midi->onRealtimeAdvance();
        // A second advance is started and the setup destroyed at once; spinning 600 ms, well past
        // the 150 ms delay, gives any delayed step time to fire, and the test passes only if
        // nothing touches the freed objects.
        t.reset();
        spin(600);
    });
}
