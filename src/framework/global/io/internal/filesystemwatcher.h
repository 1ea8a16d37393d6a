#pragma once

#include <memory>
#include <string>

#include "global/async/channel.h"

class QFileSystemWatcher;

namespace orva::io {
// Qt's file and folder change notices as channels of UTF-8 paths. Notices arrive
// on the thread that created the watcher, whose event loop must run.
class FileSystemWatcher
{
public:
    FileSystemWatcher();
    ~FileSystemWatcher();

    FileSystemWatcher(const FileSystemWatcher&) = delete;
    FileSystemWatcher& operator=(const FileSystemWatcher&) = delete;

    //! A path that cannot be watched is dropped silently.
    void startWatching(const std::string& path);
    //! An empty path stops watching everything.
    void stopWatching(const std::string& path);

    ivra::async::Channel<std::string> fileChanged() const;
    ivra::async::Channel<std::string> directoryChanged() const;

private:
    std::unique_ptr<QFileSystemWatcher> m_watcher;
    ivra::async::Channel<std::string> m_fileChanged;
    ivra::async::Channel<std::string> m_directoryChanged;
};
}
