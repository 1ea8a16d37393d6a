#pragma once

#include <QPixmap>

#include "global/async/notification.h"
#include "global/async/promise.h"
#include "global/io/path.h"
#include "global/modularity/imoduleinterface.h"

#include "types/projecttypes.h"

namespace tes::project {
// The list of recently opened and saved files, shared by every running instance
// (registered as "IRecentFilesProvider").
class IRecentFilesController : public ivra::modularity::IModuleGlobalInterface
{
    INTERFACE_ID(IRecentFilesProvider)

public:
    ~IRecentFilesController() override = default;

    //! Read anew on every call, without the files that no longer exist.
    virtual const RecentFilesList& recentFilesList() const = 0;
    virtual ivra::async::Notification recentFilesListChanged() const = 0;

    virtual void prependRecentFile(const RecentFile& file) = 0;
    virtual void moveRecentFile(const orva::io::path_t& before, const RecentFile& after) = 0;
    virtual void clearRecentFiles() = 0;

    //! The score's thumbnail, read off the calling thread and handed back on it.
    virtual ivra::async::Promise<QPixmap> thumbnail(const orva::io::path_t& filePath) const = 0;

protected:
    // The platform's own list of recent documents.
    virtual void prependPlatformRecentFile(const orva::io::path_t& path) = 0;
    virtual void clearPlatformRecentFiles() = 0;
};
}
