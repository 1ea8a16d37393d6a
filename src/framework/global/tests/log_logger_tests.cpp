/*
 * Exercises the Logger singleton: which messages write lets through for each Level and enabled
 * type, the default setup, the type and destination lists, the Qt message handler, the Stream text
 * builder, and LogInput, which gathers text and writes one message when destroyed. Most tests make
 * a fresh LoggerSandbox and read what arrived from sandbox.recorder. The last test checks that
 * lines from four threads reach a MemLogDest whole.
 */
#include <gtest/gtest.h>

#include <thread>

#include <QDebug>
#include <QString>
#include <QVariant>

#include "global/logger/logger.h"
#include "global/logger/loginput.h"
#include "global/logger/memlogdest.h"
#include "log_testsupport.h"

using namespace ivra::logger;
using ivra::logger::testing::LoggerSandbox;
using ivra::logger::testing::RecordingLogDest;

// Normal and Full pass any type, while Debug and Off pass only enabled types. The rows show ERROR
// and DEBUG passing at Off, and CUSTOM passing only after setType. isAsseptMsg must agree with
// whether write reached the recorder.
TEST(LogLoggerTests, write_filters_by_level_and_enabled_types)
{
    struct Case {
        Level level;
        Type type;
        bool enableType;
        bool written;
        const char* label;
    };
    const Case cases[] = {
        { Level::Normal, "CUSTOM", false, true, "normal lets an unknown type through" },
        { Level::Full, "CUSTOM", false, true, "full lets an unknown type through" },
        { Level::Debug, "CUSTOM", false, false, "debug drops a type that is not enabled" },
        { Level::Off, "CUSTOM", false, false, "off drops a type that is not enabled" },
        { Level::Debug, "CUSTOM", true, true, "debug passes a type once enabled" },
        { Level::Off, Logger::ERRR, false, true, "off still passes ERROR to the destinations" },
        { Level::Off, Logger::DEBG, false, true, "off passes DEBUG given to write directly" },
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        LoggerSandbox sandbox;
        Logger* logger = Logger::instance();
        logger->setLevel(c.level);
        if (c.enableType) {
            logger->setType(c.type, true);
        }

        logger->write(LogMsg(c.type, "Tag::fn", Color::None, "text"));

        ASSERT_EQ(sandbox.recorder.msgs.size(), c.written ? 1u : 0u);
        EXPECT_EQ(logger->isAsseptMsg(c.type), c.written);
    }
}

TEST(LogLoggerTests, default_setup_has_four_types_normal_level_and_one_console)
{
    LoggerSandbox sandbox;
    Logger* logger = Logger::instance();
    logger->removeDest(&sandbox.recorder);

    // Setting Off first shows that setupDefault resets the level to Normal rather than keeping it.
    logger->setLevel(Level::Off);
    logger->setupDefault();

    EXPECT_EQ(logger->level(), Level::Normal);
    EXPECT_EQ(logger->types(), (std::vector<Type> { "ERROR", "WARN", "INFO", "DEBUG" }));
    ASSERT_EQ(logger->dests().size(), 1u);
    EXPECT_EQ(logger->dests().front()->name(), "ConsoleLogDest");
    EXPECT_EQ(logger->dests().front()->layout().format(),
              "${time} | ${type|5} | ${thread|15} | ${tag|15} | ${message}");
}

// setType with true adds a type only if it is missing, so B appears once. With false it removes
// every copy, so both X entries go.
TEST(LogLoggerTests, set_type_keeps_one_entry_and_disabling_removes_every_copy)
{
    LoggerSandbox sandbox;
    Logger* logger = Logger::instance();

    logger->setTypes({ "A" });
    logger->setType("B", true);
    logger->setType("B", true);
    EXPECT_EQ(logger->types(), (std::vector<Type> { "A", "B" }));

    logger->setTypes({ "X", "A", "X", "B" });
    logger->setType("X", false);
    EXPECT_EQ(logger->types(), (std::vector<Type> { "A", "B" }));
    EXPECT_FALSE(logger->isType("X"));
}

namespace {
// Counts writes and raises an outside counter when destroyed, so a test can tell whether the
// logger deleted it.
class CountingDest : public LogDest
{
public:
    explicit CountingDest(int* deleted)
        : LogDest(LogLayout("${message}")), m_deleted(deleted) {}
    ~CountingDest() override { ++*m_deleted; }
    std::string name() const override { return "CountingDest"; }
    void write(const LogMsg&) override { ++writes; }
    int writes = 0;

private:
    int* m_deleted = nullptr;
};
}

