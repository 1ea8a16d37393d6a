#pragma once

#include <map>
#include <memory>
#include <mutex>

#include <QImage>

#include "global/async/asyncable.h"
#include "global/io/ifilesystem.h"
#include "global/modularity/inject.h"
#include "global/multiwindows/imultiwindowsprovider.h"
#include "global/types/datetime.h"

#include "project/iprojectconfiguration.h"
#include "project/irecentfilescontroller.h"
#include "project/itvxmetareader.h"

namespace tes::project {
// The list of recent files, stored as "recent_files.json" in the user's application-data
// folder and read anew on every request, so that the other instances' changes show. The
// list and its file are used on the main thread. Thumbnails are read on the global
// thread pool into a cache that the tasks share (they never touch the controller) and
// become pixmaps on the requesting thread.
class RecentFilesController : public IRecentFilesController, public ivra::async::Asyncable
{
public:
    ivra::modularity::GlobalThreadSafeInject<IProjectConfiguration> configuration;
    ivra::modularity::GlobalThreadSafeInject<orva::io::IFileSystem> fileSystem;
    ivra::modularity::GlobalThreadSafeInject<orva::mi::IMultiWindowsProvider> multiwindowsProvider;
    ivra::modularity::GlobalThreadSafeInject<ITvxMetaReader> tvxMetaReader;

public:
    //! The shared-resource name of the stored list.
    static constexpr const char* kRecentFilesResourceName = "RECENT_FILES";

    RecentFilesController();
    ~RecentFilesController() override;

    void init();

    const RecentFilesList& recentFilesList() const override;
    ivra::async::Notification recentFilesListChanged() const override;

    void prependRecentFile(const RecentFile& file) override;
    void moveRecentFile(const orva::io::path_t& before, const RecentFile& after) override;
    void clearRecentFiles() override;

    ivra::async::Promise<QPixmap> thumbnail(const orva::io::path_t& filePath) const override;

    //! The stored form: a string for an entry without display name, else an object.
    static orva::ByteArray toJson(const RecentFilesList& list);
    //! Strings and objects of a root array; anything else loads nothing.
    static RecentFilesList fromJson(const orva::ByteArray& json);

protected:
    // No platform list of recent documents on this platform.
    void prependPlatformRecentFile(const orva::io::path_t&) override {}
    void clearPlatformRecentFiles() override {}

private:
    struct ThumbnailEntry {
        QImage image;
        orva::DateTime lastModified;
        bool valid = false;   // false: the last read failed, read again
    };

    // Shared with the pool tasks, which may outlive the controller.
    struct ThumbnailCache {
        std::mutex mutex;
        std::map<std::string, ThumbnailEntry> entries;
    };

    void loadRecentFilesList() const;
    void removeNonexistentFiles() const;
    void setRecentFilesList(const RecentFilesList& list, bool saveRequired) const;
    void saveRecentFilesList() const;
    void cleanUpThumbnailCache(const RecentFilesList& list) const;

    mutable RecentFilesList m_recentFilesList;
    mutable ivra::async::Notification m_recentFilesListChanged;
    mutable bool m_isSaving = false;
    std::shared_ptr<ThumbnailCache> m_thumbnailCache;
};
}
