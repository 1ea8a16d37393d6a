/*
 * Checks LogRemover against real files in a temporary folder. removeLogs deletes files whose
 * yyMMdd date, read by parseDate from the digits after the first underscore, is at least the given
 * number of days old. scanDir lists a folder and logs an error when it cannot. Every date is built
 * by stamp relative to the current day, so results do not depend on when the tests run, and log
 * output is read through LoggerSandbox in type|tag|message form.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "global/internal/logremover.h"
#include "io_testhelpers.h"
#include "log_testsupport.h"

using namespace orva;

namespace {
// yyMMdd of the local date `days` days from today (negative: in the past).
std::string stamp(int days)
{
    std::time_t now = std::time(nullptr);
    std::tm tm = *std::localtime(&now);
    tm.tm_hour = 12; // away from daylight-saving edges
    tm.tm_min = 0;
    tm.tm_sec = 0;
    // Adding to tm_mday may leave it out of range: the 3rd minus 7 gives -4. mktime on the next
    // line normalizes that into the right earlier month and year.
    tm.tm_mday += days;
    std::mktime(&tm);
    char buf[16];
    // Two digits each of year, month and day, so 5 December 2025 gives 251205.
    std::strftime(buf, sizeof(buf), "%y%m%d", &tm);
    return buf;
}

class LogRemoverTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        io::iotest::ensureFileSystem();
        ASSERT_TRUE(m_dir.isValid());
    }

    // Opening for writing creates an empty file. A failed ASSERT here returns only from this
    // helper, so the test carries on.
    void touch(const std::string& name)
    {
        QFile f(m_dir.filePath(QString::fromStdString(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }

    bool exists(const std::string& name) const { return QFile::exists(m_dir.filePath(QString::fromStdString(name))); }

    io::path_t dir() const { return io::path_t(m_dir.path()); }

    QTemporaryDir m_dir;
};
}

TEST_F(LogRemoverTests, removes_dated_logs_old_enough_whatever_their_prefix)
{
    struct Case {
        std::string name;
        bool removed;
        const char* label;
    };
    // The file prefix need not match the pattern's: any prefix_yyMMdd name with a .log suffix and
    // a valid date qualifies. my_app_ fails because its first underscore is followed by app_. The
    // year 00 and month 13 cases keep six digits but make the date invalid.
    const Case cases[] = {
        { "tessiva_" + stamp(-7) + "_101010.log", true, "seven days back" },
        { "tessiva_" + stamp(-30) + ".log", true, "one file per day form" },
        { "tessiva_" + stamp(-6) + "_101010.log", false, "six days back" },
        { "tessiva_" + stamp(0) + "_101010.log", false, "today" },
        { "tessiva_" + stamp(3) + "_101010.log", false, "future" },
        { "other_" + stamp(-10) + ".log", true, "another prefix" },
        { "my_app_" + stamp(-10) + ".log", false, "first underscore not before the date" },
        { "tessiva_00" + stamp(-10).substr(2) + ".log", false, "year 00" },
        { "tessiva_" + stamp(-10).substr(0, 2) + "13" + "01.log", false, "month 13" },
        { "nounderscore.log", false, "no underscore" },
        { "tessiva_" + stamp(-10) + ".txt", false, "not a log file" },
    };
    for (const Case& c : cases) {
        touch(c.name);
    }
    // A folder with a dated log name holds a dated log. The inner file must survive, so removal
    // neither descends into subfolders nor removes a folder with its contents.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QString::fromStdString("sub_" + stamp(-10) + ".log")));
    touch("sub_" + stamp(-10) + ".log/inner_" + stamp(-10) + ".log");

    LogRemover::removeLogs(dir(), 7, String(u"tessiva_yyMMdd_HHmmss.log"));

    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(exists(c.name), !c.removed) << c.name;
    }
    EXPECT_TRUE(exists("sub_" + stamp(-10) + ".log/inner_" + stamp(-10) + ".log"));
}

// With 0 days every dated file counts as old enough, today's included.
TEST_F(LogRemoverTests, zero_days_removes_todays_files_too)
{
    const std::string today = "tessiva_" + stamp(0) + ".log";
    touch(today);
    LogRemover::removeLogs(dir(), 0, String(u"tessiva_yyMMdd.log"));
    EXPECT_FALSE(exists(today));
}

TEST_F(LogRemoverTests, pattern_without_date_ending_removes_nothing)
{
    const std::string old = "tessiva_" + stamp(-30) + ".log";
    touch(old);
    // The sandbox starts after touch, so the only recorded line is the assertion removeLogs logs
    // when it rejects a pattern without the date ending.
    ivra::logger::testing::LoggerSandbox log;
    LogRemover::removeLogs(dir(), 7, String(u"tessiva.log"));
    EXPECT_TRUE(exists(old));
    ASSERT_EQ(log.recorder.lines.size(), 1u);
    EXPECT_NE(log.recorder.lines[0].find("ERROR|LogRemover::removeLogs|ASSERT FAILED:"), std::string::npos)
        << log.recorder.lines[0];
    EXPECT_NE(log.recorder.lines[0].find("_yyMMdd_HHmmss.log"), std::string::npos);
}

TEST_F(LogRemoverTests, missing_folder_is_reported)
{
    ivra::logger::testing::LoggerSandbox log;
    // The list starts non-empty to show that scanDir clears it even when the folder cannot be
    // read.
    io::paths_t files { io::path_t("stale") };
    const io::path_t missing = dir().appendingComponent("missing");
    LogRemover::scanDir(missing, files);
    EXPECT_TRUE(files.empty());
    ASSERT_FALSE(log.recorder.lines.empty());
    EXPECT_EQ(log.recorder.lines.back(), "ERROR|LogRemover::scanDir|failed scan dir: " + missing.toStdString());
}

// Two digits give the year 20yy. Month and day are range-checked each on its own, so 31 April
// passes, and any failure gives the default Date().
TEST(LogRemoverParseDateTests, reads_six_digits_after_first_underscore)
{
    struct Case {
        const char16_t* name;
        orva::Date expected;
        const char* label;
    };
    const Case cases[] = {
        { u"tessiva_251205_101010.log", orva::Date(2025, 12, 5), "per run" },
        { u"audiopluginregistration_240229.log", orva::Date(2024, 2, 29), "per day" },
        { u"x_250431.log", orva::Date(2025, 4, 31), "day not checked against month" },
        { u"x_001205.log", orva::Date(), "year 00" },
        { u"x_250005.log", orva::Date(), "month 00" },
        { u"x_251232.log", orva::Date(), "day 32" },
        { u"x_25a205.log", orva::Date(), "not a number" },
        { u"x_2512.log", orva::Date(), "too short" },
        { u"tessiva.log", orva::Date(), "no underscore" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(LogRemover::parseDate(String(c.name)), c.expected);
    }
}
