/*
 * Appends each formatted line plus a newline to an in-memory stream, and content() returns a copy
 * of everything written so far.
 */
#include "memlogdest.h"

using namespace ivra::logger;

MemLogDest::MemLogDest(const LogLayout& layout)
    : LogDest(layout)
{
}

std::string MemLogDest::name() const
{
    return "MemLogDest";
}

void MemLogDest::write(const LogMsg& logMsg)
{
    m_stream << m_layout.output(logMsg) << "\n";
}

std::string MemLogDest::content() const
{
    return m_stream.str();
}
