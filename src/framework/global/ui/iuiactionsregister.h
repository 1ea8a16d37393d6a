#pragma once

#include <memory>

#include "global/modularity/imoduleinterface.h"

#include "iuiactionsmodule.h"

namespace orva::ui {
// Collects the actions of every module. The user-interface layer provides it;
// without it the callers skip their registrations.
class IUiActionsRegister : public ivra::modularity::IModuleContextInterface
{
    INTERFACE_ID(IUiActionsRegister)

public:
    virtual ~IUiActionsRegister() = default;

    virtual void reg(const std::shared_ptr<IUiActionsModule>& actions) = 0;
};
}
