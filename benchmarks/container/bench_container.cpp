// Score containers: reading every entry of a 10 MB ZIP container and of a
// single-file container of 50 entries (reading should grow linearly with the
// entries, not with their square), and writing a container and reading it back.

#include <benchmark/benchmark.h>

#include <string>

#include "global/io/buffer.h"
#include "global/types/bytearray.h"
#include "global/types/string.h"

#include "engraving/infrastructure/tvxreader.h"
#include "engraving/infrastructure/tvxwriter.h"

using namespace tes::engraving;
using namespace orva;

namespace {
//! Score-like text that compresses about as well as real score XML.
ByteArray benchEntryData(size_t size, int seed)
{
    // Repeats one chord element whose pitch is 40 + (i * 7) % 40, so it stays within 40..79 and
    // each seed starts the sequence at a different point. For seed 0 the pitches run 40, 47, 54,
    // and at i = 6 the pitch is 40 + 42 % 40 = 42.
    std::string s;
    // The extra 64 bytes cover the last append overshooting `size` before the resize cuts it back.
    s.reserve(size + 64);
    int i = seed;
    while (s.size() < size) {
        s += "<Chord><durationType>quarter</durationType><Note><pitch>" + std::to_string(40 + (i * 7) % 40)
             + "</pitch></Note></Chord>\n";
        ++i;
    }
    s.resize(size);
    return ByteArray(reinterpret_cast<const uint8_t*>(s.data()), s.size());
}

// Writes `entries` excerpt files named "0", "1", … into an in-memory buffer. The results of open
// and close are not checked. The close comes before the bytes are returned, so everything the
// writer produces is already in them.
ByteArray benchContainer(TvxIoMode mode, int entries, size_t entrySize)
{
    ByteArray bytes;
    io::Buffer buf(&bytes);
    TvxWriter::Params params;
    params.mode = mode;
    params.device = &buf;
    TvxWriter writer(params);
    writer.open();
    for (int i = 0; i < entries; ++i) {
        writer.addExcerptFile(String::number(i), benchEntryData(entrySize, i));
    }
    writer.close();
    return bytes;
}

void benchReadAll(benchmark::State& state, TvxIoMode mode, const ByteArray& container)
{
    size_t total = 0;
    for (auto _ : state) {
        // Each pass reads its own copy, so the reader never shares the cached container, and the
        // copy is included in the timing.
        ByteArray copy = container;
        io::Buffer buf(&copy);
        TvxReader::Params params;
        params.mode = mode;
        params.device = &buf;
        TvxReader reader(params);
        reader.open();
        total = 0;
        for (const String& name : reader.excerptFileNames()) {
            total += reader.readExcerptFile(name).size();
        }
        benchmark::DoNotOptimize(total);
    }
    // The processed bytes are the total of the last pass times the iteration count, so every pass
    // is assumed to read the same amount.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(total));
}
}

static void BM_ReadZipContainer10MB(benchmark::State& state)
{
    // Built once on the first run: 20 entries of 512 KiB give 10 MiB before compression.
    static const ByteArray container = benchContainer(TvxIoMode::Zip, 20, 512 * 1024);
    benchReadAll(state, TvxIoMode::Zip, container);
}
BENCHMARK(BM_ReadZipContainer10MB)->Unit(benchmark::kMillisecond);

static void BM_ReadXmlFileContainer(benchmark::State& state)
{
    // The container is built outside the timed loop for each argument: 10, 25 or 50 entries of 16
    // KiB.
    const ByteArray container = benchContainer(TvxIoMode::XmlFile, int(state.range(0)), 16 * 1024);
    benchReadAll(state, TvxIoMode::XmlFile, container);
    // With N set to the entry count, the oN fit over 10, 25 and 50 entries shows whether reading
    // grows linearly.
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ReadXmlFileContainer)->Arg(10)->Arg(25)->Arg(50)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

static void BM_WriteAndReadBackZipContainer(benchmark::State& state)
{
    for (auto _ : state) {
        // Writing is timed together with reading here, unlike the other two benchmarks.
        const ByteArray container = benchContainer(TvxIoMode::Zip, 10, 64 * 1024);
        ByteArray copy = container;
        io::Buffer buf(&copy);
        TvxReader::Params params;
        // No mode is set, so the reader uses the default mode of Params for this ZIP data.
        params.device = &buf;
        TvxReader reader(params);
        reader.open();
        size_t total = 0;
        for (const String& name : reader.excerptFileNames()) {
            total += reader.readExcerptFile(name).size();
        }
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_WriteAndReadBackZipContainer)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
