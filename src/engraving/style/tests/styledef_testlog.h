#pragma once

#include <string>
#include <vector>

#include "global/logger/logdest.h"
#include "global/logger/logger.h"

namespace tes::engraving::tests {
// Records the log lines written while it exists, as "type|message".
class StyleLogRecorder : public ivra::logger::LogDest
{
public:
    StyleLogRecorder()
        : LogDest(ivra::logger::LogLayout("${type}|${message}"))
    {
        ivra::logger::Logger::instance()->addDest(this);
    }

    ~StyleLogRecorder() override { ivra::logger::Logger::instance()->removeDest(this); }

    std::string name() const override { return "StyleLogRecorder"; }
    void write(const ivra::logger::LogMsg& msg) override { lines.push_back(m_layout.output(msg)); }

    // How many recorded lines contain the text.
    size_t count(const std::string& text) const
    {
        size_t n = 0;
        for (const std::string& l : lines) {
            if (l.find(text) != std::string::npos) {
                ++n;
            }
        }
        return n;
    }

    std::vector<std::string> lines;
};
}
