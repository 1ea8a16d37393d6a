/*
 * Tests Timer, which sends timeouts through TimerScheduler to an Asyncable receiver on the
 * receiver's thread, and then tests the scheduler itself. Timeout callbacks reach the test thread
 * only when its async queue is drained, so the tests pump QueuePool through drainUntil while
 * waiting. The scheduler tests keep the handles that schedule returns and stop an entry by
 * clearing its active flag.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "global/async/asyncable.h"
#include "global/async/internal/queuepool.h"
#include "global/timer.h"
#include "global/timerscheduler.h"

using namespace orva;
using namespace std::chrono;
using namespace std::chrono_literals;

namespace {
using Clock = steady_clock;

// Drains the calling thread's async queue until the predicate holds or two seconds pass.
template<typename Pred>
bool drainUntil(Pred pred, milliseconds timeout = 2000ms)
{
    // drainUntil returns false on timeout so callers can ASSERT on it, and the 1 ms sleep stops
    // the loop from spinning.
    const auto end = Clock::now() + timeout;
    while (!pred()) {
        if (Clock::now() > end) {
            return false;
        }
        ivra::async::QueuePool::instance()->processMessages();
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// An Asyncable with no members of its own, used only as the target for timeout callbacks.
struct TimerReceiver : public ivra::async::Asyncable {
};
}

TEST(TimerTests, receivers_run_on_their_own_thread_each_interval)
{
    TimerReceiver receiver;
    std::vector<std::thread::id> threads;
    Timer timer(20ms);
    timer.onTimeout(&receiver, [&]() { threads.push_back(std::this_thread::get_id()); });

    EXPECT_FALSE(timer.isActive());
    timer.start();
    EXPECT_TRUE(timer.isActive());
    ASSERT_TRUE(drainUntil([&]() { return threads.size() >= 3; }));
    timer.stop();
    EXPECT_FALSE(timer.isActive());

    for (const std::thread::id& t : threads) {
        EXPECT_EQ(t, std::this_thread::get_id()) << "the receiver's own thread, not the scheduler's";
    }

    // Nothing comes after the stop (a call already queued may still be drained once).
    drainUntil([]() { return false; }, 50ms);
    // This count, taken after the short drain, is the baseline the longer drain must not change.
    const size_t afterStop = threads.size();
    drainUntil([]() { return false; }, 100ms);
    EXPECT_EQ(threads.size(), afterStop);
}

TEST(TimerTests, start_while_running_keeps_the_schedule_and_a_later_registration_replaces)
{
    TimerReceiver receiver;
    int first = 0;
    int second = 0;
    Timer timer(30ms);
    timer.onTimeout(&receiver, [&]() { ++first; });
    // A second registration for the same receiver replaces the first, so "first" must stay 0 while
    // "second" counts.
    timer.onTimeout(&receiver, [&]() { ++second; });

    timer.start();
    std::this_thread::sleep_for(20ms);
    const float before = timer.secondsSinceStart();
    timer.start(); // no new schedule, no new start time
    EXPECT_GE(timer.secondsSinceStart(), before);
    // After a 20 ms sleep at least 0.015 s has passed, and the repeated start must not have reset
    // that.
    EXPECT_GE(before, 0.015f);

    ASSERT_TRUE(drainUntil([&]() { return second >= 2; }));
    timer.stop();
    EXPECT_EQ(first, 0);
}

TEST(TimerTests, restart_before_the_old_due_time_fires_only_from_the_new_schedule)
{
    TimerReceiver receiver;
    std::vector<Clock::time_point> calls;
    Timer timer(300ms);
    timer.onTimeout(&receiver, [&]() { calls.push_back(Clock::now()); });

    timer.start();
    std::this_thread::sleep_for(100ms);
    timer.stop();
    // The restart time is taken just before the second start, so the first call is measured
    // against the new 300 ms schedule.
    const Clock::time_point restart = Clock::now();
    timer.start();

    ASSERT_TRUE(drainUntil([&]() { return !calls.empty(); }));
    timer.stop();
    // The old entry was due 200 ms after the restart; the new one 300 ms after it.
    EXPECT_GE(duration_cast<milliseconds>(calls.front() - restart).count(), 295);
}

TEST(TimerTests, stop_without_start_and_destruction_while_running)
{
    TimerReceiver receiver;
    int calls = 0;
    {
        Timer idle(1ms);
        // Stopping a timer that never started must simply leave it inactive.
        idle.stop();
        EXPECT_FALSE(idle.isActive());
    }
    {
        Timer running(1ms);
        running.onTimeout(&receiver, [&]() { ++calls; });
        running.start();
        std::this_thread::sleep_for(10ms);
    } // destroyed while its entry is queued
    // Draining the queue after the timer is gone must complete; the test passes by reaching
    // SUCCEED.
    ivra::async::QueuePool::instance()->processMessages();
    SUCCEED();
}

TEST(TimerSchedulerTests, runs_due_entries_in_due_order_and_drops_stopped_ones)
{
    TimerScheduler* s = TimerScheduler::instance();

    std::mutex m;
    std::vector<int> order;
    // Each recorded callback appends its value under the mutex, because callbacks may run on
    // another thread while this thread reads the vector.
    auto record = [&](int v) {
        return [&, v]() {
            std::lock_guard lock(m);
            order.push_back(v);
        };
    };
    auto h3 = s->schedule(60ms, record(3), false);
    auto h1 = s->schedule(20ms, record(1), false);
    auto h2 = s->schedule(40ms, record(2), false);
    // The entries are scheduled out of due order (60, 20 then 40 ms) and must run in due order.
    // The 30 ms entry's flag is cleared before it is due, so 99 never appears.
    auto dropped = s->schedule(30ms, record(99), false);
    dropped->active.store(false);

    const auto end = Clock::now() + 2s;
    while (Clock::now() < end) {
        {
            std::lock_guard lock(m);
            if (order.size() >= 3) {
                break;
            }
        }
        std::this_thread::sleep_for(5ms);
    }
    // A further 20 ms lets any stray or dropped entry fire before the order is checked.
    std::this_thread::sleep_for(20ms);
    std::lock_guard lock(m);
    EXPECT_EQ(order, (std::vector<int> { 1, 2, 3 }));
}

TEST(TimerSchedulerTests, interval_zero_is_due_again_at_once_and_stops_on_the_flag)
{
    std::atomic<int> runs { 0 };
    // A repeating entry with zero interval is due again at once, so it is expected to run at least
    // 100 times within two seconds.
    auto h = TimerScheduler::instance()->schedule(0ns, [&]() { ++runs; }, true);
    const auto end = Clock::now() + 2s;
    while (runs.load() < 100 && Clock::now() < end) {
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_GE(runs.load(), 100);
    h->active.store(false, std::memory_order_release);
    // The worker is woken so the cleared flag is seen promptly. After 20 ms to settle, the count
    // must not change over the next 30 ms.
    TimerScheduler::wakeWorker();
    std::this_thread::sleep_for(20ms);
    const int stopped = runs.load();
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(runs.load(), stopped);
}
