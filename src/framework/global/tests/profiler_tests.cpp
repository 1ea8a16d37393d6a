/*
 * Tests the profiler's function timing, its report text and its helper timers. Each fixture test
 * installs fresh options and a CapturePrinter, then runs marked functions on the main thread or on
 * worker threads. It inspects either the structured threadsData or the formatted
 * threadsDataString. Checks that depend on how long the machine took read the values back from the
 * report rather than assuming them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "global/profiler/profiler.h"

using namespace ivra::profiler;
using Mode = Profiler::Data::Mode;

namespace {
// Keeps every debug and info line, so trace and timer output can be compared as text.
struct CapturePrinter : public Profiler::Printer {
    std::vector<std::string> lines;
    void printDebug(const std::string& s) override { lines.push_back(s); }
    void printInfo(const std::string& s) override { lines.push_back(s); }
};

void sleepMs(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void funcA()
{
    // Sleeps far apart, so that the order by sum time holds on a loaded machine.
    PROFILE_FUNCTION_AS("funcA");
    sleepMs(20);
}

void funcB()
{
    PROFILE_FUNCTION_AS("funcB");
    sleepMs(5);
}

void funcC()
{
    PROFILE_FUNCTION_AS("funcC");
}

int recurse(int n)
{
    PROFILE_FUNCTION_AS("recurse");
    // Nested calls enter the same marker while the outer one is still running.
    return n > 0 ? recurse(n - 1) + 1 : 0;
}

void sameNameOne()
{
    PROFILE_FUNCTION_AS("sameName");
}

void sameNameTwo()
{
    PROFILE_FUNCTION_AS("sameName");
}

// PROFILE_FUNCTION with no argument names the marker from the enclosing signature, which the test
// expects to be Tagged::method.
struct Tagged {
    void method() { PROFILE_FUNCTION(); }
};

// Each test starts from a fresh profiler with a capturing printer.
class ProfilerTests : public testing::Test
{
protected:
    void SetUp() override { reset(Profiler::Options()); }

    // Swaps in a plain Printer and default options, so the capture printer receives nothing after
    // the test.
    void TearDown() override { Profiler::instance()->setup(Profiler::Options(), new Profiler::Printer()); }

    void reset(const Profiler::Options& opt)
    {
        m_printer = new CapturePrinter();
        Profiler::instance()->setup(opt, m_printer);
    }

    // Returns nullptr when the thread has no table or the function has no entry, so a test can
    // tell an unrecorded function from a recorded one.
    static const Profiler::Data::Func* find(const Profiler::Data& d, const std::thread::id& th, const std::string& name)
    {
        auto t = d.threads.find(th);
        if (t == d.threads.end()) {
            return nullptr;
        }
        auto f = t->second.funcs.find(name);
        return f == t->second.funcs.end() ? nullptr : &f->second;
    }

    CapturePrinter* m_printer = nullptr;
};
}

TEST_F(ProfilerTests, report_lists_main_thread_by_sum_time)
{
    funcB();
    funcA();
    funcC();
    funcA();

    const std::string report = Profiler::instance()->threadsDataString(Mode::All);
    // Default options show the top 150. The total count is 3 because funcA's two calls share one
    // row, with funcB and funcC on a row each. Columns are padded to 60, 18, 18 and 18 characters.
    const std::string main = "\n\nMain thread. Top 150 by sum time (total count: 3)\n"
                             + Profiler::Printer::leftJustified("Function", 60) + Profiler::Printer::leftJustified("Call time", 18)
                             + Profiler::Printer::leftJustified("Call count", 18) + Profiler::Printer::leftJustified("Sum time", 18) + "\n";
    ASSERT_EQ(report.substr(0, main.size()), main);

    // Rows come by printed sum time, largest first. The sums are read back from the report:
    // on a loaded machine a short sleep can outlast a long one, so no order is assumed.
    const size_t a = report.find("\nfuncA ");
    const size_t b = report.find("\nfuncB ");
    const size_t c = report.find("\nfuncC ");
    ASSERT_NE(a, std::string::npos);
    ASSERT_NE(b, std::string::npos);
    ASSERT_NE(c, std::string::npos);
    // A row starts after its newline, so its sum column begins 1 + 60 + 18 + 18 characters in and
    // spans 18.
    const auto sumOf = [&report](size_t row) { return std::stod(report.substr(row + 1 + 60 + 18 + 18, 18)); };
    std::vector<std::pair<size_t, double>> rows { { a, sumOf(a) }, { b, sumOf(b) }, { c, sumOf(c) } };
    // Sorting the pairs by position gives the printed order, and the sums along it must not rise.
    std::sort(rows.begin(), rows.end());
    EXPECT_GE(rows[0].second, rows[1].second);
    EXPECT_GE(rows[1].second, rows[2].second);
    EXPECT_EQ(report.substr(a + 1 + 60 + 18, 18), Profiler::Printer::leftJustified("2", 18));
    // The sum column is the last, so the row ends right after it.
    EXPECT_EQ(report.substr(a + 1 + 60 + 18 + 18 + 18, 1), "\n");

    // With no other thread that section has its title and header only.
    const std::string other = "Other threads. Top 150 by sum time (total count: 0)\n"
                              + Profiler::Printer::leftJustified("Function", 60) + Profiler::Printer::leftJustified("Call time", 18)
                              + Profiler::Printer::leftJustified("Call count", 18) + Profiler::Printer::leftJustified("Sum time", 18)
                              + "\n\n\n";
    EXPECT_EQ(report.substr(report.size() - other.size()), other);
}

TEST_F(ProfilerTests, modes_select_sections_and_top_count_of_zero_shows_one_row)
{
    Profiler::Options opt;
    // A top count of 0 still prints one row per section.
    opt.statTopCount = 0;
    reset(opt);
    funcA();
    funcB();
    std::thread([]() { funcC(); }).join();

    struct Case {
        Mode mode;
        bool main;
        bool other;
        const char* label;
    };
    const Case cases[] = {
        { Mode::All, true, true, "all" },
        { Mode::OnlyMain, true, false, "only main" },
        { Mode::OnlyOther, false, true, "only other" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string report = Profiler::instance()->threadsDataString(c.mode);
        // The titles still count every recorded function: funcA and funcB on the main thread,
        // funcC on the worker.
        EXPECT_EQ(report.find("Main thread. Top 0 by sum time (total count: 2)") != std::string::npos, c.main);
        EXPECT_EQ(report.find("Other threads. Top 0 by sum time (total count: 1)") != std::string::npos, c.other);
        EXPECT_EQ(report.find("\nfuncA ") != std::string::npos, c.main);
        EXPECT_EQ(report.find("\nfuncB "), std::string::npos); // one row only
        EXPECT_EQ(report.find("\nfuncC ") != std::string::npos, c.other);
    }
}

TEST_F(ProfilerTests, recursive_call_counts_once_from_outer_begin)
{
    // recurse(3) enters the marker four times, but only the outermost entry counts, so callcount
    // is 1.
    EXPECT_EQ(recurse(3), 3);
    const Profiler::Data d = Profiler::instance()->threadsData(Mode::OnlyMain);
    const Profiler::Data::Func* f = find(d, std::this_thread::get_id(), "recurse");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->callcount, 1);
}

TEST_F(ProfilerTests, markers_with_same_text_are_timed_apart_but_reported_as_one_row)
{
    sameNameOne();
    sameNameTwo();
    sameNameTwo();
    const Profiler::Data d = Profiler::instance()->threadsData(Mode::OnlyMain);
    const Profiler::Data::Func* f = find(d, std::this_thread::get_id(), "sameName");
    ASSERT_NE(f, nullptr);
    // Both functions share the text, so the thread's table has a single entry. The test accepts a
    // count of 1 or 2 for the three calls.
    EXPECT_TRUE(f->callcount == 1 || f->callcount == 2);
    EXPECT_EQ(d.threads.at(std::this_thread::get_id()).funcs.size(), 1u);
}

TEST_F(ProfilerTests, function_tag_comes_from_signature)
{
    Tagged().method();
    const Profiler::Data d = Profiler::instance()->threadsData(Mode::OnlyMain);
    EXPECT_NE(find(d, std::this_thread::get_id(), "Tagged::method"), nullptr);
}

TEST_F(ProfilerTests, timing_off_records_nothing)
{
    // options() is shared and writable, so timing is switched off only around this one call.
    Profiler::options().funcsTimeEnabled = false;
    funcC();
    Profiler::options().funcsTimeEnabled = true;
    const Profiler::Data d = Profiler::instance()->threadsData(Mode::OnlyMain);
    EXPECT_EQ(find(d, std::this_thread::get_id(), "funcC"), nullptr);
}

TEST_F(ProfilerTests, thread_holding_a_slot_keeps_being_timed_when_table_is_full)
{
    Profiler::Options opt;
    opt.funcsMaxThreadCount = 2;
    reset(opt);

    std::thread([]() { funcC(); }).join(); // takes the last slot
    // The main thread's slot was taken before the worker's, so its calls keep being counted after
    // the table fills.
    funcC();
    funcC();
    std::thread([]() { funcC(); }).join(); // a new thread: no slot, not timed

    const Profiler::Data d = Profiler::instance()->threadsData(Mode::All);
    // There are two tables, the main thread's and the first worker's; the second worker got none.
    EXPECT_EQ(d.threads.size(), 2u);
    const Profiler::Data::Func* f = find(d, std::this_thread::get_id(), "funcC");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->callcount, 2);
}

TEST_F(ProfilerTests, setup_on_another_thread_makes_it_the_main_thread)
{
    std::thread::id other;
    std::thread([&]() {
        other = std::this_thread::get_id();
        // Calling setup on this worker makes it the main thread for the rest of the test.
        Profiler::instance()->setup(Profiler::Options(), nullptr);
        funcC();
    }).join();
    funcB();

    const Profiler::Data d = Profiler::instance()->threadsData(Mode::All);
    EXPECT_EQ(d.mainThread, other);
    const std::string report = Profiler::instance()->threadsDataString(Mode::All);
    // funcC, run on the worker, falls in the main section before the Other threads title. funcB,
    // run on the test thread, comes after it.
    EXPECT_LT(report.find("\nfuncC "), report.find("Other threads"));
    EXPECT_GT(report.find("\nfuncB "), report.find("Other threads"));
}

TEST_F(ProfilerTests, clear_while_a_marker_is_open_is_safe)
{
    {
        PROFILE_FUNCTION_AS("open");
        Profiler::instance()->clear();
    } // ends on the timer of the old table
    funcC();
    const Profiler::Data d = Profiler::instance()->threadsData(Mode::OnlyMain);
    // The open marker ended against the table that clear discarded, so it leaves no entry, and
    // recording carries on normally.
    EXPECT_EQ(find(d, std::this_thread::get_id(), "open"), nullptr);
    EXPECT_NE(find(d, std::this_thread::get_id(), "funcC"), nullptr);
}

TEST_F(ProfilerTests, trace_lines_show_depth)
{
    Profiler::Options opt;
    opt.funcsTraceEnabled = true;
    reset(opt);
    recurse(1);
    // recurse(1) enters twice, but only the outer entry prints an enter line and an exit line.
    ASSERT_EQ(m_printer->lines.size(), 2u); // the inner entry reuses the running timer
    EXPECT_EQ(m_printer->lines[0], " -> recurse");
    EXPECT_EQ(m_printer->lines[1].rfind(" <- recurse  calltime: ", 0), 0u) << m_printer->lines[1];
    EXPECT_NE(m_printer->lines[1].find("  callcount: 1  sumtime: "), std::string::npos);
}

TEST_F(ProfilerTests, step_and_elapsed_timers)
{
    Profiler* p = Profiler::instance();
    p->stepTime("load", "first");
    ASSERT_EQ(m_printer->lines.size(), 1u);
    // The first step of a name prints its step time and total time, both 0.0 before any work,
    // followed by the label.
    EXPECT_EQ(m_printer->lines[0].rfind("load : 0.0", 0), 0u) << m_printer->lines[0];
    EXPECT_NE(m_printer->lines[0].find("/0.0"), std::string::npos);
    EXPECT_NE(m_printer->lines[0].find(" ms: first"), std::string::npos);

    sleepMs(5);
    p->stepTime("load", "again", true);
    // A restarted step begins from zero again; how long the sleep took depends on the machine.
    EXPECT_EQ(m_printer->lines[1].rfind("load : ", 0), 0u) << m_printer->lines[1];
    EXPECT_NE(m_printer->lines[1].find(" ms: again"), std::string::npos) << m_printer->lines[1];

    EXPECT_FALSE(p->timerStarted("t"));
    // Printing or stopping a timer that was never started prints nothing.
    p->printTimer("t"); // unknown: ignored
    p->stopTimer("t");
    EXPECT_EQ(m_printer->lines.size(), 2u);

    p->startTimer("t");
    EXPECT_TRUE(p->timerStarted("t"));
    p->printTimer("t");
    ASSERT_EQ(m_printer->lines.size(), 3u);
    EXPECT_EQ(m_printer->lines[2].rfind("t : ", 0), 0u);
    // A timer line is the name, a colon and the elapsed time, ending in ms.
    EXPECT_EQ(m_printer->lines[2].substr(m_printer->lines[2].size() - 3), " ms");
    p->stopTimer("t");
    EXPECT_FALSE(p->timerStarted("t"));
}

TEST(ProfilerPrinterTests, formats_numbers_and_padding)
{
    struct Case {
        double value;
        size_t decimals;
        const char* expected;
        const char* label;
    };
    // formatDouble prints the given number of decimals, padding or rounding the last one, and
    // prints no point for 0.
    const Case cases[] = {
        { 1.5, 3, "1.500", "pads decimals" },
        { 2.0 / 3.0, 2, "0.67", "rounds" },
        { 12.0, 0, "12", "no decimals" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(Profiler::Printer::formatDouble(c.value, c.decimals), c.expected);
    }
    EXPECT_EQ(Profiler::Printer::leftJustified("ab", 4), "ab  ");
    // leftJustified pads short text to the width but leaves longer text uncut.
    EXPECT_EQ(Profiler::Printer::leftJustified("abcdef", 4), "abcdef");
}

TEST(ProfilerStaticInfoTests, same_text_gives_same_copy)
{
    const std::string& a = Profiler::instance()->staticInfo(std::string("name"));
    const std::string& b = Profiler::instance()->staticInfo(std::string("name"));
    // staticInfo hands back one stored copy per distinct text, so the same text gives the same
    // address.
    EXPECT_EQ(&a, &b);
    EXPECT_NE(&a, &Profiler::instance()->staticInfo("other"));
}

TEST_F(ProfilerTests, save_writes_the_report)
{
    funcC();
    const std::string path = testing::TempDir() + "profiler_report.txt";
    ASSERT_TRUE(Profiler::instance()->save(path));
    std::ifstream in(path);
    const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // save writes exactly the all-threads report.
    EXPECT_EQ(content, Profiler::instance()->threadsDataString(Mode::All));
    std::remove(path.c_str());

    // save_file returns false when the folder does not exist.
    EXPECT_FALSE(Profiler::save_file("/nonexistent-folder/x/report.txt", "x"));
}
