#pragma once

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "../callmsg.h"
#include "../conf.h"
#include "rpcqueue.h"

namespace ivra::async {
// The process-wide table of which ports each thread drains. A thread receives its
// messages only when something calls processMessages for it.
class QueuePool
{
public:
    using Port = RpcPort<CallMsg>;
    using PortPtr = std::shared_ptr<Port>;

    struct ThreadData {
        explicit ThreadData(const std::thread::id& id)
            : threadId(id) {}

        // Written when a record is taken over, read lock-free by every lookup.
        std::atomic<std::thread::id> threadId;
        // Changed only under `locked`.
        std::vector<PortPtr> ports;
        // Guards `ports` and the take-over of the record; held only briefly.
        std::atomic<bool> locked { false };
        // Held for a whole drain: a second drain of the same record is skipped.
        std::atomic<bool> draining { false };

        bool tryLock();
        void lock();
        void unlock();
    };

    static QueuePool* instance();

    ~QueuePool();

    // The record of thread t, taking over a record without ports or creating one when
    // asked; null when the table is full.
    ThreadData* threadData(const std::thread::id& t, bool create);

    // False when no record could be had for t (the table is full of threads that still
    // hold ports); the port is then never drained and an error is logged.
    bool regPort(const std::thread::id& t, const PortPtr& port);
    void unregPort(const std::thread::id& t, const PortPtr& port);

    void processMessages(const std::thread::id& t);
    void processMessages();

private:
    QueuePool() = default;

    std::mutex m_mutex;
    std::array<ThreadData*, conf::MAX_THREADS> m_threads {};
    std::atomic<size_t> m_count { 0 };
};
}
