#include "zipunpack.h"

#include <QFileInfo>

#include "global/io/file.h"
#include "global/io/ioretcodes.h"
#include "global/log.h"

#include "internal/zipcontainer.h"

using namespace orva;

namespace {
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
    LOG_ERROR() << "Zip: refusing the unsafe entry name: " << name;
    return Ret(static_cast<int>(io::Err::FileWriteError), "Unsafe entry name in the archive: " + name);
}
}

Ret ZipUnpack::unpack(const io::path_t& zipPath, const io::path_t& dirPath)
{
    io::IFileSystem* fs = fileSystem.get().get();
    ON_ASSERT_FAILED(fs) {
        return io::make_ret(io::Err::GenericError);
    }

    Ret ret = fs->makePath(dirPath);
    if (!ret.success()) {
        return ret;
    }

    io::File file(zipPath);
    file.open(io::IODevice::ReadOnly);
    ZipContainer zip(&file);
    const std::vector<ZipContainer::FileInfo> entries = zip.fileInfoList();
    if (zip.status() != ZipContainer::NoError) {
        LOG_ERROR() << "Zip: failed to read the archive: " << zipPath;
        return io::make_ret(io::Err::FileReadError);
    }

    ret = io::make_ret(io::Err::NoError);
    for (const ZipContainer::FileInfo& entry : entries) {
        if (!entry.isDir && !entry.isFile) {
            continue;
        }

        if (!isSafeEntryName(entry.storedPath) || !isSafeEntryName(entry.filePath)) {
            return refuse(entry.storedPath);
        }
        if (leadsThroughLink(dirPath, entry.filePath)) {
            return refuse(entry.storedPath);
        }

        const io::path_t fullPath = dirPath + "/" + entry.filePath;
        if (entry.isDir) {
            ret = fs->makePath(fullPath);
        } else {
            ret = fs->makePath(io::dirpath(fullPath));
            if (ret.success()) {
                ByteArray data = zip.fileData(entry.filePath);
                if (zip.status() != ZipContainer::NoError) {
                    LOG_ERROR() << "Zip: failed to read the entry " << entry.filePath;
                    return io::make_ret(io::Err::FileReadError);
                }
                ret = io::File::writeFile(fullPath, data);
            }
        }

        if (!ret.success()) {
            return ret;
        }
    }

    return ret;
}
