#pragma once

#include <string>

#include "log_testsupport.h"

namespace orva::testutils {
// Every line the logger wrote while the sandbox lived, one per line.
inline std::string logText(const ivra::logger::testing::LoggerSandbox& log)
{
    std::string text;
    for (const std::string& line : log.recorder.lines) {
        text += line + "\n";
    }
    return text;
}
}
