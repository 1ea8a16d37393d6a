#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "asyncable.h"
#include "callmsg.h"
#include "internal/rpcqueue.h"

namespace ivra::async {
// Deferred calls: a function runs later on a chosen thread (the calling thread unless
// named), when that thread next drains its queues; never inside call() itself. A call
// made for an Asyncable caller is dropped if the caller is destroyed before it runs.
//
//   Async::call(this, [this]() { update(); });            // on this thread, later
//   Async::call(this, &Foo::apply, this, value, mainTh);  // a trailing thread id names the target
class Async
{
public:
    // One record per ordered pair (sending thread, target thread).
    class QueueData : public Asyncable::IConnectable
    {
    public:
        QueueData(const std::thread::id& sendTh, const std::thread::id& targetTh);
        ~QueueData() override;

        const std::thread::id& sendThreadId() const { return m_sendTh; }
        const std::thread::id& targetThreadId() const { return m_targetTh; }
        const RpcQueue<CallMsg>& queue() const { return m_queue; }

        void connect(const Asyncable* caller);
        void disconnect(const Asyncable* caller);
        bool isConnected(const Asyncable* caller) const;

        void disconnectAsyncable(Asyncable* caller, const std::thread::id& connectThreadId) override;

    private:
        friend class Async;

        void handle(const CallMsg& msg);

        const std::thread::id m_sendTh;
        const std::thread::id m_targetTh;
        RpcQueue<CallMsg> m_queue;
        mutable std::mutex m_mutex;
        std::set<const Asyncable*> m_callers;
        // The caller whose call runs right now on the target thread.
        std::atomic<const Asyncable*> m_running { nullptr };
    };

    static Async* instance();

    ~Async();

    // f(args...) later on the calling thread; when the last argument is a
    // std::thread::id, on that thread instead.
    template<typename F, typename ... Args>
    static void call(const Asyncable* caller, F&& f, Args&&... args)
    {
        if constexpr (endsWithThreadId<Args...>()) {
            auto all = std::forward_as_tuple(std::forward<Args>(args)...);
            const std::thread::id th = std::get<sizeof...(Args) - 1>(all);
            bindAndQueue(caller, std::forward<F>(f), all, th, std::make_index_sequence<sizeof...(Args) - 1>());
        } else {
            callQueue(caller, bind(std::forward<F>(f), std::forward<Args>(args)...), std::this_thread::get_id());
        }
    }

    static void callQueue(const Asyncable* caller, const std::function<void()>& f,
                          const std::thread::id& th = std::this_thread::get_id());

    std::shared_ptr<QueueData> queueData(const std::thread::id& sendTh, const std::thread::id& targetTh);

private:
    Async() = default;

    template<typename ... Args>
    static constexpr bool endsWithThreadId()
    {
        if constexpr (sizeof...(Args) == 0) {
            return false;
        } else {
            using Last = std::tuple_element_t<sizeof...(Args) - 1, std::tuple<std::decay_t<Args>...> >;
            return std::is_same_v<Last, std::thread::id>;
        }
    }

    template<typename F, typename ... Args>
    static std::function<void()> bind(F&& f, Args&&... args)
    {
        return [fn = std::forward<F>(f), tup = std::make_tuple(std::forward<Args>(args)...)]() mutable {
            std::apply([&fn](auto&... a) { std::invoke(fn, a ...); }, tup);
        };
    }

    template<typename F, typename Tuple, size_t... I>
    static void bindAndQueue(const Asyncable* caller, F&& f, Tuple& all, const std::thread::id& th,
                             std::index_sequence<I...>)
    {
        callQueue(caller, bind(std::forward<F>(f), std::get<I>(all)...), th);
    }

    std::mutex m_mutex;
    std::vector<std::shared_ptr<QueueData> > m_queues;
};
}
