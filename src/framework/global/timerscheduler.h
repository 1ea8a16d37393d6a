#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace orva {
// One worker thread that runs the callbacks of every timer of the process, one at a
// time and in due-time order. It sleeps in timed waits until the earliest entry is
// due; nothing polls. Created with the first timer start, ended at process exit.
class TimerScheduler
{
public:
    using Clock = std::chrono::steady_clock;
    using Callback = std::function<void ()>;

    // Shared by a timer and its queued entry; a cleared flag drops the entry, at the
    // latest when it becomes due.
    struct TimerHandle {
        std::atomic<bool> active { true };
    };
    using TimerHandlePtr = std::shared_ptr<TimerHandle>;

    static TimerScheduler* instance();

    ~TimerScheduler();

    TimerScheduler(const TimerScheduler&) = delete;
    TimerScheduler& operator=(const TimerScheduler&) = delete;

    // Queues the callback to run after the interval (and again after each run when
    // repeat is set, counted from the end of the run). Any thread may call it.
    TimerHandlePtr schedule(std::chrono::nanoseconds interval, const Callback& callback, bool repeat);

    // Wakes the worker so that it looks at the queue again. Does nothing once the
    // scheduler has ended (a timer destroyed late at process exit).
    static void wakeWorker();

    // Entries queued, stopped ones that are not yet due included.
    size_t pendingCount() const;

private:
    struct Entry {
        Clock::time_point due;
        std::chrono::nanoseconds interval;
        bool repeat = false;
        Callback callback;
        TimerHandlePtr handle;
    };

    struct Later {
        bool operator()(const Entry& a, const Entry& b) const { return a.due > b.due; }
    };

    TimerScheduler();
    void run();

    std::vector<Entry> m_queue; // a heap: the earliest due time on top
    bool m_running = true;
    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    std::thread m_worker;
};
}
