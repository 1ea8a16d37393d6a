// Style values and style documents: recomputing the absolute lengths, finding a
// setting by name, and writing and reading a document with every setting.

#include <benchmark/benchmark.h>

#include <memory>

#include "global/io/buffer.h"
#include "global/types/string.h"

#include "engraving/rw/xmlwriter.h"
#include "engraving/style/style.h"

using namespace tes::engraving;
using namespace orva;

namespace {
// Writes the style into an in-memory buffer and returns the bytes; the read benchmark builds its
// input this way, outside the timed loop.
ByteArray styleDocument(const MStyle& style)
{
    io::Buffer buf;
    buf.open(io::IODevice::WriteOnly);
    style.write(&buf);
    return buf.data();
}
}

static void BM_PrecomputeValues(benchmark::State& state)
{
    auto style = std::make_unique<MStyle>();
    for (auto _ : state) {
        // Recomputes on the same style each iteration; reading one value afterwards keeps the work
        // from being discarded.
        style->precomputeValues();
        benchmark::DoNotOptimize(style->valueMM(Sid::staffUpperBorder));
    }
}
BENCHMARK(BM_PrecomputeValues);

static void BM_SetSpatiumSetting(benchmark::State& state)
{
    auto style = std::make_unique<MStyle>();
    style->precomputeValues();
    // v grows by 0.5 each iteration, so every set stores a value different from the one already
    // held.
    double v = 1.0;
    for (auto _ : state) {
        style->set(Sid::staffUpperBorder, Spatium(v));
        v += 0.5;
        benchmark::DoNotOptimize(style->valueMM(Sid::staffUpperBorder));
    }
}
BENCHMARK(BM_SetSpatiumSetting);

// The last setting of the table: the longest scan.
static void BM_StyleIdxLastName(benchmark::State& state)
{
    const String name(u"palmMuteEndFilledArrowWidth");
    for (auto _ : state) {
        benchmark::DoNotOptimize(MStyle::styleIdx(name));
    }
}
BENCHMARK(BM_StyleIdxLastName);

static void BM_WriteStyleDocument(benchmark::State& state)
{
    auto style = std::make_unique<MStyle>();
    size_t bytes = 0;
    for (auto _ : state) {
        // A fresh buffer each iteration means every write starts empty; the size reported is that
        // of the last document written.
        io::Buffer buf;
        buf.open(io::IODevice::WriteOnly);
        style->write(&buf);
        bytes = buf.data().size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_WriteStyleDocument)->Unit(benchmark::kMicrosecond);

static void BM_ReadStyleDocument(benchmark::State& state)
{
    // The document is made once from a default style; each iteration parses it into a freshly
    // built style.
    ByteArray doc = styleDocument(MStyle());
    for (auto _ : state) {
        auto style = std::make_unique<MStyle>();
        io::Buffer buf(&doc);
        buf.open(io::IODevice::ReadOnly);
        benchmark::DoNotOptimize(style->read(&buf));
    }
}
BENCHMARK(BM_ReadStyleDocument)->Unit(benchmark::kMicrosecond);

static void BM_SaveOnlyChanged(benchmark::State& state)
{
    auto style = std::make_unique<MStyle>();
    // One setting is changed before timing. Each iteration saves through a new XmlWriter, and
    // flush runs before the buffer size is read, so the size includes the writer's output.
    style->set(Sid::staffUpperBorder, Spatium(3.0));
    for (auto _ : state) {
        io::Buffer buf;
        buf.open(io::IODevice::WriteOnly);
        XmlWriter xml(&buf);
        style->save(xml, true);
        xml.flush();
        benchmark::DoNotOptimize(buf.data().size());
    }
}
BENCHMARK(BM_SaveOnlyChanged)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
