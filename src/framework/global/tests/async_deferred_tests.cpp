/*
 * Tests of Async's deferred calls. A call queued with Async::call or Async::callQueue runs only
 * when the target thread drains its queues through QueuePool::processMessages. The target is the
 * calling thread unless a thread id is passed as the last argument. Calls tied to an Asyncable
 * caller are dropped once that caller is destroyed. Destroying the caller from another thread
 * blocks until its running call returns, while destroying it inside its own call does not. Each
 * ordered pair of sender and target threads has its own queue record, found through
 * Async::instance()->queueData.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "global/async/async.h"
#include "async_testutils.h"

using namespace ivra::async;
using namespace ivra::async::test;

namespace {
// An empty Asyncable whose address ties queued calls to it, so destroying it ends them.
struct Caller : public Asyncable {};
}

TEST(AsyncDeferredTests, call_runs_at_next_drain_of_calling_thread)
{
    std::vector<std::string> trace;
    // A null caller ties the call to no object, so nothing can drop it before the drain.
    Async::call(nullptr, [&]() { trace.push_back("plain"); });
    // Extra arguments are stored and passed to the callable when it runs: "bound" and 2 give
    // "bound2".
    Async::call(nullptr, [&](const std::string& s, int n) { trace.push_back(s + std::to_string(n)); },
                std::string("bound"), 2);
    // Nothing runs at the call site; both calls wait in this thread's queue.
    EXPECT_TRUE(trace.empty());

    drainCurrentThread();
    EXPECT_EQ(trace, (std::vector<std::string> { "plain", "bound2" }));
}

TEST(AsyncDeferredTests, trailing_thread_id_names_the_target)
{
    TestThread target;
    std::atomic<int> sum { 0 };
    std::thread::id ranOn;
    Async::call(nullptr, [&](int a, int b) {
        sum = a + b;
        ranOn = std::this_thread::get_id();
    }, 3, 4, target.id());
    // The target id goes last here too, so after target drains, sum is 3 + 4 = 7, then 7 + 10 =
    // 17.
    Async::callQueue(nullptr, [&]() { sum += 10; }, target.id());

    // Both calls went to the target's queue, so draining this thread runs neither.
    drainCurrentThread();
    EXPECT_EQ(sum, 0);
    target.drain();
    EXPECT_EQ(sum, 17);
    EXPECT_EQ(ranOn, target.id());
}

TEST(AsyncDeferredTests, calls_of_destroyed_caller_are_dropped)
{
    auto gone = std::make_unique<Caller>();
    Caller stays;
    std::vector<std::string> trace;
    Async::call(gone.get(), [&]() { trace.push_back("gone1"); });
    Async::call(&stays, [&]() { trace.push_back("stays"); });
    Async::call(gone.get(), [&]() { trace.push_back("gone2"); });
    Async::call(nullptr, [&]() { trace.push_back("null"); });

    // The queue keyed by this thread as both sender and target, the one the calls above used.
    auto q = Async::instance()->queueData(std::this_thread::get_id(), std::this_thread::get_id());
    EXPECT_TRUE(q->isConnected(gone.get()));
    EXPECT_EQ(q->asyncablesCount(), 2u); // each caller joins once

    // The address is kept so it can still be checked after the object is freed.
    const Asyncable* goneAddress = gone.get();
    // Destroying the caller disconnects it, so both of its queued calls are skipped while the
    // other two still run in order.
    gone.reset();
    EXPECT_FALSE(q->isConnected(goneAddress));
    drainCurrentThread();
    EXPECT_EQ(trace, (std::vector<std::string> { "stays", "null" }));
}

TEST(AsyncDeferredTests, threads_posting_to_each_other_use_two_queues)
{
    TestThread a, b;
    auto ab = Async::instance()->queueData(a.id(), b.id());
    auto ba = Async::instance()->queueData(b.id(), a.id());
    // The key is ordered, so a to b and b to a are distinct, while asking again for the same pair
    // returns the same record.
    EXPECT_NE(ab, ba);
    EXPECT_EQ(Async::instance()->queueData(a.id(), b.id()), ab);
}

TEST(AsyncDeferredTests, caller_destroyed_on_another_thread_waits_for_its_running_call)
{
    TestThread target;
    auto caller = std::make_unique<Caller>();
    std::atomic<bool> started { false };
    std::atomic<bool> finished { false };
    Async::call(caller.get(), [&]() {
        started = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        finished = true;
    }, target.id());

    // The drain is posted without waiting, so this thread can destroy the caller while the call
    // sleeps on target.
    target.post([]() { drainCurrentThread(); });
    ASSERT_TRUE(waitFor([&]() { return started.load(); }));
    // The reset blocks until the running call returns, which is why finished is already true right
    // after it.
    caller.reset();
    EXPECT_TRUE(finished);
    // exec queues behind the posted drain, so target is idle again before it is destroyed.
    target.drain();
}

TEST(AsyncDeferredTests, caller_destroyed_inside_its_own_call_does_not_wait_for_itself)
{
    auto caller = std::make_unique<Caller>();
    bool ran = false;
    Async::call(caller.get(), [&]() {
        // Destroying the caller on the thread running its call must not wait for that call, or it
        // would wait on itself.
        caller.reset();
        ran = true;
    });
    drainCurrentThread();
    EXPECT_TRUE(ran);
    EXPECT_FALSE(caller);
}
