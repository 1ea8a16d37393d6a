/*
 * Implements the file-system service on Qt's file classes, with POSIX calls for the existence,
 * type, size, absolute-path and read operations on paths whose bytes are not valid UTF-8. copy and
 * move both go through transferReplacing, which renames an existing target to a sibling, runs the
 * transfer, then deletes or restores that sibling. Whole-file reads are capped at kMaxReadFileSize
 * and must deliver every byte the file had when opened; whole-file writes go through QSaveFile.
 * Write streams are QFiles held in a mutex-guarded map under ids that count up.
 */
#include "filesystem.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "global/io/ioretcodes.h"
#include "global/log.h"
#include "global/types/datetime.h"
#include "global/types/utfcodec.h"

using namespace orva;
using namespace orva::io;

namespace {
Ret retWithPlatformText(Err e, const QFileDevice& f)
{
    // Keeps the error code of e but takes its text from Qt's message for the device's last
    // failure.
    Ret ret = make_ret(e);
    ret.setText(f.errorString().toStdString());
    return ret;
}

bool isSymLink(const QFileInfo& fi)
{
    return fi.isSymLink();
}

// A name that is not UTF-8 (Latin-1 bytes, say) has no QString that leads back to it: such a
// path is taken as the operating system's bytes and reached through the system's own calls.
bool isBytePath(const path_t& path)
{
    return !UtfCodec::isValidUtf8(path.toStdString());
}

Ret retWithSystemText(Err e, int error)
{
    // As retWithPlatformText, but with the C library's text for an errno value.
    Ret ret = make_ret(e);
    ret.setText(std::strerror(error));
    return ret;
}

// Opens a file for reading: by its name, or by its bytes where it has no name Qt can use.
bool openForReading(QFile& file, const path_t& path, Ret& failure)
{
    // Qt opens the file by name unless the path is a byte path; only then is it opened with ::open
    // and its descriptor handed to the QFile.
    if (!isBytePath(path)) {
        file.setFileName(path.toQString());
        if (!file.open(QIODevice::ReadOnly)) {
            failure = retWithPlatformText(Err::FileReadError, file);
            return false;
        }
        return true;
    }
    // O_CLOEXEC keeps the descriptor out of child processes started later.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        failure = retWithSystemText(Err::FileReadError, errno);
        return false;
    }
    // AutoCloseHandle makes the QFile close fd when it closes; when adopting fails, fd is closed
    // here by hand so it does not stay open.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        failure = retWithPlatformText(Err::FileReadError, file);
        return false;
    }
    return true;
}

// The absolute form of a path in bytes, cleaned as Qt cleans a path: "." and ".." segments and
// doubled separators go, a trailing separator stays.
std::string absoluteBytes(const std::string& path)
{
    std::string full = path;
    // A relative path is joined to the working directory; if getcwd fails, for example on a
    // directory name longer than the 4096-byte buffer, the input comes back unchanged.
    if (full.empty() || full[0] != '/') {
        std::string cwd(4096, '\0');
        if (!::getcwd(cwd.data(), cwd.size())) {
            return path;
        }
        // Trimming to strlen drops the unused zero bytes after the directory name.
        cwd.resize(std::strlen(cwd.c_str()));
        full = cwd + "/" + full;
    }
    std::vector<std::string> parts;
    size_t from = 0;
    // Splits on '/' up to and including the end, the last pass taking the final segment. Example:
    // '/a/./b/../c/' keeps a, then b, drops b at '..', keeps c, and as it ended in '/' gives
    // '/a/c/'.
    while (from <= full.size()) {
        const size_t slash = std::min(full.find('/', from), full.size());
        const std::string part = full.substr(from, slash - from);
        // A '..' above the root is dropped, so '/..' cleans to '/'.
        if (part == "..") {
            if (!parts.empty()) {
                parts.pop_back();
            }
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        from = slash + 1;
    }
    std::string clean;
    for (const std::string& part : parts) {
        clean += "/" + part;
    }
    // Nothing left means the root, returned as '/' with no extra trailing separator.
    if (clean.empty()) {
        return "/";
    }
    if (full.back() == '/') {
        clean += "/";
    }
    return clean;
}

Ret tooLarge(qint64 size)
{
    // Shared by both readFile overloads: the refusal is logged and its text carries the actual
    // size.
    LOG_ERROR() << "refusing to read a file of " << size << " bytes, more than " << IFileSystem::kMaxReadFileSize;
    Ret ret = make_ret(Err::FileReadError);
    ret.setText("The file is too large to be read: " + std::to_string(size) + " bytes");
    return ret;
}

// Reads exactly size bytes (the file's size when it was opened); fewer is a failure.
bool readExactly(QFile& file, uint8_t* dst, qint64 size)
{
    // read may return fewer bytes than asked, so it loops; 0 (the file ended early, e.g. it shrank
    // after its size was taken) or -1 ends with false.
    qint64 done = 0;
    while (done < size) {
        qint64 n = file.read(reinterpret_cast<char*>(dst) + done, size - done);
        if (n <= 0) {
            return false;
        }
        done += n;
    }
    return true;
}
}

