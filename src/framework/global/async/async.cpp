#include "async.h"

#include "conf.h"
#include "internal/queuepool.h"

using namespace ivra::async;

namespace {
// The posted call: owns the function; the message and its copies share it.
struct DeferredCall : public ICallable {
    explicit DeferredCall(const std::function<void()>& f)
        : func(f) {}

    void call(const void*) override
    {
        if (func) {
            func();
        }
    }

    std::function<void()> func;
};
}

Async::QueueData::QueueData(const std::thread::id& sendTh, const std::thread::id& targetTh)
    : m_sendTh(sendTh), m_targetTh(targetTh), m_queue(conf::QUEUE_CAPACITY)
{
}

Async::QueueData::~QueueData()
{
    releaseAsyncables();
}

void Async::QueueData::connect(const Asyncable* caller)
{
    if (!caller) {
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        if (m_callers.count(caller)) {
            return;
        }
    }
    const_cast<Asyncable*>(caller)->async_connect(this);
    std::lock_guard lock(m_mutex);
    m_callers.insert(caller);
}

void Async::QueueData::disconnect(const Asyncable* caller)
{
    {
        std::lock_guard lock(m_mutex);
        m_callers.erase(caller);
    }
    // A call of this caller already running on the target thread is let finish; on the
    // target thread itself the caller is that call (or below it): no wait.
    if (m_targetTh != std::this_thread::get_id()) {
        while (m_running.load(std::memory_order_seq_cst) == caller) {
            std::this_thread::yield();
        }
    }
}

bool Async::QueueData::isConnected(const Asyncable* caller) const
{
    std::lock_guard lock(m_mutex);
    return m_callers.count(caller) > 0;
}

void Async::QueueData::disconnectAsyncable(Asyncable* caller, const std::thread::id&)
{
    disconnect(caller);
}

void Async::QueueData::handle(const CallMsg& msg)
{
    if (msg.receiver) {
        std::lock_guard lock(m_mutex);
        if (!m_callers.count(msg.receiver)) {
            return;
        }
        // Marked under the lock: a removal either comes first (and the call is dropped)
        // or sees the mark and waits for the call to end.
        m_running.store(msg.receiver, std::memory_order_seq_cst);
    }

    struct Clear {
        std::atomic<const Asyncable*>& running;
        ~Clear() { running.store(nullptr, std::memory_order_seq_cst); }
    } clear { m_running };

    msg.func->call(nullptr);
}

Async* Async::instance()
{
    // The queue pool first, so that it is destroyed after this object.
    QueuePool::instance();
    static Async async;
    return &async;
}

Async::~Async()
{
    QueuePool* pool = QueuePool::instance();
    std::vector<std::shared_ptr<QueueData> > queues;
    {
        std::lock_guard lock(m_mutex);
        queues.swap(m_queues);
    }
    for (const auto& q : queues) {
        q->m_queue.port2()->clearHandler();
        pool->unregPort(q->m_sendTh, q->m_queue.port1());
        pool->unregPort(q->m_targetTh, q->m_queue.port2());

        {
            std::lock_guard lock(q->m_mutex);
            q->m_callers.clear();
        }
        q->releaseAsyncables();
    }
}

std::shared_ptr<Async::QueueData> Async::queueData(const std::thread::id& sendTh, const std::thread::id& targetTh)
{
    std::lock_guard lock(m_mutex);
    for (const auto& q : m_queues) {
        if (q->m_sendTh == sendTh && q->m_targetTh == targetTh) {
            return q;
        }
    }

    auto q = std::make_shared<QueueData>(sendTh, targetTh);
    std::weak_ptr<QueueData> weak = q;
    q->m_queue.port2()->setHandler([weak](const CallMsg& msg) {
        if (auto self = weak.lock()) {
            self->handle(msg);
        }
    });
    m_queues.push_back(q);

    QueuePool* pool = QueuePool::instance();
    pool->regPort(sendTh, q->m_queue.port1());
    pool->regPort(targetTh, q->m_queue.port2());
    return q;
}

void Async::callQueue(const Asyncable* caller, const std::function<void()>& f, const std::thread::id& th)
{
    auto callable = std::make_shared<DeferredCall>(f);
    const std::thread::id current = std::this_thread::get_id();
    std::shared_ptr<QueueData> q = instance()->queueData(current, th);
    q->connect(caller);
    q->m_queue.port1()->send(CallMsg { caller, std::move(callable) });
}
