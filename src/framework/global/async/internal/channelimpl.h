#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "../asyncable.h"
#include "../callmsg.h"
#include "../channelopt.h"
#include "../conf.h"
#include "objectpool.h"
#include "queuepool.h"
#include "rpcqueue.h"

namespace ivra::async {
// The shared state of a channel with arguments T...
//
// Every thread that uses the channel has a record (ThreadData) with its receivers and
// its outgoing queues, one per receiving thread. A send calls the sender's own
// receivers at once and posts one call record per other thread with receivers; that
// thread runs them when it drains its queues.
//
// A record's receiver arrays belong to its thread. Other threads remove a receiver by
// switching its `enabled` flag off and waiting while a call of it is running (its
// `busy` count), so once a removal returns the receiver is never called again, from
// any thread. The disabled entries are erased by the owner at its next outermost
// delivery or registration.
//
// Owner operations pin their record; a record with no receivers and nothing left to
// send may be handed to a new thread when every slot is taken, but never while pinned.
template<typename ... T>
class ChannelImpl : public Asyncable::IConnectable, public std::enable_shared_from_this<ChannelImpl<T...> >
{
public:
    using Callback = std::function<void (const T&...)>;

    explicit ChannelImpl(const ChannelOpt& opt = ChannelOpt())
        : m_threadDataPool(std::min(conf::MAX_THREADS, opt.maxThreads)), m_receiverCallPool(opt.queueCapacity),
        m_opt(opt)
    {
        // The pool must outlive every channel, static ones included.
        QueuePool::instance();
    }

    ~ChannelImpl() override
    {
        // First: a receiver disconnecting on another thread may be calling us right now.
        this->releaseAsyncables();

        std::vector<ReceiverPtr> registry;
        {
            std::lock_guard lock(m_registryMutex);
            registry.swap(m_registry);
        }

        auto release = [this](ThreadData* td) {
            clearAllQueue(*td);
            td->receivers.clear();
            td->receiversToAdd.clear();
        };
        const size_t n = m_threadDataPool.size();
        for (size_t i = 0; i < n; ++i) {
            if (ThreadData* td = m_threadDataPool.at(i)) {
                release(td);
            }
        }
        for (const auto& td : m_fallback) {
            release(td.get());
        }
    }

    ChannelImpl(const ChannelImpl&) = delete;
    ChannelImpl& operator=(const ChannelImpl&) = delete;

    const ChannelOpt& opt() const { return m_opt; }

    // Enabled receivers over all threads.
    int receiversCount() const { return m_receiversCount.load(std::memory_order_acquire); }

    void send(SendMode mode, const T&... args)
    {
        if (m_receiversCount.load(std::memory_order_acquire) < 1) {
            return;
        }

        // A receiver on this thread may drop the last handle of the channel: it lives
        // until the send ends. (Other threads cannot: the caller holds a handle.)
        // Declared first so that it goes last.
        std::shared_ptr<ChannelImpl> keepAlive;

        const std::thread::id current = std::this_thread::get_id();
        Pinned me = threadData(current);

        if (mode == SendMode::Auto && me->receiversCount.load(std::memory_order_acquire) > 0) {
            keepAlive = this->shared_from_this();
            // No copy: the sender's own receivers see the caller's arguments.
            receiversCall(*me, [&](Receiver& r) { (*r.func)(args...); });
        }

        for (size_t i = 0; i < m_threadDataPool.size(); ++i) {
            ThreadData* td = m_threadDataPool.at(i);
            if (!td) {
                break;
            }
            const std::thread::id th = td->threadId.load(std::memory_order_acquire);
            if ((mode == SendMode::Auto && th == current) || td->receiversCount.load(std::memory_order_acquire) == 0) {
                continue;
            }
            std::shared_ptr<ReceiverCall> call = lockedReceiverCall();
            call->setArgs(args...);
            sendToQueue(*me, th, CallMsg { nullptr, std::move(call) });
        }

        if (m_opt.doWaitPendingsOnSend && !waitSendPendingMessages(*me) && m_opt.doWarnOnPendingsSendTimeout) {
            std::cout << "[async::channel] [warning] not all pending messages were sent, channel: " << displayName()
                      << std::endl;
        }
    }

    // Registers f for the calling thread. True when a new registration was made.
    bool onReceive(const Asyncable* receiver, const Callback& f, Asyncable::Mode mode)
    {
        Pinned td = threadData(std::this_thread::get_id());
        return addReceiver(*td, receiver, f, mode);
    }

