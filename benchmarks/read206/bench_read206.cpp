// Reading score files of format 2.06 from memory: a generated two-staff piano document of 64
// and 1,024 measures whose measures hold what old files hold (chords with ties, slurs marked at
// both ends, a triplet, a staff text and a dynamic, old text styles). Reading is linear:
// "time/measure" at 1,024 measures must stay within 1.5x of that at 64.

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <memory>
#include <string>

#include "engraving/dom/masterscore.h"
#include "engraving/dom/stafftype.h"
#include "engraving/rw/read206/read206.h"
#include "engraving/rw/xmlreader.h"

using namespace tes::engraving;

namespace {
// Pitches cycled by measure and beat index: measure 5 plays its first quarter on "64" and its
// triplet on "64", "67", "72".
const char* const kPitches[] = { "60", "64", "67", "72" };

// The `extra` markup goes inside the Note before the pitch, which is how a tie start or an
// endSpanner reaches the note.
std::string note(const std::string& pitch, const std::string& extra = "")
{
    return "<Note>" + extra + "<pitch>" + pitch + "</pitch></Note>";
}

// Slurs and ties carry ids that grow with the file, as old files number them.
std::string upperMeasure(int m)
{
    // Measure m takes slur id 2m+1 and tie id 2m+2, so no two measures share an id: measure 0 uses
    // 1 and 2, measure 3 uses 7 and 8.
    const std::string slurId = std::to_string(2 * m + 1);
    const std::string tieId = std::to_string(2 * m + 2);
    std::string s = "<Measure number=\"" + std::to_string(m + 1) + "\">";
    // Only the first measure states clef, key and 4/4 time; later measures carry none.
    if (m == 0) {
        s += "<Clef><concertClefType>G</concertClefType><transposingClefType>G</transposingClefType></Clef>"
             "<KeySig><concertKey>1</concertKey></KeySig><TimeSig><sigN>4</sigN><sigD>4</sigD></TimeSig>";
    }
    // Measures 0, 4, 8 and so on get the dynamic and the staff text, so 64 measures hold 16 of
    // each.
    if (m % 4 == 0) {
        s += "<Dynamic><subtype>mf</subtype><velocity>80</velocity></Dynamic>"
             "<StaffText><style>Technique</style><text>dolce</text></StaffText>";
    }
    // The measure-level Slur declares the spanner and its track; the two chords below mark its
    // start and stop by the same id.
    s += "<Slur id=\"" + slurId + "\"><track>0</track></Slur>";
    s += "<Chord><durationType>quarter</durationType><Slur type=\"start\" id=\"" + slurId + "\"/>"
         "<Articulation><subtype>staccato</subtype></Articulation>" + note(kPitches[m % 4]) + "</Chord>";
    // Every measure declares its tuplet with id 1, and the three eighths below refer to it by that
    // id.
    s += "<Tuplet id=\"1\"><normalNotes>2</normalNotes><actualNotes>3</actualNotes><baseNote>eighth</baseNote>"
         "<Number><style>Tuplet</style><text>3</text></Number></Tuplet>";
    // Three eighths in the time of two fill one beat, so quarter + triplet + quarter + quarter
    // makes the 4/4 measure.
    for (int i = 0; i < 3; ++i) {
        s += "<Chord><Tuplet>1</Tuplet><durationType>eighth</durationType>" + note(kPitches[(m + i) % 4]) + "</Chord>";
    }
    // The chord that ends the slur also starts the tie on its G; the next chord's G ends it, so
    // each tie stays inside its measure.
    s += "<Chord><durationType>quarter</durationType><Slur type=\"stop\" id=\"" + slurId + "\"/>"
         + note("67", "<Tie id=\"" + tieId + "\"/>") + "</Chord>";
    s += "<Chord><durationType>quarter</durationType>" + note("67", "<endSpanner id=\"" + tieId + "\"/>") + "</Chord>";
    return s + "</Measure>";
}

// The lower staff's measures are two half notes each and carry no number attribute; the upper
// staff's are built by upperMeasure.
std::string makeDocument(int measures)
{
    std::string doc = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tessiva version=\"2.06\"><Score><Division>480</Division>"
                      "<Style><TextStyle><name>Title</name><family>FreeSans</family><size>22</size></TextStyle></Style>"
                      "<Part><Staff id=\"1\"><barLineSpan>2</barLineSpan></Staff><Staff id=\"2\"><defaultClef>F</defaultClef></Staff>"
                      "<trackName>Piano</trackName><Instrument><longName>Piano</longName><trackName>Piano</trackName>"
                      "</Instrument></Part>";
    doc += "<Staff id=\"1\">";
    for (int m = 0; m < measures; ++m) {
        doc += upperMeasure(m);
    }
    doc += "</Staff><Staff id=\"2\">";
    for (int m = 0; m < measures; ++m) {
        doc += "<Measure><Chord><durationType>half</durationType>" + note("48") + "</Chord>"
               "<Chord><durationType>half</durationType>" + note("55") + "</Chord></Measure>";
    }
    doc += "</Staff></Score></tessiva>";
    return doc;
}

void BM_Read206Piano(benchmark::State& state)
{
    // Runs before any score is created, once per benchmark run.
    StaffType::initStaffTypes(orva::Color::BLACK);
    const int measures = static_cast<int>(state.range(0));
    const std::string text = makeDocument(measures);
    // The document is generated once, outside the loop, so the timed part is reading it.
    const orva::ByteArray data(text.data(), text.size());
    for (auto _ : state) {
        // Creating the score and setting its version are kept out of the timing.
        state.PauseTiming();
        auto score = std::make_unique<MasterScore>();
        score->setMscVersion(206);
        state.ResumeTiming();
        // A new reader each iteration, starting again at the head of the same bytes.
        XmlReader xml(data);
        const orva::Ret ret = read206::Read206().readScoreFile(score.get(), xml, nullptr);
        benchmark::DoNotOptimize(ret);
        state.PauseTiming();
        // Destroying the score is untimed as well, so only the read is measured.
        score.reset();
        // Every read starts from a consolidated heap, as a fresh load does.
        malloc_trim(0);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * measures);
    // A rate of iterations times measures per second, inverted, gives seconds per measure, the
    // figure compared between the two sizes.
    state.counters["time/measure"] = benchmark::Counter(double(state.iterations()) * measures,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// The two sizes are 16 times apart, so equal time/measure means the read scales linearly.
BENCHMARK(BM_Read206Piano)->Arg(64)->Arg(1024)->Unit(benchmark::kMillisecond);
}
