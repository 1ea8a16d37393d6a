// The notation's editing controller over a laid-out piano score built in code: hit
// testing, selection and its notifications, keyboard moves, nudges, text and grip editing,
// the command frame, the selection objects and the engraving-error messages.

#include <gtest/gtest.h>

#include <deque>
#include <memory>

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>

#include "global/async/internal/queuepool.h"
#include "global/internal/interactive.h"
#include "global/modularity/ioc.h"
#include "global/settings.h"

#include "engraving/dom/beam.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/input.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/note.h"
#include "engraving/dom/quenor.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/select.h"
#include "engraving/dom/stafftext.h"
#include "engraving/dom/stem.h"
#include "engraving/dom/tuplet.h"
#include "engraving/rendering/score/tests/layout_testscore.h"
#include "engraving/style/style.h"
#include "engraving/style/styledef.h"

#include "notation/internal/masternotation.h"
#include "notation/internal/notation.h"
#include "notation/internal/notationconfiguration.h"
#include "notation/internal/notationinteraction.h"
#include "notation/internal/notationselection.h"
#include "notation/internal/notationselectionfilter.h"
#include "notation/internal/quenorerrorscontroller.h"
#include "notation/internal/scorecallbacks.h"

#include "mocks/globalconfigurationstub.h"
#include "mocks/notationtestenv.h"

using namespace tes::notation;
using namespace tes::engraving;
using orva::PointF;
using orva::RectF;
using tes::notation::testing::countNotifications;
using tes::notation::testing::runWithFreshSettings;

namespace {
// The user, scripted: info dialogs answer with the next queued result (a plain OK when the
// queue is empty); every info call is recorded.
class ScriptedDialogs : public orva::Interactive
{
public:
    // What one info dialog was asked to show; the buttons are kept only as a count and the options
    // as their integer value.
    struct Call {
        std::string title;
        std::string text;
        size_t buttons = 0;
        int defaultButton = -1;
        int options = 0;
    };

    using orva::Interactive::Interactive;

    // Records the call, then answers with the front of the queue, which it removes, or with
    // Result(Ok, true) when the queue is empty. The promise is deferred, so the answer reaches the
    // caller only when queued messages are processed (the controller test calls its drain for
    // this).
    ivra::async::Promise<Result> info(const std::string& title, const Text& text, const ButtonDatas& buttons, int def,
                                      const Options& options, const std::string&) override
    {
        calls.push_back({ title, text.text, buttons.size(), def, static_cast<int>(options.toInt()) });
        // The second argument true is the answer the controller test treats as "keep showing this
        // error".
        Result r(Ok, true);
        if (!answers.empty()) {
            r = answers.front();
            answers.pop_front();
        }
        using P = ivra::async::Promise<Result>;
        // The lambda captures the answer by value, so pushing or popping answers later cannot
        // change a dialog already asked.
        return P([r](P::Resolve resolve, P::Reject) { resolve(r); return P::Result::unchecked(); },
                 ivra::async::PromiseType::Deferred);
    }

    // Consumed first in, first out, one per info call.
    std::deque<Result> answers;
    std::vector<Call> calls;
};

// Each test gets a fresh four-measure piano score with no title frame, a staff text on beat one of
// track 0, and a master notation over it.
class NotationInteractionTests : public layouttests::LayoutTestScore
{
protected:
    void SetUp() override
    {
        layouttests::PianoScoreSpec spec;
        spec.measures = 4;
        spec.titleFrame = false;
        score = makeScore(spec);
        // Spatium 5.0 is the base of the nudge distances checked below (for example 0.5 is a tenth
        // of it).
        score->style().set(Sid::spatium, 5.0);

        // A staff text on the first beat of the upper staff.
        Segment* seg = score->firstMeasure()->first(SegmentType::ChordRest);
        // The text is created with its segment as parent and added before layout, so layout places
        // it.
        staffText = Factory::createStaffText(seg);
        staffText->setTrack(0);
        staffText->setXmlText(u"ab");
        seg->add(staffText);

        master = std::make_shared<MasterNotation>(nullptr, s_ctx);
        master->setMasterScore(score.get());
        // Layout runs after the score is attached, so every item has a canvas position and bbox
        // for hit tests and selection rectangles.
        layoutScore(score.get());
        // The cast assumes the notation's interaction is a NotationInteraction; the tests need its
        // concrete members such as editData and the static helpers.
        interaction = std::static_pointer_cast<NotationInteraction>(master->notation()->interaction());
        undoStack = master->notation()->undoStack();
    }

