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
template<typename Table>
size_t readTokens(const Table& table)
{
    for (const auto& row : table) {
        const auto v = TConv::fromXml(row.xml, row.type);
        benchmark::DoNotOptimize(v);
    }
    return table.size();
}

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
    return f(ELEMENT_TYPES) + f(NOTEHEAD_GROUPS) + f(CLEF_TYPES) + f(TEXTSTYLE_TYPES) + f(DYNAMIC_TYPES)
           + f(ARTICULATIONTEXT_TYPES) + f(PLACEMENT_V_TYPES) + f(PLACEMENT_H_TYPES) + f(TEXTPLACE_TYPES)
           + f(DIRECTIONV_TYPES) + f(DIRECTIONH_TYPES) + f(ORIENTATION_TYPES) + f(PARTIAL_SPANNER_DIRECTION_TYPES)
           + f(VOICE_ASSIGNMENT_TYPES) + f(AUTO_ON_OFF_TYPES) + f(AUTO_CUSTOM_HIDE_TYPES) + f(NOTEHEAD_TYPES)
           + f(NOTEHEAD_SCHEMES) + f(DURATION_TYPES) + f(BEAMMODE_TYPES) + f(NOTE_SPELLING_TYPES)
           + f(TIE_PLACEMENT_TYPES) + f(TIE_DOTS_PLACEMENT_TYPES) + f(PARENTHESES_MODE) + f(PLAY_TECH_TYPES)
           + f(TEMPO_CHANGE_TYPES) + f(CHANGE_METHODS) + f(DYNAMIC_SPEEDS) + f(VELO_TYPES) + f(ORNAMENT_STYLES)
           + f(TREMOLO_TYPES) + f(TREMOLOBAR_TYPES) + f(VIBRATO_TYPES) + f(TRILL_TYPES) + f(TAPPING_HAND)
           + f(LH_TAPPING_SYMBOL) + f(RH_TAPPING_SYMBOL) + f(ARPEGGIO_TYPES) + f(GLISSANDO_TYPES)
           + f(GLISSANDO_STYLES) + f(BARLINE_TYPES) + f(MARKER_TYPES) + f(REPEAT_PLAY_COUNT_PRESETS)
           + f(LAYOUTBREAK_TYPES) + f(BRACKET_TYPES) + f(STAFFGROUP_TYPES) + f(TIMESIG_PLACEMENTS)
           + f(TIMESIG_STYLES) + f(TIMESIG_VS_MARGINS) + f(KEY_MODES) + f(CAPO_TRANSPOSE_MODES)
           + f(CHORD_STYLE_PRESETS) + f(LINE_TYPES) + f(LYRICS_SYLLABIC_TYPES) + f(LYRICS_DASH_SYSTEM_START_TYPES)
           + f(MEASURE_NUMBER_PLACEMENTS);
}

// Tables read by token only (their writing goes through a composite text).
template<typename F>
size_t forEachReadOnlyTable(F f)
{
    return f(ALIGN_H_TYPES) + f(ALIGN_V_TYPES) + f(INTERVAL_STEPS) + f(INTERVAL_TYPES);
}

template<typename Pass>
void runPass(benchmark::State& state, Pass pass)
{
    size_t rows = 0;
    size_t allocations = 0;
    for (auto _ : state) {
        const size_t before = tes::bench::allocationCount();
        rows = pass();
        allocations += tes::bench::allocationCount() - before;
    }
    state.counters["rows"] = static_cast<double>(rows);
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
    SymNames::loadNameToSymIdHash();
    runPass(state, [] {
        for (int32_t i = 0; i < SYMID_COUNT; ++i) {
            const SymId id = TConv::fromXml(SymNames::s_symNames[i], SymId::noSym);
            benchmark::DoNotOptimize(id);
        }
        return static_cast<size_t>(SYMID_COUNT);
    });
}
BENCHMARK(BM_ReadEveryGlyphName);

void BM_ReadOldTextStyleName(benchmark::State& state)
{
    // The slowest path of a hit: a full table scan, then the map of older names.
    runPass(state, [] {
        const TextStyleType t = TConv::fromXml("Lyrics Even Lines", TextStyleType::DEFAULT);
        benchmark::DoNotOptimize(t);
        return size_t(1);
    });
}
BENCHMARK(BM_ReadOldTextStyleName);
}

BENCHMARK_MAIN();
