/*
 * Tests TickerProvider and the Ticker handle that registers with the provider from the global IoC
 * container. TickerProvider runs each registered task on ticks whose count is a multiple of the
 * task's interval. Most tests use ManualTickerProvider to call tick by hand, so results do not
 * depend on timing. One test drives a real provider through a QCoreApplication event loop. addTask
 * returns an id that removeTask takes back.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QElapsedTimer>

#include "global/internal/tickerprovider.h"
#include "global/modularity/ioc.h"
#include "global/ticker.h"

using namespace orva;

namespace {
// Ticks on demand instead of waiting for the timer.
class ManualTickerProvider : public TickerProvider
{
public:
    using TickerProvider::tick;
};

// Builds a Task value. Interval 0 means every tick, and repeat false means the task runs once and
// is dropped.
ITickerProvider::Task task(uint32_t interval, bool repeat, std::function<void()> f)
{
    ITickerProvider::Task t;
    t.interval = interval;
    t.repeat = repeat;
    t.func = std::move(f);
    return t;
}
}

TEST(TickerProviderTests, tasks_run_on_ticks_that_are_multiples_of_their_interval)
{
    ManualTickerProvider p;
    std::vector<uint32_t> every, fourth, late;
    p.addTask(task(0, true, [&]() { every.push_back(p.tickCount()); }));
    p.addTask(task(4, true, [&]() { fourth.push_back(p.tickCount()); }));

    for (int i = 0; i < 6; ++i) {
        p.tick();
    }
    // Added at tick count 6: the interval counts from the provider's start.
    p.addTask(task(4, true, [&]() { late.push_back(p.tickCount()); }));
    for (int i = 0; i < 3; ++i) {
        p.tick();
    }

    // During a tick, tickCount still shows the count before that tick, so six ticks report 0 to 5
    // and three more report 6, 7 and 8.
    EXPECT_EQ(every, (std::vector<uint32_t> { 0, 1, 2, 3, 4, 5, 6, 7, 8 }));
    EXPECT_EQ(fourth, (std::vector<uint32_t> { 0, 4, 8 }));
    // The late task was added at count 6 and fires at 8, because 8 is a multiple of 4, rather than
    // four ticks later at 10.
    EXPECT_EQ(late, (std::vector<uint32_t> { 8 }));
}

TEST(TickerProviderTests, single_task_runs_once_and_removed_task_never)
{
    ManualTickerProvider p;
    int single = 0;
    int removed = 0;
    p.addTask(task(0, false, [&]() { ++single; }));
    const uint32_t id = p.addTask(task(0, true, [&]() { ++removed; }));
    // Ids 0 and 999999 match no task here and must be ignored. The non-repeating task must run
    // exactly once across two ticks.
    p.removeTask(id);
    p.removeTask(0);
    p.removeTask(999999);
    p.tick();
    p.tick();
    EXPECT_EQ(single, 1);
    EXPECT_EQ(removed, 0);
}

TEST(TickerProviderTests, tasks_changing_the_list_take_effect_after_the_walk)
{
    ManualTickerProvider p;
    std::vector<std::string> trace;
    uint32_t second = 0;
    uint32_t added = 0;
    p.addTask(task(0, true, [&]() {
        trace.push_back("first");
        p.removeTask(second); // a higher id still runs in this tick
        if (!added) {
            // added stays 0 until this call stores the returned id, so the task is added only
            // once, provided ids are nonzero.
            added = p.addTask(task(0, true, [&]() { trace.push_back("added"); }));
        }
    }));
    second = p.addTask(task(0, true, [&]() { trace.push_back("second"); }));

    p.tick();
    EXPECT_EQ(trace, (std::vector<std::string> { "first", "second" }));
    trace.clear();
    p.tick();
    // On the second tick the removed task is gone, and the task added during the first tick runs
    // after "first".
    EXPECT_EQ(trace, (std::vector<std::string> { "first", "added" }));
}

TEST(TickerProviderTests, timer_drives_ticks_and_stop_force_schedule_restarts_count)
{
    std::unique_ptr<QCoreApplication> app;
    // processEvents below needs an application instance, so one is created only if none exists,
    // and the unique_ptr destroys it at the end of the test.
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "tes_global_tests";
        static char* argv[] = { name, nullptr };
        app = std::make_unique<QCoreApplication>(argc, argv);
    }

    TickerProvider p;
    int runs = 0;
    p.addTask(task(0, true, [&]() { ++runs; }));
    p.start();
    EXPECT_TRUE(p.isActive());

    QElapsedTimer t;
    t.start();
    // Events are pumped for at most two seconds while waiting for three runs, so a slow timer
    // fails the test instead of hanging it.
    while (runs < 3 && t.elapsed() < 2000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    EXPECT_GE(runs, 3);
    EXPECT_GE(p.tickCount(), 3u);

    p.stop();
    EXPECT_FALSE(p.isActive());
    // forceSchedule makes a stopped provider active again and resets the tick count to 0.
    p.forceSchedule();
    EXPECT_TRUE(p.isActive());
    EXPECT_EQ(p.tickCount(), 0u);

    // A task may stop the provider: the tick ends cleanly and nothing re-arms.
    p.addTask(task(0, false, [&]() { p.stop(); }));
    t.restart();
    // The loop ends once the task's stop takes effect, or after two seconds.
    while (p.isActive() && t.elapsed() < 2000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    EXPECT_FALSE(p.isActive());
}

TEST(TickerHandleTests, registers_with_the_global_provider)
{
    // Any provider already registered under "global" is reused. Otherwise a ManualTickerProvider
    // is registered, so this test can tick by hand.
    auto ioc = ivra::modularity::globalIoc();
    if (!ioc->resolve<ITickerProvider>("global", "")) {
        ioc->registerExport<ITickerProvider>("global", new ManualTickerProvider());
    }
    auto provider = std::dynamic_pointer_cast<ManualTickerProvider>(ioc->resolve<ITickerProvider>("global", ""));
    ASSERT_TRUE(provider) << "another test registered a different ticker provider";

    int repeat = 0;
    int single = 0;
    {
        Ticker r;
        Ticker s;
        r.start(0, [&]() { ++repeat; });
        s.start(0, [&]() { ++single; }, Ticker::Mode::Single);
        EXPECT_TRUE(r.isStarted());
        // Two ticks give repeat 2 and single 1. After r.stop the third tick adds nothing. The
        // scoped ticker is destroyed before the last tick, so repeat stays at 2.
        provider->tick();
        provider->tick();
        r.stop();
        EXPECT_FALSE(r.isStarted());
        provider->tick();

        Ticker scoped;
        scoped.start(0, [&]() { ++repeat; });
    } // the destructor unregisters
    provider->tick();

    EXPECT_EQ(repeat, 2);
    EXPECT_EQ(single, 1);
}
