// Costs of the engraving library's value types: every tick and duration is a
// Fraction, every property read or default lookup a PropertyValue. The
// "allocs/iter" counter counts heap allocations inside the timed loop; copies of
// a PropertyValue and Fraction arithmetic must show 0.

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include <benchmark/benchmark.h>

#include "common/allocationcounter.h"

#include "engraving/types/fraction.h"
#include "engraving/types/propertyvalue.h"

using namespace tes::engraving;

namespace {
void BM_PropertyValueCopyInt(benchmark::State& state)
{
    // The value holds an int, and each iteration copies it; the file's header requires this copy
    // to report 0 allocs/iter.
    const PropertyValue v(42);
    tes::bench::measureAllocations(state, [&] {
        PropertyValue copy(v);
        benchmark::DoNotOptimize(copy);
    });
}
BENCHMARK(BM_PropertyValueCopyInt);

void BM_PropertyValueCopyString(benchmark::State& state)
{
    // The same copy with a string payload; the allocs/iter counter shows whether copying this kind
    // of value allocates.
    const PropertyValue v("Brisca");
    tes::bench::measureAllocations(state, [&] {
        PropertyValue copy(v);
        benchmark::DoNotOptimize(copy);
    });
}
BENCHMARK(BM_PropertyValueCopyString);

// A copy from several threads at once: the shared count is the only contended word.
void BM_PropertyValueCopyShared(benchmark::State& state)
{
    // Static, so every benchmark thread copies the very same object instead of one value per
    // thread.
    static const PropertyValue v(Spatium(1.5));
    tes::bench::measureAllocations(state, [&] {
        PropertyValue copy(v);
        benchmark::DoNotOptimize(copy);
    });
}
// One run with a single thread and one with four, so the uncontended and the contended copy can be
// compared.
BENCHMARK(BM_PropertyValueCopyShared)->Threads(1)->Threads(4);

void BM_PropertyValueMakeInt(benchmark::State& state)
{
    int i = 0;
    tes::bench::measureAllocations(state, [&] {
        // ++i gives each iteration a different int, so every iteration really builds a new value.
        PropertyValue v(++i);
        benchmark::DoNotOptimize(v);
    });
}
BENCHMARK(BM_PropertyValueMakeInt);

void BM_PropertyValueReadInt(benchmark::State& state)
{
    // Built from an enum and read back as int, unlike BM_PropertyValueReadSameType, which reads
    // the type it stored.
    const PropertyValue v(ClefType::C3);
    tes::bench::measureAllocations(state, [&] {
        benchmark::DoNotOptimize(v.value<int>());
    });
}
BENCHMARK(BM_PropertyValueReadInt);

void BM_PropertyValueReadSameType(benchmark::State& state)
{
    const PropertyValue v(Spatium(1.5));
    tes::bench::measureAllocations(state, [&] {
        benchmark::DoNotOptimize(v.value<Spatium>());
    });
}
BENCHMARK(BM_PropertyValueReadSameType);

void BM_PropertyValueEqualSameEnum(benchmark::State& state)
{
    // Two values built separately from the same enumerator, so == compares two distinct objects.
    const PropertyValue a(DirectionV::UP);
    const PropertyValue b(DirectionV::UP);
    tes::bench::measureAllocations(state, [&] {
        benchmark::DoNotOptimize(a == b);
    });
}
BENCHMARK(BM_PropertyValueEqualSameEnum);

void BM_PropertyValueEqualPoint(benchmark::State& state)
{
    // Two separately built points with equal coordinates; == must compare the stored points.
    const PropertyValue a(orva::PointF(1.0, 2.0));
    const PropertyValue b(orva::PointF(1.0, 2.0));
    tes::bench::measureAllocations(state, [&] {
        benchmark::DoNotOptimize(a == b);
    });
}
BENCHMARK(BM_PropertyValueEqualPoint);

// Ticks of a bar of 3/4 in eighth-note triplets: sums over mixed denominators.
std::vector<Fraction> durations()
{
    std::vector<Fraction> d;
    for (int i = 0; i < 64; ++i) {
        // i % 3 picks 1/12, 1/8, 1/16 in turn. Over 64 entries that gives 22 twelfths, 21 eighths
        // and 21 sixteenths.
        d.push_back(i % 3 == 0 ? Fraction(1, 12) : (i % 3 == 1 ? Fraction(1, 8) : Fraction(1, 16)));
    }
    return d;
}

void BM_FractionAdd(benchmark::State& state)
{
    const std::vector<Fraction> d = durations();
    tes::bench::measureAllocations(state, [&] {
        Fraction t;
        for (const Fraction& f : d) {
            // Reducing after each addition keeps the terms small: 1/12 + 1/8 gives 5/24 once
            // reduced.
            t = (t + f).reduced();
        }
        benchmark::DoNotOptimize(t);
    });
    // One item per addition: 64 per iteration.
    state.SetItemsProcessed(state.iterations() * int64_t(d.size()));
}
BENCHMARK(BM_FractionAdd);

void BM_FractionCompare(benchmark::State& state)
{
    const std::vector<Fraction> d = durations();
    tes::bench::measureAllocations(state, [&] {
        int less = 0;
        for (size_t i = 1; i < d.size(); ++i) {
            // Each bool adds 0 or 1 to the count.
            less += d[i - 1] < d[i];
            less += d[i - 1] == d[i];
        }
        benchmark::DoNotOptimize(less);
    });
    // 63 neighbouring pairs with two comparisons each gives 126 items per iteration.
    state.SetItemsProcessed(state.iterations() * int64_t(d.size() - 1) * 2);
}
BENCHMARK(BM_FractionCompare);

void BM_FractionTicksRoundTrip(benchmark::State& state)
{
    int t = 0;
    tes::bench::measureAllocations(state, [&] {
        // Steps through 0, 7, 14, … and wraps at 100000, so each iteration converts a different
        // tick value to a Fraction and back.
        t = (t + 7) % 100000;
        benchmark::DoNotOptimize(Fraction::fromTicks(t).ticks());
    });
}
BENCHMARK(BM_FractionTicksRoundTrip);
}

BENCHMARK_MAIN();
