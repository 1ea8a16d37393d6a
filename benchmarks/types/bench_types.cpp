// Lookups of the engraving vocabulary: every token of every table read back to its
// value, every value written to its token, and every glyph name to its symbol. The
// allocs_per_pass counter must stay 0: a hit allocates nothing.
#include <benchmark/benchmark.h>

#include "common/allocationcounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

#include "engraving/types/symnames.h"
#include "engraving/types/typesconv.h"
#include "engraving/types/typesconv_p.h"

using namespace tes::engraving;
using namespace orva;

namespace {
// Reads each row's token back through TConv::fromXml, passing the row's own value as the second
// argument so that overload resolution picks the conversion for this table's value type.
// DoNotOptimize keeps the unused result from being dropped. The row count it returns lets the
// callers total how many lookups one pass made.
template<typename Table>
size_t readTokens(const Table& table)
{
    for (const auto& row : table) {
        const auto v = TConv::fromXml(row.xml, row.type);
        benchmark::DoNotOptimize(v);
    }
    return table.size();
}

// The reverse direction: each row's value is turned into its token. It returns the table's size as
// readTokens does, so both passes count rows on the same scale.
template<typename Table>
size_t writeTokens(const Table& table)
{
    for (const auto& row : table) {
        const AsciiStringView xml = TConv::toXml(row.type);
        benchmark::DoNotOptimize(xml);
    }
    return table.size();
}

// Every table whose rows convert both ways by token.
template<typename F>
size_t forEachTokenTable(F f)
{
    // f is a generic lambda, so each call is instantiated for that table's own row type. The sum
    // of the returned sizes becomes the rows counter. A table added here joins both the read pass
    // and the write pass.
    return f(ELEMENT_TYPES) + f(NOTEHEAD_GROUPS) + f(CLEF_TYPES) + f(TEXTSTYLE_TYPES) + f(DYNAMIC_TYPES)
           + f(ARTICULATIONTEXT_TYPES) + f(kPlacementVTypes) + f(kPlacementHTypes) + f(kTextplaceTypes)
           + f(kDirectionvTypes) + f(kDirectionhTypes) + f(kOrientationTypes) + f(kPartialSpannerDirectionTypes)
           + f(kVoiceAssignmentTypes) + f(kAutoOnOffTypes) + f(kAutoCustomHideTypes) + f(kNoteheadTypes)
           + f(kNoteheadSchemes) + f(kDurationTypes) + f(kBeammodeTypes) + f(kNoteSpellingTypes)
           + f(kTiePlacementTypes) + f(kTieDotsPlacementTypes) + f(PARENTHESES_MODE) + f(kPlayTechTypes)
           + f(kTempoChangeTypes) + f(kChangeMethods) + f(kDynamicSpeeds) + f(kVeloTypes) + f(kOrnamentStyles)
           + f(kTremoloTypes) + f(kTremolobarTypes) + f(kVibratoTypes) + f(kTrillTypes) + f(TAPPING_HAND)
           + f(LH_TAPPING_SYMBOL) + f(RH_TAPPING_SYMBOL) + f(kArpeggioTypes) + f(kGlissandoTypes)
           + f(kGlissandoStyles) + f(kBarlineTypes) + f(kMarkerTypes) + f(kRepeatPlayCountPresets)
           + f(kLayoutbreakTypes) + f(kBracketTypes) + f(kStaffgroupTypes) + f(kTimesigPlacements)
           + f(kTimesigStyles) + f(kTimesigVsMargins) + f(kKeyModes) + f(kCapoTransposeModes)
           + f(kChordStylePresets) + f(kLineTypes) + f(kLyricsSyllabicTypes) + f(kLyricsDashSystemStartTypes)
           + f(kMeasureNumberPlacements);
}

// Tables read by token only (their writing goes through a composite text).
template<typename F>
size_t forEachReadOnlyTable(F f)
{
    // These join only the read pass, so the read pass's rows counter exceeds the write pass's by
    // the sizes of these four tables.
    return f(kAlignHTypes) + f(kAlignVTypes) + f(kIntervalSteps) + f(kIntervalTypes);
}

template<typename Pass>
void runPass(benchmark::State& state, Pass pass)
{
    // rows keeps only the last pass's count, which is the same on every iteration, while
    // allocations accumulate over all iterations.
    size_t rows = 0;
    size_t allocations = 0;
    for (auto _ : state) {
        // Reading the counter right before and right after the pass counts only the allocations
        // made during the pass, not those made by the benchmark loop around it.
        const size_t before = tes::bench::allocationCount();
        rows = pass();
        allocations += tes::bench::allocationCount() - before;
    }
    state.counters["rows"] = static_cast<double>(rows);
    // The total divided by the iterations gives an average: 3 allocations over 1000 iterations
    // shows 0.003. Any nonzero value therefore means some lookup allocated at least once.
    state.counters["allocs_per_pass"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}

void BM_ReadEveryToken(benchmark::State& state)
{
    runPass(state, [] {
        return forEachTokenTable([](const auto& t) { return readTokens(t); })
               + forEachReadOnlyTable([](const auto& t) { return readTokens(t); });
    });
}
BENCHMARK(BM_ReadEveryToken);

void BM_WriteEveryToken(benchmark::State& state)
{
    runPass(state, [] {
        return forEachTokenTable([](const auto& t) { return writeTokens(t); });
    });
}
BENCHMARK(BM_WriteEveryToken);

void BM_ReadEveryGlyphName(benchmark::State& state)
{
    // Called before the timed loop, so loading the name hash is neither timed nor counted as an
    // allocation of a pass.
    SymNames::loadNameToSymIdHash();
    runPass(state, [] {
        // Walks every index from 0 to kSymidCount - 1 of s_symNames, so each glyph name is looked
        // up once per pass.
        for (int32_t i = 0; i < kSymidCount; ++i) {
            const SymId id = TConv::fromXml(SymNames::s_symNames[i], SymId::noSym);
            benchmark::DoNotOptimize(id);
        }
        return static_cast<size_t>(kSymidCount);
    });
}
BENCHMARK(BM_ReadEveryGlyphName);

void BM_ReadOldTextStyleName(benchmark::State& state)
{
    // The slowest path of a hit: a full table scan, then the map of older names.
    runPass(state, [] {
        // One lookup per pass with rows set to 1, so the time per pass is the time of this single
        // lookup.
        const TextStyleType t = TConv::fromXml("Lyrics Even Lines", TextStyleType::DEFAULT);
        benchmark::DoNotOptimize(t);
        return size_t(1);
    });
}
BENCHMARK(BM_ReadOldTextStyleName);
}

BENCHMARK_MAIN();
