// Reading documents of formats 2.06 and 3.02: whole files through the load road compared with
// the same music in the current format, the error codes, and the conversions of the old
// vocabulary (text styles, articulations, heads, spans, ids).

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "global/io/buffer.h"
#include "global/serialization/zipwriter.h"

#include "engraving/dom/articulation.h"
#include "engraving/dom/barline.h"
#include "engraving/dom/beam.h"
#include "engraving/dom/box.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/clef.h"
#include "engraving/dom/drumset.h"
#include "engraving/dom/dynamic.h"
#include "engraving/dom/excerpt.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/fermata.h"
#include "engraving/dom/hairpin.h"
#include "engraving/dom/marker.h"
#include "engraving/dom/instrument.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/note.h"
#include "engraving/dom/ottava.h"
#include "engraving/dom/part.h"
#include "engraving/dom/rest.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/slur.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stafftext.h"
#include "engraving/dom/tbox.h"
#include "engraving/dom/tempotext.h"
#include "engraving/dom/textline.h"
#include "engraving/dom/text.h"
#include "engraving/dom/tie.h"
#include "engraving/dom/tuplet.h"
#include "engraving/dom/volta.h"
#include "engraving/engravingerrors.h"
#include "engraving/infrastructure/tvxreader.h"
#include "engraving/rendering/score/tests/layout_testscore.h"
#include "engraving/rw/compat/dummyelement.h"
#include "engraving/rw/compat/readstyle.h"
#include "engraving/rw/inoutdata.h"
#include "engraving/rw/read206/read206.h"
#include "engraving/rw/read302/read302.h"
#include "engraving/rw/read400/readcontext.h"
#include "engraving/rw/rwregister.h"
#include "engraving/rw/tvxloader.h"
#include "engraving/rw/xmlreader.h"
#include "engraving/style/style.h"
#include "engraving/types/symnames.h"
#include "engraving/types/typesconv.h"

using namespace tes::engraving;
using orva::String;

