// The notation's undo stack over the score's undo history.

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engraving/dom/masterscore.h"
#include "engraving/editing/undo.h"

#include "notation/internal/notationundostack.h"

using namespace tes::notation;
using namespace tes::engraving;

namespace {
// Hands the undo stack whatever m_score points to. Left null, it stands for a notation with no
// score; scoreInited is never sent in these tests.
class UndoStackScoreGetter : public IGetScore
{
public:
    Score* score() const override { return m_score; }
    ivra::async::Notification scoreInited() const override { return m_inited; }

    Score* m_score = nullptr;
    ivra::async::Notification m_inited;
};

// Gives action names in the undoableAction context, the same as the names the tests compare
// against.
orva::TranslatableString undoTestAction(const char* text)
{
    return orva::TranslatableString("undoableAction", text);
}

class NotationUndoStackTests : public ::testing::Test
{
protected:
    // The getter points at the fixture's score before the stack is built. The three listeners then
    // log their events by name in arrival order, so tests can check the order.
    void SetUp() override
    {
        m_getter.m_score = &m_score;
        m_stack = std::make_unique<NotationUndoStack>(&m_getter, m_notationChanged);
        m_notationChanged.onNotify(&m_receiver, [this]() { m_events.push_back("notation"); });
        m_stack->undoRedoNotification().onNotify(&m_receiver, [this]() { m_events.push_back("undoRedo"); });
        m_stack->stackChanged().onNotify(&m_receiver, [this]() { m_events.push_back("stack"); });
    }

    // One committed action that sets the tag.
    void commitTag(const char* action, const char* value)
    {
        // The change goes through the score's own undo between prepare and commit, so the stack
        // records it as one named action.
        m_stack->prepareChanges(undoTestAction(action));
        m_score.undo(new ChangeMetaText(&m_score, orva::String(u"workTitle"), orva::String::fromAscii(value)));
        m_stack->commitChanges();
    }

    // Reads the tag that commitTag writes; this is how the tests see undo and redo take effect.
    orva::String title() const { return m_score.metaTag(orva::String(u"workTitle")); }

    MasterScore m_score;
    UndoStackScoreGetter m_getter;
    ivra::async::Notification m_notationChanged;
    std::unique_ptr<NotationUndoStack> m_stack;
    ivra::async::Asyncable m_receiver;
    std::vector<std::string> m_events;
};
}

TEST_F(NotationUndoStackTests, without_a_score_every_query_answers_its_neutral_value)
{
    UndoStackScoreGetter empty;
    NotationUndoStack stack(&empty, ivra::async::Notification());

    EXPECT_FALSE(stack.canUndo());
    EXPECT_FALSE(stack.canRedo());
    EXPECT_FALSE(stack.isStackClean());
    EXPECT_FALSE(stack.isLocked());
    EXPECT_EQ(stack.undoRedoActionCount(), 0u);
    // With no score, the current index is the largest size_t, not 0.
    EXPECT_EQ(stack.currentStateIndex(), std::numeric_limits<size_t>::max());
    EXPECT_TRUE(stack.topMostUndoActionName().isEmpty());
    EXPECT_TRUE(stack.lastActionNameAtIdx(1).isEmpty());
    // A working channel that never sends.
    ivra::async::Channel<ScoreChanges> ch = stack.changesChannel();
    ivra::async::Asyncable receiver;
    ch.onReceive(&receiver, [](const ScoreChanges&) {});
    // The channel can be connected even though no score exists to feed it.
    EXPECT_TRUE(ch.isConnected());
    // These calls are expected simply to return when there is no score.
    stack.undo(nullptr);
    stack.prepareChanges(undoTestAction("Nothing"));
    stack.commitChanges();
}

TEST_F(NotationUndoStackTests, action_names_follow_commits_undo_and_redo)
{
    commitTag("First", "A");
    m_events.clear();
    commitTag("Second", "B");

    // A commit sends only stackChanged; notationChanged and undoRedo stay silent.
    EXPECT_EQ(m_events, (std::vector<std::string> { "stack" }));
    EXPECT_TRUE(m_stack->canUndo());
    EXPECT_FALSE(m_stack->canRedo());
    EXPECT_EQ(m_stack->topMostUndoActionName().str, orva::String(u"Second"));
    EXPECT_TRUE(m_stack->topMostRedoActionName().isEmpty());
    // The index counts done actions: two commits give 2, and the undo below takes it to 1.
    EXPECT_EQ(m_stack->currentStateIndex(), 2u);

    m_events.clear();
    m_stack->undo(nullptr);

    // Undo sends notationChanged first, then undoRedo, then stackChanged.
    EXPECT_EQ(m_events, (std::vector<std::string> { "notation", "undoRedo", "stack" }));
    EXPECT_EQ(title(), orva::String(u"A"));
    EXPECT_EQ(m_stack->topMostUndoActionName().str, orva::String(u"First"));
    EXPECT_EQ(m_stack->topMostRedoActionName().str, orva::String(u"Second"));
    EXPECT_EQ(m_stack->currentStateIndex(), 1u);

    m_stack->redo(nullptr);
    EXPECT_EQ(title(), orva::String(u"B"));

    // The name is empty for index 0, the state before any action, and for any index past the last
    // action.
    EXPECT_TRUE(m_stack->lastActionNameAtIdx(0).isEmpty());
    EXPECT_EQ(m_stack->lastActionNameAtIdx(2).str, orva::String(u"Second"));
    EXPECT_TRUE(m_stack->lastActionNameAtIdx(3).isEmpty());
}

