// Start-up cost of the staff types: reading the tablature font description and building
// the 27 presets, each measuring its fret and duration fonts through the font provider.
//
//   bench_stafftypes --benchmark_filter=...

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include "global/io/internal/filesystem.h"
#include "global/modularity/ioc.h"

#include "draw/internal/fontprovider.h"
#include "draw/internal/fontsdatabase.h"
#include "draw/internal/fontsengine.h"

#include "engraving/dom/stafftype.h"
#include "engraving/internal/fontsresources.h"

using namespace orva;
using namespace orva::draw;
using namespace tes::engraving;

namespace {
const std::string FONTS_DIR = TESSIVA_FONTS_DIR;

// The services start-up has: files, the fonts database with the tablature and text fonts,
// and the own font engine answering font metrics.
void registerServices()
{
    auto ioc = ivra::modularity::globalIoc();
    ioc->registerExport<io::IFileSystem>("bench", new io::FileSystem());
    auto db = std::make_shared<FontsDatabase>();
    db->addFont(FontDataKey(String(u"FreeSans")), FONTS_DIR + "/FreeSans.ttf");
    db->addFont(FontDataKey(String(u"FreeSerif")), FONTS_DIR + "/FreeSerif.ttf");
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
