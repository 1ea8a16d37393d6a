/*
 * Keeps two-way links between receivers and connectables under one process-wide lock, since each
 * side holds raw pointers to the other. A receiver's async_disconnectAll cuts every link under the
 * lock, then pins each connectable with a serial and calls its disconnectAsyncable without the
 * lock. A connectable's releaseAsyncables cuts its links and waits until no other thread holds a
 * pin on it. Because of this, a connectable is not destroyed while another thread is still calling
 * it.
 */
#include "asyncable.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

using namespace ivra::async;

namespace {
// A receiver's disconnectAll calls its connectables without holding the lock (they
// wait for running callbacks, which may connect or disconnect). While it does, the
// connectable is pinned: its releaseAsyncables waits for the pin to go.
struct AsyncablePin {
    // Identifies one pin, so that pins for the same connectable are told apart; serials start at
    // 1.
    std::uint64_t serial = 0;
    const Asyncable::IConnectable* connectable = nullptr;
    std::thread::id thread;
    // The connectable went while its own thread held the pin (destroyed from inside a
    // call further up that thread's stack): the pin's owner must not call it.
    bool gone = false;
};

struct AsyncableLinks {
    std::mutex mutex;
    std::condition_variable released;
    std::vector<AsyncablePin> pins;
    std::uint64_t nextSerial = 1;
};

// Never destroyed: receivers and connectables with static storage go at exit in any
// order.
AsyncableLinks& asyncableLinks()
{
    static AsyncableLinks* links = new AsyncableLinks();
    return *links;
}

AsyncablePin* findPin(AsyncableLinks& links, std::uint64_t serial)
{
    for (AsyncablePin& p : links.pins) {
        if (p.serial == serial) {
            return &p;
        }
    }
    return nullptr;
}
}

Asyncable::IConnectable::~IConnectable()
{
    releaseAsyncables();
}

bool Asyncable::IConnectable::hasAsyncable(const Asyncable* a) const
{
    std::lock_guard lock(asyncableLinks().mutex);
    return m_asyncables.count(const_cast<Asyncable*>(a)) > 0;
}

size_t Asyncable::IConnectable::asyncablesCount() const
{
    std::lock_guard lock(asyncableLinks().mutex);
    return m_asyncables.size();
}

void Asyncable::IConnectable::releaseAsyncables()
{
    AsyncableLinks& links = asyncableLinks();
    std::unique_lock lock(links.mutex);
    if (!m_released) {
        m_released = true;
        for (Asyncable* a : m_asyncables) {
            // Connect compares by connectable only, so a key with an empty thread id finds the
            // receiver's record.
            a->m_connects.erase(Connect { this, {} });
        }
        m_asyncables.clear();
    }

    const std::thread::id current = std::this_thread::get_id();
    for (AsyncablePin& p : links.pins) {
        // A pin of this thread means a call into this object is further up this stack, and waiting
        // for it would never end; instead it is marked so that the pin's owner skips the call.
        if (p.connectable == this && p.thread == current) {
            p.gone = true;
        }
    }
    // Woken by each pin removal in async_disconnectAll; pins held by this thread are not waited
    // for.
    links.released.wait(lock, [&]() {
        return std::none_of(links.pins.begin(), links.pins.end(), [&](const AsyncablePin& p) {
            return p.connectable == this && p.thread != current;
        });
    });
}

Asyncable::~Asyncable()
{
    async_disconnectAll();
}

std::set<Asyncable::Connect>::const_iterator Asyncable::findConnect(const IConnectable* connectable) const
{
    return m_connects.find(Connect { const_cast<IConnectable*>(connectable), {} });
}

void Asyncable::async_connect(IConnectable* connectable)
{
    if (!connectable) {
        return;
    }

    const std::thread::id threadId = std::this_thread::get_id();
    std::lock_guard lock(asyncableLinks().mutex);
    // A released connectable takes no new links, so a receiver cannot connect to an object that is
    // going away.
    if (connectable->m_released || findConnect(connectable) != m_connects.end()) {
        return;
    }
    m_connects.insert({ connectable, threadId });
    connectable->m_asyncables.insert(this);
}

void Asyncable::async_disconnect(IConnectable* connectable)
{
    std::lock_guard lock(asyncableLinks().mutex);
    auto it = findConnect(connectable);
    if (it == m_connects.end()) {
        return;
    }
    m_connects.erase(it);
    // Both sides change under the same lock, so the two sets always mirror each other.
    connectable->m_asyncables.erase(this);
}

void Asyncable::async_disconnectAll()
{
    AsyncableLinks& links = asyncableLinks();
    struct Pinned {
        Connect connect;
        std::uint64_t serial = 0;
    };
    std::vector<Pinned> pinned;
    {
        std::lock_guard lock(links.mutex);
        if (m_connects.empty()) {
            return;
        }
        pinned.reserve(m_connects.size());
        const std::thread::id current = std::this_thread::get_id();
        for (const Connect& c : m_connects) {
            // The links are cut before any call, so a connectable released meanwhile no longer
            // sees this receiver.
            c.connectable->m_asyncables.erase(this);
            const std::uint64_t serial = links.nextSerial++;
            links.pins.push_back({ serial, c.connectable, current, false });
            pinned.push_back({ c, serial });
        }
        m_connects.clear();
    }

    // No lock held: a connectable that answers by calling async_disconnect on this
    // receiver finds nothing and returns.
    for (const Pinned& p : pinned) {
        bool gone = false;
        {
            std::lock_guard lock(links.mutex);
            const AsyncablePin* pin = findPin(links, p.serial);
            // A gone mark means the connectable released itself on this thread after the pin was
            // made, so it must not be called.
            gone = !pin || pin->gone;
        }
        if (!gone) {
            p.connect.connectable->disconnectAsyncable(this, p.connect.threadId);
        }
        {
            std::lock_guard lock(links.mutex);
            std::erase_if(links.pins, [&](const AsyncablePin& pin) { return pin.serial == p.serial; });
        }
        // Each removal wakes every releaseAsyncables wait, and each wait rechecks its own pins.
        links.released.notify_all();
    }
}

bool Asyncable::async_isConnected() const
{
    std::lock_guard lock(asyncableLinks().mutex);
    return !m_connects.empty();
}

bool Asyncable::async_isConnected(const IConnectable* connectable) const
{
    std::lock_guard lock(asyncableLinks().mutex);
    return findConnect(connectable) != m_connects.end();
}

std::thread::id Asyncable::async_connectThread(const IConnectable* connectable) const
{
    std::lock_guard lock(asyncableLinks().mutex);
    auto it = findConnect(connectable);
    return it == m_connects.end() ? std::thread::id() : it->threadId;
}
