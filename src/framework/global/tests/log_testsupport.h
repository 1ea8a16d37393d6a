#pragma once

#include <set>
#include <string>
#include <vector>

#include "global/logger/logdest.h"
#include "global/logger/logger.h"

namespace ivra::logger::testing {
// How many of the lines contain the text.
inline size_t linesContaining(const std::vector<std::string>& lines, const std::string& text)
{
    size_t n = 0;
    for (const std::string& l : lines) {
        n += l.find(text) != std::string::npos ? 1 : 0;
    }
    return n;
}

// Keeps every message the logger hands out.
class RecordingLogDest : public LogDest
{
public:
    RecordingLogDest()
        : LogDest(LogLayout("${type}|${tag}|${message}")) {}

    std::string name() const override { return "RecordingLogDest"; }
    void write(const LogMsg& msg) override
    {
        msgs.push_back(msg);
        lines.push_back(m_layout.output(msg));
    }

    // How many recorded lines contain the text.
    size_t count(const std::string& text) const { return linesContaining(lines, text); }

    std::vector<LogMsg> msgs;
    std::vector<std::string> lines;
};

// Records, as laid out, the lines the logger writes while it exists; the logger's
// other destinations keep working.
class LineRecorder : public LogDest
{
public:
    explicit LineRecorder(const std::string& layout = "${type}|${tag}|${message}")
        : LogDest(LogLayout(layout))
    {
        Logger::instance()->addDest(this);
    }

    ~LineRecorder() override { Logger::instance()->removeDest(this); }

    std::string name() const override { return "LineRecorder"; }
    void write(const LogMsg& msg) override { lines.push_back(m_layout.output(msg)); }

    // How many recorded lines contain the text.
    size_t count(const std::string& text) const { return linesContaining(lines, text); }

    bool contains(const std::string& text) const { return count(text) > 0; }

    std::vector<std::string> lines;
};

// Lends the process logger to a test: its destinations are replaced by one recorder,
// and its level, types and destinations are put back afterwards.
class LoggerSandbox
{
public:
    LoggerSandbox()
    {
        Logger* l = Logger::instance();
        m_level = l->level();
        m_types = l->types();
        m_dests = l->dests();
        for (LogDest* d : m_dests) {
            l->removeDest(d);
        }
        l->addDest(&recorder);
    }

    ~LoggerSandbox()
    {
        Logger* l = Logger::instance();
        l->removeDest(&recorder);
        // What a test left behind is deleted once, even when added twice.
        std::set<LogDest*> left;
        for (LogDest* d : l->dests()) {
            left.insert(d);
        }
        for (LogDest* d : left) {
            l->removeDest(d);
            delete d;
        }
        for (LogDest* d : m_dests) {
            l->addDest(d);
        }
        l->setTypes(m_types);
        l->setLevel(m_level);
    }

    RecordingLogDest recorder;

private:
    Level m_level = Level::Normal;
    std::vector<Type> m_types;
    std::vector<LogDest*> m_dests;
};
}
