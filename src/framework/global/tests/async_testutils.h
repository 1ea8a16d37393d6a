#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "global/async/internal/queuepool.h"

namespace ivra::async::test {
// A thread that runs what it is given, in order, and drains its own async queues
// only when told to (as every thread of the system does).
class TestThread
{
public:
    TestThread()
        : m_thread([this]() { run(); })
    {
        exec([this]() { m_id = std::this_thread::get_id(); });
    }

    ~TestThread()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_cv.notify_all();
        m_thread.join();
    }

    std::thread::id id() const { return m_id; }

    // Runs f on the thread and waits for it.
    void exec(const std::function<void()>& f)
    {
        std::mutex doneMutex;
        std::condition_variable doneCv;
        bool done = false;
        post([&]() {
            f();
            std::lock_guard lock(doneMutex);
            done = true;
            doneCv.notify_all();
        });
        std::unique_lock lock(doneMutex);
        doneCv.wait(lock, [&]() { return done; });
    }

    // Runs f on the thread without waiting.
    void post(std::function<void()> f)
    {
        {
            std::lock_guard lock(m_mutex);
            m_tasks.push_back(std::move(f));
        }
        m_cv.notify_all();
    }

    void drain()
    {
        exec([]() { QueuePool::instance()->processMessages(); });
    }

private:
    void run()
    {
        for (;;) {
            std::function<void()> task;
            {
                std::unique_lock lock(m_mutex);
                m_cv.wait(lock, [this]() { return m_stop || !m_tasks.empty(); });
                if (m_tasks.empty()) {
                    return;
                }
                task = std::move(m_tasks.front());
                m_tasks.pop_front();
            }
            task();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::deque<std::function<void()> > m_tasks;
    bool m_stop = false;
    std::thread::id m_id;
    std::thread m_thread;
};

inline void drainCurrentThread()
{
    QueuePool::instance()->processMessages();
}

// Waits until pred holds or the time is up; true when it holds.
template<typename Pred>
bool waitFor(Pred pred, std::chrono::milliseconds timeout = std::chrono::milliseconds(5000))
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
}
