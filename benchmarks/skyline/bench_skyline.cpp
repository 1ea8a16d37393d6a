#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engraving/dom/masterscore.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/stafflines.h"
#include "engraving/infrastructure/skyline.h"
#include "engraving/rw/compat/dummyelement.h"

#include "../common/allocationcounter.h"

using namespace tes::engraving;
using orva::RectF;

namespace {
// The outlines of one staff of a dense system: staff lines per measure, then noteheads,
// stems, beams, accidentals and marks; some inside the staff, some above or below it.
struct DenseStaff {
    std::vector<ShapeElement> elements;
};

// About 200 shapes per staff, so two staves give the ~400 of a dense two-staff system.
DenseStaff makeStaff(const StaffLines* lines, double y)
{
    DenseStaff s;
    s.elements.reserve(210);
    constexpr int kMeasures = 7;
    constexpr double kMeasureWidth = 300.0;
    for (int m = 0; m < kMeasures; ++m) {
        const double x0 = m * kMeasureWidth;
        s.elements.emplace_back(RectF(x0, y, kMeasureWidth, 40.0), lines);
        for (int n = 0; n < 8; ++n) {
            const double x = x0 + 20.0 + n * 34.0;
            // The pitch wanders from two ledger lines above to two below the staff.
            const double head = y - 20.0 + ((m * 8 + n) * 7 % 80);
            s.elements.emplace_back(RectF(x, head, 12.0, 10.0));            // notehead
            s.elements.emplace_back(RectF(x + 11.0, head - 35.0, 1.2, 35.0)); // stem
            s.elements.emplace_back(RectF(x - 10.0, head - 8.0, 8.0, 22.0)); // accidental
            if (n % 4 == 0) {
                s.elements.emplace_back(RectF(x, y - 30.0 - n, 140.0, 5.0));  // beam
            }
        }
        s.elements.emplace_back(RectF(x0 + 100.0, y + 55.0, 60.0, 12.0));   // dynamic
    }
    return s;
}

struct SkylineFixture {
    std::unique_ptr<MasterScore> score = std::make_unique<MasterScore>();
    std::unique_ptr<StaffLines> lines = std::make_unique<StaffLines>(score->rootItem()->dummy()->measure());
    DenseStaff upper = makeStaff(lines.get(), 0.0);
    DenseStaff lower = makeStaff(lines.get(), 0.0);
};

void fill(Skyline& sk, const DenseStaff& staff)
{
    sk.clear();
    for (const ShapeElement& e : staff.elements) {
        sk.add(e);
    }
}
}

// System layout fills the north and south lines of both staves from their shapes.
static void BM_SkylineFillTwoStaves(benchmark::State& state)
{
    SkylineFixture f;
    Skyline upper;
    Skyline lower;
    for (auto _ : state) {
        fill(upper, f.upper);
        fill(lower, f.lower);
        benchmark::DoNotOptimize(upper.south().elements().data());
        benchmark::DoNotOptimize(lower.north().elements().data());
    }
    state.counters["shapes"] = double(f.upper.elements.size() + f.lower.elements.size());
    state.counters["north+south"] = double(upper.north().elements().size() + upper.south().elements().size()
                                           + lower.north().elements().size() + lower.south().elements().size());
}
BENCHMARK(BM_SkylineFillTwoStaves);

// Then the distance of the next staff: every pair of the two lines, without allocation.
static void BM_SkylineMinDistance(benchmark::State& state)
{
    SkylineFixture f;
    Skyline upper;
    Skyline lower;
    fill(upper, f.upper);
    fill(lower, f.lower);
    tes::bench::measureAllocations(state, [&]() {
        benchmark::DoNotOptimize(upper.minDistance(lower, 2.0));
    });
    state.counters["pairs"] = double(upper.south().elements().size() * lower.north().elements().size());
}
BENCHMARK(BM_SkylineMinDistance);
