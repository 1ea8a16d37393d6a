/*
 * Collects timing data for the process: per-function call counts and summed times kept per thread,
 * named step timers that print the time since start and since the last step, and named elapsed
 * timers. A Table of thread slots holds the function data; the thread that builds a table takes
 * slot 0 and counts as the main thread, and other threads claim the next free slot on their first
 * timed call until the table is full. beginFunc and endFunc bracket one call and update that
 * function's FuncTimer, optionally printing an indented trace. threadsData copies the slots into a
 * Data snapshot under the table mutex, and the Printer turns it into tables sorted by summed time,
 * either printed or saved to a file. setup and clear publish a fresh table, which starts the
 * function data over.
 */
#include "profiler.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iomanip>
#include <iostream>

using namespace ivra::profiler;

// Options are static, so every Profiler reads the same values and setup changes them for all.
Profiler::Options Profiler::m_options;

namespace {
int64_t nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double toMs(int64_t ns)
{
    // For example, 2,500,000 ns gives 2.5 ms.
    return static_cast<double>(ns) / 1000000.0;
}
}

// One thread's function timers. Only its owner writes them; the map changes only
// under the mutex, which reports take to read it.
struct Profiler::SlotData {
    // The owner takes this mutex only to insert into timers, and reports take it to read them, so
    // a report never walks the map while it is changing.
    std::mutex mutex;
    // Keyed by the address of the function-name string, not by its text; the FuncTimers are owned
    // here and deleted with the slot.
    std::unordered_map<const std::string*, FuncTimer*> timers;

    ~SlotData()
    {
        for (auto& t : timers) {
            delete t.second;
        }
    }
};

struct Profiler::Slot {
    std::atomic<std::thread::id> threadId; // default id: free
    std::atomic<SlotData*> data { nullptr };
};

struct Profiler::Table {
    explicit Table(size_t n)
        : size(n), slotArray(new Slot[n]) {}

    ~Table()
    {
        for (size_t i = 0; i < size; ++i) {
            // The table owns each slot's SlotData.
            delete slotArray[i].data.load();
        }
    }

    const size_t size;
    // The number of claimed slots; each slot below it has both its thread id and its data set.
    std::atomic<size_t> count { 0 };
    std::unique_ptr<Slot[]> slotArray;
};

// ---- timers ----

void Profiler::StepTimer::start()
{
    // Begin and step share one moment, so the first print shows equal times.
    beginTime = nowNs();
    stepTime = beginTime;
}

void Profiler::StepTimer::restart()
{
    start();
}

void Profiler::StepTimer::nextStep()
{
    stepTime = nowNs();
}

double Profiler::StepTimer::beginMs() const
{
    return toMs(nowNs() - beginTime);
}

double Profiler::StepTimer::stepMs() const
{
    return toMs(nowNs() - stepTime);
}

void Profiler::ElapsedTimer::start()
{
    startTime = nowNs();
}

void Profiler::ElapsedTimer::restart()
{
    start();
}

void Profiler::ElapsedTimer::stop()
{
    // Zero is the "not started" mark that started() tests.
    startTime = 0;
}

void Profiler::ElapsedTimer::invalidate()
{
    stop();
}

bool Profiler::ElapsedTimer::started() const
{
    return startTime > 0;
}

bool Profiler::ElapsedTimer::isValid() const
{
    return started();
}

double Profiler::ElapsedTimer::mlsecsElapsed() const
{
    return toMs(nowNs() - startTime);
}

// ---- profiler ----

Profiler* Profiler::instance()
{
    // Built on the first call, and the constructor's setup makes that calling thread the main
    // thread.
    static Profiler p;
    return &p;
}

Profiler::Profiler()
    : m_printer(new Printer())
{
    setup(Options(), nullptr);
}

Profiler::~Profiler()
{
    delete m_printer;
}

