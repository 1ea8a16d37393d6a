#pragma once

#include "global/modularity/inject.h"
#include "global/types/ret.h"

#include "iodevice.h"
#include "ifilesystem.h"
#include "path.h"

namespace orva::io {
// A whole file held in memory: loaded when opened for reading, written back through
// the file-system service on every write. After a successful write the file holds
// exactly the device's data; a write that only adds bytes at the end appends them
// instead of writing the whole file again, so writing a file in many pieces stays
// linear.
class File : public IODevice
{
public:
    static inline ivra::modularity::GlobalThreadSafeInject<IFileSystem> fileSystem;

    File() = default;
    explicit File(const path_t& filePath);
    ~File() override;

    File(const File&) = delete;
    File& operator=(const File&) = delete;

    path_t filePath() const { return m_filePath; }

    bool exists() const;
    //! A directory at the path goes with its content.
    bool remove();

    static bool exists(const path_t& filePath);
    static bool remove(const path_t& filePath);
    static bool copy(const path_t& srcPath, const path_t& dstPath, bool replace = false);
    //! Any failure is FileReadError (406).
    static Ret readFile(const path_t& filePath, ByteArray& out);
    static Ret writeFile(const path_t& filePath, const ByteArray& data);
    static bool setPermissionsAllowedForAll(const path_t& filePath);

protected:
    bool doOpen(OpenMode m) override;
    size_t dataSize() const override;
    const uint8_t* rawData() const override;
    bool resizeData(size_t size) override;
    size_t writeData(const uint8_t* data, size_t len) override;

    //! The service, or null (with an assertion) when none is registered.
    static IFileSystem* fs();

private:
    bool appendToFile(const uint8_t* data, size_t len);

    path_t m_filePath;
    ByteArray m_data;
    // How many leading bytes of m_data the file is known to hold (npos: unknown).
    size_t m_synced = std::string::npos;
};
}
