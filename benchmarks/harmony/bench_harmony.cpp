// Chord symbols as a score load makes them: 10,000 symbols over 50 distinct texts, each text
// parsed once per symbol against the standard chord list, then read again by playback and
// layout without parsing.

#include <benchmark/benchmark.h>

#include <vector>

#include "global/io/internal/filesystem.h"
#include "global/modularity/ioc.h"

#include "engraving/dom/chordlist.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/harmony.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/rootitem.h"
#include "engraving/rw/compat/dummyelement.h"

using namespace orva;
using namespace tes::engraving;

namespace {
constexpr int kSymbols = 10000;

std::vector<String> chordTexts()
{
    const char16_t* roots[] = { u"C", u"Db", u"D", u"Eb", u"E", u"F", u"F#", u"G", u"Ab", u"A" };
    const char16_t* kinds[] = { u"", u"m7", u"7(b9)", u"maj7#11", u"m7b5/G" };
    std::vector<String> texts;
    for (const char16_t* r : roots) {
        for (const char16_t* k : kinds) {
            texts.push_back(String(r) + String(k));
        }
    }
    return texts;
}

struct HarmonyFixture {
    MasterScore score;
    std::vector<Harmony*> symbols;

    HarmonyFixture()
    {
        // The standard chord list is read through the file-system service.
        static const bool registered = [] {
            ivra::modularity::globalIoc()->registerExport<io::IFileSystem>("bench", new io::FileSystem());
            return true;
        }();
        (void)registered;
        score.checkChordList();
        Segment* seg = score.rootItem()->dummy()->segment();
        symbols.reserve(kSymbols);
        for (int i = 0; i < kSymbols; ++i) {
            symbols.push_back(Factory::createHarmony(seg, false));
        }
    }

    ~HarmonyFixture()
    {
        for (Harmony* h : symbols) {
            delete h;
        }
    }
};

void BM_SetChordSymbols(benchmark::State& state)
{
    HarmonyFixture f;
    const std::vector<String> texts = chordTexts();
    for (auto _ : state) {
        for (int i = 0; i < kSymbols; ++i) {
            f.symbols[size_t(i)]->setHarmony(texts[size_t(i) % texts.size()]);
        }
    }
    state.SetItemsProcessed(state.iterations() * kSymbols);
}
BENCHMARK(BM_SetChordSymbols)->Unit(benchmark::kMillisecond);

// The second pass over read symbols: parsed forms, descriptions and names come from what
// the first pass left on the records.
void BM_ReadSetChordSymbols(benchmark::State& state)
{
    HarmonyFixture f;
    const std::vector<String> texts = chordTexts();
    for (int i = 0; i < kSymbols; ++i) {
        f.symbols[size_t(i)]->setHarmony(texts[size_t(i) % texts.size()]);
    }
    size_t sum = 0;
    for (auto _ : state) {
        for (Harmony* h : f.symbols) {
            const ParsedChord* pc = h->parsedForm();
            sum += pc ? pc->handle().size() : 0;
            sum += h->harmonyName().size();
            const ChordDescription* cd = h->chords().front()->descr();
            sum += cd ? cd->renderList.size() : 0;
        }
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * kSymbols);
}
BENCHMARK(BM_ReadSetChordSymbols)->Unit(benchmark::kMillisecond);
}
