/*
 * Builds one message per statement: the constructor stamps type, tag, color, time and thread, the
 * text collects in the stream, and the destructor sends the finished message to the logger.
 */
#include "loginput.h"

#include <cstdarg>
#include <cstdio>

#include "logger.h"

using namespace ivra::logger;

LogInput::LogInput(const Type& type, const std::string_view& tag, const Color& color)
    : m_msg(type, tag, color)
{
}

LogInput::~LogInput()
{
    m_msg.message = m_stream.str();
    Logger::instance()->write(m_msg);
}

Stream& LogInput::stream(const char* format, ...)
{
    // Bounded: a long message is cut, never written past the buffer.
    char buf[2048];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buf, sizeof(buf), format, args);
    va_end(args);
    // A negative result is an encoding error and zero means empty text; in both cases nothing is
    // appended.
    if (n > 0) {
        m_stream << buf;
    }
    return m_stream;
}
