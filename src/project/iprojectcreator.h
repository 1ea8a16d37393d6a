#pragma once

#include "global/modularity/context.h"
#include "global/modularity/imoduleinterface.h"

#include "inotationproject.h"

namespace tes::project {
// Makes empty notation projects; a project is filled by load or createNew.
class IProjectCreator : public ivra::modularity::IModuleGlobalInterface
{
    INTERFACE_ID(IProjectCreator)

public:
    ~IProjectCreator() override = default;

    virtual INotationProjectPtr newProject(const ivra::modularity::ContextPtr& iocCtx) const = 0;
};
}
