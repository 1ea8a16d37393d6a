/*
 * Sends an IODevice's writes straight to a file through one numbered stream of the file-system
 * service, holding no data in memory. doOpen sets the starting size and opens the stream,
 * writeData forwards each chunk, and closeStream gives the id back from doClose or the destructor.
 */
#include "filestream.h"

#include "global/log.h"

#include "ioretcodes.h"

using namespace orva;
using namespace orva::io;

FileStream::FileStream(const path_t& filePath)
    : m_filePath(filePath)
{
}

FileStream::~FileStream()
{
    closeStream();
}

void FileStream::closeStream()
{
    // Closing twice, or closing a device whose stream never opened, does nothing.
    if (m_streamId == INVALID_STREAM_ID) {
        return;
    }
    if (IFileSystem* s = fileSystem.get().get()) {
        s->closeStream(m_streamId);
    }
    m_streamId = INVALID_STREAM_ID;
}

bool FileStream::doOpen(OpenMode m)
{
    closeStream();

    IFileSystem* s = fileSystem.get().get();
    ON_ASSERT_FAILED(s) {
        setError(static_cast<int>(Err::GenericError), "no file system");
        return false;
    }

    io::OpenMode streamMode = io::OpenMode::WriteOnly;
    if (m == Append) {
        RetVal<uint64_t> size = s->fileSize(m_filePath);
        // Append starts from the file's current size, so a device position equal to it writes at
        // the end; a size that cannot be read counts as 0.
        m_dataSize = size.ret.success() ? static_cast<size_t>(size.val) : 0;
        streamMode = io::OpenMode::Append;
    } else if (m == WriteOnly) {
        m_dataSize = 0;
    } else {
        setError(static_cast<int>(Err::FileWriteError), "FileStream supports only WriteOnly and Append modes");
        return false;
    }

    RetVal<StreamId> stream = s->openStream(m_filePath, streamMode);
    if (!stream.ret.success()) {
        setError(stream.ret.code(), stream.ret.text());
        return false;
    }

    m_streamId = stream.val;
    m_streamPos = m_dataSize;
    return true;
}

void FileStream::doClose()
{
    closeStream();
}

size_t FileStream::dataSize() const
{
    return m_dataSize;
}

const uint8_t* FileStream::rawData() const
{
    return nullptr;
}

bool FileStream::resizeData(size_t size)
{
    m_dataSize = size;
    return true;
}

size_t FileStream::writeData(const uint8_t* data, size_t len)
{
    ON_ASSERT_FAILED(m_streamId != INVALID_STREAM_ID) {
        return 0;
    }

    IFileSystem* s = fileSystem.get().get();
    ON_ASSERT_FAILED(s) {
        return 0;
    }

    const size_t at = pos();
    // Only a jump away from where the last write ended sends an offset: after 10 bytes written at
    // 0, a write at 10 streams on, while a write at 4 makes the service seek to 4.
    const uint64_t offset = (at == m_streamPos) ? kNoStreamOffset : static_cast<uint64_t>(at);
    Ret ret = s->writeToStream(m_streamId, ByteArray::fromRawData(data, len), offset);
    if (!ret.success()) {
        setError(ret.code(), ret.text());
        return 0;
    }

    m_streamPos = at + len;
    return len;
}