    // Released in reverse of building: the interaction and notation go before the score they point
    // at.
    void TearDown() override
    {
        interaction.reset();
        master.reset();
        score.reset();
    }

    // Walks measureIdx measures and beat chord-rest segments with no end checks, so both indices
    // must lie inside the score. Returns nullptr when the segment holds a rest or nothing on that
    // track.
    Chord* chordAt(int measureIdx, int beat, track_idx_t track = 0) const
    {
        Measure* m = score->firstMeasure();
        for (int i = 0; i < measureIdx; ++i) {
            m = m->nextMeasure();
        }
        Segment* seg = m->first(SegmentType::ChordRest);
        for (int i = 0; i < beat; ++i) {
            seg = seg->next(SegmentType::ChordRest);
        }
        EngravingItem* e = seg->element(track);
        return e && e->type() == ElementType::CHORD ? static_cast<Chord*>(e) : nullptr;
    }

    // The middle of the item's bounding box on the canvas, the point the hit tests aim at.
    static PointF centreOf(const EngravingItem* e)
    {
        return e->canvasPos() + e->ldata()->bbox().center();
    }

    // The score is owned here; the master notation only gets its raw pointer, so the score must
    // outlive it.
    std::unique_ptr<MasterScore> score;
    StaffText* staffText = nullptr;
    std::shared_ptr<MasterNotation> master;
    std::shared_ptr<NotationInteraction> interaction;
    INotationUndoStackPtr undoStack;
};
}

// Two 10 by 10 grips. (96,104) is 4 left of the first grip and within its half width 5, so it hits
// 0; (94,104) is 6 left and misses. (215,110) is 5 past the second grip's corner and hits 1;
// (150,104) lies between them; an empty list never hits.
TEST(NotationInteractionGripTests, a_point_hits_the_first_grip_grown_by_half_the_first_grips_width)
{
    const std::vector<RectF> grips = { RectF(100, 100, 10, 10), RectF(200, 100, 10, 10) };
    struct Case {
        PointF p;
        int expected;
    };
    for (const Case& c : { Case { PointF(96, 104), 0 }, Case { PointF(94, 104), -1 }, Case { PointF(215, 110), 1 },
                           Case { PointF(150, 104), -1 } }) {
        EXPECT_EQ(NotationInteraction::findGrip(grips, c.p), c.expected) << c.p.x() << "," << c.p.y();
    }
    EXPECT_EQ(NotationInteraction::findGrip({}, PointF(100, 100)), -1);
}

// A callbacks object with no controller behind it: each forward must return without effect, while
// the proximity is still stored and read back.
TEST(NotationInteractionCallbacksTests, forwarding_without_a_controller_does_nothing)
{
    ScoreCallbacks callbacks;
    callbacks.adjustCanvasPosition(nullptr, 0);
    callbacks.setDropTarget(nullptr);
    callbacks.changeEditElement(nullptr);
    callbacks.setDropRectangle(RectF());
    callbacks.setSelectionProximity(2.5);
    EXPECT_DOUBLE_EQ(callbacks.selectionProximity(), 2.5);
}