    // Removes every registration of the receiver, on every thread. When it returns, no
    // callback of the receiver runs any more (one running on another thread has ended).
    void disconnect(const Asyncable* receiver)
    {
        if (!receiver) {
            return;
        }
        const_cast<Asyncable*>(receiver)->async_disconnect(this);
        removeReceivers(receiver);
    }

    void disconnectAsyncable(Asyncable* receiver, const std::thread::id&) override
    {
        removeReceivers(receiver);
    }

    std::string thDataDump() const
    {
        std::ostringstream ss;
        const size_t n = m_threadDataPool.size();
        ss << "use threads: " << n << "\n";
        for (size_t i = 0; i < n; ++i) {
            if (ThreadData* td = m_threadDataPool.at(i)) {
                ss << "  " << i << ": " << dump(*td) << "\n";
            }
        }
        return ss.str();
    }

private:
    struct ThreadData;

    struct Receiver {
        Receiver(const Asyncable* r, const Callback& f, ThreadData* o, const std::thread::id& th)
            : receiver(r), func(std::make_unique<Callback>(f)), owner(o), ownerThread(th) {}

        std::atomic<bool> enabled { true };
        std::atomic<const Asyncable*> receiver;
        // Owned by the registering thread; replaced only by it.
        std::unique_ptr<Callback> func;
        // Calls of this receiver running on its thread.
        std::atomic<int> busy { 0 };
        ThreadData* const owner;
        const std::thread::id ownerThread;
    };
    using ReceiverPtr = std::shared_ptr<Receiver>;

    struct QueueData {
        QueueData(const std::thread::id& th, size_t capacity)
            : threadId(th), queue(capacity) {}

        const std::thread::id threadId; // the receiving thread
        RpcQueue<CallMsg> queue;        // this record's thread sends on port1, the receiver drains port2
    };

    struct ThreadData {
        explicit ThreadData(const std::thread::id& th, int initialPins = 0)
            : threadId(th), pins(initialPins) {}

        std::atomic<std::thread::id> threadId;
        std::vector<std::unique_ptr<QueueData> > queues;
        std::vector<ReceiverPtr> receivers;
        std::vector<ReceiverPtr> receiversToAdd;
        std::atomic<size_t> receiversCount { 0 };
        std::atomic<bool> needPurge { false };
        // > 0: owner operations in progress; -1: held by another thread (inspection or take-over).
        // On a line of its own: senders of other threads read the fields above on every send.
        alignas(64) std::atomic<int> pins;
        // Owner only: nesting of deliveries, and callbacks replaced while one of them may be running.
        int depth = 0;
        std::vector<std::unique_ptr<Callback> > retiredFuncs;

        bool pin()
        {
            int v = pins.load(std::memory_order_relaxed);
            while (v >= 0) {
                if (pins.compare_exchange_weak(v, v + 1, std::memory_order_acquire, std::memory_order_relaxed)) {
                    return true;
                }
            }
            return false;
        }

        void unpin() { pins.fetch_sub(1, std::memory_order_release); }

        bool tryLockIdle()
        {
            int expected = 0;
            return pins.compare_exchange_strong(expected, -1, std::memory_order_acquire, std::memory_order_relaxed);
        }

        void unlockIdle() { pins.store(0, std::memory_order_release); }
    };

    class Pinned
    {
    public:
        explicit Pinned(ThreadData* td)
            : m_td(td) {}
        Pinned(Pinned&& other) noexcept
            : m_td(std::exchange(other.m_td, nullptr)) {}
        Pinned(const Pinned&) = delete;
        Pinned& operator=(const Pinned&) = delete;
        ~Pinned()
        {
            if (m_td) {
                m_td->unpin();
            }
        }

        ThreadData* operator->() const { return m_td; }
        ThreadData& operator*() const { return *m_td; }

    private:
        ThreadData* m_td = nullptr;
    };

    // One message for one receiving thread. Owned through `locked` from
    // lockedReceiverCall until the receiving thread has run its receivers.
    struct ReceiverCall : public ICallable {
        std::atomic<bool> locked { false };
        std::optional<std::tuple<T...> > args;

        void setArgs(const T&... a) { args.emplace(a ...); }

