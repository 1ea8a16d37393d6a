#pragma once

#include <set>
#include <thread>

namespace ivra::async {
// The connection bookkeeping of a receiver of asynchronous calls. Everything that
// holds callbacks keyed by an Asyncable (channels, deferred-call queues) is an
// IConnectable; the Asyncable remembers each of them, and its destruction makes
// every holder drop its callbacks first, so no callback runs on a destroyed receiver.
//
// A callback running on another thread when the receiver is destroyed is waited for.
// The wait happens in this base's destructor, after the derived parts are gone: a
// receiver used from other threads should call async_disconnectAll() first in its own
// destructor.
class Asyncable
{
public:
    // How a second registration of the same receiver on the same thread is treated.
    enum class Mode {
        KeepFirst = 0, // the existing callback stays, the new one is dropped
        Replace = 1,   // the new callback replaces the existing one
    };

    class IConnectable
    {
    public:
        virtual ~IConnectable();

        // Drop every callback held for the receiver. connectThreadId is the thread
        // recorded when the receiver connected.
        virtual void disconnectAsyncable(Asyncable* receiver, const std::thread::id& connectThreadId) = 0;

        bool hasAsyncable(const Asyncable* a) const;
        size_t asyncablesCount() const;

        // Cuts every link to a receiver and waits until no receiver on another thread is
        // still calling disconnectAsyncable on this object. A connectable calls it first
        // in its own destructor, while its derived parts still exist; a receiver's
        // disconnectAll may run on another thread at that very moment. Idempotent.
        void releaseAsyncables();

    private:
        friend class Asyncable;
        std::set<Asyncable*> m_asyncables;
        bool m_released = false;
    };

    Asyncable() = default;
    // A copy starts without connections: callbacks belong to the original.
    Asyncable(const Asyncable&) {}
    Asyncable& operator=(const Asyncable&) { return *this; }
    virtual ~Asyncable();

    // Null does nothing; a second connection to the same connectable keeps the first
    // record and its thread.
    void async_connect(IConnectable* connectable);
    // Forgets the connection without calling the connectable.
    void async_disconnect(IConnectable* connectable);
    // Makes every connectable drop this receiver's callbacks; the object stays usable.
    void async_disconnectAll();

    bool async_isConnected() const;
    bool async_isConnected(const IConnectable* connectable) const;
    // The thread recorded for the connection; a default id when not connected.
    std::thread::id async_connectThread(const IConnectable* connectable) const;

private:
    struct Connect {
        IConnectable* connectable = nullptr;
        std::thread::id threadId;

        bool operator<(const Connect& other) const { return connectable < other.connectable; }
    };

    std::set<Connect>::const_iterator findConnect(const IConnectable* connectable) const;

    // Guarded by one lock shared by every receiver and connectable: either side may go
    // on any thread, and each holds raw pointers to the other.
    std::set<Connect> m_connects;
};
}