TEST_F(NotationUndoStackTests, undo_redo_to_index_walks_down_and_up_and_stops_at_the_ends)
{
    commitTag("First", "A");
    commitTag("Second", "B");
    commitTag("Third", "C");

    m_events.clear();
    // Asking for the index it is already at does nothing and sends no event.
    m_stack->undoRedoToIndex(3, nullptr);
    EXPECT_TRUE(m_events.empty());

    m_stack->undoRedoToIndex(1, nullptr);
    EXPECT_EQ(m_stack->currentStateIndex(), 1u);
    EXPECT_EQ(title(), orva::String(u"A"));
    EXPECT_EQ(m_events, (std::vector<std::string> { "notation", "undoRedo", "stack" }));

    // An index beyond the top redoes every undone action and stops at 3.
    m_stack->undoRedoToIndex(99, nullptr);
    EXPECT_EQ(m_stack->currentStateIndex(), 3u);
    EXPECT_EQ(title(), orva::String(u"C"));
}

TEST_F(NotationUndoStackTests, a_read_only_score_refuses_to_undo_and_the_walk_ends)
{
    commitTag("First", "A");
    m_score.setReadOnly(true);

    // Walking down to 0 on a read-only score undoes nothing, so the index stays at 1 and the title
    // at A.
    m_stack->undoRedoToIndex(0, nullptr);

    EXPECT_EQ(m_stack->currentStateIndex(), 1u);
    EXPECT_EQ(title(), orva::String(u"A"));
}

TEST_F(NotationUndoStackTests, a_locked_stack_records_no_action_and_sends_nothing_until_unlocked)
{
    m_stack->lock();
    m_events.clear();
    // The score change still happens, but no action is recorded and no event is sent.
    commitTag("Hidden", "A");

    EXPECT_TRUE(m_stack->isLocked());
    EXPECT_EQ(m_stack->undoRedoActionCount(), 0u);
    EXPECT_TRUE(m_events.empty());
    // The change itself is made.
    EXPECT_EQ(title(), orva::String(u"A"));

    // After unlock the next commit counts again; the hidden change is never added afterwards.
    m_stack->unlock();
    commitTag("Seen", "B");
    EXPECT_EQ(m_stack->undoRedoActionCount(), 1u);
}

TEST_F(NotationUndoStackTests, rollback_puts_the_score_back_and_records_nothing)
{
    commitTag("First", "A");
    m_stack->prepareChanges(undoTestAction("Dropped"));
    m_score.undo(new ChangeMetaText(&m_score, orva::String(u"workTitle"), orva::String(u"B")));
    // Rollback undoes the pending change instead of committing it, leaving First as the only
    // action.
    m_stack->rollbackChanges();

    EXPECT_EQ(title(), orva::String(u"A"));
    EXPECT_EQ(m_stack->undoRedoActionCount(), 1u);
}

TEST_F(NotationUndoStackTests, clean_state_follows_the_state_ids_and_merge_joins_done_actions)
{
    commitTag("First", "A");
    // Marks the state after First as clean on the score's own stack.
    m_score.undoStack()->setClean();
    EXPECT_TRUE(m_stack->isStackClean());
    commitTag("Second", "B");
    commitTag("Third", "C");
    EXPECT_FALSE(m_stack->isStackClean());

    // After merging at 1, Second and Third count as a single action: two actions remain and the
    // index becomes 2.
    m_stack->mergeCommands(1);

    EXPECT_EQ(m_stack->undoRedoActionCount(), 2u);
    EXPECT_EQ(m_stack->currentStateIndex(), 2u);
    m_stack->undo(nullptr);
    // Both merged actions go back together.
    EXPECT_EQ(title(), orva::String(u"A"));
    // Undoing the merged action reaches the state that was marked clean.
    EXPECT_TRUE(m_stack->isStackClean());
}

TEST_F(NotationUndoStackTests, a_committed_action_sends_its_changes_on_the_scores_channel)
{
    int received = 0;
    m_stack->changesChannel().onReceive(&m_receiver, [&received](const ScoreChanges&) { ++received; });

    // One commit gives exactly one ScoreChanges message.
    commitTag("First", "A");

    EXPECT_EQ(received, 1);
}
