/*
 * Creates each new project as a NotationProject bound to the caller's context.
 */
#include "projectcreator.h"

#include "notationproject.h"

using namespace tes::project;

INotationProjectPtr ProjectCreator::newProject(const ivra::modularity::ContextPtr& iocCtx) const
{
    return std::make_shared<NotationProject>(iocCtx);
}
