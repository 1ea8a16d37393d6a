/*
 * Extracts an archive into a folder in two passes over the container's entry list. The first pass
 * reads only the directory: it rejects duplicate names, unsafe names and a declared total over the
 * budget before anything touches the disk. The second pass creates folders and writes files,
 * checking each path for symbolic links on disk and counting the bytes actually read against the
 * budget. A Created record notes every folder and new file made along the way, so a failure in the
 * second pass removes them again.
 */
#include "zipunpack.h"

#include <unordered_set>
#include <vector>

#include <QFileInfo>

#include "global/io/file.h"
#include "global/io/ioretcodes.h"
#include "global/log.h"

#include "internal/zipcontainer.h"

using namespace orva;

namespace {
// Rejects any segment between slashes that is exactly "..", while empty segments such as those in
// "a//b" or after a trailing slash pass. For "a/../b" the first segment is "a" and the second runs
// from 2 to 4; its length is 2 and it equals "..", so the name is refused.
bool isSafeEntryName(const std::string& name)
{
    if (name.empty() || name.front() == '/') {
        return false;
    }
    if (name.find('\0') != std::string::npos || name.find('\\') != std::string::npos) {
        return false;
    }
    // "C:" would name a drive where such names mean one.
    if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]))) {
        return false;
    }

    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) {
            end = name.size();
        }
        if (name.compare(start, end - start, "..") == 0 && end - start == 2) {
            return false;
        }
        start = end + 1;
    }
    return true;
}

// True when some existing part of dir/relPath is a symbolic link, which could lead
// the writing out of the destination.
bool leadsThroughLink(const io::path_t& dir, const std::string& relPath)
{
    // Appends one segment of relPath at a time to dir and stops at the first part that does not
    // exist, since nothing below a missing part can be a link yet. For "a/b" it checks dir/a and
    // then dir/a/b; dir itself is not checked.
    std::string current = dir.toStdString();
    size_t start = 0;
    while (start < relPath.size()) {
        size_t end = relPath.find('/', start);
        if (end == std::string::npos) {
            end = relPath.size();
        }
        if (end > start) {
            current += '/';
            current.append(relPath, start, end - start);
            QFileInfo fi(QString::fromStdString(current));
            if (fi.isSymLink()) {
                return true;
            }
            if (!fi.exists()) {
                return false;
            }
        }
        start = end + 1;
    }
    return false;
}

Ret refuse(const std::string& name)
{
    // Every unsafe name, whether found in the directory or on the way, gives a write error.
    LOG_ERROR() << "Zip: refusing the unsafe entry name: " << name;
    return Ret(static_cast<int>(io::Err::FileWriteError), "Unsafe entry name in the archive: " + name);
}

Ret readFailure(const std::string& text)
{
    // Read failures and budget overruns both use this, with the text both logged and carried in
    // the Ret.
    LOG_ERROR() << "Zip: " << text;
    return Ret(static_cast<int>(io::Err::FileReadError), text);
}

// What one unpack created, so that a failure can take it back.
class Created
{
public:
    explicit Created(io::IFileSystem* fs)
        : m_fs(fs) {}

    // makePath that remembers each folder it had to create.
    Ret makePath(const io::path_t& dir)
    {
        // Climbs from dir towards the root while the path does not exist, so missing lists the
        // absent folders deepest first; the parent == p test stops at a root. They are recorded
        // only if makePath succeeds, reversed so that m_dirs lists parents before children.
        std::vector<io::path_t> missing;
        for (io::path_t p = dir; !p.empty() && !m_fs->exists(p).success();) {
            missing.push_back(p);
            const io::path_t parent = io::dirpath(p);
            if (parent == p) {
                break;
            }
            p = parent;
        }
        Ret ret = m_fs->makePath(dir);
        if (ret.success()) {
            m_dirs.insert(m_dirs.end(), missing.rbegin(), missing.rend());
        }
        return ret;
    }

    // Called only for files that did not exist before they were written.
    void addFile(const io::path_t& file) { m_files.push_back(file); }

    // Newest first: files, then folders from the deepest up; a folder that is not
    // empty (something else was put there meanwhile) stays.
    void removeAll()
    {
        for (auto it = m_files.rbegin(); it != m_files.rend(); ++it) {
            m_fs->remove(*it);
        }
        // Walking m_dirs backwards removes each child folder before its parent.
        for (auto it = m_dirs.rbegin(); it != m_dirs.rend(); ++it) {
            m_fs->remove(*it, true);
        }
        m_files.clear();
        m_dirs.clear();
    }

private:
    io::IFileSystem* m_fs = nullptr;
    std::vector<io::path_t> m_files;
    std::vector<io::path_t> m_dirs;
};
}