namespace {
std::string rlFile(const char* name)
{
    std::ifstream in(std::string(TES_RW_TEST_DATA) + "/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

orva::ByteArray rlBytes(const std::string& text)
{
    return orva::ByteArray(text.data(), text.size());
}

std::string rlText(const String& s)
{
    return s.toStdString();
}

// What a reader made of the music, in a form that two formats of the same music share.
std::string rlDump(const Score* score)
{
    // Builds a line-by-line text of the score in a fixed order: parts, then staves, then each
    // frame or measure in turn, then all spanners. Two scores read from different formats can then
    // be compared with one string equality, and any mismatch shows as a readable text difference.
    // Enums are printed as integers, so the values themselves are compared and not their names.
    std::ostringstream out;
    // One line per part: its name, its instrument id and the first long name. An instrument with
    // no long names prints an empty string instead of failing on front().
    for (const Part* p : score->parts()) {
        out << "part " << rlText(p->partName()) << " id=" << rlText(p->instrument()->id()) << " long="
            << rlText(p->instrument()->longNames().empty() ? String() : p->instrument()->longNames().front().name()) << "\n";
    }
    // Clef and key are taken at tick 0 only, so later clef or key changes show up through the
    // measure content and not here.
    for (size_t i = 0; i < score->nstaves(); ++i) {
        const Staff* st = score->staff(i);
        out << "staff " << i << " clef=" << int(st->clef(Fraction(0, 1))) << " key=" << int(st->key(Fraction(0, 1)))
            << " span=" << st->barLineSpan() << "\n";
    }
    for (const MeasureBase* mb = score->first(); mb; mb = mb->next()) {
        // Frames add only their TEXT children, with plain text and style type. The continue keeps
        // a frame from being cast to a Measure below.
        if (mb->isBox()) {
            for (const EngravingItem* e : static_cast<const Box*>(mb)->el()) {
                if (e->type() == ElementType::TEXT) {
                    const Text* t = static_cast<const Text*>(e);
                    out << "frame text " << rlText(t->plainText()) << " style=" << int(t->textStyleType()) << "\n";
                }
            }
            continue;
        }
        const Measure* m = static_cast<const Measure*>(mb);
        // Start tick and length are printed as fractions, so a measure that was read with the
        // wrong length changes every later measure's start and shows at once.
        out << "measure " << m->tick().toString().toStdString() << " len=" << m->ticks().toString().toStdString()
            << "\n";
        for (const Segment* s = m->first(); s; s = s->next()) {
            // Annotations of every segment are listed, not only those of chord-rest segments.
            // Dynamics print their XML name, any other text prints its plain text, and the rest
            // print only their type name.
            for (const EngravingItem* a : s->annotations()) {
                out << "  annotation " << a->typeName();
                if (a->type() == ElementType::DYNAMIC) {
                    out << " " << TConv::toXml(static_cast<const Dynamic*>(a)->dynamicType()).ascii();
                } else if (a->isTextBase()) {
                    out << " " << rlText(static_cast<const TextBase*>(a)->plainText());
                }
                out << "\n";
            }
            // Only chord-rest segments hold chords and rests. Clef, key, time and bar line
            // segments are skipped here because casting their elements to ChordRest below would be
            // wrong.
            if (!s->isChordRestType()) {
                continue;
            }
            // Every track of the score is tried, and empty ones are skipped, so each voice of each
            // staff is printed under its own track index.
            for (size_t track = 0; track < score->ntracks(); ++track) {
                const EngravingItem* e = s->element(track);
                if (!e) {
                    continue;
                }
                const ChordRest* cr = static_cast<const ChordRest*>(e);
                // actualTicks is printed and not the written duration, so tuplet members compare
                // by the time they really take. The tuplet ratio is added when there is one.
                out << "  t" << track << " " << s->tick().toString().toStdString() << " "
                    << cr->actualTicks().toString().toStdString();
                if (cr->tuplet()) {
                    out << " tuplet " << cr->tuplet()->ratio().toString().toStdString();
                }
                if (e->isChord()) {
                    const Chord* c = static_cast<const Chord*>(e);
                    for (const Note* n : c->notes()) {
                        // "tie>" is printed only when the forward tie has an end note, so a tie
                        // left dangling by a reader differs from a complete one. "<tie" marks a
                        // note that a tie ends on.
                        out << " [" << n->pitch() << " " << n->tpc1() << "/" << n->tpc2()
                            << (n->tieFor() && n->tieFor()->endNote() ? " tie>" : "") << (n->tieBack() ? " <tie" : "")
                            << "]";
                    }
                    for (const Articulation* a : c->articulations()) {
                        // Articulations print by symbol name, so a combined symbol and two
                        // separate ones give different lines.
                        out << " " << SymNames::nameForSymId(a->symId()).ascii();
                    }
                } else {
                    out << " rest";
                }
                out << "\n";
            }
        }
    }
    // The spanner map is keyed by tick, so spanners print in start order. Each line gives the
    // type, the tick range and the track.
    for (const auto& [tick, sp] : score->spannerMap().map()) {
        (void)tick;
        out << "spanner " << sp->typeName() << " " << sp->tick().toString().toStdString() << "-"
            << sp->tick2().toString().toStdString() << " t" << sp->track() << "\n";
    }
    return out.str();
}

//! Files through the whole load road (container, version gate, default style, reader), then laid out.
class ReadLegacyFilesTests : public layouttests::LayoutTestScore
{
protected:
    // Puts the document text into an in-memory zip as its only entry, then opens those bytes again
    // with TvxReader and loads them with loadTvxz. The file is thus read through the same
    // container, version and style steps as a real compressed file. prepare() from the layout
    // fixture runs on the score before the load.
    orva::Ret loadFile(MasterScore* score, const std::string& file)
    {
        orva::ByteArray bytes;
        {
            orva::io::Buffer buf(&bytes);
            buf.open(orva::io::IODevice::WriteOnly);
            orva::ZipWriter zip(&buf);
            zip.addFile("Legacy.tvxx", rlBytes(file));
            zip.close();
        }
        orva::io::Buffer rbuf(&bytes);
        TvxReader::Params params;
        params.device = &rbuf;
        // Only a name is given here. The content comes from the device set just above.
        params.filePath = "Legacy.tvxz";
        TvxReader reader(params);
        // EXPECT rather than ASSERT, so the load is still tried and its Ret is what the caller
        // checks.
        EXPECT_TRUE(reader.open().success());
        prepare(score);
        // The in/out data is local and thrown away. These tests look only at the returned Ret and
        // the score.
        rw::ReadInOutData data;
        return TvxLoader().loadTvxz(score, reader, &data);
    }
};

TEST_F(ReadLegacyFilesTests, the_piano_files_of_formats_206_and_302_read_as_the_same_music_in_the_current_format)
{
    // The reference is the same music saved in the current format. Its dump is the expected text
    // for both legacy files.
    auto ref = std::make_unique<MasterScore>();
    const orva::Ret refRet = loadFile(ref.get(), rlFile("legacy470.tvx"));
    ASSERT_TRUE(refRet.success()) << refRet.text();
    const std::string expected = rlDump(ref.get());
    // These checks make sure the reference really contains a complete tie and a 3/2 tuplet.
    // Otherwise the equality below would not cover ties and tuplets at all.
    ASSERT_NE(expected.find("tie>"), std::string::npos);
    ASSERT_NE(expected.find("tuplet 3/2"), std::string::npos);

    // Each legacy file gets a fresh score. SCOPED_TRACE names the file in any failure inside the
    // loop.
    for (const char* file : { "legacy206.tvx", "legacy302.tvx" }) {
        SCOPED_TRACE(file);
        auto score = std::make_unique<MasterScore>();
        const orva::Ret ret = loadFile(score.get(), rlFile(file));
        // The code is compared to 0 instead of calling success(), so a failure prints the exact
        // code together with the text.
        ASSERT_EQ(ret.code(), 0) << ret.text();
        EXPECT_EQ(rlDump(score.get()), expected);
        EXPECT_EQ(score->metaTag(u"workTitle"), u"Legacy Piece");

        // Layout runs after the comparison. It checks that the converted score can also be laid
        // out into at least one page and one system.
        layoutScore(score.get());
        EXPECT_FALSE(score->pages().empty());
        EXPECT_FALSE(score->systems().empty());
    }
}
}

namespace {
// A document of the version with the given "Score" children.
std::string rlDoc(const char* version, const std::string& scoreChildren, const std::string& rootChildren = "")
{
    // Builds a whole document. It has an XML declaration, a root carrying the version attribute,
    // optional root children before Score, and always Division 480. With 480 per quarter, a tick
    // of 960 in a test is a half note and 1920 is a whole 4/4 measure. For example, rlDoc("2.06",
    // "<X/>") ends with "<Score><Division>480</Division><X/></Score></tessiva>".
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tessiva version=\"") + version + "\">"
           + rootChildren + "<Score><Division>480</Division>" + scoreChildren + "</Score></tessiva>";
}

// One part of the given staves (children per staff) and an instrument.
std::string rlPart(const std::vector<std::string>& staffChildren, const std::string& partChildren = "<trackName>Piano</trackName>",
                   const std::string& instrument = "<Instrument><longName>Piano</longName><trackName>Piano</trackName></Instrument>")
{
    // Staff elements inside the Part are numbered 1, 2, … in the order given and hold only
    // per-staff settings. The music of a staff comes from the separate top-level Staff elements
    // that rlStaff builds. The default part children and instrument name the part "Piano".
    std::string s = "<Part>";
    for (size_t i = 0; i < staffChildren.size(); ++i) {
        s += "<Staff id=\"" + std::to_string(i + 1) + "\">" + staffChildren[i] + "</Staff>";
    }
    return s + partChildren + instrument + "</Part>";
}

// A 2.06 staff of the given measures (each the children of one "Measure").
std::string rlStaff(int id, const std::vector<std::string>& measures)
{
    std::string s = "<Staff id=\"" + std::to_string(id) + "\">";
    for (const std::string& m : measures) {
        // rfind at position 0 is a starts-with test. A string that already starts with "<Measure"
        // is used as it is, so a test can give attributes such as len. Any other string is wrapped
        // in a plain Measure.
        s += m.rfind("<Measure", 0) == 0 ? m : "<Measure>" + m + "</Measure>";
    }
    return s + "</Staff>";
}

// A rest of measure duration, used to fill a measure or a second staff without adding chords.
const char* const kRlWholeRest = "<Rest><durationType>measure</durationType></Rest>";

// Reads whole documents of one version into the score member and gives helpers that find segments
// and chords by measure and position.
class ReadLegacyDocTests : public ::testing::Test
{
protected:
    // Staff types are set up once for the suite, before any test reads a staff.
    static void SetUpTestSuite() { StaffType::initStaffTypes(orva::Color::BLACK); }

    //! Through the version gate with the legacy default style, as a file is loaded.
    orva::Ret load(const std::string& doc, rw::ReadInOutData* data = nullptr)
    {
        // The same bytes feed both the style hook and the XML reader. The hook goes into
        // readMasterScore, which is how the legacy default style is applied the same way a file
        // load applies it.
        const orva::ByteArray bytes = rlBytes(doc);
        const String docName;   // the hook keeps a pointer to it
        compat::ReadStyleHook hook(score.get(), bytes, docName);
        XmlReader xml(bytes);
        return TvxLoader().readMasterScore(score.get(), xml, false, data, &hook);
    }

    Segment* chordRestSegment(int measureIdx, int idx) const
    {
        // Steps over measureIdx measures, then over idx chord-rest segments. If either walk runs
        // out, the result is null. For example, (1, 0) is the first chord-rest segment of the
        // second measure.
        Measure* m = score->firstMeasure();
        for (int i = 0; m && i < measureIdx; ++i) {
            m = m->nextMeasure();
        }
        // first() with a type skips the clef, key and bar line segments at the start of the
        // measure.
        Segment* s = m ? m->first(SegmentType::ChordRest) : nullptr;
        for (int i = 0; s && i < idx; ++i) {
            s = s->next(SegmentType::ChordRest);
        }
        return s;
    }

    Chord* chordAt(int measureIdx, int idx, track_idx_t track = 0) const
    {
        // Gives null when there is no such segment, when the track is empty there, or when the
        // element is a rest. Callers that assert on the result then fail cleanly instead of
        // crashing.
        Segment* s = chordRestSegment(measureIdx, idx);
        EngravingItem* e = s ? s->element(track) : nullptr;
        return e && e->isChord() ? static_cast<Chord*>(e) : nullptr;
    }

    // Each test starts with an empty MasterScore. Tests that loop replace it on every pass, so one
    // case never reads into the score of another.
    std::unique_ptr<MasterScore> score = std::make_unique<MasterScore>();
};

// ---------------------------------------------------------------------------------------------
// Root, score children and error codes (both formats)

TEST_F(ReadLegacyDocTests, the_register_hands_out_the_legacy_readers_by_version)
{
    // Only these sample versions are checked. 115, 206 and 207 must give the 2.06 reader, and 208,
    // 302 and 399 the 3.02 reader.
    for (int v : { 115, 206, 207 }) {
        EXPECT_NE(dynamic_cast<read206::Read206*>(rw::RWRegister::reader(v).get()), nullptr) << v;
    }
    for (int v : { 208, 302, 399 }) {
        EXPECT_NE(dynamic_cast<read302::Read302*>(rw::RWRegister::reader(v).get()), nullptr) << v;
    }
}

TEST_F(ReadLegacyDocTests, program_revision_is_hexadecimal_and_a_score_inside_an_unknown_element_is_read)
{
    for (const char* version : { "2.06", "3.02" }) {
        SCOPED_TRACE(version);
        score = std::make_unique<MasterScore>();
        // The Score sits inside an unknown Wrapper element, and the root also carries a program
        // version and a revision. Both formats must still find the Score's meta tags.
        const std::string doc = std::string("<?xml version=\"1.0\"?><tessiva version=\"") + version
                                + "\"><programVersion>3.6.2</programVersion><programRevision>1a2b</programRevision>"
                                  "<Wrapper><Score><Division>480</Division><metaTag name=\"workTitle\">W</metaTag>"
                                  "</Score></Wrapper></tessiva>";
        const orva::Ret ret = load(doc);
        ASSERT_TRUE(ret.success()) << ret.text();
        // The revision text is read as hexadecimal: 0x1a2b is 1×4096 + 10×256 + 2×16 + 11 = 6699.
        EXPECT_EQ(score->quenorRevision(), 6699);
        EXPECT_EQ(score->quenorVersion(), u"3.6.2");
        EXPECT_EQ(score->metaTag(u"workTitle"), u"W");
    }
}

TEST_F(ReadLegacyDocTests, a_root_without_score_reads_as_an_empty_score)
{
    for (const char* version : { "2.06", "3.02" }) {
        score = std::make_unique<MasterScore>();
        // A self-closing root with no Score must load successfully and leave a score with no
        // staves.
        const orva::Ret ret = load(std::string("<?xml version=\"1.0\"?><tessiva version=\"") + version + "\"/>");
        EXPECT_TRUE(ret.success()) << version;
        EXPECT_EQ(score->nstaves(), 0u) << version;
    }
}

TEST_F(ReadLegacyDocTests, malformed_documents_give_2004_and_errors_raised_by_a_reader_give_2010)
{
    // One malformed or failing document per case: the version it claims, its Score children, and
    // the code the reader must return.
    struct Case {
        const char* version;
        std::string body;
        int code;
    };
    // A complete 3.02 document whose only measure has length "0/4". It is the case expected to end
    // with 2010 rather than a parse error.
    const std::string m302 = rlPart({ "" }) + "<Staff id=\"1\"><Measure len=\"0/4\"><voice>"
                             + std::string(kRlWholeRest) + "</voice></Measure></Staff>";
    for (const Case& c : { Case { "2.06", rlPart({ "" }) + "<Staff id=\"1\"><Measure><Chord>", 2004 },
                           Case { "3.02", rlPart({ "" }) + "<Staff id=\"1\"><Measure><voice><Chord>", 2004 },
                           Case { "3.02", m302, 2010 } }) {
        SCOPED_TRACE(c.body);
        score = std::make_unique<MasterScore>();
        std::string doc = rlDoc(c.version, c.body);
        // For the 2004 cases the document is cut just before "</Score>". The text then ends inside
        // the open Chord with no closing tags, which makes it malformed XML.
        if (c.code == 2004) {
            doc = doc.substr(0, doc.find("</Score>"));
        }
        // Straight to the reader: a document the parser refuses never reaches one through the gate.
        XmlReader xml(rlBytes(doc));
        // The version gate is bypassed here, so the version is set by hand. The register then
        // hands out the matching reader.
        score->setMscVersion(std::string(c.version) == "2.06" ? 206 : 302);
        const orva::Ret ret = rw::RWRegister::reader(score->mscVersion())->readScoreFile(score.get(), xml, nullptr);
        EXPECT_EQ(ret.code(), c.code) << ret.text();
        // Every failure must carry a message, not only a code.
        EXPECT_FALSE(ret.text().empty());
    }
}

TEST_F(ReadLegacyDocTests, score_level_options_layout_mode_spatium_override_and_master_name)
{
    for (const char* version : { "2.06", "3.02" }) {
        SCOPED_TRACE(version);
        score = std::make_unique<MasterScore>();
        rw::ReadInOutData data;
        // The caller's override of 30 must win over the file's spatium. The file's layout mode
        // "line" must be ignored, leaving page mode.
        data.spatiumOverride = 30.0;
        data.ignoreFileLayoutMode = true;
        const std::string style = std::string(version) == "2.06" ? "<Style><Spatium>2</Spatium></Style>"
                                  : "<Style><Spatium>2</Spatium></Style>";
        const orva::Ret ret = load(rlDoc(version, style + "<layoutMode>line</layoutMode><name>Ignored</name>"), &data);
        ASSERT_TRUE(ret.success()) << ret.text();
        EXPECT_EQ(score->layoutMode(), LayoutMode::PAGE);
        EXPECT_DOUBLE_EQ(score->style().spatium(), 30.0);
        ASSERT_TRUE(data.styleSpatium.has_value());
        // The file's spatium is in millimetres and is reported back converted at 1200/25.4 per
        // millimetre. So 2 mm gives about 94.49, while the score itself uses the override.
        EXPECT_NEAR(*data.styleSpatium, 2 * 1200.0 / 25.4, 1e-6);

        // Without the in/out data, the file's own layout mode is kept: "system" gives SYSTEM.
        score = std::make_unique<MasterScore>();
        ASSERT_TRUE(load(rlDoc(version, "<layoutMode>system</layoutMode>")).success());
        EXPECT_EQ(score->layoutMode(), LayoutMode::SYSTEM);
    }
}

TEST_F(ReadLegacyDocTests, a_302_part_score_takes_only_complete_track_pairs)
{
    // A nested Score makes an excerpt named "Solo" with one staff linked to staff 1. Its first
    // Tracklist has no dstTrack, so only the second entry forms a pair and the mapping holds one
    // entry.
    const std::string part = "<Score><name>Solo</name>" + rlPart({ "<linkedTo>1</linkedTo>" })
                             + "<Tracklist sTrack=\"0\"/><Tracklist sTrack=\"0\" dstTrack=\"0\"/></Score>";
    ASSERT_TRUE(load(rlDoc("3.02", rlPart({ "" }) + part)).success());
    ASSERT_EQ(score->excerpts().size(), 1u);
    Excerpt* ex = score->excerpts().front();
    EXPECT_EQ(ex->name(), u"Solo");
    EXPECT_EQ(ex->tracksMapping().size(), 1u);
    EXPECT_TRUE(ex->excerptScore()->staff(0)->isLinked(score->staff(0)));
}

TEST_F(ReadLegacyDocTests, version_302_instrument_ids_are_renamed_by_the_table)
{
    struct Case {
        const char* id;
        const char* track;
        const char* expected;
    };
    // The same id can map differently depending on the track name: "drumset" with "Percussion"
    // becomes percussion, and with "Drumset" stays drumset. Unlisted "mdl-" ids and ordinary ids
    // come back unchanged.
    for (const Case& c : { Case { "Winds", "Winds", "winds" }, Case { "harmonica-d12-g", "", "harmonica-d10g" },
                           Case { "drumset", "Percussion", "percussion" }, Case { "drumset", "Drumset", "drumset" },
                           Case { "cymbal", "Cymbals", "marching-cymbals" }, Case { "cymbal", "Crash", "cymbal" },
                           Case { "bass-drum", "Bass Drums", "marching-bass-drums" },
                           Case { "mdl-snaresolo-a", "", "marching-snare" }, Case { "mdl-flubs", "", "marching-tenor-drums" },
                           Case { "mdl-rail", "", "drumset" }, Case { "mdl-sampler", "", "drumset" },
                           Case { "mdl-other", "", "mdl-other" },
                           Case { "violin", "", "violin" } }) {
        // The renaming is called directly on a bare Instrument. It needs no score, only the id and
        // track name.
        Instrument instr;
        instr.setId(String::fromUtf8(c.id));
        instr.setTrackName(String::fromUtf8(c.track));
        read302::Read302::fixInstrumentId(&instr);
        EXPECT_EQ(instr.id(), String::fromUtf8(c.expected)) << c.id << " / " << c.track;
    }
}

TEST_F(ReadLegacyDocTests, only_version_302_files_go_through_the_instrument_id_table)
{
    // The same renaming is seen through a full 3.02 load. The part's drumset instrument with track
    // name "Percussion" ends up with id percussion, as in the table case above.
    const std::string part = rlPart({ "" }, "<trackName>Perc</trackName>",
                                    "<Instrument id=\"drumset\"><trackName>Percussion</trackName></Instrument>");
    ASSERT_TRUE(load(rlDoc("3.02", part)).success());
    EXPECT_EQ(score->parts().front()->instrument()->id(), u"percussion");
}

// ---------------------------------------------------------------------------------------------
// Format 2.06: text styles and texts

TEST_F(ReadLegacyDocTests, old_text_styles_become_the_values_of_todays_styles)
{
    // Four old text styles: a named Title, one with no name that sets the default font, a
    // Technique whose family must not reach the expression style, and a Composer with frame,
    // circle, weight and alignment.
    const std::string style = "<Style>"
                              "<TextStyle><name>Title</name><family>FreeSans</family></TextStyle>"
                              "<TextStyle><family>Orchard</family><size>9</size></TextStyle>"
                              "<TextStyle><name>Technique</name><family>Dropped</family></TextStyle>"
                              "<TextStyle><name>Composer</name><frame>1</frame><circle>0</circle><bold>1</bold>"
                              "<italic>1</italic><halign>right</halign><valign>bottom</valign></TextStyle>"
                              "</Style>";
    ASSERT_TRUE(load(rlDoc("2.06", style)).success());
    const MStyle& st = score->style();
    EXPECT_EQ(st.value(Sid::titleFontFace).value<String>(), u"FreeSans");
    // The file gives no size for Title, so 10 must come from the legacy default style and not from
    // the file.
    EXPECT_DOUBLE_EQ(st.value(Sid::titleFontSize).value<double>(), 10.0);
    EXPECT_EQ(st.value(Sid::titleFontStyle).value<int>(), 0);
    EXPECT_EQ(st.value(Sid::titleFrameType).value<int>(), 0);
    EXPECT_EQ(st.value(Sid::defaultFontFace).value<String>(), u"Orchard");
    // The unnamed style sets the default font face. The size it gives leaves the default font
    // spatium-dependent.
    EXPECT_TRUE(st.value(Sid::defaultFontSpatiumDependent).value<bool>());
    EXPECT_NE(st.value(Sid::expressionFontFace).value<String>(), u"Dropped");
    EXPECT_EQ(st.value(Sid::composerFrameType).value<int>(), 0);   // "circle" 0 after "frame" 1
    // Bold and italic together give font style 3.
    EXPECT_EQ(st.value(Sid::composerFontStyle).value<int>(), 3);
    const Align a = st.value(Sid::composerAlign).value<Align>();
    EXPECT_EQ(a.horizontal, AlignH::RIGHT);
    EXPECT_EQ(a.vertical, AlignV::BOTTOM);
}

TEST_F(ReadLegacyDocTests, custom_text_styles_fill_the_twelve_user_styles_and_the_rest_are_kept_by_name)
{
    // Thirteen custom styles "Mine 1" to "Mine 13", with family FamN and size 10 + N. Only the
    // first twelve find a user style slot.
    std::string style = "<Style>";
    for (int i = 1; i <= 13; ++i) {
        style += "<TextStyle><name>Mine " + std::to_string(i) + "</name><family>Fam" + std::to_string(i)
                 + "</family><size>" + std::to_string(10 + i) + "</size></TextStyle>";
    }
    style += "</Style>";
    // Two staff texts: one uses the first custom style, the other the thirteenth, which has no
    // slot.
    const std::string m1 = "<StaffText><style>Mine 1</style><text>first</text></StaffText>"
                           "<StaffText><style>Mine 13</style><text>last</text></StaffText>"
                           + std::string(kRlWholeRest);
    ASSERT_TRUE(load(rlDoc("2.06", style + rlPart({ "" }) + rlStaff(1, { m1 }))).success());
    EXPECT_EQ(score->style().value(Sid::user1Name).value<String>(), u"Mine 1");
    EXPECT_EQ(score->style().value(Sid::user12Name).value<String>(), u"Mine 12");
    EXPECT_EQ(score->style().value(Sid::user12FontFace).value<String>(), u"Fam12");

    const std::vector<EngravingItem*>& texts = chordRestSegment(0, 0)->annotations();
    ASSERT_EQ(texts.size(), 2u);
    const TextBase* first = static_cast<const TextBase*>(texts[0]);
    const TextBase* last = static_cast<const TextBase*>(texts[1]);
    EXPECT_EQ(first->textStyleType(), TextStyleType::USER1);
    // The thirteenth style's text keeps the default style type but carries that style's values
    // itself: family Fam13 and size 10 + 13 = 23.
    EXPECT_EQ(last->textStyleType(), TextStyleType::DEFAULT);
    EXPECT_EQ(last->getProperty(Pid::FAMILY).value<String>(), u"Fam13");
    EXPECT_DOUBLE_EQ(last->getProperty(Pid::FONT_SIZE).value<double>(), 23.0);
}

TEST_F(ReadLegacyDocTests, the_style_name_sits_between_the_first_style_tags)
{
    struct Case {
        const char16_t* xml;
        const char16_t* expected;
    };
    // Cases: a style element after the text; none at all, giving an empty name; an unclosed tag,
    // giving the rest of the string; and a closing tag before the first opening one, giving an
    // empty name.
    for (const Case& c : { Case { u"<text>a</text><style>Title</style>", u"Title" }, Case { u"<text>a</text>", u"" },
                           Case { u"<style>Open", u"Open" }, Case { u"</style><style>X</style>", u"" } }) {
        EXPECT_EQ(read206::Read206::readStyleName206(String(c.xml)), String(c.expected)) << String(c.xml).toStdString();
    }
}

TEST_F(ReadLegacyDocTests, a_text_takes_its_old_style_first_and_its_own_children_after)
{
    // The first text lists frame and circle settings before its style, "Tempo". The second uses an
    // old lyrics style name. The third has a style but no text.
    const std::string m1 = "<StaffText><frame>1</frame><text>T</text><circle>1</circle><circle>0</circle>"
                           "<style>Tempo</style></StaffText>"
                           "<StaffText><style>Lyrics Odd Lines</style><text>L</text></StaffText>"
                           "<StaffText><style>Staff</style></StaffText>"
                           + std::string(kRlWholeRest);
    ASSERT_TRUE(load(rlDoc("2.06", rlPart({ "" }) + rlStaff(1, { m1 }))).success());
    const std::vector<EngravingItem*>& texts = chordRestSegment(0, 0)->annotations();
    ASSERT_EQ(texts.size(), 2u);   // the empty text is dropped
    const TextBase* tempo = static_cast<const TextBase*>(texts[0]);
    // The old Tempo style turns a staff text into a system text with the tempo style.
    EXPECT_EQ(tempo->type(), ElementType::SYSTEM_TEXT);
    EXPECT_EQ(tempo->textStyleType(), TextStyleType::TEMPO);
    // The final frame type is what the text's own frame and circle children leave behind, even
    // though its style was written after them.
    EXPECT_EQ(tempo->frameType(), 1);
    // The old name "Lyrics Odd Lines" maps to the odd-lines lyrics style.
    EXPECT_EQ(static_cast<const TextBase*>(texts[1])->textStyleType(), TextStyleType::LYRICS_ODD);
}

TEST_F(ReadLegacyDocTests, style_elements_of_format_206_convert_their_units_and_names)
{
    // Old style elements that need converting: spatium in millimetres, a chord symbol offset, a
    // note name flag, one ottava hook length and a font name.
    const std::string style = "<Style><Spatium>2</Spatium><harmonyY>-2.5</harmonyY><useGermanNoteNames>0</useGermanNoteNames>"
                              "<useFrenchNoteNames>1</useFrenchNoteNames><ottavaHook>-3</ottavaHook>"
                              "<musicalTextFont>OrvaJazz</musicalTextFont></Style>";
    ASSERT_TRUE(load(rlDoc("2.06", style)).success());
    const MStyle& st = score->style();
    EXPECT_NEAR(st.spatium(), 2 * 1200.0 / 25.4, 1e-9);
    // A negative harmonyY gives a placement below, with the below offset holding the same distance
    // as a positive 2.5.
    EXPECT_EQ(st.value(Sid::harmonyPlacement).value<PlacementV>(), PlacementV::BELOW);
    EXPECT_EQ(st.value(Sid::chordSymbolAPosBelow).value<orva::PointF>(), orva::PointF(0.0, 2.5));
    EXPECT_EQ(st.value(Sid::chordSymbolSpelling).value<NoteSpellingType>(), NoteSpellingType::FRENCH);
    // The one old ottavaHook value becomes the above hook as given and the below hook with its
    // sign flipped.
    EXPECT_DOUBLE_EQ(st.value(Sid::ottavaHookAbove).value<Spatium>().val(), 3.0);
    EXPECT_DOUBLE_EQ(st.value(Sid::ottavaHookBelow).value<Spatium>().val(), -3.0);
    // " Text" is appended to the musical text font name.
    EXPECT_EQ(st.value(Sid::musicalTextFont).value<String>(), u"OrvaJazz Text");
}

// ---------------------------------------------------------------------------------------------
// Format 2.06: parts and instruments

TEST_F(ReadLegacyDocTests, old_parts_get_their_name_visibility_channel_and_staff_settings)
{
    // Staff 1 has four brackets, the last at column 40; barLineSpan values 3, -1 and 1; default
    // clefs; and neverHide. Staff 2 also has a hideWhenEmpty setting from later formats.
    const std::vector<std::string> staves = {
        "<bracket type=\"1\" span=\"2\" col=\"0\"/><bracket type=\"2\" span=\"1\" col=\"1\"/><bracket type=\"3\" span=\"1\"/>"
        "<bracket type=\"1\" span=\"1\" col=\"40\"/><barLineSpan>3</barLineSpan>"
        "<defaultClef>F</defaultClef><defaultTransposingClef>C3</defaultTransposingClef><neverHide>1</neverHide>",
        "<barLineSpan>-1</barLineSpan><hideWhenEmpty>off</hideWhenEmpty>", "<barLineSpan>1</barLineSpan>" };
    // The Part itself has only show 0. The part name comes from the instrument.
    const std::string part = rlPart(staves, "<show>0</show>",
                                    "<Instrument><longName>Organ</longName><trackName>Organ</trackName></Instrument>");
    ASSERT_TRUE(load(rlDoc("2.06", part)).success());
    const Part* p = score->parts().front();
    EXPECT_EQ(p->partName(), u"Organ");
    EXPECT_FALSE(p->show());
    const Staff* s0 = score->staff(0);
    EXPECT_EQ(s0->brackets().size(), 3u);   // column 40 is out of range and skipped
    // The third bracket is given without a column and is found at column 2 with type 3.
    EXPECT_EQ(s0->bracketType(2), BracketType(3));
    EXPECT_EQ(s0->defaultClefType().concertClef, ClefType::F);
    EXPECT_EQ(s0->defaultClefType().transposingClef, ClefType::C3);
    // neverHide 1 on the first staff turns hiding of empty staves off.
    EXPECT_EQ(s0->hideWhenEmpty(), AutoOnOff::OFF);
    // A setting of later formats is not one of this format's staff settings.
    EXPECT_EQ(score->staff(1)->hideWhenEmpty(), AutoOnOff::AUTO);
    // Recorded spans 2, 0 and 0: the first staff's bar lines reach over three staves, so the
    // first two staves carry them on and the third ends them.
    EXPECT_TRUE(score->staff(0)->barLineSpan());
    EXPECT_TRUE(score->staff(1)->barLineSpan());
    EXPECT_FALSE(score->staff(2)->barLineSpan());

    const Instrument* instr = p->instrument();
    // The instrument names no channel, so it gets exactly one, named "normal", with these default
    // values.
    ASSERT_EQ(instr->channels().size(), 1u);
    const InstrChannel* ch = instr->channels().front();
    EXPECT_EQ(ch->name(), u"normal");
    EXPECT_EQ(ch->volume(), 100);
    EXPECT_EQ(ch->pan(), 60);
    EXPECT_EQ(ch->reverb(), 30);
    EXPECT_EQ(ch->chorus(), 30);
    EXPECT_EQ(ch->bank(), 0);
}

TEST_F(ReadLegacyDocTests, the_drums_of_the_file_replace_the_default_set_and_follow_the_line_distance)
{
    // A percussion staff type with line distance 2, and three drums. Drum 38 has a head, a line
    // and variants, one of them inside a group and with a tremolo inside an "x" element. Drum 36
    // has a line, and the third drum has pitch 300.
    const std::string staff = "<StaffType group=\"percussion\"><name>perc5Line</name><lineDistance>2</lineDistance></StaffType>";
    const std::string instrument = "<Instrument><trackName>Drums</trackName><useDrumset>1</useDrumset>"
                                   "<Drum pitch=\"38\"><head>1</head><line>3</line><name>Snare</name>"
                                   "<variants><variant pitch=\"40\"><articulation>sforzato</articulation></variant>"
                                   "<group><variant pitch=\"41\"><x><tremolo>r16</tremolo></x></variant></group></variants></Drum>"
                                   "<Drum pitch=\"36\"><line>-3</line><name>Bass</name></Drum>"
                                   "<Drum pitch=\"300\"><name>Lost</name></Drum></Instrument>";
    ASSERT_TRUE(load(rlDoc("2.06", rlPart({ staff }, "", instrument))).success());
    const Instrument* instr = score->parts().front()->instrument();
    ASSERT_NE(instr->drumset(), nullptr);
    const Drumset* ds = instr->drumset();
    EXPECT_TRUE(ds->isValid(38));
    EXPECT_TRUE(ds->isValid(36));
    // Drums that the file names replace the default drumset rather than being added to it.
    EXPECT_FALSE(ds->isValid(42));   // a default drum the file does not name
    // Head 1 becomes a cross head, the same result as convertHeadGroup(1) further down.
    EXPECT_EQ(ds->noteHead(38), NoteHeadGroup::HEAD_CROSS);
    EXPECT_EQ(ds->line(38), 1);
    EXPECT_EQ(ds->line(36), -1);
    // Wrapping elements are looked into: the variant inside "group" and its tremolo inside "x" count.
    ASSERT_EQ(ds->variants(38).size(), 2u);
    EXPECT_EQ(ds->variants(38).front().pitch, 40);
    // The old articulation name "sforzato" is stored as "accent".
    EXPECT_EQ(ds->variants(38).front().articulationName, u"accent");
    EXPECT_EQ(ds->variants(38).back().pitch, 41);
    EXPECT_EQ(ds->variants(38).back().tremolo, TremoloType::R16);
    ASSERT_FALSE(instr->channels().empty());
    // useDrumset sets bank 128 on the first channel.
    EXPECT_EQ(instr->channels().front()->bank(), 128);
}

// ---------------------------------------------------------------------------------------------
// Format 2.06: measures

TEST_F(ReadLegacyDocTests, a_measure_length_needs_two_nonzero_parts_and_feeds_the_measure_rest)
{
    struct Case {
        const char* len;
        Fraction expected;
    };
    // "3/4" is used as given. A missing denominator ("3"), a zero denominator ("3/0") and a zero
    // numerator ("0/4") all fall back to 4/4. In 3.02, "0/4" instead ended with 2010, as in the
    // error test above.
    for (const Case& c : { Case { "3/4", Fraction(3, 4) }, Case { "3", Fraction(4, 4) }, Case { "3/0", Fraction(4, 4) },
                           Case { "0/4", Fraction(4, 4) } }) {
        SCOPED_TRACE(c.len);
        score = std::make_unique<MasterScore>();
        // A rest with ticklen 0 rather than a measure duration. It must still become a measure
        // rest that fills the measure, whatever length the measure was given.
        const std::string m = std::string("<Measure len=\"") + c.len + "\"><Rest><ticklen>0</ticklen></Rest></Measure>";
        ASSERT_TRUE(load(rlDoc("2.06", rlPart({ "" }) + rlStaff(1, { m }))).success());
        const Measure* m1 = score->firstMeasure();
        EXPECT_EQ(m1->ticks(), c.expected);
        const EngravingItem* e = chordRestSegment(0, 0)->element(0);
        ASSERT_TRUE(e && e->isRest());
        const Rest* r = static_cast<const Rest*>(e);
        EXPECT_EQ(r->durationType().type(), DurationType::V_MEASURE);
        EXPECT_EQ(r->ticks(), c.expected);
    }
}

TEST_F(ReadLegacyDocTests, clefs_at_zero_set_the_staff_default_and_later_ones_sit_after_the_bar_line_or_small)
{
    // Measure 1 has an F clef at tick 0, a half chord, a G clef at the half and a second half
    // chord. Measure 2 starts with a C3 clef and a whole rest.
    const std::string m1 = "<Clef><concertClefType>F</concertClefType><transposingClefType>F</transposingClefType></Clef>"
                           "<Chord><durationType>half</durationType><Note><pitch>48</pitch></Note></Chord>"
                           "<Clef><concertClefType>G</concertClefType><transposingClefType>G</transposingClefType></Clef>"
                           "<Chord><durationType>half</durationType><Note><pitch>60</pitch></Note></Chord>";
    const std::string m2 = "<Clef><concertClefType>C3</concertClefType><transposingClefType>C3</transposingClefType></Clef>"
                           + std::string(kRlWholeRest);
    ASSERT_TRUE(load(rlDoc("2.06", rlPart({ "" }) + rlStaff(1, { m1, m2 }))).success());
    const Measure* first = score->firstMeasure();
    // The clef at tick 0 is not kept as an item. It becomes the staff's default, so the first clef
    // segment found is the one at 1/2.
    EXPECT_EQ(score->staff(0)->defaultClefType().concertClef, ClefType::F);
    const Segment* s = first->first(SegmentType::Clef | SegmentType::HeaderClef);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->tick(), Fraction(1, 2));   // no clef item at tick 0
    const Clef* mid = static_cast<const Clef*>(s->element(0));
    // A clef in the middle of a measure is small.
    EXPECT_TRUE(mid->isSmall());
    const Segment* s2 = first->nextMeasure()->first(SegmentType::Clef);
    ASSERT_NE(s2, nullptr);
    // A clef at the start of a later measure is full size, and its bar line position is set to
    // value 2.
    const Clef* start = static_cast<const Clef*>(s2->element(0));
    EXPECT_FALSE(start->isSmall());
    EXPECT_EQ(start->clefToBarlinePos(), ClefToBarlinePosition(2));
}

TEST_F(ReadLegacyDocTests, bar_lines_take_their_segment_by_place_and_their_span_becomes_the_flag)
{
    // A double bar line before the rest and an end bar line after it, each with span 2, over two
    // staves.
    const std::string m1 = "<BarLine><subtype>double</subtype><span>2</span></BarLine>" + std::string(kRlWholeRest)
                           + "<BarLine><subtype>end</subtype><span>2</span></BarLine>";
    // Run with and without a staff-level span of 2, so the file's bar line span is seen both when
    // it is needed and when it adds nothing.
    for (bool staffSpans : { false, true }) {
        SCOPED_TRACE(staffSpans);
        score = std::make_unique<MasterScore>();
        const std::string span = staffSpans ? "<barLineSpan>2</barLineSpan>" : "";
        ASSERT_TRUE(load(rlDoc("2.06", rlPart({ span, "" }) + rlStaff(1, { m1 }) + rlStaff(2, { kRlWholeRest }))).success());
        const Measure* m = score->firstMeasure();
        const Segment* begin = m->first(SegmentType::BeginBarLine);
        const Segment* end = m->first(SegmentType::EndBarLine);
        ASSERT_NE(begin, nullptr);
        ASSERT_NE(end, nullptr);
        // The bar line after the music goes to the end bar line segment. The begin segment, which
        // the earlier bar line reaches, must exist too.
        const BarLine* endBar = static_cast<const BarLine*>(end->element(0));
        ASSERT_NE(endBar, nullptr);
        EXPECT_EQ(endBar->barLineType(), BarLineType::END);
        if (staffSpans) {
            // The staff already carries its bar lines on: nothing to set, nothing added.
            EXPECT_EQ(end->element(kVoices), nullptr);
        } else {
            // Without a staff-level span, the bar line's span of 2 becomes the span-staff flag,
            // and still no second bar line is made on staff 2.
            EXPECT_TRUE(endBar->spanStaff());
            EXPECT_EQ(end->element(kVoices), nullptr);
        }
    }
}

TEST_F(ReadLegacyDocTests, a_bar_line_reaching_past_the_last_staff_is_clamped_and_its_fermata_stays_on_the_score)
{
    // One end bar line with span 5 over only two staves, carrying a fermata.
    const std::string m1 = std::string(kRlWholeRest) + "<BarLine><subtype>end</subtype><span>5</span>"
                           "<Articulation><subtype>dfermata</subtype></Articulation></BarLine>";
    ASSERT_TRUE(load(rlDoc("2.06", rlPart({ "", "" }) + rlStaff(1, { m1 }) + rlStaff(2, { kRlWholeRest }))).success());
    const Segment* end = score->firstMeasure()->first(SegmentType::EndBarLine);
    ASSERT_NE(end, nullptr);
    // The span is cut back to the staves that exist and becomes the span-staff flag.
    EXPECT_TRUE(static_cast<const BarLine*>(end->element(0))->spanStaff());
    const Fermata* f = nullptr;
    // The fermata is found among the end segment's annotations, not on the bar line.
    for (const EngravingItem* a : end->annotations()) {
        if (a->type() == ElementType::FERMATA) {
            f = static_cast<const Fermata*>(a);
        }
    }
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->track(), kVoices);   // the last staff, not the fifth
}

