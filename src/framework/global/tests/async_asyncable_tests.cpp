#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "global/async/asyncable.h"
#include "async_testutils.h"

using namespace ivra::async;
using namespace ivra::async::test;

namespace {
// Records every disconnectAsyncable call; optionally answers it like a channel does.
struct FakeConnectable : public Asyncable::IConnectable {
    struct Call {
        Asyncable* receiver;
        std::thread::id threadId;
    };
    std::vector<Call> calls;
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

TEST(AsyncAsyncable, second_connect_keeps_first_record_and_thread)
{
    FakeConnectable c;
    Asyncable a;
    a.async_connect(&c);
    {
        TestThread other;
        other.exec([&]() { a.async_connect(&c); });
    }
    EXPECT_EQ(a.async_connectThread(&c), std::this_thread::get_id());
    EXPECT_EQ(c.asyncablesCount(), 1u);

    a.async_disconnectAll();
    ASSERT_EQ(c.calls.size(), 1u);
    EXPECT_EQ(c.calls[0].threadId, std::this_thread::get_id());
}

TEST(AsyncAsyncable, disconnect_of_unknown_connectable_changes_nothing)
{
    FakeConnectable c;
    FakeConnectable never;
    Asyncable a;
    a.async_connect(&c);
    a.async_disconnect(&never);
    a.async_connect(nullptr);
    EXPECT_TRUE(a.async_isConnected(&c));
    EXPECT_TRUE(never.calls.empty());

    a.async_disconnect(&c);
    a.async_disconnect(&c);
    EXPECT_FALSE(a.async_isConnected());
    EXPECT_FALSE(c.hasAsyncable(&a));
    EXPECT_TRUE(c.calls.empty()); // disconnect never calls the connectable
}

TEST(AsyncAsyncable, disconnect_all_calls_each_connectable_once_and_leaves_object_usable)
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

    a.async_connect(&c1);
    EXPECT_TRUE(c1.hasAsyncable(&a));
    a.async_disconnect(&c1);
}

TEST(AsyncAsyncable, connectable_answering_with_disconnect_does_not_deadlock)
{
    FakeConnectable c;
    c.answerWithDisconnect = true;
    {
        Asyncable a;
        a.async_connect(&c);
    }
    EXPECT_EQ(c.calls.size(), 1u);
    EXPECT_EQ(c.asyncablesCount(), 0u);
}

TEST(AsyncAsyncable, destroying_unconnected_receiver_calls_nothing)
{
    FakeConnectable c;
    {
        Asyncable a;
    }
    EXPECT_TRUE(c.calls.empty());
}

TEST(AsyncAsyncable, copy_starts_without_connections)
{
    FakeConnectable c;
    Asyncable a;
    a.async_connect(&c);
    Asyncable b(a);
    EXPECT_FALSE(b.async_isConnected());
    EXPECT_TRUE(a.async_isConnected());
    a.async_disconnect(&c);
}
