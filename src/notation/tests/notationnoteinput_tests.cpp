// Note input on a master notation over a laid-out piano score: entering and leaving note
// input with its notifications in order, entering notes as undo steps, the prepared pitches,
// tuplets and the input cursor.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engraving/dom/chord.h"
#include "engraving/dom/input.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/note.h"
#include "engraving/dom/rest.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/system.h"
#include "engraving/dom/tuplet.h"
#include "engraving/style/style.h"
#include "engraving/rendering/score/tests/layout_testscore.h"

#include "notation/internal/masternotation.h"
#include "notation/internal/notationnoteinput.h"

#include "mocks/recordingservices.h"

using namespace tes::notation;
using namespace tes::notation::testing;
using namespace tes::engraving;

namespace {
// Adding i to this step moves up i diatonic steps; the first test enters steps 0 to 3.
constexpr int kMiddleCStep = 35;

class NotationNoteInputTests : public layouttests::LayoutTestScore
{
protected:
    // Each fixture gets a fresh context id from a counter starting at 29000, so one test's
    // registrations never reach another test's container. The recording accessibility controller
    // is registered before the notation is made, and the score is laid out once the notation holds
    // it.
    void SetUp() override
    {
        layouttests::PianoScoreSpec spec;
        spec.measures = 4;
        spec.titleFrame = false;
        m_score = makeScore(spec);
        m_ctx = std::make_shared<ivra::modularity::Context>();
        static int s_nextId = 29000;
        m_ctx->id = s_nextId++;
        m_accessibility = std::make_shared<RecordingAccessibility>();
        ivra::modularity::ioc(m_ctx)->registerService("notation_tests",
                                                       orva::accessibility::IAccessibilityController::modularity_interfaceInfo(),
                                                       m_accessibility);
        m_master = std::make_shared<MasterNotation>(nullptr, m_ctx);
        m_master->setMasterScore(m_score.get());
        layoutScore(m_score.get());
        m_input = m_master->interaction()->noteInput();
        // Every notification is appended to m_events by name, so tests can check both counts and
        // order.
        m_input->stateChanged().onNotify(&m_receiver, [this]() { m_events.push_back("state"); });
        m_input->noteAdded().onNotify(&m_receiver, [this]() { m_events.push_back("added"); });
        m_input->noteInputStarted().onReceive(&m_receiver, [this](bool) { m_events.push_back("started"); });
        m_input->noteInputEnded().onNotify(&m_receiver, [this]() { m_events.push_back("ended"); });
    }

    void TearDown() override
    {
        // Releases the input and the notation before the score they refer to, then drops the
        // test's container.
        m_input.reset();
        m_master.reset();
        m_score.reset();
        ivra::modularity::removeIoC(m_ctx);
    }

    InputState& is() { return m_score->inputState(); }
    size_t steps() const { return m_master->undoStack()->currentStateIndex(); }
    // Walks forward from the first measure, so measure must name one that exists. It then looks up
    // the chord-rest segment at that measure's tick plus num/den and returns its track 0 element;
    // crAt(1, 0, 1) is the element at the start of the second measure, and nullptr comes back when
    // no segment starts there.
    ChordRest* crAt(int measure, int num, int den) const
    {
        Measure* m = m_score->firstMeasure();
        for (int i = 0; i < measure; ++i) {
            m = m->nextMeasure();
        }
        Segment* s = m->findSegment(SegmentType::ChordRest, m->tick() + Fraction(num, den));
        return s ? static_cast<ChordRest*>(s->element(0)) : nullptr;
    }
    int count(const std::string& event) const { return int(std::count(m_events.begin(), m_events.end(), event)); }

    std::unique_ptr<MasterScore> m_score;
    ivra::modularity::ContextPtr m_ctx;
    std::shared_ptr<RecordingAccessibility> m_accessibility;
    std::shared_ptr<MasterNotation> m_master;
    INotationNoteInputPtr m_input;
    ivra::async::Asyncable m_receiver;
    std::vector<std::string> m_events;
};
}

TEST(NoteInputMethodNamesTests, every_method_has_its_spoken_name)
{
    // One row per method, UNKNOWN included, compared with the translated text.
    const std::pair<NoteInputMethod, const char*> cases[] = {
        { NoteInputMethod::BY_NOTE_NAME, "Input by note name mode" },
        { NoteInputMethod::BY_DURATION, "Input by duration mode" },
        { NoteInputMethod::REPITCH, "Re-pitch existing notes mode" },
        { NoteInputMethod::RHYTHM, "Rhythm-only input mode" },
        { NoteInputMethod::REALTIME_AUTO, "Metronome real-time input mode" },
        { NoteInputMethod::REALTIME_MANUAL, "Pedal real-time input mode" },
        { NoteInputMethod::TIMEWISE, "Insert mode (grow measures)" },
        { NoteInputMethod::UNKNOWN, "Unknown note input mode" },
    };
    for (const auto& [method, name] : cases) {
        const orva::TranslatableString text = nameOfNoteInputMethod(method);
        EXPECT_EQ(text.translated(), orva::String::fromAscii(name));
    }
}

