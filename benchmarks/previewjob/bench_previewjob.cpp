// The whole preview job on generated piano scores of 32 to 2048 measures: the file read from
// memory, the score set up and laid out once, and every page painted into a PDF in a buffer.
// The job is linear in measures: "time/measure" at 2048 must stay within 1.5x of that at 128.
// "pages" and "bytes" describe the PDF made.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <set>
#include <string>

#include <QBuffer>
#include <QPageSize>
#include <QPdfWriter>

#include "common/benchmusicfont.h"
#include "previewjob/pianoscorefile.h"

#include "draw/painter.h"
#include "global/io/buffer.h"
#include "global/modularity/ioc.h"

#include "engraving/dom/beam.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/note.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/tie.h"
#include "engraving/dom/stafftype.h"
#include "engraving/engravingproject.h"
#include "engraving/infrastructure/tvxreader.h"
#include "engraving/rendering/score/paint.h"
#include "engraving/rendering/score/scorerenderer.h"
#include "engraving/rw/inoutdata.h"
#include "engraving/style/defaultstyle.h"

using namespace tes::engraving;
using tes::engraving::rendering::IScoreRenderer;
using tes::engraving::rendering::score::Paint;

namespace {
// The services a preview has after start-up: the music font, the font provider and the score
// renderer, set up once outside the timing.
struct PreviewJobServices {
    PreviewJobServices()
        : font(302), renderer(new rendering::score::ScoreRenderer())
    {
        DefaultStyle::instance();
        StaffType::initStaffTypes(orva::Color(0, 0, 0));
        ivra::modularity::ioc(font.ctx)->registerExport<rendering::IScoreRenderer>("bench", renderer);
    }

    tes::bench::BenchMusicFont font;
    rendering::score::ScoreRenderer* renderer = nullptr;  // owned by the container
};

PreviewJobServices& services()
{
    static PreviewJobServices s;
    return s;
}

struct JobResult {
    size_t pages = 0;
    size_t bytes = 0;
    std::string error;
    // Seconds spent in each stage.
    double load = 0.0;
    double layout = 0.0;
    double paint = 0.0;
    // What the score held after layout (counted only when asked, outside the timing).
    size_t slurs = 0;
    size_t ties = 0;
    size_t beams = 0;
    size_t dynamics = 0;
};

void countItems(const MasterScore* score, JobResult& result)
{
    for (const auto& entry : score->spannerMap().map()) {
        result.slurs += entry.second->type() == ElementType::SLUR ? 1 : 0;
    }
    std::set<const Beam*> beams;
    for (const Segment* s = score->firstSegment(SegmentType::ChordRest); s; s = s->next1(SegmentType::ChordRest)) {
        for (const EngravingItem* e : s->annotations()) {
            result.dynamics += e->type() == ElementType::DYNAMIC ? 1 : 0;
        }
        for (track_idx_t t = 0; t < score->ntracks(); ++t) {
            const EngravingItem* e = s->element(t);
            if (!e || e->type() != ElementType::CHORD) {
                continue;
            }
            const Chord* c = static_cast<const Chord*>(e);
            if (c->beam()) {
                beams.insert(c->beam());
            }
            for (const Note* n : c->notes()) {
                result.ties += n->tieFor() && n->tieFor()->endNote() ? 1 : 0;
            }
        }
    }
    result.beams = beams.size();
}

double secondsSince(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Load, set-up with its layout, and all pages painted into a PDF held in memory.
JobResult runJob(const orva::ByteArray& file, bool count = false)
{
    JobResult result;
    auto t0 = std::chrono::steady_clock::now();
    orva::ByteArray fileBytes = file;
    orva::io::Buffer device(&fileBytes);
    TvxReader::Params params;
    params.device = &device;
    params.filePath = "piano.tvxs";
    params.mode = TvxIoMode::XmlFile;
    TvxReader reader(params);
    if (const orva::Ret ret = reader.open(); !ret.success()) {
        result.error = "open: " + ret.text();
        return result;
    }
    EngravingProjectPtr project = EngravingProject::create(services().font.ctx);
    rw::ReadInOutData data;
    if (const orva::Ret ret = project->loadTvxz(reader, &data, true); !ret.success()) {
        result.error = "load: " + ret.text();
        return result;
    }
    result.load = secondsSince(t0);
    t0 = std::chrono::steady_clock::now();
    project->setupMasterScore();
    MasterScore* score = project->masterScore();
    // The whole score once, as the command cycle does after a load.
    services().renderer->layoutScore(score, Fraction(-1, 1), Fraction(-1, 1));

    result.layout = secondsSince(t0);
    t0 = std::chrono::steady_clock::now();
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(1200);
        const orva::SizeF inches = Paint::pageSizeInch(score);
        writer.setPageSize(QPageSize(QSizeF(inches.width(), inches.height()), QPageSize::Inch));
        writer.setPageMargins(QMarginsF());
        orva::draw::Painter painter(&writer, "pdfwriter");
        IScoreRenderer::ScorePaintOptions opt;
        opt.forPrint = true;
        opt.targetDpi = writer.logicalDpiX();
        opt.newPageHook = [&writer]() { writer.newPage(); };
        Paint::paintScore(&painter, score, opt);
        painter.endDraw();
    }
    result.paint = secondsSince(t0);
    if (count) {
        countItems(score, result);
    }
    result.pages = score->npages();
    result.bytes = size_t(pdf.size());
    if (result.pages == 0) {
        result.error = "no pages";
    }
    return result;
}

void BM_PreviewJob(benchmark::State& state)
{
    const int measures = static_cast<int>(state.range(0));
    const std::string text = tes::bench::pianoScoreFile({ .measures = measures });
    const orva::ByteArray file(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    services();
    JobResult result;
    double load = 0.0;
    double layout = 0.0;
    double paint = 0.0;
    for (auto _ : state) {
        result = runJob(file);
        benchmark::DoNotOptimize(result);
        load += result.load;
        layout += result.layout;
        paint += result.paint;
    }
    if (!result.error.empty()) {
        state.SkipWithError(result.error.c_str());
        return;
    }
    const JobResult counted = runJob(file, true);
    state.counters["slurs"] = double(counted.slurs);
    state.counters["ties"] = double(counted.ties);
    state.counters["beams"] = double(counted.beams);
    state.counters["dynamics"] = double(counted.dynamics);
    state.counters["pages"] = double(result.pages);
    state.counters["bytes"] = double(result.bytes);
    // Microseconds per measure of each stage (the rest is the project's release).
    const double perMeasure = 1e6 / (double(state.iterations()) * measures);
    state.counters["load_us/m"] = load * perMeasure;
    state.counters["layout_us/m"] = layout * perMeasure;
    state.counters["paint_us/m"] = paint * perMeasure;
    state.counters["time/measure"] = benchmark::Counter(double(state.iterations()) * measures,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PreviewJob)->Arg(32)->Arg(128)->Arg(512)->Arg(2048)->Unit(benchmark::kMillisecond);
}