Profiler::Table* Profiler::newTable(size_t size)
{
    auto table = std::make_unique<Table>(size);
    Table* t = table.get();
    // The thread creating the table claims slot 0, which threadsData and formatData treat as the
    // main thread.
    t->slotArray[0].threadId.store(std::this_thread::get_id());
    t->slotArray[0].data.store(new SlotData());
    t->count.store(1);
    // Ownership goes to m_funcs.tables and only a raw pointer is published, so a table loaded by a
    // thread before a switch stays alive while the list keeps it.
    m_funcs.tables.push_back(std::move(table));
    return t;
}

void Profiler::setup(const Options& opt, Printer* printer)
{
    m_options = opt;
    // newTable always fills slot 0, so the table needs at least one slot.
    if (m_options.funcsMaxThreadCount < 1) {
        m_options.funcsMaxThreadCount = 1;
    }

    {
        std::lock_guard lock(m_funcs.mutex);
        // The release store pairs with the acquire load in beginFunc, so slot 0's writes are
        // visible to any thread that sees the new pointer.
        m_funcs.table.store(newTable(m_options.funcsMaxThreadCount), std::memory_order_release);
    }

    if (printer) {
        // A non-null printer is taken over and the previous one is freed; nullptr keeps the
        // current printer.
        delete m_printer;
        m_printer = printer;
    }
}

void Profiler::setupDefault()
{
    setup(Options(), nullptr);
}

Profiler::SlotData* Profiler::threadSlot(Table* table)
{
    const std::thread::id self = std::this_thread::get_id();

    // A thread that already holds a slot keeps it, also once the table is full.
    size_t n = table->count.load(std::memory_order_seq_cst);
    // The scan runs without the mutex; a thread's own id can appear only in a slot it claimed
    // itself. With size 4 and count 2, indices 0 to 2 are checked.
    const size_t last = std::min(n + 1, table->size);
    for (size_t i = 0; i < last; ++i) {
        if (table->slotArray[i].threadId.load(std::memory_order_acquire) == self) {
            SlotData* d = table->slotArray[i].data.load(std::memory_order_acquire);
            if (d) {
                return d;
            }
        }
    }
    // The table is full: the thread gets no slot, beginFunc returns nullptr, and its calls go
    // untimed. With funcsMaxThreadCount 4, this is the fifth thread to time a function.
    if (n >= table->size) {
        return nullptr;
    }

    std::lock_guard lock(m_funcs.mutex);
    // Read again under the mutex, since another thread may have claimed slot n between the first
    // read and the lock.
    n = table->count.load(std::memory_order_seq_cst);
    if (n >= table->size) {
        return nullptr;
    }
    Slot& slot = table->slotArray[n];
    // Data is stored before threadId, and count is raised last, so a reader that sees the id or
    // the count finds the data already set.
    slot.data.store(new SlotData(), std::memory_order_release);
    slot.threadId.store(self, std::memory_order_release);
    table->count.store(n + 1, std::memory_order_seq_cst);
    return slot.data.load(std::memory_order_relaxed);
}

Profiler::FuncTimer* Profiler::beginFunc(const std::string& func)
{
    Table* table = m_funcs.table.load(std::memory_order_acquire);
    SlotData* slot = threadSlot(table);
    if (!slot) {
        return nullptr;
    }

    FuncTimer* timer = nullptr;
    // The lookup needs no lock because only this thread writes its map; the lock at insert only
    // keeps reports out.
    auto it = slot->timers.find(&func);
    if (it != slot->timers.end()) {
        timer = it->second;
        if (timer->beginTime.load(std::memory_order_relaxed) > 0) {
            return timer; // recursion: the outer call keeps its begin
        }
    } else {
        // Different string objects with the same text get separate timers; staticInfo gives one
        // shared string per text.
        timer = new FuncTimer(&func);
        std::lock_guard lock(slot->mutex);
        slot->timers.emplace(&func, timer);
    }

    // A begin time above zero marks the timer as inside a call.
    timer->beginTime.store(nowNs(), std::memory_order_relaxed);

    if (m_options.funcsTraceEnabled) {
        // An outer call prints at depth 1 and a nested call at 2; endFunc prints the same depth,
        // then lowers it.
        const int64_t depth = ++m_traceDepth;
        m_printer->printTraceBegin(func, depth);
    }
    return timer;
}

