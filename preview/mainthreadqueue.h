#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace tes::preview {
// Hands calls from worker threads to the main thread. The main thread sits in `runUntil`,
// running posted calls and, once a Qt application exists, its events (the engine's ticker
// and queued channel messages need them).
class MainThreadQueue
{
public:
    // From any thread but the main one: run `call` on the main thread and wait for it.
    void runAndWait(const std::function<void()>& call);

    // On the main thread: serve calls and events until `done` answers true.
    void runUntil(const std::function<bool()>& done);

    // Wakes `runUntil` so it checks `done` again.
    void wake();

private:
    struct Task {
        const std::function<void()>* call = nullptr;
        bool finished = false;
    };

    std::mutex m_mutex;
    std::condition_variable m_posted;
    std::condition_variable m_finished;
    std::deque<Task*> m_tasks;
};
}
