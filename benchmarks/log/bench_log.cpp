/*
 * Measures the cost of log statements against a bare function call: debug statements below the
 * logger's level in stream and printf form, written info statements on one thread and on four, the
 * line formatting of a layout on its own, and the parsing of a function signature. Each logging
 * benchmark first routes the global logger through QuietLogger to a single destination that
 * formats every line and discards it. A written statement therefore pays for stamping, formatting
 * and dispatch but not for output.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "global/log.h"
#include "global/logger/loglayout.h"
#include "global/logger/logdest.h"

using namespace ivra::logger;

namespace {
// An expensive argument: a filtered statement must never evaluate it.
std::string expensive(int n)
{
    return std::string(static_cast<size_t>(n), 'x');
}

[[gnu::noinline]] void emptyCall()
{
    // The clobber is a compiler memory barrier, so the call keeps a visible effect and is not
    // dropped.
    benchmark::ClobberMemory();
}

class NullDest : public LogDest
{
public:
    NullDest()
        : LogDest(LogLayout("${time} | ${type|5} | ${thread|15} | ${tag|15} | ${message}")) {}
    std::string name() const override { return "NullDest"; }
    // Formats the message with the layout's pattern and passes the string to DoNotOptimize, so
    // formatting is done and counted but nothing is written.
    void write(const LogMsg& msg) override { benchmark::DoNotOptimize(m_layout.output(msg)); }
};

// Routes the logger to a destination that formats lines and drops them.
class QuietLogger
{
public:
    explicit QuietLogger(Level level)
    {
        Logger* l = Logger::instance();
        // Clearing first leaves NullDest as the only destination; the setup stays on the global
        // logger after this object goes away.
        l->clearDests();
        l->addDest(new NullDest());
        l->setLevel(level);
    }
};
}

// Baseline: a call that does nothing and cannot be removed by the optimiser.
static void BM_EmptyFunctionCall(benchmark::State& state)
{
    for (auto _ : state) {
        emptyCall();
    }
}
BENCHMARK(BM_EmptyFunctionCall);

static void BM_FilteredDebugStatement(benchmark::State& state)
{
    QuietLogger quiet(Level::Normal);
    int n = 1000;
    for (auto _ : state) {
        LOGD() << "value: " << expensive(n);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FilteredDebugStatement);

static void BM_FilteredDebugPrintf(benchmark::State& state)
{
    QuietLogger quiet(Level::Normal);
    int n = 1000;
    for (auto _ : state) {
        LOGD("%s", expensive(n).c_str());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FilteredDebugPrintf);

// A written statement: stamp, format the line, dispatch under the mutex.
static void BM_WrittenInfoStatement(benchmark::State& state)
{
    QuietLogger quiet(Level::Normal);
    int i = 0;
    for (auto _ : state) {
        ++i;
        LOGI() << "note " << i << " at tick " << 480 * i;
    }
}
BENCHMARK(BM_WrittenInfoStatement);

static void BM_WrittenInfoStatementThreads(benchmark::State& state)
{
    static QuietLogger* quiet = nullptr;
    // Only thread 0 builds the logger setup and only it deletes it; the pointer is static so all
    // threads share one setup.
    if (state.thread_index() == 0) {
        quiet = new QuietLogger(Level::Normal);
    }
    int i = 0;
    for (auto _ : state) {
        LOGI() << "note " << ++i;
    }
    if (state.thread_index() == 0) {
        delete quiet;
    }
}
BENCHMARK(BM_WrittenInfoStatementThreads)->Threads(4);

static void BM_LayoutOutput(benchmark::State& state)
{
    LogLayout layout("${datetime} | ${type|5} | ${thread|15} | ${tag|15} | ${message}");
    LogMsg msg(Logger::INFO, "GlobalModule::onPreInit", Color::Green, "log path: /tmp/logs");
    for (auto _ : state) {
        // Formats directly through a layout, without the logger, its level check or its lock.
        benchmark::DoNotOptimize(layout.output(msg));
    }
}
BENCHMARK(BM_LayoutOutput);

static void BM_ClassFuncBySig(benchmark::State& state)
{
    const char* sig = "virtual void tes::notation::ScoreCallbacks::dataChanged(const orva::RectF &)";
    for (auto _ : state) {
        // The input is a full signature with return type, namespaces and parameter list, as a
        // compiler's function text gives it.
        benchmark::DoNotOptimize(ivra::funcinfo::classFuncBySig(sig));
    }
}
BENCHMARK(BM_ClassFuncBySig);

BENCHMARK_MAIN();
