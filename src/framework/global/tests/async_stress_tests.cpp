#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "global/async/async.h"
#include "global/async/channel.h"
#include "global/async/internal/queuepool.h"

using namespace ivra::async;

namespace {
constexpr int kSenders = 3;
constexpr int kReceiverThreads = 3;
constexpr auto kRunTime = std::chrono::milliseconds(400);
constexpr uint32_t kAlive = 0xA11CEu;

std::atomic<int> g_deadCalls { 0 };

// A receiver that notices any call made after its destruction began.
struct CheckedReceiver : public Asyncable {
    std::atomic<uint32_t> magic { kAlive };
    std::array<int, kSenders> lastSeq {};
    std::atomic<int> outOfOrder { 0 };
    std::atomic<int> received { 0 };

    CheckedReceiver() { lastSeq.fill(-1); }

    ~CheckedReceiver() override
    {
        // Used from other threads: drop the callbacks before the members go.
        async_disconnectAll();
        magic = 0;
    }

    void onMessage(int sender, int seq)
    {
        if (magic.load() != kAlive) {
            ++g_deadCalls;
            return;
        }
        if (seq <= lastSeq[sender]) {
            ++outOfOrder;
        }
        lastSeq[sender] = seq;
        ++received;
    }

    void onDeferred()
    {
        if (magic.load() != kAlive) {
            ++g_deadCalls;
        }
    }
};
}

// Several threads send while receivers connect, drain and are destroyed (on their own
// thread or on another one) with messages in flight. No callback may reach a receiver
// being destroyed, and messages from one sender arrive in order.
TEST(AsyncStressTests, senders_and_changing_receivers_race_safely)
{
    g_deadCalls = 0;
    Channel<int, int> ch;
    const auto deadline = std::chrono::steady_clock::now() + kRunTime;
    std::atomic<bool> sendersDone { false };
    std::atomic<long> sent { 0 };
    std::atomic<long> received { 0 };
    std::atomic<int> outOfOrder { 0 };

    // Receivers handed over to be destroyed on a thread that never registered them.
    std::mutex graveMutex;
    std::vector<std::unique_ptr<CheckedReceiver> > grave;

    std::vector<std::thread> threads;
    for (int s = 0; s < kSenders; ++s) {
        threads.emplace_back([&, s]() {
            int seq = 0;
            while (std::chrono::steady_clock::now() < deadline) {
                ch.send(s, seq++);
                ++sent;
                if (seq % 64 == 0) {
                    QueuePool::instance()->processMessages(); // flushes this sender's overflow
                }
            }
        });
    }

    for (int r = 0; r < kReceiverThreads; ++r) {
        threads.emplace_back([&, r]() {
            int round = 0;
            while (!sendersDone.load()) {
                auto rec = std::make_unique<CheckedReceiver>();
                CheckedReceiver* raw = rec.get();
                ch.onReceive(raw, [raw](int sender, int seq) { raw->onMessage(sender, seq); });
                Async::call(raw, [raw]() { raw->onDeferred(); });
                for (int i = 0; i < 5; ++i) {
                    QueuePool::instance()->processMessages();
                    std::this_thread::yield();
                }
                received += rec->received;
                outOfOrder += rec->outOfOrder;
                Async::call(raw, [raw]() { raw->onDeferred(); }); // still queued when it goes
                if ((round++ + r) % 2 == 0) {
                    rec.reset();
                } else {
                    std::lock_guard lock(graveMutex);
                    grave.push_back(std::move(rec));
                }
            }
            QueuePool::instance()->processMessages();
        });
    }

    std::thread destroyer([&]() {
        while (!sendersDone.load()) {
            std::vector<std::unique_ptr<CheckedReceiver> > batch;
            {
                std::lock_guard lock(graveMutex);
                batch.swap(grave);
            }
            batch.clear();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });

    for (int s = 0; s < kSenders; ++s) {
        threads[s].join();
    }
    sendersDone = true;
    for (size_t i = kSenders; i < threads.size(); ++i) {
        threads[i].join();
    }
    destroyer.join();
    grave.clear();

    EXPECT_EQ(g_deadCalls, 0);
    EXPECT_EQ(outOfOrder, 0);
    EXPECT_EQ(ch.receiversCount(), 0);
    EXPECT_GT(sent, 0);
    EXPECT_GT(received, 0);
}
