/*
 * Wraps a channel that carries no values so that a plain event can be sent and observed. notify
 * forwards to the channel's send, with or without a send mode, and onNotify registers a receiver's
 * callback on it. disconnect, receiversCount, isConnected and equality all defer to that same
 * channel.
 */
#pragma once

#include <functional>

#include "channel.h"

namespace ivra::async {
// A channel without arguments. Copies share one channel.
class Notification
{
public:
    using Callback = std::function<void ()>;

    explicit Notification(const ChannelOpt& opt = ChannelOpt())
        : m_ch(opt) {}

    void notify() { m_ch.send(); }
    void notify(SendMode mode) { m_ch.send(mode); }

    void onNotify(const Asyncable* receiver, const Callback& f, Asyncable::Mode mode = Asyncable::Mode::KeepFirst)
    {
        m_ch.onReceive(receiver, f, mode);
    }

    void disconnect(const Asyncable* receiver) { m_ch.disconnect(receiver); }

    int receiversCount() const { return m_ch.receiversCount(); }
    bool isConnected() const { return m_ch.isConnected(); }

    bool operator==(const Notification& other) const { return m_ch == other.m_ch; }

private:
    Channel<> m_ch;
};
}
