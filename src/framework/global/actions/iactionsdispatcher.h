#pragma once

#include <functional>

#include "global/modularity/imoduleinterface.h"

#include "actiontypes.h"

namespace orva::actions {
class Actionable;

// Routes action codes to the objects that handle them. The user-interface layer
// provides it; without it the callers skip their registrations and dispatches.
class IActionsDispatcher : public ivra::modularity::IModuleContextInterface
{
    INTERFACE_ID(IActionsDispatcher)

public:
    using ActionCallBack = std::function<void ()>;

    virtual ~IActionsDispatcher() = default;

    virtual void dispatch(const ActionCode& code) = 0;

    // Registers the client as the handler of the code; the dispatcher records itself
    // in the client (Actionable::setDispatcher).
    virtual void reg(Actionable* client, const ActionCode& code, const ActionCallBack& call) = 0;
    // Forgets every registration of the client.
    virtual void unReg(Actionable* client) = 0;
};
}
