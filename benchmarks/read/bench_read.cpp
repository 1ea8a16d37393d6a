// Reading score files of the current format from memory, as the preview does after
// unpacking a container: two-staff piano documents of 100, 1,000 and 5,000 measures, a
// document with a spanner in every measure (pieces paired at each measure's end, then
// checked against every measure of the first staff), and a 30-staff document. Reading is
// linear in the file, so "time/measure" must stay flat (within 1.5x) across the sizes.

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <memory>
#include <string>

#include "engraving/dom/masterscore.h"
#include "engraving/dom/stafftype.h"
#include "engraving/rw/read460/read460.h"
#include "engraving/rw/xmlreader.h"

using namespace tes::engraving;

namespace {
struct DocSpec {
    int measures = 100;
    int staves = 2;
    //! A hairpin over the second half of every measure of the first staff.
    bool spanners = false;
};

std::string makeDocument(const DocSpec& spec)
{
    std::string doc = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tessiva version=\"4.70\"><Score>"
                      "<Division>480</Division>";
    for (int p = 0; p < spec.staves; p += 2) {
        doc += "<Part id=\"" + std::to_string(p / 2 + 1) + "\">";
        for (int s = p; s < std::min(p + 2, spec.staves); ++s) {
            doc += "<Staff id=\"" + std::to_string(s + 1) + "\"/>";
        }
        doc += "<trackName>Piano</trackName><Instrument id=\"piano\"><trackName>Piano</trackName></Instrument></Part>";
    }
    static const char* const pitches[] = { "60", "64", "67", "72" };
    for (int s = 0; s < spec.staves; ++s) {
        doc += "<Staff id=\"" + std::to_string(s + 1) + "\">";
        for (int m = 0; m < spec.measures; ++m) {
            doc += "<Measure><voice>";
            if (spec.spanners && s == 0) {
                doc += "<location><fractions>1/2</fractions></location>"
                       "<Spanner type=\"HairPin\"><HairPin/><next><location><fractions>1/4</fractions></location>"
                       "</next></Spanner><location><fractions>1/4</fractions></location>"
                       "<Spanner type=\"HairPin\"><prev><location><fractions>-1/4</fractions></location></prev>"
                       "</Spanner><location><fractions>-3/4</fractions></location>";
            }
            if (s % 2 == 0) {
                for (int beat = 0; beat < 4; ++beat) {
                    doc += "<Chord><durationType>quarter</durationType><Note><pitch>";
                    doc += pitches[(beat + m) % 4];
                    doc += "</pitch></Note></Chord>";
                }
            } else {
                doc += "<Rest><durationType>measure</durationType><duration>4/4</duration></Rest>";
            }
            doc += "</voice></Measure>";
        }
        doc += "</Staff>";
    }
    doc += "</Score></tessiva>";
    return doc;
}

void readDocument(benchmark::State& state, const DocSpec& spec)
{
    StaffType::initStaffTypes(orva::Color::BLACK);
    const std::string text = makeDocument(spec);
    const orva::ByteArray data(text.data(), text.size());
    for (auto _ : state) {
        state.PauseTiming();
        auto score = std::make_unique<MasterScore>();
        state.ResumeTiming();
        XmlReader xml(data);
        const orva::Ret ret = read460::Read460().readScoreFile(score.get(), xml, nullptr);
        benchmark::DoNotOptimize(ret);
        state.PauseTiming();
        score.reset();
        // Every read starts from a consolidated heap, as a fresh load does: otherwise the chunks
        // the previous score left behind make the allocator's sorting dominate the large reads.
        malloc_trim(0);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * spec.measures);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
    // Seconds per measure (shown with an SI prefix, "u" for microseconds).
    state.counters["time/measure"] = benchmark::Counter(double(state.iterations()) * spec.measures,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_ReadPianoDocument(benchmark::State& state)
{
    readDocument(state, { .measures = static_cast<int>(state.range(0)) });
}
BENCHMARK(BM_ReadPianoDocument)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_ReadSpannerDocument(benchmark::State& state)
{
    readDocument(state, { .measures = static_cast<int>(state.range(0)), .spanners = true });
}
BENCHMARK(BM_ReadSpannerDocument)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_ReadThirtyStaffDocument(benchmark::State& state)
{
    readDocument(state, { .measures = static_cast<int>(state.range(0)), .staves = 30 });
}
BENCHMARK(BM_ReadThirtyStaffDocument)->Arg(100)->Unit(benchmark::kMillisecond);
}
