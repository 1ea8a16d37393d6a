// Start-up cost of the staff types: reading the tablature font description and building
// the 27 presets, each measuring its fret and duration fonts through the font provider.
//
//   bench_stafftypes --benchmark_filter=...

#include <benchmark/benchmark.h>

#include <memory>

#include <QGuiApplication>

#include "global/io/internal/filesystem.h"
#include "global/modularity/ioc.h"

#include "draw/internal/fontprovider.h"
#include "draw/internal/fontsdatabase.h"
#include "draw/internal/fontsengine.h"

#include "engraving/dom/instrument.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/part.h"
#include "engraving/dom/stafftype.h"
#include "engraving/internal/fontsresources.h"

using namespace orva;
using namespace orva::draw;
using namespace tes::engraving;

namespace {
const std::string kFontsDir = TESSIVA_FONTS_DIR;

// The services start-up has: files, the fonts database with the tablature and text fonts,
// and the own font engine answering font metrics.
void registerServices()
{
    auto ioc = ivra::modularity::globalIoc();
    ioc->registerExport<io::IFileSystem>("bench", new io::FileSystem());
    auto db = std::make_shared<FontsDatabase>();
    db->addFont(FontDataKey(String(u"FreeSans")), kFontsDir + "/FreeSans.ttf");
    db->addFont(FontDataKey(String(u"FreeSerif")), kFontsDir + "/FreeSerif.ttf");
    FontsResources::addTablatureFont(*db);
    db->setDefaultFont(Font::Type::Unspecified, FontDataKey(String(u"FreeSerif")));
    ioc->registerService("bench", IFontsDatabase::modularity_interfaceInfo(), db);
    ioc->registerService("bench", IFontsEngine::modularity_interfaceInfo(), std::make_shared<FontsEngine>());
    ioc->registerService("bench", IFontProvider::modularity_interfaceInfo(), std::make_shared<FontProvider>());
}

void BM_InitStaffTypes(benchmark::State& state)
{
    for (auto _ : state) {
        StaffType::initStaffTypes(Color::BLACK);
        benchmark::DoNotOptimize(StaffType::presets().data());
    }
    state.counters["presets"] = double(StaffType::presets().size());
}
BENCHMARK(BM_InitStaffTypes)->Unit(benchmark::kMillisecond);

// The part of start-up that only reads the description file.
void BM_ReadTabConfigFile(benchmark::State& state)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(StaffType::readTabConfigFile(String()));
    }
}
BENCHMARK(BM_ReadTabConfigFile)->Unit(benchmark::kMicrosecond);

// A master score with the given number of one-channel parts, every tenth a drum kit.
std::unique_ptr<MasterScore> makeChannelScore(int channels)
{
    auto score = std::make_unique<MasterScore>();
    for (int i = 0; i < channels; ++i) {
        Part* part = new Part(score.get());
        score->appendPart(part);
        Instrument* instr = new Instrument(String(u"bench"));
        instr->clearChannels();
        instr->appendChannel(new InstrChannel());
        if (i % 10 == 9) {
            instr->setUseDrumset(true);
        }
        part->setInstrument(instr);
    }
    return score;
}

// The MIDI mapping rebuild on load: every channel new, assigned in one forward sweep.
void BM_RebuildMidiMappingFresh(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<MasterScore> score = makeChannelScore(int(state.range(0)));
        state.ResumeTiming();
        score->rebuildMidiMapping();
        benchmark::DoNotOptimize(score->midiMapping().data());
        state.PauseTiming();
        score.reset();
        state.ResumeTiming();
    }
    state.counters["channels"] = double(state.range(0));
}
BENCHMARK(BM_RebuildMidiMappingFresh)->Arg(1000)->Unit(benchmark::kMicrosecond);

// A rebuild over a mapping that is already complete (after an edit of the parts).
void BM_RebuildMidiMappingSettled(benchmark::State& state)
{
    std::unique_ptr<MasterScore> score = makeChannelScore(int(state.range(0)));
    score->rebuildMidiMapping();
    for (auto _ : state) {
        score->rebuildMidiMapping();
        benchmark::DoNotOptimize(score->midiMapping().data());
    }
    state.counters["channels"] = double(state.range(0));
}
BENCHMARK(BM_RebuildMidiMappingSettled)->Arg(1000)->Unit(benchmark::kMicrosecond);
}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    registerServices();

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