Ret ZipUnpack::unpack(const io::path_t& zipPath, const io::path_t& dirPath, uint64_t outputBudget)
{
    // Without a file system nothing can be created or taken back, so the unpack stops here.
    io::IFileSystem* fs = fileSystem.get().get();
    ON_ASSERT_FAILED(fs) {
        return io::make_ret(io::Err::GenericError);
    }

    io::File file(zipPath);
    // The open result is not checked; the container's status after the listing tells whether the
    // archive could be read.
    file.open(io::IODevice::ReadOnly);
    ZipContainer zip(&file);
    const std::vector<ZipContainer::FileInfo> entries = zip.fileInfoList();
    if (zip.status() != ZipContainer::NoError) {
        LOG_ERROR() << "Zip: failed to read the archive: " << zipPath;
        return io::make_ret(io::Err::FileReadError);
    }

    // Everything that can be known from the directory is checked before writing.
    std::unordered_set<std::string> names;
    uint64_t declared = 0;
    for (const ZipContainer::FileInfo& entry : entries) {
        // Entries that are neither folder, file nor link are skipped in both passes and are
        // neither named nor counted.
        if (!entry.isDir && !entry.isFile && !entry.isSymLink) {
            continue;
        }
        // The duplicate test comes before the link skip, so links share the name set with files
        // and folders.
        if (!names.insert(entry.filePath).second) {
            return readFailure("more than one entry is named " + entry.filePath);
        }
        // Links are only named; their names and sizes are not checked here, and the second pass
        // writes only folders and files.
        if (entry.isSymLink) {
            continue;
        }
        if (!isSafeEntryName(entry.storedPath) || !isSafeEntryName(entry.filePath)) {
            return refuse(entry.storedPath);
        }
        // Folder sizes are added as well. With a budget of 100 and entries of 60 and 50, declared
        // reaches 110 at the second one and the unpack fails before writing anything.
        declared += entry.size;
        if (declared > outputBudget) {
            return readFailure("the archive unpacks to more than " + std::to_string(outputBudget) + " bytes");
        }
    }

    Created created(fs);
    // If the destination itself had to be created it is recorded too, so a later failure removes
    // it again.
    Ret ret = created.makePath(dirPath);
    if (!ret.success()) {
        return ret;
    }

    uint64_t written = 0;
    // A failed folder creation uses continue, and the ret.success() test in the loop condition is
    // what stops the loop then.
    for (size_t i = 0; i < entries.size() && ret.success(); ++i) {
        const ZipContainer::FileInfo& entry = entries[i];
        if (!entry.isDir && !entry.isFile) {
            continue;
        }

        // Checked for each entry against what is on disk at that moment, just before anything is
        // made under that path.
        if (leadsThroughLink(dirPath, entry.filePath)) {
            ret = refuse(entry.storedPath);
            break;
        }

        const io::path_t fullPath = dirPath + "/" + entry.filePath;
        if (entry.isDir) {
            ret = created.makePath(fullPath);
            continue;
        }

        ret = created.makePath(io::dirpath(fullPath));
        if (!ret.success()) {
            break;
        }
        // By place, not by name: exactly the entry listed here.
        const ByteArray data = zip.entryData(i);
        // A damaged entry stops the unpack instead of writing partial data.
        if (zip.status() != ZipContainer::NoError) {
            ret = readFailure("failed to read the entry " + entry.filePath);
            break;
        }
        // The bytes actually read are counted, since the declared sizes need not match the data.
        written += data.size();
        if (written > outputBudget) {
            ret = readFailure("the archive unpacks to more than " + std::to_string(outputBudget) + " bytes");
            break;
        }
        // Existence is tested before writing, so that only files this call brought into being are
        // recorded for removal.
        const bool existed = fs->exists(fullPath).success();
        ret = io::File::writeFile(fullPath, data);
        if (ret.success() && !existed) {
            created.addFile(fullPath);
        }
    }

    // First-pass failures return before anything exists; every failure after that reaches this
    // point and undoes what was created.
    if (!ret.success()) {
        created.removeAll();
    }
    return ret;
}