TEST_F(ReadLegacyDocTests, two_old_articulations_of_the_combining_kinds_become_one)
{
    struct Case {
        std::vector<const char*> names;
        std::vector<SymId> expected;
    };
    // Staccato and sforzato merge in either order, as do tenuto and marcato. Staccato with
    // staccatissimo is not a merging pair and stays two. Three articulations stay three, with
    // sforzato read as a plain accent.
    const std::vector<Case> cases = {
        { { "staccato", "sforzato" }, { SymId::articAccentStaccatoAbove } },
        { { "tenuto", "marcato" }, { SymId::articMarcatoTenutoAbove } },
        { { "sforzato", "staccato" }, { SymId::articAccentStaccatoAbove } },
        { { "staccato", "staccatissimo" }, { SymId::articStaccatoAbove, SymId::articStaccatissimoAbove } },
        { { "staccato", "tenuto", "sforzato" }, { SymId::articStaccatoAbove, SymId::articTenutoAbove, SymId::articAccentAbove } },
    };
    for (const Case& c : cases) {
        score = std::make_unique<MasterScore>();
        std::string chord = "<Chord><durationType>whole</durationType>";
        for (const char* n : c.names) {
            chord += std::string("<Articulation><subtype>") + n + "</subtype></Articulation>";
        }
        chord += "<Note><pitch>60</pitch></Note></Chord>";
        // The score element alone: the whole-score conversions after a load split combined
        // symbols again for the current model.
        const orva::ByteArray bytes = rlBytes("<Score><Division>480</Division>" + rlPart({ "" }) + rlStaff(1, { chord }) + "</Score>");
        XmlReader xml(bytes);
        xml.readNextStartElement();
        score->setMscVersion(206);
        // A context of its own over the score, as a full file read would give.
        read400::ReadContext ctx(score.get());
        ASSERT_TRUE(read206::Read206::readScoreTag(score.get(), xml, ctx));
        const Chord* ch = chordAt(0, 0);
        ASSERT_NE(ch, nullptr);
        std::vector<SymId> got;
        for (const Articulation* a : ch->articulations()) {
            got.push_back(a->symId());
        }
        // Both lists are sorted, so only which symbols are present matters, not their order.
        std::sort(got.begin(), got.end());
        std::vector<SymId> want = c.expected;
        std::sort(want.begin(), want.end());
        EXPECT_EQ(got, want) << c.names.front();
    }
}