FileSystem::FileSystem() = default;

FileSystem::~FileSystem()
{
    // Streams never passed to closeStream are closed here; unlike closeStream, no flush failure is
    // reported.
    std::lock_guard lock(m_mutex);
    for (auto& [id, file] : m_streams) {
        file->close();
    }
    m_streams.clear();
}

Ret FileSystem::exists(const path_t& path) const
{
    // stat follows symbolic links, so for byte paths a dangling link reports FileNotExist, as
    // QFileInfo::exists does for the others.
    if (isBytePath(path)) {
        struct stat st {};
        return make_ret(::stat(path.c_str(), &st) == 0 ? Err::NoError : Err::FileNotExist);
    }
    if (!QFileInfo::exists(path.toQString())) {
        return make_ret(Err::FileNotExist);
    }
    return make_ret(Err::NoError);
}

Ret FileSystem::remove(const path_t& path, bool onlyIfEmpty)
{
    QFileInfo fi(path.toQString());
    // A dangling link fails exists() yet is still an entry, so it goes on to removeFile instead of
    // counting as already gone.
    if (!fi.exists() && !fi.isSymLink()) {
        return make_ret(Err::NoError);
    }

    // A link to a directory is a link: removing it must not empty the directory it points to.
    if (fi.isDir() && !isSymLink(fi)) {
        return removeDir(path, onlyIfEmpty);
    }
    return removeFile(path);
}

Ret FileSystem::removeFile(const path_t& path) const
{
    QFile file(path.toQString());
    // One retry after adding the user's write permission; either failure ends in FileRemoveError,
    // with Qt's reason only in the log.
    if (file.remove()) {
        return make_ret(Err::NoError);
    }

    LOG_WARN() << "Failed to delete file: " << file.errorString().toStdString()
               << "\nSetting write permission and trying again...";

    if (!file.setPermissions(file.permissions() | QFileDevice::WriteUser)) {
        LOG_ERROR() << "Failed to set write permission for file: " << file.errorString().toStdString();
        return make_ret(Err::FileRemoveError);
    }

    if (file.remove()) {
        return make_ret(Err::NoError);
    }

    LOG_ERROR() << "Second delete attempt failed: " << file.errorString().toStdString();
    return make_ret(Err::FileRemoveError);
}

Ret FileSystem::removeDir(const path_t& path, bool onlyIfEmpty)
{
    // Without onlyIfEmpty the contents are deleted first; with it, any entry present gives
    // DirNotEmpty and nothing is removed.
    if (!onlyIfEmpty) {
        Ret ret = clear(path);
        if (!ret.success()) {
            LOG_ERROR() << "Failed to clear directory for deletion";
            return ret;
        }
    }

    QDir dir(path.toQString());
    if (!dir.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        return make_ret(Err::DirNotEmpty);
    }

    // rmdir takes a name relative to a QDir, so dir steps up to the parent and removes the child
    // by its last segment; cdUp fails when the parent does not exist.
    const QString name = dir.dirName();
    if (!dir.cdUp()) {
        return make_ret(Err::FileNotExist);
    }

    if (dir.rmdir(name)) {
        return make_ret(Err::NoError);
    }

    LOG_WARN() << "Failed to delete directory. Setting write permission and trying again...";

    // The retry adds write permission to the directory itself, then runs rmdir again from the
    // parent.
    QFile dirFile(path.toQString());
    if (!dirFile.setPermissions(dirFile.permissions() | QFileDevice::WriteUser)) {
        LOG_ERROR() << "Failed to set write permission for directory";
        return make_ret(Err::FileRemoveError);
    }

    if (dir.rmdir(name)) {
        return make_ret(Err::NoError);
    }

    LOG_ERROR() << "Second delete attempt failed";
    return make_ret(Err::FileRemoveError);
}

