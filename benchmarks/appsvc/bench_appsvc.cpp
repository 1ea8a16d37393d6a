// Timer scheduler latency with many pending timers, and MIDI 2.0 to 1.0 conversion.
//
// Timer: one call is scheduled due at once and the benchmark waits until the
// scheduler's thread has run it; N further timers wait far in the future, so the
// figure shows the cost of the queue's heap operations (logarithmic in N) plus one
// wake-up of the worker, which sleeps in timed waits and never polls.

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <vector>

#include "global/midi/midievent.h"
#include "global/timerscheduler.h"

using namespace orva;

static void BM_TimerScheduleDueNow(benchmark::State& state)
{
    TimerScheduler* s = TimerScheduler::instance();
    // Timers far in the future; the queue keeps them for the rest of the program, so
    // the ranges run in growing order and only the difference is added.
    static std::vector<TimerScheduler::TimerHandlePtr> idle;
    while (idle.size() < static_cast<size_t>(state.range(0))) {
        idle.push_back(s->schedule(std::chrono::hours(24), []() {}, true));
    }

    std::atomic<bool> ran { false };
    for (auto _ : state) {
        ran.store(false, std::memory_order_relaxed);
        s->schedule(std::chrono::nanoseconds(0), [&ran]() { ran.store(true, std::memory_order_release); }, false);
        while (!ran.load(std::memory_order_acquire)) {
        }
    }
    state.counters["pending"] = static_cast<double>(idle.size());
}
BENCHMARK(BM_TimerScheduleDueNow)->Arg(0)->Arg(1024)->Arg(65536)->UseRealTime();

static void BM_MidiToMidi10(benchmark::State& state)
{
    std::vector<midi::Event> events;
    for (uint32_t i = 0; i < 1024; ++i) {
        const uint32_t opcode = (i % 3 == 0) ? 9 : (i % 3 == 1) ? 14 : 2; // note on, pitch bend, registered controller
        events.push_back(midi::Event({ (4u << 28) | (opcode << 20) | ((i % 16) << 16) | ((i % 128) << 8) | (i % 128),
                                       i * 2654435761u, 0, 0 }));
    }
    size_t produced = 0;
    for (auto _ : state) {
        for (const midi::Event& e : events) {
            const std::vector<midi::Event> out = e.toMIDI10();
            produced += out.size();
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 1024);
    benchmark::DoNotOptimize(produced);
}
BENCHMARK(BM_MidiToMidi10);

BENCHMARK_MAIN();
