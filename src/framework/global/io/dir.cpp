/*
 * Forwards each directory operation to the injected file-system service. A missing service raises
 * an assertion and gives a failure value: an empty path, false or an error code.
 */
#include "dir.h"

#include "global/log.h"

#include "ioretcodes.h"

using namespace orva;
using namespace orva::io;

namespace {
IFileSystem* service()
{
    IFileSystem* s = Dir::fileSystem.get().get();
    ON_ASSERT_FAILED(s) {
        return nullptr;
    }
    return s;
}
}

Dir::Dir(const path_t& path)
    : m_path(path)
{
}

path_t Dir::absolutePath() const
{
    IFileSystem* s = service();
    return s ? s->absoluteFilePath(m_path) : path_t();
}

bool Dir::exists() const
{
    IFileSystem* s = service();
    return s && s->exists(m_path).success();
}

Ret Dir::removeRecursively()
{
    IFileSystem* s = service();
    return s ? s->remove(m_path, false) : make_ret(Err::FileRemoveError);
}

Ret Dir::mkpath() const
{
    return mkpath(m_path);
}

Ret Dir::mkpath(const path_t& path)
{
    IFileSystem* s = service();
    return s ? s->makePath(path) : make_ret(Err::MakingPathError);
}

RetVal<paths_t> Dir::scanFiles(const path_t& rootDir, const std::vector<std::string>& nameFilters, ScanMode mode)
{
    IFileSystem* s = service();
    // Without a service, the result is FileNotExist with an empty list of paths.
    if (!s) {
        RetVal<paths_t> rv;
        rv.ret = make_ret(Err::FileNotExist);
        return rv;
    }
    return s->scanFiles(rootDir, nameFilters, mode);
}

path_t Dir::fromNativeSeparators(const path_t& path)
{
    return path;
}