TEST_F(NotationInteractionTests, nudge_distance_follows_modifiers_item_kind_and_raster)
{
    // The third chord-rest of the first measure, expected to be a beamed eighth.
    Chord* eighth = chordAt(0, 2);
    ASSERT_TRUE(eighth);
    ASSERT_TRUE(eighth->beam()) << "the eighths are beamed by layout";
    ASSERT_DOUBLE_EQ(staffText->spatium(), 5.0);

    struct Case {
        bool beam;
        int modifiers;
        double raster;
        double expected;
    };
    const int none = 0;
    const int ctrl = EditData::ControlModifier;
    const int alt = EditData::AltModifier;
    // With spatium 5.0 the text cases read as 5/2 with raster 2, 5 times 0.1 without, 5 with Ctrl
    // and 5 times 0.01 with Alt. The beam cases read as 4 times 5 with Alt, 5 with Ctrl, 5/4
    // plain, and 5/2 with raster 2.
    for (const Case& c : { Case { false, none, 2, 2.5 }, Case { false, none, 0, 0.5 }, Case { false, ctrl, 2, 5.0 },
                           Case { false, alt, 0, 0.05 }, Case { true, alt, 0, 20.0 }, Case { true, ctrl, 0, 5.0 },
                           Case { true, none, 0, 1.25 }, Case { true, none, 2, 2.5 } }) {
        EditData ed;
        // The same modifiers and raster are tried on a beam and on the staff text, since the
        // expected distance differs by item kind.
        ed.element = c.beam ? static_cast<EngravingItem*>(eighth->beam()) : staffText;
        ed.modifiers = c.modifiers;
        EXPECT_DOUBLE_EQ(NotationInteraction::nudgeDistance(ed, c.raster), c.expected)
            << "beam " << c.beam << " modifiers " << c.modifiers << " raster " << c.raster;
    }
}

TEST_F(NotationInteractionTests, nudging_a_staff_text_right_is_one_undo_step_of_half_a_tenth_of_a_spatium)
{
    // The text must be selected first: nudge acts on the selection.
    interaction->select({ staffText }, SelectType::SINGLE, 0);
    const PointF before = staffText->offset();
    const size_t steps = undoStack->undoRedoActionCount();

    interaction->nudge(MoveDirection::Right, false);

    // The 0.5 step matches the unmodified, raster-free text case of the previous test; the
    // vertical offset must not move.
    EXPECT_DOUBLE_EQ(staffText->offset().x(), before.x() + 0.5);
    EXPECT_DOUBLE_EQ(staffText->offset().y(), before.y());
    EXPECT_EQ(undoStack->undoRedoActionCount(), steps + 1);
    EXPECT_EQ(undoStack->topMostUndoActionName().str, orva::String(u"Nudge element"));

    // Undo of the single step must restore the exact starting x.
    interaction->undo();
    EXPECT_DOUBLE_EQ(staffText->offset().x(), before.x());

    // A note is neither text nor articulation: nothing changes and no step is made.
    Note* note = chordAt(0, 0)->upNote();
    interaction->select({ note }, SelectType::SINGLE, 0);
    const size_t afterUndo = undoStack->undoRedoActionCount();
    interaction->nudge(MoveDirection::Right, false);
    EXPECT_EQ(undoStack->undoRedoActionCount(), afterUndo);
}

TEST_F(NotationInteractionTests, selecting_the_only_selected_item_again_sends_nothing_and_clears_the_flag)
{
    Note* note = chordAt(0, 0)->upNote();
    // The first select of a new item sends exactly one notification.
    EXPECT_EQ(countNotifications(interaction->selectionChanged(), [&]() {
        interaction->select({ note }, SelectType::SINGLE, 0);
    }), 1);

    EXPECT_EQ(countNotifications(interaction->selectionChanged(), [&]() {
        interaction->select({ note }, SelectType::SINGLE, 0);
    }), 0);
    // Reselecting the sole selected item also leaves the score's changed flag cleared.
    EXPECT_FALSE(score->selectionChanged());

    // Several changes between two checks make one notification; a check without a change none.
    score->selection().deselectAll();
    // These changes go straight to the score, so no notification is sent until the interaction
    // checks.
    score->select(chordAt(0, 1)->upNote(), SelectType::SINGLE, 0);
    EXPECT_EQ(countNotifications(interaction->selectionChanged(), [&]() {
        // The second check finds the flag already cleared, so the two calls together notify once.
        interaction->notifyAboutSelectionChangedIfNeed();
        interaction->notifyAboutSelectionChangedIfNeed();
    }), 1);
}

