/*
 * Checks the logging macros from inside member functions of Statements, so each message's tag is
 * the class and method name. Probe counts how often a streamed value is computed, which shows
 * whether a statement skipped for its level still evaluates what it streams. Further tests cover
 * ON_ASSERT_FAILED, UNREACHABLE, LOG_STREAM, printf-style arguments, and a macro used as the only
 * statement of an unbraced if.
 */
#include <gtest/gtest.h>

#include <type_traits>

#include "global/log.h"
#include "log_testsupport.h"

using namespace ivra::logger;
using ivra::logger::testing::LoggerSandbox;

namespace tes::logtest {
// Counts value() calls, so a test can see whether a streamed expression ran.
struct Probe {
    int calls = 0;
    int value()
    {
        ++calls;
        return 7;
    }
};

// Statements issued from a member function, so that their tag is "Statements::..."
class Statements
{
public:
    void error(Probe& p) { LOG_ERROR() << "e" << p.value(); }
    void warn(Probe& p) { LOG_WARN() << "w" << p.value(); }
    void info(Probe& p) { LOG_INFO() << "i" << p.value(); }
    void debug(Probe& p) { LOG_DEBUG() << "d" << p.value(); }
    void debugPrintf(Probe& p) { LOG_DEBUG("%d", p.value()); }
    void shortForms(Probe& p)
    {
        LOGE() << p.value();
        LOGW() << p.value();
        LOGI() << p.value();
        LOGD() << p.value();
    }

    // The comma expression bumps a counter inside the condition, so the test can show the
    // condition is evaluated exactly once whether it holds or fails. The block after the macro
    // runs only on failure.
    int assertion(int x, int& evaluated, bool& failedPath)
    {
        failedPath = false;
        ON_ASSERT_FAILED((++evaluated, x > 5)) {
            failedPath = true;
            return -1;
        }
        return x;
    }

    int assertLine = 0;
    void assertionText(int x)
    {
        // Records the macro's line so the expected file:line text can be built.
        assertLine = __LINE__ + 1;
        ON_ASSERT_FAILED(x > 5 && x != 3) {
            return;
        }
    }

    int unreachableLine = 0;
    int unreachable()
    {
        // UNREACHABLE logs and carries on, so the function still returns 4.
        unreachableLine = __LINE__ + 1;
        UNREACHABLE;
        return 4;
    }
};
}

using tes::logtest::Probe;
using tes::logtest::Statements;

// LOG_ERROR and LOG_WARN write at Normal but not at Off, LOG_INFO writes at Full, and both
// LOG_DEBUG forms write only at Debug or Full. Unlike Logger::write, which passes ERROR at Off,
// the macros check the level first and skip the whole statement.
TEST(LogMacrosTests, level_gate_decides_whether_the_statement_runs)
{
    struct Case {
        void (Statements::*stmt)(Probe&);
        Level level;
        bool written;
        Type type;
        Color color;
        const char* text;
        const char* tag;
        const char* label;
    };
    const Case cases[] = {
        { &Statements::error, Level::Normal, true, "ERROR", Color::Red, "e7", "Statements::error", "error at normal" },
        { &Statements::error, Level::Off, false, "", Color::None, "", "", "error at off" },
        { &Statements::warn, Level::Normal, true, "WARN", Color::Yellow, "w7", "Statements::warn", "warn at normal" },
        { &Statements::warn, Level::Off, false, "", Color::None, "", "", "warn at off" },
        { &Statements::info, Level::Full, true, "INFO", Color::Green, "i7", "Statements::info", "info at full" },
        { &Statements::info, Level::Off, false, "", Color::None, "", "", "info at off" },
        { &Statements::debug, Level::Normal, false, "", Color::None, "", "", "debug at normal" },
        { &Statements::debug, Level::Debug, true, "DEBUG", Color::None, "d7", "Statements::debug", "debug at debug" },
        { &Statements::debugPrintf, Level::Normal, false, "", Color::None, "", "", "printf debug at normal" },
        { &Statements::debugPrintf, Level::Full, true, "DEBUG", Color::None, "7", "Statements::debugPrintf",
          "printf debug at full" },
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        LoggerSandbox sandbox;
        Logger::instance()->setLevel(c.level);
        Probe probe;
        Statements s;

        (s.*c.stmt)(probe);

        // A skipped statement does not evaluate what it streams.
        EXPECT_EQ(probe.calls, c.written ? 1 : 0);
        ASSERT_EQ(sandbox.recorder.msgs.size(), c.written ? 1u : 0u);
        if (c.written) {
            const LogMsg& m = sandbox.recorder.msgs.front();
            EXPECT_EQ(m.type, c.type);
            EXPECT_EQ(m.color, c.color);
            EXPECT_EQ(m.message, c.text);
            EXPECT_EQ(m.tag, c.tag);
        }
    }
}

TEST(LogMacrosTests, short_forms_are_the_same_statements)
{
    LoggerSandbox sandbox;
    Logger::instance()->setLevel(Level::Debug);
    Probe probe;
    Statements().shortForms(probe);
    // Each short form writes under its full type name, with the enclosing method as tag.
    ASSERT_EQ(sandbox.recorder.lines.size(), 4u);
    EXPECT_EQ(sandbox.recorder.lines[0], "ERROR|Statements::shortForms|7");
    EXPECT_EQ(sandbox.recorder.lines[1], "WARN|Statements::shortForms|7");
    EXPECT_EQ(sandbox.recorder.lines[2], "INFO|Statements::shortForms|7");
    EXPECT_EQ(sandbox.recorder.lines[3], "DEBUG|Statements::shortForms|7");
}