TEST_F(NotationNoteInputTests, notes_enter_at_measure_one_as_undo_steps_with_the_cursor_on_the_staff)
{
    // The duration is set to a whole measure first; starting note input is then expected to
    // replace it with a quarter.
    is().setDuration(TDuration(DurationType::V_MEASURE));
    m_input->startNoteInput(NoteInputMethod::BY_NOTE_NAME, true);
    ASSERT_TRUE(m_input->isNoteInputMode());
    // The listeners hear of the start before the state change it makes.
    ASSERT_GE(m_events.size(), 2u);
    EXPECT_EQ(m_events[m_events.size() - 2], "started");
    EXPECT_EQ(m_events.back(), "state");
    EXPECT_EQ(is().tick(), Fraction(0, 1));
    EXPECT_EQ(is().track(), 0u);
    EXPECT_EQ(is().duration().type(), DurationType::V_QUARTER);
    ASSERT_EQ(m_accessibility->announced.size(), 1u);
    // Starting announces the method's spoken name exactly once.
    EXPECT_EQ(m_accessibility->announced[0], QString("Input by note name mode"));

    const size_t before = steps();
    m_events.clear();
    // C, D, E and F in D major: C and F are sharp.
    const int expected[] = { 61, 62, 64, 66 };
    for (int i = 0; i < 4; ++i) {
        // Each entered note must add one undo step named "Enter note", checked after every call.
        m_input->addNote(NoteInputParams { kMiddleCStep + i, -1 }, NoteAddingMode::EnterNote);
        EXPECT_EQ(steps(), before + size_t(i) + 1);
        EXPECT_EQ(m_master->undoStack()->topMostUndoActionName().str, u"Enter note");
    }
    EXPECT_EQ(count("added"), 4);
    for (int i = 0; i < 4; ++i) {
        ChordRest* cr = crAt(0, i, 4);
        ASSERT_TRUE(cr && cr->isChord());
        EXPECT_EQ(static_cast<Chord*>(cr)->upNote()->pitch(), expected[i]);
        EXPECT_EQ(cr->ticks(), Fraction(1, 4));
    }
    // Four quarters from tick 0 leave the input at 1/1, the start of the second measure.
    EXPECT_EQ(is().tick(), Fraction(1, 1));

    // The cursor is read after a fresh layout so that the system and staff positions are current.
    layoutScore(m_score.get());
    const orva::RectF cursor = m_input->cursorRect();
    const Segment* seg = is().segment();
    ASSERT_NE(seg, nullptr);
    const System* system = seg->measure()->system();
    const double staffTop = system->staffCanvasYpage(0);
    const double sp = m_score->style().spatium();
    EXPECT_GT(cursor.width(), 0.0);
    // The cursor starts 0.75 spatium above the top line, and its height of 5.5 spatium reaches
    // 0.75 below the bottom line of the four-space staff.
    EXPECT_NEAR(cursor.y(), staffTop - 0.75 * sp, 0.01);
    EXPECT_NEAR(cursor.height(), 4 * sp + 1.5 * sp, 0.01);
    EXPECT_LE(cursor.x(), seg->pagePos().x() + sp);

    // Halving turns the quarter into an eighth, which the rest below then takes.
    m_input->halveNoteInputDuration();
    EXPECT_EQ(is().duration().type(), DurationType::V_EIGHTH);
    // Entering a rest is the interaction's command over the score's own.
    m_master->undoStack()->prepareChanges(orva::TranslatableString("undoableAction", "Enter rest"));
    m_score->cmdEnterRest(is().duration());
    m_master->undoStack()->commitChanges();
    // The rest lands at the start of the second measure, where the input was left.
    ChordRest* rest = crAt(1, 0, 1);
    ASSERT_NE(rest, nullptr);
    EXPECT_TRUE(rest->isRest());
    EXPECT_EQ(rest->ticks(), Fraction(1, 8));

    // Each step goes back on its own.
    while (steps() > before) {
        m_master->undoStack()->undo(nullptr);
    }
    EXPECT_EQ(static_cast<Chord*>(crAt(0, 0, 4))->notes().size(), 2u);

    m_input->endNoteInput(false);
    EXPECT_FALSE(m_input->isNoteInputMode());
    // Once note input ends, the cursor is an empty rectangle and the announcement switches to
    // normal mode.
    EXPECT_EQ(m_input->cursorRect(), orva::RectF());
    EXPECT_EQ(m_accessibility->announced.back(), QString("Normal mode"));
}

