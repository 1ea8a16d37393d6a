// Writing piano scores of the current format into memory, in test mode: 64, 512 and 2,048
// measures, each measure with four chords, a tie into the next measure and a hairpin. The
// writer is linear in the score, so "time/measure" must stay flat (within 1.5x) across the
// sizes.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "global/io/buffer.h"

#include "engraving/dom/masterscore.h"
#include "engraving/dom/quenor.h"
#include "engraving/dom/stafftype.h"
#include "engraving/rw/read460/read460.h"
#include "engraving/rw/write/writer.h"
#include "engraving/rw/xmlreader.h"

using namespace tes::engraving;

namespace {
// Builds the score text by hand. Staff 1 gets four quarter-note chords per measure and staff 2 a
// whole-measure rest per measure, so both the text and the read score grow linearly with the
// number of measures.
std::string makeDocument(int measures)
{
    std::string doc = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tessiva version=\"4.70\"><Score>"
                      "<Division>480</Division><Part id=\"1\"><Staff id=\"1\"/><Staff id=\"2\"/>"
                      "<trackName>Piano</trackName><Instrument id=\"piano\"><trackName>Piano</trackName></Instrument>"
                      "</Part><Staff id=\"1\">";
    // Beat b plays pitches[b], except beat 0 of every measure after the first.
    static const char* const pitches[] = { "60", "64", "67", "72" };
    for (int m = 0; m < measures; ++m) {
        doc += "<Measure><voice>";
        // A hairpin start goes into every measure but the last, pointing one measure ahead. The
        // matching end goes into every measure but the first, pointing one back, so each hairpin
        // runs from one measure into the next.
        if (m + 1 < measures) {
            doc += "<Spanner type=\"HairPin\"><HairPin/><next><location><measures>1</measures></location></next>"
                   "</Spanner>";
        }
        if (m > 0) {
            doc += "<Spanner type=\"HairPin\"><prev><location><measures>-1</measures></location></prev></Spanner>";
        }
        for (int beat = 0; beat < 4; ++beat) {
            doc += "<Chord><durationType>quarter</durationType><Note>";
            // Beat 3 sits at 3/4 of its measure. One measure ahead and -3/4 back lands on beat 0
            // of the next measure, where the matching prev entry points 3/4 forward from one
            // measure back.
            if (beat == 3 && m + 1 < measures) {
                doc += "<Spanner type=\"Tie\"><Tie/><next><location><measures>1</measures>"
                       "<fractions>-3/4</fractions></location></next></Spanner>";
            }
            if (beat == 0 && m > 0) {
                doc += "<Spanner type=\"Tie\"><prev><location><measures>-1</measures>"
                       "<fractions>3/4</fractions></location></prev></Spanner>";
            }
            doc += "<pitch>";
            // Beat 0 takes pitches[3] (72) after the first measure, so the tied-into note has the
            // same pitch as the note on beat 3 that ties into it.
            doc += beat == 0 && m > 0 ? pitches[3] : pitches[beat];
            doc += "</pitch></Note></Chord>";
        }
        doc += "</voice></Measure>";
    }
    doc += "</Staff><Staff id=\"2\">";
    for (int m = 0; m < measures; ++m) {
        doc += "<Measure><voice><Rest><durationType>measure</durationType><duration>4/4</duration></Rest>"
               "</voice></Measure>";
    }
    doc += "</Staff></Score></tessiva>";
    return doc;
}

void BM_WritePianoScore(benchmark::State& state)
{
    const int measures = static_cast<int>(state.range(0));
    StaffType::initStaffTypes(orva::Color::BLACK);
    // The previous flag is saved so it can be restored after the timed loop.
    const bool testMode = Quenor::testMode;
    Quenor::testMode = true;
    const std::string text = makeDocument(measures);
    auto score = std::make_unique<MasterScore>();
    XmlReader xml(orva::ByteArray(text.data(), text.size()));
    // Parsing happens once, before the timed loop, so only writing is measured.
    if (!read460::Read460().readScoreFile(score.get(), xml, nullptr).success()) {
        state.SkipWithError("the generated document does not read");
        return;
    }
    write::Writer writer(nullptr);
    size_t bytes = 0;
    for (auto _ : state) {
        // A fresh array on each iteration makes each write start empty, so bytes is the size of
        // one written score.
        orva::ByteArray data;
        orva::io::Buffer buf(&data);
        buf.open(orva::io::IODevice::WriteOnly);
        const bool ok = writer.writeScore(score.get(), &buf, nullptr);
        benchmark::DoNotOptimize(ok);
        // bytes keeps the size from the last iteration, and SetBytesProcessed multiplies it by the
        // iteration count.
        bytes = data.size();
    }
    Quenor::testMode = testMode;
    // Measures per iteration times iterations gives the throughput in measures.
    state.SetItemsProcessed(state.iterations() * measures);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
    // Seconds per measure (shown with an SI prefix, "u" for microseconds).
    state.counters["time/measure"] = benchmark::Counter(double(state.iterations()) * measures,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_WritePianoScore)->Arg(64)->Arg(512)->Arg(2048)->Unit(benchmark::kMillisecond);
}
