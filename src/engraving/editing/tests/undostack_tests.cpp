/*
 * Unit tests for the undo stack, its macros and commands, the command state and the score's
 * command cycle. ProbeCommand writes each flip, cleanup and deletion into a vector shared with the
 * test, so the order and count of these calls can be compared against expected lists. The
 * UndoStackTests fixture pairs that log with a fresh UndoStack, and closeAction records one
 * performed command in its own closed macro. The last tests build a MasterScore and steer endCmd
 * through the global Quenor error fields, which they reset before returning.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "engraving/dom/cmdstate.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/quenor.h"
#include "engraving/editing/undo.h"
#include "global/async/asyncable.h"

using namespace tes::engraving;

namespace {
// Records every operation as "<id>:<op>" into a shared log.
class ProbeCommand : public UndoCommand
{
public:
    // The log is held by reference, so it must outlive the command, whose destructor still writes
    // to it. obj, when given, is the single object objectItems reports, which lets changesInfo key
    // its entries by that object.
    ProbeCommand(std::vector<std::string>& log, std::string id, CommandType t = CommandType::Unknown,
                 EngravingObject* obj = nullptr)
        : m_log(log), m_id(std::move(id)), m_type(t), m_obj(obj) {}
    // Logging the deletion lets tests check that the stack frees a discarded command once and only
    // once.
    ~ProbeCommand() override { m_log.push_back(m_id + ":delete"); }

    // Logs the state it was cleaned up in, then still runs the base cleanup so whatever
    // UndoCommand does there is not skipped.
    void cleanup(bool done) override
    {
        m_log.push_back(m_id + (done ? ":cleanup-done" : ":cleanup-undone"));
        UndoCommand::cleanup(done);
    }
    CommandType type() const override { return m_type; }
    std::vector<EngravingObject*> objectItems() const override
    {
        return m_obj ? std::vector<EngravingObject*> { m_obj } : std::vector<EngravingObject*> {};
    }
    // Only a probe with the id "match" is filtered, and only under Filter::TextEdit; the target
    // item is ignored, so filter tests get one predictable child to drop.
    bool isFiltered(Filter f, const EngravingItem*) const override { return f == Filter::TextEdit && m_id == "match"; }

    // Uses a temporary stack because a child is attached only through a macro: the child is pushed
    // unperformed, moved over by appendChildren, and the temporary macro is closed with
    // endMacro(true), the form these tests use for macros they do not keep.
    void addChild(UndoCommand* c)
    {
        // Children reach a command only through appendChildren or the stack.
        UndoStack s;
        s.beginMacro();
        s.pushWithoutPerforming(c);
        appendChildren(*s.activeMacro());
        s.endMacro(true);
    }

protected:
    // Both redo and undo of a probe end in flip, as the child-order test shows, so the log reads
    // ":flip" either way and the tests tell the directions apart by order.
    void flip(EditData*) override { m_log.push_back(m_id + ":flip"); }

private:
    std::vector<std::string>& m_log;
    std::string m_id;
    CommandType m_type = CommandType::Unknown;
    EngravingObject* m_obj = nullptr;
};

class UndoStackTests : public ::testing::Test
{
protected:
    // Closes one macro holding one probe command.
    void closeAction(const std::string& id)
    {
        // Each call yields one macro with one child that has already flipped once, so after n
        // calls currentIndex is n and the log holds n flips.
        stack.beginMacro();
        stack.pushAndPerform(new ProbeCommand(log, id), nullptr);
        stack.endMacro(false);
    }

    // Declared before stack so it is destroyed after it: the stack's destructor deletes probes
    // whose destructors still write here.
    std::vector<std::string> log;
    UndoStack stack;
};
}

// A fresh stack has state id 0 and is clean; each closed macro adds a state, and cleanliness
// follows the index back to the saved state.
TEST_F(UndoStackTests, stack_life_cycle_tracks_index_state_ids_and_cleanliness)
{
    EXPECT_FALSE(stack.canUndo());
    EXPECT_FALSE(stack.canRedo());
    EXPECT_TRUE(stack.isClean());
    EXPECT_EQ(stack.stateId(), 0);

    closeAction("a");
    EXPECT_EQ(stack.currentIndex(), 1u);
    // stateList holds one id per index position: 0 before the first macro, 1 after it.
    EXPECT_EQ(stack.stateList(), (std::vector<int> { 0, 1 }));
    EXPECT_FALSE(stack.isClean());

    stack.undo(nullptr);
    EXPECT_EQ(stack.currentIndex(), 0u);
    EXPECT_TRUE(stack.isClean());

    stack.redo(nullptr);
    EXPECT_EQ(stack.currentIndex(), 1u);
    EXPECT_FALSE(stack.isClean());
}

// Pushing a new action after an undo drops the redo tail, cleaning up and deleting the undone
// macro exactly once.
TEST_F(UndoStackTests, new_action_after_undo_cleans_up_the_undone_macro_once_and_takes_a_fresh_state_id)
{
    closeAction("a");
    stack.undo(nullptr);
    log.clear();
    closeAction("b");
    EXPECT_EQ(std::count(log.begin(), log.end(), "a:cleanup-undone"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "a:delete"), 1);
    EXPECT_EQ(stack.size(), 1u);
    // State ids are not reused: 0 at the start, 1 for "a", and the new macro gets 2 rather than 1
    // again.
    EXPECT_EQ(stack.stateId(), 2);
    // The state count matches the saved one but the content differs.
    EXPECT_FALSE(stack.isClean());
}

// A parent flips its children first-to-last on redo and last-to-first on undo, and runs its own
// flip after the children in both directions.
TEST_F(UndoStackTests, children_redo_in_order_and_undo_in_reverse_then_flip_runs)
{
    auto* parent = new ProbeCommand(log, "p");
    for (const char* id : { "c1", "c2", "c3" }) {
        parent->addChild(new ProbeCommand(log, id));
    }
    log.clear();
    parent->redo(nullptr);
    EXPECT_EQ(log, (std::vector<std::string> { "c1:flip", "c2:flip", "c3:flip", "p:flip" }));
    log.clear();
    parent->undo(nullptr);
    EXPECT_EQ(log, (std::vector<std::string> { "c3:flip", "c2:flip", "c1:flip", "p:flip" }));
    // Deleting the parent ends its children's lives too; the log is not checked after this.
    delete parent;
}

// unwind on a command without children does nothing. On a macro of two unperformed pushes, each
// child is undone, cleaned up as undone and deleted before the next one, starting from the last.
TEST_F(UndoStackTests, unwind_undoes_last_first_and_frees_each_child_after_cleaning_it_up)
{
    UndoCommand cmd;
    cmd.unwind();
    EXPECT_EQ(cmd.childCount(), 0u);

    stack.beginMacro();
    stack.pushWithoutPerforming(new ProbeCommand(log, "c1"));
    stack.pushWithoutPerforming(new ProbeCommand(log, "c2"));
    stack.activeMacro()->unwind();
    EXPECT_EQ(log, (std::vector<std::string> { "c2:flip", "c2:cleanup-undone", "c2:delete",
                                               "c1:flip", "c1:cleanup-undone", "c1:delete" }));
    EXPECT_TRUE(stack.activeMacro()->empty());
    stack.endMacro(true);
}

// filterChildren removes the TextEdit-filtered child ("match") and the other two keep their order,
// as a redo of the macro shows.
TEST_F(UndoStackTests, filter_children_drops_only_matching_children_and_keeps_order)
{
    stack.beginMacro();
    for (const char* id : { "first", "match", "third" }) {
        stack.pushWithoutPerforming(new ProbeCommand(log, id));
    }
    UndoMacro* m = stack.activeMacro();
    EXPECT_TRUE(m->hasFilteredChildren(UndoCommand::Filter::TextEdit, nullptr));
    m->filterChildren(UndoCommand::Filter::TextEdit, nullptr);
    ASSERT_EQ(m->childCount(), 2u);
    log.clear();
    m->redo(nullptr);
    EXPECT_EQ(log, (std::vector<std::string> { "first:flip", "third:flip" }));
    // After filtering no child matches, so the same check now turns false.
    EXPECT_FALSE(m->hasFilteredChildren(UndoCommand::Filter::TextEdit, nullptr));
    stack.endMacro(true);
}

// With an empty filter list no child counts as filtered, so the answer is true exactly when there
// is a child; listing TextEdit hides the only child, "match".
TEST_F(UndoStackTests, has_unfiltered_children_with_an_empty_filter_list_is_true_only_with_children)
{
    UndoCommand none;
    EXPECT_FALSE(none.hasUnfilteredChildren({}, nullptr));
    stack.beginMacro();
    stack.pushWithoutPerforming(new ProbeCommand(log, "match"));
    EXPECT_TRUE(stack.activeMacro()->hasUnfilteredChildren({}, nullptr));
    EXPECT_FALSE(stack.activeMacro()->hasUnfilteredChildren({ UndoCommand::Filter::TextEdit }, nullptr));
    stack.endMacro(true);
}

// Four closed macros with the last one undone: mergeCommands(0) joins the three done macros into
// one and cleans up the undone one, so size and index both become 1.
TEST_F(UndoStackTests, merge_commands_joins_done_macros_and_drops_the_redo_tail)
{
    closeAction("k0");
    closeAction("k1");
    closeAction("k2");
    closeAction("tail");
    stack.undo(nullptr);
    log.clear();
    stack.mergeCommands(0);
    EXPECT_EQ(stack.size(), 1u);
    EXPECT_EQ(stack.currentIndex(), 1u);
    // One child per merged macro, in push order, so undoing the merged macro flips them back from
    // k2 to k0.
    EXPECT_EQ(stack.macro(0)->childCount(), 3u);
    EXPECT_EQ(std::count(log.begin(), log.end(), "tail:cleanup-undone"), 1);
    log.clear();
    stack.undo(nullptr);
    EXPECT_EQ(log, (std::vector<std::string> { "k2:flip", "k1:flip", "k0:flip" }));
}

TEST_F(UndoStackTests, reopen_keeps_the_state_reached_and_invalid_calls_are_refused)
{
    // Refused: nothing to reopen, nothing to pop, nothing beyond the current index to remove.
    stack.reopen();
    EXPECT_FALSE(stack.isOpen());
    EXPECT_EQ(stack.pop(), nullptr);
    stack.beginMacro();
    EXPECT_EQ(stack.pop(), nullptr);
    stack.endMacro(true);

    closeAction("a");
    const int state = stack.stateId();
    // reopen on a closed macro moves the index back to 0 and opens that macro again for more
    // commands.
    stack.reopen();
    ASSERT_TRUE(stack.isOpen());
    EXPECT_EQ(stack.currentIndex(), 0u);
    stack.endMacro(false);
    // Closing it again takes a new state id, one above the id before reopen, while the macro count
    // stays 1.
    EXPECT_EQ(stack.stateId(), state + 1);
    EXPECT_EQ(stack.size(), 1u);

    // Index 5 lies beyond currentIndex 1, so the call is refused and nothing is removed.
    stack.remove(5);
    EXPECT_EQ(stack.size(), 1u);
}

TEST_F(UndoStackTests, pop_undoes_the_last_command_and_hands_it_to_the_caller)
{
    stack.beginMacro();
    stack.pushAndPerform(new ProbeCommand(log, "a"), nullptr);
    log.clear();
    // pop undoes the last child of the open macro and hands it back; it neither cleans it up nor
    // deletes it, since the log then holds only the flip, so the caller owns and deletes it.
    UndoCommand* c = stack.pop();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(log, (std::vector<std::string> { "a:flip" }));
    EXPECT_TRUE(stack.activeMacro()->empty());
    delete c;
    stack.endMacro(true);
}

TEST_F(UndoStackTests, locked_stack_opens_and_closes_nothing_but_pushes_still_perform)
{
    // A locked stack opens no macro, yet pushAndPerform still performs the command; the test
    // unlocks again before the fixture's stack is destroyed.
    stack.setLocked(true);
    stack.beginMacro();
    EXPECT_FALSE(stack.isOpen());
    stack.pushAndPerform(new ProbeCommand(log, "a"), nullptr);
    EXPECT_EQ(log.front(), "a:flip");
    stack.setLocked(false);
}

// Destroying a stack cleans up each macro by its state: done ones with cleanup(true), undone ones
// with cleanup(false), once each.
TEST_F(UndoStackTests, destructor_cleans_up_macros_by_state)
{
    {
        UndoStack s;
        for (const char* id : { "done", "undone" }) {
            s.beginMacro();
            s.pushAndPerform(new ProbeCommand(log, id), nullptr);
            s.endMacro(false);
        }
        s.undo(nullptr);
        // Cleared before the scope ends, so only the destructor's calls are counted.
        log.clear();
    }
    EXPECT_EQ(std::count(log.begin(), log.end(), "done:cleanup-done"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "undone:cleanup-undone"), 1);
}

// Adding and removing swap, Link becomes Unlink and InsertMeasures becomes RemoveMeasures; kinds
// without an inverse listed here, such as InsertStaves and InsertMStaff, map to themselves.
TEST(UndoCommandTypeTests, undone_kinds_report_their_inverse_only_for_inversion_pairs)
{
    struct Case {
        CommandType done;
        CommandType undone;
    };
    const Case cases[] = {
        { CommandType::AddElement, CommandType::RemoveElement },
        { CommandType::RemoveElement, CommandType::AddElement },
        { CommandType::Link, CommandType::Unlink },
        { CommandType::InsertMeasures, CommandType::RemoveMeasures },
        { CommandType::AddNoteParenthesisInfo, CommandType::RemoveNoteParenthesisInfo },
        { CommandType::InsertStaves, CommandType::InsertStaves },
        { CommandType::InsertMStaff, CommandType::InsertMStaff },
        { CommandType::Unknown, CommandType::Unknown },
    };
    for (const Case& c : cases) {
        // The streamed integer identifies the failing case in the test output.
        EXPECT_EQ(undoInverseCommandType(c.done), c.undone) << int(c.done);
    }
}

// changesInfo(stack, true) describes the macro as undone: each command kind is replaced by its
// inverse per object, so AddElement is reported as RemoveElement while InsertStaves stays as it
// is.
TEST(UndoChangesInfoTests, changes_info_for_undo_reports_the_inverse_type)
{
    auto score = std::make_unique<MasterScore>();
    std::vector<std::string> log;
    UndoStack* stack = score->undoStack();
    stack->beginMacro();
    // The score itself is the object both probes report, so changedObjects has a single entry
    // keyed by it.
    stack->pushWithoutPerforming(new ProbeCommand(log, "a", CommandType::AddElement, score.get()));
    stack->pushWithoutPerforming(new ProbeCommand(log, "s", CommandType::InsertStaves, score.get()));
    stack->endMacro(false);

    const UndoMacro::ChangesInfo redoInfo = changesInfo(stack, false);
    const UndoMacro::ChangesInfo undoInfo = changesInfo(stack, true);
    ASSERT_EQ(undoInfo.changedObjects.count(score.get()), 1u);
    const auto& undone = undoInfo.changedObjects.at(score.get());
    EXPECT_TRUE(undone.count(CommandType::RemoveElement));
    EXPECT_FALSE(undone.count(CommandType::AddElement));
    EXPECT_TRUE(undone.count(CommandType::InsertStaves));
    EXPECT_TRUE(redoInfo.changedObjects.at(score.get()).count(CommandType::AddElement));
}

// setTick widens the range in either direction: ticks 10/4 then 1/4 give 1/4 to 10/4. The update
// mode after a tick is Layout, and a request for UpdateAll does not replace it.
TEST(CmdStateTests, recorded_ticks_and_staves_form_a_range_and_the_mode_only_rises)
{
    CmdState cs;
    cs.setTick(Fraction(10, 4));
    cs.setTick(Fraction(1, 4));
    EXPECT_EQ(cs.startTick(), Fraction(1, 4));
    EXPECT_EQ(cs.endTick(), Fraction(10, 4));
    EXPECT_EQ(cs.updateMode(), UpdateMode::Layout);
    cs.setUpdateMode(UpdateMode::UpdateAll);
    EXPECT_EQ(cs.updateMode(), UpdateMode::Layout);

    cs.setStaff(3);
    cs.setStaff(1);
    // nidx does not enter the staff range: after staves 3, 1 and nidx the range is 1 to 3.
    cs.setStaff(orva::nidx);
    EXPECT_EQ(cs.startStaff(), 1u);
    EXPECT_EQ(cs.endStaff(), 3u);

    // After lock, ticks are ignored: the end stays at 10/4.
    cs.lock();
    cs.setTick(Fraction(20, 1));
    EXPECT_EQ(cs.endTick(), Fraction(10, 4));
}

// With nothing recorded both tick ends are -1 and the changes count as invalid.
TEST(CmdStateTests, build_score_changes_widens_an_unset_range_only_at_its_end)
{
    CmdState cs;
    UndoMacro::ChangesInfo info;
    const ScoreChanges empty = buildScoreChanges(cs, info);
    EXPECT_EQ(empty.firstTick, -1);
    EXPECT_EQ(empty.lastTick, -1);
    EXPECT_FALSE(empty.isValid());

    // The largest tick (a layout of everything) has no tick count of its own: it does not wrap.
    cs.setTick(Fraction(0, 1));
    cs.setTick(Fraction(std::numeric_limits<int>::max(), 1));
    const ScoreChanges all = buildScoreChanges(cs, info);
    EXPECT_EQ(all.firstTick, 0);
    EXPECT_EQ(all.lastTick, std::numeric_limits<int>::max());
}

// The command cycle on a score without layout: an action that pushes nothing leaves no trace,
// an error that is only a warning keeps the action, any other error rolls it back.
TEST(CommandCycleTests, end_cmd_keeps_discards_or_rolls_back_by_content_and_error)
{
    auto score = std::make_unique<MasterScore>();
    std::vector<std::string> log;
    int received = 0;
    ivra::async::Asyncable receiver;
    // Counts each ScoreChanges the score sends on its changes channel.
    score->changesChannel().onReceive(&receiver, [&received](const ScoreChanges&) { ++received; });
    UndoStack* stack = score->undoStack();

    // A command that records nothing leaves no macro and sends nothing.
    score->startCmd(orva::TranslatableString("undoableAction", "Nothing"));
    score->endCmd(false, false);
    EXPECT_EQ(stack->size(), 0u);
    EXPECT_EQ(received, 0);

    struct Case {
        TsError error;
        bool warning;
        size_t macrosAfter;
        int announced;
    };
    // The cases run in sequence on one score, so the counts are cumulative: no error keeps the
    // macro (1 macro, 1 announcement); an error value other than TS_NO_ERROR flagged as a warning
    // keeps it too (2, 2); the same value without the warning flag rolls the action back, so both
    // counts stay at 2.
    const Case cases[] = {
        { TsError::TS_NO_ERROR, false, 1, 1 },
        { static_cast<TsError>(1), true, 2, 2 },
        { static_cast<TsError>(1), false, 2, 2 },
    };
    for (const Case& c : cases) {
        score->startCmd(orva::TranslatableString("undoableAction", "Probe"));
        stack->pushAndPerform(new ProbeCommand(log, "x"), nullptr);
        Quenor::_error = c.error;
        Quenor::_errorIsWarning = c.warning;
        score->endCmd(false, false);
        EXPECT_EQ(stack->size(), c.macrosAfter);
        EXPECT_EQ(received, c.announced);
        EXPECT_FALSE(stack->isOpen());
    }
    // Resets the global error fields so later tests start without an error.
    Quenor::_error = TsError::TS_NO_ERROR;
    Quenor::_errorIsWarning = false;
}

// On a locked stack startCmd opens no macro and leaves the recorded tick alone, and endCmd does
// not clear it either.
TEST(CommandCycleTests, start_cmd_on_a_locked_stack_opens_nothing_and_end_cmd_does_nothing)
{
    auto score = std::make_unique<MasterScore>();
    UndoStack* stack = score->undoStack();
    stack->setLocked(true);
    score->cmdState().setTick(Fraction(1, 4));
    score->startCmd(orva::TranslatableString());
    EXPECT_FALSE(stack->isOpen());
    EXPECT_EQ(score->cmdState().startTick(), Fraction(1, 4));
    score->endCmd(false, false);
    EXPECT_EQ(score->cmdState().startTick(), Fraction(1, 4));
    stack->setLocked(false);
}
