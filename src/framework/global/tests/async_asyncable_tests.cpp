/*
 * Tests how an Asyncable receiver records the connectables it is joined to, and how each side lets
 * go of the other. FakeConnectable records each disconnectAsyncable call with its receiver and
 * thread id, and can answer by disconnecting at once. The slow, self-destroying and counting
 * connectables model a channel torn down on another thread, inside its own answer, or together
 * with the receiver. Connections are made with async_connect. async_disconnect ends one without
 * calling back. async_disconnectAll or destruction calls each connectable once, with the thread
 * that made the connection.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "global/async/asyncable.h"
#include "async_testutils.h"

using namespace ivra::async;
using namespace ivra::async::test;

namespace {
// Records every disconnectAsyncable call; optionally answers it like a channel does.
struct FakeConnectable : public Asyncable::IConnectable {
    // One recorded call: which receiver let go, and the thread id it reported.
    struct Call {
        Asyncable* receiver;
        std::thread::id threadId;
    };
    std::vector<Call> calls;
    // When true, the fake acts like a channel and removes the receiver from its own side by
    // calling back into async_disconnect.
    bool answerWithDisconnect = false;

    void disconnectAsyncable(Asyncable* receiver, const std::thread::id& threadId) override
    {
        calls.push_back({ receiver, threadId });
        if (answerWithDisconnect) {
            receiver->async_disconnect(this);
        }
    }
};
}

TEST(AsyncAsyncableTests, second_connect_keeps_first_record_and_thread)
{
    FakeConnectable c;
    Asyncable a;
    a.async_connect(&c);
    {
        TestThread other;
        // A second connect to the same connectable from another thread is ignored.
        other.exec([&]() { a.async_connect(&c); });
    }
    // The recorded thread stays that of the first connect, and the connectable keeps a single
    // entry.
    EXPECT_EQ(a.async_connectThread(&c), std::this_thread::get_id());
    EXPECT_EQ(c.asyncablesCount(), 1u);

    a.async_disconnectAll();
    ASSERT_EQ(c.calls.size(), 1u);
    // disconnectAll reports the thread recorded at the first connect, not the worker's.
    EXPECT_EQ(c.calls[0].threadId, std::this_thread::get_id());
}

TEST(AsyncAsyncableTests, disconnect_of_unknown_connectable_changes_nothing)
{
    FakeConnectable c;
    FakeConnectable never;
    Asyncable a;
    a.async_connect(&c);
    // Disconnecting a connectable never joined, and connecting null, both leave the existing
    // connection untouched.
    a.async_disconnect(&never);
    a.async_connect(nullptr);
    EXPECT_TRUE(a.async_isConnected(&c));
    EXPECT_TRUE(never.calls.empty());

    a.async_disconnect(&c);
    // A second disconnect of the same connectable changes nothing.
    a.async_disconnect(&c);
    EXPECT_FALSE(a.async_isConnected());
    // async_disconnect also clears the receiver from the connectable's side, without calling
    // disconnectAsyncable.
    EXPECT_FALSE(c.hasAsyncable(&a));
    EXPECT_TRUE(c.calls.empty()); // disconnect never calls the connectable
}

TEST(AsyncAsyncableTests, disconnect_all_calls_each_connectable_once_and_leaves_object_usable)
{
    FakeConnectable c1, c2;
    Asyncable a;
    a.async_connect(&c1);
    TestThread other;
    other.exec([&]() { a.async_connect(&c2); });

    a.async_disconnectAll();
    ASSERT_EQ(c1.calls.size(), 1u);
    ASSERT_EQ(c2.calls.size(), 1u);
    EXPECT_EQ(c1.calls[0].receiver, &a);
    EXPECT_EQ(c1.calls[0].threadId, std::this_thread::get_id());
    EXPECT_EQ(c2.calls[0].threadId, other.id());
    EXPECT_FALSE(a.async_isConnected());
    EXPECT_FALSE(c1.hasAsyncable(&a));
    EXPECT_FALSE(c2.hasAsyncable(&a));

    // After disconnectAll the receiver accepts new connections as before; the closing disconnect
    // leaves nothing joined when the objects go out of scope.
    a.async_connect(&c1);
    EXPECT_TRUE(c1.hasAsyncable(&a));
    a.async_disconnect(&c1);
}

TEST(AsyncAsyncableTests, connectable_answering_with_disconnect_does_not_deadlock)
{
    FakeConnectable c;
    c.answerWithDisconnect = true;
    {
        Asyncable a;
        // Destroying a connected receiver calls disconnectAsyncable once, and this fake answers
        // with async_disconnect from inside that call.
        a.async_connect(&c);
    }
    EXPECT_EQ(c.calls.size(), 1u);
    // The answer removed the receiver's entry on the connectable's side.
    EXPECT_EQ(c.asyncablesCount(), 0u);
}

TEST(AsyncAsyncableTests, destroying_unconnected_receiver_calls_nothing)
{
    FakeConnectable c;
    {
        Asyncable a;
    }
    EXPECT_TRUE(c.calls.empty());
}

TEST(AsyncAsyncableTests, copy_starts_without_connections)
{
    FakeConnectable c;
    Asyncable a;
    a.async_connect(&c);
    // A copy gets none of the source's connections; only the source stays connected.
    Asyncable b(a);
    EXPECT_FALSE(b.async_isConnected());
    EXPECT_TRUE(a.async_isConnected());
    a.async_disconnect(&c);
}

namespace {
// A connectable that takes its time answering and records when it is torn down, as a
// channel does when its last owner lets go on another thread.
struct SlowConnectable : public Asyncable::IConnectable {
    // Both pointers must be set before the object is destroyed, because the destructor locks and
    // appends through them unconditionally.
    std::mutex* eventsMutex = nullptr;
    std::vector<std::string>* events = nullptr;
    // Set when the answer starts, so the destroying thread knows a disconnect is in progress.
    std::atomic<bool> entered { false };

    ~SlowConnectable() override
    {
        releaseAsyncables();
        std::lock_guard lock(*eventsMutex);
        events->push_back("destroyed");
    }

    void disconnectAsyncable(Asyncable*, const std::thread::id&) override
    {
        entered.store(true);
        // The sleep widens the window in which the other thread deletes the object mid-answer.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        std::lock_guard lock(*eventsMutex);
        events->push_back("answered");
    }
};

// Destroys itself from inside its own answer, and takes a second connectable with it.
struct SelfDestroyingConnectable : public Asyncable::IConnectable {
    IConnectable* other = nullptr;
    int* answers = nullptr;

    ~SelfDestroyingConnectable() override { releaseAsyncables(); }

    void disconnectAsyncable(Asyncable*, const std::thread::id&) override
    {
        ++*answers;
        // Deletes the other connectable and then itself while the receiver is still walking its
        // connections; nothing after this touches members.
        delete other;
        delete this;
    }
};

// Counts answers through a pointer to a counter owned by the test, which outlives it.
struct CountingConnectable : public Asyncable::IConnectable {
    int* answers = nullptr;
    ~CountingConnectable() override { releaseAsyncables(); }
    void disconnectAsyncable(Asyncable*, const std::thread::id&) override { ++*answers; }
};
}

TEST(AsyncAsyncableTests, connectable_destroyed_on_another_thread_waits_for_a_disconnect_in_progress)
{
    std::mutex eventsMutex;
    std::vector<std::string> events;
    auto* c = new SlowConnectable();
    c->eventsMutex = &eventsMutex;
    c->events = &events;

    Asyncable a;
    a.async_connect(c);

    // The destroyer waits until the answer is under way, then deletes the connectable from its own
    // thread.
    std::thread destroyer([c]() {
        while (!c->entered.load()) {
            std::this_thread::yield();
        }
        delete c;
    });
    a.async_disconnectAll();
    destroyer.join();

    // "answered" comes before "destroyed", so the destructor waited for the disconnect running on
    // this thread.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0], "answered");
    EXPECT_EQ(events[1], "destroyed");
    EXPECT_FALSE(a.async_isConnected());
}

TEST(AsyncAsyncableTests, connectables_destroyed_inside_a_disconnect_are_not_called_again)
{
    int answers = 0;
    int otherAnswers = 0;
    auto* other = new CountingConnectable();
    other->answers = &otherAnswers;
    auto* self = new SelfDestroyingConnectable();
    self->answers = &answers;
    self->other = other;

    Asyncable a;
    // The set orders connections by address: connect both and let whichever comes first
    // decide; the self-destroying one removes the other when it is reached first.
    a.async_connect(self);
    a.async_connect(other);
    // Whichever comes first, self is answered once. other is answered at most once: zero times
    // when self came first and deleted it.
    a.async_disconnectAll();

    EXPECT_EQ(answers, 1);
    EXPECT_LE(otherAnswers, 1);
    EXPECT_FALSE(a.async_isConnected());
}

TEST(AsyncAsyncableTests, receiver_and_connectable_released_together_from_two_threads)
{
    // Both ends go at the same moment, many times: no use of a freed end, no deadlock.
    for (int i = 0; i < 200; ++i) {
        int answers = 0;
        auto* c = new CountingConnectable();
        c->answers = &answers;
        auto* a = new Asyncable();
        a->async_connect(c);
        // go releases the other thread at the moment this thread deletes the receiver, so the two
        // destructions race.
        std::atomic<bool> go { false };
        std::thread t([&]() {
            while (!go.load()) {
                std::this_thread::yield();
            }
            delete c;
        });
        go.store(true);
        delete a;
        t.join();
        // Depending on which destruction runs first, the connectable is answered zero times or
        // once, never more.
        EXPECT_LE(answers, 1);
    }
}
