// Fitting lengths to durations and splitting gaps along the metre, as note entry and
// rest filling do for every edit.

#include <benchmark/benchmark.h>

#include <vector>

#include "engraving/dom/durationtype.h"

using namespace tes::engraving;

namespace {
constexpr int kFits = 1000000;
constexpr int kGaps = 100000;

// One million fits of lengths from a 1024th to beyond a longa, with up to four dots.
void BM_DurationFit(benchmark::State& state)
{
    std::vector<Fraction> lengths;
    lengths.reserve(kFits);
    for (int i = 0; i < kFits; ++i) {
        lengths.push_back(Fraction::fromTicks(2 + static_cast<int>((static_cast<long long>(i) * 7919) % 16000)));
    }
    for (auto _ : state) {
        int hooks = 0;
        for (const Fraction& l : lengths) {
            const TDuration d(l, true, 4);
            hooks += d.hooks();
        }
        benchmark::DoNotOptimize(hooks);
    }
    state.SetItemsProcessed(state.iterations() * kFits);
}

// 100,000 gaps (notes and rests, on every sixteenth position and of every length that fits the
// measure) split into durations that show the metre.
void BM_RhythmicSplit(benchmark::State& state)
{
    const TimeSigFrac sig(int(state.range(0)), int(state.range(1)));
    const int bar = sig.num() * sig.dUnitTicks();
    struct Gap {
        Fraction start;
        Fraction len;
        bool rest;
    };
    std::vector<Gap> gaps;
    gaps.reserve(kGaps);
    for (int i = 0; static_cast<int>(gaps.size()) < kGaps; ++i) {
        const int start = (i * 120) % bar;
        const int room = (bar - start) / 120;
        const int len = 120 * (1 + (i / 7) % room);
        gaps.push_back({ Fraction::fromTicks(start), Fraction::fromTicks(len), (i % 2) == 0 });
    }
    for (auto _ : state) {
        size_t pieces = 0;
        for (const Gap& g : gaps) {
            pieces += toRhythmicDurationList(g.len, g.rest, g.start, sig, nullptr, 2).size();
        }
        benchmark::DoNotOptimize(pieces);
    }
    state.SetItemsProcessed(state.iterations() * kGaps);
}
}

BENCHMARK(BM_DurationFit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RhythmicSplit)->Args({ 4, 4 })->Args({ 6, 8 })->Unit(benchmark::kMillisecond);
