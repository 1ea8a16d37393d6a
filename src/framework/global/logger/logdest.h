#pragma once

#include <string>

#include "loglayout.h"

namespace ivra::logger {
// Where log lines go. The logger calls write() one message at a time, under its lock.
class LogDest
{
public:
    explicit LogDest(const LogLayout& layout);
    virtual ~LogDest() = default;

    virtual std::string name() const = 0;
    virtual void write(const LogMsg& logMsg) = 0;

    LogLayout layout() const;

protected:
    LogLayout m_layout;
};
}
