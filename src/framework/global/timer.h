#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

#include "async/asyncable.h"
#include "async/notification.h"
#include "timerscheduler.h"

namespace orva {
// Calls its receivers again and again after a fixed interval, until stopped. The
// timeout is sent from the scheduler's thread, so each receiver is called on its own
// thread through the async queues (the main thread at its next drain).
class Timer
{
public:
    using Callback = std::function<void ()>;

    explicit Timer(std::chrono::microseconds interval);
    ~Timer();

    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    // Does nothing while running: the old schedule and start time stay.
    void start();
    // Does nothing when not running; a call in progress still finishes.
    void stop();

    bool isActive() const { return m_handle != nullptr; }
    // Seconds since the last start; before the first start, since the clock's epoch.
    float secondsSinceStart() const;

    // A later registration for the same receiver replaces the earlier function.
    void onTimeout(const ivra::async::Asyncable* receiver, const Callback& f);

private:
    std::chrono::microseconds m_interval;
    ivra::async::Notification m_timeout;
    TimerScheduler::Clock::time_point m_startTime {};
    TimerScheduler::TimerHandlePtr m_handle;
};
}
