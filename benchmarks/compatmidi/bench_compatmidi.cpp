// The compatibility MIDI rendering of the preview job's generated piano scores: the score is
// loaded once, then every iteration renders it whole (play events, velocity maps, notes,
// pedals, pitch wheel). "time/measure" at 2048 must stay within 1.5x of that at 512;
// "peak_MiB" is the process's peak resident size after the runs.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/benchmusicfont.h"
#include "previewjob/pianoscorefile.h"

#include "global/io/buffer.h"

#include "engraving/compat/midi/compatmidirender.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/stafftype.h"
#include "engraving/engravingproject.h"
#include "engraving/infrastructure/tvxreader.h"
#include "engraving/playback/event.h"
#include "engraving/rw/inoutdata.h"
#include "engraving/style/defaultstyle.h"

using namespace tes::engraving;

namespace {
tes::bench::BenchMusicFont& font()
{
    static tes::bench::BenchMusicFont f(302);
    return f;
}

// Builds the generated piano score of `measures` measures as text and reads it from memory as a
// single-file XML container into a project on the font's context. Returns nullptr if the reader
// does not open or the load fails. The caller turns that into a skipped benchmark.
EngravingProjectPtr loadPianoScore(int measures)
{
    DefaultStyle::instance();
    StaffType::initStaffTypes(orva::Color(0, 0, 0));
    std::string text = tes::bench::pianoScoreFile({ .measures = measures });
    // `bytes` points at the string's data and `device` at `bytes`, so `text`, `bytes` and `device`
    // must stay alive as long as the reader reads; all three live until the function returns.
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
    // The project is made in the font's IoC context, where the font providers are registered.
    EngravingProjectPtr project = EngravingProject::create(font().ctx);
    rw::ReadInOutData data;
    if (!project->loadTvxz(reader, &data, true).success()) {
        return nullptr;
    }
    project->setupMasterScore();
    return project;
}

// Peak resident set size of the process, from /proc.
double peakMiB()
{
    // Returns 0 when the status file cannot be opened, and also when no VmHWM line is found. The
    // value is in kB. For example, "VmHWM:   204800 kB" parses as 204800, because strtod skips the
    // spaces and stops at " kB". That gives 204800 / 1024 = 200 MiB.
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) {
        return 0.0;
    }
    char line[256];
    double kib = 0.0;
    while (std::fgets(line, sizeof(line), f)) {
        if (std::strncmp(line, "VmHWM:", 6) == 0) {
            kib = std::strtod(line + 6, nullptr);
        }
    }
    std::fclose(f);
    return kib / 1024.0;
}

void BM_CompatMidiRenderScore(benchmark::State& state)
{
    const int measures = static_cast<int>(state.range(0));
    // The load stays outside the timed loop, so only rendering is measured.
    EngravingProjectPtr project = loadPianoScore(measures);
    if (!project) {
        state.SkipWithError("the piano score does not load");
        return;
    }
    MasterScore* score = project->masterScore();
    size_t events = 0;
    for (auto _ : state) {
        // Play events are made again in each iteration, so their creation is part of every timed
        // pass.
        CompatMidiRender::createPlayEvents(score);
        // A fresh holder and context each pass keep events from piling up across iterations.
        EventsHolder holder;
        CompatMidiRendererInternal::Context context;
        CompatMidiRender::renderScore(score, holder, context, true);
        // Reset on each pass, so after the loop it holds the event count of the last render only.
        events = 0;
        for (size_t c = 0; c < holder.size(); ++c) {
            events += holder[c].size();
        }
        benchmark::DoNotOptimize(events);
    }
    state.counters["events"] = double(events);
    state.counters["peak_MiB"] = peakMiB();
    // kIsRate divides by the elapsed time and kInvert flips the result, which gives seconds per
    // measure. For example, 10 iterations at 512 measures in 2 s gives 5120 / 2 = 2560 measures
    // per second, shown as about 0.39 ms per measure.
    state.counters["time/measure"] = benchmark::Counter(double(state.iterations()) * measures,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// The two sizes are 4x apart, so equal time/measure values show that rendering grows linearly with
// score length.
BENCHMARK(BM_CompatMidiRenderScore)->Arg(512)->Arg(2048)->Unit(benchmark::kMillisecond);
}
