#pragma once

#include <set>
#include <string>
#include <vector>

#include "global/logger/logdest.h"
#include "global/logger/logger.h"

namespace ivra::logger::testing {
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

    std::vector<LogMsg> msgs;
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