void Profiler::endFunc(FuncTimer* timer, const std::string& func)
{
    if (!timer) {
        return;
    }
    const int64_t begin = timer->beginTime.load(std::memory_order_relaxed);
    // Skips a null timer from a full table, or a timer that has already ended: under recursion,
    // the first endFunc to arrive records the time since the outer begin and zeroes it, so later
    // ones return here.
    if (begin <= 0) {
        return;
    }

    const double calltime = toMs(nowNs() - begin);
    // Load-then-store is used instead of an atomic add because only the owning thread writes;
    // reports may read an older value.
    const double sum = timer->sumtime.load(std::memory_order_relaxed) + calltime;
    timer->sumtime.store(sum, std::memory_order_relaxed);
    timer->beginTime.store(0, std::memory_order_relaxed);
    const int64_t count = timer->callcount.load(std::memory_order_relaxed) + 1;
    timer->callcount.store(count, std::memory_order_relaxed);

    if (m_options.funcsTraceEnabled) {
        m_printer->printTraceEnd(func, calltime, count, sum, m_traceDepth.load());
        --m_traceDepth;
    }
}

const std::string& Profiler::staticInfo(const std::string& info)
{
    std::lock_guard lock(m_funcs.infoMutex);
    // insert returns the element already stored for equal text, so repeated calls with the same
    // text give the same string object and therefore one timer key.
    return *m_funcs.staticInfo.insert(info).first;
}

void Profiler::printStepLocked(const std::string& tag, StepTimer& t, const std::string& info)
{
    m_printer->printStep(tag, t.beginMs(), t.stepMs(), info);
    t.nextStep();
}

void Profiler::stepTime(const std::string& tag, const std::string& info, bool isRestart)
{
    std::lock_guard lock(m_steps.mutex);
    // operator[] creates a null entry for a new tag, which is filled and started below. For
    // example, a timer created at 0 ms prints 5.000/5.000 when called at 5 ms, and 8.000/3.000
    // when called again at 8 ms.
    std::unique_ptr<StepTimer>& t = m_steps.timers[tag];
    if (!t) {
        t = std::make_unique<StepTimer>();
        t->start();
    }
    if (isRestart) {
        // Restart resets both the begin and the step, so the print shows about 0/0.
        t->restart();
    }
    printStepLocked(tag, *t, info);
}

void Profiler::startTimer(const std::string& name)
{
    std::lock_guard lock(m_timers.mutex);
    std::unique_ptr<ElapsedTimer>& t = m_timers.timers[name];
    if (!t) {
        t = std::make_unique<ElapsedTimer>();
    }
    // An existing timer keeps its entry and only gets a new start.
    t->start();
}

void Profiler::stopTimer(const std::string& name)
{
    std::lock_guard lock(m_timers.mutex);
    auto it = m_timers.timers.find(name);
    if (it != m_timers.timers.end()) {
        it->second->stop();
    }
}

void Profiler::printTimer(const std::string& name)
{
    std::lock_guard lock(m_timers.mutex);
    auto it = m_timers.timers.find(name);
    if (it != m_timers.timers.end()) {
        m_printer->printElapsedTime(name, it->second->mlsecsElapsed());
    }
}

bool Profiler::timerStarted(const std::string& name) const
{
    std::lock_guard lock(m_timers.mutex);
    auto it = m_timers.timers.find(name);
    return it != m_timers.timers.end() && it->second->started();
}

void Profiler::clear()
{
    {
        // The calling thread becomes slot 0, and so the main thread, in the new table.
        std::lock_guard lock(m_funcs.mutex);
        m_funcs.table.store(newTable(m_options.funcsMaxThreadCount), std::memory_order_release);
    }
    {
        std::lock_guard lock(m_steps.mutex);
        m_steps.timers.clear();
    }
    {
        std::lock_guard lock(m_timers.mutex);
        m_timers.timers.clear();
    }
}