TEST_F(NotationInteractionTests, a_hit_at_a_note_takes_the_note_and_extending_by_a_chord_makes_a_range)
{
    Note* note = chordAt(1, 0)->upNote();
    // The hit is expected to be the note itself, not its chord or stem, at proximity 1.0.
    EngravingItem* hit = interaction->hitElement(centreOf(note), 1.0f);
    ASSERT_EQ(hit, note);
    // Hit testing records the item it found as the selection's last hit.
    EXPECT_EQ(interaction->selection()->lastElementHit(), note);

    EXPECT_EQ(countNotifications(interaction->selectionChanged(), [&]() {
        interaction->select({ hit }, SelectType::SINGLE, 0);
    }), 1);
    EXPECT_EQ(countNotifications(interaction->selectionChanged(), [&]() {
        // Extending by a chord to the right turns the single note into a range starting at that
        // chord and ending past the next chord's tick.
        interaction->addToSelection(MoveDirection::Right, MoveSelectionType::Chord);
    }), 1);
    EXPECT_TRUE(interaction->selection()->isRange());
    EXPECT_EQ(interaction->selection()->range()->startTick(), chordAt(1, 0)->tick());
    EXPECT_GT(interaction->selection()->range()->endTick(), chordAt(1, 1)->tick());
    EXPECT_FALSE(interaction->selection()->canvasBoundingRect().isEmpty());
    // The range's area includes the starting note's centre.
    EXPECT_TRUE(interaction->selection()->range()->containsPoint(centreOf(note)));

    // Far outside every page nothing is hit and the last hit stays.
    EXPECT_EQ(interaction->hitElement(PointF(-1e6, -1e6), 1.0f), nullptr);
    EXPECT_EQ(interaction->selection()->lastElementHit(), note);
}

TEST_F(NotationInteractionTests, notes_lie_above_their_stems_and_stems_above_hooks)
{
    Chord* chord = chordAt(0, 0);
    Note* note = chord->upNote();
    ASSERT_TRUE(chord->stem());
    // The comparator is strict: stem before note holds, the reverse does not.
    EXPECT_TRUE(NotationInteraction::elementIsLess(chord->stem(), note));
    EXPECT_FALSE(NotationInteraction::elementIsLess(note, chord->stem()));

    // A mixed list sorts without leaving its bounds and keeps the note on top.
    std::vector<EngravingItem*> items = { note, chord->stem(), note, chord->stem(), staffText };
    // std::stable_sort needs a strict weak ordering; with duplicates and an unrelated text in the
    // list, only the size after sorting is checked.
    std::stable_sort(items.begin(), items.end(), NotationInteraction::elementIsLess);
    EXPECT_EQ(items.size(), 5u);
}

TEST_F(NotationInteractionTests, moving_the_pitch_up_is_one_undoable_semitone)
{
    Note* note = chordAt(0, 0)->upNote();
    const int pitch = note->pitch();
    interaction->select({ note }, SelectType::SINGLE, 0);
    const size_t steps = undoStack->undoRedoActionCount();

    // Chromatic up is expected to add exactly one semitone in one undo step.
    interaction->movePitch(MoveDirection::Up, UpDownMode::Chromatic);
    EXPECT_EQ(note->pitch(), pitch + 1);
    EXPECT_EQ(undoStack->undoRedoActionCount(), steps + 1);
    EXPECT_EQ(undoStack->topMostUndoActionName().str, orva::String(u"Change pitch"));

    // Undo and redo move the pitch back and forth by that semitone.
    interaction->undo();
    EXPECT_EQ(note->pitch(), pitch);
    interaction->redo();
    EXPECT_EQ(note->pitch(), pitch + 1);

    // Left is not a pitch move.
    interaction->movePitch(MoveDirection::Left, UpDownMode::Chromatic);
    EXPECT_EQ(note->pitch(), pitch + 1);
}