Ret FileSystem::clear(const path_t& path)
{
    QFileInfo rootInfo(path.toQString());
    // A missing root is already clear; the root itself is never removed here.
    if (!rootInfo.exists()) {
        return make_ret(Err::NoError);
    }

    // Hidden and System make the walk see dot-files and special files too, which would otherwise
    // be left behind and keep the folder non-empty.
    QDirIterator it(path.toQString(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        const QFileInfo fi = it.fileInfo();
        const path_t entry(fi.filePath());

        // Links, even links to folders, are unlinked as files; real subfolders recurse through
        // removeDir. The first failure stops the walk and leaves the remaining entries in place.
        Ret ret = (!fi.isDir() || fi.isSymLink()) ? removeFile(entry) : removeDir(entry, false);
        if (!ret.success()) {
            return ret;
        }
    }

    return make_ret(Err::NoError);
}

Ret FileSystem::setAside(const path_t& dst, path_t& aside)
{
    // A sibling name, so the rename stays on the same file system.
    const QString base = dst.toQString();
    // Tries dst.replaced-0 up to dst.replaced-999, skipping names that exist (dangling links
    // included); the first free name gets one rename attempt, and its failure ends the search with
    // FileRemoveError.
    for (int i = 0; i < 1000; ++i) {
        const QString candidate = base + QStringLiteral(".replaced-%1").arg(i);
        QFileInfo fi(candidate);
        if (fi.exists() || fi.isSymLink()) {
            continue;
        }
        if (QDir().rename(base, candidate)) {
            aside = path_t(candidate);
            return make_ret(Err::NoError);
        }
        break;
    }
    return make_ret(Err::FileRemoveError);
}

void FileSystem::restoreAside(const path_t& dst, const path_t& aside)
{
    // Whatever a failed transfer left at dst is removed first, so the old entry can take its name
    // back; if that rename fails, the old content stays under the aside name and only the log says
    // so.
    QFileInfo fi(dst.toQString());
    if (fi.exists() || fi.isSymLink()) {
        remove(dst, false);
    }
    if (!QDir().rename(aside.toQString(), dst.toQString())) {
        LOG_ERROR() << "failed to restore " << dst.toStdString() << " from " << aside.toStdString();
    }
}

Ret FileSystem::transferReplacing(const path_t& src, const path_t& dst, bool replace,
                                  const std::function<Ret()>& transfer)
{
    // The source is checked before the target is touched, so a missing source never sets the
    // target aside.
    if (!exists(src).success()) {
        return make_ret(Err::FileNotExist);
    }

    path_t aside;
    if (exists(dst).success()) {
        if (!replace) {
            return make_ret(Err::FileAlreadyExists);
        }
        Ret ret = setAside(dst, aside);
        if (!ret.success()) {
            return ret;
        }
    }

    Ret ret = transfer();
    // On success the old target is deleted, on failure it is put back. Example: move a to b with b
    // present renames b to b.replaced-0, renames a to b, then removes b.replaced-0.
    if (!aside.empty()) {
        if (ret.success()) {
            remove(aside, false);
        } else {
            restoreAside(dst, aside);
        }
    }
    return ret;
}

Ret FileSystem::copy(const path_t& src, const path_t& dst, bool replace)
{
    return transferReplacing(src, dst, replace, [&]() { return copyRecursively(src, dst); });
}

Ret FileSystem::copyRecursively(const path_t& src, const path_t& dst) const
{
    QFileInfo srcInfo(src.toQString());
    // isDir follows links, so a src that is itself a link to a folder has its contents copied;
    // only links inside the tree are recreated as links.
    if (srcInfo.isDir()) {
        QFileInfo dstInfo(dst.toQString());
        QDir parent = dstInfo.dir();
        // mkdir, not mkpath: the parent must already exist, and a folder already at dst fails with
        // MakingPathError, which copy avoids because transferReplacing has moved any existing
        // target aside.
        if (!parent.mkdir(dstInfo.fileName())) {
            return make_ret(Err::MakingPathError);
        }

        QDir srcDir(src.toQString());
        const QStringList names = srcDir.entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System
                                                   | QDir::NoDotAndDotDot, QDir::Unsorted);
        for (const QString& name : names) {
            const path_t from = src.appendingComponent(path_t(name));
            const path_t to = dst.appendingComponent(path_t(name));

            QFileInfo fi(from.toQString());
            if (fi.isSymLink()) {
                // Links inside a copied tree stay links: following them could copy
                // the outside world or loop for ever.
                if (!QFile::link(fi.symLinkTarget(), to.toQString())) {
                    return make_ret(Err::FileCopyError);
                }
                continue;
            }

            Ret ret = copyRecursively(from, to);
            if (!ret.success()) {
                return ret;
            }
        }
        return make_ret(Err::NoError);
    }

    // QFile::copy does not overwrite, so an existing dst fails as FileCopyError.
    if (!QFile::copy(src.toQString(), dst.toQString())) {
        return make_ret(Err::FileCopyError);
    }
    return make_ret(Err::NoError);
}

