/*
 * Checks the log layout and the three destinations against fixed inputs: classFuncBySig cutting
 * signatures into tags, parsePattern locating a placeholder, output filling a format from a
 * LogMsg, and the date, time and thread texts. Messages come from makeMsg with a fixed date and
 * time, so every expected line can be written out in full. Console output is caught by swapping
 * std::cout's buffer. The file destination is checked by reading the file back from a temporary
 * folder, both while the destination is open and after it closes.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include <unistd.h>

#include "global/logger/consolelogdest.h"
#include "global/logger/filelogdest.h"
#include "global/logger/funcinfo.h"
#include "global/logger/loglayout.h"
#include "global/logger/logger.h"
#include "global/logger/memlogdest.h"

using namespace ivra::logger;

namespace {
// Overwrites the clock-stamped date and time with fixed values so formatted lines are stable. Date
// fields go day, month, year and time fields msec, sec, min, hour, which is how {42, 3, 5, 9}
// prints as 09:05:03.042.
LogMsg makeMsg(Type type, std::string_view tag, const std::string& text, Color color = Color::None)
{
    LogMsg m(type, tag, color, text);
    m.datetime.date = { 7, 3, 2025 };
    m.datetime.time = { 42, 3, 5, 9 };
    return m;
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Swaps a standard stream's buffer for a string for the life of the object.
class StreamCapture
{
public:
    // m_old's initializer swaps in m_buf's buffer, which relies on m_buf being declared before
    // m_old and so already constructed. The destructor puts the old buffer back, so the stream
    // writes normally again once the capture goes out of scope.
    explicit StreamCapture(std::ostream& s)
        : m_stream(s), m_old(s.rdbuf(m_buf.rdbuf())) {}
    ~StreamCapture() { m_stream.rdbuf(m_old); }
    std::string text() const { return m_buf.str(); }

private:
    std::ostream& m_stream;
    std::stringstream m_buf;
    std::streambuf* m_old = nullptr;
};
}

// The tag is the text before the first parenthesis, without the return type, kept to its last two
// name components. For example, tes::notation::ScoreCallbacks::dataChanged gives
// ScoreCallbacks::dataChanged. Text without a parenthesis and the empty string come back
// unchanged.
TEST(LogLayoutTests, class_func_by_sig_cuts_the_tag)
{
    struct Case {
        const char* sig;
        const char* tag;
        const char* label;
    };
    const Case cases[] = {
        { "virtual void tes::notation::ScoreCallbacks::dataChanged(const orva::RectF &)",
          "ScoreCallbacks::dataChanged", "member of a class in nested namespaces" },
        { "static void orva::LogRemover::removeLogs(const io::path_t &, int, const String &)",
          "LogRemover::removeLogs", "static member" },
        { "static void orva::LogRemover::scanDir(const io::path_t &, io::paths_t &)",
          "LogRemover::scanDir", "three name components give the last two" },
        { "auto orva::iocCtxForQmlObject(const QObject *)::(anonymous class)::operator()() const",
          "orva::iocCtxForQmlObject", "free function in a namespace" },
        { "void createMeasures(MasterScore *, const ScoreCreateOptions &)", "createMeasures",
          "no class or namespace" },
        { "Foo::bar()", "Foo::bar", "no return type" },
        { "main()", "main", "bare name without blank" },
        { "no parenthesis here", "no parenthesis here", "text without ( stays whole" },
        { "", "", "empty text" },
        { "::f()", "::f", "colon pair at the start" },
    };

    for (const Case& c : cases) {
        // Adds the case label to any failure message so the failing row can be told apart.
        SCOPED_TRACE(c.label);
        EXPECT_EQ(ivra::funcinfo::classFuncBySig(c.sig), c.tag);
    }
}

// parsePattern returns the placeholder's start in the format, the width after its bar, and the
// literal text since the previous closing brace or the format's start. In "${time} | ${type|5}",
// ${type starts at 10: seven characters of ${time} plus " | ".
TEST(LogLayoutTests, parse_pattern_finds_index_width_and_preceding_text)
{
    struct Case {
        const char* format;
        const char* pattern;
        size_t index;
        size_t minWidth;
        const char* before;
        const char* label;
    };
    constexpr size_t kNone = std::string::npos;
    const Case cases[] = {
        { "${time} | ${type|5}", "${time}", 0, 0, "", "first placeholder" },
        { "${time} | ${type|5}", "${type}", 10, 5, " | ", "width and text since the previous one" },
        { "[${time}] ${message}", "${time}", 1, 0, "[", "text from the format's start" },
        { "[${time}] ${message}", "${message}", 10, 0, "] ", "text after the previous closing brace" },
        { "${time}", "${tag}", kNone, 0, "", "placeholder not in the format" },
        { "${tag|15}", "${tag}", 0, 15, "", "two-digit width" },
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        LogLayout::PatternData p = LogLayout::parsePattern(c.format, c.pattern);
        EXPECT_EQ(p.pattern, c.pattern);
        EXPECT_EQ(p.index, c.index);
        // Width and preceding text mean nothing for a placeholder that was not found, so only
        // pattern and index are checked then.
        if (c.index != kNone) {
            EXPECT_EQ(p.minWidth, c.minWidth);
            EXPECT_EQ(p.beforeStr, c.before);
        }
    }
}

// Widths pad on the right and never cut: WARN becomes "WARN ", main_thread gets four blanks to
// reach 15, and the 23-character tag passes whole. Each placeholder is written with the text
// before it. So text after the last placeholder is lost, a format without placeholders gives an
// empty line, and a repeated placeholder is written once.
TEST(LogLayoutTests, output_builds_the_line)
{
    struct Case {
        const char* format;
        Type type;
        const char* tag;
        const char* text;
        const char* line;
        const char* label;
    };
    const Case cases[] = {
        { "${time} | ${type|5} | ${thread|15} | ${tag|15} | ${message}", Logger::INFO, "GlobalModule::onPreInit",
          "log path: /tmp/logs", "09:05:03.042 | INFO  | main_thread     | GlobalModule::onPreInit | log path: /tmp/logs",
          "console format; a longer tag is never cut" },
        { "${datetime} | ${type|5} | ${thread|15} | ${tag|15} | ${message}", Logger::ERRR, "A::b", "x",
          "2025-03-07T09:05:03.042 | ERROR | main_thread     | A::b            | x", "file format" },
        { "${type|5}", Logger::WARN, "", "", "WARN ", "WARN padded by one" },
        { "${type|5}", Logger::DEBG, "", "", "DEBUG", "DEBUG already five wide" },
        { "[${time}] ${message}", Logger::INFO, "", "hi", "[09:05:03.042] hi", "bracketed time" },
        { "${message} end", Logger::INFO, "", "hi", "hi", "text after the last placeholder is not written" },
        { "${time} ${time}", Logger::INFO, "", "", "09:05:03.042", "a placeholder counts once" },
        { "${message}", Logger::INFO, "", "two\nlines", "two\nlines", "message alone" },
        { "no placeholders", Logger::INFO, "", "hi", "", "no placeholders give an empty line" },
        { "${message} ${type}", Logger::INFO, "", "m", "m INFO", "placeholders in format order" },
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The layout is built on the test's own thread, which is why ${thread} prints main_thread
        // here.
        LogLayout layout(c.format);
        EXPECT_EQ(layout.output(makeMsg(c.type, c.tag, c.text)), c.line);
    }
}

TEST(LogLayoutTests, date_and_time_texts)
{
    LogLayout layout("${datetime}");
    EXPECT_EQ(layout.formatDate({ 7, 3, 2025 }), "2025-03-07");
    EXPECT_EQ(layout.formatTime({ 42, 3, 5, 9 }), "09:05:03.042");
    // A default DateTime prints as zeros, and the year is not padded, which gives "0-00-00".
    EXPECT_EQ(layout.formatDateTime(DateTime()), "0-00-00T00:00:00.000");
    EXPECT_EQ(layout.formatDate({ 31, 12, 12345 }), "12345-12-31");
    EXPECT_EQ(layout.formatTime({ 999, 59, 59, 23 }), "23:59:59.999");
    // Values out of their range are printed whole, as printf prints them.
    EXPECT_EQ(layout.formatDate({ -1, 100, -7 }), "-7-100--1");
    EXPECT_EQ(layout.formatTime({ 1000, 5, 0, 123 }), "123:00:05.1000");
}

TEST(LogLayoutTests, thread_text_names_the_layouts_thread_and_shows_others_as_handles)
{
    LogLayout layout("${thread|15}|");
    // The trailing bar comes after the last placeholder and so is dropped, leaving main_thread
    // padded to 15.
    EXPECT_EQ(layout.output(makeMsg(Logger::INFO, "", "")), "main_thread    ");

    std::string other;
    // On any other thread the text is the thread handle in hex after 0x, with no leading zero,
    // padded to at least 15.
    std::thread th([&]() { other = layout.output(makeMsg(Logger::INFO, "", "")); });
    th.join();
    ASSERT_GE(other.size(), 15u);
    EXPECT_EQ(other.substr(0, 2), "0x");
    const size_t digitsEnd = other.find(' ');
    const std::string digits = other.substr(2, digitsEnd == std::string::npos ? std::string::npos : digitsEnd - 2);
    EXPECT_FALSE(digits.empty());
    EXPECT_NE(digits.front(), '0');
    EXPECT_EQ(digits.find_first_not_of("0123456789abcdef"), std::string::npos);

    // A copy keeps the main thread of its original, wherever it is made.
    std::string copied;
    // Both the copy and the query happen on the second thread. Had the copy taken that thread as
    // its main one, it would print main_thread.
    std::thread th2([&]() {
        LogLayout copy = layout;
        copied = copy.formatThread(std::this_thread::get_id());
    });
    th2.join();
    EXPECT_NE(copied, "main_thread");
}

// Once a provider is set it names every thread, the layout's own included, which otherwise would
// print main_thread.
TEST(LogLayoutTests, thread_name_provider_names_every_thread)
{
    struct Names : IThreadNameProvider {
        std::string threadName(const std::thread::id&) const override { return "named"; }
    };
    LogLayout layout("${thread}");
    layout.setThreadNameProvider(std::make_shared<Names>());
    EXPECT_EQ(layout.output(makeMsg(Logger::INFO, "", "")), "named");
}

// Each line goes to std::cout after a colour escape and ends with a reset and a newline.
// Color::None and a value outside the enum both get the plain reset as prefix.
TEST(LogLayoutTests, console_line_is_coloured_and_reset)
{
    struct Case {
        Color color;
        const char* prefix;
        const char* label;
    };
    const Case cases[] = {
        { Color::None, "\033[0m", "none" },
        { Color::Black, "\033[1;30m", "black" },
        { Color::Red, "\033[1;31m", "red" },
        { Color::Green, "\033[1;32m", "green" },
        { Color::Yellow, "\033[1;33m", "yellow" },
        { Color::Blue, "\033[1;34m", "blue" },
        { Color::Magenta, "\033[1;35m", "magenta" },
        { Color::Cyan, "\033[1;36m", "cyan" },
        { Color::White, "\033[1;37m", "white" },
        { static_cast<Color>(42), "\033[0m", "outside the range" },
    };

    ConsoleLogDest dest(LogLayout("${message}"));
    EXPECT_EQ(dest.name(), "ConsoleLogDest");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A new capture each row, so the text holds only this row's line and std::cout is restored
        // at the end of the iteration.
        StreamCapture out(std::cout);
        dest.write(makeMsg(Logger::INFO, "", "text", c.color));
        EXPECT_EQ(out.text(), std::string(c.prefix) + "text\033[0m\n");
    }
}

TEST(LogLayoutTests, file_destination_appends_and_flushes_each_line)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "tes_log_layout_tests";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "append.log").string();
    {
        // Prefilled so the result shows the destination appends instead of truncating.
        std::ofstream old(path, std::ios::trunc);
        old << "old line\n";
    }

    {
        FileLogDest dest(path, LogLayout("${message}"));
        EXPECT_EQ(dest.name(), "FileLogDest");
        dest.write(makeMsg(Logger::INFO, "", "first"));

        // On disk before the destination closes.
        EXPECT_EQ(readFile(path), "old line\nfirst\n");

        dest.write(makeMsg(Logger::INFO, "", "second"));
    }

    EXPECT_EQ(readFile(path), "old line\nfirst\nsecond\n");
    std::filesystem::remove_all(dir);
}

// A run that logs without end (an error for every chord of a score repeated thousands of times)
// must not fill the disk: the file stops at its bound, what it held before counted, and says so once.
TEST(LogLayoutTests, file_destination_stops_at_its_bound_and_says_so_once)
{
    // Of this process alone: other builds' tests may run beside it.
    const std::filesystem::path dir = std::filesystem::temp_directory_path()
                                      / ("tes_log_bound_tests_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // The notice is written after the last line that fits, and its own bytes are not held to the
    // bound.
    const std::string notice = "WARN|the log file reached its bound of 40 bytes: later lines of this run are not written\n";
    struct Case {
        const char* label;
        std::string before;
        std::string after;
    };
    const Case cases[] = {
        { "a new file", "", "INFO|line 1\nINFO|line 2\nINFO|line 3\n" + notice },
        { "a file with lines of an earlier run", "INFO|earlier run\n", "INFO|earlier run\nINFO|line 1\n" + notice },
        { "a file already past the bound", std::string(50, 'x') + "\n", std::string(50, 'x') + "\n" + notice },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string path = (dir / "bound.log").string();
        {
            std::ofstream old(path, std::ios::trunc);
            old << c.before;
        }
        {
            // The third argument is the bound in bytes. A hundred writes go far past it, yet the
            // notice appears once.
            FileLogDest dest(path, LogLayout("${type}|${message}"), 40);
            for (int i = 1; i <= 100; ++i) {
                dest.write(makeMsg(Logger::INFO, "", "line " + std::to_string(i)));
            }
        }
        EXPECT_EQ(readFile(path), c.after);
    }
    std::filesystem::remove_all(dir);
}

TEST(LogLayoutTests, file_destination_in_missing_folder_reports_once_and_writes_nothing)
{
    const std::string path = (std::filesystem::temp_directory_path() / "tes_no_such_dir" / "x" / "f.log").string();
    // Capturing std::clog shows the open failure is reported once, not once per write.
    StreamCapture err(std::clog);
    {
        FileLogDest dest(path, LogLayout("${message}"));
        dest.write(makeMsg(Logger::INFO, "", "lost"));
        dest.write(makeMsg(Logger::INFO, "", "lost"));
    }
    EXPECT_EQ(err.text(), "failed open log file: " + path + "\n");
    // The missing folders are not created, so no file exists afterwards.
    EXPECT_FALSE(std::filesystem::exists(path));
}

// Each formatted line is appended to one string with a newline, in write order.
TEST(LogLayoutTests, memory_destination_keeps_every_line)
{
    MemLogDest dest(LogLayout("${type}: ${message}"));
    EXPECT_EQ(dest.name(), "MemLogDest");
    dest.write(makeMsg(Logger::INFO, "", "one"));
    dest.write(makeMsg(Logger::ERRR, "", "two"));
    EXPECT_EQ(dest.content(), "INFO: one\nERROR: two\n");
    EXPECT_EQ(dest.layout().format(), "${type}: ${message}");
}
