/*
 * Lets worker threads run a call on the main thread and block until it has run, while the main
 * thread loops in runUntil, serving posted calls in order and pumping Qt events between them. The
 * queue holds pointers to tasks on the callers' stacks. m_mutex guards the queue and each finished
 * flag, m_posted wakes the server and m_finished wakes the callers.
 */
#include "mainthreadqueue.h"

#include <chrono>

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

using namespace tes::preview;

void MainThreadQueue::runAndWait(const std::function<void()>& call)
{
    // Task and call stay on this stack; that holds because this method returns only after the main
    // thread sets finished under the mutex.
    Task task;
    task.call = &call;
    std::unique_lock lock(m_mutex);
    m_tasks.push_back(&task);
    m_posted.notify_all();
    m_finished.wait(lock, [&task] { return task.finished; });
}

void MainThreadQueue::wake()
{
    std::lock_guard lock(m_mutex);
    m_posted.notify_all();
}

void MainThreadQueue::runUntil(const std::function<bool()>& done)
{
    using namespace std::chrono_literals;
    for (;;) {
        Task* task = nullptr;
        {
            std::unique_lock lock(m_mutex);
            if (m_tasks.empty()) {
                if (done()) {
                    return;
                }
                // Without a Qt application there are no events: sleep until something is posted.
                // With one, wake often enough to keep its 1 ms ticker and queues moving.
                const bool haveEvents = QCoreApplication::instance()
                                        && QCoreApplication::instance()->thread() == QThread::currentThread();
                m_posted.wait_for(lock, haveEvents ? 1ms : 50ms);
            }
            // Still empty after a timeout or wake(): loop back and ask done again.
            if (!m_tasks.empty()) {
                task = m_tasks.front();
                m_tasks.pop_front();
            }
        }
        if (task) {
            (*task->call)();
            std::lock_guard lock(m_mutex);
            task->finished = true;
            m_finished.notify_all();
        }
        if (QCoreApplication::instance() && QCoreApplication::instance()->thread() == QThread::currentThread()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
    }
}