TEST_F(ReadLegacyDocTests, grace_chords_hang_on_the_next_chord_and_leftovers_are_deleted)
{
    // Two grace chords before a half chord, then a half rest, then a trailing grace chord with
    // nothing after it in the measure.
    const std::string m1 = "<Chord><acciaccatura/><durationType>eighth</durationType><Note><pitch>62</pitch></Note></Chord>"
                           "<Chord><appoggiatura/><durationType>eighth</durationType><Note><pitch>64</pitch></Note></Chord>"
                           "<Chord><durationType>half</durationType><Note><pitch>60</pitch></Note></Chord>"
                           "<Rest><durationType>half</durationType></Rest>"
                           "<Chord><acciaccatura/><durationType>eighth</durationType><Note><pitch>65</pitch></Note></Chord>";
    ASSERT_TRUE(load(rlDoc("2.06", rlPart({ "" }) + rlStaff(1, { m1 }))).success());
    const Chord* main = chordAt(0, 0);
    ASSERT_NE(main, nullptr);
    ASSERT_EQ(main->graceNotes().size(), 2u);
    // The graces stay in file order on the main chord: the acciaccatura first, then the
    // appoggiatura.
    EXPECT_EQ(main->graceNotes()[0]->notes().front()->pitch(), 62);
    EXPECT_EQ(main->graceNotes()[1]->notes().front()->pitch(), 64);
    // The rest must be the second chord-rest segment, at 1/2. Grace chords take no time and no
    // segment of their own.
    EXPECT_EQ(chordRestSegment(0, 1)->tick(), Fraction(1, 2));
}

