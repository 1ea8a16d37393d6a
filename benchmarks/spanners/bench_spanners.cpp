// The spanner map as layout and playback use it: many one-measure range queries over a large
// score, and segments taken from the spanner's list or pool on every layout pass.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engraving/dom/hairpin.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/part.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/spannermap.h"
#include "engraving/dom/spannersegment.h"
#include "engraving/rw/compat/dummyelement.h"

using namespace tes::engraving;

namespace {
constexpr int kMeasures = 2000;
constexpr int kSpanners = 20000;
constexpr int kQueries = 100000;
constexpr int kBar = 1920;

struct SpannerScore {
    MasterScore score;
    std::vector<std::unique_ptr<Hairpin> > hairpins;

    explicit SpannerScore(int count)
    {
        // Two parts of four staves: spanners of one kind in one part are cut in the
        // collision-free tree.
        for (int p = 0; p < 2; ++p) {
            Part* part = new Part(&score);
            part->setId(uint64_t(p + 1));
            score.appendPart(part);
            for (int st = 0; st < 4; ++st) {
                Staff* staff = new Staff(part);
                staff->setPart(part);
                part->appendStaff(staff);
                score.appendStaff(staff);
            }
        }
        Segment* seg = score.rootItem()->dummy()->segment();
        hairpins.reserve(size_t(count));
        for (int i = 0; i < count; ++i) {
            auto h = std::make_unique<Hairpin>(seg);
            h->setTrack(size_t(i % 8) * 4);
            // Starts spread over the score, lengths from a beat to four measures.
            h->setTick(Fraction::fromTicks((i * 7919) % (kMeasures * kBar)));
            h->setTicks(Fraction::fromTicks(480 + (i * 104729) % (4 * kBar)));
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
        for (int q = 0; q < kQueries; ++q) {
            const int start = ((q * 7) % kMeasures) * kBar;
            found += map.findOverlapping(start, start + kBar - 1).size();
        }
    }
    benchmark::DoNotOptimize(found);
    state.counters["results/query"] = double(found) / double(state.iterations()) / kQueries;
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

// A second layout pass over the same systems takes every segment from the list or the pool:
// the segments made (the per-item allocations of a pass) are counted and must stay 0.
void BM_SegmentReuseSecondPass(benchmark::State& state)
{
    MasterScore score;
    Segment* seg = score.rootItem()->dummy()->segment();
    std::vector<std::unique_ptr<Hairpin> > lines;
    constexpr int kLines = 1000;
    constexpr size_t kSystems = 4;
    lines.reserve(kLines);
    long long made = 0;
    auto create = [&made](Hairpin* h) {
        return [h, &made](System* sys) {
            ++made;
            return static_cast<SpannerSegment*>(h->createLineSegment(sys));
        };
    };
    // First pass: segments are made; then layout hands them back to the pool.
    for (int i = 0; i < kLines; ++i) {
        lines.push_back(std::make_unique<Hairpin>(seg));
        Hairpin* h = lines.back().get();
        h->fixupSegments(kSystems, create(h));
        h->fixupSegments(0, create(h));
    }
    made = 0;
    for (auto _ : state) {
        for (auto& l : lines) {
            Hairpin* h = l.get();
            h->fixupSegments(kSystems, create(h));
            h->fixupSegments(0, create(h));
        }
    }
    state.counters["segments_made"] = double(made);
    if (made != 0) {
        state.SkipWithError("a second pass made new segments");
    }
}
}

BENCHMARK(BM_FindOverlappingOneMeasure)->Arg(kSpanners)->Arg(kSpanners / 4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RebuildTrees)->Arg(kSpanners)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SegmentReuseSecondPass)->Unit(benchmark::kMicrosecond);
