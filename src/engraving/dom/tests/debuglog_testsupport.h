#pragma once

#include <cstddef>
#include <string>

#include "global/tests/log_testsupport.h"

namespace tes::engraving::testing {
// Records every line, debug lines included, while it exists; the logger's level and
// destinations are put back afterwards.
class DebugLogRecorder
{
public:
    DebugLogRecorder() { ivra::logger::Logger::instance()->setLevel(ivra::logger::Level::Debug); }

    bool contains(const std::string& text) const { return count(text) > 0; }

    //! How many recorded lines contain the text.
    size_t count(const std::string& text) const { return m_sandbox.recorder.count(text); }

private:
    ivra::logger::testing::LoggerSandbox m_sandbox;
};
}
