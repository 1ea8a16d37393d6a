#pragma once

#include "global/modularity/imoduleinterface.h"
#include "global/types/ret.h"

#include "types/projecttypes.h"

namespace tes::project {
// The application's opening and closing of project files.
class IProjectFilesController : public ivra::modularity::IModuleContextInterface
{
    INTERFACE_ID(IProjectFilesController)

public:
    ~IProjectFilesController() override = default;

    // Opens the file as the current project.
    virtual orva::Ret openProject(const ProjectFile& file) = 0;
    // Closes the current project; true when it was closed.
    virtual bool closeOpenedProject(bool quitApp = false) = 0;
};
}
