/*
 * Gives scripts file operations by passing each call to the global file system service and turning
 * its Ret or RetVal into a result map. Each call that needs the service checks for it first;
 * without it the map carries an internal error reading "no file system service". Overloads without
 * the last argument forward with a default: copy then never replaces an existing file, and
 * scanFiles walks subfolders. Texts are written and read as UTF-8.
 */
#include "filesystemapi.h"

#include <string>
#include <vector>

#include "global/io/fileinfo.h"
#include "global/log.h"

#include "../apiutils.h"

using namespace orva;
using namespace orva::api;

namespace {
// The error every service-dependent call returns when the file system service is absent.
Ret noService()
{
    return Ret(static_cast<int>(Ret::Code::InternalError), "no file system service");
}
}

FileSystemApi::FileSystemApi(IApiEngine* e)
    : ApiObject(e)
{
}

QString FileSystemApi::fileName(const QString& path) const
{
    return io::FileInfo(io::path_t(path)).fileName().toQString();
}

QString FileSystemApi::baseName(const QString& path) const
{
    return io::FileInfo(io::path_t(path)).baseName().toQString();
}

QVariantMap FileSystemApi::remove(const QString& path)
{
    const auto& fs = fileSystem.get();
    return retToJs(fs ? fs->remove(io::path_t(path), false) : noService());
}

QVariantMap FileSystemApi::clear(const QString& path)
{
    const auto& fs = fileSystem.get();
    return retToJs(fs ? fs->clear(io::path_t(path)) : noService());
}

QVariantMap FileSystemApi::copy(const QString& src, const QString& dst, bool replace)
{
    const auto& fs = fileSystem.get();
    return retToJs(fs ? fs->copy(io::path_t(src), io::path_t(dst), replace) : noService());
}

QVariantMap FileSystemApi::copy(const QString& src, const QString& dst)
{
    return copy(src, dst, false);
}

QVariantMap FileSystemApi::scanFiles(const QString& rootDir, const QStringList& filters, const QString& mode) const
{
    // Every branch below sets the mode or returns, so this first value is always overwritten.
    io::ScanMode scanMode = io::ScanMode::FilesInCurrentDirAndSubdirs;
    if (mode == QLatin1String("FilesInCurrentDir")) {
        scanMode = io::ScanMode::FilesInCurrentDir;
    } else if (mode == QLatin1String("FilesAndFoldersInCurrentDir")) {
        scanMode = io::ScanMode::FilesAndDirsInCurrentDir;
    } else if (mode == QLatin1String("FilesInCurrentDirAndSubdirs")) {
        scanMode = io::ScanMode::FilesInCurrentDirAndSubdirs;
    } else {
        // A mistyped mode must not quietly widen the scan to every subfolder.
        LOGE() << "unknown mode: " << mode;
        // The map gets "success" false, a NotSupported code and, as "value", an empty list.
        return retValToJs(RetVal<io::paths_t>::make_ret(static_cast<int>(Ret::Code::NotSupported),
                                                        "unknown mode: " + mode.toStdString()));
    }

    const auto& fs = fileSystem.get();
    if (!fs) {
        // The result keeps its "value" entry too, as an empty list.
        return retValToJs(RetVal<io::paths_t>(noService()));
    }

    std::vector<std::string> nameFilters;
    // Name filters reach the service as std::string, one per script filter, in the same order.
    nameFilters.reserve(static_cast<size_t>(filters.size()));
    for (const QString& f : filters) {
        nameFilters.push_back(f.toStdString());
    }
    return retValToJs(fs->scanFiles(io::path_t(rootDir), nameFilters, scanMode));
}

QVariantMap FileSystemApi::scanFiles(const QString& rootDir, const QStringList& filters) const
{
    return scanFiles(rootDir, filters, QStringLiteral("FilesInCurrentDirAndSubdirs"));
}

QVariantMap FileSystemApi::writeTextFile(const QString& filePath, const QString& str) const
{
    const auto& fs = fileSystem.get();
    if (!fs) {
        return retToJs(noService());
    }
    // The text is encoded as UTF-8 and its byte count passed along with the data.
    const QByteArray utf8 = str.toUtf8();
    return retToJs(fs->writeFile(io::path_t(filePath), ByteArray(utf8.constData(), static_cast<size_t>(utf8.size()))));
}

QVariantMap FileSystemApi::readTextFile(const QString& filePath) const
{
    const auto& fs = fileSystem.get();
    if (!fs) {
        return retValToJs(RetVal<QString>(noService()));
    }
    // The text is decoded whatever the result, so a failed read still carries a "value" built from
    // whatever bytes readFile gave.
    const RetVal<ByteArray> data = fs->readFile(io::path_t(filePath));
    RetVal<QString> text;
    // The read's Ret passes through unchanged, so success, code and text are the file system's
    // own.
    text.ret = data.ret;
    text.val = QString::fromUtf8(reinterpret_cast<const char*>(data.val.constData()),
                                 static_cast<qsizetype>(data.val.size()));
    return retValToJs(text);
}
