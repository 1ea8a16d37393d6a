#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include "global/io/ifilesystem.h"

class QFile;

namespace orva::io {
// The file-system service on Qt's file classes. Only the numbered write streams
// share state (guarded by one mutex); every other operation builds its own Qt
// objects and may run on any thread.
class FileSystem : public IFileSystem
{
public:
    FileSystem();
    ~FileSystem() override;

    Ret exists(const path_t& path) const override;
    //! A missing path counts as removed. A symbolic link is removed as a link,
    //! never by clearing the directory it points to.
    Ret remove(const path_t& path, bool onlyIfEmpty = false) override;
    Ret clear(const path_t& path) override;
    //! With replace, an existing target is set aside first and put back when the
    //! copy fails, so a failed copy never loses it.
    Ret copy(const path_t& src, const path_t& dst, bool replace = false) override;
    //! With replace, as copy: a failed move leaves the old target in place.
    Ret move(const path_t& src, const path_t& dst, bool replace = false) override;
    Ret makePath(const path_t& path) const override;
    Ret makeLink(const path_t& targetPath, const path_t& linkPath) const override;
    EntryType entryType(const path_t& path) const override;
    RetVal<uint64_t> fileSize(const path_t& path) const override;
    RetVal<paths_t> scanFiles(const path_t& rootDir, const std::vector<std::string>& nameFilters,
                              ScanMode mode = ScanMode::FilesInCurrentDirAndSubdirs) const override;
    void setAttribute(const path_t& path, Attribute attribute) const override;
    //! 0755 for folders, 0644 for files: readable by all, writable by the owner only.
    bool setPermissionsAllowedForAll(const path_t& path) const override;
    //! A read that delivers fewer bytes than the file holds is an error (406).
    RetVal<ByteArray> readFile(const path_t& filePath) const override;
    Ret readFile(const path_t& filePath, ByteArray& data) const override;
    //! Atomic where the folder allows it (a temporary file renamed over the
    //! target); a short write is an error (407) and leaves the old content.
    Ret writeFile(const path_t& filePath, const ByteArray& data) override;
    RetVal<StreamId> openStream(const path_t& filePath, OpenMode mode) override;
    Ret writeToStream(StreamId id, const ByteArray& data, uint64_t offset = kNoStreamOffset) override;
    //! Flushes and closes; data that cannot be flushed is an error (407).
    Ret closeStream(StreamId id) override;
    path_t canonicalFilePath(const path_t& filePath) const override;
    path_t absolutePath(const path_t& filePath) const override;
    path_t absoluteFilePath(const path_t& filePath) const override;
    DateTime birthTime(const path_t& filePath) const override;
    DateTime lastModified(const path_t& filePath) const override;
    Ret isWritable(const path_t& filePath) const override;

private:
    Ret removeFile(const path_t& path) const;
    Ret removeDir(const path_t& path, bool onlyIfEmpty);
    Ret copyRecursively(const path_t& src, const path_t& dst) const;
    //! Sets an existing target aside, transfers, and puts it back when the transfer fails.
    Ret transferReplacing(const path_t& src, const path_t& dst, bool replace, const std::function<Ret()>& transfer);
    Ret setAside(const path_t& dst, path_t& aside);
    void restoreAside(const path_t& dst, const path_t& aside);

    std::mutex m_mutex;
    std::map<StreamId, std::unique_ptr<QFile> > m_streams;
    StreamId m_nextStreamId = 0;
};
}
