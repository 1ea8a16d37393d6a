#pragma once

#include <memory>

#include "asyncable.h"
#include "channelopt.h"
#include "internal/channelimpl.h"

namespace ivra::async {
// Typed messages delivered to receivers on their own threads. A receiver is always
// called on the thread that registered it: at once when the message is sent on that
// thread, otherwise when that thread drains its queues (QueuePool::processMessages).
// Copies of a channel share one implementation.
template<typename ... T>
class Channel
{
public:
    using Callback = typename ChannelImpl<T...>::Callback;

    explicit Channel(const ChannelOpt& opt = ChannelOpt())
        : m_impl(std::make_shared<ChannelImpl<T...> >(opt)) {}

    void send(const T&... args) { send(SendMode::Auto, args ...); }

    // Safe even when a receiver destroys this handle: the implementation keeps itself
    // alive while it calls receivers of the sending thread.
    void send(SendMode mode, const T&... args) { m_impl->send(mode, args ...); }

    // A receiver without an Asyncable can only go with the channel.
    void onReceive(const Asyncable* receiver, const Callback& f, Asyncable::Mode mode = Asyncable::Mode::KeepFirst)
    {
        m_impl->onReceive(receiver, f, mode);
    }

    // Removes the receiver's callbacks on every thread; none of them runs afterwards.
    void disconnect(const Asyncable* receiver) { m_impl->disconnect(receiver); }

    int receiversCount() const { return m_impl->receiversCount(); }
    bool isConnected() const { return receiversCount() > 0; }

    const std::shared_ptr<ChannelImpl<T...> >& impl() const { return m_impl; }

    bool operator==(const Channel& other) const { return m_impl == other.m_impl; }

private:
    std::shared_ptr<ChannelImpl<T...> > m_impl;
};
}
