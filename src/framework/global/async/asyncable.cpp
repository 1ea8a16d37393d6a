#include "asyncable.h"

using namespace ivra::async;

bool Asyncable::IConnectable::hasAsyncable(const Asyncable* a) const
{
    std::lock_guard lock(m_asyncablesMutex);
    return m_asyncables.count(const_cast<Asyncable*>(a)) > 0;
}

size_t Asyncable::IConnectable::asyncablesCount() const
{
    std::lock_guard lock(m_asyncablesMutex);
    return m_asyncables.size();
}

Asyncable::~Asyncable()
{
    async_disconnectAll();
}

std::set<Asyncable::Connect>::const_iterator Asyncable::findConnect(const IConnectable* connectable) const
{
    for (auto it = m_connects.begin(); it != m_connects.end(); ++it) {
        if (it->connectable == connectable) {
            return it;
        }
    }
    return m_connects.end();
}

void Asyncable::async_connect(IConnectable* connectable)
{
    if (!connectable) {
        return;
    }

    const std::thread::id threadId = std::this_thread::get_id();
    std::lock_guard lock(m_mutex);
    if (findConnect(connectable) != m_connects.end()) {
        return;
    }
    m_connects.insert({ connectable, threadId });

    std::lock_guard connLock(connectable->m_asyncablesMutex);
    connectable->m_asyncables.insert(this);
}

void Asyncable::async_disconnect(IConnectable* connectable)
{
    std::lock_guard lock(m_mutex);
    auto it = findConnect(connectable);
    if (it == m_connects.end()) {
        return;
    }
    m_connects.erase(it);

    std::lock_guard connLock(connectable->m_asyncablesMutex);
    connectable->m_asyncables.erase(this);
}

void Asyncable::async_disconnectAll()
{
    std::set<Connect> connects;
    {
        std::lock_guard lock(m_mutex);
        connects.swap(m_connects);
    }

    // No lock held: a connectable that answers by calling async_disconnect on this
    // receiver finds nothing and returns.
    for (const Connect& c : connects) {
        c.connectable->disconnectAsyncable(this, c.threadId);
    }

    std::lock_guard lock(m_mutex);
    for (const Connect& c : connects) {
        std::lock_guard connLock(c.connectable->m_asyncablesMutex);
        c.connectable->m_asyncables.erase(this);
    }
}

bool Asyncable::async_isConnected() const
{
    std::lock_guard lock(m_mutex);
    return !m_connects.empty();
}

bool Asyncable::async_isConnected(const IConnectable* connectable) const
{
    std::lock_guard lock(m_mutex);
    return findConnect(connectable) != m_connects.end();
}

std::thread::id Asyncable::async_connectThread(const IConnectable* connectable) const
{
    std::lock_guard lock(m_mutex);
    auto it = findConnect(connectable);
    return it == m_connects.end() ? std::thread::id() : it->threadId;
}
