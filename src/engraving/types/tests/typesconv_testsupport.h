/*
 * Provides std::string views of the library's string types so gtest can compare and print them,
 * and a fixture base whose log recorder lets tests count recorded lines by substring.
 */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "global/tests/log_testsupport.h"
#include "global/types/string.h"
#include "global/types/translatablestring.h"

namespace tes::engraving::typestests {
inline std::string str(const orva::AsciiStringView& v)
{
    // A view with no ascii pointer yields an empty string instead of building one from null.
    return v.ascii() ? std::string(v.ascii(), v.size()) : std::string();
}

inline std::string str(const orva::String& s)
{
    return s.toStdString();
}

inline std::string str(const orva::TranslatableString& s)
{
    return s.str.toStdString();
}

inline std::string context(const orva::TranslatableString& s)
{
    return s.context ? std::string(s.context) : std::string();
}

// Runs each test with the process logger lent to a recorder, and counts its lines.
class LoggedTest : public ::testing::Test
{
protected:
    // Counts lines containing the needle anywhere, so a line with two hits counts once.
    size_t count(const std::string& needle) const
    {
        return std::count_if(m_log.recorder.lines.cbegin(), m_log.recorder.lines.cend(), [&needle](const std::string& line) {
            return line.find(needle) != std::string::npos;
        });
    }

    bool logged(const std::string& needle) const { return count(needle) > 0; }
    size_t lineCount() const { return m_log.recorder.lines.size(); }
    void clearLog()
    {
        m_log.recorder.lines.clear();
        m_log.recorder.msgs.clear();
    }

    // Acts on the process-wide logger instance, not on the sandbox.
    void setLevel(ivra::logger::Level level) { ivra::logger::Logger::instance()->setLevel(level); }

    ivra::logger::testing::LoggerSandbox m_log;
};
}