Ret FileSystem::move(const path_t& src, const path_t& dst, bool replace)
{
    return transferReplacing(src, dst, replace, [&]() {
        QFileInfo srcInfo(src.toQString());
        bool ok = false;
        // A link to a folder counts as a file here, so the link itself is renamed, not the folder
        // it points to.
        if (srcInfo.isDir() && !srcInfo.isSymLink()) {
            ok = QDir().rename(src.toQString(), dst.toQString());
        } else {
            ok = QFile::rename(src.toQString(), dst.toQString());
        }
        return ok ? make_ret(Err::NoError) : make_ret(Err::FileMoveError);
    });
}

Ret FileSystem::makePath(const path_t& path) const
{
    // mkpath creates every missing parent and also succeeds when the folder already exists.
    if (!QDir().mkpath(path.toQString())) {
        return make_ret(Err::MakingPathError);
    }
    return make_ret(Err::NoError);
}

Ret FileSystem::makeLink(const path_t& targetPath, const path_t& linkPath) const
{
    // The target text is cleaned, e.g. 'a/./b/../c' to 'a/c', but not made absolute.
    if (!QFile::link(QDir::cleanPath(targetPath.toQString()), linkPath.toQString())) {
        return make_ret(Err::MakingPathError);
    }
    return make_ret(Err::NoError);
}

EntryType FileSystem::entryType(const path_t& path) const
{
    if (isBytePath(path)) {
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0) {
            return EntryType::None;
        }
        // Only regular files and folders are typed; sockets, devices and pipes give None. stat
        // follows links, as QFileInfo does below.
        return S_ISREG(st.st_mode) ? EntryType::FileEntry : S_ISDIR(st.st_mode) ? EntryType::DirEntry : EntryType::None;
    }
    QFileInfo fi(path.toQString());
    if (fi.isFile()) {
        return EntryType::FileEntry;
    }
    if (fi.isDir()) {
        return EntryType::DirEntry;
    }
    return EntryType::None;
}

RetVal<uint64_t> FileSystem::fileSize(const path_t& path) const
{
    RetVal<uint64_t> rv;
    // val stays 0 unless the path exists; a missing path returns exists()'s failure.
    rv.ret = exists(path);
    rv.val = 0;
    if (rv.ret.success()) {
        struct stat st {};
        if (!isBytePath(path)) {
            rv.val = static_cast<uint64_t>(QFileInfo(path.toQString()).size());
        } else if (::stat(path.c_str(), &st) == 0) {
            rv.val = static_cast<uint64_t>(st.st_size);
        }
    }
    return rv;
}

RetVal<paths_t> FileSystem::scanFiles(const path_t& rootDir, const std::vector<std::string>& nameFilters, ScanMode mode) const
{
    RetVal<paths_t> result;
    result.ret = exists(rootDir);
    if (!result.ret.success()) {
        return result;
    }

    QStringList filters;
    for (const std::string& f : nameFilters) {
        filters << QString::fromStdString(f);
    }

    // Readable drops entries the process cannot read. Name filters such as '*.txt' apply to every
    // listed entry, folders included.
    QDir::Filters dirFilter = QDir::NoDotAndDotDot | QDir::Readable;
    QDirIterator::IteratorFlags flags = QDirIterator::NoIteratorFlags;
    switch (mode) {
    case ScanMode::FilesInCurrentDir:
        dirFilter |= QDir::Files;
        break;
    case ScanMode::DirsInCurrentDir:
        dirFilter |= QDir::Dirs;
        break;
    case ScanMode::FilesAndDirsInCurrentDir:
        dirFilter |= QDir::Files | QDir::Dirs;
        break;
    case ScanMode::FilesInCurrentDirAndSubdirs:
        dirFilter |= QDir::Files;
        // In this mode subfolders are walked but not listed, as the filter has no Dirs; without
        // QDirIterator::FollowSymlinks, links to folders are not entered.
        flags = QDirIterator::Subdirectories;
        break;
    }

    QDirIterator it(rootDir.toQString(), filters, dirFilter, flags);
    while (it.hasNext()) {
        // Each path is rootDir joined with the entry's relative path, in no guaranteed order.
        result.val.push_back(path_t(it.next()));
    }

    return result;
}

