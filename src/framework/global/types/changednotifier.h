/*
 * Collects five change channels for a collection of T behind one small interface. A producer calls
 * changed, itemChanged, itemAdded, itemRemoved or itemReplaced, and each call forwards its payload
 * to its own channel. A consumer registers through the matching on… method, giving its Asyncable
 * receiver and a callback. The callback signature must match the emitter: nothing for changed, one
 * item for added, removed or changed, and old then new for replaced. The emit side and the
 * subscribe side touch the same member, so every pairing goes through exactly one field.
 */
#pragma once

#include <functional>

#include "global/async/asyncable.h"
#include "global/async/channel.h"
#include "global/async/notification.h"

namespace orva {
// Five shared channels that report changes of a collection of T: changed (no payload),
// item changed, item added, item removed and item replaced (old, new). A default-built
// notifier makes its own channels; copies share them.
template<typename T>
class ChangedNotifier
{
public:
    using Mode = ivra::async::Asyncable::Mode;

    // Only the plain change signal carries no item, so it uses notify on a Notification rather
    // than send on a Channel.
    void changed() { m_changed.notify(); }
    void itemChanged(const T& item) { m_itemChanged.send(item); }
    void itemAdded(const T& item) { m_itemAdded.send(item); }
    void itemRemoved(const T& item) { m_itemRemoved.send(item); }
    void itemReplaced(const T& oldItem, const T& newItem) { m_itemReplaced.send(oldItem, newItem); }

    // The mode is passed through untouched to the channel, with KeepFirst as the default on every
    // on… method.
    void onChanged(const ivra::async::Asyncable* receiver, const std::function<void()>& f, Mode mode = Mode::KeepFirst)
    {
        m_changed.onNotify(receiver, f, mode);
    }

    void onItemChanged(const ivra::async::Asyncable* receiver, const std::function<void(const T&)>& f,
                       Mode mode = Mode::KeepFirst)
    {
        m_itemChanged.onReceive(receiver, f, mode);
    }

    void onItemAdded(const ivra::async::Asyncable* receiver, const std::function<void(const T&)>& f,
                     Mode mode = Mode::KeepFirst)
    {
        m_itemAdded.onReceive(receiver, f, mode);
    }

    void onItemRemoved(const ivra::async::Asyncable* receiver, const std::function<void(const T&)>& f,
                       Mode mode = Mode::KeepFirst)
    {
        m_itemRemoved.onReceive(receiver, f, mode);
    }

    void onItemReplaced(const ivra::async::Asyncable* receiver, const std::function<void(const T&, const T&)>& f,
                        Mode mode = Mode::KeepFirst)
    {
        m_itemReplaced.onReceive(receiver, f, mode);
    }

private:
    ivra::async::Notification m_changed;
    ivra::async::Channel<T> m_itemChanged;
    ivra::async::Channel<T> m_itemAdded;
    ivra::async::Channel<T> m_itemRemoved;
    // This is the only two-argument channel: a listener receives the old item first and the new
    // item second, in the order itemReplaced sends them.
    ivra::async::Channel<T, T> m_itemReplaced;
};
}