Profiler::Data Profiler::threadsData(Data::Mode mode) const
{
    Data data;
    // Holding the table mutex keeps the table pointer and the claimed slots from changing while
    // they are copied.
    std::lock_guard lock(m_funcs.mutex);
    const Table* table = m_funcs.table.load(std::memory_order_acquire);
    data.mainThread = table->slotArray[0].threadId.load();

    const size_t count = table->count.load();
    for (size_t i = 0; i < count; ++i) {
        const Slot& slot = table->slotArray[i];
        const std::thread::id th = slot.threadId.load();
        // A free slot ends the claimed range.
        if (th == std::thread::id()) {
            break;
        }
        // Slot 0 is the main thread, so OnlyOther skips it and OnlyMain skips every other slot.
        if ((i == 0 && mode == Data::Mode::OnlyOther) || (i > 0 && mode == Data::Mode::OnlyMain)) {
            continue;
        }

        Data::Thread& thread = data.threads[th];
        thread.thread = th;
        SlotData* d = slot.data.load();
        // The slot's mutex keeps its owner from inserting a timer while the map is read.
        std::lock_guard slotLock(d->mutex);
        for (const auto& t : d->timers) {
            const FuncTimer* ft = t.second;
            Data::Func f;
            f.func = *ft->func;
            f.callcount = ft->callcount.load(std::memory_order_relaxed);
            f.sumtime = ft->sumtime.load(std::memory_order_relaxed);
            thread.funcs[f.func] = f; // same text met later replaces the earlier
        }

        // OnlyMain needs only slot 0, which has just been copied.
        if (mode == Data::Mode::OnlyMain) {
            break;
        }
    }
    return data;
}

std::string Profiler::threadsDataString(Data::Mode mode) const
{
    return m_printer->formatData(threadsData(mode), mode, m_options.statTopCount);
}

void Profiler::printThreadsData(Data::Mode mode) const
{
    m_printer->printData(threadsData(mode), mode, m_options.statTopCount);
}

bool Profiler::save(const std::string& filePath)
{
    const std::string content = m_printer->formatData(threadsData(Data::Mode::All), Data::Mode::All,
                                                      m_options.statTopCount);
    return save_file(filePath, content);
}

void Profiler::print(const std::string& str)
{
    instance()->printer()->printInfo(str);
}

bool Profiler::save_file(const std::string& filePath, const std::string& content)
{
    FILE* f = std::fopen(filePath.c_str(), "w");
    if (!f) {
        return false;
    }
    const size_t written = std::fwrite(content.data(), 1, content.size(), f);
    std::fclose(f);
    // Returns true only when at least one byte was written, so empty content gives false even
    // though the file was created.
    return written > 0;
}

// ---- printer ----

void Profiler::Printer::printDebug(const std::string& str)
{
    std::cout << str << std::endl;
}

void Profiler::Printer::printInfo(const std::string& str)
{
    std::cout << str << std::endl;
}

void Profiler::Printer::printStep(const std::string& tag, double beginMs, double stepMs, const std::string& info)
{
    printDebug(tag + " : " + formatDouble(beginMs, 3) + "/" + formatDouble(stepMs, 3) + " ms: " + info);
}

void Profiler::Printer::printElapsedTime(const std::string& name, double ms)
{
    printDebug(name + " : " + formatDouble(ms, 3) + " ms");
}

void Profiler::Printer::printTraceBegin(const std::string& func, int64_t depth)
{
    // One space per depth level; a negative depth indents by nothing.
    printDebug(std::string(static_cast<size_t>(std::max<int64_t>(depth, 0)), ' ') + "-> " + func);
}

