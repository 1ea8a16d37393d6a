#include "localfileinfoprovider.h"

using namespace orva;

namespace tes::engraving {
LocalFileInfoProvider::LocalFileInfoProvider(const io::path_t& filePath)
    : m_path(filePath)
{
}

io::path_t LocalFileInfoProvider::path() const
{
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
}
