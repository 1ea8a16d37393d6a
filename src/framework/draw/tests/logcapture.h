/*
 * Captures log messages for as long as the object lives, so a test can count lines that contain a
 * given text. The constructor saves the logger's level, switches it to debug and adds this object
 * as a destination with a layout that writes only the message. The destructor removes the
 * destination and restores the saved level. Nested captures work only if they end in the reverse
 * of their start order.
 */
#pragma once

#include <string>
#include <vector>

#include "global/logger/logdest.h"
#include "global/logger/logger.h"
#include "global/logger/loglayout.h"

namespace orva::draw::tests {
// Collects the log lines written while it lives, at the debug level.
class LogCapture : public ivra::logger::LogDest
{
public:
    // Holds type and tag, but countContaining looks only at the message.
    struct Line {
        std::string type;
        std::string tag;
        std::string message;
    };

    LogCapture()
        : LogDest(ivra::logger::LogLayout("${message}"))
    {
        ivra::logger::Logger* logger = ivra::logger::Logger::instance();
        // Saved so the destructor can restore it after raising the level to debug.
        m_oldLevel = logger->level();
        logger->setLevel(ivra::logger::Level::Debug);
        logger->addDest(this);
    }

    ~LogCapture() override
    {
        ivra::logger::Logger* logger = ivra::logger::Logger::instance();
        logger->removeDest(this);
        logger->setLevel(m_oldLevel);
    }

    std::string name() const override { return "capture"; }
    void write(const ivra::logger::LogMsg& msg) override
    {
        lines.push_back({ std::string(msg.type), std::string(msg.tag), msg.message });
    }

    // A line counts once even when the text occurs in it several times.
    size_t countContaining(const std::string& text) const
    {
        size_t n = 0;
        for (const Line& l : lines) {
            n += l.message.find(text) != std::string::npos ? 1 : 0;
        }
        return n;
    }

    std::vector<Line> lines;

private:
    ivra::logger::Level m_oldLevel = ivra::logger::Level::Normal;
};
}
