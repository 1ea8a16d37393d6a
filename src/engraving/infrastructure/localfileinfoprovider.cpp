#include "localfileinfoprovider.h"

using namespace orva;

namespace tes::engraving {
LocalFileInfoProvider::LocalFileInfoProvider(const io::path_t& filePath)
    : m_path(filePath)
{
}

bool LocalFileInfoProvider::saved() const
{
    return false;
}

io::path_t LocalFileInfoProvider::path() const
{
    // The file's own path, as every other provider answers, so that callers that derive a
    // name or a folder from it get the file's
    return m_path;
}

io::path_t LocalFileInfoProvider::fileName(bool includingExtension) const
{
    return io::filename(m_path, includingExtension);
}

io::path_t LocalFileInfoProvider::absoluteDirPath() const
{
    return io::absoluteDirpath(m_path);
}

String LocalFileInfoProvider::displayName() const
{
    return String::fromUtf8(fileName(false).toStdString().c_str());
}

DateTime LocalFileInfoProvider::birthTime() const
{
    const std::shared_ptr<io::IFileSystem>& fs = fileSystem.get();
    return fs ? fs->birthTime(m_path) : DateTime();
}

DateTime LocalFileInfoProvider::lastModified() const
{
    const std::shared_ptr<io::IFileSystem>& fs = fileSystem.get();
    return fs ? fs->lastModified(m_path) : DateTime();
}

bool LocalFileInfoProvider::isNewlyCreated() const
{
    return true;
}
}
