// The current-format writer: what it writes must read back to the same score and write again
// to the same bytes.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "global/io/buffer.h"

#include "engraving/dom/anchors.h"
#include "engraving/dom/bagpipeembellishment.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/fsymbol.h"
#include "engraving/dom/guitarbend.h"
#include "engraving/dom/harmony.h"
#include "engraving/dom/keysig.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/note.h"
#include "engraving/dom/part.h"
#include "engraving/dom/quenor.h"
#include "engraving/dom/rest.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/selectionfilter.h"
#include "engraving/dom/spanner.h"
#include "engraving/dom/tie.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stafftype.h"
#include "engraving/dom/symbol.h"
#include "engraving/dom/timesig.h"
#include "engraving/editing/undo.h"
#include "engraving/infrastructure/tvxreader.h"
#include "engraving/infrastructure/tvxwriter.h"
#include "engraving/rw/tvxloader.h"
#include "engraving/rw/tvxsaver.h"
#include "engraving/rw/inoutdata.h"
#include "engraving/rw/read460/read460.h"
#include "engraving/rw/read460/readcontext.h"
#include "engraving/rw/read460/tread.h"
#include "engraving/rw/write/twrite.h"
#include "engraving/rw/write/writecontext.h"
#include "engraving/rw/write/writer.h"
#include "engraving/rw/xmlreader.h"
#include "engraving/rw/xmlwriter.h"
#include "engraving/style/style.h"

using namespace tes::engraving;
using namespace tes::engraving::write;
using orva::String;

namespace {
// Builds a complete document around the given Score children: the declaration, a tessiva root of
// version 4.70 and a Division of 480. Every test document goes through it, so all reads see one
// header. The head test later expects the same declaration and root, with Score on its own
// indented line.
std::string wtDoc(const std::string& scoreChildren)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tessiva version=\"4.70\"><Score><Division>480</Division>"
           + scoreChildren + "</Score></tessiva>";
}

// A piano part of two staves. The bracket on the first staff spans two staves, and the second
// staff takes an F clef by default. Because the part declares two staves, each document that uses
// it must also give the second staff's measures. kWtLowerRests supplies those measures for the
// two-measure documents.
const char kWtPianoPart[]
    = "<Part id=\"1\"><Staff id=\"1\"><StaffType group=\"pitched\"><name>stdNormal</name></StaffType>"
      "<bracket type=\"1\" span=\"2\" col=\"0\" visible=\"1\"/><barLineSpan>1</barLineSpan></Staff>"
      "<Staff id=\"2\"><StaffType group=\"pitched\"><name>stdNormal</name></StaffType><defaultClef>F</defaultClef>"
      "</Staff><trackName>Piano</trackName><Instrument id=\"piano\"><longName>Piano</longName>"
      "<shortName>Pno.</shortName><trackName>Piano</trackName><minPitchP>21</minPitchP><maxPitchP>108</maxPitchP>"
      "<clef staff=\"2\">F</clef><Channel><program value=\"0\"/></Channel></Instrument></Part>";

// The lower staff of a two-measure piano document: a header F clef, then one 4/4 measure rest in
// each of two measures. It matches an upper staff of two 4/4 measures; a lower staff with a
// different measure count would give the two staves different lengths.
const char kWtLowerRests[]
    = "<Staff id=\"2\">"
      "<Measure><voice><Clef><concertClefType>F</concertClefType><transposingClefType>F</transposingClefType>"
      "<isHeader>1</isHeader></Clef><Rest><durationType>measure</durationType><duration>4/4</duration></Rest>"
      "</voice></Measure>"
      "<Measure><voice><Rest><durationType>measure</durationType><duration>4/4</duration></Rest></voice></Measure>"
      "</Staff>";

// Ties, a slur over the bar line and a dynamic.
const std::string kWtTiesSlurs = wtDoc(std::string(kWtPianoPart) + R"(<Staff id="1">
<Measure><voice>
<KeySig><concertKey>1</concertKey></KeySig>
<TimeSig><sigN>4</sigN><sigD>4</sigD></TimeSig>
<Dynamic><subtype>mf</subtype></Dynamic>
<Chord><durationType>half</durationType>
<Spanner type="Slur"><Slur/><next><location><measures>1</measures></location></next></Spanner>
<Note><pitch>67</pitch><tpc>15</tpc></Note><Note><pitch>71</pitch><tpc>19</tpc></Note>
<NoteParenGroup><Notes><NoteIdx>1</NoteIdx></Notes></NoteParenGroup></Chord>
<Chord><durationType>half</durationType><Note>
<Spanner type="Tie"><Tie/><next><location><measures>1</measures><fractions>-1/2</fractions></location></next></Spanner>
<pitch>74</pitch><tpc>16</tpc></Note></Chord>
</voice></Measure>
<Measure><voice>
<Chord><durationType>whole</durationType>
<Spanner type="Slur"><prev><location><measures>-1</measures></location></prev></Spanner>
<Note><Spanner type="Tie"><prev><location><measures>-1</measures><fractions>1/2</fractions></location></prev></Spanner>
<pitch>74</pitch><tpc>16</tpc></Note></Chord>
</voice></Measure>
</Staff>)" + kWtLowerRests);

// A beam, a grace note, a triplet, a dotted note and a second voice.
const std::string kWtBeamsTuplets = wtDoc(std::string(kWtPianoPart) + R"(<Staff id="1">
<Measure><voice>
<TimeSig><sigN>4</sigN><sigD>4</sigD></TimeSig>
<Chord><acciaccatura/><durationType>eighth</durationType><Note><pitch>62</pitch><tpc>16</tpc></Note></Chord>
<Beam/>
<Chord><BeamMode>begin</BeamMode><durationType>eighth</durationType><Note><pitch>60</pitch><tpc>14</tpc></Note></Chord>
<Chord><durationType>eighth</durationType><Note><pitch>64</pitch><tpc>18</tpc></Note></Chord>
<Tuplet><normalNotes>2</normalNotes><actualNotes>3</actualNotes><baseNote>eighth</baseNote></Tuplet>
<Chord><durationType>eighth</durationType><Note><pitch>65</pitch><tpc>13</tpc></Note></Chord>
<Chord><durationType>eighth</durationType><Note><pitch>67</pitch><tpc>15</tpc></Note></Chord>
<Rest><BeamMode>auto</BeamMode><durationType>eighth</durationType></Rest>
<endTuplet/>
<Chord><dots>1</dots><durationType>quarter</durationType><Note><pitch>72</pitch><tpc>14</tpc></Note></Chord>
<Rest><durationType>eighth</durationType></Rest>
</voice>
<voice>
<Rest><durationType>half</durationType></Rest>
<Chord><durationType>half</durationType><Note><pitch>55</pitch><tpc>15</tpc></Note></Chord>
</voice></Measure>
<Measure len="3/4"><voice>
<Chord><durationType>half</durationType><dots>1</dots><Note><pitch>60</pitch><tpc>14</tpc></Note></Chord>
</voice></Measure>
</Staff>)" + kWtLowerRests);

// Texts and lines: a tempo text, a staff text, a rehearsal mark and a hairpin.
const std::string kWtTextsLines = wtDoc(std::string(kWtPianoPart) + R"(<Staff id="1">
<VBox><height>10</height><Text><style>title</style><text>Title &amp; <b>bold</b></text></Text></VBox>
<Measure><voice>
<TimeSig><sigN>4</sigN><sigD>4</sigD></TimeSig>
<Tempo><tempo>2</tempo><followText>1</followText><text>Allegro</text></Tempo>
<StaffText><text>dolce</text></StaffText>
<RehearsalMark><text>A</text></RehearsalMark>
<Symbol><name>segno</name></Symbol>
<Spanner type="HairPin"><HairPin><subtype>0</subtype></HairPin><next><location><measures>1</measures></location></next></Spanner>
<Chord><durationType>whole</durationType><Note><pitch>60</pitch><tpc>14</tpc></Note></Chord>
</voice></Measure>
<Measure><voice>
<Spanner type="HairPin"><prev><location><measures>-1</measures></location></prev></Spanner>
<Chord><durationType>whole</durationType><Note><pitch>62</pitch><tpc>16</tpc></Note></Chord>
<BarLine><subtype>end</subtype></BarLine>
</voice></Measure>
</Staff>)" + kWtLowerRests);

// A drum staff with the instrument's drum set.
const std::string kWtDrums = wtDoc(R"(<Part id="1"><Staff id="1"><StaffType group="percussion"><name>perc5Line</name>
</StaffType><defaultClef>PERC</defaultClef></Staff><trackName>Drumset</trackName>
<Instrument id="drumset"><longName>Drumset</longName><trackName>Drumset</trackName><useDrumset>1</useDrumset>
<clef>PERC</clef><Channel><program value="0"/></Channel></Instrument></Part>
<Staff id="1">
<Measure><voice>
<TimeSig><sigN>4</sigN><sigD>4</sigD></TimeSig>
<Chord><durationType>half</durationType><Note><pitch>36</pitch><tpc>14</tpc></Note></Chord>
<Chord><durationType>half</durationType><Note><pitch>38</pitch><tpc>16</tpc></Note></Chord>
</voice></Measure>
</Staff>)");

