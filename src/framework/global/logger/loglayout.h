/*
 * Declares the line layout and its thread-name hook. A format is parsed once into PatternData
 * entries sorted by position, and output() joins each entry's literal prefix with its formatted
 * value. The virtual format methods let a subclass change how any single field is written.
 */
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "logtypes.h"

namespace ivra::logger {
// Supplies a display name for a thread id; once set on a layout, it replaces the built-in
// main_thread and handle names.
class IThreadNameProvider
{
public:
    virtual ~IThreadNameProvider() = default;
    virtual std::string threadName(const std::thread::id& id) const = 0;
};

// A line format such as "${time} | ${type|5} | ${message}", parsed once.
// Placeholders: ${datetime} ${time} ${type} ${tag} ${thread} ${message}, each
// optionally with a minimum width after "|". Text after the last placeholder is not written.
class LogLayout
{
public:
    // One placeholder found in a format: the table text it matched, the literal text before it,
    // its position and its minimum width. An index of npos means the placeholder is absent.
    struct PatternData {
        std::string_view pattern;
        std::string beforeStr;
        size_t index = std::string::npos;
        size_t minWidth = 0;
    };

    explicit LogLayout(const std::string& format);
    virtual ~LogLayout() = default;

    LogLayout(const LogLayout&) = default;
    LogLayout& operator=(const LogLayout&) = default;

    virtual std::string output(const LogMsg& logMsg) const;
    virtual std::string formatPattern(const LogMsg& logMsg, const PatternData& p) const;
    virtual std::string formatDateTime(const DateTime& datetime) const;
    virtual std::string formatDate(const Date& date) const;
    virtual std::string formatTime(const Time& time) const;
    virtual std::string formatThread(const std::thread::id& thID) const;

    const std::string& format() const { return m_format; }

    void setThreadNameProvider(const std::shared_ptr<IThreadNameProvider>& provider);
    std::shared_ptr<IThreadNameProvider> threadNameProvider() const;

    static std::vector<PatternData> patterns(const std::string& format);
    static PatternData parsePattern(const std::string& format, const std::string_view& pattern);

private:
    std::string m_format;
    std::vector<PatternData> m_patterns;
    std::thread::id m_mainThread;
    std::shared_ptr<IThreadNameProvider> m_threadNameProvider;
};
}