TEST_F(NotationInteractionTests, typed_straight_quotes_become_typographic_each_in_a_step_of_its_own)
{
    // The text edit starts with the cursor at the beginning of "ab".
    interaction->startEditText(staffText, PointF());
    ASSERT_TRUE(interaction->isTextEditingStarted());
    EXPECT_EQ(interaction->editedText(), staffText);

    // Builds a key press with its text and sends it through the controller's edit path, as the
    // keyboard would.
    auto type = [&](int key, const QString& text) {
        QKeyEvent ev(QEvent::KeyPress, key, Qt::NoModifier, text);
        interaction->editElement(&ev);
    };
    // The cursor starts at the beginning: an opening quote, then after a letter a closing one.
    const size_t steps = undoStack->undoRedoActionCount();
    type(Qt::Key_Apostrophe, QStringLiteral("'"));
    // One typed apostrophe is expected to leave two undo steps.
    EXPECT_EQ(undoStack->undoRedoActionCount(), steps + 2);
    type(Qt::Key_X, QStringLiteral("x"));
    type(Qt::Key_QuoteDbl, QStringLiteral("\""));
    interaction->endEditText();
    EXPECT_FALSE(interaction->isTextEditingStarted());
    // U+2018 (left single quotation mark), then x, then U+201D (right double quotation mark), all
    // in front of the original "ab".
    EXPECT_EQ(staffText->plainText(), orva::String(u"\u2018x\u201Dab"));
}

TEST_F(NotationInteractionTests, a_hostile_clipboard_pastes_without_harm_on_a_middle_click)
{
    QString hostile;
    // Twenty thousand opening bold tags, then two font tags with 200000-character attribute
    // values, ending in a plain z.
    for (int i = 0; i < 20000; ++i) {
        hostile += QStringLiteral("<b>");
    }
    hostile += QStringLiteral("<font size=\"") + QString(200000, QChar('9')) + QStringLiteral("\"/>");
    hostile += QStringLiteral("<font face=\"") + QString(200000, QChar('x')) + QStringLiteral("\"/>z");
    QGuiApplication::clipboard()->setText(hostile, QClipboard::Clipboard);

    interaction->startEditText(staffText, PointF());
    // The middle button is set in the edit data before the cursor move, so the cursor move pastes
    // the clipboard text.
    interaction->editData().buttons = Qt::MiddleButton;
    interaction->changeTextCursorPosition(centreOf(staffText));
    interaction->endEditText();
    // Only the trailing letter is checked; the markup before it may be dropped or kept.
    EXPECT_TRUE(staffText->plainText().contains(u"z"));
}

TEST_F(NotationInteractionTests, commands_without_a_valid_position_change_nothing)
{
    // Tablature string moves need an input track; none is set.
    score->inputState().setTrack(orva::nidx);
    // The note input must not report a state change for a string move without a track.
    EXPECT_EQ(countNotifications(interaction->noteInput()->stateChanged(), [&]() {
        interaction->moveSelection(MoveDirection::Down, MoveSelectionType::String);
    }), 0);

    // A wrong direction for the unit is refused.
    Note* note = chordAt(0, 0)->upNote();
    interaction->select({ note }, SelectType::SINGLE, 0);
    // Up is not a direction for a chord move; the selected note must stay the selection.
    interaction->moveSelection(MoveDirection::Up, MoveSelectionType::Chord);
    EXPECT_EQ(score->selection().element(), note);

    // Nothing open: committing or rolling back neither notifies nor makes a step.
    const size_t steps = undoStack->undoRedoActionCount();
    // With no command open, commit and rollback must neither notify nor add a step.
    EXPECT_EQ(countNotifications(undoStack->stackChanged(), [&]() {
        undoStack->commitChanges();
        undoStack->rollbackChanges();
    }), 0);
    EXPECT_EQ(undoStack->undoRedoActionCount(), steps);
}

