#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include "global/io/ifilesystem.h"
#include "global/modularity/inject.h"

#include "../apiobject.h"

namespace orva::api {
// Lets scripts use the file system. Fallible calls answer with a result map
// ("errcode", "success", "text", and "value" where they give data).
class FileSystemApi : public ApiObject
{
    Q_OBJECT

public:
    explicit FileSystemApi(IApiEngine* e);

    Q_INVOKABLE QString fileName(const QString& path) const;
    Q_INVOKABLE QString baseName(const QString& path) const;
    Q_INVOKABLE QVariantMap remove(const QString& path);
    Q_INVOKABLE QVariantMap clear(const QString& path);
    Q_INVOKABLE QVariantMap copy(const QString& src, const QString& dst, bool replace);
    Q_INVOKABLE QVariantMap copy(const QString& src, const QString& dst);
    // mode: "FilesInCurrentDir", "FilesAndFoldersInCurrentDir" or
    // "FilesInCurrentDirAndSubdirs" (the default); any other text is an error.
    Q_INVOKABLE QVariantMap scanFiles(const QString& rootDir, const QStringList& filters, const QString& mode) const;
    Q_INVOKABLE QVariantMap scanFiles(const QString& rootDir, const QStringList& filters) const;
    Q_INVOKABLE QVariantMap writeTextFile(const QString& filePath, const QString& str) const;
    Q_INVOKABLE QVariantMap readTextFile(const QString& filePath) const;

private:
    ivra::modularity::GlobalInject<io::IFileSystem> fileSystem;
};
}