TEST_F(NotationNoteInputTests, ending_with_the_reset_flag_clears_the_position_and_without_keeps_it)
{
    // Ending without reset keeps the position valid; ending with reset invalidates it and notifies
    // the end before the state change.
    m_input->startNoteInput();
    m_input->endNoteInput(false);
    EXPECT_TRUE(is().isValid());
    m_input->startNoteInput();
    m_events.clear();
    m_input->endNoteInput(true);
    EXPECT_FALSE(is().isValid());
    EXPECT_EQ(m_events, (std::vector<std::string> { "ended", "state" }));
    // Nothing happens a second time.
    m_input->endNoteInput(true);
    EXPECT_EQ(m_events.size(), 2u);
}

TEST_F(NotationNoteInputTests, prepared_pitches_move_within_the_midi_range)
{
    m_input->startNoteInput();
    struct Case {
        const char* name;
        int pitch;
        bool up;
        PitchMode mode;
        int expected;
    };
    // Moves clamp the pitch to 0 to 127: 120 plus an octave stops at 127, 5 minus an octave stops
    // at 0, and a mode outside the enum gives 0.
    const Case cases[] = {
        { "a semitone up from the top stays there", 127, true, PitchMode::Chromatic, 127 },
        { "an octave up from 120 stops at the top", 120, true, PitchMode::Octave, 127 },
        { "an octave down from 5 stops at the bottom", 5, false, PitchMode::Octave, 0 },
        { "a semitone down", 61, false, PitchMode::Chromatic, 60 },
        { "an unknown mode gives the bottom", 61, true, PitchMode(9), 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NoteVal v;
        v.pitch = c.pitch;
        m_input->setInputNotes({ v });
        m_input->moveInputNotes(c.up, c.mode);
        ASSERT_EQ(is().notes().size(), 1u);
        EXPECT_EQ(is().notes()[0].pitch, c.expected);
    }

    // Nothing is sent for what does not change, while a track set again is always announced.
    m_events.clear();
    // Each call sets a value equal to the current one, and voice 4 is expected to raise nothing
    // either.
    m_input->setInputNotes(is().notes());
    m_input->setCurrentVoice(4);
    m_input->setCurrentVoice(is().voice());
    m_input->setRestMode(is().rest());
    EXPECT_TRUE(m_events.empty());
    // Setting the same track again still notifies once.
    m_input->setCurrentTrack(is().track());
    EXPECT_EQ(m_events, std::vector<std::string> { "state" });
}

TEST_F(NotationNoteInputTests, deleting_at_a_point_keeps_the_rest_flag)
{
    m_input->startNoteInput();
    m_input->setRestMode(true);
    const size_t before = steps();
    m_events.clear();
    // A point far off the page hits no element. The rest flag must survive, a state notification
    // still follows, and at most one undo step is added.
    m_input->removeNote(orva::PointF(-5000.0, -5000.0));
    EXPECT_TRUE(is().rest());
    EXPECT_EQ(count("added"), 0);
    EXPECT_GE(count("state"), 1);
    EXPECT_LE(steps(), before + 1);
}

TEST_F(NotationNoteInputTests, a_tuplet_needs_a_positive_ratio)
{
    m_input->startNoteInput();
    // The input duration is set to an eighth before any tuplet is tried.
    is().setDuration(TDuration(DurationType::V_EIGHTH));
    const size_t before = steps();
    struct Case {
        const char* name;
        Fraction ratio;
        bool autoBase;
    };
    // Each refused ratio must leave no undo step and no tuplet on the current chord-rest.
    const Case refused[] = {
        { "numerator 0", Fraction(0, 2), false },
        { "negative numerator", Fraction(-3, 2), false },
        { "denominator 0", Fraction(3, 0), false },
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        TupletOptions options;
        options.ratio = c.ratio;
        options.autoBaseLength = c.autoBase;
        m_input->addTuplet(options);
        EXPECT_EQ(steps(), before);
        EXPECT_EQ(is().cr()->tuplet(), nullptr);
    }

    // A 3/2 ratio with the default base-length option adds one undo step and puts the current
    // chord-rest in a tuplet of that ratio.
    TupletOptions triplet;
    triplet.ratio = Fraction(3, 2);
    m_input->addTuplet(triplet);
    EXPECT_EQ(steps(), before + 1);
    ASSERT_NE(is().cr(), nullptr);
    ASSERT_NE(is().cr()->tuplet(), nullptr);
    EXPECT_EQ(is().cr()->tuplet()->ratio(), Fraction(3, 2));
}