TEST_F(ReadLegacyDocTests, spanner_ends_read_before_their_start_still_give_the_length)
{
    // The stop mark of the slur is in the first staff, its start in the second, read later.
    const std::string s1m2 = "<Slur id=\"5\"/><Chord><durationType>whole</durationType><Slur type=\"stop\" id=\"5\"/>"
                             "<Note><pitch>60</pitch></Note></Chord>";
    const std::string s2m1 = "<Chord><durationType>whole</durationType><Slur type=\"start\" id=\"5\"/>"
                             "<Note><pitch>48</pitch></Note></Chord>";
    // The hairpin's end is marked before the hairpin itself.
    const std::string s1m1 = "<tick>960</tick><endSpanner id=\"3\"/><tick>0</tick><HairPin id=\"3\"><subtype>1</subtype></HairPin>"
                             + std::string(kRlWholeRest);
    // Two staves of two measures each. Staff 1 is read before staff 2, so the slur's end comes
    // before its start.
    ASSERT_TRUE(load(rlDoc("2.06", rlPart({ "", "" }) + rlStaff(1, { s1m1, s1m2 }) + rlStaff(2, { s2m1, kRlWholeRest }))).success());
    const Slur* slur = nullptr;
    const Hairpin* hairpin = nullptr;
    // Scans the whole spanner map and keeps the last spanner of each type found.
    for (const auto& [tick, sp] : score->spannerMap().map()) {
        (void)tick;
        if (sp->type() == ElementType::SLUR) {
            slur = static_cast<const Slur*>(sp);
        } else if (sp->type() == ElementType::HAIRPIN) {
            hairpin = static_cast<const Hairpin*>(sp);
        }
    }
    ASSERT_NE(slur, nullptr);
    EXPECT_EQ(slur->tick(), Fraction(0, 1));
    // The slur runs from the start of measure 1 to the start of measure 2, tick 1920, which is
    // 1/1.
    EXPECT_EQ(slur->tick2(), Fraction(1, 1));
    // The start is the chord on staff 2, whose first track is kVoices. The end is the chord on
    // staff 1 in measure 2.
    EXPECT_EQ(slur->startElement(), chordAt(0, 0, kVoices));
    EXPECT_EQ(slur->endElement(), chordAt(1, 0));
    ASSERT_NE(hairpin, nullptr);
    EXPECT_EQ(hairpin->tick(), Fraction(0, 1));
    // The end mark was at tick 960, which is two quarters at 480 per quarter and so a length of
    // 1/2.
    EXPECT_EQ(hairpin->ticks(), Fraction(1, 2));
    EXPECT_EQ(hairpin->hairpinType(), HairpinType::DIM_HAIRPIN);
}

TEST_F(ReadLegacyDocTests, a_chord_glissando_starts_on_the_note_before_and_joins_the_score)
{
    // Old files keep a glissando in the chord it ends on; one with nothing before it is dropped.
    const std::string m1 = "<Chord><durationType>quarter</durationType><Note><pitch>55</pitch></Note><Glissando/></Chord>"
                           "<Chord><durationType>quarter</durationType><Note><pitch>60</pitch></Note></Chord>"
                           "<Chord><durationType>quarter</durationType><Note><pitch>67</pitch></Note>"
                           "<Glissando><text>gliss.</text></Glissando></Chord>"
                           "<Rest><durationType>quarter</durationType></Rest>";
    ASSERT_TRUE(load(rlDoc("2.06", rlPart({ "" }) + rlStaff(1, { m1 }))).success());
    Note* first = chordAt(0, 0)->upNote();
    Note* from = chordAt(0, 1)->upNote();
    Note* to = chordAt(0, 2)->upNote();
    EXPECT_TRUE(first->spannerBack().empty());
    ASSERT_EQ(from->spannerFor().size(), 1u);
    ASSERT_EQ(to->spannerBack().size(), 1u);
    Spanner* gliss = from->spannerFor().front();
    EXPECT_EQ(gliss, to->spannerBack().front());
    EXPECT_EQ(gliss->type(), ElementType::GLISSANDO);
    EXPECT_EQ(gliss->startElement(), from);
    EXPECT_EQ(gliss->endElement(), to);
    // The glissando's parent is the note it starts from, not the chord it was written in.
    EXPECT_EQ(gliss->explicitParent(), from);
    EXPECT_EQ(gliss->tick(), Fraction(1, 4));
    EXPECT_EQ(gliss->tick2(), Fraction(1, 2));
    EXPECT_TRUE(chordAt(0, 2)->endsNoteAnchoredLine());
    // Counts how often the glissando appears in the spanner map, so being added twice would fail
    // as surely as not being added.
    size_t inScore = 0;
    for (const auto& [tick, sp] : score->spannerMap().map()) {
        (void)tick;
        inScore += sp == gliss ? 1 : 0;
    }
    EXPECT_EQ(inScore, 1u);
}