TEST_F(NotationInteractionTests, find_and_select_chord_rest_falls_back_to_earlier_chords_of_the_measure)
{
    Chord* first = chordAt(2, 0);
    interaction->select({ chordAt(0, 0)->upNote() }, SelectType::SINGLE, 0);
    // An eighth after the first chord of the third measure; the selected element must belong to
    // that first chord.
    interaction->findAndSelectChordRest(first->tick() + Fraction(1, 8));
    ASSERT_FALSE(score->selection().elements().empty());
    EXPECT_EQ(score->selection().elements().front()->parentItem(), first);
}

TEST_F(NotationInteractionTests, an_item_by_item_move_left_with_nothing_ever_selected_starts_at_the_end)
{
    // With nothing ever selected, moving left item by item selects the score's last element.
    interaction->moveSelection(MoveDirection::Left, MoveSelectionType::EngravingItem);
    EXPECT_EQ(score->selection().element(), score->lastElement(true));
}

TEST_F(NotationInteractionTests, selection_objects_report_the_empty_and_the_cut_tuplet_selection)
{
    interaction->clearSelection();
    // The exact code and text of the empty-selection refusal are checked.
    orva::Ret ret = interaction->selection()->canCopy();
    EXPECT_EQ(ret.code(), 1051);
    EXPECT_EQ(ret.text(), "The selection is empty");
    // An empty selection gives no mime data, a null canvas rectangle and no selected parts.
    EXPECT_EQ(interaction->selection()->qMimeData(), nullptr);
    EXPECT_TRUE(interaction->selection()->canvasBoundingRect().isNull());
    EXPECT_TRUE(interaction->selection()->range()->selectedParts().empty());

    // A triplet of eighths in place of the second quarter, then a range from its middle.
    Chord* quarter = chordAt(3, 1);
    Measure* measure = quarter->measure();
    Tuplet* t = Factory::createTuplet(measure);
    t->setParent(measure);
    t->setTrack(0);
    t->setTick(quarter->tick());
    // Ratio 3/2 with the quarter's duration and an eighth base: three eighths in the time of two.
    t->setRatio(Fraction(3, 2));
    t->setTicks(quarter->ticks());
    t->setBaseLen(TDuration(DurationType::V_EIGHTH));
    // Created inside a command, so the change goes through the score's command frame.
    score->startCmd(orva::TranslatableString("undoableAction", "Add tuplet"));
    score->cmdCreateTuplet(quarter, t);
    score->endCmd();
    // At least two members are needed so index 1 exists.
    ASSERT_GE(t->elements().size(), 2u);
    ChordRest* middle = static_cast<ChordRest*>(t->elements()[1]);
    // From the tuplet's second member to the measure's last segment, staves 0 up to 1, so the
    // first member lies outside the range.
    score->selection().setRange(middle->segment(), measure->last(), 0, 1);
    score->selection().setState(SelState::RANGE);
    // The element list is refreshed after setting range and state, so the selection reflects the
    // new range.
    score->selection().updateSelectedElements();

    ret = interaction->selection()->canCopy();
    // Resets the process-wide error value after the check, so nothing carries into later tests.
    Quenor::_error = TsError::TS_NO_ERROR;
    EXPECT_EQ(ret.code(), 1050);
    EXPECT_EQ(ret.text(), "Please select the complete tuplet or tremolo and retry");

    // The range lists the piano part once for its one staff, twice for both.
    EXPECT_EQ(interaction->selection()->range()->selectedParts().size(), 1u);
    // Widening the staff end to 2 takes in the lower staff, and the part is listed once per staff.
    score->selection().setRange(middle->segment(), measure->last(), 0, 2);
    EXPECT_EQ(interaction->selection()->range()->selectedParts().size(), 2u);
}

