// The spanner map as layout and playback use it: many one-measure range queries over a large
// score, and segments taken from the spanner's list or pool on every layout pass.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "engraving/dom/hairpin.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/spannermap.h"
#include "engraving/dom/spannersegment.h"
#include "engraving/rw/compat/dummyelement.h"

using namespace tes::engraving;

// Every heap allocation of the process is counted, so a pass can show it made none.
namespace {
std::atomic<long long> s_allocations { 0 };
}

void* operator new(std::size_t n)
{
    ++s_allocations;
    if (void* p = std::malloc(n ? n : 1)) {
        return p;
    }
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace {
constexpr int MEASURES = 2000;
constexpr int SPANNERS = 20000;
constexpr int QUERIES = 100000;
constexpr int BAR = 1920;

struct SpannerScore {
    MasterScore score;
    std::vector<std::unique_ptr<Hairpin> > hairpins;

    explicit SpannerScore(int count)
    {
        Segment* seg = score.rootItem()->dummy()->segment();
        hairpins.reserve(size_t(count));
        for (int i = 0; i < count; ++i) {
            auto h = std::make_unique<Hairpin>(seg);
            h->setTrack(size_t(i % 8) * 4);
            // Starts spread over the score, lengths from a beat to four measures.
            h->setTick(Fraction::fromTicks((i * 7919) % (MEASURES * BAR)));
            h->setTicks(Fraction::fromTicks(480 + (i * 104729) % (4 * BAR)));
            score.spannerMap().addSpanner(h.get());
            hairpins.push_back(std::move(h));
        }
        score.spannerMap().update();
    }

    ~SpannerScore()
    {
        for (auto& h : hairpins) {
            score.spannerMap().removeSpanner(h.get());
        }
    }
};

// 100,000 queries of one measure each, spread over the score.
void BM_FindOverlappingOneMeasure(benchmark::State& state)
{
    SpannerScore s(int(state.range(0)));
    SpannerMap& map = s.score.spannerMap();
    size_t found = 0;
    for (auto _ : state) {
        for (int q = 0; q < QUERIES; ++q) {
            const int start = ((q * 7) % MEASURES) * BAR;
            found += map.findOverlapping(start, start + BAR - 1).size();
        }
    }
    benchmark::DoNotOptimize(found);
    state.counters["results/query"] = double(found) / double(state.iterations()) / QUERIES;
}

// Building the trees after a change: one sort, bounded depth.
void BM_RebuildTrees(benchmark::State& state)
{
    SpannerScore s(int(state.range(0)));
    SpannerMap& map = s.score.spannerMap();
    for (auto _ : state) {
        map.setDirty();
        map.update();
    }
}

// A second layout pass over the same systems takes every segment from the list or the pool.
void BM_SegmentReuseSecondPass(benchmark::State& state)
{
    MasterScore score;
    Segment* seg = score.rootItem()->dummy()->segment();
    std::vector<std::unique_ptr<Hairpin> > lines;
    constexpr int LINES = 1000;
    lines.reserve(LINES);
    auto create = [](Hairpin* h) {
        return [h](System* sys) { return static_cast<SpannerSegment*>(h->createLineSegment(sys)); };
    };
    for (int i = 0; i < LINES; ++i) {
        lines.push_back(std::make_unique<Hairpin>(seg));
        Hairpin* h = lines.back().get();
        h->fixupSegments(4, create(h));
        h->fixupSegments(0, create(h));
    }
    long long allocations = 0;
    for (auto _ : state) {
        const long long before = s_allocations.load();
        for (auto& l : lines) {
            Hairpin* h = l.get();
            // Reuse from the pool segment by segment, as layout does, then hand them back.
            h->reuseSegments(4);
            h->fixupSegments(0, nullptr);
        }
        allocations += s_allocations.load() - before;
    }
    state.counters["allocations"] = double(allocations);
    if (allocations != 0) {
        state.SkipWithError("a second pass allocated segments");
    }
}
}

BENCHMARK(BM_FindOverlappingOneMeasure)->Arg(SPANNERS)->Arg(SPANNERS / 4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RebuildTrees)->Arg(SPANNERS)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SegmentReuseSecondPass)->Unit(benchmark::kMicrosecond);
