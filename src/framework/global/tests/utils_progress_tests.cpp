/*
 * Tests how Progress sends start, step, finish and cancel notifications to a Listener, and how
 * steps are scaled to a step limit with repeats suppressed. It also tests that copies of a
 * Progress share one state.
 */
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "global/async/asyncable.h"
#include "global/types/progress.h"

using namespace orva;

namespace {
// Records what a progress sends; receivers on the sending thread run at once.
struct Listener : public ivra::async::Asyncable {
    explicit Listener(Progress p)
    {
        p.started().onNotify(this, [this] { ++starts; });
        p.progressChanged().onReceive(this, [this](int64_t c, int64_t t, const std::string& m) {
            steps.emplace_back(c, t, m);
        });
        p.finished().onReceive(this, [this](const ProgressResult& r) { results.push_back(r); });
        p.canceled().onNotify(this, [this] { ++cancels; });
    }

    int starts = 0;
    int cancels = 0;
    std::vector<std::tuple<int64_t, int64_t, std::string> > steps;
    std::vector<ProgressResult> results;
};
}

TEST(UtilsProgressTests, steps_are_scaled_to_the_limit_and_sent_once)
{
    Progress progress;
    Listener listener(progress);

    progress.start();
    EXPECT_EQ(listener.starts, 1);
    EXPECT_TRUE(progress.isStarted());
    // A started progress has no step yet, shown as -1.
    EXPECT_EQ(progress.current(), -1);

    // With a limit of 100, 50 of 200 is sent as 25 of 100. 51 of 200 scales to 25.5, which falls
    // to the same step 25 and is not sent. A total of 80 is already within the limit, so 60 of 80
    // goes out unscaled.
    progress.setStepLimit(100);
    progress.progress(50, 200, "half");
    progress.progress(50, 200, "half again"); // same step: not sent
    progress.progress(51, 200, "rounds to the same step");
    progress.progress(60, 80, "below the limit");

    const std::vector<std::tuple<int64_t, int64_t, std::string> > expected {
        { 25, 100, "half" },
        { 60, 80, "below the limit" },
    };
    EXPECT_EQ(listener.steps, expected);
    EXPECT_EQ(progress.current(), 60);
    EXPECT_EQ(progress.total(), 80);

    progress.finish(ProgressResult::make_ok(Val(7)));
    ASSERT_EQ(listener.results.size(), 1u);
    EXPECT_TRUE(listener.results.front().ret.success());
    EXPECT_EQ(listener.results.front().val, Val(7));
    EXPECT_FALSE(progress.isStarted());
    // Finishing resets both current and total to -1.
    EXPECT_EQ(progress.current(), -1);
    EXPECT_EQ(progress.total(), -1);
}

TEST(UtilsProgressTests, limit_of_n_gives_at_most_n_plus_one_steps)
{
    Progress progress;
    Listener listener(progress);
    progress.setStepLimit(10);
    progress.start();
    // Values 0 to 1000 scale to steps 0 to 10, eleven distinct steps in all.
    for (int64_t i = 0; i <= 1000; ++i) {
        progress.progress(i, 1000);
    }
    EXPECT_EQ(listener.steps.size(), 11u);
}

TEST(UtilsProgressTests, copies_share_state_and_start_clears_a_cancel_request)
{
    Progress progress;
    Progress copy = progress;
    Listener listener(copy);

    // A cancel made through one copy is seen through the other and reaches the listener subscribed
    // on it.
    progress.cancel();
    EXPECT_TRUE(copy.isCanceled());
    EXPECT_EQ(listener.cancels, 1);

    copy.start();
    EXPECT_FALSE(progress.isCanceled());
    EXPECT_TRUE(progress.isStarted());

    progress.progress(1, 2);
    progress.start(); // a restart forgets the last step, so the same step is sent again
    progress.progress(1, 2);
    EXPECT_EQ(listener.steps.size(), 2u);
}
