// Full layout of scores built in code, as the preview lays out every score once after
// loading: piano scores of 100, 1,000 and 5,000 measures and a 30-staff score. Layout
// is linear in measures, so "time/measure" must stay flat (within 1.5x) across the sizes.

#include <benchmark/benchmark.h>

#include <memory>

#include "global/io/internal/filesystem.h"
#include "global/modularity/ioc.h"

#include "common/benchmusicfont.h"

#include "engraving/dom/masterscore.h"
#include "engraving/infrastructure/smufl.h"
#include "engraving/internal/engravingfontsprovider.h"
#include "engraving/rendering/score/scorelayout.h"
#include "engraving/rendering/score/tests/layout_pianoscore.h"

using namespace tes::engraving;
using namespace tes::engraving::layouttests;

namespace {
using MusicFont = tes::bench::BenchMusicFont;

MusicFont& musicFont()
{
    static MusicFont font(300);
    return font;
}

void layoutScore(benchmark::State& state, const PianoScoreSpec& spec)
{
    std::unique_ptr<MasterScore> score = PianoScoreBuilder::build(spec);
    score->setIocContext(musicFont().ctx);
    score->setEngravingFont(musicFont().provider->fontByName("Bravura"));
    // The first layout moves every measure out of the dummy's system; time the relayouts.
    rendering::score::ScoreLayout::layoutRange(score.get(), Fraction(-1, 1), Fraction(-1, 1));
    for (auto _ : state) {
        rendering::score::ScoreLayout::layoutRange(score.get(), Fraction(-1, 1), Fraction(-1, 1));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * spec.measures);
    // Seconds per measure (shown with an SI prefix, "u" for microseconds).
    state.counters["time/measure"] = benchmark::Counter(double(state.iterations()) * spec.measures,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_LayoutPianoScore(benchmark::State& state)
{
    layoutScore(state, { .measures = static_cast<int>(state.range(0)) });
}
BENCHMARK(BM_LayoutPianoScore)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_LayoutThirtyStaffScore(benchmark::State& state)
{
    layoutScore(state, { .measures = static_cast<int>(state.range(0)), .extraStaves = 28 });
}
BENCHMARK(BM_LayoutThirtyStaffScore)->Arg(100)->Unit(benchmark::kMillisecond);
}
