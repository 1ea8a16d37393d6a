#pragma once

#include "global/async/notification.h"

namespace orva {
// A value together with the notification that reports its changes.
// Copies share the notification.
template<typename T>
struct ValNt {
    T val = T();
    ivra::async::Notification notification;

    // Stores the value and notifies.
    void set(const T& v)
    {
        val = v;
        notification.notify();
    }
};
}
