#pragma once

#include <vector>

#include "changednotifier.h"

namespace orva {
// A list of items together with the notifier that reports on them; listeners
// subscribe through the list (onChanged, onItemAdded, ...). Copies share the notifier.
template<typename T>
class NotifyList : public std::vector<T>, private ChangedNotifier<T>
{
public:
    NotifyList() = default;
    explicit NotifyList(const ChangedNotifier<T>& notifier)
        : ChangedNotifier<T>(notifier) {}

    void setNotifier(const ChangedNotifier<T>& notifier) { static_cast<ChangedNotifier<T>&>(*this) = notifier; }
    const ChangedNotifier<T>& notifier() const { return *this; }

    using ChangedNotifier<T>::onChanged;
    using ChangedNotifier<T>::onItemChanged;
    using ChangedNotifier<T>::onItemAdded;
    using ChangedNotifier<T>::onItemRemoved;
    using ChangedNotifier<T>::onItemReplaced;
};
}
