#pragma once

#include <QUrl>

#include "global/async/notification.h"
#include "global/io/path.h"
#include "global/modularity/imoduleinterface.h"
#include "global/types/ret.h"

#include "types/projecttypes.h"

namespace tes::project {
// The application's opening, closing and saving of project files.
class IProjectFilesController : public ivra::modularity::IModuleContextInterface
{
    INTERFACE_ID(IProjectFilesController)

public:
    ~IProjectFilesController() override = default;

    //! A local file that isFileSupported, or an online score's address.
    virtual bool isUrlSupported(const QUrl& url) const = 0;
    //! A native score suffix, or a suffix some reader takes.
    virtual bool isFileSupported(const orva::io::path_t& path) const = 0;
    //! Opens the file as the current project; an empty address asks for the file.
    virtual orva::Ret openProject(const ProjectFile& file) = 0;
    //! Closes the current project (asking about unsaved changes); true when it was closed.
    virtual bool closeOpenedProject(bool goToHome = true) = 0;

    //! Saves the current project at the path, or in place when it is empty.
    virtual bool saveProject(const orva::io::path_t& path = orva::io::path_t()) = 0;
    virtual bool saveProjectLocally(const orva::io::path_t& path = orva::io::path_t(), SaveMode saveMode = SaveMode::Save,
                                    bool createBackup = true) = 0;

    virtual const ProjectBeingDownloaded& projectBeingDownloaded() const = 0;
    virtual ivra::async::Notification projectBeingDownloadedChanged() const = 0;
};
}
