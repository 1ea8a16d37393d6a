// Score-wide editing commands on the preview job's generated piano scores, updates locked (no
// layout in the timing): a 3/4 time signature at measure 1 rewriting every measure and its undo,
// the deletion of one measure's time in the middle of the score, and the reset of all positions.
// "time/measure" of the time signature must stay within 1.5x between 512 and 2048 measures.

#include <benchmark/benchmark.h>

#include <chrono>

#include "common/benchmusicfont.h"
#include "previewjob/pianoscorefile.h"

#include "global/io/buffer.h"
#include "global/modularity/ioc.h"

#include "engraving/dom/factory.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/select.h"
#include "engraving/dom/stafftype.h"
#include "engraving/dom/timesig.h"
#include "engraving/engravingproject.h"
#include "engraving/infrastructure/tvxreader.h"
#include "engraving/rendering/score/scorerenderer.h"
#include "engraving/rw/compat/dummyelement.h"
#include "engraving/rw/inoutdata.h"
#include "engraving/style/defaultstyle.h"

using namespace tes::engraving;

namespace {
// Made once through services(). The font context and the renderer are set up before any project is
// loaded.
struct Services {
    Services()
        : font(302), renderer(new rendering::score::ScoreRenderer())
    {
        DefaultStyle::instance();
        StaffType::initStaffTypes(orva::Color(0, 0, 0));
        // The renderer is exported in the font's context, the same context the projects are
        // created in.
        ivra::modularity::ioc(font.ctx)->registerExport<rendering::IScoreRenderer>("bench", renderer);
    }

    tes::bench::BenchMusicFont font;
    // Deleted by the IoC container that it is exported to, so it must not be deleted here.
    rendering::score::ScoreRenderer* renderer = nullptr;  // owned by the container
};

// The first call from any benchmark builds the services; later calls reuse them.
Services& services()
{
    static Services s;
    return s;
}

// The generated score, loaded and laid out once, with updates locked for the commands.
EngravingProjectPtr loadPiano(int measures)
{
    // The same single-file XML read as the other score benchmarks, through an in-memory buffer.
    const std::string text = tes::bench::pianoScoreFile({ .measures = measures });
    orva::ByteArray bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    orva::io::Buffer device(&bytes);
    TvxReader::Params params;
    params.device = &device;
    params.filePath = "piano.tvxs";
    params.mode = TvxIoMode::XmlFile;
    TvxReader reader(params);
    if (!reader.open().success()) {
        return nullptr;
    }
    EngravingProjectPtr project = EngravingProject::create(services().font.ctx);
    rw::ReadInOutData data;
    if (!project->loadTvxz(reader, &data, true).success()) {
        return nullptr;
    }
    project->setupMasterScore();
    MasterScore* score = project->masterScore();
    // Fraction(-1, 1) is passed for both the start and the end of the range.
    services().renderer->layoutScore(score, Fraction(-1, 1), Fraction(-1, 1));
    // Updates are locked only after the layout, so the score starts laid out and the timed
    // commands skip it.
    score->lockUpdates(true);
    return project;
}

double secondsSince(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Each iteration loads a fresh score and creates the 3/4 time signature with timing paused. Only
// the startCmd/cmdAddTimeSig/endCmd sequence is timed by the library.
void BM_AddTimeSig(benchmark::State& state)
{
    const int measures = int(state.range(0));
    services();
    double undoSeconds = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        EngravingProjectPtr project = loadPiano(measures);
        if (!project) {
            state.SkipWithError("load failed");
            return;
        }
        MasterScore* score = project->masterScore();
        TimeSig* ts = Factory::createTimeSig(score->rootItem()->dummy()->segment());
        ts->setSig(Fraction(3, 4));
        state.ResumeTiming();

        score->startCmd();
        score->cmdAddTimeSig(score->firstMeasure(), 0, ts, false);
        score->endCmd();

        // The undo is timed separately with a steady clock while the library's timer is paused.
        // For example, 3 iterations with 0.6 s of undo in total give undo_ms = 200.
        state.PauseTiming();
        const auto t0 = std::chrono::steady_clock::now();
        score->undoRedo(true, nullptr);
        undoSeconds += secondsSince(t0);
        // The score is destroyed while the timer is paused, so teardown is not counted.
        project.reset();
        state.ResumeTiming();
    }
    state.counters["undo_ms"] = undoSeconds * 1e3 / double(state.iterations());
    state.counters["time/measure"] = benchmark::Counter(double(state.iterations()) * measures,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// Fixed at 3 iterations, because every iteration reloads and lays out the whole score.
BENCHMARK(BM_AddTimeSig)->Arg(512)->Arg(2048)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TimeDeleteOneMeasure(benchmark::State& state)
{
    services();
    for (auto _ : state) {
        state.PauseTiming();
        EngravingProjectPtr project = loadPiano(int(state.range(0)));
        if (!project) {
            state.SkipWithError("load failed");
            return;
        }
        MasterScore* score = project->masterScore();
        // Integer division first: 2048 / 2 * 4 = 4096, so the tick is Fraction(4096, 4), which is
        // 1024 whole notes.
        Measure* m = score->tick2measure(Fraction(int(state.range(0)) / 2 * 4, 4));
        // The range covers all staves from m's first chord or rest to the next measure's first
        // one. This needs m to have a following measure, which a measure in the middle of the
        // score has.
        score->selection().setRange(m->first(SegmentType::ChordRest), m->nextMeasure()->first(SegmentType::ChordRest), 0,
                                    score->nstaves());
        state.ResumeTiming();

        score->startCmd();
        score->cmdTimeDelete();
        score->endCmd();

        state.PauseTiming();
        project.reset();
        state.ResumeTiming();
    }
}
// Fixed at 5 iterations because of the untimed reload each time.
BENCHMARK(BM_TimeDeleteOneMeasure)->Arg(2048)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ResetAllPositions(benchmark::State& state)
{
    services();
    for (auto _ : state) {
        state.PauseTiming();
        EngravingProjectPtr project = loadPiano(int(state.range(0)));
        if (!project) {
            state.SkipWithError("load failed");
            return;
        }
        MasterScore* score = project->masterScore();
        state.ResumeTiming();

        // Called directly, without startCmd/endCmd around it, and timed alone.
        score->cmdResetAllPositions(true);

        state.PauseTiming();
        project.reset();
        state.ResumeTiming();
    }
}
// Fixed at 3 iterations, because each one reloads and lays out 2048 measures.
BENCHMARK(BM_ResetAllPositions)->Arg(2048)->Unit(benchmark::kMillisecond)->Iterations(3);
}
