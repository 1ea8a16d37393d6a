#include <gtest/gtest.h>

#include "engraving/editing/undo.h"

using namespace tes::engraving;

namespace {
struct CleanupLog {
    int redone = 0;
    int cleanedDone = 0;
    int cleanedUndone = 0;
};

class LoggingCommand : public UndoCommand
{
public:
    explicit LoggingCommand(CleanupLog& log)
        : m_log(log) {}

    void redo(EditData*) override { ++m_log.redone; }
    void cleanup(bool done) override { ++(done ? m_log.cleanedDone : m_log.cleanedUndone); }

private:
    CleanupLog& m_log;
};
}

// A change made outside any user action is performed and dropped; what the command took
// out of the score (a removed item) must be freed with it, not leaked.
TEST(UndoUnrecordedTests, a_change_without_an_open_macro_is_performed_and_cleaned_up_as_done)
{
    CleanupLog log;
    UndoStack stack;
    stack.pushAndPerform(new LoggingCommand(log), nullptr);
    EXPECT_EQ(log.redone, 1);
    EXPECT_EQ(log.cleanedDone, 1);
    EXPECT_EQ(log.cleanedUndone, 0);
}
