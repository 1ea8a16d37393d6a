#pragma once

#include <fstream>

#include "logdest.h"

namespace ivra::logger {
// Appends lines to a file, flushing each, so every line is on disk when write() returns.
class FileLogDest : public LogDest
{
public:
    FileLogDest(const std::string& path, const LogLayout& layout);
    ~FileLogDest() override;

    std::string name() const override;
    void write(const LogMsg& logMsg) override;

private:
    std::string m_path;
    std::ofstream m_file;
};
}
