#pragma once

#include <sstream>

#include "logdest.h"

namespace ivra::logger {
// Keeps the lines in memory; content() is read when nothing writes.
class MemLogDest : public LogDest
{
public:
    explicit MemLogDest(const LogLayout& layout);

    std::string name() const override;
    void write(const LogMsg& logMsg) override;

    std::string content() const;

private:
    std::stringstream m_stream;
};
}