// addDest does not skip a pointer already listed, so one message is written twice. removeDest
// takes out both entries and does not delete the object, which lives on the stack here.
TEST(LogLoggerTests, destination_added_twice_writes_twice_and_is_given_back_whole)
{
    LoggerSandbox sandbox;
    Logger* logger = Logger::instance();
    int deleted = 0;
    CountingDest dest(&deleted);

    logger->addDest(&dest);
    logger->addDest(&dest);
    logger->write(LogMsg(Logger::INFO, "t", Color::None, "x"));
    EXPECT_EQ(dest.writes, 2);

    logger->removeDest(&dest);
    logger->write(LogMsg(Logger::INFO, "t", Color::None, "y"));
    EXPECT_EQ(dest.writes, 2);
    EXPECT_EQ(deleted, 0);
    EXPECT_EQ(logger->dests(), (std::vector<LogDest*> { &sandbox.recorder }));
}

// Must be on the heap because clearDests deletes what it holds. A pointer listed twice is still
// deleted only once.
TEST(LogLoggerTests, clear_dests_destination_added_twice_is_deleted_once)
{
    LoggerSandbox sandbox;
    Logger* logger = Logger::instance();
    logger->removeDest(&sandbox.recorder);

    int deleted = 0;
    CountingDest* dest = new CountingDest(&deleted);
    logger->addDest(dest);
    logger->addDest(dest);
    logger->clearDests();

    EXPECT_EQ(deleted, 1);
    EXPECT_TRUE(logger->dests().empty());
}

// Qt debug maps to DEBUG, warning to yellow WARN, critical and fatal to red ERROR, and info to
// green INFO. The tag is the context's function cut to its last two name components. The text
// arrives as UTF-8, so é becomes two bytes.
TEST(LogLoggerTests, qt_messages_become_log_messages)
{
    struct Case {
        QtMsgType kind;
        Level level;
        bool written;
        Type type;
        Color color;
        const char* label;
    };
    const Case cases[] = {
        { QtDebugMsg, Level::Normal, false, "", Color::None, "debug dropped below Debug" },
        { QtDebugMsg, Level::Debug, true, "DEBUG", Color::None, "debug passes at Debug" },
        { QtWarningMsg, Level::Off, true, "WARN", Color::Yellow, "warning passes at Off: WARN is enabled" },
        { QtCriticalMsg, Level::Normal, true, "ERROR", Color::Red, "critical is an error" },
        { QtFatalMsg, Level::Normal, true, "ERROR", Color::Red, "fatal is an error" },
        { QtInfoMsg, Level::Normal, true, "INFO", Color::Green, "info" },
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        LoggerSandbox sandbox;
        Logger::instance()->setLevel(c.level);

        QMessageLogContext ctx("file.cpp", 12, "void tes::notation::Foo::bar(int)", "cat");
        Logger::logMsgHandler(c.kind, ctx, QStringLiteral("héllo"));

        ASSERT_EQ(sandbox.recorder.msgs.size(), c.written ? 1u : 0u);
        if (c.written) {
            const LogMsg& m = sandbox.recorder.msgs.front();
            EXPECT_EQ(m.type, c.type);
            EXPECT_EQ(m.color, c.color);
            EXPECT_EQ(m.tag, "Foo::bar");
            EXPECT_EQ(m.message, "h\xc3\xa9llo");
        }
    }
}

// A default context carries no function name, so the tag falls back to "Qt".
TEST(LogLoggerTests, qt_message_without_function_is_tagged_qt)
{
    LoggerSandbox sandbox;
    QMessageLogContext ctx;
    Logger::logMsgHandler(QtWarningMsg, ctx, QStringLiteral("w"));
    ASSERT_EQ(sandbox.recorder.msgs.size(), 1u);
    EXPECT_EQ(sandbox.recorder.msgs.front().tag, "Qt");
}

// After setIsCatchQtMsg(true), qWarning reaches the logger through Qt's message handler with its
// printf arguments already filled in.
TEST(LogLoggerTests, qt_warning_reaches_the_logger_through_qt)
{
    LoggerSandbox sandbox;
    Logger::instance()->setIsCatchQtMsg(true);
    qWarning("from qt %d", 7);
    ASSERT_EQ(sandbox.recorder.msgs.size(), 1u);
    EXPECT_EQ(sandbox.recorder.msgs.front().type, "WARN");
    EXPECT_EQ(sandbox.recorder.msgs.front().message, "from qt 7");
}

