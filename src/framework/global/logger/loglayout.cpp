/*
 * Turns a line format into an ordered list of placeholders, each with the literal text before it
 * and a minimum width, and renders messages by walking that list. Parsing happens once in the
 * constructor, so output() only appends the stored prefixes and formatted values. Dates and times
 * are filled in digit by digit, with a printf fallback. Thread ids are shown through an optional
 * name provider, as main_thread, or as the native handle.
 */
#include "loglayout.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>

#include <pthread.h>

using namespace ivra::logger;

static constexpr std::string_view kDatetimePattern("${datetime}");
static constexpr std::string_view kTimePattern("${time}");
static constexpr std::string_view kTypePattern("${type}");
static constexpr std::string_view kTagPattern("${tag}");
static constexpr std::string_view kThreadPattern("${thread}");
static constexpr std::string_view kMessagePattern("${message}");

static constexpr std::string_view kAllPatterns[] = {
    kDatetimePattern, kTimePattern, kTypePattern, kTagPattern, kThreadPattern, kMessagePattern
};

LogLayout::LogLayout(const std::string& format)
    : m_format(format), m_patterns(patterns(format)), m_mainThread(std::this_thread::get_id())
{
}

// Each table entry is looked up once, so a placeholder is rendered at most once per line.
std::vector<LogLayout::PatternData> LogLayout::patterns(const std::string& format)
{
    std::vector<PatternData> result;
    for (const std::string_view& pattern : kAllPatterns) {
        PatternData p = parsePattern(format, pattern);
        if (p.index != std::string::npos) {
            result.push_back(std::move(p));
        }
    }

    // Sorting by position restores the order in the format, whatever order the table lists the
    // placeholders in.
    std::stable_sort(result.begin(), result.end(), [](const PatternData& a, const PatternData& b) {
        return a.index < b.index;
    });
    return result;
}

LogLayout::PatternData LogLayout::parsePattern(const std::string& format, const std::string_view& pattern)
{
    PatternData p;
    p.pattern = pattern;

    // "${type" also finds "${type|5}"
    const std::string_view key = pattern.substr(0, pattern.size() - 1);
    p.index = format.find(key);
    if (p.index == std::string::npos) {
        return p;
    }

    size_t bar = std::string::npos;
    size_t end = format.size();
    // The scan runs up to the closing brace and remembers the last bar; with no brace, end stays
    // at the format's end.
    for (size_t i = p.index + key.size(); i < format.size(); ++i) {
        if (format[i] == '|') {
            bar = i;
        } else if (format[i] == '}') {
            end = i;
            break;
        }
    }
    if (bar != std::string::npos) {
        size_t width = 0;
        const char* first = format.data() + bar + 1;
        const char* last = format.data() + end;
        // "${type|5}" parses the digits "5" into width 5; text that does not start with a digit
        // leaves minWidth at 0, and from_chars stops at the first non-digit, so "${type|5x}" also
        // gives 5.
        if (std::from_chars(first, last, width).ec == std::errc()) {
            p.minWidth = width;
        }
    }

    // Literal text since the end of the previous placeholder (or the format's start).
    size_t start = 0;
    if (p.index > 0) {
        const size_t o = format.find_last_of("${", p.index - 1);
        if (o != std::string::npos) {
            const size_t close = format.find('}', o);
            if (close != std::string::npos && close < p.index) {
                start = close + 1;
            }
        }
    }
    // For "${time} | ${type|5}" the search for ${type starts at index 10, the closing brace of
    // ${time} is at 6, so start is 7 and beforeStr is " | ".
    p.beforeStr = format.substr(start, p.index - start);

    return p;
}

std::string LogLayout::output(const LogMsg& logMsg) const
{
    std::string str;
    str.reserve(100);
    for (const PatternData& p : m_patterns) {
        str.append(p.beforeStr);
        str.append(formatPattern(logMsg, p));
    }
    return str;
}

