#pragma once

#include <algorithm>
#include <vector>

namespace tes::engraving {
template<typename Data> class Notifier;

//! Something told about changes of one notifier: it is registered with at most one
//! notifier at a time, and a notifier that goes away leaves it unregistered.
template<typename Data>
class Listener
{
public:
    Listener() = default;
    explicit Listener(Notifier<Data>* n) { setNotifier(n); }
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;
    virtual ~Listener()
    {
        if (m_notifier) {
            m_notifier->removeListener(this);
        }
    }

    virtual void receive(Data d) = 0;

    //! Unregisters from the old notifier and registers with n (none for no notifier).
    void setNotifier(Notifier<Data>* n);
    Notifier<Data>* notifier() const { return m_notifier; }

protected:
    //! Takes over the other's registration; the other is left unregistered.
    void takeOverNotifier(Listener& other);
    //! Swaps the registrations of the two listeners.
    void swapNotifier(Listener& other);

private:
    friend class Notifier<Data>;
    Notifier<Data>* m_notifier = nullptr;
};

//! The list of listeners that an object tells about its changes, in registration order.
//! The busy flag stops nested registration calls made while it walks or edits its list.
template<typename Data>
class Notifier
{
public:
    Notifier() = default;
    // A copy starts without listeners: registrations belong to one object.
    Notifier(const Notifier&) {}
    Notifier& operator=(const Notifier&) { return *this; }
    ~Notifier()
    {
        m_busy = true;
        for (Listener<Data>* l : m_listeners) {
            if (l->m_notifier == this) {
                l->m_notifier = nullptr;
            }
        }
    }

    void addListener(Listener<Data>* l)
    {
        if (!l || m_busy) {
            return;
        }
        if (std::find(m_listeners.begin(), m_listeners.end(), l) != m_listeners.end()) {
            // Registered once: a second registration would tell it every change twice.
            return;
        }
        m_busy = true;
        m_listeners.push_back(l);
        l->setNotifier(this);
        m_busy = false;
    }

    void removeListener(Listener<Data>* l)
    {
        if (!l || m_busy) {
            return;
        }
        m_busy = true;
        std::erase(m_listeners, l);
        if (l->m_notifier == this) {
            l->m_notifier = nullptr;
        }
        m_busy = false;
    }

    void notify(Data d) const
    {
        // By index: a listener that unregisters while it is told leaves no dangling iterator.
        for (size_t i = 0; i < m_listeners.size(); ++i) {
            m_listeners[i]->receive(d);
        }
    }

    const std::vector<Listener<Data>*>& listeners() const { return m_listeners; }

private:
    friend class Listener<Data>;
    std::vector<Listener<Data>*> m_listeners;
    bool m_busy = false;
};

template<typename Data>
void Listener<Data>::setNotifier(Notifier<Data>* n)
{
    if (n == m_notifier) {
        return;
    }
    Notifier<Data>* old = m_notifier;
    m_notifier = n;
    if (old) {
        old->removeListener(this);
    }
    if (n && !n->m_busy) {
        n->m_busy = true;
        n->m_listeners.push_back(this);
        n->m_busy = false;
    }
}

template<typename Data>
void Listener<Data>::takeOverNotifier(Listener& other)
{
    Notifier<Data>* n = other.m_notifier;
    other.setNotifier(nullptr);
    setNotifier(n);
}

template<typename Data>
void Listener<Data>::swapNotifier(Listener& other)
{
    if (&other == this) {
        return;
    }
    Notifier<Data>* mine = m_notifier;
    Notifier<Data>* theirs = other.m_notifier;
    setNotifier(nullptr);
    other.setNotifier(nullptr);
    setNotifier(theirs);
    other.setNotifier(mine);
}
}