// A score with a part score of its upper staff, nested as a test write puts it.
const std::string kWtPartScore = wtDoc(std::string(kWtPianoPart) + R"(<Staff id="1">
<Measure><voice><TimeSig><sigN>4</sigN><sigD>4</sigD></TimeSig>
<Chord><durationType>whole</durationType><Note><pitch>60</pitch><tpc>14</tpc></Note></Chord></voice></Measure>
</Staff>
<Staff id="2">
<Measure><voice><Rest><durationType>measure</durationType><duration>4/4</duration></Rest></voice></Measure>
</Staff>
<Score><name>Upper</name>
<Part id="1"><Staff id="1"><StaffType group="pitched"><name>stdNormal</name></StaffType></Staff>
<trackName>Piano</trackName><Instrument id="piano"><trackName>Piano</trackName></Instrument></Part>
<Staff id="1">
<Measure><voice><TimeSig><sigN>4</sigN><sigD>4</sigD></TimeSig>
<Chord><durationType>whole</durationType><Note><pitch>60</pitch><tpc>14</tpc></Note></Chord></voice></Measure>
</Staff>
</Score>)");

// Marks, diagrams and connectors that each have a writer of their own: an ambitus, a capo,
// string tunings, a harp pedal diagram, figured bass, a tremolo bar, an image without a
// picture, a chord line with a shaped path, a tapping, a hammer-on, a bend, a glissando and a
// guitar bend.
const std::string kWtMarks = wtDoc(std::string(kWtPianoPart) + R"(<Staff id="1">
<Measure><voice>
<TimeSig><sigN>4</sigN><sigD>4</sigD></TimeSig>
<Ambitus><hasLine>0</hasLine><topPitch>72</topPitch><topTpc>14</topTpc><bottomPitch>60</bottomPitch><bottomTpc>14</bottomTpc></Ambitus>
<Capo><active>1</active><fretPosition>2</fretPosition><string no="1"><apply>0</apply></string><string no="3"><apply>0</apply></string><text>Capo 2</text></Capo>
<StringTunings><preset>custom</preset><visibleStrings>0,1</visibleStrings><StringData><frets>19</frets><string>40</string><string>45</string></StringData><text>Tuning</text></StringTunings>
<HarpPedalDiagram><isDiagram>0</isDiagram><pedalState><string name="0">0</string><string name="1">1</string><string name="2">2</string><string name="3">1</string><string name="4">1</string><string name="5">1</string><string name="6">1</string></pedalState><text>D♭ C B♯</text></HarpPedalDiagram>
<FiguredBass><ticks>1/4</ticks><FiguredBassItem><brackets b0="1" b1="0" b2="0" b3="2" b4="0"/><digit>6</digit></FiguredBassItem><FiguredBassItem><brackets b0="0" b1="0" b2="0" b3="0" b4="0"/><prefix>2</prefix><digit>4</digit><continuationLine>1</continuationLine></FiguredBassItem></FiguredBass>
<TremoloBar><point time="0" pitch="0" vibrato="0"/><point time="60" pitch="-100" vibrato="1"/></TremoloBar>
<Image><path></path><lockAspectRatio>0</lockAspectRatio></Image>
<Chord><durationType>quarter</durationType>
<Spanner type="HammerOnPullOff"><HammerOnPullOff/><next><location><fractions>1/4</fractions></location></next></Spanner>
<Tapping><hand>left</hand></Tapping>
<Note><pitch>60</pitch><tpc>14</tpc>
<Bend><point time="0" pitch="0" vibrato="0"/><point time="60" pitch="100" vibrato="0"/></Bend>
<Spanner type="Glissando"><Glissando><text>gl.</text></Glissando><next><location><fractions>1/4</fractions></location></next></Spanner>
</Note>
<ChordLine><subtype>1</subtype><Path><Element type="0" x="0" y="0"/><Element type="1" x="-2" y="1.5"/></Path></ChordLine>
</Chord>
<Chord><durationType>quarter</durationType>
<Spanner type="HammerOnPullOff"><prev><location><fractions>-1/4</fractions></location></prev></Spanner>
<Note><Spanner type="Glissando"><prev><location><fractions>-1/4</fractions></location></prev></Spanner>
<Spanner type="GuitarBend"><GuitarBend><guitarBendType>0</guitarBendType><bendStartTimeFactor>0.25</bendStartTimeFactor><bendEndTimeFactor>0.75</bendEndTimeFactor></GuitarBend><next><location><fractions>1/4</fractions></location></next></Spanner>
<pitch>62</pitch><tpc>16</tpc></Note></Chord>
<Chord><durationType>half</durationType><Note><Spanner type="GuitarBend"><prev><location><fractions>-1/4</fractions></location></prev></Spanner>
<pitch>64</pitch><tpc>18</tpc></Note></Chord>
</voice></Measure>
<Measure><voice><Rest><durationType>measure</durationType><duration>4/4</duration></Rest></voice></Measure>
</Staff>)" + kWtLowerRests);