std::string LogLayout::formatPattern(const LogMsg& logMsg, const PatternData& p) const
{
    std::string value;
    // Dispatch compares the text with the table entries; a pattern outside the table is written as
    // its own text.
    if (p.pattern == kDatetimePattern) {
        value = formatDateTime(logMsg.datetime);
    } else if (p.pattern == kTimePattern) {
        value = formatTime(logMsg.datetime.time);
    } else if (p.pattern == kTypePattern) {
        value = std::string(logMsg.type);
    } else if (p.pattern == kTagPattern) {
        value = std::string(logMsg.tag);
    } else if (p.pattern == kThreadPattern) {
        value = formatThread(logMsg.thread);
    } else if (p.pattern == kMessagePattern) {
        value = logMsg.message;
    } else {
        value = std::string(p.pattern);
    }

    // Padding only widens and never cuts: "WARN" in width 5 becomes "WARN " and "ERROR" stays as
    // it is.
    if (value.size() < p.minWidth) {
        value.append(p.minWidth - value.size(), ' ');
    }
    return value;
}

std::string LogLayout::formatDateTime(const DateTime& datetime) const
{
    return formatDate(datetime.date) + "T" + formatTime(datetime.time);
}

namespace {
// A value of 0 to 10^width - 1 as exactly width digits, as "%0<width>d" prints it. Every
// line of a log file carries a date and a time: printf's format parsing was most of it.
bool putDigits(char* out, int value, int width)
{
    // Width 2 gives a limit of 100, so 0 to 99 fit and 7 is written as "07".
    int limit = 1;
    for (int i = 0; i < width; ++i) {
        limit *= 10;
    }
    if (value < 0 || value >= limit) {
        return false;
    }
    for (int i = width - 1; i >= 0; --i) {
        out[i] = char('0' + value % 10);
        value /= 10;
    }
    return true;
}
}

std::string LogLayout::formatDate(const Date& date) const
{
    char buf[64];
    // The year is written unpadded at the start of buf; 16 characters hold any int with its sign.
    const std::to_chars_result year = std::to_chars(buf, buf + 16, date.year);
    char* p = year.ptr;
    // After the year, '-' goes at offsets 0 and 3, the month at 1-2 and the day at 4-5, six
    // characters in all.
    p[0] = '-';
    p[3] = '-';
    if (putDigits(p + 1, date.month, 2) && putDigits(p + 4, date.day, 2)) {
        return std::string(buf, size_t(p + 6 - buf));
    }
    // A negative month or day, or one above 99, takes the printf path, which prints all of its
    // digits.
    std::snprintf(buf, sizeof(buf), "%d-%02d-%02d", date.year, date.month, date.day);
    return buf;
}

std::string LogLayout::formatTime(const Time& time) const
{
    // The template already holds the separators, and only the digit slots are overwritten, 12
    // characters in all.
    char buf[64] = "00:00:00.000";
    if (putDigits(buf, time.hour, 2) && putDigits(buf + 3, time.min, 2) && putDigits(buf + 6, time.sec, 2)
        && putDigits(buf + 9, time.msec, 3)) {
        return std::string(buf, 12);
    }
    // A negative field or one too wide, such as hour 100, takes the printf path, which widens the
    // text rather than cutting it.
    std::snprintf(buf, sizeof(buf), "%02d:%02d:%02d.%03d", time.hour, time.min, time.sec, time.msec);
    return buf;
}

std::string LogLayout::formatThread(const std::thread::id& thID) const
{
    // When a provider is set it names every thread, the main one included.
    if (m_threadNameProvider) {
        return m_threadNameProvider->threadName(thID);
    }

    // The main thread is the one that constructed this layout, and copies of the layout keep that
    // id.
    if (thID == m_mainThread) {
        return "main_thread";
    }

    // The id holds the thread's native handle; show it as a pointer value.
    static_assert(sizeof(std::thread::id) == sizeof(pthread_t));
    pthread_t handle {};
    std::memcpy(&handle, &thID, sizeof(handle));
    char buf[32];
    std::snprintf(buf, sizeof(buf), "0x%llx", static_cast<unsigned long long>(handle));
    return buf;
}

void LogLayout::setThreadNameProvider(const std::shared_ptr<IThreadNameProvider>& provider)
{
    m_threadNameProvider = provider;
}

std::shared_ptr<IThreadNameProvider> LogLayout::threadNameProvider() const
{
    return m_threadNameProvider;
}
