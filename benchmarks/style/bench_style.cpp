// Costs of the style tables on the layout's paths: a style value by id is one
// array index, an absolute length one read of the precomputed array, a padding
// lookup two indexings; rebuilding a score's padding table must not allocate.
// The "allocs/iter" counter counts heap allocations inside the timed loop.

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include <benchmark/benchmark.h>

#include "common/allocationcounter.h"

#include "engraving/style/paddingtable.h"
#include "engraving/style/parenpaddingtable.h"
#include "engraving/style/style.h"
#include "engraving/style/styledef.h"
#include "engraving/style/textstyle.h"

using namespace tes::engraving;

namespace {
constexpr size_t kTypes = kTotElementTypes;

void BM_StyleTableLookupBySid(benchmark::State& state)
{
    size_t i = 0;
    tes::bench::measureAllocations(state, [&] {
        const StyleDef::StyleValue& row = StyleDef::styleValues[i];
        benchmark::DoNotOptimize(row.valueType());
        i = (i + 7) % kStyleCount;
    });
}
BENCHMARK(BM_StyleTableLookupBySid);

void BM_MStyleValue(benchmark::State& state)
{
    MStyle style;
    style.set(Sid::staffDistance, Spatium(7.0));
    size_t i = 0;
    tes::bench::measureAllocations(state, [&] {
        benchmark::DoNotOptimize(&style.value(static_cast<Sid>(i)));
        i = (i + 7) % kStyleCount;
    });
}
BENCHMARK(BM_MStyleValue);

void BM_MStyleValueMM(benchmark::State& state)
{
    MStyle style;
    style.precomputeValues();
    size_t i = 0;
    tes::bench::measureAllocations(state, [&] {
        benchmark::DoNotOptimize(style.valueMM(static_cast<Sid>(i)));
        i = (i + 7) % kStyleCount;
    });
}
BENCHMARK(BM_MStyleValueMM);

void BM_TextStyleLookup(benchmark::State& state)
{
    size_t t = 0;
    tes::bench::measureAllocations(state, [&] {
        benchmark::DoNotOptimize(textStyle(static_cast<TextStyleType>(t)));
        t = (t + 1) % static_cast<size_t>(TextStyleType::TEXT_TYPES);
    });
}
BENCHMARK(BM_TextStyleLookup);

void BM_PaddingTableRebuild(benchmark::State& state)
{
    MStyle style;
    style.precomputeValues();
    auto table = std::make_unique<PaddingTable>();
    tes::bench::measureAllocations(state, [&] {
        table->createTable(style);
        benchmark::ClobberMemory();
    });
}
BENCHMARK(BM_PaddingTableRebuild);

// One rebuild followed by a million lookups over every pair of types.
void BM_PaddingTableRebuildAndMillionLookups(benchmark::State& state)
{
    MStyle style;
    style.precomputeValues();
    auto table = std::make_unique<PaddingTable>();
    tes::bench::measureAllocations(state, [&] {
        table->createTable(style);
        double sum = 0.0;
        size_t l = 0;
        size_t r = 0;
        for (int n = 0; n < 1000000; ++n) {
            sum += table->padding(static_cast<ElementType>(l), static_cast<ElementType>(r));
            if (++r == kTypes) {
                r = 0;
                l = (l + 1) % kTypes;
            }
        }
        benchmark::DoNotOptimize(sum);
    });
}
BENCHMARK(BM_PaddingTableRebuildAndMillionLookups)->Unit(benchmark::kMillisecond);

void BM_PaddingTableLookup(benchmark::State& state)
{
    MStyle style;
    style.precomputeValues();
    auto table = std::make_unique<PaddingTable>();
    table->createTable(style);
    size_t l = 0;
    size_t r = 0;
    tes::bench::measureAllocations(state, [&] {
        benchmark::DoNotOptimize(table->padding(static_cast<ElementType>(l), static_cast<ElementType>(r)));
        r = (r + 1) % kTypes;
        l = (l + 3) % kTypes;
    });
}
BENCHMARK(BM_PaddingTableLookup);

// Built for one lookup and discarded: one allocation of the table each time.
void BM_ParenPaddingTableOneLookup(benchmark::State& state)
{
    MStyle style;
    style.precomputeValues();
    tes::bench::measureAllocations(state, [&] {
        ParenPaddingTablePtr t = ParenPaddingTable::getPaddingTable(ElementType::NOTE, style);
        benchmark::DoNotOptimize(t->padding(ElementType::PARENTHESIS, ElementType::STEM));
    });
}
BENCHMARK(BM_ParenPaddingTableOneLookup);
}

BENCHMARK_MAIN();