        void call(const void* receiver) override
        {
            const Receiver* r = static_cast<const Receiver*>(receiver);
            std::apply(*r->func, *args);
        }

        bool tryLock() override
        {
            // Look before writing: a failed exchange would still steal the cache line.
            if (locked.load(std::memory_order_relaxed)) {
                return false;
            }
            bool expected = false;
            return locked.compare_exchange_strong(expected, true, std::memory_order_acq_rel);
        }

        void unlock() override
        {
            args.reset();
            locked.store(false, std::memory_order_release);
        }
    };

    std::string displayName() const { return m_opt.name.empty() ? std::string("no name") : m_opt.name; }

    // The calling thread's record, pinned for the caller.
    Pinned threadData(const std::thread::id& t)
    {
        auto creator = [&t]() { return new ThreadData(t); };
        for (;;) {
            ThreadData* td = m_threadDataPool.tryGet(
                [&t](ThreadData* d) { return d->threadId.load(std::memory_order_acquire) == t; }, creator);
            if (!td) {
                break;
            }
            if (td->pin()) {
                if (td->threadId.load(std::memory_order_acquire) == t) {
                    return Pinned(td);
                }
                td->unpin();
            }
            // Being handed to another thread: look again.
            std::this_thread::yield();
        }

        std::lock_guard lock(m_threadDataMutex);

        // Every slot is taken: take over the record of a thread that has no receivers
        // and nothing left to send.
        ThreadData* td = m_threadDataPool.tryGet([](ThreadData* d) {
            if (d->receiversCount.load(std::memory_order_acquire) != 0 || !d->tryLockIdle()) {
                return false;
            }
            if (d->receiversCount.load(std::memory_order_acquire) == 0 && queuesIdle(*d)) {
                return true;
            }
            d->unlockIdle();
            return false;
        }, [&t]() { return new ThreadData(t, -1); });
        if (td) {
            // The queues go with their old thread's registrations, so they are cleared
            // before the record changes hands.
            clearAllQueue(*td);
            td->threadId.store(t, std::memory_order_release);
            td->pins.store(1, std::memory_order_release);
            return Pinned(td);
        }

        // None to take over: a record outside the pool, which sends from other threads
        // never reach.
        for (const auto& fb : m_fallback) {
            if (fb->threadId.load(std::memory_order_relaxed) == t) {
                fb->pin();
                return Pinned(fb.get());
            }
        }
        std::cout << "[async::channel] [error] thread data pool exhausted!!" << std::endl;
        std::cout << "channel: " << displayName() << std::endl;
        std::cout << "required thread: " << t << std::endl;
        std::cout << "current state:" << std::endl;
        std::cout << thDataDump() << std::endl;
        m_fallback.push_back(std::make_unique<ThreadData>(t, 1));
        return Pinned(m_fallback.back().get());
    }

    // Only with the record's idle lock held.
    static bool queuesIdle(const ThreadData& td)
    {
        for (const auto& q : td.queues) {
            if (q->queue.port1()->countToSend() != 0) {
                return false;
            }
        }
        return true;
    }

    // Owner only (or with the idle lock, or in the destructor).
    void clearAllQueue(ThreadData& td)
    {
        if (conf::isTerminated()) {
            return;
        }
        QueuePool* pool = QueuePool::instance();
        const std::thread::id self = td.threadId.load(std::memory_order_acquire);
        for (const auto& q : td.queues) {
            q->queue.port2()->clearHandler();
            pool->unregPort(self, q->queue.port1());
            pool->unregPort(q->threadId, q->queue.port2());
        }
        td.queues.clear();
    }

    bool addReceiver(ThreadData& td, const Asyncable* receiver, const Callback& f, Asyncable::Mode mode)
    {
        if (td.depth == 0) {
            purge(td);
        }

        if (receiver) {
            if (Receiver* existing = findReceiver(td, receiver)) {
                if (mode != Asyncable::Mode::KeepFirst) {
                    // The old callback may be running further up this thread's stack.
                    if (td.depth > 0) {
                        td.retiredFuncs.push_back(std::move(existing->func));
                    }
                    existing->func = std::make_unique<Callback>(f);
                }
                return false;
            }
        }

        auto r = std::make_shared<Receiver>(receiver, f, &td, std::this_thread::get_id());
        td.receiversCount.fetch_add(1, std::memory_order_seq_cst);
        m_receiversCount.fetch_add(1, std::memory_order_seq_cst);
        td.receiversToAdd.push_back(r);
        if (receiver) {
            {
                std::lock_guard lock(m_registryMutex);
                m_registry.push_back(r);
            }
            const_cast<Asyncable*>(receiver)->async_connect(this);
        }
        return true;
    }

