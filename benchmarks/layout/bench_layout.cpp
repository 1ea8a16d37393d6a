// Full layout of scores built in code, as the preview lays out every score once after
// loading: piano scores of 100, 1,000 and 5,000 measures and a 30-staff score. Layout
// is linear in measures, so "time/measure" must stay flat (within 1.5x) across the sizes.

#include <benchmark/benchmark.h>

#include <memory>

#include "global/io/internal/filesystem.h"
#include "global/modularity/ioc.h"

#include "draw/internal/qfontprovider.h"

#include "engraving/dom/masterscore.h"
#include "engraving/infrastructure/smufl.h"
#include "engraving/internal/engravingfontsprovider.h"
#include "engraving/rendering/score/scorelayout.h"
#include "engraving/rendering/score/tests/layout_pianoscore.h"

using namespace tes::engraving;
using namespace tes::engraving::layouttests;

namespace {
// The music font as at start-up, in a context of its own.
class MusicFont
{
public:
    MusicFont()
    {
        // Font files and their metadata are read through the file-system service.
        ivra::modularity::globalIoc()->registerExport<orva::io::IFileSystem>("bench", new orva::io::FileSystem());
        static const bool codes = Smufl::init();
        (void)codes;
        ctx = std::make_shared<ivra::modularity::Context>();
        ctx->id = 300;
        provider = std::make_shared<EngravingFontsProvider>(ctx);
        ivra::modularity::ioc(ctx)->registerService("bench", orva::draw::IFontProvider::modularity_interfaceInfo(),
                                                    std::make_shared<orva::draw::QFontProvider>());
        ivra::modularity::ioc(ctx)->registerService("bench", IEngravingFontsProvider::modularity_interfaceInfo(), provider);
        provider->addInternalFont("Bravura", "Bravura", ":/fonts/bravura/Bravura.otf");
        provider->setFallbackFont("Bravura");
    }

    ivra::modularity::ContextPtr ctx;
    std::shared_ptr<EngravingFontsProvider> provider;
};

MusicFont& musicFont()
{
    static MusicFont font;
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