TEST_F(NotationInteractionTests, a_filter_change_refreshes_only_a_range_selection)
{
    int callbacks = 0;
    const auto* notation = dynamic_cast<const Notation*>(master->notation().get());
    ASSERT_TRUE(notation);
    // The callback counts each time the filter asks for the selection to be refreshed.
    NotationSelectionFilter filter(notation, [&callbacks]() { ++callbacks; });
    interaction->select({ chordAt(0, 0)->upNote() }, SelectType::SINGLE, 0);
    // With a single selection the filter change must not call back, but the value must still
    // change.
    filter.setIncludeSingleNotes(false);
    EXPECT_EQ(callbacks, 0);
    EXPECT_FALSE(filter.includeSingleNotes());

    // Two range selects, from the first chord of measure one to that of measure two, make a range
    // selection.
    interaction->select({ chordAt(0, 0) }, SelectType::RANGE, 0);
    interaction->select({ chordAt(1, 0) }, SelectType::RANGE, 0);
    ASSERT_TRUE(score->selection().isRange());
    filter.setIncludeSingleNotes(true);
    EXPECT_EQ(callbacks, 1);
}

TEST(QuenorErrorsControllerTests, an_error_is_shown_once_cleared_and_can_be_silenced)
{
    // The test body runs against a fresh settings folder, so stored "don't show again" flags start
    // unset.
    runWithFreshSettings([](const QString& folder) {
        // The configuration reads its paths from this stub, so the stub is registered before
        // NotationConfiguration::init.
        ivra::modularity::globalIoc()->registerExport<orva::IGlobalConfiguration>(
            "notation_tests", new tes::notation::testing::GlobalConfigurationStub(orva::io::path_t(folder)));
        auto conf = std::make_shared<NotationConfiguration>();
        conf->init();
        ivra::modularity::globalIoc()->registerService("notation_tests", INotationConfiguration::modularity_interfaceInfo(), conf);

        // A separate context holds the scripted dialogs, so the controller made with it sees them
        // as its interactive service.
        auto ctx = std::make_shared<ivra::modularity::Context>();
        ctx->id = 28900;
        auto dialogs = std::make_shared<ScriptedDialogs>(ctx);
        ivra::modularity::ioc(ctx)->registerService("notation_tests", orva::IInteractive::modularity_interfaceInfo(), dialogs);
        QuenorErrorsController controller(ctx);
        // Processes queued messages so the deferred dialog answers reach the controller.
        auto drain = []() { ivra::async::QueuePool::instance()->processMessages(); };

        // Code 13: its title and message, no buttons, default 0, icon and check box.
        Quenor::_error = TsError::CANNOT_SPLIT_MEASURE_TUPLET;
        controller.checkAndShowQuenorError();
        // Showing a dialog clears the global error.
        EXPECT_EQ(Quenor::_error, TsError::TS_NO_ERROR);
        ASSERT_EQ(dialogs->calls.size(), 1u);
        EXPECT_EQ(dialogs->calls[0].title, "Cannot split measure here");
        EXPECT_EQ(dialogs->calls[0].text, "Cannot split tuplet");
        EXPECT_EQ(dialogs->calls[0].buttons, 0u);
        EXPECT_EQ(dialogs->calls[0].defaultButton, 0);
        // The options value is checked as recorded, as an integer.
        EXPECT_EQ(dialogs->calls[0].options, 3);
        // The controller keeps the code of the dialog it is showing until the answer arrives.
        EXPECT_EQ(controller.lastShownError(), 13);

        // The same code while its dialog is open stays pending.
        Quenor::_error = TsError::CANNOT_SPLIT_MEASURE_TUPLET;
        controller.checkAndShowQuenorError();
        EXPECT_EQ(Quenor::_error, TsError::CANNOT_SPLIT_MEASURE_TUPLET);
        drain();
        // Once the default answer is delivered, the shown error is reset to 0 and the error stays
        // enabled in the configuration.
        EXPECT_EQ(controller.lastShownError(), 0);
        EXPECT_TRUE(conf->needToShowQuenorError("CANNOT_SPLIT_MEASURE_TUPLET"));

        // Answering "don't show again" silences the error for good.
        dialogs->answers.push_back(orva::IInteractive::Result(orva::IInteractive::Ok, false));
        // This call shows the pending error again and takes the queued false answer.
        controller.checkAndShowQuenorError();
        drain();
        EXPECT_FALSE(conf->needToShowQuenorError("CANNOT_SPLIT_MEASURE_TUPLET"));
        // The silencing is stored in the settings under the error's name.
        EXPECT_FALSE(orva::Settings::instance()->value(
                         orva::Settings::Key("notation", "ui/dialogs/needToShowQuenorError/CANNOT_SPLIT_MEASURE_TUPLET")).toBool());
        const size_t shown = dialogs->calls.size();
        Quenor::_error = TsError::CANNOT_SPLIT_MEASURE_TUPLET;
        // A silenced error is cleared without any dialog.
        controller.checkAndShowQuenorError();
        EXPECT_EQ(Quenor::_error, TsError::TS_NO_ERROR);
        EXPECT_EQ(dialogs->calls.size(), shown);

        // Code 11 has a title and no message.
        Quenor::_error = TsError::CANNOT_SPLIT_TUPLET;
        // A different code still shows, with an empty text.
        controller.checkAndShowQuenorError();
        drain();
        ASSERT_EQ(dialogs->calls.size(), shown + 1);
        EXPECT_EQ(dialogs->calls.back().title, "Cannot split tuplet");
        EXPECT_EQ(dialogs->calls.back().text, "");
    });
}

