#pragma once

#include <string>
#include <vector>

#include "global/logger/logdest.h"
#include "global/logger/logger.h"

namespace tes::engraving::testing {
// Records what the logger writes while a test runs.
class LogRecorder : public ivra::logger::LogDest
{
public:
    LogRecorder()
        : LogDest(ivra::logger::LogLayout("${type}|${tag}|${message}"))
    {
        ivra::logger::Logger::instance()->addDest(this);
    }

    ~LogRecorder() override { ivra::logger::Logger::instance()->removeDest(this); }

    std::string name() const override { return "LogRecorder"; }
    void write(const ivra::logger::LogMsg& msg) override { lines.push_back(m_layout.output(msg)); }

    bool contains(const std::string& text) const
    {
        for (const std::string& l : lines) {
            if (l.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    std::vector<std::string> lines;
};
}
