/*
 * Runs every timer callback on one worker thread, started when the lazily created singleton is
 * built. schedule() pushes entries onto a heap ordered by due time under the mutex and wakes the
 * worker. run() waits until the top entry is due, pops it, skips it when its handle flag is
 * cleared, runs the callback unlocked, and requeues repeating entries. s_alive lets the static
 * wakeWorker() reach the scheduler while it is alive.
 */
#include "timerscheduler.h"

#include <algorithm>

#include "runtime.h"

using namespace orva;

namespace {
// Cleared at the start of the destructor, so later wakeWorker() calls do nothing.
std::atomic<TimerScheduler*> s_alive { nullptr };
}

TimerScheduler* TimerScheduler::instance()
{
    static TimerScheduler scheduler;
    return &scheduler;
}

TimerScheduler::TimerScheduler()
{
    s_alive.store(this);
    m_worker = std::thread([this]() {
        runtime::setThreadName("timer_scheduler");
        run();
    });
}

TimerScheduler::~TimerScheduler()
{
    s_alive.store(nullptr);
    {
        std::lock_guard lock(m_mutex);
        // Set under the mutex so the worker cannot miss the change between its check of m_running
        // and its wait.
        m_running = false;
    }
    m_cv.notify_one();
    if (m_worker.joinable()) {
        m_worker.join();
    }
}

TimerScheduler::TimerHandlePtr TimerScheduler::schedule(std::chrono::nanoseconds interval, const Callback& callback,
                                                        bool repeat)
{
    auto handle = std::make_shared<TimerHandle>();
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(Entry { Clock::now() + interval, interval, repeat, callback, handle });
        // Later compares with >, which turns the standard max-heap algorithms into a min-heap with
        // the earliest due time at front().
        std::push_heap(m_queue.begin(), m_queue.end(), Later());
    }
    m_cv.notify_one();
    return handle;
}

void TimerScheduler::wakeWorker()
{
    if (TimerScheduler* s = s_alive.load()) {
        s->m_cv.notify_one();
    }
}

size_t TimerScheduler::pendingCount() const
{
    std::lock_guard lock(m_mutex);
    return m_queue.size();
}

void TimerScheduler::run()
{
    std::unique_lock lock(m_mutex);
    while (m_running) {
        if (m_queue.empty()) {
            m_cv.wait(lock);
            continue;
        }

        // Woken before the due time: the top may have changed, look again.
        const Clock::time_point due = m_queue.front().due;
        if (Clock::now() < due) {
            m_cv.wait_until(lock, due);
            continue;
        }

        std::pop_heap(m_queue.begin(), m_queue.end(), Later());
        Entry entry = std::move(m_queue.back());
        m_queue.pop_back();

        // Stopped entries are only dropped here, once due, which is why pendingCount() still
        // counts them until then.
        if (!entry.handle->active.load(std::memory_order_acquire)) {
            continue;
        }

        // The callback may start and stop timers: it runs without the lock.
        lock.unlock();
        entry.callback();
        lock.lock();

        if (entry.repeat && entry.handle->active.load(std::memory_order_acquire)) {
            // The next due time counts from the end of the run: a 10 ms timer whose callback takes
            // 3 ms runs about every 13 ms.
            entry.due = Clock::now() + entry.interval;
            m_queue.push_back(std::move(entry));
            std::push_heap(m_queue.begin(), m_queue.end(), Later());
        }
    }
}
