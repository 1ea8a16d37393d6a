/*
 * Helpers for the io tests. ensureFileSystem puts a real FileSystem into the global container.
 * dataPath builds a path under the io folder of the test data in the source tree. writeRaw and
 * readRaw move bytes with QFile directly, so a test can set up or inspect a file without the code
 * under test.
 */
#pragma once

#include <string>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include "global/io/internal/filesystem.h"
#include "global/io/path.h"
#include "global/modularity/ioc.h"
#include "global/modularity/modulesioc.h"
#include "testing/testpaths.h"

namespace orva::io::iotest {
// The file classes reach the disk through the registered service; tests register
// the real one once per process.
inline void ensureFileSystem()
{
    // Before registering, the lookup checks for any earlier registration, so a file system
    // registered elsewhere is left in place.
    static const bool registered = [] {
        auto* ioc = ivra::modularity::globalIoc();
        if (!ioc->resolve<IFileSystem>("tests", "")) {
            ioc->registerExport<IFileSystem>("global", new FileSystem());
        }
        return true;
    }();
    (void)registered;
}

inline path_t dataPath(const std::string& name)
{
    return path_t(std::string(testpaths::sourceDir()) + "/src/framework/global/tests/data/io/" + name);
}

inline bool writeRaw(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // Succeeds only when the file opens and every byte is written; a short write counts as
    // failure.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

inline QByteArray readRaw(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened gives an empty array, the same as an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
}
