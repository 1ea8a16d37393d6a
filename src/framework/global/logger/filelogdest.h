#pragma once

#include <cstdint>
#include <fstream>

#include "logdest.h"

namespace ivra::logger {
// Appends lines to a file, flushing each, so every line is on disk when write() returns. The
// file grows to a bound and no further: whatever a run logs (an error said for every item of a
// hostile file, say) cannot fill the disk. Past the bound one line says so and the rest is
// dropped.
class FileLogDest : public LogDest
{
public:
    //! The most a log file grows to, content it had before included.
    static constexpr uint64_t kMaxFileSize = uint64_t(16) << 20;

    FileLogDest(const std::string& path, const LogLayout& layout, uint64_t maxFileSize = kMaxFileSize);
    ~FileLogDest() override;

    std::string name() const override;
    void write(const LogMsg& logMsg) override;

private:
    std::string m_path;
    std::ofstream m_file;
    uint64_t m_maxFileSize = kMaxFileSize;
    uint64_t m_size = 0;
    bool m_full = false;
};
}