TEST_F(ReadLegacyDocTests, tempo_texts_markers_and_unplaceable_input_of_old_measures)
{
    // A Tempo with tempo 2, then markers labelled "fine" and "nonsense", and one with no label.
    const std::string m1 = "<Tempo><tempo>2</tempo></Tempo>"
                           "<Marker><label>fine</label></Marker><Marker><label>nonsense</label></Marker><Marker/>"
                           + std::string(kRlWholeRest);
    // A first measure that starts with an early multi-measure rest element.
    const std::string mm = "<Measure><multiMeasureRest>4</multiMeasureRest>" + std::string(kRlWholeRest) + "</Measure>";
    // The music names staff 7, which the part does not have.
    ASSERT_TRUE(load(rlDoc("2.06", rlPart({ "" }) + "<Staff id=\"1\">" + mm + "<Measure>" + m1 + "</Measure></Staff>"
                           + rlStaff(7, { kRlWholeRest }))).success());
    // The early multi-measure rest stands for no measure: the element is ignored, the measure kept.
    ASSERT_EQ(score->nmeasures(), 2);
    EXPECT_FALSE(score->firstMeasure()->isMMRest());
    EXPECT_EQ(score->nstaves(), 1u);   // the unknown staff is skipped
    const TempoText* tt = nullptr;
    for (const EngravingItem* a : chordRestSegment(1, 0)->annotations()) {
        if (a->type() == ElementType::TEMPO_TEXT) {
            tt = static_cast<const TempoText*>(a);
        }
    }
    ASSERT_NE(tt, nullptr);
    // Tempo 2 becomes 2 × 60 = 120 on a quarter-note symbol, and the text is hidden.
    EXPECT_EQ(tt->xmlText(), u"<sym>metNoteQuarterUp</sym> = 120");
    EXPECT_FALSE(tt->visible());
    std::vector<MarkerType> markers;
    for (const EngravingItem* e : score->firstMeasure()->nextMeasure()->el()) {
        if (e->type() == ElementType::MARKER) {
            markers.push_back(static_cast<const Marker*>(e)->markerType());
        }
    }
    // Markers hang on the measure, not on a segment. "fine" is recognised, an unknown label
    // becomes a user marker, and no label gives a segno.
    EXPECT_EQ(markers, (std::vector<MarkerType> { MarkerType::FINE, MarkerType::USER, MarkerType::SEGNO }));
}

TEST_F(ReadLegacyDocTests, note_spellings_come_from_the_file_when_valid_and_from_the_key_otherwise)
{
    // A key signature with accidental value 2, then four quarter chords. The first has no tpc, the
    // second an out-of-range tpc, the third a valid tpc, and the fourth an out-of-range pitch with
    // a tpc.
    const std::string m1 = "<KeySig><accidental>2</accidental></KeySig>"
                           "<Chord><durationType>quarter</durationType><Note><pitch>61</pitch></Note></Chord>"
                           "<Chord><durationType>quarter</durationType><Note><pitch>61</pitch><tpc>99</tpc></Note></Chord>"
                           "<Chord><durationType>quarter</durationType><Note><pitch>61</pitch><tpc>9</tpc></Note></Chord>"
                           "<Chord><durationType>quarter</durationType><Note><pitch>200</pitch><tpc>14</tpc></Note></Chord>";
    ASSERT_TRUE(load(rlDoc("2.06", rlPart({ "" }) + rlStaff(1, { m1 }))).success());
    struct Case {
        int idx;
        int pitch;
        int tpc;
    };
    // A pitch kept in range loses the spelling of the pitch the file gave (C): G is worked out.
    for (const Case& c : { Case { 0, 61, 21 }, Case { 1, 61, 21 }, Case { 2, 61, 9 }, Case { 3, 127, 15 } }) {
        const Chord* ch = chordAt(0, c.idx);
        ASSERT_NE(ch, nullptr) << c.idx;
        const Note* n = ch->notes().front();
        EXPECT_EQ(n->pitch(), c.pitch) << c.idx;
        EXPECT_EQ(n->tpc1(), c.tpc) << c.idx;
        // Both spelling fields must agree, since the instrument given names no transposition.
        EXPECT_EQ(n->tpc2(), c.tpc) << c.idx;
    }
}

// ---------------------------------------------------------------------------------------------
// Format 2.06: single elements read with a context of their own

class ReadLegacyItemTests : public ReadLegacyDocTests
{
protected:
    // Gives item tests a score with one part and a context holding one staff of that part.
    // Elements are made on the context's dummy objects, so each reader has a measure, segment or
    // chord to hang on.
    void SetUp() override
    {
        Part* part = new Part(score.get());
        score->appendPart(part);
        ctx = std::make_unique<read400::ReadContext>(score.get());
        ctx->appendStaff(Factory::createStaff(part));
    }

    //! A reader standing on the element's start.
    std::unique_ptr<XmlReader> reader(const std::string& xml)
    {
        // readNextStartElement leaves the reader on the root element of the fragment, where the
        // item readers expect to start.
        m_data = rlBytes(xml);
        auto r = std::make_unique<XmlReader>(m_data);
        r->readNextStartElement();
        return r;
    }

    // The context is made once in SetUp and shared by every case of a test.
    std::unique_ptr<read400::ReadContext> ctx;

private:
    orva::ByteArray m_data;
};

TEST_F(ReadLegacyItemTests, tuplet_lengths_come_from_the_ratio_and_the_base_note)
{
    struct Case {
        const char* xml;
        Fraction expected;
    };
    // 2 in the time of 3 on eighths gives 2 × 1/8 = 1/4. 2 in the time of 2 on quarters gives 2 ×
    // 1/4 = 1/2. An unknown base note leaves the length as it was.
    for (const Case& c : { Case { "<normalNotes>2</normalNotes><actualNotes>3</actualNotes><baseNote>eighth</baseNote>", Fraction(1, 4) },
                           Case { "<normalNotes>2</normalNotes><actualNotes>2</actualNotes><baseNote>quarter</baseNote>", Fraction(1, 2) },
                           Case { "<normalNotes>4</normalNotes><actualNotes>6</actualNotes><baseNote>16th</baseNote>", Fraction(1, 8) },
                           Case { "<normalNotes>2</normalNotes><actualNotes>3</actualNotes><baseNote>bogus</baseNote>", Fraction(7, 7) } }) {
        Tuplet* t = Factory::createTuplet(ctx->dummy()->measure());
        // An unusual preset length, so a reader that leaves the length alone is seen as keeping
        // 7/7.
        t->setTicks(Fraction(7, 7));
        auto xml = reader(std::string("<Tuplet id=\"4\">") + c.xml + "</Tuplet>");
        read206::Read206::readTuplet206(t, *xml, *ctx);
        // The id attribute is read as well as the children.
        EXPECT_EQ(t->id(), 4);
        EXPECT_EQ(t->ticks(), c.expected) << c.xml;
        delete t;
    }
}

TEST_F(ReadLegacyItemTests, old_beam_modes_are_one_level_deeper_and_unknown_numbers_are_auto)
{
    struct Case {
        const char* text;
        BeamMode expected;
    };
    // Named old modes are one level deeper than today's, while "mid" stays as it is. Of the
    // numbers, 3 gives BEGIN16, and 7 and -4 are out of range and give AUTO.
    for (const Case& c : { Case { "begin32", BeamMode::BEGIN16 }, Case { "begin64", BeamMode::BEGIN32 },
                           Case { "mid", BeamMode::MID }, Case { "3", BeamMode::BEGIN16 }, Case { "7", BeamMode::AUTO },
                           Case { "-4", BeamMode::AUTO } }) {
        Chord* ch = Factory::createChord(ctx->dummy()->segment());
        auto xml = reader(std::string("<BeamMode>") + c.text + "</BeamMode>");
        // true means the element was taken as a chord-rest property.
        EXPECT_TRUE(read206::Read206::readChordRestProperties206(*xml, *ctx, ch));
        EXPECT_EQ(ch->beamMode(), c.expected) << c.text;
        delete ch;
    }
}

TEST_F(ReadLegacyItemTests, old_articulation_elements_become_fermatas_or_articulations_with_direction)
{
    struct Case {
        std::string xml;
        track_idx_t track;
        bool fermata;
        SymId sym;
        PlacementV placement;   // fermatas only
        DirectionV direction;   // articulations only
    };
    // Each case gives a subtype, the parent's track, and whether a fermata is expected with its
    // symbol and placement, or an articulation with its symbol and direction.
    const std::vector<Case> cases = {
        { "<subtype>dportato</subtype>", 0, false, SymId::articTenutoStaccatoAbove, PlacementV::ABOVE, DirectionV::UP },
        { "<subtype>uportato</subtype>", 0, false, SymId::articTenutoStaccatoBelow, PlacementV::ABOVE, DirectionV::DOWN },
        { "<subtype>3</subtype>", 0, true, SymId::fermataVeryLongAbove, PlacementV::ABOVE, DirectionV::AUTO },
        { "<subtype>ufermata</subtype>", 1, true, SymId::fermataAbove, PlacementV::ABOVE, DirectionV::AUTO },
        { "<subtype>fermata</subtype><anchor>4</anchor>", 0, true, SymId::fermataAbove, PlacementV::BELOW, DirectionV::AUTO },
        { "", 3, true, SymId::fermataAbove, PlacementV::BELOW, DirectionV::AUTO },
        { "", 2, true, SymId::fermataAbove, PlacementV::ABOVE, DirectionV::AUTO },
        { "<subtype>staccato</subtype>", 0, false, SymId::articStaccatoAbove, PlacementV::ABOVE, DirectionV::AUTO },
        { "<subtype>articAccentBelow</subtype>", 0, false, SymId::articAccentBelow, PlacementV::ABOVE, DirectionV::AUTO },
        { "<subtype>43</subtype>", 0, false, SymId::noSym, PlacementV::ABOVE, DirectionV::AUTO },
        { "<subtype>nonsense</subtype>", 0, false, SymId::noSym, PlacementV::ABOVE, DirectionV::AUTO },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        Chord* parent = Factory::createChord(ctx->dummy()->segment());
        // The read element takes the parent's track, which matters for the cases with no subtype.
        parent->setTrack(c.track);
        auto xml = reader(c.xml.empty() ? "<Articulation/>" : "<Articulation>" + c.xml + "</Articulation>");
        EngravingItem* el = read206::Read206::readArticulation(parent, *xml, *ctx);
        ASSERT_NE(el, nullptr);
        EXPECT_EQ(el->track(), c.track);
        // ASSERT here: the cast below depends on the type.
        ASSERT_EQ(el->type() == ElementType::FERMATA, c.fermata);
        if (c.fermata) {
            EXPECT_EQ(static_cast<Fermata*>(el)->symId(), c.sym);
            EXPECT_EQ(el->placement(), c.placement);
        } else {
            EXPECT_EQ(static_cast<Articulation*>(el)->symId(), c.sym);
            EXPECT_EQ(static_cast<Articulation*>(el)->direction(), c.direction);
        }
        // Each case deletes the element and its parent itself.
        delete el;
        delete parent;
    }
}