// Reads a test file from the TES_READ460_TEST_DATA directory, whole, through rdbuf. A file that
// cannot be opened gives an empty string rather than an error.
std::string wtFile(const char* name)
{
    // Binary mode keeps the file's bytes as stored, with no newline translation on any platform.
    std::ifstream in(std::string(TES_READ460_TEST_DATA) + "/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

//! One line per measure, segment and item: what a read built, to compare two reads.
std::string wtModel(const Score* score)
{
    // The first line holds the counts of parts and staves. Each measure or frame then gets a line
    // with its type, start tick and length. Under it, each segment gets one line per occupied
    // track and one per annotation. Last comes one line per spanner, with its start tick and
    // length. Two scores give equal strings only if these all match; positions, styles and text
    // contents are not recorded.
    std::ostringstream out;
    out << "parts " << score->parts().size() << " staves " << score->nstaves() << "\n";
    for (const MeasureBase* mb = score->first(); mb; mb = mb->next()) {
        out << mb->typeName() << " " << mb->tick().toString().toStdString() << " "
            << mb->ticks().toString().toStdString() << "\n";
        // Frames such as a VBox have no segments, so only their type, tick and length are
        // recorded.
        if (!mb->isMeasure()) {
            continue;
        }
        for (const Segment* s = static_cast<const Measure*>(mb)->first(); s; s = s->next()) {
            // Every track of every staff is visited, so all voices show up, and empty tracks are
            // skipped. In a two-staff piano document, for example, the range covers both staves'
            // voices.
            for (track_idx_t t = 0; t < score->ntracks(); ++t) {
                const EngravingItem* e = s->element(t);
                if (!e) {
                    continue;
                }
                out << "  " << s->typeName() << " " << s->tick().toString().toStdString() << " t" << t << " "
                    << e->typeName();
                if (e->isChordRest()) {
                    const ChordRest* cr = static_cast<const ChordRest*>(e);
                    // Duration, dots, and whether the chord or rest sits in a tuplet or under a
                    // beam. A round trip that loses a triplet or a beam changes this line.
                    out << " " << cr->ticks().toString().toStdString() << " dots " << cr->dots()
                        << (cr->tuplet() ? " tuplet" : "") << (cr->beam() ? " beam" : "");
                }
                if (e->isChord()) {
                    for (const Note* n : static_cast<const Chord*>(e)->notes()) {
                        // Each note gives pitch/tpc, with "~" when it starts a tie, so a tie lost
                        // in the round trip shows up here. In kWtTiesSlurs, for example, the last
                        // chord of the first measure prints "74/16~".
                        out << " " << n->pitch() << "/" << n->tpc() << (n->tieFor() ? "~" : "");
                    }
                    // Grace notes hang on their chord, not on a segment, so they are counted here
                    // rather than listed.
                    out << " graces " << static_cast<const Chord*>(e)->graceNotes().size();
                }
                out << "\n";
            }
            // Annotations are listed by type and track only. A lost or doubled dynamic or staff
            // text changes the line count.
            for (const EngravingItem* a : s->annotations()) {
                out << "  annotation " << a->typeName() << " t" << a->track() << "\n";
            }
        }
    }
    // Each spanner appears once, with its start tick and length. A hairpin or slur written twice
    // or not at all changes these lines.
    for (const auto& [tick, sp] : score->spannerMap().map()) {
        out << "spanner " << sp->typeName() << " " << tick << " " << sp->ticks().toString().toStdString() << "\n";
    }
    return out.str();
}

//! Everything a written document must satisfy, whatever it holds.
void wtLint(const std::string& doc)
{
    // Walks the written document token by token. For each open element it keeps its name, the set
    // of leaf child names seen so far, and a count of unclosed Tuplet markers. Whatever the score
    // held, the document must pass these checks.
    XmlReader e(orva::ByteArray(doc.data(), doc.size()));
    std::vector<std::string> stack;
    // Both per-element stacks start with one entry for the document level. A pop at the root's end
    // therefore still leaves a back() to insert into.
    std::vector<std::set<std::string> > leafNames(1);
    std::vector<int> tuplets(1, 0);
    std::set<std::string> eids;
    std::vector<std::string> links;
    // Leaf elements that may appear more than once under one parent, such as several <string>
    // entries in a StringData or several <point> entries of a bend. Any other leaf name must be
    // unique among its siblings.
    static const std::set<std::string> repeatable = { "voice", "endTuplet", "Event", "string", "Node", "metaTag",
                                                      "bracket", "Instance", "Tracklist", "longName", "shortName",
                                                      "clef", "program", "controller", "MidiAction", "Articulation",
                                                      "channelSwitch", "aeolus", "dot", "barre", "Drum", "Note",
                                                      "Chord", "Rest", "location", "Spanner", "point", "Element",
                                                      "FiguredBassItem" };
    std::string lastName;
    // hadChild turns false at each start tag and true at each end tag. At an element's own end tag
    // it is true only if a child element closed inside it.
    bool hadChild = false;
    while (!e.atEnd()) {
        const auto tok = e.readNext();
        if (tok == orva::XmlStreamReader::StartElement) {
            const std::string name(e.name().ascii(), e.name().size());
            // Tuplet and endTuplet are counted in the parent's counter, taken before this
            // element's own counter is pushed. Within one voice, a Tuplet followed by an endTuplet
            // goes 1 then back to 0, and an endTuplet with no Tuplet before it goes below 0.
            if (name == "Tuplet") {
                ++tuplets.back();
            } else if (name == "endTuplet") {
                --tuplets.back();
                EXPECT_GE(tuplets.back(), 0) << "endTuplet without a Tuplet";
            }
            stack.push_back(name);
            leafNames.emplace_back();
            tuplets.push_back(0);
            hadChild = false;
            lastName = name;
        } else if (tok == orva::XmlStreamReader::Characters) {
            const std::string text = e.text().toStdString();
            // Any character data holding "nan" or "inf" fails, so a number written from a
            // not-a-number or infinite value is caught wherever it appears.
            EXPECT_EQ(text.find("nan"), std::string::npos) << stack.back();
            EXPECT_EQ(text.find("inf"), std::string::npos) << stack.back();
            // An eid value must be unique across the whole document. linkedTo values are only
            // collected here and checked against all eids after the walk, so a link may name an
            // eid written later.
            if (!stack.empty() && stack.back() == "eid") {
                // An item written twice would read as two items with one id.
                EXPECT_TRUE(eids.insert(text).second) << "eid written twice: " << text;
            } else if (!stack.empty() && stack.back() == "linkedTo") {
                links.push_back(text);
            }
        } else if (tok == orva::XmlStreamReader::EndElement) {
            const std::string name = stack.back();
            // An element is a leaf when no child element closed inside it. Only leaves are checked
            // for duplicates, so a <Note> holding children can repeat without being listed.
            const bool leaf = leafNames.back().empty() && !hadChild;
            // Read before the pop, tuplets.back() is the voice's own counter, which holds every
            // Tuplet and endTuplet written directly in that voice.
            if (name == "voice") {
                EXPECT_EQ(tuplets.back(), 0) << "Tuplet without endTuplet in a voice";
            }
            leafNames.pop_back();
            tuplets.pop_back();
            stack.pop_back();
            // Inserts the closed leaf's name into its parent's set. A second <track> under one
            // Note, for example, fails the insert.
            if (leaf && !repeatable.count(name)) {
                EXPECT_TRUE(leafNames.back().insert(name).second) << "duplicate child " << name;
            }
            hadChild = true;
        }
    }
    // The reader's error flag reports markup that is not well-formed, which can also end the loop
    // before the whole text is seen.
    EXPECT_FALSE(e.isError()) << "not well-formed";
    // Each collected linkedTo must match some eid from anywhere in the document.
    for (const std::string& l : links) {
        EXPECT_TRUE(eids.count(l)) << "linkedTo without its eid: " << l;
    }
}

// The fixture that reads, writes and compares scores. Each test runs with Quenor::testMode on and
// gets back the earlier value afterwards.
class WriterTests : public ::testing::Test
{
protected:
    // Staff types are set up once for the suite, before any document names one such as stdNormal,
    // perc5Line or tab6StrCommon.
    static void SetUpTestSuite() { StaffType::initStaffTypes(orva::Color::BLACK); }

    void SetUp() override
    {
        // The value is saved so TearDown can put it back. Tests in other suites, and the markup
        // tests that use no fixture, then see their own setting.
        m_testMode = Quenor::testMode;
        Quenor::testMode = true;
    }

    void TearDown() override { Quenor::testMode = m_testMode; }

    // Reads a document into a fresh MasterScore with the read460 reader. A failed read is reported
    // through EXPECT, but the score is still returned, so the test goes on and its comparisons
    // show the result.
    static std::unique_ptr<MasterScore> read(const std::string& doc)
    {
        auto score = std::make_unique<MasterScore>();
        XmlReader e(orva::ByteArray(doc.data(), doc.size()));
        const orva::Ret ret = read460::Read460().readScoreFile(score.get(), e, nullptr);
        EXPECT_TRUE(ret.success()) << ret.text();
        return score;
    }

    // Writes the whole score into an in-memory array and returns the bytes whatever the result.
    // The writer's success is reported through ok only when the caller passes a flag.
    static std::string write(Score* score, bool* ok = nullptr)
    {
        orva::ByteArray data;
        orva::io::Buffer buf(&data);
        buf.open(orva::io::IODevice::WriteOnly);
        Writer writer(nullptr);
        const bool res = writer.writeScore(score, &buf, nullptr);
        if (ok) {
            *ok = res;
        }
        return std::string(reinterpret_cast<const char*>(data.constData()), data.size());
    }

    // Writes one item with doWriteItem into a fresh XmlWriter. The expected fragments in the tests
    // show the element at no indentation, its children at two spaces, and the closing tag on the
    // children's indentation.
    static std::string writeItem(const EngravingItem* item)
    {
        orva::ByteArray data;
        orva::io::Buffer buf(&data);
        buf.open(orva::io::IODevice::WriteOnly);
        XmlWriter xml(&buf);
        Writer(nullptr).doWriteItem(item, xml);
        // Flushing before reading the array makes sure the buffered output has reached it.
        xml.flush();
        return std::string(reinterpret_cast<const char*>(data.constData()), data.size());
    }

private:
    // Holds the testMode value from before SetUp so TearDown can put it back.
    bool m_testMode = false;
};

// A device that takes nothing: a full disk.
class WtFullDevice : public orva::io::Buffer
{
protected:
    // Every write is answered with zero bytes taken. A writer that checks its device must
    // therefore report failure when it writes through this one.
    size_t writeData(const uint8_t*, size_t) override { return 0; }
};
}

// ---------------------------------------------------------------------------------------------
// Round trips

TEST_F(WriterTests, writing_what_was_read_back_gives_the_same_bytes_and_the_same_score)
{
    struct Case {
        const char* name;
        std::string doc;
        // Checking one expected fragment per case makes sure a whole kind was written. A write
        // that dropped that kind would otherwise still round-trip to an equal model and equal
        // bytes.
        const char* written;   // a fragment the document must hold
    };
    const Case cases[] = {
        { "piano file", wtFile("pianoscore.tvx"), "<VBox>" },
        { "ties, slurs, dynamics and parentheses", kWtTiesSlurs, "<NoteIdx>1</NoteIdx>" },
        { "beams, tuplets, grace notes and voices", kWtBeamsTuplets, "<endTuplet/>" },
        { "texts, symbols and lines", kWtTextsLines, "<name>segno</name>" },
        { "drum staff", kWtDrums, "<name>perc5Line</name>" },
        { "marks, diagrams and their connectors", kWtMarks, "<continuationLine>1</continuationLine>" },
        // The part score follows the master's staves, with its own style.
        { "part score", kWtPartScore, "<name>Upper</name>" },
    };
    // For each case: read, write, check the fragment, lint, read the output back and compare the
    // models, then write again. The second write must equal the first write byte for byte. It is
    // compared with the first write, not the input, so the single-line test documents need not
    // match the writer's layout.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto first = read(c.doc);
        const std::string written = write(first.get());
        EXPECT_NE(written.find(c.written), std::string::npos);
        wtLint(written);
        auto second = read(written);
        // The models of the first and second reads are compared, which tests the read-back rather
        // than how the input was spelled.
        EXPECT_EQ(wtModel(second.get()), wtModel(first.get()));
        const std::string rewritten = write(second.get());
        EXPECT_EQ(rewritten, written);
    }
}

