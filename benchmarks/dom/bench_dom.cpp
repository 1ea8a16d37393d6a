#include <benchmark/benchmark.h>

#include "engraving/dom/factory.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/property.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/text.h"
#include "engraving/rw/compat/dummyelement.h"

using namespace tes::engraving;

// A property element read from a file: its name is looked up once per element.
static void BM_PropertyIdByName(benchmark::State& state)
{
    const char* names[] = { "subtype", "offset", "color", "reflectTranspositionInLinkedTab", "noSuchName" };
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(propertyId(orva::AsciiStringView(names[i++ % 5])));
    }
}
BENCHMARK(BM_PropertyIdByName);

// Readers make every item by its tag name.
static void BM_CreateItemByName(benchmark::State& state)
{
    MasterScore score;
    Segment* seg = score.rootItem()->dummy()->segment();
    for (auto _ : state) {
        EngravingItem* e = Factory::createItemByName("StaffText", seg, true);
        benchmark::DoNotOptimize(e);
        delete e;
    }
}
BENCHMARK(BM_CreateItemByName);

// The property read that layout and writers do most.
static void BM_GetProperty(benchmark::State& state)
{
    MasterScore score;
    Text* t = Factory::createText(score.rootItem()->dummy()->segment());
    for (auto _ : state) {
        benchmark::DoNotOptimize(t->getProperty(Pid::OFFSET));
    }
    delete t;
}
BENCHMARK(BM_GetProperty);

static void BM_NewScore(benchmark::State& state)
{
    for (auto _ : state) {
        MasterScore score;
        benchmark::DoNotOptimize(score.rootItem());
    }
}
BENCHMARK(BM_NewScore);

// main: common/guibenchmain.cpp
