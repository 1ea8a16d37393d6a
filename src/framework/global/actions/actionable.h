#pragma once

#include "actiontypes.h"

namespace orva::actions {
class IActionsDispatcher;

// The base of every object that receives dispatched actions. The dispatcher that
// registers the object records itself here, so that the object unregisters itself
// when it is destroyed and no action reaches it afterwards.
class Actionable
{
public:
    Actionable() = default;
    virtual ~Actionable();

    Actionable(const Actionable&) = delete;
    Actionable& operator=(const Actionable&) = delete;

    virtual bool canReceiveAction(const ActionCode& code) const;

    // Set by the dispatcher when it registers the object; null when not registered.
    void setDispatcher(IActionsDispatcher* dispatcher) { m_dispatcher = dispatcher; }
    IActionsDispatcher* dispatcher() const { return m_dispatcher; }

private:
    IActionsDispatcher* m_dispatcher = nullptr;
};
}
