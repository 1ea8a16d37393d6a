/*
 * Times three engraving operations: building a page's spatial index, querying it with small
 * rectangles, and pitch spelling over a long note list. The PageOfItems fixture owns a score and
 * 5,000 symbols made against the root item's dummy segment, detached from that parent and placed
 * at fixed positions. Each index build calls initialize with the page rectangle and item count,
 * then inserts every item. The query benchmark builds the index once outside the timed loop and
 * times only the queries.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engraving/dom/bsp.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/pitchspelling.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/symbol.h"
#include "engraving/rw/compat/dummyelement.h"

using namespace tes::engraving;
using orva::PointF;
using orva::RectF;

namespace {
// 5,000 note-sized items spread over an A4 page in millimetres-like units.
struct PageOfItems {
    // Declared before items, so the score is destroyed after every symbol made from it.
    MasterScore score;
    std::vector<std::unique_ptr<EngravingItem>> items;
    RectF page = RectF(0, 0, 2100, 2970);

    PageOfItems()
    {
        items.reserve(5000);
        for (int i = 0; i < 5000; ++i) {
            EngravingItem* e = Factory::createSymbol(score.rootItem()->dummy()->segment());
            e->resetExplicitParent();
            // Positions step by 37 and 53 and wrap below 2080 and 2950, so each 12 by 8 box stays
            // inside the 2100 by 2970 page; for example i = 100 gives (3700 % 2080, 5300 % 2950) =
            // (1620, 2350).
            e->mutldata()->setPos((i * 37) % 2080, (i * 53) % 2950);
            e->mutldata()->setBbox(0, 0, 12, 8);
            items.emplace_back(e);
        }
    }
};
}

// A page's index is rebuilt whenever the page's items changed.
static void BM_PageIndexBuild(benchmark::State& state)
{
    PageOfItems f;
    BspTree tree;
    for (auto _ : state) {
        // Re-initializing each iteration times every build from an empty index.
        tree.initialize(f.page, static_cast<int>(f.items.size()));
        for (const auto& e : f.items) {
            tree.insert(e.get());
        }
        benchmark::DoNotOptimize(tree.leaves().data());
    }
}
BENCHMARK(BM_PageIndexBuild)->Unit(benchmark::kMillisecond);

// Hit tests and lasso rectangles: 10,000 small-rectangle queries per iteration.
static void BM_PageIndexQueries(benchmark::State& state)
{
    PageOfItems f;
    BspTree tree;
    tree.initialize(f.page, static_cast<int>(f.items.size()));
    for (const auto& e : f.items) {
        tree.insert(e.get());
    }
    for (auto _ : state) {
        size_t found = 0;
        for (int q = 0; q < 10000; ++q) {
            // Each query is a 60 by 40 rectangle; q = 50 puts it at (3550 % 2000, 4450 % 2900) =
            // (1550, 1550).
            found += tree.items(RectF((q * 71) % 2000, (q * 89) % 2900, 60, 40)).size();
        }
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_PageIndexQueries)->Unit(benchmark::kMillisecond);

// Respelling a long passage: 10,000 notes through the window search.
static void BM_SpellNotelist(benchmark::State& state)
{
    std::vector<SpellingInput> notes;
    notes.reserve(10000);
    for (int i = 0; i < 10000; ++i) {
        // The first field runs over 48 to 83 (i = 6 gives 48 + 42 % 36 = 54); the second steps
        // from -7 to 7 every 500 notes and wraps back to -7 at i = 7500; the third grows by 120
        // per note.
        notes.push_back({ 48 + (i * 7) % 36, (i / 500) % 15 - 7, i * 120 });
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(spellPitchList(notes));
    }
}
BENCHMARK(BM_SpellNotelist)->Unit(benchmark::kMillisecond);
