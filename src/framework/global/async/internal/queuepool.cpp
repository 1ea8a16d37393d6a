#include "queuepool.h"

#include <chrono>

#include "global/log.h"

using namespace ivra::async;

namespace {
constexpr int kRegPortAttempts = 100;
}

bool QueuePool::ThreadData::tryLock()
{
    bool expected = false;
    return locked.compare_exchange_strong(expected, true, std::memory_order_acq_rel);
}

void QueuePool::ThreadData::lock()
{
    // The flag is only ever held for a few instructions (drains work on a copy of
    // the port list), so a short wait is the rule.
    while (!tryLock()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void QueuePool::ThreadData::unlock()
{
    locked.store(false, std::memory_order_release);
}

QueuePool* QueuePool::instance()
{
    static QueuePool pool;
    return &pool;
}

QueuePool::~QueuePool()
{
    const size_t count = m_count.load(std::memory_order_acquire);
    for (size_t i = 0; i < count; ++i) {
        delete m_threads[i];
        m_threads[i] = nullptr;
    }
}

QueuePool::ThreadData* QueuePool::threadData(const std::thread::id& t, bool create)
{
    size_t n = m_count.load(std::memory_order_acquire);
    for (size_t i = 0; i < n; ++i) {
        if (m_threads[i]->threadId.load(std::memory_order_acquire) == t) {
            return m_threads[i];
        }
    }

    if (!create) {
        return nullptr;
    }

    // Take over the record of a thread that has no ports left.
    n = m_count.load(std::memory_order_acquire);
    for (size_t i = 0; i < n; ++i) {
        ThreadData* td = m_threads[i];
        if (!td->tryLock()) {
            continue;
        }
        if (td->ports.empty()) {
            td->threadId.store(t, std::memory_order_release);
            td->unlock();
            return td;
        }
        td->unlock();
    }

    std::lock_guard lock(m_mutex);
    for (size_t i = n; i < m_threads.size(); ++i) {
        if (!m_threads[i]) {
            m_threads[i] = new ThreadData(t);
            m_count.fetch_add(1, std::memory_order_seq_cst);
            return m_threads[i];
        }
    }
    return nullptr;
}

bool QueuePool::regPort(const std::thread::id& t, const PortPtr& port)
{
    if (!port || conf::isTerminated()) {
        return false;
    }

    for (int attempt = 0; attempt < kRegPortAttempts; ++attempt) {
        ThreadData* td = threadData(t, true);
        if (td) {
            td->lock();
            // The record may have been handed to another thread between the lookup and the lock.
            if (td->threadId.load(std::memory_order_acquire) == t) {
                td->ports.push_back(port);
                td->unlock();
                return true;
            }
            td->unlock();
            continue;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    LOG_ERROR() << "no queue slot for thread " << t << " after " << kRegPortAttempts
                << " attempts: its messages will not be delivered";
    return false;
}

void QueuePool::unregPort(const std::thread::id& t, const PortPtr& port)
{
    if (!port) {
        return;
    }
    ThreadData* td = threadData(t, false);
    if (!td) {
        return;
    }
    td->lock();
    if (td->threadId.load(std::memory_order_acquire) == t) {
        std::erase(td->ports, port);
    }
    td->unlock();
}

void QueuePool::processMessages(const std::thread::id& t)
{
    ThreadData* td = threadData(t, false);
    if (!td) {
        return;
    }

    bool expected = false;
    if (!td->draining.compare_exchange_strong(expected, true, std::memory_order_acq_rel)) {
        return;
    }

    // Work on a copy of the list: handlers may register or remove ports of this very
    // thread (they must not wait for the drain that runs them), and a port removed
    // meanwhile stays alive until its turn is over.
    thread_local std::vector<PortPtr> ports;
    const size_t base = ports.size(); // nested drains of other threads stack up here
    {
        td->lock();
        if (td->threadId.load(std::memory_order_acquire) == t) {
            ports.insert(ports.end(), td->ports.begin(), td->ports.end());
        }
        td->unlock();
    }

    for (size_t i = base; i < ports.size(); ++i) {
        try {
            ports[i]->process();
        } catch (...) {
            // A throwing handler must not stop the other ports nor reach the caller.
        }
    }

    ports.resize(base);
    td->draining.store(false, std::memory_order_release);
}

void QueuePool::processMessages()
{
    processMessages(std::this_thread::get_id());
}
