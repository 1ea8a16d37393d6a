// Reading score files of format 1.14 from memory: a generated two-staff piano document of 64
// and 1,024 measures with chords, ties, slurs, tuplets and texts, read by the 1.14 reader.
// Reading is linear: "time/measure" at 1,024 measures must stay within 1.5x of that at 64.

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <memory>
#include <string>

#include "engraving/dom/masterscore.h"
#include "engraving/dom/stafftype.h"
#include "engraving/rw/read114/read114.h"
#include "engraving/rw/xmlreader.h"

using namespace tes::engraving;

namespace {
// The two tables are paired by index. Each note takes its pitch and tpc from the same slot, for
// example "64" with "18".
const char* const kPitches[] = { "60", "64", "67", "72" };
const char* const kTpcs[] = { "14", "18", "15", "14" };

// Each staff-1 measure holds three quarters and a triplet of three eighths, which fills 4/4. Each
// staff-2 measure holds a whole-measure rest. Texts appear every eighth measure.
std::string makeDocument(int measures)
{
    std::string doc = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tessiva version=\"1.14\">"
                      "<programVersion>1.3</programVersion><Division>480</Division>"
                      "<siglist><sig tick=\"0\"><nom>4</nom><denom>4</denom></sig></siglist>"
                      "<tempolist fix=\"2\"><tempo tick=\"0\">2</tempo></tempolist>"
                      "<Part><Staff><cleflist><clef tick=\"0\" idx=\"0\"/></cleflist><bracket type=\"1\" span=\"2\"/>"
                      "<barLineSpan>2</barLineSpan></Staff><Staff><cleflist><clef tick=\"0\" idx=\"4\"/></cleflist>"
                      "</Staff><trackName>Piano</trackName><Instrument><midiProgram>0</midiProgram></Instrument></Part>";
    // Each measure takes three new ids from this counter. Measure 0 uses 1, 2 and 3 for slur, tie
    // and tuplet, and measure 1 uses 4, 5 and 6, so no id repeats.
    int nextId = 1;
    doc += "<Staff id=\"1\">";
    for (int m = 0; m < measures; ++m) {
        doc += "<Measure number=\"" + std::to_string(m + 1) + "\">";
        if (m == 0) {
            doc += "<KeySig><subtype>0</subtype></KeySig><TimeSig><sigN>4</sigN><sigD>4</sigD></TimeSig>";
        }
        // The text is written at measures 0, 8, 16 and so on.
        if (m % 8 == 0) {
            doc += "<Text><style>23</style><html-data><html><body><p>dolce</p></body></html></html-data></Text>";
        }
        // A slur over the first two beats, a tie from the second to the third, a triplet on the fourth.
        const int slur = nextId++;
        const int tie = nextId++;
        const int tuplet = nextId++;
        // The slur is declared before the chords. Beat 0 then starts it and beat 1 stops it, both
        // by its number.
        doc += "<Slur id=\"" + std::to_string(slur) + "\"/>";
        for (int beat = 0; beat < 3; ++beat) {
            // Beats 0, 1 and 2 use pitch slots 0, 1 and 1. The second and third quarters therefore
            // share pitch 64, which the tie on beat 1 joins.
            const int p = beat == 2 ? 1 : beat;
            doc += "<Chord><durationType>quarter</durationType>";
            if (beat == 0) {
                doc += "<Slur type=\"start\" number=\"" + std::to_string(slur) + "\"/>";
            } else if (beat == 1) {
                doc += "<Slur type=\"stop\" number=\"" + std::to_string(slur) + "\"/>";
            }
            doc += std::string("<Note pitch=\"") + kPitches[p] + "\" tpc=\"" + kTpcs[p] + "\">";
            if (beat == 1) {
                doc += "<Tie id=\"" + std::to_string(tie) + "\"/>";
            }
            doc += "</Note></Chord>";
        }
        // Three eighths in the time of two, which fills the fourth beat.
        doc += "<Tuplet id=\"" + std::to_string(tuplet) + "\"><normalNotes>2</normalNotes><actualNotes>3</actualNotes>"
               "<baseNote>eighth</baseNote></Tuplet>";
        for (int t = 0; t < 3; ++t) {
            // Each triplet chord refers back to the tuplet by its id.
            doc += "<Chord><durationType>eighth</durationType><Tuplet>" + std::to_string(tuplet)
                   + "</Tuplet><Note pitch=\"" + kPitches[3] + "\" tpc=\"" + kTpcs[3] + "\"/></Chord>";
        }
        doc += "</Measure>";
    }
    doc += "</Staff><Staff id=\"2\">";
    // Staff 2 repeats the same measure numbers with a rest, so both staves have equal length.
    for (int m = 0; m < measures; ++m) {
        doc += "<Measure number=\"" + std::to_string(m + 1) + "\"><Rest><durationType>measure</durationType></Rest>"
               "</Measure>";
    }
    doc += "</Staff></tessiva>";
    return doc;
}

void BM_Read114Piano(benchmark::State& state)
{
    StaffType::initStaffTypes(orva::Color::BLACK);
    const int measures = static_cast<int>(state.range(0));
    const std::string text = makeDocument(measures);
    const orva::ByteArray data(text.data(), text.size());
    for (auto _ : state) {
        state.PauseTiming();
        auto score = std::make_unique<MasterScore>();
        // The version is set on the score while timing is paused, before the 1.14 reader runs.
        score->setMscVersion(114);
        state.ResumeTiming();
        XmlReader xml(data);
        const orva::Ret ret = read114::Read114().readScoreFile(score.get(), xml, nullptr);
        benchmark::DoNotOptimize(ret);
        state.PauseTiming();
        score.reset();
        // Every read starts from a consolidated heap, as a fresh load does.
        malloc_trim(0);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * measures);
    // kIsRate divides the measure count by the elapsed time, and kInvert turns that into seconds
    // per measure. For example, 1,024 measures read in 51.2 ms shows as 50u.
    state.counters["time/measure"] = benchmark::Counter(double(state.iterations()) * measures,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// The two sizes are the ones in the 1.5x linearity check: 64 measures against 1,024.
BENCHMARK(BM_Read114Piano)->Arg(64)->Arg(1024)->Unit(benchmark::kMillisecond);
}
