#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "ringqueue.h"

namespace ivra::async {
template<typename T>
class RpcQueue;

// One end of a two-way link. The thread that sends on a port writes into the port's
// own ring; messages that do not fit wait in an unbounded overflow queue, so a send
// never blocks and never drops. The thread that drains a port reads the partner's
// ring and hands each message to the port's handler.
template<typename T>
class alignas(64) RpcPort
{
public:
    using Handler = std::function<void (const T&)>;

    explicit RpcPort(size_t capacity)
        : m_queue(capacity)
    {
        m_batch.reserve(m_queue.capacity());
    }

    RpcPort(const RpcPort&) = delete;
    RpcPort& operator=(const RpcPort&) = delete;

    // Sending thread only. Keeps the order of messages: a new message goes into the
    // ring only when the overflow has been moved there first.
    template<typename U>
    void send(U&& msg)
    {
        // tryPush takes the message only when it succeeds.
        if (sendPending() && m_queue.tryPush(std::forward<U>(msg))) {
            return;
        }
        m_pending.push_back(std::forward<U>(msg));
        m_pendingCount.store(m_pending.size(), std::memory_order_release);
    }

    // Sending thread only. Moves overflow into the ring while it has room; true when
    // nothing is left in the overflow.
    bool sendPending()
    {
        if (m_pending.empty()) {
            return true;
        }
        while (!m_pending.empty()) {
            if (!m_queue.tryPush(std::move(m_pending.front()))) {
                m_pendingCount.store(m_pending.size(), std::memory_order_release);
                return false;
            }
            m_pending.pop_front();
        }
        m_pendingCount.store(0, std::memory_order_release);
        return true;
    }

    // Exact on the sending thread; a snapshot on any other.
    bool hasPending() const { return pendingCount() > 0; }
    size_t pendingCount() const { return m_pendingCount.load(std::memory_order_acquire); }

    // Messages of this port not yet taken by the partner's drain (ring and overflow).
    size_t countToSend() const { return m_queue.size() + pendingCount(); }

    const RingQueue<T>& queue() const { return m_queue; }

    // Draining thread only. Flushes this port's own overflow, then delivers what the
    // partner sent. A handler that drains the same thread again does not re-enter.
    void process()
    {
        sendPending();
        if (m_processing) {
            return;
        }
        m_processing = true;
        struct Reset {
            RpcPort* p;
            ~Reset()
            {
                p->m_batch.clear();
                p->m_processing = false;
            }
        } reset { this };

        std::shared_ptr<RpcPort> partner = m_another.lock();
        if (!partner) {
            return;
        }
        m_batch.clear();
        if (!partner->m_queue.tryPopAll(m_batch)) {
            return;
        }
        std::shared_ptr<const Handler> handler = currentHandler();
        if (!handler) {
            return;
        }
        for (const T& msg : m_batch) {
            // Once the owner clears the handler, the rest of the batch is dropped.
            if (!m_hasHandler.load(std::memory_order_acquire)) {
                break;
            }
            (*handler)(msg);
        }
    }

    // The handler may be replaced or cleared from any thread; a delivery in progress
    // keeps the function it started with alive until it returns.
    void setHandler(Handler h)
    {
        auto p = h ? std::make_shared<const Handler>(std::move(h)) : nullptr;
        std::lock_guard lock(m_handlerMutex);
        m_handler = std::move(p);
        m_hasHandler.store(m_handler != nullptr, std::memory_order_release);
    }

    void clearHandler() { setHandler(Handler()); }

    bool hasHandler() const { return m_hasHandler.load(std::memory_order_acquire); }

private:
    friend class RpcQueue<T>;

    std::shared_ptr<const Handler> currentHandler() const
    {
        std::lock_guard lock(m_handlerMutex);
        return m_handler;
    }

    // The partner is held weakly: a port kept alive only by a drain in progress
    // simply finds nothing more to read once its link is gone.
    std::weak_ptr<RpcPort> m_another;
    RingQueue<T> m_queue;
    std::vector<T> m_batch;
    std::deque<T> m_pending;
    // The overflow's length, readable from other threads.
    std::atomic<size_t> m_pendingCount { 0 };
    mutable std::mutex m_handlerMutex;
    std::shared_ptr<const Handler> m_handler;
    std::atomic<bool> m_hasHandler { false };
    bool m_processing = false;
};

// A pair of linked ports. The sender sends on port1; the receiver drains port2.
template<typename T>
class RpcQueue
{
public:
    explicit RpcQueue(size_t capacity)
        : m_port1(std::make_shared<RpcPort<T> >(capacity)), m_port2(std::make_shared<RpcPort<T> >(capacity))
    {
        m_port1->m_another = m_port2;
        m_port2->m_another = m_port1;
    }

    RpcQueue(const RpcQueue&) = delete;
    RpcQueue& operator=(const RpcQueue&) = delete;

    const std::shared_ptr<RpcPort<T> >& port1() const { return m_port1; }
    const std::shared_ptr<RpcPort<T> >& port2() const { return m_port2; }

private:
    std::shared_ptr<RpcPort<T> > m_port1;
    std::shared_ptr<RpcPort<T> > m_port2;
};
}
