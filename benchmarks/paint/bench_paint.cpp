// Painting of a laid-out 10-page piano score, as the preview paints every page into its
// PDF: into the recording provider and into a PDF device whose output is discarded.
// "time/page" must stay flat across page counts (painting is linear in items), and a
// view rectangle of a quarter page paints about a quarter of the items ("items/page").

#include <benchmark/benchmark.h>

#include <memory>

#include <QIODevice>
#include <QPageSize>
#include <QPdfWriter>

#include "common/benchmusicfont.h"

#include "draw/bufferedpaintprovider.h"
#include "draw/painter.h"

#include "engraving/dom/masterscore.h"
#include "engraving/dom/page.h"
#include "engraving/rendering/score/paint.h"
#include "engraving/rendering/score/scorelayout.h"
#include "engraving/rendering/score/tests/layout_pianoscore.h"

using namespace tes::engraving;
using namespace tes::engraving::layouttests;
using tes::engraving::rendering::IScoreRenderer;
using tes::engraving::rendering::score::Paint;

namespace {
using MusicFont = tes::bench::BenchMusicFont;

MusicFont& musicFont()
{
    static MusicFont font(301);
    return font;
}

// A device that accepts and forgets everything written to it.
class NullDevice : public QIODevice
{
public:
    NullDevice() { open(QIODevice::WriteOnly); }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64 len) override { return len; }
};

// Pages of the score: about this many measures fill one page.
std::unique_ptr<MasterScore> laidOutScore(int pages)
{
    PianoScoreSpec spec;
    spec.measures = pages * 36;
    std::unique_ptr<MasterScore> score = PianoScoreBuilder::build(spec);
    score->setIocContext(musicFont().ctx);
    score->setEngravingFont(musicFont().provider->fontByName("Bravura"));
    rendering::score::ScoreLayout::layoutRange(score.get(), Fraction(-1, 1), Fraction(-1, 1));
    return score;
}

void setPageCounters(benchmark::State& state, const MasterScore* score)
{
    const double pages = static_cast<double>(score->npages());
    state.counters["pages"] = pages;
    state.counters["time/page"] = benchmark::Counter(double(state.iterations()) * pages,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_PaintScoreRecording(benchmark::State& state)
{
    std::unique_ptr<MasterScore> score = laidOutScore(static_cast<int>(state.range(0)));
    auto provider = std::make_shared<orva::draw::BufferedPaintProvider>();
    orva::draw::Painter painter(provider, "bench");
    IScoreRenderer::ScorePaintOptions opt;
    opt.forPrint = true;
    for (auto _ : state) {
        provider->clear();
        Paint::paintScore(&painter, score.get(), opt);
        benchmark::ClobberMemory();
    }
    setPageCounters(state, score.get());
}
BENCHMARK(BM_PaintScoreRecording)->Arg(2)->Arg(10)->Unit(benchmark::kMillisecond);

void BM_PaintScorePdf(benchmark::State& state)
{
    std::unique_ptr<MasterScore> score = laidOutScore(static_cast<int>(state.range(0)));
    const orva::SizeF inches = Paint::pageSizeInch(score.get());
    for (auto _ : state) {
        NullDevice device;
        QPdfWriter writer(&device);
        writer.setPageSize(QPageSize(QSizeF(inches.width(), inches.height()), QPageSize::Inch));
        writer.setPageMargins(QMarginsF());
        orva::draw::Painter painter(&writer, "bench");
        IScoreRenderer::ScorePaintOptions opt;
        opt.forPrint = true;
        opt.targetDpi = writer.logicalDpiX();
        opt.newPageHook = [&writer]() { writer.newPage(); };
        Paint::paintScore(&painter, score.get(), opt);
        painter.endDraw();
    }
    setPageCounters(state, score.get());
}
BENCHMARK(BM_PaintScorePdf)->Arg(10)->Unit(benchmark::kMillisecond);

// The items a page's spatial index gives for a view rectangle of the given fraction of
// the first page (1: the whole page, 4: its top-left quarter).
void BM_PaintViewRect(benchmark::State& state)
{
    std::unique_ptr<MasterScore> score = laidOutScore(10);
    Page* page = score->pages().front();
    const orva::RectF box = page->ldata()->bbox();
    const double f = state.range(0) == 1 ? 1.0 : 0.5;
    IScoreRenderer::ScorePaintOptions opt;
    opt.forPrint = true;
    opt.pageFrom = 0;
    opt.pageTo = 0;
    opt.viewRect = orva::RectF(page->pos().x() + box.x(), page->pos().y() + box.y(), box.width() * f, box.height() * f);
    auto provider = std::make_shared<orva::draw::BufferedPaintProvider>();
    orva::draw::Painter painter(provider, "bench");
    for (auto _ : state) {
        provider->clear();
        Paint::paintScore(&painter, score.get(), opt);
        benchmark::ClobberMemory();
    }
    state.counters["items/page"] = static_cast<double>(page->items(opt.viewRect.translated(-page->pos())).size());
}
BENCHMARK(BM_PaintViewRect)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);
}