// Plain values are written back to back. QString and QVariant get Qt's debug form: quoted, with
// inner quotes escaped and a trailing blank. Vectors print as bracketed, comma-separated lists.
TEST(LogLoggerTests, stream_writes_values_without_separators)
{
    struct Case {
        void (*fill)(Stream&);
        const char* expected;
        const char* label;
    };
    const Case cases[] = {
        { [](Stream& s) { s << std::string("a") << 1 << ' ' << 2.5 << true; }, "a1 2.51", "standard values" },
        { [](Stream& s) { s << QString("abc"); }, "\"abc\" ", "QString is quoted with a blank after" },
        { [](Stream& s) { s << QString("a") << QString("b"); }, "\"a\" \"b\" ", "two QStrings" },
        { [](Stream& s) { s << QString("say \"hi\""); }, "\"say \\\"hi\\\"\" ", "QString quotes escaped" },
        { [](Stream& s) { s << QVariant(5); }, "QVariant(int, 5) ", "QVariant as Qt writes it" },
        { [](Stream& s) { s << std::vector<int> { 1, 2, 3 }; }, "[1,2,3]", "vector of numbers" },
        { [](Stream& s) { s << std::vector<std::string> { "x", "y" }; }, "[x,y]", "vector of strings" },
        { [](Stream& s) { s << std::vector<std::string> {}; }, "[]", "empty vector" },
        { [](Stream& s) { s << std::hex << 255; }, "ff", "manipulators apply" },
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Stream s;
        c.fill(s);
        EXPECT_EQ(s.str(), c.expected);
    }
}

// The message is sent when LogInput is destroyed, not on each <<. A LogInput given no text still
// writes one empty message.
TEST(LogLoggerTests, log_input_writes_once_when_it_ends)
{
    LoggerSandbox sandbox;
    {
        LogInput in(Logger::INFO, "A::b", Color::Green);
        in.stream() << "x" << 1;
        EXPECT_TRUE(sandbox.recorder.msgs.empty());
    }
    {
        LogInput in(Logger::INFO, "A::b", Color::Green);
    }

    ASSERT_EQ(sandbox.recorder.msgs.size(), 2u);
    EXPECT_EQ(sandbox.recorder.msgs[0].message, "x1");
    EXPECT_EQ(sandbox.recorder.msgs[0].color, Color::Green);
    EXPECT_EQ(sandbox.recorder.msgs[1].message, "");
}

// The printf part is cut to 2047 characters without writing past its buffer. Text streamed
// afterwards is still appended whole.
TEST(LogLoggerTests, printf_text_longer_than_the_buffer_is_cut_without_overflow)
{
    LoggerSandbox sandbox;
    const std::string longText(5000, 'z');
    {
        LogInput in(Logger::INFO, "A::b", Color::None);
        in.stream("%s", longText.c_str()) << "+tail";
    }
    ASSERT_EQ(sandbox.recorder.msgs.size(), 1u);
    EXPECT_EQ(sandbox.recorder.msgs[0].message, std::string(2047, 'z') + "+tail");
}

// A LogMsg takes its thread id and the current date and time when constructed. A message built on
// another thread therefore carries that thread's id. The date checks only test plausible ranges.
TEST(LogLoggerTests, message_keeps_the_time_and_thread_of_its_start)
{
    LogMsg here(Logger::INFO, "t", Color::None);
    EXPECT_EQ(here.thread, std::this_thread::get_id());

    std::thread::id otherId;
    LogMsg other;
    std::thread th([&]() {
        otherId = std::this_thread::get_id();
        other = LogMsg(Logger::INFO, "t", Color::None);
    });
    th.join();
    EXPECT_EQ(other.thread, otherId);

    const DateTime& dt = here.datetime;
    EXPECT_GE(dt.date.year, 2024);
    EXPECT_TRUE(dt.date.month >= 1 && dt.date.month <= 12);
    EXPECT_TRUE(dt.date.day >= 1 && dt.date.day <= 31);
    EXPECT_TRUE(dt.time.hour >= 0 && dt.time.hour <= 23);
    EXPECT_TRUE(dt.time.msec >= 0 && dt.time.msec <= 999);
}

// Four threads write 200 lines each of 40 copies of one letter. Every line read back must be 40 of
// its first character, and there must be 800, which fails if two writes mix within a line.
TEST(LogLoggerTests, lines_of_many_threads_never_interleave)
{
    LoggerSandbox sandbox;
    ivra::logger::MemLogDest* mem = new MemLogDest(LogLayout("${message}"));
    Logger::instance()->addDest(mem);

    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t]() {
            for (int i = 0; i < 200; ++i) {
                // The temporary LogInput ends at the semicolon, so each iteration writes exactly
                // one message.
                LogInput(Logger::INFO, "T::run", Color::None).stream() << std::string(40, char('a' + t));
            }
        });
    }
    for (std::thread& th : threads) {
        th.join();
    }

    // Removed before being read and deleted, so the logger no longer holds the pointer when it is
    // freed.
    Logger::instance()->removeDest(mem);
    std::stringstream content(mem->content());
    delete mem;

    size_t lines = 0;
    std::string line;
    while (std::getline(content, line)) {
        ++lines;
        ASSERT_EQ(line.size(), 40u);
        EXPECT_EQ(line, std::string(40, line[0]));
    }
    EXPECT_EQ(lines, 800u);
}
