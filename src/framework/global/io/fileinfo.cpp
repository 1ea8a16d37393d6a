/*
 * Answers questions about one path, kept as a String. Name parts and the parent folder come from
 * the text alone. Existence, kind, resolved paths and times come from the injected file-system
 * service; without it, after an assertion, these give None, false, an empty string or a null time.
 */
#include "fileinfo.h"

#include "global/log.h"
#include "global/types/datetime.h"

#include "dir.h"

using namespace orva;
using namespace orva::io;

namespace {
IFileSystem* fileInfoService()
{
    IFileSystem* s = FileInfo::fileSystem.get().get();
    ON_ASSERT_FAILED(s) {
        return nullptr;
    }
    return s;
}
}

FileInfo::FileInfo(const path_t& filePath)
    : m_filePath(filePath.toString())
{
}

String FileInfo::fileName() const
{
    return filename(path_t(m_filePath), true).toString();
}

String FileInfo::suffix() const
{
    return doSuffix(m_filePath);
}

String FileInfo::completeBaseName() const
{
    return completeBasename(path_t(m_filePath)).toString();
}

String FileInfo::baseName() const
{
    return basename(path_t(m_filePath)).toString();
}

String FileInfo::path() const
{
    // Examples: a/b.txt gives a, b.txt gives ., /b.txt gives /. A trailing slash is not stripped,
    // so a/b/ gives a/b.
    size_t slash = m_filePath.lastIndexOf(u'/');
    if (slash == nidx) {
        return String(u".");
    }
    if (slash == 0) {
        return String(u"/");
    }
    return m_filePath.left(slash);
}

path_t FileInfo::dirPath() const
{
    return dirpath(path_t(m_filePath));
}

Dir FileInfo::dir() const
{
    return Dir(dirPath());
}

bool FileInfo::isAbsolute() const
{
    return io::isAbsolute(path_t(m_filePath));
}

bool FileInfo::isRelative() const
{
    return !isAbsolute();
}

bool FileInfo::exists() const
{
    return exists(path_t(m_filePath));
}

EntryType FileInfo::entryType() const
{
    IFileSystem* s = fileInfoService();
    return s ? s->entryType(path_t(m_filePath)) : EntryType::None;
}

String FileInfo::canonicalFilePath() const
{
    IFileSystem* s = fileInfoService();
    return s ? s->canonicalFilePath(path_t(m_filePath)).toString() : String();
}

String FileInfo::absolutePath() const
{
    IFileSystem* s = fileInfoService();
    return s ? s->absolutePath(path_t(m_filePath)).toString() : String();
}

String FileInfo::absoluteFilePath() const
{
    IFileSystem* s = fileInfoService();
    return s ? s->absoluteFilePath(path_t(m_filePath)).toString() : String();
}

DateTime FileInfo::birthTime() const
{
    IFileSystem* s = fileInfoService();
    return s ? s->birthTime(path_t(m_filePath)) : DateTime();
}

DateTime FileInfo::lastModified() const
{
    IFileSystem* s = fileInfoService();
    return s ? s->lastModified(path_t(m_filePath)) : DateTime();
}

bool FileInfo::exists(const path_t& filePath)
{
    IFileSystem* s = fileInfoService();
    return s && s->exists(filePath).success();
}

String FileInfo::suffix(const path_t& filePath)
{
    return doSuffix(filePath.toString());
}

// Examples: /x/a.tar.gz gives gz and .bashrc gives bashrc. /x.y/file gives an empty suffix because
// the last dot lies before the last slash, and a name ending in a dot also gives an empty suffix.
String FileInfo::doSuffix(const String& filePath)
{
    size_t dot = filePath.lastIndexOf(u'.');
    if (dot == nidx) {
        return String();
    }
    size_t slash = filePath.lastIndexOf(u'/');
    if (slash == nidx || dot > slash) {
        return filePath.mid(dot + 1);
    }
    return String();
}