TEST_F(WriterTests, every_mark_diagram_and_connector_of_its_own_kind_is_written_with_its_content)
{
    // Reads kWtMarks, where each mark, diagram and connector carries non-default content that the
    // fragments below look for in the written document.
    auto score = read(kWtMarks);
    const std::string doc = write(score.get());
    const char* const fragments[] = {
        "<hasLine>0</hasLine>", "<topPitch>72</topPitch>", "<bottomTpc>14</bottomTpc>",
        "<fretPosition>2</fretPosition>", "<string no=\"1\">", "<string no=\"3\">", "<apply>0</apply>",
        "<preset>custom</preset>", "<visibleStrings>0,1</visibleStrings>", "<frets>19</frets>",
        "<string name=\"2\">2</string>", "<string name=\"6\">1</string>",
        "<ticks>1/4</ticks>", "<brackets b0=\"1\" b1=\"0\" b2=\"0\" b3=\"2\" b4=\"0\"/>", "<digit>6</digit>",
        "<prefix>2</prefix>", "<continuationLine>1</continuationLine>",
        "<point time=\"60\" pitch=\"-100\" vibrato=\"1\"/>",
        "<Spanner type=\"HammerOnPullOff\">", "<hand>left</hand>",
        "<point time=\"60\" pitch=\"100\" vibrato=\"0\"/>",
        "<Spanner type=\"Glissando\">", "<text>gl.</text>",
        "<Spanner type=\"GuitarBend\">", "<guitarBendType>0</guitarBendType>",
        "<bendStartTimeFactor>0.25</bendStartTimeFactor>", "<bendEndTimeFactor>0.75</bendEndTimeFactor>",
        "<Element type=\"1\" x=\"-2\" y=\"1.5\"/>",
        "<path></path>", "<lockAspectRatio>0</lockAspectRatio>",
    };
    // Each fragment is searched for anywhere in the document; their order is not checked.
    for (const char* f : fragments) {
        EXPECT_NE(doc.find(f), std::string::npos) << f;
    }
    // A figured bass with lines carries no text of its own.
    const size_t fb = doc.find("<FiguredBass>");
    ASSERT_NE(fb, std::string::npos);
    EXPECT_EQ(doc.substr(fb, doc.find("</FiguredBass>") - fb).find("<text>"), std::string::npos);
}

TEST_F(WriterTests, a_test_mode_document_starts_with_the_declaration_root_and_score_and_holds_no_program_version)
{
    auto score = read(kWtTiesSlurs);
    const std::string doc = write(score.get());
    // The head is matched exactly, including the newline after the declaration and the two-space
    // indentation of Score, which is the layout every written document starts with.
    const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tessiva version=\"4.70\">\n  <Score>\n";
    EXPECT_EQ(doc.substr(0, head.size()), head);
    // The fixture turns test mode on, so none of these entries may appear. That keeps a written
    // document the same whatever build produced it.
    EXPECT_EQ(doc.find("programVersion"), std::string::npos);
    EXPECT_EQ(doc.find("programRevision"), std::string::npos);
    EXPECT_EQ(doc.find("Synthesizer"), std::string::npos);
}

TEST_F(WriterTests, ties_and_slurs_read_back_to_the_same_notes)
{
    // Only the round-tripped score is inspected, so the tie and slur must be rebuilt from what the
    // writer put down.
    auto first = read(kWtTiesSlurs);
    auto second = read(write(first.get()));
    const Measure* m1 = second->firstMeasure();
    ASSERT_NE(m1, nullptr);
    // The casts rely on kWtTiesSlurs: the last chord-rest of measure one on track 0 is the tied
    // half-note chord, pitch 74. The first one of measure two is the whole note it is tied to.
    const Chord* tiedFrom = static_cast<const Chord*>(m1->last(SegmentType::ChordRest)->element(0));
    const Chord* tiedTo = static_cast<const Chord*>(m1->nextMeasure()->first(SegmentType::ChordRest)->element(0));
    ASSERT_NE(tiedFrom->notes().front()->tieFor(), nullptr);
    // The tie must end on the same note the second measure's chord holds, not just on some note at
    // that tick.
    EXPECT_EQ(tiedFrom->notes().front()->tieFor()->endNote(), tiedTo->notes().front());
    size_t slurs = 0;
    // Every slur in the map is checked; the count after the loop makes sure there is exactly one.
    for (const auto& [tick, sp] : second->spannerMap().map()) {
        if (sp->type() == ElementType::SLUR) {
            ++slurs;
            // The slur starts at the first chord of measure one and ends at the tied-to chord,
            // across the bar line.
            EXPECT_EQ(sp->startElement(), m1->first(SegmentType::ChordRest)->element(0));
            EXPECT_EQ(sp->endElement(), tiedTo);
        }
    }
    EXPECT_EQ(slurs, 1u);
}

