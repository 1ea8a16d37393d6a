#pragma once

#include <memory>

#include "global/modularity/imodulesetup.h"

namespace tes::context {
class GlobalContext;

// The current project of the application's context. The editor and the tests add this
// module; the preview works without a current project and does not.
class ContextModule : public orva::modularity::IModuleSetup
{
public:
    std::string moduleName() const override;
    void registerExports() override;

private:
    std::shared_ptr<GlobalContext> m_globalContext;
};
}