void Profiler::Printer::printTraceEnd(const std::string& func, double calltimeMs, int64_t callcount,
                                      double sumtimeMs, int64_t depth)
{
    printDebug(std::string(static_cast<size_t>(std::max<int64_t>(depth, 0)), ' ') + "<- " + func
               + "  calltime: " + formatDouble(calltimeMs, 3)
               + "  callcount: " + std::to_string(callcount)
               + "  sumtime: " + formatDouble(sumtimeMs, 3));
}

void Profiler::Printer::printData(const Data& data, Data::Mode mode, int count)
{
    printInfo(formatData(data, mode, count));
}

std::string Profiler::Printer::formatData(const Data& data, Data::Mode mode, int count) const
{
    // Sorts by summed time, highest first; stable_sort keeps the map's order for ties.
    auto bySum = [](const Data::Func& a, const Data::Func& b) { return a.sumtime > b.sumtime; };

    std::stringstream stream;
    stream << "\n\n";

    if (mode == Data::Mode::All || mode == Data::Mode::OnlyMain) {
        std::vector<Data::Func> list;
        auto main = data.threads.find(data.mainThread);
        if (main != data.threads.end()) {
            for (const auto& f : main->second.funcs) {
                list.push_back(f.second);
            }
        }
        std::stable_sort(list.begin(), list.end(), bySum);
        const std::string title = "Main thread. Top " + std::to_string(count) + " by sum time (total count: "
                                  + std::to_string(list.size()) + ")";
        funcsToStream(stream, title, list, count);
    }

    if (mode == Data::Mode::All || mode == Data::Mode::OnlyOther) {
        std::vector<Data::Func> list;
        // The functions of all other threads go into one list, so a name timed on two threads
        // appears twice.
        for (const auto& th : data.threads) {
            if (th.first == data.mainThread) {
                continue;
            }
            for (const auto& f : th.second.funcs) {
                list.push_back(f.second);
            }
        }
        std::stable_sort(list.begin(), list.end(), bySum);
        const std::string title = "Other threads. Top " + std::to_string(count) + " by sum time (total count: "
                                  + std::to_string(list.size()) + ")";
        funcsToStream(stream, title, list, count);
    }

    return stream.str();
}

std::stringstream& Profiler::Printer::funcsToStream(std::stringstream& stream, const std::string& title,
                                                    const std::vector<Data::Func>& funcs, int count) const
{
    stream << title << "\n";
    stream << leftJustified("Function", 60) << leftJustified("Call time", 18) << leftJustified("Call count", 18)
           << leftJustified("Sum time", 18) << "\n";

    // A count of zero or less still shows one row: count 0 with 10 functions prints 1 row, and
    // count 20 with 3 functions prints 3.
    const size_t rows = std::min(funcs.size(), static_cast<size_t>(std::max(count, 1)));
    for (size_t i = 0; i < rows; ++i) {
        const Data::Func& f = funcs[i];
        // The call-time column is an average: 12 ms over 4 calls shows 3.000 ms, and zero calls
        // shows 0.
        const double avg = f.callcount ? f.sumtime / static_cast<double>(f.callcount) : 0.0;
        stream << leftJustified(f.func, 60)
               << leftJustified(formatDouble(avg, 3) + " ms", 18)
               << leftJustified(std::to_string(f.callcount), 18)
               << leftJustified(formatDouble(f.sumtime, 3) + " ms", 18)
               << "\n";
    }
    stream << "\n\n";
    return stream;
}

std::string Profiler::Printer::formatDouble(double val, size_t prec)
{
    std::ostringstream ss;
    // The classic locale keeps the decimal point a '.' whatever the global locale is.
    ss.imbue(std::locale::classic());
    ss << std::fixed << std::setprecision(static_cast<int>(prec)) << val;
    return ss.str();
}

std::string Profiler::Printer::leftJustified(const std::string& in, size_t width)
{
    std::string s = in;
    // Longer text is never cut, so it pushes the following columns to the right.
    if (s.size() < width) {
        s.resize(width, ' ');
    }
    return s;
}
