#pragma once

#include "global/modularity/imoduleinterface.h"

namespace tes::project {
// The application's dialogs around opening and saving projects.
class IOpenSaveProjectScenario : public ivra::modularity::IModuleContextInterface
{
    INTERFACE_ID(IOpenSaveProjectScenario)

public:
    ~IOpenSaveProjectScenario() override = default;
};
}