// The condition runs once in every row. At Off the failure is not logged, yet the guarded block
// still runs and returns -1.
TEST(LogMacrosTests, failed_assertion_logs_and_runs_the_guarded_path)
{
    struct Case {
        int x;
        Level level;
        int result;
        bool failedPath;
        size_t lines;
        const char* label;
    };
    const Case cases[] = {
        { 9, Level::Normal, 9, false, 0, "holding condition writes nothing" },
        { 1, Level::Normal, -1, true, 1, "failed at normal: one line, guarded path" },
        { 1, Level::Debug, -1, true, 1, "failed at debug" },
        { 1, Level::Off, -1, true, 0, "failed at off: nothing written, guarded path still runs" },
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        LoggerSandbox sandbox;
        Logger::instance()->setLevel(c.level);
        int evaluated = 0;
        bool failedPath = false;

        EXPECT_EQ(Statements().assertion(c.x, evaluated, failedPath), c.result);

        EXPECT_EQ(evaluated, 1);
        EXPECT_EQ(failedPath, c.failedPath);
        EXPECT_EQ(sandbox.recorder.msgs.size(), c.lines);
    }
}

TEST(LogMacrosTests, failed_assertion_line_has_condition_file_and_line)
{
    LoggerSandbox sandbox;
    Statements s;
    s.assertionText(3);

    ASSERT_EQ(sandbox.recorder.msgs.size(), 1u);
    const LogMsg& m = sandbox.recorder.msgs.front();
    EXPECT_EQ(m.type, "ERROR");
    EXPECT_EQ(m.color, Color::Red);
    EXPECT_EQ(m.tag, "Statements::assertionText");
    // The text is "ASSERT FAILED:", the condition's source text and file:line, each pair separated
    // by four blanks.
    EXPECT_EQ(m.message, std::string("ASSERT FAILED:    x > 5 && x != 3    ") + __FILE__ + ":"
              + std::to_string(s.assertLine));
}

TEST(LogMacrosTests, condition_with_a_comma_is_kept_whole)
{
    LoggerSandbox sandbox;
    bool ran = false;
    // The comma inside the template arguments would split a plain macro argument, yet the whole
    // condition must appear in the text. The condition is false, so the block runs.
    ON_ASSERT_FAILED(std::is_same_v<int, long>) {
        ran = true;
    }
    EXPECT_TRUE(ran);
    ASSERT_EQ(sandbox.recorder.msgs.size(), 1u);
    EXPECT_EQ(sandbox.recorder.msgs.front().message.rfind("ASSERT FAILED:    std::is_same_v<int, long>    ", 0), 0u);
}

// Two ERROR lines carry the file and line: one starting with a quote and UNREACHABLE, then an
// assertion failure. At Off neither is written, and execution continues in both cases.
TEST(LogMacrosTests, unreachable_writes_two_error_lines_and_goes_on)
{
    LoggerSandbox sandbox;
    Statements s;
    EXPECT_EQ(s.unreachable(), 4);

    const std::string where = std::string(__FILE__) + ":" + std::to_string(s.unreachableLine);
    ASSERT_EQ(sandbox.recorder.lines.size(), 2u);
    EXPECT_EQ(sandbox.recorder.lines[0], "ERROR|Statements::unreachable|\"UNREACHABLE    " + where);
    EXPECT_EQ(sandbox.recorder.lines[1],
              "ERROR|Statements::unreachable|ASSERT FAILED:    UNREACHABLE was reached    " + where);

    sandbox.recorder.lines.clear();
    Logger::instance()->setLevel(Level::Off);
    EXPECT_EQ(s.unreachable(), 4);
    EXPECT_TRUE(sandbox.recorder.lines.empty());
}

// LOG_STREAM takes the type, tag and colour directly and writes even at Off.
TEST(LogMacrosTests, log_stream_has_no_level_gate)
{
    LoggerSandbox sandbox;
    Logger::instance()->setLevel(Level::Off);
    LOG_STREAM(Logger::ERRR, "Profiler", Color::Magenta) << "report";
    ASSERT_EQ(sandbox.recorder.msgs.size(), 1u);
    EXPECT_EQ(sandbox.recorder.lines.front(), "ERROR|Profiler|report");
    EXPECT_EQ(sandbox.recorder.msgs.front().color, Color::Magenta);
}

// printf output comes before the streamed text and is cut to 2047 characters. A newline in
// streamed text stays inside one message.
TEST(LogMacrosTests, printf_text_comes_first_and_long_text_is_cut)
{
    LoggerSandbox sandbox;
    const std::string longText(3000, 'q');
    LOG_INFO("%d-%s", 12, "ab") << " and more";
    LOG_INFO("%s", longText.c_str()) << "|end";
    LOG_INFO() << "line one\nline two";

    ASSERT_EQ(sandbox.recorder.msgs.size(), 3u);
    EXPECT_EQ(sandbox.recorder.msgs[0].message, "12-ab and more");
    EXPECT_EQ(sandbox.recorder.msgs[1].message, std::string(2047, 'q') + "|end");
    EXPECT_EQ(sandbox.recorder.msgs[2].message, "line one\nline two");
}

// Each macro must expand to a single statement that leaves the following else to the if. At Off
// the LOG_ERROR is skipped and the else branch still runs.
TEST(LogMacrosTests, statement_under_if_does_not_capture_the_else)
{
    LoggerSandbox sandbox;
    Logger::instance()->setLevel(Level::Off);
    bool elseRan = false;
    const bool flag = false;

    if (flag)
        LOG_ERROR() << "not here";
    else
        elseRan = true;
    EXPECT_TRUE(elseRan);

    elseRan = false;
    int x = 1;
    if (flag)
        ON_ASSERT_FAILED(x > 5) {}
    else
        elseRan = true;
    EXPECT_TRUE(elseRan);
}
