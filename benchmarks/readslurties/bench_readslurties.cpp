// Reading slurs and ties: a two-staff document whose upper staff ties every quarter note to
// the next (across bar lines too) and slurs every measure, read from memory. 1,000 measures
// hold 4,000 ties and 1,000 slurs; each is stored as two spanner pieces that the reader pairs.

#include <benchmark/benchmark.h>

#include <string>

#include "engraving/dom/masterscore.h"
#include "engraving/rw/read460/read460.h"
#include "engraving/rw/xmlreader.h"

using namespace tes::engraving;

namespace {
// The reserve is a capacity hint of about 1,800 bytes per measure plus room for the header and the
// closing tags.
std::string readSlurTiesDocument(int measures)
{
    std::string s;
    s.reserve(size_t(measures) * 1800 + 1024);
    s += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tessiva version=\"4.70\"><Score><Division>480</Division>"
         "<Part id=\"1\"><Staff id=\"1\"/><Staff id=\"2\"/><trackName>Piano</trackName>"
         "<Instrument id=\"piano\"><longName>Piano</longName></Instrument></Part>";
    // Staff 2 holds only quarter rests; every slur and tie lies on staff 1.
    for (int staff = 1; staff <= 2; ++staff) {
        s += "<Staff id=\"" + std::to_string(staff) + "\">";
        for (int m = 0; m < measures; ++m) {
            s += "<Measure><voice>";
            // Only the first measure of each staff carries the time signature.
            if (m == 0) {
                s += "<TimeSig><sigN>4</sigN><sigD>4</sigD></TimeSig>";
            }
            for (int beat = 0; beat < 4; ++beat) {
                if (staff == 2) {
                    s += "<Rest><durationType>quarter</durationType></Rest>";
                    continue;
                }
                s += "<Chord><durationType>quarter</durationType>";
                if (beat == 0) {
                    // The slur opens on beat 0 with its next piece 3/4 ahead, and beat 3 holds the
                    // prev piece pointing 3/4 back, so the two meet.
                    s += "<Spanner type=\"Slur\"><Slur/><next><location><fractions>3/4</fractions></location></next></Spanner>";
                } else if (beat == 3) {
                    s += "<Spanner type=\"Slur\"><prev><location><fractions>-3/4</fractions></location></prev></Spanner>";
                }
                s += "<Note>";
                const bool last = m == measures - 1 && beat == 3;
                // Every note but the first takes a prev tie piece. Beat 0 points back one measure
                // plus 3/4, which is beat 3 of the previous measure; other beats point back 1/4.
                if (m > 0 || beat > 0) {
                    s += beat == 0 ? "<Spanner type=\"Tie\"><prev><location><measures>-1</measures><fractions>3/4</fractions>"
                                     "</location></prev></Spanner>"
                                   : "<Spanner type=\"Tie\"><prev><location><fractions>-1/4</fractions></location></prev></Spanner>";
                }
                // Every note but the last takes a tie start. From beat 3, one measure on and 3/4
                // back lands on beat 0 of the next measure.
                if (!last) {
                    s += beat == 3 ? "<Spanner type=\"Tie\"><Tie/><next><location><measures>1</measures><fractions>-3/4</fractions>"
                                     "</location></next></Spanner>"
                                   : "<Spanner type=\"Tie\"><Tie/><next><location><fractions>1/4</fractions></location></next></Spanner>";
                }
                // One pitch throughout, so that every tie joins equal notes.
                s += "<pitch>60</pitch><tpc>14</tpc></Note></Chord>";
            }
            s += "</voice></Measure>";
        }
        s += "</Staff>";
    }
    s += "</Score></tessiva>\n";
    return s;
}

void BM_ReadSlursAndTies(benchmark::State& state)
{
    const int measures = int(state.range(0));
    const std::string doc = readSlurTiesDocument(measures);
    const orva::ByteArray data(doc.data(), doc.size());
    for (auto _ : state) {
        // Each iteration reads into a fresh score on the stack, so its teardown at the end of the
        // loop body is timed with the read.
        MasterScore score;
        XmlReader e(data);
        // The reader is moved onto the first start element before readScoreFile is called.
        e.readNextStartElement();
        read460::Read460 reader;
        const orva::Ret ret = reader.readScoreFile(&score, e, nullptr);
        benchmark::DoNotOptimize(ret);
    }
    // Reported as five spanners per measure per iteration, turned into spanners per second.
    state.counters["spanners"] = benchmark::Counter(double(measures) * 5, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ReadSlursAndTies)->Arg(250)->Arg(1000)->Unit(benchmark::kMillisecond);
}
