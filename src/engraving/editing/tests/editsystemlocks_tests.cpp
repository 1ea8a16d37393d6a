/*
 * Builds a score with nine measures and checks how system locks change when systems are made,
 * measures are removed, layout breaks are added, and steps are undone. The helpers convert between
 * measure objects and 1-based numbers, so each expectation is a list of (first, last) pairs in the
 * order the score returns them. Each edit runs inside one undo macro, so a single undo() reverses
 * the whole edit. Each test relies on SetUp running first, which gives it a fresh score and
 * measure list.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/systemlock.h"
#include "engraving/editing/editsystemlocks.h"
#include "engraving/editing/undo.h"

#include "engraving/dom/tests/item_testscore.h"

using namespace tes::engraving;
using namespace tes::engraving::tests;

namespace {
// Nine measures numbered 1 to 9; locks are written as pairs of measure numbers.
class EditSystemLocksTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        score = makeTestScore(1);
        measures = appendTestMeasures(score.get(), 9);
    }

    // Valid only for numbers 1 to 9; number n indexes the vector at n - 1.
    Measure* m(int number) { return measures[size_t(number - 1)]; }

    int number(const MeasureBase* mb) const
    {
        for (size_t i = 0; i < measures.size(); ++i) {
            if (measures[i] == mb) {
                return int(i) + 1;
            }
        }
        // A lock boundary that is not one of the nine stored measures shows up as 0 in locks().
        return 0;
    }

    std::vector<std::pair<int, int> > locks() const
    {
        std::vector<std::pair<int, int> > out;
        for (const SystemLock* l : score->systemLocks()->allLocks()) {
            out.emplace_back(number(l->startMB()), number(l->endMB()));
        }
        return out;
    }

    void action(const std::function<void()>& f)
    {
        score->undoStack()->beginMacro();
        f();
        // Grouping the edit into one macro is what lets the single undo() in the first test
        // restore the original 2-8 lock at once.
        score->undoStack()->endMacro(false);
    }

    void lock(int first, int last)
    {
        // The test hands the raw lock to the undo system and never deletes it itself.
        action([&] { EditSystemLocks::undoAddSystemLock(score.get(), new SystemLock(m(first), m(last))); });
    }

    std::unique_ptr<MasterScore> score;
    std::vector<Measure*> measures;
};
}

TEST_F(EditSystemLocksTests, make_into_system_inside_a_lock_splits_it_in_three)
{
    lock(2, 8);
    action([&] { EditSystemLocks::makeIntoSystem(score.get(), m(4), m(6)); });
    // Lock 2-8 with a system at 4-6: the part before it (2-3) and the part after it (7-8) survive
    // as locks of their own.
    EXPECT_EQ(locks(), (std::vector<std::pair<int, int> > { { 2, 3 }, { 4, 6 }, { 7, 8 } }));
    score->undoStack()->undo(nullptr);
    EXPECT_EQ(locks(), (std::vector<std::pair<int, int> > { { 2, 8 } }));
}

TEST_F(EditSystemLocksTests, removing_measures_shortens_locks_that_reach_into_the_range)
{
    struct Case {
        std::pair<int, int> lock;
        std::vector<std::pair<int, int> > after;
    };
    // Measures 5-6 are removed: a lock ending inside them is cut back (3-6 becomes 3-4), one
    // starting inside them moves its start past them (5-9 becomes 7-9), one spanning them is kept,
    // and one lying wholly inside them is dropped.
    const Case cases[] = {
        { { 3, 6 }, { { 3, 4 } } },
        { { 5, 9 }, { { 7, 9 } } },
        { { 1, 9 }, { { 1, 9 } } },
        { { 5, 6 }, {} },
    };
    for (const Case& c : cases) {
        // Calling SetUp again replaces the score and the measure list, so each case starts without
        // the previous case's lock.
        SetUp();
        lock(c.lock.first, c.lock.second);
        action([&] { EditSystemLocks::removeSystemLocksOnRemoveMeasures(score.get(), m(5), m(6)); });
        EXPECT_EQ(locks(), c.after) << c.lock.first << "-" << c.lock.second;
    }
}

TEST_F(EditSystemLocksTests, a_line_break_inside_a_lock_removes_it_but_a_section_break_at_its_end_does_not)
{
    lock(2, 4);
    // Measure 4 is the lock's last measure, so a section break there does not split the lock.
    action([&] { EditSystemLocks::removeSystemLocksOnAddLayoutBreak(score.get(), LayoutBreakType::SECTION, m(4)); });
    EXPECT_EQ(locks().size(), 1u);
    action([&] { EditSystemLocks::removeSystemLocksOnAddLayoutBreak(score.get(), LayoutBreakType::LINE, m(3)); });
    EXPECT_TRUE(locks().empty());
}

TEST_F(EditSystemLocksTests, an_undone_lock_dropped_from_history_is_deleted_once)
{
    lock(1, 2);
    score->undoStack()->undo(nullptr);
    EXPECT_TRUE(locks().empty());
    // A new action drops the undone one; the sanitizer checks the lock is freed exactly once.
    lock(3, 4);
    EXPECT_EQ(locks(), (std::vector<std::pair<int, int> > { { 3, 4 } }));
}