    static Receiver* findReceiver(const ThreadData& td, const Asyncable* receiver)
    {
        for (const auto* list : { &td.receivers, &td.receiversToAdd }) {
            for (const ReceiverPtr& r : *list) {
                if (r->receiver.load(std::memory_order_relaxed) == receiver && r->enabled.load(std::memory_order_acquire)) {
                    return r.get();
                }
            }
        }
        return nullptr;
    }

    void removeReceivers(const Asyncable* receiver)
    {
        std::vector<ReceiverPtr> removed;
        {
            std::lock_guard lock(m_registryMutex);
            auto it = std::stable_partition(m_registry.begin(), m_registry.end(), [receiver](const ReceiverPtr& r) {
                return r->receiver.load(std::memory_order_relaxed) != receiver;
            });
            removed.assign(std::make_move_iterator(it), std::make_move_iterator(m_registry.end()));
            m_registry.erase(it, m_registry.end());
        }

        const std::thread::id current = std::this_thread::get_id();
        for (const ReceiverPtr& r : removed) {
            if (r->enabled.exchange(false, std::memory_order_seq_cst)) {
                r->receiver.store(nullptr, std::memory_order_release);
                r->owner->receiversCount.fetch_sub(1, std::memory_order_seq_cst);
                m_receiversCount.fetch_sub(1, std::memory_order_seq_cst);
                r->owner->needPurge.store(true, std::memory_order_release);
            }
            // A call already running on the receiver's thread is let finish. On that
            // thread itself the caller is the callback (or below it): no wait.
            if (r->ownerThread != current) {
                while (r->busy.load(std::memory_order_seq_cst) > 0) {
                    std::this_thread::yield();
                }
            }
        }
    }

    // Owner only: moves new registrations into the call list.
    static void merge(ThreadData& td)
    {
        if (td.receiversToAdd.empty()) {
            return;
        }
        td.receivers.insert(td.receivers.end(), td.receiversToAdd.begin(), td.receiversToAdd.end());
        td.receiversToAdd.clear();
    }

    // Owner only, outside any delivery: erases disabled receivers, keeping the order.
    static void purge(ThreadData& td)
    {
        if (td.needPurge.load(std::memory_order_acquire) && td.needPurge.exchange(false, std::memory_order_acq_rel)) {
            auto disabled = [](const ReceiverPtr& r) { return !r->enabled.load(std::memory_order_acquire); };
            std::erase_if(td.receivers, disabled);
            std::erase_if(td.receiversToAdd, disabled);
        }
    }

    // Owner only. Calls invoke for each enabled receiver, in registration order.
    // Receivers registered meanwhile wait for the next message; removed ones are not
    // called once disabled. The walk is by index over the length it started with:
    // nested deliveries only append, and erasing waits for the outermost one.
    template<typename Invoke>
    void receiversCall(ThreadData& td, const Invoke& invoke)
    {
        struct Depth {
            ThreadData& td;
            explicit Depth(ThreadData& t)
                : td(t) { ++td.depth; }
            ~Depth()
            {
                merge(td);
                if (td.depth == 1) {
                    purge(td);
                    td.retiredFuncs.clear();
                }
                --td.depth;
            }
        } depth(td);

        if (td.depth == 1) {
            purge(td);
        }
        merge(td);

        const size_t n = td.receivers.size();
        for (size_t i = 0; i < n; ++i) {
            Receiver* r = td.receivers[i].get();
            struct Busy {
                Receiver* r;
                ~Busy() { r->busy.fetch_sub(1, std::memory_order_release); }
            };
            r->busy.fetch_add(1, std::memory_order_seq_cst);
            Busy busy { r };
            if (r->enabled.load(std::memory_order_seq_cst)) {
                invoke(*r);
            }
        }
    }