TEST_F(WriterTests, broken_slurs_and_hammer_ons_are_left_out_and_the_rest_is_written)
{
    struct Case {
        const char* name;
        std::string doc;
        ElementType type;
        const char* gone;   // the spanner's marker, absent once it is broken
        const char* kept;   // what the document still holds
    };
    const Case cases[] = {
        { "slur", kWtTiesSlurs, ElementType::SLUR, "<Spanner type=\"Slur\">", "<Spanner type=\"Tie\">" },
        { "hammer-on", kWtMarks, ElementType::HAMMER_ON_PULL_OFF, "<Spanner type=\"HammerOnPullOff\">",
          "<Spanner type=\"Glissando\">" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto score = read(c.doc);
        // Before anything is marked broken, the spanner's marker must be in the written document.
        // Its absence later can then be put down to setBroken alone.
        ASSERT_NE(write(score.get()).find(c.gone), std::string::npos);
        for (const auto& [tick, sp] : score->spannerMap().map()) {
            if (sp->type() == c.type) {
                // Every spanner of the case's type is marked broken in the score that was read,
                // before writing again.
                sp->setBroken(true);
            }
        }
        const std::string doc = write(score.get());
        EXPECT_EQ(doc.find(c.gone), std::string::npos);
        EXPECT_NE(doc.find(c.kept), std::string::npos);
        // The score that was written still holds the broken spanners, so reading its output must
        // give fewer spanners than it has.
        EXPECT_TRUE(read(doc)->spannerMap().map().size() < score->spannerMap().map().size());
    }
}

TEST_F(WriterTests, a_device_that_takes_nothing_fails_the_write)
{
    auto score = read(kWtTiesSlurs);
    WtFullDevice device;
    device.open(orva::io::IODevice::WriteOnly);
    // Writing through the device that takes no bytes must return false rather than report success.
    EXPECT_FALSE(Writer(nullptr).writeScore(score.get(), &device, nullptr));

    bool ok = false;
    // The same score written to an ordinary buffer succeeds afterwards, so the failure came from
    // the device and the failed write did not leave the score unwritable.
    write(score.get(), &ok);
    EXPECT_TRUE(ok);
}

TEST_F(WriterTests, saving_with_a_hidden_part_leaves_it_hidden_and_the_undo_stack_unchanged)
{
    auto score = read(kWtTiesSlurs);
    // Multimeasure rests are switched on alongside the hidden part, so the save runs with both
    // settings at once.
    score->style().set(Sid::createMultiMeasureRests, true);
    Part* part = score->parts().front();
    part->setShow(false);
    // The undo state is noted before saving, to check that saving leaves no trace on it.
    const bool couldUndo = score->undoStack()->canUndo();

    const std::string doc = write(score.get());
    // The document keeps the part hidden, and after the save the part is still hidden in the
    // score, with no undo entry added and no redo entry left.
    EXPECT_NE(doc.find("<show>0</show>"), std::string::npos);
    EXPECT_FALSE(part->show());
    EXPECT_EQ(score->undoStack()->canUndo(), couldUndo);
    EXPECT_FALSE(score->undoStack()->canRedo());
}

// ---------------------------------------------------------------------------------------------
// Single items

TEST_F(WriterTests, single_items_write_the_exact_fragments_of_the_format)
{
    auto score = read(kWtTiesSlurs);
    // The items below are created with this segment as their parent but are never added to it, so
    // the test owns them and deletes them at the end.
    Segment* seg = score->firstMeasure()->first(SegmentType::ChordRest);

    KeySig* cmajor = Factory::createKeySig(seg);
    KeySigEvent ev;
    // A C major key signature. The expected fragment writes its concert key as 0 with mode major.
    ev.setConcertKey(Key::C);
    ev.setMode(KeyMode::MAJOR);
    cmajor->setKeySigEvent(ev);
    cmajor->setTrack(0);

    KeySig* atonal = Factory::createKeySig(seg);
    KeySigEvent none;
    // The same concert key with mode NONE. The expected fragment writes <custom>1</custom> instead
    // of a concert key.
    none.setConcertKey(Key::C);
    none.setMode(KeyMode::NONE);
    atonal->setKeySigEvent(none);
    atonal->setTrack(0);

    TimeSig* threeFour = Factory::createTimeSig(seg);
    threeFour->setSig(Fraction(3, 4));
    threeFour->setTrack(0);

    Rest* autoBeamRest = Factory::createRest(seg);
    autoBeamRest->setTrack(0);
    autoBeamRest->setDurationType(DurationType::V_QUARTER);
    autoBeamRest->setTicks(Fraction(1, 4));
    // An automatic beam mode is written as <BeamMode>auto</BeamMode>, ahead of the duration type.
    autoBeamRest->setBeamMode(BeamMode::AUTO);

    // An embellishment carries its type only: no track, no common properties.
    BagpipeEmbellishment* embellishment = new BagpipeEmbellishment(seg);
    // The track is set to 4, yet the expected fragment holds only the subtype, showing that an
    // embellishment's track is not written.
    embellishment->setEmbelType(EmbellishmentType(3));
    embellishment->setTrack(4);

    // A character of a text font: its font, size and code, then the common properties.
    FSymbol* character = Factory::createFSymbol(seg);
    orva::draw::Font font;
    font.setFamily(String(u"FreeSerif"), orva::draw::Font::Type::Tablature);
    font.setPointSizeF(12.0);
    character->setFont(font);
    // Code 65 is set and must come back as <code>65</code>, after the font and the size of 12.
    character->setCode(65);
    character->setTrack(0);

    struct Case {
        const char* name;
        const EngravingItem* item;
        const char* expected;
    };
    // Each expected fragment fixes the element order exactly. For most items the track comes
    // first, but in the FSymbol case it comes after the font, size and code.
    const Case cases[] = {
        { "C major key signature", cmajor,
          "<KeySig>\n  <track>0</track>\n  <concertKey>0</concertKey>\n  <mode>major</mode>\n  </KeySig>\n" },
        { "key signature without a key", atonal,
          "<KeySig>\n  <track>0</track>\n  <custom>1</custom>\n  <mode>none</mode>\n  </KeySig>\n" },
        { "3/4 time signature", threeFour,
          "<TimeSig>\n  <track>0</track>\n  <sigN>3</sigN>\n  <sigD>4</sigD>\n  </TimeSig>\n" },
        { "rest with automatic beaming", autoBeamRest,
          "<Rest>\n  <track>0</track>\n  <BeamMode>auto</BeamMode>\n  <durationType>quarter</durationType>\n  </Rest>\n" },
        { "bagpipe embellishment", embellishment, "<BagpipeEmbellishment>\n  <subtype>3</subtype>\n  </BagpipeEmbellishment>\n" },
        { "text-font character", character,
          "<FSymbol>\n  <font>FreeSerif</font>\n  <fontsize>12</fontsize>\n  <code>65</code>\n  <track>0</track>\n  </FSymbol>\n" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(writeItem(c.item), c.expected);
    }
    // These items were never added to the segment, so the test deletes each of them itself.
    delete cmajor;
    delete atonal;
    delete threeFour;
    delete autoBeamRest;
    delete embellishment;
    delete character;
}

namespace {
// One measure holding an item of each connector and text kind, read from the format itself.
const std::string kWtFragments = wtDoc(std::string(kWtPianoPart) + R"(<Staff id="1">
<Measure><voice>
<TimeSig><sigN>4</sigN><sigD>4</sigD></TimeSig>
<Harmony><harmonyInfo><name>m7</name><root>16</root></harmonyInfo></Harmony>
<StaffText><text>dolce</text></StaffText>
<Dynamic><subtype>p</subtype></Dynamic>
<Dynamic><subtype>f</subtype><text>più f</text></Dynamic>
<Spanner type="HairPin"><HairPin><subtype>1</subtype></HairPin><next><location><fractions>1/2</fractions></location></next></Spanner>
<Chord><durationType>half</durationType>
<Spanner type="Slur"><Slur/><next><location><fractions>1/2</fractions></location></next></Spanner>
<Note><pitch>62</pitch><tpc>16</tpc><velocity>80</velocity></Note></Chord>
<Spanner type="HairPin"><prev><location><fractions>-1/2</fractions></location></prev></Spanner>
<Chord><durationType>half</durationType>
<Spanner type="Slur"><prev><location><fractions>-1/2</fractions></location></prev></Spanner>
<Note><pitch>64</pitch><tpc>18</tpc></Note></Chord>
</voice></Measure>
</Staff>
<Staff id="2"><Measure><voice><Rest><durationType>measure</durationType><duration>4/4</duration></Rest></voice></Measure>
</Staff>)");

// Returns the annotation of the given type at position nth among those of that type, or nullptr.
// Because the && stops early, nth goes down only on matches. With nth of 1, for example, the first
// dynamic takes nth to 0 and is skipped, and the second is returned.
const EngravingItem* wtAnnotation(const Segment* s, ElementType type, size_t nth = 0)
{
    for (const EngravingItem* a : s->annotations()) {
        if (a->type() == type && nth-- == 0) {
            return a;
        }
    }
    return nullptr;
}

// Returns the first spanner of the given type in the spanner map's order, or nullptr if the score
// holds none.
const Spanner* wtSpanner(const Score* score, ElementType type)
{
    for (const auto& [tick, sp] : score->spannerMap().map()) {
        if (sp->type() == type) {
            return sp;
        }
    }
    return nullptr;
}
}

TEST_F(WriterTests, notes_connectors_texts_chord_symbols_and_lines_write_the_exact_fragments_of_the_format)
{
    auto score = read(kWtFragments);
    const Segment* seg = score->firstMeasure()->first(SegmentType::ChordRest);
    ASSERT_NE(seg, nullptr);
    // In kWtFragments, track 0 of the first chord-rest segment is the half-note chord of pitch 62,
    // the one whose note has a velocity.
    const Chord* chord = static_cast<const Chord*>(seg->element(0));
    ASSERT_NE(chord, nullptr);

    struct Case {
        const char* name;
        const EngravingItem* item;
        const char* expected;
    };
    const Case cases[] = {
        // The clipboard writes the track; the velocity follows the pitch and the tpc.
        { "note", chord->notes().front(),
          "<Note>\n  <track>0</track>\n  <pitch>62</pitch>\n  <tpc>16</tpc>\n  <velocity>80</velocity>\n  </Note>\n" },
        // A clipboard connector carries its length.
        { "slur", wtSpanner(score.get(), ElementType::SLUR),
          "<Slur>\n  <ticks_f>1/2</ticks_f>\n  <track>0</track>\n  </Slur>\n" },
        { "staff text", wtAnnotation(seg, ElementType::STAFF_TEXT),
          "<StaffText>\n  <track>0</track>\n  <text>dolce</text>\n  </StaffText>\n" },
        // A dynamic's standard text is not written; a changed one is. The velocity of the
        // dynamic's type is no default: every dynamic carries it.
        { "dynamic with its standard text", wtAnnotation(seg, ElementType::DYNAMIC, 0),
          "<Dynamic>\n  <subtype>p</subtype>\n  <velocity>49</velocity>\n  <track>0</track>\n  </Dynamic>\n" },
        { "dynamic with a text of its own", wtAnnotation(seg, ElementType::DYNAMIC, 1),
          "<Dynamic>\n  <subtype>f</subtype>\n  <velocity>96</velocity>\n  <track>0</track>\n  <text>più f</text>\n"
          "  </Dynamic>\n" },
        // The chord parts come before the text properties, and no text is written.
        { "chord symbol", wtAnnotation(seg, ElementType::HARMONY),
          "<Harmony>\n  <harmonyInfo>\n    <name>m7</name>\n    <root>16</root>\n    </harmonyInfo>\n"
          "  <track>0</track>\n  </Harmony>\n" },
        { "hairpin", wtSpanner(score.get(), ElementType::HAIRPIN),
          "<HairPin>\n  <subtype>1</subtype>\n  <ticks_f>1/2</ticks_f>\n  <track>0</track>\n  </HairPin>\n" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A missing item stops the case before writeItem dereferences it, which can happen when a
        // helper finds nothing of its type.
        ASSERT_NE(c.item, nullptr);
        EXPECT_EQ(writeItem(c.item), c.expected);
    }
}

TEST_F(WriterTests, a_guitar_bend_writes_its_hold_line_after_its_own_line_properties)
{
    // A bend on a tablature staff with the hold line asked for: the line holds the bent pitch
    // on the target note.
    auto score = read(wtDoc(R"(<Part id="1"><Staff id="1"><StaffType group="tablature"><name>tab6StrCommon</name>
</StaffType></Staff><trackName>Guitar</trackName><Instrument id="electric-guitar"><trackName>Guitar</trackName>
<StringData><frets>24</frets><string>40</string><string>45</string><string>50</string><string>55</string>
<string>59</string><string>64</string></StringData></Instrument></Part>
<Staff id="1"><Measure><voice><TimeSig><sigN>4</sigN><sigD>4</sigD></TimeSig>
<Chord><durationType>half</durationType><Note>
<Spanner type="GuitarBend"><GuitarBend><guitarBendType>0</guitarBendType><bendShowHoldLine>1</bendShowHoldLine>
</GuitarBend><next><location><fractions>1/2</fractions></location></next></Spanner>
<pitch>62</pitch><tpc>16</tpc><fret>7</fret><string>2</string></Note></Chord>
<Chord><durationType>half</durationType><Note>
<Spanner type="GuitarBend"><prev><location><fractions>-1/2</fractions></location></prev></Spanner>
<pitch>64</pitch><tpc>18</tpc><fret>7</fret><string>2</string></Note></Chord>
</voice></Measure></Staff>)"));
    // The first chord holds the note where the bend starts. Its bendFor() is the bend the hold
    // line will hang on.
    const Chord* first = static_cast<const Chord*>(score->firstMeasure()->first(SegmentType::ChordRest)->element(0));
    ASSERT_NE(first, nullptr);
    GuitarBend* bend = first->notes().front()->bendFor();
    ASSERT_NE(bend, nullptr);
    // Before updateHoldLine the bend has no hold line, so nothing of it is written even though the
    // bend asks for one.
    EXPECT_EQ(writeItem(bend).find("GuitarBendHold"), std::string::npos);

    bend->updateHoldLine();
    ASSERT_NE(bend->holdLine(), nullptr);
    const std::string written = writeItem(bend);
    // The two leading spaces find the hold line only as a direct child at the bend's first
    // indentation, not one nested deeper.
    const size_t hold = written.find("  <GuitarBendHold>\n");
    ASSERT_NE(hold, std::string::npos) << written;
    // The hold line is the bend's last child, after the bend's own line properties.
    EXPECT_LT(written.find("<bendShowHoldLine>"), hold);
    // Everything from the hold line's end tag onward must be just that tag and the bend's closing
    // tag, so nothing follows the hold line inside the bend.
    EXPECT_EQ(written.substr(written.find("</GuitarBendHold>\n")), "</GuitarBendHold>\n  </GuitarBend>\n");
}

TEST_F(WriterTests, a_part_writes_its_staves_then_its_name_and_its_instrument)
{
    auto score = read(wtDoc(R"(<Part id="1"><Staff id="1"><StaffType group="pitched"><name>stdNormal</name>
</StaffType><defaultClef>F</defaultClef></Staff><trackName>Cello</trackName>
<Instrument id="violoncello"><longName>Violoncello</longName><shortName>Vc.</shortName><trackName>Cello</trackName>
<minPitchP>36</minPitchP><instrumentId>strings.cello</instrumentId><clef>F</clef>
<Channel><program value="42"/></Channel></Instrument></Part>
<Staff id="1"><Measure><voice><TimeSig><sigN>4</sigN><sigD>4</sigD></TimeSig>
<Rest><durationType>measure</durationType><duration>4/4</duration></Rest></voice></Measure></Staff>)"));
    Part* part = score->parts().front();
    // Sharps are preferred here, so the expected fragment holds
    // <preferSharpFlat>sharps</preferSharpFlat> between the track name and the instrument.
    part->setPreferSharpFlat(PreferSharpFlat::SHARPS);
    // With every channel on its default port and channel, no port is written.
    score->checkMidiMapping();
    orva::ByteArray data;
    orva::io::Buffer buf(&data);
    buf.open(orva::io::IODevice::WriteOnly);
    XmlWriter xml(&buf);
    // A context in clipboard mode. In the expected output the part's Staff element is written
    // without an id attribute.
    WriteContext ctx(score.get());
    ctx.setClipboardMode(true);
    TWrite::write(part, xml, ctx);
    xml.flush();
    // The order is fixed: the staves, then the track name and the part's own settings, then the
    // instrument with its names, pitch range, id, clef and channel.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data.constData()), data.size()),
              "<Part id=\"1\">\n"
              "  <Staff>\n    <StaffType group=\"pitched\">\n      <name>stdNormal</name>\n      </StaffType>\n"
              "    <defaultClef>F</defaultClef>\n    </Staff>\n"
              "  <trackName>Cello</trackName>\n  <preferSharpFlat>sharps</preferSharpFlat>\n"
              "  <Instrument id=\"violoncello\">\n    <longName>Violoncello</longName>\n    <shortName>Vc.</shortName>\n"
              "    <trackName>Cello</trackName>\n    <minPitchP>36</minPitchP>\n"
              "    <instrumentId>strings.cello</instrumentId>\n    <clef>F</clef>\n"
              "    <Channel>\n      <program value=\"42\"/>\n      </Channel>\n    </Instrument>\n  </Part>\n");
}

TEST_F(WriterTests, a_symbol_and_an_embellishment_read_back_to_the_same_fragments)
{
    auto score = read(kWtTiesSlurs);
    Segment* seg = score->firstMeasure()->first(SegmentType::ChordRest);

    Symbol* symbol = Factory::createSymbol(seg);
    symbol->setSym(SymId::segno);
    symbol->setTrack(0);
    // The coda symbol is created with the segno symbol as its parent and then added to it, so it
    // is written nested inside the segno.
    Symbol* child = Factory::createSymbol(symbol);
    child->setSym(SymId::coda);
    symbol->add(child);

    BagpipeEmbellishment* embellishment = new BagpipeEmbellishment(seg);
    embellishment->setEmbelType(EmbellishmentType(12));

    const std::vector<std::pair<EngravingItem*, EngravingItem*> > items = {
        { symbol, Factory::createSymbol(seg) },
        { embellishment, new BagpipeEmbellishment(seg) },
    };
    // Each item is written, its text read into a fresh item of the same kind, and that item
    // written again. The second write must give the bytes of the first.
    for (const auto& [original, copy] : items) {
        SCOPED_TRACE(original->typeName());
        const std::string written = writeItem(original);
        XmlReader e(orva::ByteArray(written.data(), written.size()));
        // The reader is placed on the item's start tag, where readItem expects to begin.
        ASSERT_TRUE(e.readNextStartElement());
        read460::ReadContext ctx(score.get());
        read460::TRead::readItem(copy, e, ctx);
        EXPECT_EQ(writeItem(copy), written);
    }
    // The nested coda must be written inside its parent symbol.
    EXPECT_NE(writeItem(symbol).find("<name>coda</name>"), std::string::npos);
    // None of these items was added to the score, so the test deletes both the originals and the
    // copies.
    for (const auto& [original, copy] : items) {
        delete original;
        delete copy;
    }
}

TEST_F(WriterTests, a_font_character_under_a_symbol_is_read_past_and_freed)
{
    // A symbol carries only symbols and images; a character found under one must not be
    // left without an owner (the leak checker of the test run sees it).
    auto score = read(kWtTiesSlurs);
    Segment* seg = score->firstMeasure()->first(SegmentType::ChordRest);
    // The FSymbol sits between the symbol's name and its track, so reading must carry on past it
    // to reach the track.
    const std::string doc = "<Symbol><name>segno</name><FSymbol><font>FreeSerif</font><fontsize>10</fontsize>"
                            "<code>65</code></FSymbol><track>0</track></Symbol>";
    XmlReader e(orva::ByteArray(doc.data(), doc.size()));
    ASSERT_TRUE(e.readNextStartElement());
    Symbol* symbol = Factory::createSymbol(seg);
    read460::ReadContext ctx(score.get());
    read460::TRead::readItem(symbol, e, ctx);
    // The character is not kept as a child. The symbol's name and the track that follows the
    // character are both still read.
    EXPECT_TRUE(symbol->leafs().empty());
    EXPECT_EQ(symbol->sym(), SymId::segno);
    EXPECT_EQ(symbol->track(), 0u);
    delete symbol;
}

TEST_F(WriterTests, a_channel_with_only_a_program_writes_only_the_program_in_test_mode)
{
    // A channel with only its program set. Under the fixture's test mode the write must hold the
    // program and nothing else.
    InstrChannel c;
    c.setProgram(40);
    orva::ByteArray data;
    orva::io::Buffer buf(&data);
    buf.open(orva::io::IODevice::WriteOnly);
    XmlWriter xml(&buf);
    TWrite::write(&c, xml);
    xml.flush();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data.constData()), data.size()),
              "<Channel>\n  <program value=\"40\"/>\n  </Channel>\n");
}

TEST_F(WriterTests, a_property_equal_to_its_default_writes_nothing)
{
    auto score = read(kWtBeamsTuplets);
    std::vector<const EngravingItem*> items;
    // Collects every chord, rest and other segment element of the first measure on all tracks,
    // plus each note of each chord, so both chord-rest and note properties are covered.
    for (const Segment* s = score->firstMeasure()->first(); s; s = s->next()) {
        for (track_idx_t t = 0; t < score->ntracks(); ++t) {
            const EngravingItem* e = s->element(t);
            if (!e) {
                continue;
            }
            items.push_back(e);
            if (e->isChord()) {
                for (const Note* n : static_cast<const Chord*>(e)->notes()) {
                    items.push_back(n);
                }
            }
        }
    }
    ASSERT_FALSE(items.empty());
    for (const EngravingItem* item : items) {
        // Every property id up to Pid::END is tried on every item.
        for (int p = 0; p < int(Pid::END); ++p) {
            const Pid pid = Pid(p);
            const PropertyValue v = item->getProperty(pid);
            // Properties the item does not hold give an invalid value and are skipped, as are
            // values that differ from the default and properties of point type. What is left is
            // each property that holds exactly its default.
            if (!v.isValid() || v != item->propertyDefault(pid) || propertyType(pid) == P_TYPE::POINT) {
                continue;
            }
            orva::ByteArray data;
            orva::io::Buffer buf(&data);
            buf.open(orva::io::IODevice::WriteOnly);
            XmlWriter xml(&buf);
            // Written one at a time, a default-valued property must produce no bytes at all, not
            // even an empty element.
            TWrite::writeProperty(item, xml, pid);
            xml.flush();
            EXPECT_EQ(data.size(), 0u) << item->typeName() << " " << propertyName(pid);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Raw markup

TEST(WriterMarkupTests, an_instrument_name_with_a_stray_sign_is_escaped_and_markup_kept)
{
    StaffNameList names;
    // A name with a bare '<' and position 0, then a name with markup, a line break and position 2.
    names.push_back(StaffName(String(u"A < B"), 0));
    names.push_back(StaffName(String(u"<i>Violin</i>\nI"), 2));
    orva::ByteArray data;
    orva::io::Buffer buf(&data);
    buf.open(orva::io::IODevice::WriteOnly);
    XmlWriter xml(&buf);
    TWrite::write(names, xml, "longName");
    xml.flush();
    // The stray sign becomes &lt; while the italic tags pass as they are. The line break becomes
    // <br/>, and only the name at position 2 carries a pos attribute, so position 0 writes none.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data.constData()), data.size()),
              "<longName>A &lt; B</longName>\n<longName pos=\"2\"><i>Violin</i><br/>I</longName>\n");
}

TEST(WriterMarkupTests, well_formed_markup_passes_unchanged_and_stray_signs_are_escaped)
{
    struct Case {
        const char16_t* in;
        const char16_t* out;
    };
    // Matched tags, self-closing tags and entities ending in ';' pass unchanged. A bare '<' or '&'
    // is escaped. An unmatched opening or closing tag has only its '<' escaped, and its '>' stays.
    // An entity with no ';', such as "&nbsp", gets its '&' escaped.
    const Case cases[] = {
        { u"plain", u"plain" },
        { u"<b>bold</b> &amp; <i>it</i>", u"<b>bold</b> &amp; <i>it</i>" },
        { u"<font size=\"12\"/>a<sym>noteQuarterUp</sym>", u"<font size=\"12\"/>a<sym>noteQuarterUp</sym>" },
        { u"a &#x266D; b &#9837;", u"a &#x266D; b &#9837;" },
        { u"1 < 2 & 3", u"1 &lt; 2 &amp; 3" },
        { u"<b>open", u"&lt;b>open" },
        { u"x</i>", u"x&lt;/i>" },
        { u"&nbsp", u"&amp;nbsp" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TWrite::safeMarkup(String(c.in)), String(c.out)) << String(c.in).toStdString();
    }
}

// ---------------------------------------------------------------------------------------------
// Range writes

namespace {
// One part of four staves, two measures of rests on each.
std::string wtFourStaffDoc()
{
    // Four staves with no staff type of their own. Each has two 3/4 measure rests, and only the
    // first measure of each holds a key of concert value 2 and the 3/4 time signature.
    std::string doc = "<Part id=\"1\">";
    for (int s = 1; s <= 4; ++s) {
        doc += "<Staff id=\"" + std::to_string(s) + "\"/>";
    }
    doc += "<trackName>Organ</trackName><Instrument id=\"organ\"><trackName>Organ</trackName></Instrument></Part>";
    for (int s = 1; s <= 4; ++s) {
        doc += "<Staff id=\"" + std::to_string(s) + "\">";
        for (int m = 0; m < 2; ++m) {
            doc += "<Measure><voice>";
            if (m == 0) {
                doc += "<KeySig><concertKey>2</concertKey></KeySig><TimeSig><sigN>3</sigN><sigD>4</sigD></TimeSig>";
            }
            doc += "<Rest><durationType>measure</durationType><duration>3/4</duration></Rest></voice></Measure>";
        }
        doc += "</Staff>";
    }
    return wtDoc(doc);
}
}

TEST_F(WriterTests, a_range_of_middle_staves_writes_their_part_ids_from_one_and_forced_signatures)
{
    auto score = read(wtFourStaffDoc());
    ASSERT_EQ(score->nstaves(), 4u);
    // The staff at index 2 becomes a system-object staff. Within the range below it has to be
    // written with a staff id that counts from the range's start.
    score->addSystemObjectStaff(score->staff(2));

    rw::WriteInOutData data(score.get());
    WriteRange range;
    // The range starts at the second measure, which holds no key or time signature of its own, and
    // no end measure is set.
    range.startMeasure = score->firstMeasure()->nextMeasure();
    // The range covers staves from index 1 up to, but not including, index 3. The written document
    // has staff ids 1 and 2, and no 3.
    range.startStaff = 1;
    range.endStaff = 3;
    data.ctx.setWriteRange(range);

    orva::ByteArray bytes;
    orva::io::Buffer buf(&bytes);
    buf.open(orva::io::IODevice::WriteOnly);
    ASSERT_TRUE(Writer(nullptr).writeScore(score.get(), &buf, &data));
    const std::string doc(reinterpret_cast<const char*>(bytes.constData()), bytes.size());
    wtLint(doc);

    // The part of the middle staves is written, with only those staves.
    EXPECT_NE(doc.find("<Part id=\"1\">"), std::string::npos);
    EXPECT_NE(doc.find("<trackName>Organ</trackName>"), std::string::npos);
    // Staff ids and system-object staves count from the range's first staff.
    EXPECT_NE(doc.find("<Staff id=\"1\">"), std::string::npos);
    EXPECT_NE(doc.find("<Staff id=\"2\">"), std::string::npos);
    EXPECT_EQ(doc.find("<Staff id=\"3\">"), std::string::npos);
    // The system-object staff at index 2, with the range starting at index 1, is written as
    // staffId 2 - 1 + 1 = 2.
    EXPECT_NE(doc.find("<Instance staffId=\"2\"/>"), std::string::npos);

    // A range starting in the second measure carries the key and time in force there.
    auto back = read(doc);
    ASSERT_EQ(back->nstaves(), 2u);
    const Measure* m = back->firstMeasure();
    ASSERT_NE(m, nullptr);
    const Segment* ks = m->first(SegmentType::KeySig);
    const Segment* ts = m->first(SegmentType::TimeSig);
    ASSERT_NE(ks, nullptr);
    ASSERT_NE(ts, nullptr);
    ASSERT_NE(ks->element(0), nullptr);
    // The key signature must be present and equal Key::D, the key the original first measure set,
    // even though the original second measure wrote none.
    EXPECT_EQ(static_cast<const KeySig*>(ks->element(0))->concertKey(), Key::D);
    ASSERT_NE(ts->element(0), nullptr);
    EXPECT_EQ(static_cast<const TimeSig*>(ts->element(0))->sig(), Fraction(3, 4));
}

// ---------------------------------------------------------------------------------------------
// Clipboard

TEST_F(WriterTests, a_clipboard_measure_has_no_ids_or_voices_and_a_chord_without_selectable_notes_becomes_a_rest)
{
    auto score = read(kWtTiesSlurs);
    Measure* m1 = score->firstMeasure();
    SelectionFilter filter;
    // Notes in chords are filtered away, so a chord left with no selectable notes has to be
    // written as something else.
    filter.setFiltered(NotesInChordSelectionFilterTypes::ALL, false);

    orva::ByteArray bytes;
    orva::io::Buffer buf(&bytes);
    buf.open(orva::io::IODevice::WriteOnly);
    XmlWriter xml(&buf);
    // curTick is passed in and advanced by the writer. After one 4/4 measure it must have moved
    // from 0 to 1/1.
    Fraction curTick(0, 1);
    // The segments from the first of measure one up to the first of measure two, which covers
    // measure one only.
    Writer(nullptr).writeSegments(xml, filter, 0, kVoices, m1->first(), m1->nextMeasure()->first(), true, false,
                                  curTick);
    xml.flush();
    const std::string doc(reinterpret_cast<const char*>(bytes.constData()), bytes.size());

    // A clipboard fragment carries no eid and no voice elements.
    EXPECT_EQ(doc.find("<eid>"), std::string::npos);
    EXPECT_EQ(doc.find("<voice"), std::string::npos);
    // The two-note chord is filtered away whole; the one-note chord stays, with its tie.
    const size_t rest = doc.find("<Rest>");
    ASSERT_NE(rest, std::string::npos);
    // The search starts at the rest, so the half duration found belongs to the rest that stands in
    // for the filtered chord, or to something after it.
    EXPECT_NE(doc.find("<durationType>half</durationType>", rest), std::string::npos);
    EXPECT_NE(doc.find("<Chord>"), std::string::npos);
    EXPECT_NE(doc.find("<ticks_f>1/2</ticks_f>"), std::string::npos);
    EXPECT_EQ(curTick, Fraction(1, 1));
}

// ---------------------------------------------------------------------------------------------
// Container save

TEST_F(WriterTests, a_score_saved_into_a_container_loads_back_with_its_measures)
{
    auto score = read(kWtBeamsTuplets);
    orva::ByteArray bytes;
    {
        orva::io::Buffer buf(&bytes);
        buf.open(orva::io::IODevice::WriteOnly);
        TvxWriter::Params params;
        params.device = &buf;
        // The file path ends in .tvxz, the same name the reader is given below.
        params.filePath = "Saved.tvxz";
        TvxWriter writer(params);
        ASSERT_TRUE(writer.open().success());
        EXPECT_TRUE(TvxSaver(nullptr).writeTvxz(score.get(), writer, false));
        // close() comes before the error check, so anything that fails while closing is counted
        // too.
        writer.close();
        EXPECT_FALSE(writer.hasError());
    }

    orva::io::Buffer rbuf(&bytes);
    TvxReader::Params params;
    params.device = &rbuf;
    params.filePath = "Saved.tvxz";
    TvxReader reader(params);
    ASSERT_TRUE(reader.open().success());
    auto loaded = std::make_unique<MasterScore>();
    rw::ReadInOutData data;
    // The container is loaded back with loadTvxz into a fresh score, and the result must succeed.
    const orva::Ret ret = TvxLoader().loadTvxz(loaded.get(), reader, &data);
    ASSERT_TRUE(ret.success()) << ret.text();
    EXPECT_EQ(loaded->nmeasures(), score->nmeasures());
    // The measure count and the full model must match the score that was saved.
    EXPECT_EQ(wtModel(loaded.get()), wtModel(score.get()));
}

namespace {
// Two measures of two half notes on the upper staff, with the hairpin's markers put where the
// case says; `$S` is a start marker, `$E` an end marker, `LOC` their location.
std::string wtHairpinDoc(const std::string& firstMeasure, const std::string& secondMeasure)
{
    // Both measures go on the upper staff of the piano part, after a 4/4 time signature in the
    // first. The fixed kWtLowerRests fills the lower staff.
    return wtDoc(std::string(kWtPianoPart) + "<Staff id=\"1\"><Measure><voice>"
                 "<TimeSig><sigN>4</sigN><sigD>4</sigD></TimeSig>" + firstMeasure + "</voice></Measure>"
                 "<Measure><voice>" + secondMeasure + "</voice></Measure></Staff>" + kWtLowerRests);
}

std::string wtHairpinStart(const std::string& location)
{
    // A hairpin start marker of subtype 0. Its next location is the offset to where the hairpin
    // ends.
    return "<Spanner type=\"HairPin\"><HairPin><subtype>0</subtype></HairPin><next><location>" + location
           + "</location></next></Spanner>";
}

std::string wtHairpinEnd(const std::string& location)
{
    // A hairpin end marker. Its prev location is the offset back to where the hairpin starts.
    return "<Spanner type=\"HairPin\"><prev><location>" + location + "</location></prev></Spanner>";
}

// A half-note chord of pitch 72. Two of them fill one 4/4 measure.
const char kWtHalf[] = "<Chord><durationType>half</durationType><Note><pitch>72</pitch><tpc>14</tpc></Note></Chord>";
}

// A bar line's tick is the end of one measure and the start of the next; a time-tick anchor at
// the end of the first, or beside a chord of the same tick, must not make a line's start or end
// be written a second time (read back, a second marker pairs with another line's).
TEST_F(WriterTests, a_hairpin_at_a_bar_line_or_beside_a_time_tick_anchor_is_written_once)
{
    // With two half notes per 4/4 measure, the ticks step by 960. The first bar line is at 1920
    // and the end of the score at 3840.
    const std::string h = kWtHalf;
    struct Case {
        std::string doc;
        // Index 0 is the first measure and 1 the second; -1 means no anchor is created.
        int anchorMeasure;   // -1: no anchor
        Fraction anchorTick;   // within that measure
        int tick;
        int tick2;
        const char* label;
    };
    // The start marker comes before the first chord of measure two, so the hairpin starts at 1920,
    // the bar line. Its +1/2 reaches 2880, where the end marker stands before the second chord.
    const std::string startsAtBarLine = wtHairpinDoc(h + h, wtHairpinStart("<fractions>1/2</fractions>") + h
                                                     + wtHairpinEnd("<fractions>-1/2</fractions>") + h);
    // The start marker comes after the first half of measure one, at 960. One measure minus a half
    // gives 960 + 1920 - 960 = 1920, so the hairpin ends at the bar line.
    const std::string endsAtBarLine
        = wtHairpinDoc(h + wtHairpinStart("<measures>1</measures><fractions>-1/2</fractions>") + h,
                       wtHairpinEnd("<measures>-1</measures><fractions>1/2</fractions>") + h + h);
    // The hairpin runs from 2880 to the end of the last chord, at 3840, which is also the end of
    // the score.
    const std::string endsAtScoreEnd = wtHairpinDoc(h + h, h + wtHairpinStart("<fractions>1/2</fractions>") + h
                                                    + wtHairpinEnd("<fractions>-1/2</fractions>"));
    // Each case sets down an anchor, where there is one, at the same tick as one of the hairpin's
    // ends. An anchor at 1/1 of the first measure lies at 1920, the bar line's tick.
    const Case cases[] = {
        { startsAtBarLine, 0, Fraction(1, 1), 1920, 2880, "starts at a bar line, anchor at the end of the measure before" },
        { startsAtBarLine, 1, Fraction(0, 1), 1920, 2880, "starts at a chord beside an anchor of its tick" },
        { endsAtBarLine, 0, Fraction(1, 1), 960, 1920, "ends at a bar line, anchor at the end of the measure before" },
        { endsAtBarLine, -1, Fraction(0, 1), 960, 1920, "ends at a bar line, no anchor" },
        { endsAtScoreEnd, 1, Fraction(1, 1), 2880, 3840, "ends at the end of the score, anchor there" },
        { endsAtScoreEnd, -1, Fraction(0, 1), 2880, 3840, "ends at the end of the score, no anchor" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto score = read(c.doc);
        if (c.anchorMeasure >= 0) {
            // The anchor's measure is the first when the case gives 0 and the second otherwise.
            Measure* m = c.anchorMeasure == 0 ? score->firstMeasure() : score->firstMeasure()->nextMeasure();
            ASSERT_TRUE(m);
            // An anchor is created on track 0 at the case's tick within that measure, and must be
            // created, so the case tests what it says.
            ASSERT_TRUE(EditTimeTickAnchors::createTimeTickAnchor(m, c.anchorTick, 0));
        }
        const std::string written = write(score.get());
        size_t starts = 0;
        size_t ends = 0;
        // Only a start marker holds a <HairPin> element, so this counts the hairpin starts
        // written.
        for (size_t at = written.find("<HairPin>"); at != std::string::npos; at = written.find("<HairPin>", at + 1)) {
            ++starts;
        }
        // These documents hold no spanner besides the hairpin, so each <prev> is a hairpin end
        // marker.
        for (size_t at = written.find("<prev>"); at != std::string::npos; at = written.find("<prev>", at + 1)) {
            ++ends;
        }
        EXPECT_EQ(starts, 1u);
        EXPECT_EQ(ends, 1u);

        // Written once, each marker must also read back to a hairpin at the case's ticks, not one
        // paired with a stray second marker.
        auto again = read(written);
        const Spanner* hairpin = wtSpanner(again.get(), ElementType::HAIRPIN);
        ASSERT_TRUE(hairpin);
        EXPECT_EQ(hairpin->tick().ticks(), c.tick);
        EXPECT_EQ(hairpin->tick2().ticks(), c.tick2);
    }
}
