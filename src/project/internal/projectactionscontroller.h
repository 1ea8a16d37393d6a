#pragma once

#include "global/modularity/contextable.h"
#include "global/multiwindows/iprojectprovider.h"

#include "project/iprojectfilescontroller.h"

namespace tes::project {
// The application's file actions (open, close, save). Not driven without a user interface:
// opening and closing answer failure.
class ProjectActionsController : public IProjectFilesController, public orva::mi::IProjectProvider,
    public ivra::modularity::Contextable
{
public:
    explicit ProjectActionsController(const ivra::modularity::ContextPtr& iocCtx)
        : Contextable(iocCtx) {}

    void init() {}

    orva::Ret openProject(const ProjectFile&) override { return orva::Ret(orva::Ret::Code::NotSupported); }
    bool closeOpenedProject(bool = false) override { return false; }
};
}
