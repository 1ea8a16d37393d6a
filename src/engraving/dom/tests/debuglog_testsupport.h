#pragma once

#include <string>

#include "global/tests/log_testsupport.h"

namespace tes::engraving::testing {
// Records every line, debug lines included, while it exists; the logger's level and
// destinations are put back afterwards.
class DebugLogRecorder
{
public:
    DebugLogRecorder() { ivra::logger::Logger::instance()->setLevel(ivra::logger::Level::Debug); }

    bool contains(const std::string& text) const
    {
        for (const std::string& l : m_sandbox.recorder.lines) {
            if (l.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

private:
    ivra::logger::testing::LoggerSandbox m_sandbox;
};
}
