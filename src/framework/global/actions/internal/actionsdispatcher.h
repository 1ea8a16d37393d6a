#pragma once

#include <map>
#include <vector>

#include "../iactionsdispatcher.h"

namespace orva::actions {
// The dispatcher of one application context. Handlers run on the dispatching thread,
// in the order their clients registered; a client that refuses the code
// (canReceiveAction false) is passed over. Handlers may register, unregister or
// destroy clients while they run.
class ActionsDispatcher : public IActionsDispatcher
{
public:
    ActionsDispatcher() = default;
    ~ActionsDispatcher() override;

    void dispatch(const ActionCode& code) override;
    void dispatch(const ActionCode& code, const ActionData& data) override;

    void reg(Actionable* client, const ActionCode& code, const ActionCallBack& call) override;
    void reg(Actionable* client, const ActionCode& code, const ActionCallBackWithData& call) override;
    void unReg(Actionable* client) override;

    //! Whether some client is registered for the code.
    bool isRegistered(const ActionCode& code) const;

private:
    struct Handler {
        Actionable* client = nullptr;
        ActionCallBackWithData call;
    };

    bool isClientRegistered(const ActionCode& code, const Actionable* client) const;

    std::map<ActionCode, std::vector<Handler> > m_handlers;
};
}
