// The load-time sweep for stale partial ties and slurs on the generated piano scores of 512 and
// 2048 measures (slurs and ties in every measure, no repeats, no partial ties): it walks every
// chord-rest once and must stay within 20 ms at 2048 measures.

#include <benchmark/benchmark.h>

#include <string>

#include "common/benchmusicfont.h"
#include "previewjob/pianoscorefile.h"

#include "global/io/buffer.h"

#include "engraving/dom/masterscore.h"
#include "engraving/dom/repeatlist.h"
#include "engraving/dom/stafftype.h"
#include "engraving/engravingproject.h"
#include "engraving/infrastructure/tvxreader.h"
#include "engraving/rw/inoutdata.h"
#include "engraving/style/defaultstyle.h"

using namespace tes::engraving;

namespace {
void BM_StaleTieSweep(benchmark::State& state)
{
    static tes::bench::BenchMusicFont font(302);
    DefaultStyle::instance();
    StaffType::initStaffTypes(orva::Color(0, 0, 0));
    const int measures = static_cast<int>(state.range(0));
    const std::string text = tes::bench::pianoScoreFile({ .measures = measures });
    orva::ByteArray file(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    orva::io::Buffer device(&file);
    TvxReader::Params params;
    params.device = &device;
    params.filePath = "piano.tvxs";
    params.mode = TvxIoMode::XmlFile;
    TvxReader reader(params);
    if (!reader.open().success()) {
        state.SkipWithError("open");
        return;
    }
    EngravingProjectPtr project = EngravingProject::create(font.ctx);
    rw::ReadInOutData data;
    if (!project->loadTvxz(reader, &data, true).success()) {
        state.SkipWithError("load");
        return;
    }
    project->setupMasterScore();
    MasterScore* score = project->masterScore();
    // The repeat list the sweep asks is built once, as the first layout does.
    score->repeatList(true, false);
    for (auto _ : state) {
        score->undoRemoveStaleTieJumpPoints(false);
    }
    state.counters["time/measure"] = benchmark::Counter(double(state.iterations()) * measures,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_StaleTieSweep)->Arg(512)->Arg(2048)->Unit(benchmark::kMillisecond);
}
