// Reading score files of formats 4.00 and 4.10 from memory: a two-staff piano document of
// 256 and 2,048 measures with four part scores whose items find their main copies through
// the link table, the same music as 4.00, and the same music without part scores in the
// current format for comparison. Reading is linear: "time/measure" must stay flat (within
// 1.5x) across the sizes, and the older formats should stay within 1.5x of the current one
// on equal content.

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <memory>
#include <string>

#include "engraving/dom/masterscore.h"
#include "engraving/dom/stafftype.h"
#include "engraving/rw/read400/read400.h"
#include "engraving/rw/read410/read410.h"
#include "engraving/rw/read460/read460.h"
#include "engraving/rw/xmlreader.h"

using namespace tes::engraving;

namespace {
constexpr int kPartScores = 4;

const char* const kPitches[] = { "60", "64", "67", "72" };

//! The staves of the piano part; "link" is the element each item carries ("" for none).
std::string staves(int measures, const std::string& link)
{
    std::string doc;
    for (int s = 0; s < 2; ++s) {
        doc += "<Staff id=\"" + std::to_string(s + 1) + "\">";
        for (int m = 0; m < measures; ++m) {
            doc += "<Measure><voice>";
            if (s == 0) {
                for (int beat = 0; beat < 4; ++beat) {
                    doc += "<Chord>" + link + "<durationType>quarter</durationType><Note>" + link + "<pitch>";
                    doc += kPitches[(beat + m) % 4];
                    doc += "</pitch></Note></Chord>";
                }
            } else {
                doc += "<Rest>" + link + "<durationType>measure</durationType><duration>4/4</duration></Rest>";
            }
            doc += "</voice></Measure>";
        }
        doc += "</Staff>";
    }
    return doc;
}

std::string part(bool linkedStaves)
{
    const std::string l1 = linkedStaves ? "<linkedTo>1</linkedTo>" : "";
    const std::string l2 = linkedStaves ? "<linkedTo>2</linkedTo>" : "";
    return "<Part id=\"1\"><Staff id=\"1\">" + l1 + "</Staff><Staff id=\"2\">" + l2 + "</Staff>"
           "<trackName>Piano</trackName><Instrument id=\"piano\"><trackName>Piano</trackName></Instrument></Part>";
}

std::string makeDocument(const char* version, int measures, bool partScores, bool linked = true)
{
    linked = linked && partScores;
    std::string doc = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tessiva version=\"") + version
                      + "\"><Score><Division>480</Division>" + part(false)
                      + staves(measures, linked ? "<linkedMain/>" : "");
    if (partScores) {
        for (int p = 0; p < kPartScores; ++p) {
            doc += "<Score><name>Part " + std::to_string(p + 1) + "</name><Division>480</Division>" + part(true)
                   + staves(measures, linked ? "<linked/>" : "")
                   + "<Tracklist sTrack=\"0\" dstTrack=\"0\"/><Tracklist sTrack=\"4\" dstTrack=\"4\"/></Score>";
        }
    }
    doc += "</Score></tessiva>";
    return doc;
}

template<typename Reader>
void readDocument(benchmark::State& state, const char* version, int versionNumber, bool partScores, bool linked = true)
{
    StaffType::initStaffTypes(orva::Color::BLACK);
    const int measures = static_cast<int>(state.range(0));
    const std::string text = makeDocument(version, measures, partScores, linked);
    const orva::ByteArray data(text.data(), text.size());
    for (auto _ : state) {
        state.PauseTiming();
        auto score = std::make_unique<MasterScore>();
        score->setMscVersion(versionNumber);
        state.ResumeTiming();
        XmlReader xml(data);
        const orva::Ret ret = Reader().readScoreFile(score.get(), xml, nullptr);
        benchmark::DoNotOptimize(ret);
        state.PauseTiming();
        score.reset();
        // Every read starts from a consolidated heap, as a fresh load does: otherwise the chunks
        // the previous score left behind make the allocator's sorting dominate the large reads.
        malloc_trim(0);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * measures);
    state.counters["time/measure"] = benchmark::Counter(double(state.iterations()) * measures,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_Read410WithPartScores(benchmark::State& state)
{
    readDocument<read410::Read410>(state, "4.10", 410, true);
}
BENCHMARK(BM_Read410WithPartScores)->Arg(256)->Arg(2048)->Unit(benchmark::kMillisecond);

void BM_Read400WithPartScores(benchmark::State& state)
{
    readDocument<read400::Read400>(state, "4.00", 400, true);
}
BENCHMARK(BM_Read400WithPartScores)->Arg(256)->Arg(2048)->Unit(benchmark::kMillisecond);

// The same part scores without links: what reading the part scores costs apart from linking.
void BM_Read410UnlinkedPartScores(benchmark::State& state)
{
    readDocument<read410::Read410>(state, "4.10", 410, true, false);
}
BENCHMARK(BM_Read410UnlinkedPartScores)->Arg(256)->Arg(2048)->Unit(benchmark::kMillisecond);

void BM_Read410MasterOnly(benchmark::State& state)
{
    readDocument<read410::Read410>(state, "4.10", 410, false);
}
BENCHMARK(BM_Read410MasterOnly)->Arg(2048)->Arg(10240)->Unit(benchmark::kMillisecond);

void BM_Read460MasterOnly(benchmark::State& state)
{
    readDocument<read460::Read460>(state, "4.70", 470, false);
}
BENCHMARK(BM_Read460MasterOnly)->Arg(2048)->Arg(10240)->Unit(benchmark::kMillisecond);
}
