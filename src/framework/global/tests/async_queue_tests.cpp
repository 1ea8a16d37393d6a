/*
 * Tests of the internal pieces that carry async calls. RingQueue is a fixed ring whose capacity is
 * rounded up to a power of two. RpcQueue joins two ports, one sending CallMsg and one receiving
 * it, and keeps an overflow list behind a full ring. QueuePool maps a thread id to the ports that
 * processMessages drains on that thread. ObjectPool fills a fixed number of slots in order through
 * a creator unless an existing object is accepted. TraceCall and traceMsg turn each delivered
 * message into a tag appended to a trace, so delivery order can be compared.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <memory>
#include <string>
#include <vector>

#include "global/async/internal/objectpool.h"
#include "global/async/internal/queuepool.h"
#include "global/async/internal/ringqueue.h"
#include "global/async/internal/rpcqueue.h"
#include "async_testutils.h"
#include "log_testsupport.h"

using namespace ivra::async;
using namespace ivra::async::test;

namespace {
// A call that appends its tag to a shared trace when run.
struct TraceCall : public ICallable {
    // Keeps a raw pointer to the trace, so the vector must outlive every message carrying this
    // call.
    TraceCall(std::vector<std::string>* t, std::string s)
        : trace(t), tag(std::move(s)) {}
    // The argument is ignored; running the call only records the tag.
    void call(const void*) override { trace->push_back(tag); }
    std::vector<std::string>* trace;
    std::string tag;
};

// The first field is left null; only the callable matters to these tests.
CallMsg traceMsg(std::vector<std::string>* trace, const std::string& tag)
{
    return CallMsg { nullptr, std::make_shared<TraceCall>(trace, tag) };
}

// A receiver handler that runs each message's callable with a null argument.
void runAll(const CallMsg& msg)
{
    msg.func->call(nullptr);
}
}

TEST(AsyncRingQueueTests, capacity_is_rounded_up_to_power_of_two)
{
    struct Case {
        size_t requested;
        size_t capacity;
        const char* label;
    };
    // Requests round up to the next power of two: 100 gives 128, 129 gives 256, and 0 still gives
    // one slot.
    const Case cases[] = {
        { 0, 1, "zero holds one" },
        { 1, 1, "one" },
        { 100, 128, "100 gives 128" },
        { 128, 128, "128 stays" },
        { 129, 256, "129 gives 256" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        RingQueue<int> q(c.requested);
        EXPECT_EQ(q.capacity(), c.capacity);
        // Exactly capacity pushes fit and one more is refused, so the rounded size is the real
        // limit.
        for (size_t i = 0; i < c.capacity; ++i) {
            EXPECT_TRUE(q.tryPush(int(i)));
        }
        EXPECT_FALSE(q.tryPush(-1));
    }
}

TEST(AsyncRingQueueTests, pop_all_across_the_end_keeps_order)
{
    RingQueue<int> q(4);
    std::vector<int> out;
    // Popping an empty queue reports false.
    EXPECT_FALSE(q.tryPopAll(out));

    for (int i = 0; i < 3; ++i) {
        q.tryPush(i);
    }
    // out ends up holding only the popped batch; the next pop below replaces it rather than
    // appending.
    ASSERT_TRUE(q.tryPopAll(out));
    EXPECT_EQ(out, (std::vector<int> { 0, 1, 2 }));

    for (int i = 3; i < 7; ++i) { // slots 3, 0, 1, 2
        EXPECT_TRUE(q.tryPush(i));
    }
    // The four values wrap past the end of the ring yet come out in push order.
    ASSERT_TRUE(q.tryPopAll(out));
    EXPECT_EQ(out, (std::vector<int> { 3, 4, 5, 6 }));
    EXPECT_TRUE(q.empty());
}

TEST(AsyncRpcPortTests, overflow_keeps_send_order)
{
    // A ring of four slots between the two ports.
    RpcQueue<CallMsg> link(4);
    std::vector<std::string> trace;
    auto sender = link.port1();
    auto receiver = link.port2();
    receiver->setHandler(runAll);

    for (int i = 0; i < 6; ++i) { // 4 fill the ring, 2 overflow
        sender->send(traceMsg(&trace, std::to_string(i)));
    }
    // Two messages wait in the sender's overflow, and countToSend counts ring and overflow
    // together: 4 + 2 = 6.
    EXPECT_EQ(sender->pendingCount(), 2u);
    EXPECT_EQ(sender->countToSend(), 6u);

    // Processing delivers only what is in the ring; the overflow stays with the sender.
    receiver->process();
    EXPECT_EQ(trace, (std::vector<std::string> { "0", "1", "2", "3" }));

    // A new message goes behind the overflow, never before it.
    sender->send(traceMsg(&trace, "6"));
    // Sending first moves the overflow into the ring ahead of the new message, so 4 and 5 go
    // before 6.
    EXPECT_EQ(sender->pendingCount(), 0u);
    receiver->process();
    EXPECT_EQ(trace, (std::vector<std::string> { "0", "1", "2", "3", "4", "5", "6" }));
}

TEST(AsyncRpcPortTests, cleared_handler_drops_rest_of_batch)
{
    RpcQueue<CallMsg> link(8);
    std::vector<std::string> trace;
    auto receiver = link.port2();
    // The handler clears itself after running its first message.
    receiver->setHandler([&](const CallMsg& msg) {
        msg.func->call(nullptr);
        receiver->clearHandler();
    });
    link.port1()->send(traceMsg(&trace, "a"));
    link.port1()->send(traceMsg(&trace, "b"));
    receiver->process();
    // Processing stops once the handler is gone, so "b" is not delivered.
    EXPECT_EQ(trace, (std::vector<std::string> { "a" }));
}

TEST(AsyncQueuePoolTests, handler_draining_its_own_thread_does_not_reenter)
{
    TestThread th;
    RpcQueue<CallMsg> a(8);
    RpcQueue<CallMsg> b(8);
    std::vector<std::string> trace;
    // A handler that calls processMessages again on the thread that is already draining.
    auto drainAgain = [&](const CallMsg& msg) {
        msg.func->call(nullptr);
        QueuePool::instance()->processMessages(); // returns at once: the thread is draining
    };
    a.port2()->setHandler(drainAgain);
    b.port2()->setHandler(drainAgain);

    // Registering, sending, draining and unregistering all happen on th so the ports belong to
    // th's record.
    th.exec([&]() {
        QueuePool* pool = QueuePool::instance();
        pool->regPort(th.id(), a.port2());
        pool->regPort(th.id(), b.port2());
        a.port1()->send(traceMsg(&trace, "a1"));
        a.port1()->send(traceMsg(&trace, "a2"));
        b.port1()->send(traceMsg(&trace, "b1"));
        pool->processMessages();
        pool->unregPort(th.id(), a.port2());
        pool->unregPort(th.id(), b.port2());
    });
    // Each message runs once, in send order, with a's port drained before b's.
    EXPECT_EQ(trace, (std::vector<std::string> { "a1", "a2", "b1" }));
}

TEST(AsyncQueuePoolTests, port_registered_twice_is_drained_twice_and_unregistered_once)
{
    TestThread th;
    RpcQueue<CallMsg> link(8);
    int handled = 0;
    // The first message posts a second one: only a second pass over the same port
    // in the same drain can deliver it.
    link.port2()->setHandler([&](const CallMsg& msg) {
        if (++handled == 1) {
            link.port1()->send(msg);
        }
    });
    // A TraceCall with no trace; this handler never runs it.
    const CallMsg msg { nullptr, std::make_shared<TraceCall>(nullptr, "") };

    th.exec([&]() {
        QueuePool* pool = QueuePool::instance();
        pool->regPort(th.id(), link.port2());
        // Registering the same port again adds a second entry for th.
        pool->regPort(th.id(), link.port2());
        link.port1()->send(msg);
        pool->processMessages();
        // The first entry handles the message and resends it; the second entry delivers the resent
        // copy, so the count is 2.
        EXPECT_EQ(handled, 2);

        pool->unregPort(th.id(), link.port2());
        link.port1()->send(msg);
        pool->processMessages();
        EXPECT_EQ(handled, 2); // both entries are gone
        // (A finished thread with the same id may have left ports of its own there.)
        const QueuePool::ThreadData* td = pool->threadData(th.id(), false);
        ASSERT_NE(td, nullptr);
        // No entry for the port is left in th's record after one unregister call.
        EXPECT_EQ(std::count(td->ports.begin(), td->ports.end(), link.port2()), 0);
    });
}

TEST(AsyncQueuePoolTests, handler_registering_a_port_for_its_own_thread_does_not_wait_for_itself)
{
    TestThread th;
    RpcQueue<CallMsg> first(8);
    RpcQueue<CallMsg> second(8);
    std::vector<std::string> trace;
    second.port2()->setHandler(runAll);
    // This handler registers a second port for th while th is draining.
    first.port2()->setHandler([&](const CallMsg& msg) {
        msg.func->call(nullptr);
        // Runs inside the thread's drain: registering here must not block on it.
        QueuePool::instance()->regPort(th.id(), second.port2());
    });

    th.exec([&]() {
        QueuePool* pool = QueuePool::instance();
        pool->regPort(th.id(), first.port2());
        first.port1()->send(traceMsg(&trace, "first"));
        second.port1()->send(traceMsg(&trace, "second"));
        pool->processMessages();
    });
    EXPECT_EQ(trace, (std::vector<std::string> { "first" })) << "the new port waits for the next drain";
    th.exec([&]() {
        QueuePool* pool = QueuePool::instance();
        // This drain sees second and delivers its message; both ports are then unregistered.
        pool->processMessages();
        pool->unregPort(th.id(), first.port2());
        pool->unregPort(th.id(), second.port2());
    });
    EXPECT_EQ(trace, (std::vector<std::string> { "first", "second" }));
}

TEST(AsyncQueuePoolTests, port_registration_that_gives_up_is_logged)
{
    // One thread more than the table has slots, each holding a port while alive.
    QueuePool* pool = QueuePool::instance();
    std::mutex mutex;
    std::condition_variable cv;
    bool release = false;
    int done = 0;
    int failed = 0;
    std::vector<std::pair<std::thread::id, QueuePool::PortPtr> > held;

    ivra::logger::testing::LoggerSandbox log;
    std::vector<std::thread> holders;
    // i runs from 0 to MAX_THREADS inclusive, one thread more than the table has slots.
    for (size_t i = 0; i <= conf::MAX_THREADS; ++i) {
        holders.emplace_back([&]() {
            // A port of capacity 1, just something to register.
            auto port = std::make_shared<QueuePool::Port>(1);
            const bool ok = pool->regPort(std::this_thread::get_id(), port);
            std::unique_lock lock(mutex);
            if (ok) {
                // Registered ports are kept so the main thread can unregister them afterwards.
                held.emplace_back(std::this_thread::get_id(), port);
            } else {
                ++failed;
            }
            ++done;
            cv.notify_all();
            // Each thread stays alive holding its slot until release, so no slot is freed while
            // the others try.
            cv.wait(lock, [&]() { return release; });
        });
    }
    {
        std::unique_lock lock(mutex);
        // Waits until every holder has tried to register.
        cv.wait(lock, [&]() { return done == int(holders.size()); });
    }

    // At least one thread must fail, and the last logged line must report it.
    EXPECT_GE(failed, 1);
    ASSERT_FALSE(log.recorder.lines.empty());
    EXPECT_NE(log.recorder.lines.back().find("ERROR|QueuePool::regPort|no queue slot for thread "), std::string::npos)
        << log.recorder.lines.back();

    // Ports are unregistered before release so the slots are given back before the threads end.
    for (const auto& [id, port] : held) {
        pool->unregPort(id, port);
    }
    {
        std::lock_guard lock(mutex);
        release = true;
    }
    cv.notify_all();
    for (std::thread& t : holders) {
        t.join();
    }
}

TEST(AsyncQueuePoolTests, drain_of_unknown_thread_does_nothing)
{
    TestThread th;
    // Thread ids are reused, so the check is that the drain takes no record, not that none exists.
    bool sameRecord = false;
    th.exec([&sameRecord]() {
        QueuePool* pool = QueuePool::instance();
        // The record, possibly null, taken before the drain and compared with the one after it.
        const auto* before = pool->threadData(std::this_thread::get_id(), false);
        pool->processMessages();
        sameRecord = pool->threadData(std::this_thread::get_id(), false) == before;
    });
    EXPECT_TRUE(sameRecord);
}

TEST(AsyncObjectPoolTests, fills_slots_in_order_then_refuses)
{
    // Two slots of raw pointers, so the test owns the ints the creator makes.
    ObjectPool<int*> pool(2);
    int created = 0;
    auto creator = [&]() { return new int(++created); };
    auto none = [](int*) { return false; };

    // none accepts nothing, so the creator fills slot 0 with 1.
    int* a = pool.tryGet(none, creator);
    // A slot is still free, but an accepted object comes first.
    EXPECT_EQ(pool.tryGet([](int* p) { return *p == 1; }, creator), a);
    EXPECT_EQ(created, 1);
    int* b = pool.tryGet(none, creator);
    EXPECT_EQ(*a, 1);
    EXPECT_EQ(*b, 2);
    EXPECT_EQ(pool.at(0), a);
    EXPECT_EQ(pool.at(1), b);
    // Both slots are full and nothing is accepted, so it returns null without creating.
    EXPECT_EQ(pool.tryGet(none, creator), nullptr);
    EXPECT_EQ(created, 2);

    // An accepted object is returned; nothing is created.
    EXPECT_EQ(pool.tryGet([](int* p) { return *p == 2; }, creator), b);
    EXPECT_EQ(created, 2);
}

TEST(AsyncObjectPoolTests, empty_pool_never_creates)
{
    // A pool with no slots.
    ObjectPool<std::shared_ptr<int> > pool(0);
    bool called = false;
    auto got = pool.tryGet([](const std::shared_ptr<int>&) { return true; }, [&]() {
        called = true;
        return std::make_shared<int>(0);
    });
    // With no slot the creator is never called and null is returned.
    EXPECT_EQ(got, nullptr);
    EXPECT_FALSE(called);
}

TEST(AsyncObjectPoolTests, clear_empties_slots_and_keeps_count)
{
    ObjectPool<std::shared_ptr<int> > pool(3);
    auto creator = []() { return std::make_shared<int>(1); };
    auto any = [](const std::shared_ptr<int>&) { return true; };
    std::shared_ptr<int> held = pool.tryGet(any, creator);
    // Two owners: the caller's copy and the pool's slot.
    ASSERT_EQ(held.use_count(), 2);

    // clear drops the pool's copies, bringing the count to 1, but size stays 1.
    pool.clear();
    EXPECT_EQ(held.use_count(), 1);
    EXPECT_EQ(pool.size(), 1u);
    EXPECT_EQ(pool.at(0), nullptr);
    // Nothing below the count is found or made again; the next free slot is used.
    pool.tryGet(any, creator);
    // Slot 0 stays empty after clear; the new object goes into slot 1.
    EXPECT_EQ(pool.at(0), nullptr);
    EXPECT_NE(pool.at(1), nullptr);
}
