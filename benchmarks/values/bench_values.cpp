// Framework value types on the paths layout and settings take most often, each next
// to the bare computation it wraps, so that the cost of the finite-result guards and
// of the tagged value shows side by side.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include <QVariant>

#include "global/types/geometry.h"
#include "global/types/val.h"

using namespace orva;

namespace {
// A plain pair of doubles with no checks, the baseline against which PointF's addition is
// compared.
struct BarePoint {
    double x = 0.0;
    double y = 0.0;
};

// x and y are one corner, and w and h are the extent. There are no member initializers, so every
// use sets all four fields.
struct BareRect {
    double x, y, w, h;
};

// The fixed seed 42 yields the same sequence on every run, so the guarded and bare variants read
// identical inputs, uniform in -1000 to 1000.
std::vector<double> randomValues(size_t n)
{
    std::mt19937 rng(42);
    std::uniform_real_distribution<double> dist(-1000.0, 1000.0);
    std::vector<double> v(n);
    for (double& d : v) {
        d = dist(rng);
    }
    return v;
}

const std::vector<double>& values()
{
    // A function-local static, built once on the first call, so generating the values stays
    // outside every timed loop. 4096 divides by both 2 and 4, so no value is left over.
    static const std::vector<double> v = randomValues(4096);
    return v;
}

void BM_PointSum_Guarded(benchmark::State& state)
{
    const std::vector<double>& v = values();
    for (auto _ : state) {
        PointF acc;
        // The bound i + 1 < size keeps v[i + 1] in range. 4096 values give 2048 points per pass,
        // the count SetItemsProcessed reports.
        for (size_t i = 0; i + 1 < v.size(); i += 2) {
            acc += PointF(v[i], v[i + 1]);
        }
        benchmark::DoNotOptimize(acc);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(v.size() / 2));
}

void BM_PointSum_Bare(benchmark::State& state)
{
    const std::vector<double>& v = values();
    for (auto _ : state) {
        BarePoint acc;
        for (size_t i = 0; i + 1 < v.size(); i += 2) {
            acc.x += v[i];
            acc.y += v[i + 1];
        }
        benchmark::DoNotOptimize(acc);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(v.size() / 2));
}

void BM_RectUnite_Guarded(benchmark::State& state)
{
    const std::vector<double>& v = values();
    for (auto _ : state) {
        RectF acc;
        for (size_t i = 0; i + 3 < v.size(); i += 4) {
            // Taking the absolute value and adding 1 gives every rectangle a width and a height of
            // at least 1.
            acc = acc.united(RectF(v[i], v[i + 1], std::abs(v[i + 2]) + 1, std::abs(v[i + 3]) + 1));
        }
        benchmark::DoNotOptimize(acc);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(v.size() / 4));
}

void BM_RectUnite_Bare(benchmark::State& state)
{
    const std::vector<double>& v = values();
    for (auto _ : state) {
        BareRect acc { 0, 0, 0, 0 };
        // With this flag the first rectangle replaces the zero accumulator. Without it, the zero
        // rectangle at the origin would be merged in and stretch the union to include (0,0).
        bool empty = true;
        for (size_t i = 0; i + 3 < v.size(); i += 4) {
            const BareRect r { v[i], v[i + 1], std::abs(v[i + 2]) + 1, std::abs(v[i + 3]) + 1 };
            if (empty) {
                acc = r;
                empty = false;
                continue;
            }
            // Example: acc (0,0,2,2) and r (1,-1,3,1) give l = 0 and t = -1, then w = max(2,4) - 0
            // = 4 and h = max(2,0) - (-1) = 3.
            const double l = std::min(acc.x, r.x);
            const double t = std::min(acc.y, r.y);
            acc = { l, t, std::max(acc.x + acc.w, r.x + r.w) - l, std::max(acc.y + acc.h, r.y + r.h) - t };
        }
        benchmark::DoNotOptimize(acc);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(v.size() / 4));
}

void BM_RectIntersects(benchmark::State& state)
{
    const std::vector<double>& v = values();
    std::vector<RectF> rects;
    for (size_t i = 0; i + 3 < v.size(); i += 4) {
        // The rectangles are built once before the timed loop, so only the intersects calls are
        // measured.
        rects.emplace_back(v[i], v[i + 1], std::abs(v[i + 2]), std::abs(v[i + 3]));
    }
    // The probe spans -100 to 200 on both axes.
    const RectF probe(-100, -100, 300, 300);
    for (auto _ : state) {
        int hits = 0;
        for (const RectF& r : rects) {
            hits += probe.intersects(r) ? 1 : 0;
        }
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(rects.size()));
}

ValMap settingsLikeMap()
{
    ValMap m;
    for (int i = 0; i < 64; ++i) {
        // The 64 entries cycle by i % 3 through int, double and string values: key0 holds 0, key1
        // holds 0.5 and key2 holds "text value".
        m["key" + std::to_string(i)] = (i % 3 == 0) ? Val(i) : (i % 3 == 1) ? Val(i * 0.5) : Val("text value");
    }
    return m;
}

void BM_ValMapCopy(benchmark::State& state)
{
    const Val v(settingsLikeMap());
    for (auto _ : state) {
        Val copy = v;
        benchmark::DoNotOptimize(copy);
    }
}

void BM_ValDoubleToString(benchmark::State& state)
{
    const Val v(1234.5678);
    for (auto _ : state) {
        std::string s = v.toString();
        benchmark::DoNotOptimize(s);
    }
}

void BM_ValToQVariant(benchmark::State& state)
{
    const Val v(settingsLikeMap());
    for (auto _ : state) {
        QVariant q = v.toQVariant();
        benchmark::DoNotOptimize(q);
    }
}
}

BENCHMARK(BM_PointSum_Guarded);
BENCHMARK(BM_PointSum_Bare);
BENCHMARK(BM_RectUnite_Guarded);
BENCHMARK(BM_RectUnite_Bare);
BENCHMARK(BM_RectIntersects);
BENCHMARK(BM_ValMapCopy);
BENCHMARK(BM_ValDoubleToString);
BENCHMARK(BM_ValToQVariant);

BENCHMARK_MAIN();
