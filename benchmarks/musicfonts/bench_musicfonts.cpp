// Costs of the music fonts: registering and measuring the eight built-in fonts at
// start-up, and the symbol queries of layout afterwards. A loaded font answers a box,
// an advance or an anchor from its symbol table, so those queries must show no
// allocation ("allocs/iter" 0). "heap MiB" is the heap that the registered and loaded
// fonts hold: their symbol tables ("symbol tables MiB") and Qt's font data.

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "common/allocationcounter.h"

#include <QGuiApplication>

#include "global/io/internal/filesystem.h"
#include "global/modularity/ioc.h"

#include "draw/internal/qfontprovider.h"

#include "engraving/infrastructure/smufl.h"
#include "engraving/internal/engravingfont.h"
#include "engraving/internal/engravingfontsprovider.h"

using namespace tes::engraving;
using namespace orva;

namespace {
// The built-in music fonts as the engraving module registers them at start-up.
struct BuiltIn {
    const char* name;
    const char* family;
    const char* file;
};

const BuiltIn kBuiltIn[] = {
    { "Bravura", "Bravura", ":/fonts/bravura/Bravura.otf" },
    { "Corvel", "Corvel", ":/fonts/corvel/Corvel.otf" },
    { "Dadadezavo", "Quenor", ":/fonts/quenor/Quenor.otf" },
    { "Gonville", "Gootville", ":/fonts/gootville/Gootville.otf" },
    { "OrvaJazz", "OrvaJazz", ":/fonts/orvajazz/OrvaJazz.otf" },
    { "Petaluma", "Petaluma", ":/fonts/petaluma/Petaluma.otf" },
    { "Finale Maestro", "Finale Maestro", ":/fonts/finalemaestro/FinaleMaestro.otf" },
    { "Finale Broadway", "Finale Broadway", ":/fonts/finalebroadway/FinaleBroadway.otf" },
};

// A fonts provider in a context of its own, with its own measuring provider (so Qt's
// per-font measuring objects are made anew), filled as at start-up.
class StartUp
{
public:
    StartUp()
    {
        static int s_nextId = 100;
        ctx = std::make_shared<ivra::modularity::Context>();
        ctx->id = s_nextId++;
        provider = std::make_shared<EngravingFontsProvider>(ctx);
        ivra::modularity::ioc(ctx)->registerService("bench", draw::IFontProvider::modularity_interfaceInfo(),
                                                    std::make_shared<draw::QFontProvider>());
        ivra::modularity::ioc(ctx)->registerService("bench", IEngravingFontsProvider::modularity_interfaceInfo(), provider);
        for (const BuiltIn& f : kBuiltIn) {
            provider->addInternalFont(f.name, f.family, f.file);
        }
        provider->setFallbackFont("Bravura");
    }

    ~StartUp()
    {
        provider.reset();
        ivra::modularity::removeIoC(ctx);
    }

    ivra::modularity::ContextPtr ctx;
    std::shared_ptr<EngravingFontsProvider> provider;
};

// Large blocks (a symbol table) are mapped apart from the heap's arena.
size_t heapInUse()
{
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

void loadAll(benchmark::State& state)
{
    double heap = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const size_t before = heapInUse();
        auto startUp = std::make_unique<StartUp>();
        state.ResumeTiming();

        startUp->provider->loadAllFonts();

        state.PauseTiming();
        heap += double(heapInUse() - before);
        startUp.reset();
        state.ResumeTiming();
    }
    state.counters["heap MiB"] = heap / double(state.iterations()) / (1024.0 * 1024.0);
    state.counters["symbol tables MiB"] = double(sizeof(EngravingFont::Sym) * kSymidCount * std::size(kBuiltIn))
                                          / (1024.0 * 1024.0);
}

// The first load of the process, when Qt meets the font files for the first time.
void BM_LoadAllMusicFontsFirst(benchmark::State& state)
{
    loadAll(state);
}
BENCHMARK(BM_LoadAllMusicFontsFirst)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_LoadAllMusicFonts(benchmark::State& state)
{
    loadAll(state);
}
BENCHMARK(BM_LoadAllMusicFonts)->Unit(benchmark::kMillisecond);

// Layout's questions to a loaded font.
class LoadedFonts
{
public:
    static LoadedFonts& instance()
    {
        static LoadedFonts s;
        return s;
    }

    std::shared_ptr<EngravingFont> font(const char* name) const
    {
        return std::static_pointer_cast<EngravingFont>(m_startUp.provider->fontByName(name));
    }

    // Symbols with a glyph in Bravura, in id order.
    SymIdList symbols;

private:
    LoadedFonts()
    {
        m_startUp.provider->loadAllFonts();
        const auto bravura = font("Bravura");
        for (int32_t i = 1; i < kSymidCount; ++i) {
            if (bravura->isValid(static_cast<SymId>(i))) {
                symbols.push_back(static_cast<SymId>(i));
            }
        }
    }

    StartUp m_startUp;
};

void BM_SymbolBBox(benchmark::State& state)
{
    const auto font = LoadedFonts::instance().font("Bravura");
    const SymIdList& ids = LoadedFonts::instance().symbols;
    size_t i = 0;
    tes::bench::measureAllocations(state, [&] {
        benchmark::DoNotOptimize(font->bbox(ids[i], 1.25));
        i = i + 1 < ids.size() ? i + 1 : 0;
    });
}
BENCHMARK(BM_SymbolBBox);

void BM_SymbolAdvance(benchmark::State& state)
{
    const auto font = LoadedFonts::instance().font("Bravura");
    const SymIdList& ids = LoadedFonts::instance().symbols;
    size_t i = 0;
    tes::bench::measureAllocations(state, [&] {
        benchmark::DoNotOptimize(font->advance(ids[i], 1.25));
        i = i + 1 < ids.size() ? i + 1 : 0;
    });
}
BENCHMARK(BM_SymbolAdvance);

void BM_SymbolAnchor(benchmark::State& state)
{
    const auto font = LoadedFonts::instance().font("Bravura");
    tes::bench::measureAllocations(state, [&] {
        benchmark::DoNotOptimize(font->smuflAnchor(SymId::noteheadBlack, SmuflAnchorId::stemUpSE, 1.25));
    });
}
BENCHMARK(BM_SymbolAnchor);

// A symbol Petaluma lacks: the answer comes from the fallback font.
void BM_SymbolBBoxFromFallback(benchmark::State& state)
{
    const auto petaluma = LoadedFonts::instance().font("Petaluma");
    SymId missing = SymId::noSym;
    for (SymId id : LoadedFonts::instance().symbols) {
        if (!petaluma->isValid(id)) {
            missing = id;
            break;
        }
    }
    tes::bench::measureAllocations(state, [&] {
        benchmark::DoNotOptimize(petaluma->bbox(missing, 1.25));
    });
}
BENCHMARK(BM_SymbolBBoxFromFallback);
}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ivra::modularity::globalIoc()->registerExport<io::IFileSystem>("bench", new io::FileSystem());
    Smufl::init();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