    std::shared_ptr<ReceiverCall> lockedReceiverCall()
    {
        auto creator = []() {
            auto c = std::make_shared<ReceiverCall>();
            c->locked.store(true, std::memory_order_relaxed);
            return c;
        };
        // Records come back roughly in the order they went out: start after the last one taken.
        const size_t start = m_nextCallHint.load(std::memory_order_relaxed);
        size_t found = start;
        size_t k = 0;
        std::shared_ptr<ReceiverCall> call = m_receiverCallPool.tryGet(
            [&](const std::shared_ptr<ReceiverCall>& c) {
                found = start + k++;
                return c->tryLock();
            }, creator, start);
        m_nextCallHint.store(found + 1, std::memory_order_relaxed);
        return call ? call : creator();
    }

    // Owner of `me` only.
    void sendToQueue(ThreadData& me, const std::thread::id& th, CallMsg&& msg)
    {
        for (const auto& q : me.queues) {
            if (q->threadId == th) {
                q->queue.port1()->send(std::move(msg));
                return;
            }
        }
        QueueData& q = addQueue(me, th);
        q.queue.port1()->send(std::move(msg));
    }

    QueueData& addQueue(ThreadData& me, const std::thread::id& th)
    {
        auto q = std::make_unique<QueueData>(th, m_opt.queueCapacity);

        // Weak: a message still queued when the channel goes is dropped, and one being
        // handled keeps the channel alive until its receivers have run.
        std::weak_ptr<ChannelImpl> weak = this->weak_from_this();
        q->queue.port2()->setHandler([weak](const CallMsg& msg) {
            if (std::shared_ptr<ChannelImpl> self = weak.lock()) {
                Pinned td = self->threadData(std::this_thread::get_id());
                self->receiversCall(*td, [&msg](Receiver& r) { msg.func->call(&r); });
            }
            msg.func->unlock();
        });

        QueuePool* pool = QueuePool::instance();
        pool->regPort(me.threadId.load(std::memory_order_acquire), q->queue.port1());
        pool->regPort(th, q->queue.port2());

        me.queues.push_back(std::move(q));
        return *me.queues.back();
    }

    // Owner of `me` only: waits (up to 50 times 4 ms) until what did not fit into the
    // rings towards other threads has moved into them. False when it gave up.
    bool waitSendPendingMessages(ThreadData& me)
    {
        const std::thread::id current = std::this_thread::get_id();
        int attempts = 0;
        for (const auto& q : me.queues) {
            if (q->threadId == current) {
                continue;
            }
            const auto& port = q->queue.port1();
            // A receiver that drains steadily makes room within microseconds: look a few
            // times before falling back to the coarse sleeps.
            for (int spin = 0; spin < kSendPendingSpins && port->hasPending(); ++spin) {
                std::this_thread::yield();
                port->sendPending();
            }
            while (port->hasPending()) {
                if (conf::WAIT_PENDINGS_MS > 0) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(conf::WAIT_PENDINGS_MS));
                }
                port->sendPending();
                if (++attempts >= conf::MAX_SEND_PENDINGS_ATTEMPTS) {
                    return false;
                }
            }
        }
        return true;
    }

    static std::string dump(ThreadData& td)
    {
        std::ostringstream ss;
        ss << "threadId: " << td.threadId.load(std::memory_order_acquire) << "\n";
        ss << "receivers: " << td.receiversCount.load(std::memory_order_acquire) << "\n";
        // The queue list belongs to the owner: read it only while the owner is idle.
        if (!td.tryLockIdle()) {
            ss << "queues: (in use)\n";
            return ss.str();
        }
        ss << "queues: " << td.queues.size() << "\n";
        for (size_t j = 0; j < td.queues.size(); ++j) {
            const auto& q = td.queues[j];
            ss << "  " << j << ": receiveTh: " << q->threadId << "\n";
            ss << "    countToSend: " << q->queue.port1()->countToSend() << "\n";
        }
        td.unlockIdle();
        return ss.str();
    }

    static constexpr int kSendPendingSpins = 64;

    ObjectPool<ThreadData*> m_threadDataPool;
    ObjectPool<std::shared_ptr<ReceiverCall> > m_receiverCallPool;
    std::atomic<int> m_receiversCount { 0 };
    std::atomic<size_t> m_nextCallHint { 0 };
    const ChannelOpt m_opt;
    // Take-over of records and the records outside the pool.
    std::mutex m_threadDataMutex;
    std::vector<std::unique_ptr<ThreadData> > m_fallback;
    // Every registration made with a receiver, for removal from any thread.
    std::mutex m_registryMutex;
    std::vector<ReceiverPtr> m_registry;
};
}
