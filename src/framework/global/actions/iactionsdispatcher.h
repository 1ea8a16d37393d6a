#pragma once

#include <functional>

#include "global/modularity/imoduleinterface.h"

#include "actiontypes.h"

namespace orva::actions {
class Actionable;

// Routes action codes to the objects that handle them. A dispatched code reaches the
// handlers of the clients registered for it that accept it (Actionable::canReceiveAction).
class IActionsDispatcher : public ivra::modularity::IModuleContextInterface
{
    INTERFACE_ID(IActionsDispatcher)

public:
    using ActionCallBack = std::function<void ()>;
    using ActionCallBackWithData = std::function<void (const ActionData&)>;

    virtual ~IActionsDispatcher() = default;

    virtual void dispatch(const ActionCode& code) = 0;
    virtual void dispatch(const ActionCode& code, const ActionData& data) = 0;

    // Registers the client as a handler of the code; the dispatcher records itself in
    // the client (Actionable::setDispatcher).
    virtual void reg(Actionable* client, const ActionCode& code, const ActionCallBack& call) = 0;
    virtual void reg(Actionable* client, const ActionCode& code, const ActionCallBackWithData& call) = 0;
    // Forgets every registration of the client.
    virtual void unReg(Actionable* client) = 0;
};
}