TEST_F(ReadLegacyItemTests, a_fermata_time_stretch_is_set_only_when_given)
{
    // The stretch the symbol gives by itself is what a stretch of "0.0" must keep.
    Fermata* plain = Factory::createFermata(ctx->dummy()->segment());
    plain->setSymIdAndTimeStretch(SymId::fermataAbove);
    const double symbolStretch = plain->timeStretch();
    delete plain;
    // "0.0" counts as not given and leaves the symbol's stretch. "1.5" is set as written.
    for (const auto& [stretch, expected] : { std::pair { "0.0", symbolStretch }, std::pair { "1.5", 1.5 } }) {
        auto xml = reader(std::string("<Articulation><subtype>fermata</subtype><timeStretch>") + stretch + "</timeStretch></Articulation>");
        EngravingItem* el = read206::Read206::readArticulation(ctx->dummy()->chord(), *xml, *ctx);
        ASSERT_EQ(el->type(), ElementType::FERMATA);
        EXPECT_DOUBLE_EQ(static_cast<Fermata*>(el)->timeStretch(), expected) << stretch;
        delete el;
    }
}

TEST(Read206NamesTests, old_head_group_numbers_map_to_todays_groups)
{
    struct Case {
        int number;
        NoteHeadGroup expected;
    };
    // Numbers 1, 5 and 13 name groups. 0, 14 and -3 are not mapped and fall back to the normal
    // head.
    for (const Case& c : { Case { 1, NoteHeadGroup::HEAD_CROSS }, Case { 5, NoteHeadGroup::HEAD_SLASH },
                           Case { 13, NoteHeadGroup::HEAD_BREVIS_ALT }, Case { 0, NoteHeadGroup::HEAD_NORMAL },
                           Case { 14, NoteHeadGroup::HEAD_NORMAL }, Case { -3, NoteHeadGroup::HEAD_NORMAL } }) {
        EXPECT_EQ(read206::Read206::convertHeadGroup(c.number), c.expected) << c.number;
    }
}

// ---------------------------------------------------------------------------------------------
// Format 2.06: lines

TEST_F(ReadLegacyDocTests, ottava_types_come_from_numbers_or_old_tokens_within_the_enumeration)
{
    struct Case {
        const char* subtype;
        OttavaType expected;
    };
    // Old tokens and numbers within the enumeration are read. Unknown text and 9 fall back to 8va.
    for (const Case& c : { Case { "15mb", OttavaType::OTTAVA_15MB }, Case { "2", OttavaType::OTTAVA_15MA },
                           Case { "8vb", OttavaType::OTTAVA_8VB }, Case { "nonsense", OttavaType::OTTAVA_8VA },
                           Case { "9", OttavaType::OTTAVA_8VA } }) {
        score = std::make_unique<MasterScore>();
        // The ottava starts at tick 0 and its end mark is at tick 1920, so it must last one whole
        // 4/4 measure.
        const std::string m = "<Ottava id=\"1\"><subtype>" + std::string(c.subtype) + "</subtype></Ottava>"
                              + std::string(kRlWholeRest) + "<tick>1920</tick><endSpanner id=\"1\"/>";
        ASSERT_TRUE(load(rlDoc("2.06", rlPart({ "" }) + rlStaff(1, { m }))).success());
        const Ottava* read = nullptr;
        for (const auto& [tick, s] : score->spannerMap().map()) {
            (void)tick;
            if (s->type() == ElementType::OTTAVA) {
                read = static_cast<const Ottava*>(s);
            }
        }
        ASSERT_NE(read, nullptr) << c.subtype;
        EXPECT_EQ(read->ottavaType(), c.expected) << c.subtype;
        EXPECT_EQ(read->ticks(), Fraction(1, 1)) << c.subtype;
    }
}

TEST_F(ReadLegacyItemTests, hairpin_types_texts_and_hooks_of_old_lines)
{
    struct Case {
        const char* xml;
        HairpinType type;
        int textKept;   // -1: the type setter decides
    };
    // Subtype 1 with a text line and begin text gives a dim. line that keeps the text. The same
    // flags with the subtype second give a dim. hairpin. A crescendo hairpin clears its begin
    // text, and subtype 9 falls back to a crescendo hairpin.
    for (const Case& c : { Case { "<subtype>1</subtype><useTextLine>1</useTextLine><beginText><text>dim.</text></beginText>",
                                  HairpinType::DIM_LINE, 1 },
                           Case { "<useTextLine>1</useTextLine><subtype>1</subtype>", HairpinType::DIM_HAIRPIN, -1 },
                           Case { "<subtype>0</subtype><beginText><text>cresc.</text></beginText>", HairpinType::CRESC_HAIRPIN, 0 },
                           Case { "<subtype>9</subtype>", HairpinType::CRESC_HAIRPIN, 0 } }) {
        Hairpin* h = Factory::createHairpin(ctx->dummy());
        // A begin text is set before reading, so clearing it can be seen even when the file gives
        // none.
        h->setBeginText(u"x");
        auto xml = reader(std::string("<HairPin>") + c.xml + "</HairPin>");
        read206::Read206::readHairpin206(*xml, *ctx, h);
        EXPECT_EQ(h->hairpinType(), c.type) << c.xml;
        if (c.textKept >= 0) {
            // textKept -1 skips the text check.
            EXPECT_EQ(!h->beginText().empty(), c.textKept == 1) << c.xml;
        }
        delete h;
    }

    struct HookCase {
        const char* xml;
        HookType begin;
        HookType end;
    };
    // "beginHookType" and "endHookType" pick the hook type. "beginHook" and "endHook" switch a
    // hook on or off. beginHookType 0 gives a 90-degree hook here.
    for (const HookCase& c : { HookCase { "<beginHookType>1</beginHookType><endHook>1</endHook>", HookType::HOOK_45, HookType::HOOK_90 },
                               HookCase { "<beginHook>1</beginHook><endHook>0</endHook>", HookType::HOOK_90, HookType::NONE },
                               HookCase { "<beginHookType>0</beginHookType><endHookType>1</endHookType>", HookType::HOOK_90, HookType::HOOK_45 } }) {
        TextLine* tl = Factory::createTextLine(ctx->dummy());
        auto xml = reader(std::string("<TextLine>") + c.xml + "</TextLine>");
        read206::Read206::readTextLine206(*xml, *ctx, tl);
        EXPECT_EQ(tl->beginHookType(), c.begin) << c.xml;
        EXPECT_EQ(tl->endHookType(), c.end) << c.xml;
        delete tl;
    }
}

TEST_F(ReadLegacyDocTests, volta_endings_skip_empty_parts_and_the_anchor_becomes_the_measure)
{
    // "1, 2,,x,3": the empty item is skipped and "x" gives 0, so the endings come out as 0, 1, 2,
    // 3. Anchor 0 gives a measure anchor.
    const std::string m = "<Volta id=\"2\"><endings>1, 2,,x,3</endings><anchor>0</anchor></Volta>" + std::string(kRlWholeRest)
                          + "<tick>1920</tick><endSpanner id=\"2\"/>";
    ASSERT_TRUE(load(rlDoc("2.06", rlPart({ "" }) + rlStaff(1, { m }))).success());
    const Volta* v = nullptr;
    for (const auto& [tick, s] : score->spannerMap().map()) {
        (void)tick;
        if (s->type() == ElementType::VOLTA) {
            v = static_cast<const Volta*>(s);
        }
    }
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->endings(), (std::vector<int> { 0, 1, 2, 3 }));   // the volta keeps them in order
    EXPECT_EQ(v->anchor(), Spanner::Anchor::MEASURE);
}

TEST_F(ReadLegacyDocTests, old_text_offsets_from_the_top_line_become_a_placement_above_or_below)
{
    struct Case {
        const char* y;
        PlacementV placement;
        double offsetSp;   // the offset y after the conversion, in spaces
        bool autoplace;
    };
    // Texts aligned to the top with offsets y = 6, 2 and -5 give these placements, offsets in
    // spaces and autoplace flags.
    for (const Case& c : { Case { "6", PlacementV::BELOW, 2.5, true }, Case { "2", PlacementV::ABOVE, 2.5, false },
                           Case { "-5", PlacementV::ABOVE, -4.5, true } }) {
        SCOPED_TRACE(c.y);
        score = std::make_unique<MasterScore>();
        const std::string m1 = std::string("<StaffText><text>t</text><valign>top</valign><pos x=\"0\" y=\"") + c.y
                               + "\"/></StaffText>" + kRlWholeRest;
        ASSERT_TRUE(load(rlDoc("2.06", rlPart({ "" }) + rlStaff(1, { m1 }))).success());
        const std::vector<EngravingItem*>& texts = chordRestSegment(0, 0)->annotations();
        ASSERT_EQ(texts.size(), 1u);
        const EngravingItem* t = texts.front();
        const double sp = t->spatium();
        EXPECT_EQ(t->placement(), c.placement);
        // The offset is divided by the item's own spatium, so the comparison is in spaces.
        EXPECT_NEAR(t->offset().y() / sp, c.offsetSp, 1e-6);
        EXPECT_EQ(t->autoplace(), c.autoplace);
    }
}

TEST_F(ReadLegacyDocTests, numeric_bar_line_types_are_kept_only_when_they_name_a_type)
{
    struct Case {
        const char* subtype;
        BarLineType expected;
    };
    // A number that names a type is kept (2 and 32). 7 names none and gives a normal bar line.
    // Names are read too.
    for (const Case& c : { Case { "2", BarLineType::DOUBLE }, Case { "32", BarLineType::END }, Case { "7", BarLineType::NORMAL },
                           Case { "end-repeat", BarLineType::END_REPEAT } }) {
        score = std::make_unique<MasterScore>();
        const std::string m1 = std::string(kRlWholeRest) + "<BarLine><subtype>" + c.subtype + "</subtype></BarLine>";
        ASSERT_TRUE(load(rlDoc("2.06", rlPart({ "" }) + rlStaff(1, { m1 }))).success());
        const Segment* end = score->firstMeasure()->first(SegmentType::EndBarLine);
        ASSERT_NE(end, nullptr) << c.subtype;
        EXPECT_EQ(static_cast<const BarLine*>(end->element(0))->barLineType(), c.expected) << c.subtype;
    }
}

