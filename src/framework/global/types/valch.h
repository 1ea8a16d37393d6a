#pragma once

#include "global/async/channel.h"

namespace orva {
// A value together with the channel on which its later values are announced.
// Copies share the channel.
template<typename T>
struct ValCh {
    T val = T();
    ivra::async::Channel<T> ch;

    // Stores the value and announces it.
    void set(const T& v)
    {
        val = v;
        ch.send(val);
    }
};
}
