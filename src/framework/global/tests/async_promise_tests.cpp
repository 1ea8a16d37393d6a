/*
 * Tests of Promise: a body receives Resolve and Reject callables and runs at once, at the next
 * drain of the creating thread, or on a given thread. Callbacks are registered per Asyncable
 * receiver with onResolve and onReject, and then() builds a second promise fed by handlers on the
 * first. Held keeps the callables after the body returns, so a test can answer later, more than
 * once, or from another thread. A result produced on another thread reaches a callback on the
 * thread that registered it at that thread's next drain. Receivers stay connected while anything
 * that can still answer is alive.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "global/async/promise.h"
#include "async_testutils.h"

using namespace ivra::async;
using namespace ivra::async::test;

namespace {
// An empty receiver; its address identifies a subscriber and its destruction ends the
// subscription.
struct PromiseReceiver : public Asyncable {};

// A promise whose callables are kept so the test decides when to answer.
struct Held {
    // Empty until the body of make has run; after that it holds the callable that answers the
    // promise.
    std::optional<Promise<int>::Resolve> resolve;
    std::optional<Promise<int>::Reject> reject;

    Promise<int> make()
    {
        // Immediate runs the body inside the constructor, so resolve and reject are set before
        // make returns.
        return Promise<int>([this](Promise<int>::Resolve res, Promise<int>::Reject rej) {
            resolve = res;
            reject = rej;
            // The body answers nothing itself; the stored callables answer later.
            return Promise<int>::Result::unchecked();
        }, PromiseType::Immediate);
    }
};
}

TEST(AsyncPromiseTests, only_callbacks_registered_before_resolve_see_it)
{
    Held held;
    Promise<int> p = held.make();
    PromiseReceiver early, late;
    std::vector<std::string> calls;

    // early registers before the first resolve and late after it, so only "early1" appears.
    p.onResolve(&early, [&](int v) { calls.push_back("early" + std::to_string(v)); });
    (*held.resolve)(1);
    p.onResolve(&late, [&](int v) { calls.push_back("late" + std::to_string(v)); });
    EXPECT_EQ(calls, (std::vector<std::string> { "early1" }));

    // Every resolve delivers again; a rejection reaches the reject callbacks.
    p.onReject(&early, [&](int code, const std::string& text) { calls.push_back(text + std::to_string(code)); });
    (*held.resolve)(2);
    (*held.reject)(5, "err");
    // The second resolve reaches early then late in registration order, and the rejection reaches
    // only early's reject callback, giving "err5".
    EXPECT_EQ(calls, (std::vector<std::string> { "early1", "early2", "late2", "err5" }));
}

TEST(AsyncPromiseTests, same_receiver_twice_runs_only_first_callback)
{
    Held held;
    Promise<int> p = held.make();
    PromiseReceiver r, other;
    std::vector<std::string> calls;
    // The second registration for the same receiver is ignored, so only "first" and "other" run.
    p.onResolve(&r, [&](int) { calls.push_back("first"); })
    .onResolve(&r, [&](int) { calls.push_back("second"); })
    .onResolve(&other, [&](int) { calls.push_back("other"); });
    (*held.resolve)(0);
    EXPECT_EQ(calls, (std::vector<std::string> { "first", "other" }));
}

TEST(AsyncPromiseTests, destroyed_receiver_is_not_called)
{
    Held held;
    Promise<int> p = held.make();
    auto r = std::make_unique<PromiseReceiver>();
    int calls = 0;
    p.onResolve(r.get(), [&](int) { ++calls; });
    // The receiver is destroyed before the resolve, so its callback never runs.
    r.reset();
    (*held.resolve)(0);
    EXPECT_EQ(calls, 0);
}

// The callbacks keep nothing of the promise: once nobody holds the promise or its
// callables, its channels go and let their receivers go with them.
TEST(AsyncPromiseTests, promise_nobody_can_answer_releases_its_receivers)
{
    PromiseReceiver r;
    std::optional<Held> held;
    held.emplace();
    {
        Promise<int> p = held->make();
        // p goes out of scope at the brace, but the callables kept in held can still answer, so r
        // stays connected.
        p.onResolve(&r, [](int) {}).onReject(&r, [](int, const std::string&) {});
    }
    EXPECT_TRUE(r.async_isConnected()) << "the kept callables can still answer";
    // With the callables gone no one can answer, so the channels release r.
    held.reset();
    EXPECT_FALSE(r.async_isConnected());
}

TEST(AsyncPromiseTests, resolve_only_body_has_no_rejection)
{
    std::optional<Promise<int>::Resolve> resolve;
    // A body taking only Resolve, so this promise has no way to reject.
    Promise<int> p([&](Promise<int>::Resolve res) {
        resolve = res;
        return Promise<int>::Result::unchecked();
    }, PromiseType::Immediate);

    PromiseReceiver r;
    int rejected = 0;
    int resolved = 0;
    p.onReject(&r, [&](int, const std::string&) { ++rejected; });
    // The resolve handler forwards v to next unchanged; the reject handler only counts.
    auto next = p.then<int>(&r, [&](int v, Promise<int>::Resolve res, Promise<int>::Reject) { res(v); },
                            [&](int, const std::string&, Promise<int>::Resolve, Promise<int>::Reject) { ++rejected; });
    next.onResolve(&r, [&](int v) { resolved = v; });

    (*resolve)(9);
    // 9 passes through the then handler into next, and neither reject path runs.
    EXPECT_EQ(resolved, 9);
    EXPECT_EQ(rejected, 0);
}

TEST(AsyncPromiseTests, deferred_body_runs_at_next_drain_of_creating_thread)
{
    bool ran = false;
    // Deferred posts the body to this thread's queue instead of running it in the constructor.
    Promise<int> p = orva::async::make_promise<int>([&](Promise<int>::Resolve res, Promise<int>::Reject) {
        ran = true;
        return res(4);
    }, PromiseType::Deferred);

    PromiseReceiver r;
    int value = 0;
    p.onResolve(&r, [&](int v) { value = v; });
    // The body waits for the drain, which runs it and resolves 4 to the callback registered
    // before.
    EXPECT_FALSE(ran);
    drainCurrentThread();
    EXPECT_TRUE(ran);
    EXPECT_EQ(value, 4);
}

TEST(AsyncPromiseTests, body_posted_to_given_thread)
{
    TestThread worker;
    std::atomic<bool> ran { false };
    // Passing a thread id in place of a type posts the body to that thread's queue.
    Promise<int> p([&](Promise<int>::Resolve, Promise<int>::Reject) {
        ran = true;
        return Promise<int>::Result::unchecked();
    }, worker.id());
    // The body is queued for worker, so this thread's drain leaves it alone.
    drainCurrentThread();
    EXPECT_FALSE(ran);
    worker.drain();
    EXPECT_TRUE(ran);
}

TEST(AsyncPromiseTests, callback_runs_on_registering_thread_when_resolved_elsewhere)
{
    Held held;
    PromiseReceiver r;
    int value = 0;
    std::thread::id ranOn;
    {
        Promise<int> p = held.make();
        // p goes out of scope after this, but the callables in held keep the subscription alive.
        p.onResolve(&r, [&](int v) {
            value = v;
            ranOn = std::this_thread::get_id();
        });
    }

    {
        TestThread producer;
        // exec waits, so the producer has resolved and dropped the callables before the check
        // below.
        producer.exec([&]() {
            (*held.resolve)(8);
            held.resolve.reset(); // the producer lets go: the queued result keeps what it needs
            held.reject.reset();
        });
    }
    // The result is queued for this thread and arrives only when it drains.
    EXPECT_EQ(value, 0);
    drainCurrentThread();
    EXPECT_EQ(value, 8);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST(AsyncPromiseTests, then_chains_resolutions_and_rejections)
{
    Held held;
    Promise<int> p = held.make();
    PromiseReceiver r;
    std::vector<std::string> calls;

    // Maps int to string: a non-negative value resolves as "v=" plus the value, a negative one
    // rejects with code 1, and an upstream rejection is passed on with its code plus 100.
    Promise<std::string> next = p.then<std::string>(&r,
                                                    [](int v, Promise<std::string>::Resolve res, Promise<std::string>::Reject rej) {
        if (v < 0) {
            rej(1, "negative");
        } else {
            res("v=" + std::to_string(v));
        }
    },
                                                    [](int code, const std::string& text, Promise<std::string>::Resolve,
                                                       Promise<std::string>::Reject rej) { rej(code + 100, text); });
    next.onResolve(&r, [&](const std::string& s) { calls.push_back(s); });
    next.onReject(&r, [&](int code, const std::string& text) { calls.push_back(text + std::to_string(code)); });

    (*held.resolve)(3);
    (*held.resolve)(-1);
    (*held.reject)(7, "failed");
    // 3 gives "v=3"; -1 gives rej(1, "negative") and "negative1"; reject(7, "failed") gives code
    // 107 and "failed107".
    EXPECT_EQ(calls, (std::vector<std::string> { "v=3", "negative1", "failed107" }));
}
