/*
 * Measures conversions through the tempo and time-signature maps at playback and layout scale. A
 * tempo map with a change every second measure and a time-signature map with a change every fourth
 * measure are built once per benchmark. A fixed, scrambled list of a million ticks (or bar
 * numbers) then drives tick-to-time, time-to-tick, cached tick-to-time, time-signature lookup,
 * tick-to-bar/beat/tick and bar-to-tick. Only the conversions sit in the timed loops, except the
 * map-build benchmark. Sums go to DoNotOptimize so the results are kept.
 */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "engraving/dom/sig.h"
#include "engraving/dom/tempo.h"

using namespace tes::engraving;

namespace {
constexpr int kConversions = 1000000;
constexpr int kTempoEvents = 1000;
// Ticks in a whole note, which is a 4/4 measure. makeSigMap scales it by the signature, so 3/4
// spans 3 × 1920 / 4 = 1440 ticks.
constexpr int kMeasure = 1920;

// A tempo change every second measure, a pause at every tenth change.
TempoMap makeTempoMap()
{
    TempoMap m;
    for (int i = 0; i < kTempoEvents; ++i) {
        const int tick = i * 2 * kMeasure;
        // Tempos cycle through 1.0 to 2.5 in steps of 0.25. For i = 9 the tick is 9 × 3840 =
        // 34560, the tempo is 1.5, and a 0.5 pause is added.
        m.setTempo(tick, 1.0 + (i % 7) * 0.25);
        if (i % 10 == 9) {
            m.setPause(tick, 0.5);
        }
    }
    return m;
}

// Ticks spread over the whole map in a scrambled order, so that no lookup can ride
// on the one before.
std::vector<int> scrambledTicks(int span)
{
    std::vector<int> ticks(kConversions);
    // A linear congruential generator; unsigned arithmetic wraps modulo 2^32. The fixed seed gives
    // the same ticks on every run and in every benchmark.
    uint32_t x = 12345;
    for (int& t : ticks) {
        x = x * 1664525u + 1013904223u;
        // Values fall in [0, span). Tempo benchmarks pass 1000 × 3840 = 3,840,000, slightly past
        // the last change at 3,836,160.
        t = static_cast<int>(x % static_cast<uint32_t>(span));
    }
    return ticks;
}

// Time signatures changing every fourth measure over 4,000 measures.
TimeSigMap makeSigMap()
{
    TimeSigMap m;
    const Fraction sigs[] = { Fraction(4, 4), Fraction(3, 4), Fraction(6, 8), Fraction(5, 4) };
    int tick = 0;
    for (int i = 0; i < 1000; ++i) {
        const Fraction& f = sigs[i % 4];
        m.add(tick, f);
        // Advances four measures of the current signature; for 6/8 that is 4 × (6 × 1920 / 8) =
        // 5760 ticks.
        tick += 4 * static_cast<int>(f.numerator() * kMeasure / f.denominator());
    }
    return m;
}
}

static void BM_TempoTick2Time(benchmark::State& state)
{
    const TempoMap m = makeTempoMap();
    const std::vector<int> ticks = scrambledTicks(kTempoEvents * 2 * kMeasure);
    for (auto _ : state) {
        double sum = 0.0;
        for (int t : ticks) {
            sum += m.tick2time(t);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kConversions);
}
BENCHMARK(BM_TempoTick2Time)->Unit(benchmark::kMillisecond);

static void BM_TempoTime2Tick(benchmark::State& state)
{
    const TempoMap m = makeTempoMap();
    const std::vector<int> ticks = scrambledTicks(kTempoEvents * 2 * kMeasure);
    // Times are made outside the loop from the same ticks, so only time2tick is timed and every
    // time lies in the range the map covers.
    std::vector<double> times;
    times.reserve(ticks.size());
    for (int t : ticks) {
        times.push_back(m.tick2time(t));
    }
    for (auto _ : state) {
        int64_t sum = 0;
        for (double t : times) {
            sum += m.time2tick(t);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kConversions);
}
BENCHMARK(BM_TempoTime2Tick)->Unit(benchmark::kMillisecond);

// Playback keeps (tick, time, serial) and converts again only after the map changed.
static void BM_TempoTick2TimeCached(benchmark::State& state)
{
    const TempoMap m = makeTempoMap();
    const std::vector<int> ticks = scrambledTicks(kTempoEvents * 2 * kMeasure);
    // Times and serials persist across iterations: the first timed run fills them, and later runs
    // hand back what the previous run stored.
    std::vector<double> times(ticks.size(), 0.0);
    std::vector<int> serials(ticks.size(), 0);
    for (auto _ : state) {
        double sum = 0.0;
        for (size_t i = 0; i < ticks.size(); ++i) {
            times[i] = m.tick2time(ticks[i], times[i], &serials[i]);
            sum += times[i];
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kConversions);
}
BENCHMARK(BM_TempoTick2TimeCached)->Unit(benchmark::kMillisecond);

// Rebuilding the map event by event, as the tempo-map build does after every command.
static void BM_TempoMapBuild(benchmark::State& state)
{
    for (auto _ : state) {
        TempoMap m = makeTempoMap();
        // Reading the serial keeps the freshly built map from being optimized away.
        benchmark::DoNotOptimize(m.tempoSN());
    }
}
BENCHMARK(BM_TempoMapBuild)->Unit(benchmark::kMillisecond);

static void BM_TimeSigLookup(benchmark::State& state)
{
    const TimeSigMap m = makeSigMap();
    // The span ends at the last entry's tick, so lookups never land beyond the final signature
    // change. Decrementing end() relies on the map being non-empty.
    const int span = (--m.end())->first;
    const std::vector<int> ticks = scrambledTicks(span);
    for (auto _ : state) {
        int64_t sum = 0;
        for (int t : ticks) {
            sum += m.timesig(t).bar();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kConversions);
}
BENCHMARK(BM_TimeSigLookup)->Unit(benchmark::kMillisecond);

static void BM_TimeSigTickValues(benchmark::State& state)
{
    const TimeSigMap m = makeSigMap();
    const int span = (--m.end())->first;
    const std::vector<int> ticks = scrambledTicks(span);
    for (auto _ : state) {
        int64_t sum = 0;
        for (int t : ticks) {
            // Outputs are reset for each tick so no value carries over from the previous lookup.
            int bar = 0;
            int beat = 0;
            int tick = 0;
            m.tickValues(t, &bar, &beat, &tick);
            sum += bar + beat + tick;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kConversions);
}
BENCHMARK(BM_TimeSigTickValues)->Unit(benchmark::kMillisecond);

static void BM_TimeSigBar2Tick(benchmark::State& state)
{
    const TimeSigMap m = makeSigMap();
    // The bar number at the last entry bounds the bar list, which reuses the scrambled generator
    // to pick bars in [0, bars).
    const int bars = (--m.end())->second.bar();
    const std::vector<int> barList = scrambledTicks(bars);
    for (auto _ : state) {
        int64_t sum = 0;
        for (int b : barList) {
            sum += m.bar2tick(b, 1);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kConversions);
}
BENCHMARK(BM_TimeSigBar2Tick)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
