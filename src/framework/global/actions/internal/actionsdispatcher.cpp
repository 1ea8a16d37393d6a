/*
 * Keeps, for each action code, the list of handlers in registration order, and calls them when the
 * code is dispatched. reg() records the dispatcher in the client, and unReg() or the client's own
 * destructor removes the client from every code. Dispatching works on a copy of the list and
 * checks each client against the live registrations, so handlers may change registrations while it
 * runs.
 */
#include "actionsdispatcher.h"

#include <algorithm>

#include "global/log.h"

#include "../actionable.h"

using namespace orva::actions;

ActionsDispatcher::~ActionsDispatcher()
{
    // Clients that outlive the dispatcher must not call back into it.
    for (auto& [code, handlers] : m_handlers) {
        for (Handler& h : handlers) {
            // Only clients that still point at this dispatcher are cleared, so a client registered
            // again elsewhere keeps its newer dispatcher.
            if (h.client && h.client->dispatcher() == this) {
                h.client->setDispatcher(nullptr);
            }
        }
    }
}

void ActionsDispatcher::dispatch(const ActionCode& code)
{
    // Handlers registered without data receive an empty ActionData, and any argument they read
    // returns its type's default.
    dispatch(code, ActionData());
}

void ActionsDispatcher::dispatch(const ActionCode& code, const ActionData& data)
{
    auto it = m_handlers.find(code);
    if (it == m_handlers.end()) {
        LOGW() << "no handler is registered for the action: " << code;
        return;
    }

    // A copy: a handler may change the registrations. A client removed meanwhile is skipped.
    const std::vector<Handler> handlers = it->second;
    bool handled = false;
    for (const Handler& h : handlers) {
        // The live registrations are checked, so a client unregistered or destroyed by an earlier
        // handler in this dispatch is not called.
        if (!isClientRegistered(code, h.client)) {
            continue;
        }
        // A handler with a null client is always called, because there is no client to ask.
        if (h.client && !h.client->canReceiveAction(code)) {
            continue;
        }
        handled = true;
        h.call(data);
    }

    // Handled stays false when every client refused the code or had been removed during the
    // dispatch.
    if (!handled) {
        LOGD() << "no receiver accepts the action now: " << code;
    }
}

void ActionsDispatcher::reg(Actionable* client, const ActionCode& code, const ActionCallBack& call)
{
    // A handler without data is wrapped into one that ignores the data, so one handler list serves
    // both kinds.
    reg(client, code, ActionCallBackWithData([call](const ActionData&) { call(); }));
}

void ActionsDispatcher::reg(Actionable* client, const ActionCode& code, const ActionCallBackWithData& call)
{
    if (client) {
        client->setDispatcher(this);
    }
    // Registering the same client for the same code twice adds two handlers, and both run on each
    // dispatch.
    m_handlers[code].push_back(Handler { client, call });
}

void ActionsDispatcher::unReg(Actionable* client)
{
    for (auto it = m_handlers.begin(); it != m_handlers.end();) {
        std::vector<Handler>& handlers = it->second;
        handlers.erase(std::remove_if(handlers.begin(), handlers.end(),
                                      [client](const Handler& h) { return h.client == client; }),
                       handlers.end());
        // Codes left with no handlers are erased, so isRegistered() and dispatch() treat them as
        // never registered.
        it = handlers.empty() ? m_handlers.erase(it) : std::next(it);
    }
    if (client && client->dispatcher() == this) {
        client->setDispatcher(nullptr);
    }
}

bool ActionsDispatcher::isRegistered(const ActionCode& code) const
{
    return m_handlers.find(code) != m_handlers.end();
}

bool ActionsDispatcher::isClientRegistered(const ActionCode& code, const Actionable* client) const
{
    auto it = m_handlers.find(code);
    if (it == m_handlers.end()) {
        return false;
    }
    return std::any_of(it->second.begin(), it->second.end(), [client](const Handler& h) { return h.client == client; });
}