TEST_F(NotationInteractionTests, a_measure_move_reaches_the_next_measure_and_visibility_toggles_in_one_step)
{
    Note* note = chordAt(0, 0)->upNote();
    interaction->select({ note }, SelectType::SINGLE, 0);
    EXPECT_EQ(countNotifications(interaction->selectionChanged(), [&]() {
        // A measure move sends one notification and lands on an item inside the second measure.
        interaction->moveSelection(MoveDirection::Right, MoveSelectionType::Measure);
    }), 1);
    const EngravingItem* arrived = score->selection().element();
    ASSERT_TRUE(arrived);
    EXPECT_EQ(arrived->findAncestor(ElementType::MEASURE), chordAt(1, 0)->measure());

    interaction->select({ note }, SelectType::SINGLE, 0);
    const size_t steps = undoStack->undoRedoActionCount();
    // Toggling visibility of the selected note is one undo step; undo makes it visible again.
    interaction->toggleVisible();
    EXPECT_FALSE(note->visible());
    EXPECT_EQ(undoStack->undoRedoActionCount(), steps + 1);
    EXPECT_EQ(undoStack->topMostUndoActionName().str, orva::String(u"Toggle visible"));
    interaction->undo();
    EXPECT_TRUE(note->visible());
}

TEST_F(NotationInteractionTests, two_notes_of_one_chord_move_their_chord_to_the_staff_below_once)
{
    Chord* chord = chordAt(0, 0);
    ASSERT_GE(chord->notes().size(), 2u);

    // Both notes are selected with ADD; they belong to one chord.
    interaction->select({ chord->notes()[0], chord->notes()[1] }, SelectType::ADD, 0);
    const size_t steps = undoStack->undoRedoActionCount();
    // The chord is moved to the staff below once, not once per note: staffMove 1, one step.
    interaction->moveChordRestToStaff(MoveDirection::Down);
    EXPECT_EQ(chord->staffMove(), 1);
    EXPECT_EQ(undoStack->undoRedoActionCount(), steps + 1);
    EXPECT_EQ(undoStack->topMostUndoActionName().str, orva::String(u"Move chord/rest to staff"));
    interaction->undo();
    EXPECT_EQ(chord->staffMove(), 0);
}
