// What the notation layer adds to printing: paintPdf of a master notation over a laid-out
// 64-page piano score, against the score renderer's paintScore called directly with the
// options that paintPdf hands it. Both paint into the recording provider. The notation
// run must stay within 5 % of the direct one.

#include <benchmark/benchmark.h>

#include <memory>

#include "common/benchmusicfont.h"

#include "draw/bufferedpaintprovider.h"
#include "draw/painter.h"

#include "engraving/dom/masterscore.h"
#include "engraving/rendering/score/scorerenderer.h"
#include "engraving/rendering/score/tests/layout_pianoscore.h"

#include "notation/internal/masternotation.h"

using namespace tes::engraving;
using namespace tes::engraving::layouttests;
using tes::engraving::rendering::IScoreRenderer;

namespace {
// Target page count; the measure count of the score is derived from it.
constexpr int kBenchPages = 64;

struct NotationPaintBench {
    // The renderer is registered in the font's context and resolved, then the score is built with
    // 64 × 28 = 1,792 measures, given that context and Bravura, and laid out once. The master
    // notation is attached only after layout, so neither benchmark pays for building or layout.
    NotationPaintBench()
        : font(302)
    {
        ivra::modularity::ioc(font.ctx)->registerExport<IScoreRenderer>("bench", new rendering::score::ScoreRenderer());
        renderer = ivra::modularity::ioc(font.ctx)->resolve<IScoreRenderer>("bench", "");

        PianoScoreSpec spec;
        // Some 28 measures fill a page.
        spec.measures = kBenchPages * 28;
        score = PianoScoreBuilder::build(spec);
        score->setIocContext(font.ctx);
        score->setEngravingFont(font.provider->fontByName("Bravura"));
        renderer->layoutScore(score.get(), Fraction(-1, 1), Fraction(-1, 1));

        master = std::make_shared<tes::notation::MasterNotation>(nullptr, font.ctx);
        master->setMasterScore(score.get());
    }

    // Declared first, so it is constructed before the constructor body uses its context and
    // provider.
    tes::bench::BenchMusicFont font;
    std::shared_ptr<IScoreRenderer> renderer;
    std::unique_ptr<MasterScore> score;
    // Members are destroyed in reverse order, so the master notation goes before the score it
    // points to.
    std::shared_ptr<tes::notation::MasterNotation> master;
};

// Built on the first call from either benchmark, before that benchmark's timed loop.
NotationPaintBench& bench()
{
    static NotationPaintBench b;
    return b;
}

// Options for a 72 dpi print with a white page sheet, shared by both benchmarks so they paint with
// the same settings.
IScoreRenderer::ScorePaintOptions pdfOptions()
{
    IScoreRenderer::ScorePaintOptions opt;
    opt.forPrint = true;
    opt.setsViewport = true;
    opt.atCanvasPosition = false;
    opt.whitePageSheet = true;
    opt.targetDpi = 72;
    return opt;
}

void setPageCounters(benchmark::State& state)
{
    // Takes the page count from the laid-out score rather than from kBenchPages, since 28 measures
    // per page is only an estimate.
    const double pages = static_cast<double>(bench().score->npages());
    state.counters["pages"] = pages;
    // A rate inverted gives seconds per page: 64 pages at 320 ms per iteration show 5 ms.
    state.counters["time/page"] = benchmark::Counter(double(state.iterations()) * pages,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_PaintScoreDirect(benchmark::State& state)
{
    NotationPaintBench& b = bench();
    IScoreRenderer::ScorePaintOptions opt = pdfOptions();
    // The same white sheet that the notation's page-sheet drawing gives a printed page.
    opt.pageSheetHook = [](orva::draw::Painter* painter, const Page*, const orva::RectF& rect) {
        painter->fillRect(rect, orva::draw::Brush(orva::Color::WHITE));
    };
    for (auto _ : state) {
        // A new recording provider each iteration, so recorded commands do not pile up across
        // iterations.
        auto provider = std::make_shared<orva::draw::BufferedPaintProvider>();
        orva::draw::Painter painter(provider, "bench");
        b.renderer->paintScore(&painter, b.score.get(), opt);
        // endDraw runs inside the loop, so finishing the drawing is timed too.
        painter.endDraw();
        benchmark::ClobberMemory();
    }
    setPageCounters(state);
}

void BM_NotationPaintPdf(benchmark::State& state)
{
    NotationPaintBench& b = bench();
    const IScoreRenderer::ScorePaintOptions opt = pdfOptions();
    // Fetched once, outside the timed loop.
    tes::notation::INotationPaintingPtr painting = b.master->painting();
    for (auto _ : state) {
        auto provider = std::make_shared<orva::draw::BufferedPaintProvider>();
        orva::draw::Painter painter(provider, "bench");
        painting->paintPdf(&painter, opt);
        painter.endDraw();
        benchmark::ClobberMemory();
    }
    setPageCounters(state);
}
}

// The direct run is the baseline against which the notation run is compared.
BENCHMARK(BM_PaintScoreDirect)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NotationPaintPdf)->Unit(benchmark::kMillisecond);
