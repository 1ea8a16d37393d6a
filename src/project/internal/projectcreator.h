/*
 * A stateless factory, registered by the project module as IProjectCreator.
 */
#pragma once

#include "project/iprojectcreator.h"

namespace tes::project {
class ProjectCreator : public IProjectCreator
{
public:
    INotationProjectPtr newProject(const ivra::modularity::ContextPtr& iocCtx) const override;
};
}
