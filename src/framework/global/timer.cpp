/*
 * Wraps one repeating scheduler entry. start() schedules a callback that fires the timeout
 * notification. stop() clears the flag on the handle shared with the queued entry and wakes the
 * worker. Receivers registered through onTimeout() get each notification.
 */
#include "timer.h"

using namespace orva;

Timer::Timer(std::chrono::microseconds interval)
    : m_interval(interval)
{
}

Timer::~Timer()
{
    stop();
}

void Timer::start()
{
    if (m_handle) {
        return;
    }
    m_startTime = TimerScheduler::Clock::now();
    // The callback holds its own share of the notification, so a timer destroyed
    // during a run leaves nothing dangling.
    ivra::async::Notification timeout = m_timeout;
    m_handle = TimerScheduler::instance()->schedule(std::chrono::duration_cast<std::chrono::nanoseconds>(m_interval),
                                                    [timeout]() mutable { timeout.notify(); }, true);
}

void Timer::stop()
{
    if (!m_handle) {
        return;
    }
    // The release store pairs with the worker's acquire load, so a run that finishes after this
    // sees the cleared flag and is not queued again.
    m_handle->active.store(false, std::memory_order_release);
    TimerScheduler::wakeWorker();
    m_handle.reset();
}

float Timer::secondsSinceStart() const
{
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(TimerScheduler::Clock::now() - m_startTime);
    // Going through double keeps precision before narrowing to float: 1500000000 ns gives 1.5.
    return static_cast<float>(static_cast<double>(ns.count()) / 1e9);
}

void Timer::onTimeout(const ivra::async::Asyncable* receiver, const Callback& f)
{
    m_timeout.onNotify(receiver, f, ivra::async::Asyncable::Mode::Replace);
}
