/*
 * Tests Channel delivery: who is called, on which thread, and when. It also covers what happens
 * when receivers, senders or the channel itself go away mid-delivery, and the Notification wrapper
 * that shares the same channel. Receivers registered on the sending thread run inside send, in
 * registration order. Receivers on other threads get a queued copy for their thread and run only
 * when that thread drains, through the TestThread helpers. Each thread taking part holds a record
 * in a pool bounded by ChannelOpt.maxThreads, and each queue toward a thread holds queueCapacity
 * messages. The tests inspect both through impl()->thDataDump() and the text printed to stdout.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "global/async/channel.h"
#include "global/async/notification.h"
#include "async_testutils.h"

using namespace ivra::async;
using namespace ivra::async::test;

namespace {
// An Asyncable with nothing added, used as the owner of a registration.
struct Receiver : public Asyncable {};

// Counts how often it is copied, to see what a delivery copies.
struct CopyCounter {
    // Static and atomic so that copies made on worker threads are counted; tests reset it just
    // before the send they measure.
    static inline std::atomic<int> copies { 0 };
    int value = 0;

    CopyCounter() = default;
    explicit CopyCounter(int v)
        : value(v) {}
    CopyCounter(const CopyCounter& o)
        : value(o.value) { ++copies; }
    CopyCounter& operator=(const CopyCounter& o)
    {
        value = o.value;
        ++copies;
        return *this;
    }
};
}

TEST(AsyncChannelTests, send_without_receivers_creates_nothing)
{
    Channel<int> ch;
    ch.send(1);
    // With no receivers, send returns at once.
    EXPECT_EQ(ch.receiversCount(), 0);
    // Not even the sender's record: the send returned before looking for it.
    EXPECT_EQ(ch.impl()->thDataDump(), "use threads: 0\n");
}

TEST(AsyncChannelTests, same_thread_receivers_run_inside_send_in_registration_order)
{
    Channel<int> ch;
    Receiver a, b, late;
    std::vector<std::string> calls;

    ch.onReceive(&a, [&](int v) {
        calls.push_back("a" + std::to_string(v));
        // Registered during a delivery: first called for the next message.
        ch.onReceive(&late, [&](int v2) { calls.push_back("late" + std::to_string(v2)); });
    });
    ch.onReceive(&b, [&](int v) { calls.push_back("b" + std::to_string(v)); });

    // late is not called for 1: a registration made during a delivery waits until the walk ends.
    // For 2 it runs last, after a and b.
    ch.send(1);
    EXPECT_EQ(calls, (std::vector<std::string> { "a1", "b1" }));

    ch.send(2);
    EXPECT_EQ(calls, (std::vector<std::string> { "a1", "b1", "a2", "b2", "late2" }));
    // late has joined, so there are three entries.
    EXPECT_EQ(ch.receiversCount(), 3);
}

TEST(AsyncChannelTests, second_registration_of_same_receiver_follows_mode)
{
    struct Case {
        Asyncable::Mode mode;
        std::string expected;
        const char* label;
    };
    const Case cases[] = {
        { Asyncable::Mode::KeepFirst, "first", "keep first" },
        { Asyncable::Mode::Replace, "second", "replace" },
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Channel<int> ch;
        Receiver r;
        std::string called;
        ch.onReceive(&r, [&](int) { called += "first"; });
        // A second onReceive for the same receiver keeps one entry in both modes. KeepFirst
        // ignores the new callback; Replace swaps it in.
        ch.onReceive(&r, [&](int) { called += "second"; }, c.mode);
        EXPECT_EQ(ch.receiversCount(), 1);
        ch.send(0);
        EXPECT_EQ(called, c.expected);
    }
}

TEST(AsyncChannelTests, receiver_without_asyncable_is_always_added)
{
    Channel<int> ch;
    int calls = 0;
    // With a null receiver there is nothing to match against, so each call adds an entry and both
    // callbacks run.
    ch.onReceive(nullptr, [&](int) { ++calls; });
    ch.onReceive(nullptr, [&](int) { ++calls; });
    ch.send(0);
    EXPECT_EQ(calls, 2);
}

TEST(AsyncChannelTests, receiver_removed_during_delivery_is_not_called_again)
{
    Channel<int> ch;
    Receiver a;
    auto b = std::make_unique<Receiver>();
    std::vector<std::string> calls;

    ch.onReceive(&a, [&](int) {
        calls.push_back("a");
        b.reset(); // destroying b removes it while the walk has not reached it yet
    });
    ch.onReceive(b.get(), [&](int) { calls.push_back("b"); });

    ch.send(1);
    ch.send(2);
    // b is never called, not even on the first send when it was still registered as the walk
    // began; one entry remains.
    EXPECT_EQ(calls, (std::vector<std::string> { "a", "a" }));
    EXPECT_EQ(ch.receiversCount(), 1);
}

TEST(AsyncChannelTests, replacing_running_callback_keeps_it_alive_until_it_returns)
{
    Channel<int> ch;
    Receiver r;
    std::string trace;
    const std::string tag = "captured text that keeps the closure on the heap";
    // The long tag is captured by value so the closure owns heap memory. Freeing the running
    // closure at replacement would leave the read of tag below reading freed memory.
    ch.onReceive(&r, [&, tag](int) {
        // Replaces this receiver's callback while this very callback is still running; the old
        // closure must stay alive until it returns.
        ch.onReceive(&r, [&](int) { trace += "new;"; }, Asyncable::Mode::Replace);
        trace += tag.substr(0, 3) + ";"; // still reads this closure's own capture
    });
    ch.send(0);
    ch.send(0);
    // The first send ran the old callback ("cap;") and the second ran the new one.
    EXPECT_EQ(trace, "cap;new;");
}

TEST(AsyncChannelTests, nested_send_keeps_outer_walk_valid)
{
    Channel<int> ch;
    Receiver a, b, c;
    std::vector<std::string> calls;

    ch.onReceive(&a, [&](int v) {
        calls.push_back("a" + std::to_string(v));
        if (v == 1) {
            ch.disconnect(&b);                                                       // removal pending
            ch.onReceive(&c, [&](int v2) { calls.push_back("c" + std::to_string(v2)); }); // addition pending
            ch.send(2);                                                              // nested delivery
        }
    });
    ch.onReceive(&b, [&](int v) { calls.push_back("b" + std::to_string(v)); });

    ch.send(1);
    // The nested send sees both pending changes: b is skipped and c is called with 2. The outer
    // walk then calls neither b nor c for 1.
    EXPECT_EQ(calls, (std::vector<std::string> { "a1", "a2", "c2" }));

    calls.clear();
    ch.send(3);
    // Once both walks are over the changes are ordinary state: a and c receive, b never does.
    EXPECT_EQ(calls, (std::vector<std::string> { "a3", "c3" }));
}

TEST(AsyncChannelTests, same_thread_delivery_copies_nothing)
{
    Channel<CopyCounter> ch;
    Receiver a, b;
    int sum = 0;
    ch.onReceive(&a, [&](const CopyCounter& v) { sum += v.value; });
    ch.onReceive(&b, [&](const CopyCounter& v) { sum += v.value; });

    CopyCounter::copies = 0;
    // Both receivers get the sender's object by reference, so the sum is 5 + 5 = 10 and no copy is
    // made.
    ch.send(CopyCounter(5));
    EXPECT_EQ(sum, 10);
    EXPECT_EQ(CopyCounter::copies, 0);
}

TEST(AsyncChannelTests, other_thread_receives_only_when_it_drains)
{
    Channel<CopyCounter> ch;
    TestThread worker;
    Receiver r;
    std::atomic<int> received { 0 };
    std::thread::id calledOn;

    // Registering from the worker makes deliveries to r go through the worker's queue.
    worker.exec([&]() {
        ch.onReceive(&r, [&](const CopyCounter& v) {
            calledOn = std::this_thread::get_id();
            received += v.value;
        });
    });

    CopyCounter::copies = 0;
    // send returns without calling r, after one copy went into the worker's queue.
    ch.send(CopyCounter(7));
    EXPECT_EQ(received, 0);
    // One copy for the one receiving thread.
    EXPECT_EQ(CopyCounter::copies, 1);

    // drain runs the queued callback on the worker thread itself.
    worker.drain();
    EXPECT_EQ(received, 7);
    EXPECT_EQ(calledOn, worker.id());

    // Disconnects on the worker, where r was registered, before r and ch are destroyed.
    worker.exec([&]() { ch.disconnect(&r); });
}

TEST(AsyncChannelTests, queue_mode_defers_the_senders_own_receivers)
{
    Channel<int> ch;
    Receiver r;
    int received = 0;
    ch.onReceive(&r, [&](int v) { received = v; });

    // SendMode::Queue puts even receivers on the sending thread into this thread's queue, and
    // drainCurrentThread delivers the message.
    ch.send(SendMode::Queue, 3);
    EXPECT_EQ(received, 0);
    drainCurrentThread();
    EXPECT_EQ(received, 3);
}

TEST(AsyncChannelTests, queued_call_for_receiver_removed_on_its_thread_is_dropped)
{
    Channel<int> ch;
    TestThread worker;
    Receiver r;
    std::atomic<int> calls { 0 };
    worker.exec([&]() { ch.onReceive(&r, [&](int) { ++calls; }); });

    ch.send(1);
    // The disconnect runs on the worker before the queued message is drained, so draining drops
    // the message and frees its record.
    worker.exec([&]() { ch.disconnect(&r); });
    worker.drain();

    EXPECT_EQ(calls, 0);
    EXPECT_EQ(ch.receiversCount(), 0);
    // The queue towards the worker is empty: the message was taken and its record freed.
    EXPECT_NE(ch.impl()->thDataDump().find("countToSend: 0"), std::string::npos);
}

TEST(AsyncChannelTests, receiver_destroyed_on_another_thread_is_never_called)
{
    // The receiver lives on the worker; it is destroyed on this thread while a message
    // for it still waits in the worker's queue.
    Channel<int> ch;
    TestThread worker;
    auto r = std::make_unique<Receiver>();
    std::atomic<int> calls { 0 };
    worker.exec([&]() { ch.onReceive(r.get(), [&](int) { ++calls; }); });

    ch.send(1);
    // Destroying r on this thread removes it from the channel, so the queued message finds no
    // receiver when the worker drains.
    r.reset();
    worker.drain();

    EXPECT_EQ(calls, 0);
    EXPECT_EQ(ch.receiversCount(), 0);
}

TEST(AsyncChannelTests, destroying_receiver_waits_for_its_running_callback)
{
    Channel<int> ch;
    TestThread worker;
    auto r = std::make_unique<Receiver>();
    std::atomic<bool> started { false };
    std::atomic<bool> finished { false };
    worker.exec([&]() {
        ch.onReceive(r.get(), [&](int) {
            started = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            finished = true;
        });
    });

    ch.send(1);
    // A posted task drains the worker's queue, so the callback runs on the worker while this
    // thread carries on.
    worker.post([]() { drainCurrentThread(); });
    ASSERT_TRUE(waitFor([&]() { return started.load(); }));
    // Destroying r blocks until the running callback returns, so finished is already true
    // afterwards.
    r.reset();
    EXPECT_TRUE(finished);
    worker.drain();
}

TEST(AsyncChannelTests, receiver_registered_on_two_threads_is_removed_from_both)
{
    Channel<int> ch;
    TestThread worker;
    auto r = std::make_unique<Receiver>();
    std::atomic<int> calls { 0 };
    // The same receiver registered on this thread and on the worker counts as two entries, one per
    // thread.
    ch.onReceive(r.get(), [&](int) { ++calls; });
    worker.exec([&]() { ch.onReceive(r.get(), [&](int) { ++calls; }); });
    EXPECT_EQ(ch.receiversCount(), 2);

    // Destroying the receiver removes both entries, so neither callback runs for the later send.
    r.reset();
    EXPECT_EQ(ch.receiversCount(), 0);
    ch.send(1);
    worker.drain();
    EXPECT_EQ(calls, 0);
}

TEST(AsyncChannelTests, channel_released_by_its_own_receiver_finishes_the_send)
{
    auto ch = std::make_unique<Channel<int> >();
    Receiver r;
    int calls = 0;
    ch->onReceive(&r, [&](int) {
        ++calls;
        // The callback destroys the very channel that is sending to it; send still completes and
        // returns, with calls at 1.
        ch.reset();
    });
    ch->send(1);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(ch);
}

TEST(AsyncChannelTests, message_queued_for_gone_channel_is_dropped)
{
    TestThread worker;
    Receiver r;
    std::atomic<int> calls { 0 };
    {
        Channel<int> ch;
        worker.exec([&]() { ch.onReceive(&r, [&](int) { ++calls; }); });
        // The message is queued for the worker, and then the channel is destroyed before the
        // worker drains.
        ch.send(1);
    }
    worker.drain();
    // The queued message is dropped, and destroying the channel has disconnected r.
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(r.async_isConnected());
}

TEST(AsyncChannelTests, destroyed_channel_disconnects_its_receivers)
{
    Receiver r;
    {
        Channel<int> ch;
        ch.onReceive(&r, [](int) {});
        // Registration connects r to the channel's impl, which is the connectable that the
        // channel's destruction later disconnects.
        EXPECT_TRUE(r.async_isConnected(ch.impl().get()));
    }
    EXPECT_FALSE(r.async_isConnected());
}

TEST(AsyncChannelTests, thread_slot_of_idle_thread_is_taken_over)
{
    ChannelOpt opt;
    opt.maxThreads = 2;
    Channel<int> ch(opt);
    TestThread a, b, c;
    Receiver ra, rb, rc;
    std::atomic<int> cCalls { 0 };

    // a and b take both slots of the two-thread pool.
    a.exec([&]() { ch.onReceive(&ra, [](int) {}); });
    b.exec([&]() { ch.onReceive(&rb, [](int) {}); });
    // a removes its only receiver, leaving its record idle.
    a.exec([&]() { ch.disconnect(&ra); });

    // a has no receivers and nothing to send: c gets its record, silently.
    testing::internal::CaptureStdout();
    c.exec([&]() { ch.onReceive(&rc, [&](int) { ++cCalls; }); });
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    // b's send reaches c through the record c took over, and c runs it when it drains.
    b.exec([&]() { ch.send(4); });
    c.drain();
    EXPECT_EQ(cCalls, 1);

    b.exec([&]() { ch.disconnect(&rb); });
    c.exec([&]() { ch.disconnect(&rc); });
}

TEST(AsyncChannelTests, exhausted_thread_slots_are_reported_and_sends_stay_local)
{
    ChannelOpt opt;
    opt.maxThreads = 1;
    Channel<int> ch(opt);
    TestThread a, b;
    Receiver ra, rb;
    std::atomic<int> aCalls { 0 };
    std::atomic<int> bCalls { 0 };
    a.exec([&]() { ch.onReceive(&ra, [&](int) { ++aCalls; }); });

    testing::internal::CaptureStdout();
    // b needs a second slot in a pool of one. The error report names the channel ("no name" when
    // unnamed), names the required thread, and dumps the pool.
    b.exec([&]() { ch.onReceive(&rb, [&](int) { ++bCalls; }); });
    const std::string report = testing::internal::GetCapturedStdout();
    EXPECT_NE(report.find("[async::channel] [error] thread data pool exhausted!!\nchannel: no name\nrequired thread: "),
              std::string::npos) << report;
    EXPECT_NE(report.find("current state:\nuse threads: 1\n  0: threadId: "), std::string::npos) << report;

    // b's record lies outside the pool: its own sends reach it, a's do not. b keeps
    // that record, so the report is not printed again.
    testing::internal::CaptureStdout();
    b.exec([&]() { ch.send(1); });
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    a.exec([&]() { ch.send(2); });
    a.drain();
    b.drain();
    EXPECT_EQ(bCalls, 1);
    // ra got both b's message and a's own, while rb got only b's own send.
    EXPECT_EQ(aCalls, 2);

    a.exec([&]() { ch.disconnect(&ra); });
    b.exec([&]() { ch.disconnect(&rb); });
}

TEST(AsyncChannelTests, send_towards_full_ring_waits_and_warns)
{
    struct Case {
        std::string name;
        std::string shown;
        const char* label;
    };
    const Case cases[] = {
        { "", "no name", "unnamed channel" },
        { "settings", "settings", "named channel" },
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ChannelOpt opt;
        opt.name = c.name;
        // Gives the ring toward the worker room for four messages.
        opt.queueCapacity = 4;
        Channel<int> ch(opt);
        TestThread worker; // never drains until the end
        Receiver r;
        worker.exec([&]() { ch.onReceive(&r, [](int) {}); });

        testing::internal::CaptureStdout();
        for (int i = 0; i < 4; ++i) {
            ch.send(i);   // room in the queue: no warning (checked below)
        }
        const auto t1 = std::chrono::steady_clock::now();
        ch.send(4); // no room: waits for the worker, gives up
        const auto t2 = std::chrono::steady_clock::now();
        const std::string out = testing::internal::GetCapturedStdout();

        // A lower bound only: the fifth send waits before it gives up; how fast the others
        // go is a matter for the benchmarks.
        EXPECT_GE(t2 - t1, std::chrono::milliseconds(150));
        // The warning names the channel, or "no name" when opt.name is empty. Since out holds just
        // this line, the first four sends printed nothing.
        EXPECT_EQ(out, "[async::channel] [warning] not all pending messages were sent, channel: " + c.shown + "\n");

        std::atomic<int> got { 0 };
        // Replace swaps in a counting callback for the same receiver before the queued messages
        // run, so they get counted.
        worker.exec([&]() { ch.onReceive(&r, [&](int) { ++got; }, Asyncable::Mode::Replace); });
        worker.drain();
        // Only the four in the ring arrive; the fifth stays pending on the sending thread until
        // that thread drains.
        EXPECT_EQ(got, 4);
        drainCurrentThread(); // the fifth moves into the ring
        worker.drain();
        EXPECT_EQ(got, 5);
        worker.exec([&]() { ch.disconnect(&r); });
    }
}

TEST(AsyncNotificationTests, notifies_receivers_on_their_threads)
{
    Notification n;
    TestThread worker;
    Receiver here, there;
    int hereCalls = 0;
    std::atomic<int> thereCalls { 0 };
    // here is registered on this thread, so notify calls it at once; there waits for the worker to
    // drain.
    n.onNotify(&here, [&]() { ++hereCalls; });
    worker.exec([&]() { n.onNotify(&there, [&]() { ++thereCalls; }); });

    Notification copy = n; // copies share the channel
    copy.notify();
    EXPECT_EQ(hereCalls, 1);
    EXPECT_EQ(thereCalls, 0);
    worker.drain();
    EXPECT_EQ(thereCalls, 1);

    n.disconnect(&here);
    worker.exec([&]() { n.disconnect(&there); });
    // Both receivers were disconnected through n, and copy shares n's channel, so copy has no
    // receivers left.
    EXPECT_FALSE(copy.isConnected());
}
