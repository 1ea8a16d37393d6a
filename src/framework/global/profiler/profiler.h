#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "global/logger/funcinfo.h"

namespace ivra::profiler {
// The process-wide profiler: step timers, named elapsed timers and function timers.
// Function timers sum the calls of functions marked with PROFILE_FUNCTION per thread;
// the sums make a report with one table for the main thread (the one that ran setup)
// and one for all others. Everything printed goes through a replaceable Printer.
//
// Function timing takes no lock once a thread has its slot: each thread only writes
// its own slot's timers. A report, clear() or setup() may run while other threads
// time functions: clear() and setup() start a fresh table and keep the old one (and
// its timers) alive until the profiler goes, so an open marker never writes into
// freed memory; timings still in flight on the old table are simply not reported.
class Profiler
{
public:
    struct Options {
        bool stepTimeEnabled = true;
        bool elapsedTimeEnabled = true;
        std::atomic<bool> funcsTimeEnabled { true };
        bool funcsTraceEnabled = false;
        size_t funcsMaxThreadCount = 100;
        int statTopCount = 150;

        Options() = default;
        Options(const Options& o) { *this = o; }
        Options& operator=(const Options& o)
        {
            stepTimeEnabled = o.stepTimeEnabled;
            elapsedTimeEnabled = o.elapsedTimeEnabled;
            funcsTimeEnabled.store(o.funcsTimeEnabled.load());
            funcsTraceEnabled = o.funcsTraceEnabled;
            funcsMaxThreadCount = o.funcsMaxThreadCount;
            statTopCount = o.statTopCount;
            return *this;
        }
    };

    // Time points are steady-clock nanoseconds; durations are handed on in milliseconds.
    struct StepTimer {
        int64_t beginTime = 0;
        int64_t stepTime = 0;

        void start();
        void restart();
        void nextStep();
        double beginMs() const;
        double stepMs() const;
    };

    struct ElapsedTimer {
        int64_t startTime = 0; // 0: stopped

        void start();
        void restart();
        void stop();
        void invalidate();
        bool started() const;
        bool isValid() const;
        double mlsecsElapsed() const;
    };

    struct FuncTimer {
        explicit FuncTimer(const std::string* f)
            : func(f) {}

        const std::string* func = nullptr;
        // Written by the timing thread only; atomics so that reports can read them.
        std::atomic<int64_t> beginTime { 0 }; // 0: not running
        std::atomic<int64_t> callcount { 0 };
        std::atomic<double> sumtime { 0.0 };
    };

    struct Data {
        enum class Mode {
            All = 0,
            OnlyMain = 1,
            OnlyOther = 2,
        };

        struct Func {
            std::string func;
            int64_t callcount = 0;
            double sumtime = 0.0;
        };

        struct Thread {
            std::thread::id thread;
            std::unordered_map<std::string, Func> funcs;
        };

        std::thread::id mainThread;
        std::unordered_map<std::thread::id, Thread> threads;
    };

    class Printer
    {
    public:
        virtual ~Printer() = default;

        // Standard output, with a line end, flushed. The other operations build their
        // text and pass it here, so replacing these two redirects everything.
        virtual void printDebug(const std::string& str);
        virtual void printInfo(const std::string& str);

        virtual void printStep(const std::string& tag, double beginMs, double stepMs, const std::string& info);
        virtual void printElapsedTime(const std::string& name, double ms);
        virtual void printTraceBegin(const std::string& func, int64_t depth);
        virtual void printTraceEnd(const std::string& func, double calltimeMs, int64_t callcount, double sumtimeMs,
                                   int64_t depth);
        virtual void printData(const Data& data, Data::Mode mode, int count);
        virtual std::string formatData(const Data& data, Data::Mode mode, int count) const;
        virtual std::stringstream& funcsToStream(std::stringstream& stream, const std::string& title,
                                                 const std::vector<Data::Func>& funcs, int count) const;