void FileSystem::setAttribute(const path_t&, Attribute) const
{
    // File attributes do not exist on the platforms served.
}

bool FileSystem::setPermissionsAllowedForAll(const path_t& path) const
{
    QFileDevice::Permissions perms = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                                     | QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    if (QFileInfo(path.toQString()).isDir()) {
        // Execute bits are set only for folders, which need them to be entered and listed.
        perms |= QFileDevice::ExeOwner | QFileDevice::ExeUser | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    }
    return QFile::setPermissions(path.toQString(), perms);
}

RetVal<ByteArray> FileSystem::readFile(const path_t& filePath) const
{
    RetVal<ByteArray> result;
    // Unlike the other overload, existence is checked first, so a missing file reports
    // FileNotExist rather than a read error.
    result.ret = exists(filePath);
    if (!result.ret.success()) {
        return result;
    }

    QFile file;
    Ret failure;
    if (!openForReading(file, filePath, failure)) {
        result.ret = make_ret(Err::FileReadError);
        return result;
    }

    const qint64 size = file.size();
    // The size is taken once after opening; bytes a growing file gains later are not read.
    if (static_cast<uint64_t>(size) > kMaxReadFileSize) {
        result.ret = tooLarge(size);
        return result;
    }
    result.val.resize(static_cast<size_t>(size));
    // An empty file skips the read and succeeds with an empty array; a short read empties the
    // result so no partial data is returned.
    if (size > 0 && !readExactly(file, result.val.data(), size)) {
        result.ret = retWithPlatformText(Err::FileReadError, file);
        result.val = ByteArray();
        return result;
    }

    result.ret = make_ret(Err::NoError);
    return result;
}

Ret FileSystem::readFile(const path_t& filePath, ByteArray& data) const
{
    QFile file;
    Ret failure;
    if (!openForReading(file, filePath, failure)) {
        return failure;
    }

    const qint64 size = file.size();
    if (static_cast<uint64_t>(size) > kMaxReadFileSize) {
        data = ByteArray();
        return tooLarge(size);
    }
    data.resize(static_cast<size_t>(size));
    // On a short read data keeps its new length with only part of it filled, so callers must check
    // the Ret before using it.
    if (size > 0 && !readExactly(file, data.data(), size)) {
        return retWithPlatformText(Err::FileReadError, file);
    }

    return make_ret(Err::NoError);
}

Ret FileSystem::writeFile(const path_t& filePath, const ByteArray& data)
{
    QSaveFile file(filePath.toQString());
    // Where the folder does not allow a temporary file beside the target, write in place.
    file.setDirectWriteFallback(true);
    // Unbuffered: a write the disk refuses (a full disk, a file size limit) fails here with the
    // system's reason. Buffered, the bytes went out only at the commit, which did not report
    // their loss: an empty file took the place of the old one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        return retWithPlatformText(Err::FileWriteError, file);
    }

    const char* bytes = reinterpret_cast<const char*>(data.constData());
    const qint64 size = static_cast<qint64>(data.size());
    qint64 done = 0;
    while (done < size) {
        // A short write gives no reason; the next one, refused, does.
        const qint64 written = file.write(bytes + done, size - done);
        if (written <= 0) {
            Ret ret = retWithPlatformText(Err::FileWriteError, file);
            // cancelWriting keeps the later commit from replacing the target, so a failed write
            // leaves the old content.
            file.cancelWriting();
            return ret;
        }
        done += written;
    }

    // commit flushes, closes and puts the temporary file in place of the target; only then does
    // the new content appear.
    if (!file.commit()) {
        return retWithPlatformText(Err::FileWriteError, file);
    }

    return make_ret(Err::NoError);
}

