// The playback model over the preview job's generated piano scores of 128 to 2048 measures:
// the build on load without an articulation-profiles repository (the preview's road: contexts,
// dynamics and one logged error per chord), the same with a profile for every chord, and the
// update after one pitch change in the middle of the largest score.
// "time/measure" at 2048 must stay within 1.5x of that at 128; "MiB" is what the model holds
// live after its build, above the loaded score; "allocs/measure" counts the heap allocations of
// one build per measure.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <malloc.h>
#include <memory>
#include <new>
#include <string>

#include "previewjob/pianoscorefile.h"

#include "global/io/buffer.h"
#include "global/logger/logger.h"
#include "global/modularity/ioc.h"

#include "engraving/dom/chord.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/note.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/stafftype.h"
#include "engraving/engravingproject.h"
#include "engraving/infrastructure/tvxreader.h"
#include "engraving/playback/playbackmodel.h"
#include "engraving/playback/tests/testprofilesrepository.h"

using namespace tes::engraving;

// Live heap bytes, so that a benchmark can tell what a build keeps.
namespace {
std::atomic<int64_t> g_liveBytes { 0 };
std::atomic<int64_t> g_allocations { 0 };
}

void* operator new(size_t size)
{
    void* p = std::malloc(size ? size : 1);
    if (!p) {
        throw std::bad_alloc();
    }
    g_liveBytes.fetch_add(static_cast<int64_t>(malloc_usable_size(p)), std::memory_order_relaxed);
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return p;
}

void operator delete(void* p) noexcept
{
    if (p) {
        g_liveBytes.fetch_sub(static_cast<int64_t>(malloc_usable_size(p)), std::memory_order_relaxed);
    }
    std::free(p);
}

void operator delete(void* p, size_t) noexcept
{
    operator delete(p);
}

namespace {
struct LoadedScore {
    EngravingProjectPtr project;
    MasterScore* score = nullptr;
};

LoadedScore loadPianoScore(int measures, const ivra::modularity::ContextPtr& ctx)
{
    static const bool staffTypes = (StaffType::initStaffTypes(orva::Color(0, 0, 0)), true);
    (void)staffTypes;
    const std::string text = tes::bench::pianoScoreFile({ .measures = measures });
    orva::ByteArray bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    orva::io::Buffer device(&bytes);
    TvxReader::Params params;
    params.device = &device;
    params.filePath = "piano.tvxs";
    params.mode = TvxIoMode::XmlFile;
    TvxReader reader(params);
    LoadedScore result;
    if (!reader.open().success()) {
        return result;
    }
    result.project = EngravingProject::create(ctx);
    if (!result.project->loadTvxz(reader, nullptr, true).success() || !result.project->setupMasterScore(true).success()) {
        return result;
    }
    result.score = result.project->masterScore();
    return result;
}

// The preview's log level: an error per chord is written, as on the preview road.
void setPreviewLogging()
{
    ivra::logger::Logger::instance()->setLevel(ivra::logger::Level::Normal);
}

void runLoad(benchmark::State& state, bool withProfiles)
{
    const int measures = static_cast<int>(state.range(0));
    const ivra::modularity::ContextPtr ctx = withProfiles ? tes::engraving::playbacktests::makeContextWithTestRepository()
                                             : tes::engraving::playbacktests::makeContextWithoutRepository();
    const LoadedScore loaded = loadPianoScore(measures, ctx);
    if (!loaded.score) {
        state.SkipWithError("the score did not load");
        return;
    }
    setPreviewLogging();

    int64_t heldBytes = 0;
    int64_t allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto model = std::make_unique<PlaybackModel>(ctx);
        const int64_t before = g_liveBytes.load();
        const int64_t allocationsBefore = g_allocations.load();
        state.ResumeTiming();

        model->load(loaded.score);

        state.PauseTiming();
        heldBytes = g_liveBytes.load() - before;
        allocations = g_allocations.load() - allocationsBefore;
        model.reset();
        // Each build starts from a heap like the first one's: the previous model's many small
        // blocks are merged back outside the timed region instead of being sorted out by the
        // next build's allocations.
        malloc_trim(0);
        state.ResumeTiming();
    }
    state.counters["MiB"] = double(heldBytes) / (1024.0 * 1024.0);
    state.counters["allocs/measure"] = double(allocations) / double(measures);
    state.counters["time/measure"] = benchmark::Counter(double(state.iterations()) * measures,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_PlaybackLoadWithoutProfiles(benchmark::State& state)
{
    runLoad(state, false);
}

void BM_PlaybackLoadWithProfiles(benchmark::State& state)
{
    runLoad(state, true);
}

// One pitch change at the first chord of measure 1024, then the end of the command: with no
// score renderer registered the command lays nothing out, so this is the model's update.
void BM_PlaybackPitchChange(benchmark::State& state)
{
    const int measures = static_cast<int>(state.range(0));
    const ivra::modularity::ContextPtr ctx = tes::engraving::playbacktests::makeContextWithTestRepository();
    const LoadedScore loaded = loadPianoScore(measures, ctx);
    if (!loaded.score) {
        state.SkipWithError("the score did not load");
        return;
    }
    MasterScore* score = loaded.score;
    PlaybackModel model(ctx);
    model.load(score);

    Measure* measure = score->firstMeasure();
    for (int i = 0; measure && i < measures / 2; ++i) {
        measure = measure->nextMeasure();
    }
    Segment* segment = measure ? measure->first(SegmentType::ChordRest) : nullptr;
    Chord* chord = segment && segment->element(0) && segment->element(0)->isChord()
                   ? static_cast<Chord*>(segment->element(0)) : nullptr;
    if (!chord) {
        state.SkipWithError("no chord to change");
        return;
    }
    Note* note = chord->notes().front();
    const int pitch = note->pitch();

    int step = 0;
    for (auto _ : state) {
        state.PauseTiming();
        score->startCmd(orva::TranslatableString("undoableAction", "Change pitch"));
        score->undoChangePitch(note, pitch + 1 + (step++ % 2), note->tpc1(), note->tpc2());
        state.ResumeTiming();

        score->endCmd(false, false);
    }
}

BENCHMARK(BM_PlaybackLoadWithoutProfiles)->Arg(128)->Arg(512)->Arg(2048)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlaybackLoadWithProfiles)->Arg(128)->Arg(512)->Arg(2048)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlaybackPitchChange)->Arg(2048)->Unit(benchmark::kMillisecond);
}