        // 1.5 with 3 decimals gives "1.500".
        static std::string formatDouble(double val, size_t prec);
        // Padded with blanks on the right to the width, never cut.
        static std::string leftJustified(const std::string& in, size_t width);
    };

    static Profiler* instance();
    ~Profiler();

    Profiler(const Profiler&) = delete;
    Profiler& operator=(const Profiler&) = delete;

    // The calling thread becomes the main thread of later reports. A given printer
    // replaces (and deletes) the current one; null keeps it.
    void setup(const Options& opt, Printer* printer = nullptr);
    void setupDefault();

    static Options& options() { return m_options; }
    Printer* printer() const { return m_printer; }

    void stepTime(const std::string& tag, const std::string& info, bool isRestart = false);

    void startTimer(const std::string& name);
    void stopTimer(const std::string& name);
    void printTimer(const std::string& name);
    bool timerStarted(const std::string& name) const;

    // The timer of the named function on the calling thread, started; the running one
    // on re-entry; null when the thread has no slot. Names are identified by address.
    FuncTimer* beginFunc(const std::string& func);
    void endFunc(FuncTimer* timer, const std::string& func);

    // One stored copy per distinct text, always the same one.
    const std::string& staticInfo(const std::string& info);

    void clear();

    Data threadsData(Data::Mode mode = Data::Mode::All) const;
    std::string threadsDataString(Data::Mode mode = Data::Mode::All) const;
    void printThreadsData(Data::Mode mode = Data::Mode::All) const;
    bool save(const std::string& filePath);

    static void print(const std::string& str);
    static bool save_file(const std::string& filePath, const std::string& content);

private:
    Profiler();

    struct SlotData;
    struct Slot;
    struct Table;

    Table* newTable(size_t size);
    SlotData* threadSlot(Table* table);
    void printStepLocked(const std::string& tag, StepTimer& t, const std::string& info);

    static Options m_options;

    Printer* m_printer = nullptr;

    struct StepsData {
        mutable std::mutex mutex;
        std::unordered_map<std::string, std::unique_ptr<StepTimer> > timers;
    } m_steps;

    struct FuncsData {
        mutable std::mutex mutex;
        std::atomic<Table*> table { nullptr };
        // Every table ever made; replaced ones stay until the profiler goes.
        std::vector<std::unique_ptr<Table> > tables;
        std::mutex infoMutex;
        std::set<std::string> staticInfo;
    } m_funcs;

    struct TimersData {
        mutable std::mutex mutex;
        std::unordered_map<std::string, std::unique_ptr<ElapsedTimer> > timers;
    } m_timers;

    std::atomic<int64_t> m_traceDepth { 0 };
};

// Times the enclosing scope under the given name while function timing is on.
struct FuncMarker {
    explicit FuncMarker(const std::string* f)
        : func(f)
    {
        if (Profiler::options().funcsTimeEnabled.load(std::memory_order_relaxed)) {
            timer = Profiler::instance()->beginFunc(*func);
        }
    }

    ~FuncMarker()
    {
        if (Profiler::options().funcsTimeEnabled.load(std::memory_order_relaxed)) {
            Profiler::instance()->endFunc(timer, *func);
        }
    }

    FuncMarker(const FuncMarker&) = delete;
    FuncMarker& operator=(const FuncMarker&) = delete;

    Profiler::FuncTimer* timer = nullptr;
    const std::string* func = nullptr;
};
}

// PROFILE_FUNCTION(): times the enclosing function under its "Class::function" tag.
#define PROFILE_FUNCTION() \
    static const std::string __profilerFuncName(ivra::funcinfo::classFuncBySig(__PRETTY_FUNCTION__)); \
    ivra::profiler::FuncMarker __profilerFuncMarker(&__profilerFuncName)

// PROFILE_FUNCTION_AS("Layout"): the same under a name of one's own.
#define PROFILE_FUNCTION_AS(name) \
    static const std::string __profilerFuncName(name); \
    ivra::profiler::FuncMarker __profilerFuncMarker(&__profilerFuncName)
