#pragma once

#include "logtypes.h"
#include "logstream.h"

namespace ivra::logger {
// One log statement: the message is stamped when the statement begins and
// written through the logger when it ends.
class LogInput
{
public:
    LogInput(const Type& type, const std::string_view& tag, const Color& color);
    ~LogInput();

    LogInput(const LogInput&) = delete;
    LogInput& operator=(const LogInput&) = delete;

    Stream& stream() { return m_stream; }

    // printf-style text; anything beyond 2047 characters is cut.
    Stream& stream(const char* format, ...) __attribute__((format(printf, 2, 3)));

private:
    LogMsg m_msg;
    Stream m_stream;
};
}