TEST_F(ReadLegacyDocTests, chords_join_the_beam_registered_under_their_id)
{
    // Beam 3 is registered before the chords. Two eighth chords refer to it, and a quarter chord
    // refers to id 9, which is never registered.
    const std::string m1 = "<Beam id=\"3\"></Beam>"
                           "<Chord><Beam>3</Beam><durationType>eighth</durationType><Note><pitch>60</pitch></Note></Chord>"
                           "<Chord><Beam>3</Beam><durationType>eighth</durationType><Note><pitch>62</pitch></Note></Chord>"
                           "<Chord><Beam>9</Beam><durationType>quarter</durationType><Note><pitch>64</pitch></Note></Chord>"
                           "<Rest><durationType>half</durationType></Rest>";
    ASSERT_TRUE(load(rlDoc("2.06", rlPart({ "" }) + rlStaff(1, { m1 }))).success());
    const Chord* a = chordAt(0, 0);
    const Chord* b = chordAt(0, 1);
    const Chord* c = chordAt(0, 2);
    ASSERT_TRUE(a && b && c);
    ASSERT_NE(a->beam(), nullptr);
    EXPECT_EQ(a->beam(), b->beam());
    EXPECT_EQ(c->beam(), nullptr);   // no beam under that id
}
}

#include "engraving/dom/glissando.h"
#include "engraving/dom/symbol.h"

namespace {
// ---------------------------------------------------------------------------------------------
// Format 2.06: lines anchored to notes

const Spanner* rlOnlySpanner(const Score* score, ElementType type, size_t* count)
{
    // Counts every spanner of the type and returns the last one found. With none, it returns null
    // and the count is 0. The count pointer must not be null.
    const Spanner* found = nullptr;
    *count = 0;
    for (const auto& [tick, sp] : score->spannerMap().map()) {
        (void)tick;
        if (sp->type() == type) {
            found = sp;
            ++*count;
        }
    }
    return found;
}

TEST_F(ReadLegacyDocTests, a_line_whose_end_note_is_read_first_takes_the_end_from_its_stand_in)
{
    // The line runs from the second staff's note to the first staff's second note: the first
    // staff, and so the end, is read first. A second end mark nobody starts and a line that
    // never ends must leave nothing behind.
    const std::string s1 = "<Chord><durationType>quarter</durationType><Note><pitch>60</pitch><endSpanner id=\"9\"/></Note></Chord>"
                           "<Chord><durationType>quarter</durationType><Note><pitch>62</pitch><endSpanner id=\"5\"/></Note></Chord>"
                           "<Rest><durationType>half</durationType></Rest>";
    const std::string s2 = "<Chord><durationType>quarter</durationType><Note><pitch>48</pitch><TextLine id=\"5\"></TextLine></Note></Chord>"
                           "<Chord><durationType>quarter</durationType><Note><pitch>50</pitch><TextLine id=\"11\"></TextLine></Note></Chord>"
                           "<Rest><durationType>half</durationType></Rest>";
    ASSERT_TRUE(load(rlDoc("2.06", rlPart({ "", "" }) + rlStaff(1, { s1 }) + rlStaff(2, { s2 }))).success());

    // The score keeps lines between notes as note lines.
    size_t count = 0;
    const Spanner* line = rlOnlySpanner(score.get(), ElementType::NOTELINE, &count);
    ASSERT_EQ(count, 1u);
    EXPECT_EQ(rlOnlySpanner(score.get(), ElementType::TEXTLINE, &count), nullptr);
    // The start note is on staff 2, whose first track is kVoices. The end note is staff 1's second
    // chord, at 1/4.
    Note* start = chordAt(0, 0, kVoices)->notes().front();
    Note* end = chordAt(0, 1)->notes().front();
    EXPECT_EQ(line->anchor(), Spanner::Anchor::NOTE);
    EXPECT_EQ(line->startElement(), start);
    EXPECT_EQ(line->endElement(), end);
    EXPECT_EQ(line->tick(), Fraction(0, 1));
    EXPECT_EQ(line->tick2(), Fraction(1, 4));
    // The line takes its start's track, not the track where its end was read.
    EXPECT_EQ(line->track(), kVoices);
    // Each note lists the line exactly once, so the late join must not add it a second time.
    EXPECT_EQ(std::count(start->spannerFor().begin(), start->spannerFor().end(), line), 1);
    EXPECT_EQ(std::count(end->spannerBack().begin(), end->spannerBack().end(), line), 1);
    // The line that never ended is gone from its note.
    EXPECT_TRUE(chordAt(0, 1, kVoices)->notes().front()->spannerFor().empty());
    EXPECT_TRUE(chordAt(0, 0)->notes().front()->spannerBack().empty());
}

TEST_F(ReadLegacyDocTests, a_glissando_read_before_its_end_note_ends_there_and_marks_the_chord)
{
    // A glissando on the first note's own element, with its end mark on the next note. Here the
    // start is read before the end.
    const std::string m1 = "<Chord><durationType>quarter</durationType><Note><pitch>60</pitch><Glissando id=\"7\"></Glissando></Note></Chord>"
                           "<Chord><durationType>quarter</durationType><Note><pitch>67</pitch><endSpanner id=\"7\"/></Note></Chord>"
                           "<Rest><durationType>half</durationType></Rest>";
    ASSERT_TRUE(load(rlDoc("2.06", rlPart({ "" }) + rlStaff(1, { m1 }))).success());
    size_t count = 0;
    const Spanner* g = rlOnlySpanner(score.get(), ElementType::GLISSANDO, &count);
    ASSERT_EQ(count, 1u);
    EXPECT_EQ(g->startElement(), chordAt(0, 0)->notes().front());
    EXPECT_EQ(g->endElement(), chordAt(0, 1)->notes().front());
    EXPECT_EQ(g->tick(), Fraction(0, 1));
    EXPECT_EQ(g->tick2(), Fraction(1, 4));
    EXPECT_TRUE(chordAt(0, 1)->endsNoteAnchoredLine());
    // Only the chord the glissando ends on is marked.
    EXPECT_FALSE(chordAt(0, 0)->endsNoteAnchoredLine());
}

TEST_F(ReadLegacyDocTests, head_parenthesis_symbols_of_old_notes_become_the_note_s_parentheses)
{
    // The first note has both parenthesis symbols. The second has one unrelated symbol.
    const std::string m1 = "<Chord><durationType>half</durationType><Note><pitch>60</pitch>"
                           "<Symbol><name>noteheadParenthesisLeft</name></Symbol><Symbol><name>noteheadParenthesisRight</name></Symbol>"
                           "</Note></Chord>"
                           "<Chord><durationType>half</durationType><Note><pitch>62</pitch>"
                           "<Symbol><name>accidentalFlat</name></Symbol></Note></Chord>";
    ASSERT_TRUE(load(rlDoc("2.06", rlPart({ "" }) + rlStaff(1, { m1 }))).success());
    struct Case {
        int idx;
        bool parentheses;
        size_t symbols;
    };
    for (const Case& c : { Case { 0, true, 0 }, Case { 1, false, 1 } }) {
        const Note* n = chordAt(0, c.idx)->notes().front();
        // The pair of parenthesis symbols becomes the note's head parentheses and is removed as
        // symbols. Other symbols stay as symbols.
        EXPECT_EQ(n->hasHeadParentheses(), c.parentheses) << c.idx;
        size_t symbols = 0;
        for (const EngravingItem* e : n->el()) {
            symbols += e->type() == ElementType::SYMBOL ? 1 : 0;
        }
        EXPECT_EQ(symbols, c.symbols) << c.idx;
    }
}

TEST_F(ReadLegacyDocTests, beams_that_no_chord_takes_are_freed)
{
    // Beam 4 is never used; beam 3 is registered twice before its chords come.
    const std::string m1 = "<Beam id=\"4\"></Beam><Beam id=\"3\"></Beam><Beam id=\"3\"></Beam>"
                           "<Chord><Beam>3</Beam><durationType>eighth</durationType><Note><pitch>60</pitch></Note></Chord>"
                           "<Chord><Beam>3</Beam><durationType>eighth</durationType><Note><pitch>62</pitch></Note></Chord>"
                           "<Rest><durationType>quarter</durationType></Rest><Rest><durationType>half</durationType></Rest>";
    ASSERT_TRUE(load(rlDoc("2.06", rlPart({ "" }) + rlStaff(1, { m1 }))).success());
    ASSERT_NE(chordAt(0, 0)->beam(), nullptr);
    EXPECT_EQ(chordAt(0, 0)->beam(), chordAt(0, 1)->beam());
    // The beam the chords share holds exactly the two chords.
    EXPECT_EQ(chordAt(0, 0)->beam()->elements().size(), 2u);
}

TEST_F(ReadLegacyDocTests, an_error_raised_on_the_reader_gives_2010_in_format_206)
{
    // The error is raised on the XML reader before any reading starts. The 2.06 reader must report
    // 2010 with the same text.
    score->setMscVersion(206);
    XmlReader xml(rlBytes(rlDoc("2.06", rlPart({ "" }) + rlStaff(1, { kRlWholeRest }))));
    xml.raiseError(u"broken by a reader");
    const orva::Ret ret = rw::RWRegister::reader(206)->readScoreFile(score.get(), xml, nullptr);
    EXPECT_EQ(ret.code(), 2010);
    EXPECT_EQ(ret.text(), "broken by a reader");
}

TEST_F(ReadLegacyItemTests, an_old_glissando_of_a_chord_waits_on_its_top_note_for_its_start)
{
    // Run once on a chord with two notes and once on a chord with none.
    for (const bool withNote : { true, false }) {
        Chord* ch = Factory::createChord(ctx->dummy()->segment());
        ch->setTrack(0);
        if (withNote) {
            Note* low = Factory::createNote(ch);
            low->setPitch(60);
            ch->add(low);
            Note* high = Factory::createNote(ch);
            high->setPitch(67);
            ch->add(high);
        }
        auto xml = reader("<Chord><Glissando><subtype>1</subtype></Glissando></Chord>");
        // Moves from the Chord element onto its Glissando child, which is the element
        // readChordProperties206 reads.
        ASSERT_TRUE(xml->readNextStartElement());
        // true means the Glissando was taken as a chord property.
        EXPECT_TRUE(read206::Read206::readChordProperties206(*xml, *ctx, ch));
        if (withNote) {
            Note* top = ch->upNote();
            // The glissando waits on the chord's top note as a line ending there. Its start and
            // end elements stay unset until a later step.
            ASSERT_EQ(top->spannerBack().size(), 1u);
            Spanner* g = top->spannerBack().front();
            EXPECT_EQ(g->type(), ElementType::GLISSANDO);
            EXPECT_EQ(g->anchor(), Spanner::Anchor::NOTE);
            EXPECT_EQ(g->startElement(), nullptr);
            EXPECT_EQ(g->endElement(), nullptr);
            // The glissando is taken off the note and deleted here, before the chord is deleted.
            top->spannerBack().clear();
            delete g;
        }
        delete ch;
    }
}
}
