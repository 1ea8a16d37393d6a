#pragma once

#include "global/modularity/inject.h"

#include "iodevice.h"
#include "ifilesystem.h"
#include "path.h"

namespace orva::io {
// A write-only stream into a file through the file-system service's numbered
// streams, for outputs that should not be held in memory. Opens WriteOnly
// (emptying the file) or Append; it cannot be read.
class FileStream : public IODevice
{
public:
    static inline ivra::modularity::GlobalThreadSafeInject<IFileSystem> fileSystem;

    explicit FileStream(const path_t& filePath);
    ~FileStream() override;

    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;

    path_t filePath() const { return m_filePath; }

protected:
    bool doOpen(OpenMode m) override;
    void doClose() override;
    size_t dataSize() const override;
    const uint8_t* rawData() const override;
    bool resizeData(size_t size) override;
    size_t writeData(const uint8_t* data, size_t len) override;

private:
    void closeStream();

    path_t m_filePath;
    size_t m_dataSize = 0;
    StreamId m_streamId = INVALID_STREAM_ID;
    size_t m_streamPos = 0;
};
}
