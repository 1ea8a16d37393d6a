#pragma once

#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "async.h"
#include "asyncable.h"
#include "channel.h"

namespace ivra::async {
enum class PromiseType {
    Deferred = 0,  // the body is posted to the creating thread and runs at its next drain
    Immediate = 1, // the body runs inside the constructor
};

// A result that becomes known later. The body receives a Resolve and (usually) a
// Reject callable; consumers register callbacks with onResolve and onReject, each run
// on the thread that registered it and never after its receiver is destroyed.
//
// Nothing is stored: only callbacks registered before a Resolve or Reject see it, and
// each call of either delivers again.
template<typename ... T>
class Promise
{
public:
    struct Data;
    using DataPtr = std::shared_ptr<Data>;

    // What a body returns; nothing reads it.
    struct Result {
        static Result unchecked() { return Result(); }
    };

    class Resolve
    {
    public:
        explicit Resolve(const DataPtr& d)
            : m_data(d) {}

        Result operator()(const T&... values) const
        {
            if (m_data->resolveCh.receiversCount() > 0) {
                m_data->resolveCh.send(SendMode::Auto, m_data, values ...);
            }
            return Result();
        }

    private:
        DataPtr m_data;
    };

    class Reject
    {
    public:
        explicit Reject(const DataPtr& d)
            : m_data(d) {}

        Result operator()(int code, const std::string& text) const
        {
            if (m_data->rejectCh && m_data->rejectCh->receiversCount() > 0) {
                m_data->rejectCh->send(SendMode::Auto, m_data, code, text);
            }
            return Result();
        }

    private:
        DataPtr m_data;
    };

    using BodyResolveReject = std::function<Result(Resolve, Reject)>;
    using BodyResolve = std::function<Result(Resolve)>;
    using ResolveCallback = std::function<void (const T&...)>;
    using RejectCallback = std::function<void (int, const std::string&)>;

    struct Data {
        // A message carries the data so that a delivery queued for another thread
        // keeps the channels alive until it has run.
        Channel<DataPtr, T...> resolveCh;
        std::unique_ptr<Channel<DataPtr, int, std::string> > rejectCh;

        void make_rejectCh() { rejectCh = std::make_unique<Channel<DataPtr, int, std::string> >(); }
    };

    Promise(BodyResolveReject body, PromiseType type)
        : m_data(std::make_shared<Data>())
    {
        m_data->make_rejectCh();
        Resolve resolve(m_data);
        Reject reject(m_data);
        switch (type) {
        case PromiseType::Immediate:
            body(resolve, reject);
            break;
        case PromiseType::Deferred:
            Async::call(nullptr, [body, resolve, reject]() { body(resolve, reject); });
            break;
        }
    }

    Promise(BodyResolve body, PromiseType type)
        : m_data(std::make_shared<Data>())
    {
        Resolve resolve(m_data);
        switch (type) {
        case PromiseType::Immediate:
            body(resolve);
            break;
        case PromiseType::Deferred:
            Async::call(nullptr, [body, resolve]() { body(resolve); });
            break;
        }
    }

    // The body always runs later, on the given thread.
    Promise(BodyResolveReject body, const std::thread::id& th)
        : m_data(std::make_shared<Data>())
    {
        m_data->make_rejectCh();
        Resolve resolve(m_data);
        Reject reject(m_data);
        Async::call(nullptr, [body, resolve, reject]() { body(resolve, reject); }, th);
    }

    // A second registration of the same non-null receiver on the same thread is ignored.
    Promise& onResolve(const Asyncable* receiver, const ResolveCallback& f)
    {
        m_data->resolveCh.onReceive(receiver, [f](const DataPtr&, const T&... values) { f(values ...); },
                                    Asyncable::Mode::KeepFirst);
        return *this;
    }

    // Without a reject channel (a resolve-only body) the callback is dropped.
    Promise& onReject(const Asyncable* receiver, const RejectCallback& f)
    {
        if (m_data->rejectCh) {
            m_data->rejectCh->onReceive(receiver, [f](const DataPtr&, int code, const std::string& text) {
                f(code, text);
            }, Asyncable::Mode::KeepFirst);
        }
        return *this;
    }

    // A promise of U... fed by this one's results through the two handlers, which run on
    // the calling thread: onResolved(values..., resolve, reject), onRejected(code, text, resolve, reject).
    template<typename ... U, typename OnResolved, typename OnRejected>
    Promise<U...> then(const Asyncable* receiver, OnResolved onResolved, OnRejected onRejected)
    {
        using Next = Promise<U...>;
        Promise self = *this;
        return Next([self, receiver, onResolved, onRejected](typename Next::Resolve resolve,
                                                             typename Next::Reject reject) mutable {
            self.onResolve(receiver, [onResolved, resolve, reject](const T&... values) {
                onResolved(values ..., resolve, reject);
            });
            if (self.m_data->rejectCh) {
                self.onReject(receiver, [onRejected, resolve, reject](int code, const std::string& text) {
                    onRejected(code, text, resolve, reject);
                });
            }
            return typename Next::Result();
        }, PromiseType::Immediate);
    }

private:
    template<typename ...>
    friend class Promise;

    DataPtr m_data;
};

template<typename T>
Promise<T> make_promise(typename Promise<T>::BodyResolveReject body, PromiseType type)
{
    return Promise<T>(std::move(body), type);
}
}