RetVal<StreamId> FileSystem::openStream(const path_t& filePath, OpenMode mode)
{
    RetVal<StreamId> result;
    result.val = INVALID_STREAM_ID;

    auto file = std::make_unique<QFile>(filePath.toQString());
    // WriteOnly empties an existing file, Append keeps it and writes at its end. The file is
    // opened before taking the lock, so a slow open does not hold up calls on other streams.
    QIODevice::OpenMode qtMode = (mode == OpenMode::Append) ? QIODevice::Append : QIODevice::WriteOnly;
    if (!file->open(qtMode)) {
        result.ret = retWithPlatformText(Err::FileWriteError, *file);
        return result;
    }

    std::lock_guard lock(m_mutex);
    // Ids count up from 0, so no id is handed out twice while the service lives.
    StreamId id = m_nextStreamId++;
    m_streams.emplace(id, std::move(file));
    result.ret = make_ret(Err::NoError);
    result.val = id;
    return result;
}

Ret FileSystem::writeToStream(StreamId id, const ByteArray& data, uint64_t offset)
{
    std::lock_guard lock(m_mutex);
    auto it = m_streams.find(id);
    if (it == m_streams.end()) {
        return make_ret(Err::FileWriteError);
    }

    QFile& file = *it->second;
    // With an offset the file seeks first; kNoStreamOffset continues right after the previous
    // write.
    if (offset != kNoStreamOffset) {
        if (!file.seek(static_cast<qint64>(offset))) {
            return retWithPlatformText(Err::FileWriteError, file);
        }
    }

    const qint64 size = static_cast<qint64>(data.size());
    if (size > 0) {
        qint64 written = file.write(reinterpret_cast<const char*>(data.constData()), size);
        // A partial write is an error, but the bytes already written stay in the file.
        if (written != size) {
            return retWithPlatformText(Err::FileWriteError, file);
        }
    }

    return make_ret(Err::NoError);
}

Ret FileSystem::closeStream(StreamId id)
{
    std::lock_guard lock(m_mutex);
    auto it = m_streams.find(id);
    if (it == m_streams.end()) {
        return make_ret(Err::FileWriteError);
    }

    // The entry leaves the map before flushing, so the id is unknown to later calls even when the
    // flush fails.
    std::unique_ptr<QFile> file = std::move(it->second);
    m_streams.erase(it);

    bool flushed = file->flush();
    Ret ret = flushed ? make_ret(Err::NoError) : retWithPlatformText(Err::FileWriteError, *file);
    file->close();
    return ret;
}

path_t FileSystem::canonicalFilePath(const path_t& filePath) const
{
    // QFileInfo resolves links and needs the file, so a path that does not exist gives an empty
    // result.
    return path_t(QFileInfo(filePath.toQString()).canonicalFilePath());
}

path_t FileSystem::absolutePath(const path_t& filePath) const
{
    if (isBytePath(filePath)) {
        const std::string full = absoluteBytes(filePath.toStdString());
        const size_t slash = full.rfind('/');
        // The parent of the cleaned path: '/a/b' gives '/a', and '/a' gives '/'.
        return path_t(slash == 0 ? std::string("/") : full.substr(0, slash));
    }
    return path_t(QFileInfo(filePath.toQString()).absolutePath());
}

path_t FileSystem::absoluteFilePath(const path_t& filePath) const
{
    if (isBytePath(filePath)) {
        return path_t(absoluteBytes(filePath.toStdString()));
    }
    return path_t(QFileInfo(filePath.toQString()).absoluteFilePath());
}

DateTime FileSystem::birthTime(const path_t& filePath) const
{
    // Qt's birth time is invalid where the file system records no creation time.
    return DateTime::fromQDateTime(QFileInfo(filePath.toQString()).birthTime());
}

DateTime FileSystem::lastModified(const path_t& filePath) const
{
    return DateTime::fromQDateTime(QFileInfo(filePath.toQString()).lastModified());
}

Ret FileSystem::isWritable(const path_t& filePath) const
{
    const QString path = filePath.toQString();
    QFileInfo fi(path);
    // A missing file is probed by creating and deleting it, which tests whether the folder accepts
    // new files.
    if (!fi.exists()) {
        QFile probe(path);
        if (!probe.open(QIODevice::WriteOnly)) {
            return retWithPlatformText(Err::FileWriteError, probe);
        }
        probe.close();
        probe.remove();
        return make_ret(Err::NoError);
    }

    if (fi.isWritable()) {
        return make_ret(Err::NoError);
    }

    QFile file(path);
    // An existing file that QFileInfo calls unwritable is opened for appending, not plain writing,
    // so the test leaves its content untouched.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        return retWithPlatformText(Err::FileWriteError, file);
    }
    file.close();
    return make_ret(Err::NoError);
}
