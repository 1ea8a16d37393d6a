/*
 * Keeps the file's whole content in m_data, loaded in doOpen and written back in writeData.
 * m_synced tracks how much of m_data the file on disk is known to hold. A write that extends the
 * data exactly at the synced end is appended through a stream; any other write, or a failed
 * append, rewrites the whole file. The static helpers forward to the injected file-system service
 * and give false or an error code when it is missing.
 */
#include "file.h"

#include <cstring>

#include "global/log.h"

#include "ioretcodes.h"

using namespace orva;
using namespace orva::io;

namespace {
// Marks m_synced as not known, which sends the next write down the full-rewrite path.
constexpr size_t kUnknown = std::string::npos;
}

File::File(const path_t& filePath)
    : m_filePath(filePath)
{
}

File::~File()
{
    // Marked closed without the close hook.
    close();
}

IFileSystem* File::fs()
{
    IFileSystem* service = fileSystem.get().get();
    ON_ASSERT_FAILED(service) {
        return nullptr;
    }
    return service;
}

bool File::exists() const
{
    return exists(m_filePath);
}

bool File::remove()
{
    return remove(m_filePath);
}

bool File::exists(const path_t& filePath)
{
    IFileSystem* s = fs();
    return s && s->exists(filePath).success();
}

bool File::remove(const path_t& filePath)
{
    IFileSystem* s = fs();
    return s && s->remove(filePath, false).success();
}

bool File::copy(const path_t& srcPath, const path_t& dstPath, bool replace)
{
    IFileSystem* s = fs();
    return s && s->copy(srcPath, dstPath, replace).success();
}

Ret File::readFile(const path_t& filePath, ByteArray& out)
{
    IFileSystem* s = fs();
    if (!s || !s->readFile(filePath, out).success()) {
        return make_ret(Err::FileReadError);
    }
    return Ret(static_cast<int>(Err::NoError));
}

Ret File::writeFile(const path_t& filePath, const ByteArray& data)
{
    IFileSystem* s = fs();
    if (!s) {
        return make_ret(Err::FileWriteError);
    }
    return s->writeFile(filePath, data);
}

bool File::setPermissionsAllowedForAll(const path_t& filePath)
{
    IFileSystem* s = fs();
    return s && s->setPermissionsAllowedForAll(filePath);
}

bool File::doOpen(OpenMode m)
{
    // Reset first, so a failed or write-only open leaves later writes on the full-rewrite path.
    m_synced = kUnknown;

    IFileSystem* s = fs();
    if (!s) {
        setError(static_cast<int>(Err::GenericError), "no file system");
        return false;
    }

    if (m == WriteOnly) {
        // The file stays untouched until the first write replaces its content.
        Ret ret = s->isWritable(m_filePath);
        if (!ret.success()) {
            setError(ret.code(), ret.text());
            return false;
        }
        return true;
    }

    // A missing file fails only in ReadOnly mode; other modes open without loading anything.
    if (!s->exists(m_filePath).success()) {
        if (m == ReadOnly) {
            setError(static_cast<int>(Err::FileReadError), "Opening non-existent file called on a read-only mode");
            return false;
        }
        return true;
    }

    // Cleared first, so readFile fills an empty array.
    m_data = ByteArray();
    Ret ret = s->readFile(m_filePath, m_data);
    if (!ret.success()) {
        setError(ret.code(), ret.text());
        return false;
    }
    // All loaded bytes match the file, so a write right after them can take the append path.
    m_synced = m_data.size();
    return true;
}

size_t File::dataSize() const
{
    return m_data.size();
}

const uint8_t* File::rawData() const
{
    return m_data.constData();
}

bool File::resizeData(size_t size)
{
    m_data.resize(size);
    return true;
}

bool File::appendToFile(const uint8_t* data, size_t len)
{
    IFileSystem* s = fs();
    // There is no null check of s here because writeData calls this only after checking the
    // service.
    RetVal<StreamId> stream = s->openStream(m_filePath, io::OpenMode::Append);
    if (!stream.ret.success()) {
        return false;
    }
    Ret ret = s->writeToStream(stream.val, ByteArray::fromRawData(data, len));
    // The stream is closed even when the write to it failed.
    Ret closed = s->closeStream(stream.val);
    return ret.success() && closed.success();
}

size_t File::writeData(const uint8_t* data, size_t len)
{
    IFileSystem* s = fs();
    if (!s) {
        setError(static_cast<int>(Err::FileWriteError), "no file system");
        return 0;
    }

    const size_t at = pos();
    std::memcpy(m_data.data() + at, data, len);

    // Example: after 100 bytes were loaded, a 20-byte write at position 100 that leaves size 120
    // is appended. A write at position 50, or any write after a failed rewrite, writes all of
    // m_data.
    const bool pureAppend = m_synced != kUnknown && at == m_synced && at + len == m_data.size();
    if (pureAppend && appendToFile(data, len)) {
        m_synced += len;
        return len;
    }

    Ret ret = s->writeFile(m_filePath, m_data);
    if (!ret.success()) {
        // After a failed rewrite the file's content is unknown, so later writes rewrite
        // everything.
        m_synced = kUnknown;
        setError(ret.code(), ret.text());
        return 0;
    }

    m_synced = m_data.size();
    return len;
}
