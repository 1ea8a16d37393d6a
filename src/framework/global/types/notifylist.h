#pragma once

#include <functional>
#include <vector>

#include "changednotifier.h"

namespace orva {
// A list of items together with the notifier that reports on them; listeners
// subscribe through the list. Copies share the notifier.
template<typename T>
class NotifyList : public std::vector<T>
{
public:
    using Mode = ivra::async::Asyncable::Mode;

    NotifyList() = default;
    explicit NotifyList(const ChangedNotifier<T>& notifier)
        : m_notifier(notifier) {}

    void setNotifier(const ChangedNotifier<T>& notifier) { m_notifier = notifier; }
    const ChangedNotifier<T>& notifier() const { return m_notifier; }

    void onChanged(const ivra::async::Asyncable* receiver, const std::function<void()>& f, Mode mode = Mode::KeepFirst)
    {
        m_notifier.onChanged(receiver, f, mode);
    }

    void onItemChanged(const ivra::async::Asyncable* receiver, const std::function<void(const T&)>& f,
                       Mode mode = Mode::KeepFirst)
    {
        m_notifier.onItemChanged(receiver, f, mode);
    }

    void onItemAdded(const ivra::async::Asyncable* receiver, const std::function<void(const T&)>& f,
                     Mode mode = Mode::KeepFirst)
    {
        m_notifier.onItemAdded(receiver, f, mode);
    }

    void onItemRemoved(const ivra::async::Asyncable* receiver, const std::function<void(const T&)>& f,
                       Mode mode = Mode::KeepFirst)
    {
        m_notifier.onItemRemoved(receiver, f, mode);
    }

    void onItemReplaced(const ivra::async::Asyncable* receiver, const std::function<void(const T&, const T&)>& f,
                        Mode mode = Mode::KeepFirst)
    {
        m_notifier.onItemReplaced(receiver, f, mode);
    }

private:
    ChangedNotifier<T> m_notifier;
};
}
