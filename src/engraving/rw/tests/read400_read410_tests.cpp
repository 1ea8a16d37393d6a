// Reading documents of formats 4.00 and 4.10: the one reader body for both, the rules in
// which the two formats differ, the link table that joins linked copies by location, and
// the old names that the 4.00 readers still meet.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "engraving/dom/accidental.h"
#include "engraving/dom/box.h"
#include "engraving/dom/bracketitem.h"
#include "engraving/infrastructure/eid.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/clef.h"
#include "engraving/dom/dynamic.h"
#include "engraving/dom/excerpt.h"
#include "engraving/dom/lyrics.h"
#include "engraving/dom/fretdiagram.h"
#include "engraving/dom/textline.h"
#include "engraving/dom/glissando.h"
#include "engraving/dom/pedal.h"
#include "engraving/dom/hairpin.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/instrument.h"
#include "engraving/dom/interval.h"
#include "engraving/dom/keysig.h"
#include "engraving/dom/layoutbreak.h"
#include "engraving/dom/linkedobjects.h"
#include "engraving/dom/marker.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/note.h"
#include "engraving/dom/part.h"
#include "engraving/dom/rest.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/sig.h"
#include "engraving/dom/slur.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stafftype.h"
#include "engraving/dom/tie.h"
#include "engraving/dom/timesig.h"
#include "engraving/engravingerrors.h"
#include "engraving/rw/compat/dummyelement.h"
#include "engraving/rw/inoutdata.h"
#include "engraving/rw/read206/read206.h"
#include "engraving/rw/read400/read400.h"
#include "engraving/rw/read400/readcontext.h"
#include "engraving/rw/read400/tread.h"
#include "engraving/rw/read410/read410.h"
#include "engraving/rw/read410/readcontext.h"
#include "engraving/rw/read410/tread.h"
#include "engraving/rw/read460/read460.h"
#include "engraving/rw/rwregister.h"
#include "engraving/rw/tvxloader.h"
#include "engraving/rw/xmlreader.h"
#include "engraving/style/style.h"

using namespace tes::engraving;
using orva::String;

namespace {
// Tests how the readers for formats 4.00 and 4.10 turn document text into a score, from whole
// files down to single elements. Small helpers build the document text: r4Doc wraps score children
// in a root that carries the version, with one two-staff part, and r4OneMeasure fills one measure
// on both staves. Whole documents go through TvxLoader, which picks the reader from that version
// attribute. Single elements go through readItem, which sets the score's version and then hands
// the element to Read400 or Read410. The link-table, tick and context-table tests drive a
// ReadContext directly. The last fixture zips a file, loads it through the container reader, lays
// it out and paints it.
orva::ByteArray r4Bytes(const std::string& text)
{
    return orva::ByteArray(text.data(), text.size());
}

// Reads the whole named file from the TES_RW_TEST_DATA directory in binary mode. If the file
// cannot be opened, nothing is streamed and the result is an empty string.
std::string r4File(const char* name)
{
    std::ifstream in(std::string(TES_RW_TEST_DATA) + "/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

//! A document of the version with one two-staff part and the given "Score" children.
std::string r4Doc(const char* version, const std::string& scoreChildren)
{
    // The version string becomes the root's version attribute, and that is what the loader uses to
    // choose a reader. The part declares staff ids 1 and 2, so scoreChildren must supply a Staff
    // element for each of them.
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tessiva version=\"") + version
           + "\"><Score><Division>480</Division>"
             "<Part id=\"1\"><Staff id=\"1\"/><Staff id=\"2\"/><trackName>Piano</trackName>"
             "<Instrument id=\"piano\"><longName>Piano</longName></Instrument></Part>"
           + scoreChildren + "</Score></tessiva>";
}

//! One measure on staff 1 holding the voice content, staff 2 resting.
std::string r4OneMeasure(const std::string& measureAttrs, const std::string& voice)
{
    // Staff 2 gets the same measure attributes as staff 1, so a len attribute such as len="1/256"
    // reaches both staves. It also holds a whole-measure 4/4 rest, so only staff 1's voice varies
    // between cases.
    return "<Staff id=\"1\"><Measure" + measureAttrs + "><voice>" + voice + "</voice></Measure></Staff>"
           "<Staff id=\"2\"><Measure" + measureAttrs + "><voice><Rest><durationType>measure</durationType>"
           "<duration>4/4</duration></Rest></voice></Measure></Staff>";
}

// Fixture for whole-document and context tests. Each test or loop case that needs a clean start
// replaces score with a fresh MasterScore, and the unique_ptr deletes the previous one.
class Read4xDocTests : public ::testing::Test
{
protected:
    // Staff type presets are set up once for the whole suite, before any score is made, because
    // every loaded staff needs a staff type.
    static void SetUpTestSuite() { StaffType::initStaffTypes(orva::Color::BLACK); }

    //! Through the version gate, as a file is loaded.
    orva::Ret load(const std::string& doc, rw::ReadInOutData* data = nullptr)
    {
        // The text is wrapped as bytes and read through readMasterScore, just as a loaded file
        // would be. The optional data carries the link table in and out; the read410 test below
        // relies on that.
        XmlReader xml(r4Bytes(doc));
        return TvxLoader().readMasterScore(score.get(), xml, false, data, nullptr);
    }

    // Steps idx ChordRest segments forward from the measure start and takes the element on track
    // 0. It returns null if the segments run out or if that element is a rest, so for a chord
    // followed by a rest, idx 1 gives null.
    static Chord* chordAt(const Measure* m, int idx)
    {
        const Segment* s = m->first(SegmentType::ChordRest);
        for (int i = 0; s && i < idx; ++i) {
            s = s->next(SegmentType::ChordRest);
        }
        EngravingItem* e = s ? s->element(0) : nullptr;
        return e && e->type() == ElementType::CHORD ? static_cast<Chord*>(e) : nullptr;
    }

    // Created per fixture instance. Tests that loop reset it, so every case reads into an empty
    // score.
    std::unique_ptr<MasterScore> score = std::make_unique<MasterScore>();
};

// ---------------------------------------------------------------------------------------------
// Whole files through the version gate

TEST_F(Read4xDocTests, the_register_hands_out_the_reader_of_each_version_range)
{
    // Each case states whether the register should hand out the 4.00 reader, the 4.10 reader, or
    // neither for that version number.
    struct Case {
        int version;
        bool is400;
        bool is410;
    };
    // 400 and 409 bound the 4.00 range and 410 and 459 bound the 4.10 range. 460 must give neither
    // of the two readers.
    for (const Case& c : { Case { 400, true, false }, Case { 409, true, false }, Case { 410, false, true },
                           Case { 459, false, true }, Case { 460, false, false } }) {
        const rw::IReaderPtr r = rw::RWRegister::reader(c.version);
        EXPECT_EQ(dynamic_cast<read400::Read400*>(r.get()) != nullptr, c.is400) << c.version;
        EXPECT_EQ(dynamic_cast<read410::Read410*>(r.get()) != nullptr, c.is410) << c.version;
    }
}

// Both sample files are checked with the same expectations, so the two formats must agree on key,
// ties, slurs and linked part content.
TEST_F(Read4xDocTests, the_piano_files_of_both_formats_read_with_ties_slurs_and_a_linked_part_score)
{
    for (const char* file : { "piano400.tvx", "piano410.tvx" }) {
        SCOPED_TRACE(file);
        // A fresh score for each file, so the second file is not read on top of the first.
        score = std::make_unique<MasterScore>();
        const orva::Ret ret = load(r4File(file));
        ASSERT_TRUE(ret.success()) << ret.text();
        ASSERT_EQ(score->nstaves(), 2u);
        ASSERT_EQ(score->nmeasures(), 2);
        const Measure* m1 = score->firstMeasure();
        const Measure* m2 = m1->nextMeasure();
        ASSERT_NE(m2, nullptr);

        const KeySig* ks = static_cast<const KeySig*>(m1->first(SegmentType::KeySig)->element(0));
        ASSERT_NE(ks, nullptr);
        EXPECT_EQ(ks->key(), Key::G);

        // The second chord of measure 1 is expected to tie into the first chord of measure 2; the
        // tie is checked through tieFor and its endNote.
        const Chord* second = chordAt(m1, 1);
        const Chord* tiedTo = chordAt(m2, 0);
        ASSERT_NE(second, nullptr);
        ASSERT_NE(tiedTo, nullptr);
        const Note* tiedNote = second->notes().front();
        ASSERT_NE(tiedNote->tieFor(), nullptr);
        EXPECT_EQ(tiedNote->tieFor()->endNote(), tiedTo->notes().front());
        // "tpc2" before "tpc": the later element sets both spellings.
        EXPECT_EQ(tiedNote->tpc1(), 16);
        EXPECT_EQ(tiedNote->tpc2(), 16);

        // Walks every spanner in the map, whatever its start tick, and counts only the slurs;
        // exactly one is expected in each file.
        size_t slurs = 0;
        for (const auto& [tick, sp] : score->spannerMap().map()) {
            (void)tick;
            slurs += sp->type() == ElementType::SLUR ? 1 : 0;
        }
        EXPECT_EQ(slurs, 1u);

        // The part score: its staff and its items are copies of the master's.
        ASSERT_EQ(score->excerpts().size(), 1u);
        Score* part = score->excerpts().front()->excerptScore();
        ASSERT_NE(part, nullptr);
        ASSERT_EQ(part->nstaves(), 1u);
        EXPECT_TRUE(part->staff(0)->isLinked(score->staff(0)));
        const Measure* p1 = part->firstMeasure();
        ASSERT_NE(p1, nullptr);
        const Chord* partFirst = chordAt(p1, 0);
        ASSERT_NE(partFirst, nullptr);
        // The chord's links list must exist and contain the master's first chord; the note is
        // checked separately because notes carry their own links.
        ASSERT_NE(partFirst->links(), nullptr);
        EXPECT_TRUE(partFirst->links()->contains(chordAt(m1, 0)));
        EXPECT_TRUE(partFirst->notes().front()->isLinked(chordAt(m1, 0)->notes().front()));
        const Chord* partSecond = chordAt(p1, 1);
        ASSERT_NE(partSecond, nullptr);
        ASSERT_NE(partSecond->notes().front()->tieFor(), nullptr);
        EXPECT_TRUE(partSecond->notes().front()->tieFor()->isLinked(tiedNote->tieFor()));
    }
}

TEST_F(Read4xDocTests, a_part_score_read_from_its_own_file_takes_the_link_table_in_and_hands_it_back)
{
    // The master's read fills the table and hands it out even though nothing came in.
    rw::ReadInOutData data;
    // A non-zero index is put in before the read. The expected 0 afterwards shows the read does
    // not keep the incoming value.
    data.links.lastLinkedIndex = 7;
    // linkedMain marks this chord as the main copy, which is what puts an entry into the table for
    // the part to find later.
    const std::string chord = "<Chord><linkedMain/><durationType>half</durationType><Note><pitch>67</pitch></Note></Chord>";
    ASSERT_TRUE(load(r4Doc("4.10", r4OneMeasure("", chord)), &data).success());
    EXPECT_EQ(data.links.lastLinkedIndex, 0);
    // The master read leaves exactly one key in the table, holding the one linked chord.
    ASSERT_EQ(data.links.linksIndexer.size(), 1u);
    const size_t masterEntries = data.links.linksIndexer.at(0).size();
    EXPECT_EQ(masterEntries, 1u);

    // A part score read with that table finds its main copies there.
    Score* partScore = score->createPartScore();
    // The part document links its only staff to master staff 1, and its chord carries linked
    // rather than linkedMain, so it looks up the main copy instead of registering a new one.
    const std::string partDoc = std::string("<tessiva version=\"4.10\"><Score><Division>480</Division>")
                                + "<Part id=\"1\"><Staff id=\"1\"><linkedTo>1</linkedTo></Staff><trackName>Piano</trackName>"
                                  "<Instrument id=\"piano\"><longName>Piano</longName></Instrument></Part>"
                                  "<Staff id=\"1\"><Measure><voice><Chord><linked/><durationType>half</durationType>"
                                  "<Note><pitch>67</pitch></Note></Chord></voice></Measure></Staff></Score></tessiva>";
    // readScoreFile is called directly here instead of through load, so the version the reader
    // works under is set by hand first.
    partScore->setMscVersion(410);
    XmlReader xml(r4Bytes(partDoc));
    // The same data object is passed in, so the part read starts from the table the master read
    // filled.
    ASSERT_TRUE(read410::Read410().readScoreFile(partScore, xml, &data).success());
    const Chord* copy = chordAt(partScore->firstMeasure(), 0);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->isLinked(chordAt(score->firstMeasure(), 0)));
    EXPECT_EQ(data.links.linksIndexer.at(0).size(), masterEntries + 1); // the repeated last entry
    // The part score was created on the master for this test and is removed through the master
    // again.
    score->deletePartScore(partScore);
}

TEST_F(Read4xDocTests, invalid_measure_lengths_raise_the_error_in_both_formats)
{
    struct Case {
        const char* version;
        const char* len;
        bool ok;
    };
    // 1/256 and 0/4 are rejected in 4.00, 1/256 and the unreadable x in 4.10, while 1/128 passes
    // in both formats.
    for (const Case& c : { Case { "4.00", "1/256", false }, Case { "4.00", "0/4", false }, Case { "4.00", "1/128", true },
                           Case { "4.10", "1/256", false }, Case { "4.10", "x", false }, Case { "4.10", "1/128", true } }) {
        score = std::make_unique<MasterScore>();
        // The length goes in as a len attribute on the measure of both staves; the voice of staff
        // 1 stays empty.
        const orva::Ret ret = load(r4Doc(c.version, r4OneMeasure(std::string(" len=\"") + c.len + "\"", "")));
        EXPECT_EQ(ret.success(), c.ok) << c.version << " " << c.len;
        if (!c.ok) {
            // A rejected length must fail the whole load with the critically corrupted code, not
            // merely report a failure.
            EXPECT_EQ(ret.code(), int(Err::ErrCriticallyCorrupted)) << c.version << " " << c.len;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Where the two formats differ

TEST_F(Read4xDocTests, prefer_sharp_flat_tokens_follow_each_format)
{
    struct Case {
        const char* version;
        const char* token;
        PreferSharpFlat expected;
    };
    // The same token none gives NONE in 4.10 but AUTO in 4.00. An unknown token such as odd falls
    // back to AUTO.
    for (const Case& c : { Case { "4.10", "none", PreferSharpFlat::NONE }, Case { "4.00", "none", PreferSharpFlat::AUTO },
                           Case { "4.00", "sharps", PreferSharpFlat::SHARPS }, Case { "4.10", "flats", PreferSharpFlat::FLATS },
                           Case { "4.10", "odd", PreferSharpFlat::AUTO } }) {
        score = std::make_unique<MasterScore>();
        // The preferSharpFlat element sits inside the Part after its one staff. The document has
        // no measures, because only the part setting is checked.
        const std::string doc = std::string("<tessiva version=\"") + c.version + "\"><Score><Part id=\"1\"><Staff id=\"1\"/>"
                                + "<preferSharpFlat>" + c.token + "</preferSharpFlat></Part></Score></tessiva>";
        ASSERT_TRUE(load(doc).success());
        ASSERT_EQ(score->parts().size(), 1u);
        EXPECT_EQ(score->parts().front()->preferSharpFlat(), c.expected) << c.version << " " << c.token;
    }
}

TEST_F(Read4xDocTests, staff_hide_modes_become_the_part_and_staff_hide_settings)
{
    struct Case {
        const char* version;
        const char* staff1;    // the "hideWhenEmpty" text of each staff; null for none
        const char* staff2;    // null for a one-staff part
        bool styleHides;
        AutoOnOff part;
        bool individually;
        AutoOnOff staff1Setting;
        AutoOnOff staff2Setting;
    };
    const AutoOnOff A = AutoOnOff::AUTO;
    const AutoOnOff ON = AutoOnOff::ON;
    const AutoOnOff OFF = AutoOnOff::OFF;
    // Examples from the table: a one-staff 4.00 part with mode 1 gives the part ON. In 4.10, mode
    // 2 gives OFF. Mode 0 leaves AUTO, in the 4.10 case with the style hiding empty staves. Equal
    // modes on two staves become the part setting, while mixed modes 1 and 2 in 4.10 go to the
    // staves as ON and OFF.
    for (const Case& c : {
            Case { "4.00", "1", nullptr, false, ON, false, A, A },
            Case { "4.10", "2", nullptr, false, OFF, false, A, A },
            Case { "4.10", "0", nullptr, true, A, false, A, A },
            Case { "4.00", "1", "1", false, ON, true, A, A },
            Case { "4.10", "2", "2", false, OFF, false, A, A },
            Case { "4.10", "1", "2", false, A, false, ON, OFF },
            Case { "4.00", "0", "1", true, A, true, A, ON },
            Case { "4.10", nullptr, "1", true, A, true, A, ON },
            Case { "4.10", "0", "3", true, A, false, A, A },
            Case { "4.10", "0", "1", false, A, false, A, ON },
        }) {
        SCOPED_TRACE(std::string(c.version) + " " + (c.staff1 ? c.staff1 : "-") + " " + (c.staff2 ? c.staff2 : "-"));
        score = std::make_unique<MasterScore>();
        // Both staves use the id x, and the load must still succeed. A null mode gives a staff
        // without the hideWhenEmpty child.
        const auto staff = [](const char* mode) {
            return mode ? std::string("<Staff id=\"x\"><hideWhenEmpty>") + mode + "</hideWhenEmpty></Staff>"
                        : std::string("<Staff id=\"x\"/>");
        };
        // The style flag comes before the part, so the staff rules can depend on whether the style
        // already hides empty staves.
        const std::string doc = std::string("<tessiva version=\"") + c.version + "\"><Score><Style><hideEmptyStaves>"
                                + (c.styleHides ? "1" : "0") + "</hideEmptyStaves></Style><Part id=\"1\">"
                                + staff(c.staff1) + (c.staff2 ? staff(c.staff2) : std::string())
                                + "</Part></Score></tessiva>";
        ASSERT_TRUE(load(doc).success());
        ASSERT_EQ(score->parts().size(), 1u);
        const Part* part = score->parts().front();
        EXPECT_EQ(part->hideWhenEmpty(), c.part);
        EXPECT_EQ(part->hideStavesWhenIndividuallyEmpty(), c.individually);
        EXPECT_EQ(score->staff(0)->hideWhenEmpty(), c.staff1Setting);
        // Staff 2 is only checked when the case gave the part a second staff.
        if (c.staff2) {
            EXPECT_EQ(score->staff(1)->hideWhenEmpty(), c.staff2Setting);
        }
    }
}

TEST_F(Read4xDocTests, part_level_hide_settings_and_staff_flags_of_older_files)
{
    struct Case {
        const char* version;
        const char* merge;
        int expectedMerge;
    };
    // The merge values 1 and 2 read as ON and 0 as AUTO up to 4.49. From 4.50 the words on and off
    // are read.
    for (const Case& c : { Case { "4.00", "1", int(AutoOnOff::ON) }, Case { "4.10", "0", int(AutoOnOff::AUTO) },
                           Case { "4.49", "2", int(AutoOnOff::ON) }, Case { "4.50", "on", int(AutoOnOff::ON) },
                           Case { "4.50", "off", int(AutoOnOff::OFF) } }) {
        SCOPED_TRACE(std::string(c.version) + " " + c.merge);
        score = std::make_unique<MasterScore>();
        // The part-level hideWhenEmpty and hideStavesWhenIndividuallyEmpty come after the staves,
        // and they must be passed over in all these versions.
        const std::string doc = std::string("<tessiva version=\"") + c.version + "\"><Score><Part id=\"1\">"
                                + "<Staff id=\"1\"><small>1</small><mergeMatchingRests>" + c.merge
                                + "</mergeMatchingRests></Staff>"
                                + "<hideWhenEmpty>on</hideWhenEmpty><hideStavesWhenIndividuallyEmpty>1"
                                + "</hideStavesWhenIndividuallyEmpty></Part></Score></tessiva>";
        ASSERT_TRUE(load(doc).success());
        const Staff* staff = score->staff(0);
        EXPECT_EQ(staff->mergeMatchingRests(), c.expectedMerge);
        // The staff's small flag must end up on its staff type at tick 0.
        EXPECT_TRUE(staff->staffType(Fraction(0, 1))->isSmall());
        // The part's own elements came with 4.60: older files never have them.
        EXPECT_EQ(score->parts().front()->hideWhenEmpty(), AutoOnOff::AUTO);
        EXPECT_FALSE(score->parts().front()->hideStavesWhenIndividuallyEmpty());
    }
}

TEST_F(Read4xDocTests, a_repeated_staff_link_moves_to_another_staff_and_ignores_the_staff_itself)
{
    // Staff 3 is linked to staff 1 first; its second "linkedTo" decides where it ends.
    struct Case {
        const char* version;
        int secondLink;
        int linkedWith;
    };
    // A second link to staff 3 itself leaves staff 3 with staff 1. A second link to staff 2 moves
    // it there and drops the link to staff 1.
    for (const Case& c : { Case { "4.00", 3, 1 }, Case { "4.00", 2, 2 }, Case { "4.10", 3, 1 },
                           Case { "4.10", 2, 2 } }) {
        SCOPED_TRACE(std::string(c.version) + " second link " + std::to_string(c.secondLink));
        score = std::make_unique<MasterScore>();
        const std::string doc = std::string("<tessiva version=\"") + c.version + "\"><Score><Part id=\"1\">"
                                + "<Staff id=\"1\"/><Staff id=\"2\"/><Staff id=\"3\"><linkedTo>1</linkedTo><linkedTo>"
                                + std::to_string(c.secondLink) + "</linkedTo></Staff>"
                                + "<Instrument id=\"piano\"/></Part></Score></tessiva>";
        ASSERT_TRUE(load(doc).success());
        ASSERT_EQ(score->nstaves(), 3u);
        Staff* third = score->staff(2);
        // other is the staff that must not be linked: staff 2 when the expected partner is staff
        // 1, otherwise staff 1.
        Staff* expected = score->staff(size_t(c.linkedWith - 1));
        Staff* other = score->staff(c.linkedWith == 1 ? 1 : 0);
        EXPECT_TRUE(third->isLinked(expected));
        EXPECT_FALSE(third->isLinked(other));
    }
}

TEST_F(Read4xDocTests, staff_and_name_tags_of_later_formats_keep_their_older_meaning)
{
    // Staff ids, measure-number settings and bracket colours came with 4.60, line breaks in
    // staff names as "<br/>" too; string spellings with flats came with 4.10.
    struct Case {
        const char* version;
        bool laterStaffTags;
        const char16_t* longName;
        bool useFlat;
    };
    // A valid id string, so that only the version decides whether the staff takes it.
    const std::string eid = EID(5, 7).toStdString();
    // In 4.00 and 4.10 the later staff tags change nothing and the long name keeps <br/> as text.
    // In 4.60 the name holds a real line break. useFlat is read from 4.10 on.
    for (const Case& c : { Case { "4.00", false, u"Vln.<br/>I", false },
                           Case { "4.10", false, u"Vln.<br/>I", true },
                           Case { "4.60", true, u"Vln.\nI", true } }) {
        SCOPED_TRACE(c.version);
        score = std::make_unique<MasterScore>();
        const std::string doc = std::string("<tessiva version=\"") + c.version + "\"><Score><Part id=\"1\">"
                                + "<Staff id=\"1\"><eid>" + eid + "</eid><showMeasureNumbers>on</showMeasureNumbers>"
                                + "<bracket type=\"1\" span=\"1\" col=\"0\" color=\"#ff0000\"/></Staff>"
                                + "<Instrument id=\"violin\"><longName>Vln.<br/>I</longName>"
                                + "<StringData><frets>19</frets><string useFlat=\"1\">55</string></StringData>"
                                + "</Instrument></Part></Score></tessiva>";
        ASSERT_TRUE(load(doc).success());
        const Staff* staff = score->staff(0);
        // AUTO is the result when showMeasureNumbers is not read, and ON when it is.
        EXPECT_EQ(staff->showMeasureNumbers(), c.laterStaffTags ? AutoOnOff::ON : AutoOnOff::AUTO);
        EXPECT_EQ(staff->eid().isValid(), c.laterStaffTags);
        ASSERT_FALSE(staff->brackets().empty());
        ASSERT_NE(staff->brackets().front(), nullptr);
        // The bracket itself is read in every version; only its colour depends on the version.
        EXPECT_EQ(staff->brackets().front()->color() == orva::Color(255, 0, 0), c.laterStaffTags);

        const Instrument* instr = score->parts().front()->instrument();
        ASSERT_EQ(instr->longNames().size(), 1u);
        // The name must match exactly: the literal <br/> up to 4.10 and a newline in 4.60.
        EXPECT_EQ(instr->longNames().front().name(), String(c.longName));
        ASSERT_EQ(instr->stringData()->stringList().size(), 1u);
        EXPECT_EQ(instr->stringData()->stringList().front().useFlat, c.useFlat);
    }
}

TEST_F(Read4xDocTests, frame_and_break_tags_of_later_formats_keep_their_older_meaning)
{
    // Fret-frame settings came with 4.10, frame paddings with 4.60; before that the elements
    // are no tags of theirs and change nothing.
    struct Case {
        const char* version;
        bool fretFrameTags;
        bool paddingTags;
    };
    for (const Case& c : { Case { "4.00", false, false }, Case { "4.10", true, false },
                           Case { "4.60", true, true } }) {
        SCOPED_TRACE(c.version);
        score = std::make_unique<MasterScore>();
        // A VBox with a padding and an FBox with a chords-per-row setting. Each is read or passed
        // over depending on the version.
        const std::string frames = "<VBox><height>10</height><paddingToNotationAbove>7.5</paddingToNotationAbove>"
                                   "</VBox><FBox><fretFrameChordsPerRow>3</fretFrameChordsPerRow></FBox>";
        const std::string rest = "<Rest><durationType>measure</durationType><duration>4/4</duration></Rest>";
        std::string staves = r4OneMeasure("", rest);
        // Inserting at the length of the opening Staff tag puts the frames right after <Staff
        // id="1">, so they come before the first measure.
        staves.insert(std::string("<Staff id=\"1\">").size(), frames);
        ASSERT_TRUE(load(r4Doc(c.version, staves)).success());
        // The score's first MeasureBase must be the VBox, followed by the FBox, before any
        // measure.
        const MeasureBase* vbox = score->first();
        ASSERT_NE(vbox, nullptr);
        ASSERT_TRUE(vbox->isVBox());
        const MeasureBase* fbox = vbox->next();
        ASSERT_NE(fbox, nullptr);
        ASSERT_TRUE(fbox->isFBox());

        // A read tag shows as a value different from the default. The test relies on 3 and 7.5 not
        // being the defaults.
        const auto isDefault = [](const MeasureBase* b, Pid pid) {
            return b->getProperty(pid) == b->propertyDefault(pid);
        };
        EXPECT_EQ(!isDefault(fbox, Pid::FRET_FRAME_CHORDS_PER_ROW), c.fretFrameTags);
        EXPECT_EQ(!isDefault(vbox, Pid::PADDING_TO_NOTATION_ABOVE), c.paddingTags);
    }
}

TEST_F(Read4xDocTests, instruments_and_staff_types_of_older_files_keep_their_old_tags)
{
    for (const char* version : { "4.00", "4.10" }) {
        SCOPED_TRACE(version);
        score = std::make_unique<MasterScore>();
        // A tablature staff type with old tags, and an instrument with single-value pitch ranges
        // and a chromatic transposition.
        const std::string doc = std::string("<tessiva version=\"") + version + "\"><Score><Part id=\"1\">"
                                "<Staff id=\"1\"><StaffType group=\"tablature\"><slashStyle>1</slashStyle>"
                                "<fretUseTextStyle>1</fretUseTextStyle></StaffType></Staff>"
                                "<Instrument id=\"clarinet\"><minPitch>40</minPitch><minPitchA>45</minPitchA>"
                                "<maxPitch>90</maxPitch><transposition>-2</transposition></Instrument>"
                                "</Part></Score></tessiva>";
        ASSERT_TRUE(load(doc).success());
        const Instrument* instr = score->parts().front()->instrument();
        // minPitchA goes to the amateur range and minPitch to the professional one. maxPitch alone
        // sets both maxima to 90.
        EXPECT_EQ(instr->minPitchA(), 45);
        EXPECT_EQ(instr->minPitchP(), 40);
        EXPECT_EQ(instr->maxPitchA(), 90);
        EXPECT_EQ(instr->maxPitchP(), 90);
        EXPECT_EQ(instr->transpose().chromatic, -2);
        // Only the chromatic -2 is in the file; the diatonic step must be derived from it with
        // chromatic2diatonic.
        EXPECT_EQ(instr->transpose().diatonic, Interval::chromatic2diatonic(-2));
        const StaffType* st = score->staff(0)->staffType(Fraction(0, 1));
        // slashStyle 1 reads as a stemless staff type, and fretUseTextStyle must stay false even
        // though the file sets it.
        EXPECT_TRUE(st->stemless());
        EXPECT_FALSE(st->showBackTied());
        EXPECT_FALSE(st->fretUseTextStyle());
    }
}

TEST_F(Read4xDocTests, symbols_of_a_rest_in_files_up_to_version_419_stand_on_its_segment)
{
    struct Case {
        const char* version;
        bool kept;
    };
    // 4.19 is the last version whose rest symbol moves onto the segment; at 4.20 none is found
    // there.
    for (const Case& c : { Case { "4.00", true }, Case { "4.19", true }, Case { "4.20", false } }) {
        SCOPED_TRACE(c.version);
        score = std::make_unique<MasterScore>();
        const std::string staves = r4OneMeasure("", "<Rest><durationType>measure</durationType><duration>4/4</duration>"
                                                    "<Symbol><name>segno</name></Symbol></Rest>");
        ASSERT_TRUE(load(r4Doc(c.version, staves)).success());
        const Segment* s = score->firstMeasure()->first(SegmentType::ChordRest);
        ASSERT_NE(s, nullptr);
        size_t symbols = 0;
        // Counts the Symbol annotations of the first ChordRest segment, where a symbol read inside
        // the rest ends up.
        for (const EngravingItem* a : s->annotations()) {
            symbols += a->type() == ElementType::SYMBOL ? 1 : 0;
        }
        EXPECT_EQ(symbols, c.kept ? 1u : 0u);
    }
}

TEST_F(Read4xDocTests, score_tags_of_later_formats_are_passed_over_in_format_400)
{
    for (const char* version : { "4.00", "4.10" }) {
        score = std::make_unique<MasterScore>();
        // The initial flag is read first so the document can write its opposite; any change proves
        // the tag was read.
        const bool before = score->showSoundFlags();
        const std::string doc = std::string("<tessiva version=\"") + version + "\"><Score>"
                                + "<showSoundFlags>" + (before ? "0" : "1") + "</showSoundFlags>"
                                + "<eid>not an id</eid><SystemDividers><x/></SystemDividers></Score></tessiva>";
        ASSERT_TRUE(load(doc).success()) << version;
        // Only 4.10 reads showSoundFlags; 4.00 passes over it and keeps the initial value.
        EXPECT_EQ(score->showSoundFlags() != before, std::string(version) == "4.10") << version;
        EXPECT_FALSE(score->eid().isValid()) << version;
    }
}

TEST_F(Read4xDocTests, beam_mode_names_of_format_400_are_one_level_shallower)
{
    struct Case {
        const char* version;
        const char* token;
        BeamMode expected;
    };
    // In 4.00 a name means one beam level less, so begin64 gives BEGIN32 and begin32 gives
    // BEGIN16. In 4.10 begin32 stays BEGIN32.
    for (const Case& c : { Case { "4.00", "begin64", BeamMode::BEGIN32 }, Case { "4.00", "begin32", BeamMode::BEGIN16 },
                           Case { "4.10", "begin32", BeamMode::BEGIN32 } }) {
        score = std::make_unique<MasterScore>();
        const std::string voice = std::string("<Chord><durationType>whole</durationType><BeamMode>") + c.token
                                  + "</BeamMode><Note><pitch>60</pitch></Note></Chord>";
        ASSERT_TRUE(load(r4Doc(c.version, r4OneMeasure("", voice))).success());
        const Chord* ch = chordAt(score->firstMeasure(), 0);
        ASSERT_NE(ch, nullptr);
        EXPECT_EQ(ch->beamMode(), c.expected) << c.version << " " << c.token;
    }
}

TEST_F(Read4xDocTests, dynamic_ranges_become_voice_assignments_up_to_version_439)
{
    struct Case {
        const char* version;
        const char* range;
        VoiceAssignment expected;
    };
    // Up to 4.39 a dynType of 0 gives the staff and 2 gives the instrument. At 4.40 the same 0 no
    // longer gives the staff.
    for (const Case& c : { Case { "4.00", "0", VoiceAssignment::ALL_VOICE_IN_STAFF },
                           Case { "4.00", "2", VoiceAssignment::ALL_VOICE_IN_INSTRUMENT },
                           Case { "4.39", "0", VoiceAssignment::ALL_VOICE_IN_STAFF },
                           Case { "4.40", "0", VoiceAssignment::ALL_VOICE_IN_INSTRUMENT } }) {
        score = std::make_unique<MasterScore>();
        const std::string voice = std::string("<Dynamic><subtype>p</subtype><dynType>") + c.range
                                  + "</dynType></Dynamic><Rest><durationType>measure</durationType><duration>4/4</duration></Rest>";
        ASSERT_TRUE(load(r4Doc(c.version, r4OneMeasure("", voice))).success());
        const Segment* s = score->firstMeasure()->first(SegmentType::ChordRest);
        ASSERT_NE(s, nullptr);
        // The dynamic read before the rest must be the only annotation of that segment, so front()
        // is the dynamic.
        ASSERT_EQ(s->annotations().size(), 1u);
        EXPECT_EQ(s->annotations().front()->getProperty(Pid::VOICE_ASSIGNMENT).value<VoiceAssignment>(), c.expected)
            << c.version << " " << c.range;
    }
}

TEST_F(Read4xDocTests, signatures_before_version_450_are_courtesy_by_their_place_in_the_measure)
{
    // A time signature after the start and a key signature at the end of the measure.
    const std::string voice = "<Chord><durationType>half</durationType><Note><pitch>60</pitch></Note></Chord>"
                              "<TimeSig><sigN>3</sigN><sigD>4</sigD></TimeSig>"
                              "<Chord><durationType>half</durationType><Note><pitch>62</pitch></Note></Chord>"
                              "<KeySig><accidental>2</accidental></KeySig>";
    const std::string rest = "<Rest><durationType>measure</durationType><duration>4/4</duration></Rest>";
    const std::string staves = "<Staff id=\"1\"><Measure><voice>" + voice + "</voice></Measure><Measure><voice>" + rest
                               + "</voice></Measure></Staff><Staff id=\"2\"><Measure><voice>" + rest
                               + "</voice></Measure><Measure><voice>" + rest + "</voice></Measure></Staff>";
    struct Case {
        const char* version;
        bool byPlace;
    };
    // 4.49 is the last version that places signatures by their position; 4.50 reads them as real
    // changes.
    for (const Case& c : { Case { "4.00", true }, Case { "4.20", true }, Case { "4.49", true }, Case { "4.50", false } }) {
        SCOPED_TRACE(c.version);
        score = std::make_unique<MasterScore>();
        ASSERT_TRUE(load(r4Doc(c.version, staves)).success());
        const Measure* m = score->firstMeasure();
        ASSERT_NE(m->nextMeasure(), nullptr);
        // The two half notes fill the first measure, giving 1/1 under the starting 4/4 in every
        // version.
        EXPECT_EQ(m->ticks(), Fraction(1, 1));
        EXPECT_EQ(m->first(SegmentType::TimeSigCourtesy) != nullptr, c.byPlace);
        EXPECT_EQ(m->first(SegmentType::TimeSig) != nullptr, !c.byPlace);
        // A courtesy signature leaves the next measure alone; a real change gives it 3/4.
        EXPECT_EQ(m->nextMeasure()->ticks(), c.byPlace ? Fraction(1, 1) : Fraction(3, 4));
        // The key signature is looked up at tick 1/1, the end of the first measure, in either its
        // courtesy or its real segment type.
        EXPECT_EQ(m->findSegment(SegmentType::KeySigCourtesy, Fraction(1, 1)) != nullptr, c.byPlace);
        EXPECT_EQ(m->findSegment(SegmentType::KeySig, Fraction(1, 1)) != nullptr, !c.byPlace);
    }
}

TEST_F(Read4xDocTests, a_clef_at_a_measure_start_before_version_450_stands_after_the_bar_line)
{
    const std::string rest = "<Rest><durationType>measure</durationType><duration>4/4</duration></Rest>";
    // The clef opens the second measure of staff 1, before its rest.
    const std::string staves = "<Staff id=\"1\"><Measure><voice>" + rest + "</voice></Measure><Measure><voice>"
                               "<Clef><concertClefType>F</concertClefType><transposingClefType>F</transposingClefType>"
                               "</Clef>" + rest + "</voice></Measure></Staff><Staff id=\"2\"><Measure><voice>" + rest
                               + "</voice></Measure><Measure><voice>" + rest + "</voice></Measure></Staff>";
    for (const char* version : { "4.20", "4.50" }) {
        SCOPED_TRACE(version);
        score = std::make_unique<MasterScore>();
        ASSERT_TRUE(load(r4Doc(version, staves)).success());
        const Measure* m2 = score->firstMeasure()->nextMeasure();
        ASSERT_NE(m2, nullptr);
        const Segment* s = m2->first(SegmentType::Clef);
        ASSERT_NE(s, nullptr);
        const Clef* clef = static_cast<const Clef*>(s->element(0));
        ASSERT_NE(clef, nullptr);
        // The bar-line position value 2 is expected only for 4.20; at 4.50 the clef keeps another
        // position.
        EXPECT_EQ(clef->clefToBarlinePos() == ClefToBarlinePosition(2), std::string(version) == "4.20");
    }
}

TEST_F(Read4xDocTests, a_400_measure_length_fills_the_compatibility_time_signature_map)
{
    // The version gate is skipped here, so the version and file division that a load would use are
    // set by hand.
    score->setMscVersion(400);
    score->setFileDivision(480);
    read400::ReadContext ctx(score.get());
    XmlReader xml(r4Bytes(r4Doc("4.00", r4OneMeasure(" len=\"3/8\"", ""))));
    // The 460 reader's score function is given the 4.00 context, and the context is kept so its
    // compatibility map can be inspected afterwards.
    ASSERT_TRUE(read460::Read460::readScoreFile(score.get(), xml, nullptr, ctx).success());
    const TimeSigMap* map = ctx.compatTimeSigMap();
    ASSERT_NE(map->event(0), nullptr);
    // The measure length 3/8 is entered as the actual signature at tick 0, while the nominal
    // signature stays 4/4.
    EXPECT_EQ(Fraction(map->event(0)->timesig()), Fraction(3, 8));
    EXPECT_EQ(Fraction(map->event(0)->nominal()), Fraction(4, 4));
    // At 480 ticks per quarter, 3/8 is 720 ticks. The next measure starts there, back at 4/4.
    ASSERT_NE(map->event(720), nullptr);
    EXPECT_EQ(Fraction(map->event(720)->timesig()), Fraction(4, 4));
}

TEST_F(Read4xDocTests, ticklen_gives_the_length_and_zero_makes_a_measure_rest)
{
    score->setMscVersion(400);
    score->setFileDivision(480);
    read400::ReadContext ctx(score.get());
    // With 3/4 in force at tick 0, a zero ticklen must give a rest of the whole 3/4 measure.
    ctx.compatTimeSigMap()->add(0, SigEvent(Fraction(3, 4)));
    struct Case {
        const char* element;
        Fraction ticks;
        DurationType type;
    };
    // 720 ticks at 480 per quarter is one and a half quarters, 3/8, whose base type is the
    // quarter.
    for (const Case& c : { Case { "<Rest><ticklen>0</ticklen></Rest>", Fraction(3, 4), DurationType::V_MEASURE },
                           Case { "<Chord><ticklen>720</ticklen></Chord>", Fraction(3, 8), DurationType::V_QUARTER } }) {
        XmlReader xml(r4Bytes(c.element));
        xml.readNextStartElement();
        // The element's name decides whether a rest or a chord is created on the context's dummy
        // segment.
        ChordRest* cr = xml.name() == "Rest" ? static_cast<ChordRest*>(Factory::createRest(ctx.dummy()->segment()))
                        : static_cast<ChordRest*>(Factory::createChord(ctx.dummy()->segment()));
        // Every child must be recognised by readProperties; an unrecognised child would fail the
        // expectation.
        while (xml.readNextStartElement()) {
            EXPECT_TRUE(read400::TRead::readProperties(cr, xml, ctx));
        }
        EXPECT_EQ(cr->ticks(), c.ticks) << c.element;
        EXPECT_EQ(cr->durationType().type(), c.type) << c.element;
        // The test owns the item it created and deletes it before the next case.
        delete cr;
    }
}

// ---------------------------------------------------------------------------------------------
// The read context: ticks and the link table

TEST_F(Read4xDocTests, file_ticks_convert_with_rounding_from_the_file_division)
{
    struct Case {
        int division;
        int ticks;
        int expected;
    };
    // The result is ticks times 480 over the file division. 1 at 240 gives 2, and 3 at 960 gives
    // 1.5, which rounds to 2. A division of 0 gives 0 instead of dividing.
    for (const Case& c : { Case { 240, 1, 2 }, Case { 480, 960, 960 }, Case { 0, 5, 0 }, Case { 960, 3, 2 } }) {
        score->setFileDivision(c.division);
        // Both contexts are built on the same score, and both must follow the same conversion.
        const read400::ReadContext ctx400(score.get());
        const read410::ReadContext ctx410(score.get());
        EXPECT_EQ(ctx400.fileDivision(c.ticks), c.expected) << c.division << " " << c.ticks;
        EXPECT_EQ(ctx410.fileDivision(c.ticks), c.expected) << c.division << " " << c.ticks;
    }
}

// A relative location moves only the track while the integer tick, moved by the location's
// whole ticks, still names the exact tick; -1/1 counts as -1 tick there like any other move.
TEST_F(Read4xDocTests, a_relative_location_of_minus_one_whole_moves_the_integer_tick_by_one)
{
    struct Case {
        Fraction step;    // taken twice before the move; 1/3840 rounds up each time
        Fraction start;   // set instead when step is 0
        Fraction tick;
        int intTick;
        size_t track;
        const char* label;
    };
    // First case: each 1/3840 step is half a tick and rounds up to 1, so the integer tick is 2
    // against an exact 1 (1/1920). The -1 shift brings it back to 1, so only the track moves.
    // Second case: from -1/1, the absolute move gives -2/1, or -3840 ticks.
    const Case cases[] = {
        { Fraction(1, 3840), Fraction(0, 1), Fraction(1, 1920), 1, 5, "drifted by one tick: only the track moves" },
        { Fraction(0, 1), Fraction(-1, 1), Fraction(-2, 1), -3840, 5, "no tick: the absolute move" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        read410::ReadContext ctx(score.get());
        // The relative voice of 1 is added to this track 4, which gives the expected track 5.
        ctx.setTrack(4);
        if (c.step.numerator() != 0) {
            ctx.incTick(c.step);
            ctx.incTick(c.step);
        } else {
            ctx.setTick(c.start);
        }
        // A relative location with staff, measure and note offsets of 0 and a voice offset of 1;
        // only its fraction of -1 whole varies the tick.
        Location rel = Location::relative();
        rel.setStaff(0);
        rel.setVoice(1);
        rel.setMeasure(0);
        rel.setNote(0);
        rel.setFrac(Fraction(-1, 1));
        ctx.setLocation(rel);
        EXPECT_EQ(ctx.tick(), c.tick);
        EXPECT_EQ(ctx.intTick(), c.intTick);
        EXPECT_EQ(ctx.track(), c.track);
    }
}

class Read4xLinksTests : public Read4xDocTests
{
protected:
    // An empty 4.10 document gives the two staves that the link tests pass to addLink, with no
    // measures.
    void SetUp() override
    {
        ASSERT_TRUE(load(r4Doc("4.10", "")).success());
    }

    // Builds an absolute location on voice 0 and note 0 with no grace index. Locations built with
    // the same staff, measure and fraction compare as the same place.
    static Location at(int staff, int measure, Fraction frac)
    {
        Location l = Location::absolute();
        l.setStaff(staff);
        l.setVoice(0);
        l.setMeasure(measure);
        l.setFrac(frac);
        l.setGraceIndex(Location::kAbsent);
        l.setNote(0);
        return l;
    }
};

TEST_F(Read4xLinksTests, the_last_linked_index_counts_repeats_of_one_location)
{
    read410::ReadContext ctx(score.get());
    LinkedObjects a;
    LinkedObjects b;
    LinkedObjects c;
    // A first entry at a new location gives index 0, a repeat of that location gives 1, and a new
    // location resets the index to 0. Each call adds an entry, so three are kept.
    ctx.addLink(score->staff(0), &a, at(0, 0, Fraction(0, 1)));
    EXPECT_EQ(ctx.readLinks().lastLinkedIndex, 0);
    ctx.addLink(score->staff(0), &b, at(0, 0, Fraction(0, 1)));
    EXPECT_EQ(ctx.readLinks().lastLinkedIndex, 1);
    ctx.addLink(score->staff(0), &c, at(0, 0, Fraction(1, 4)));
    EXPECT_EQ(ctx.readLinks().lastLinkedIndex, 0);
    ASSERT_EQ(ctx.readLinks().linksIndexer.at(0).size(), 3u);
}

TEST_F(Read4xLinksTests, get_link_walks_equal_locations_in_the_order_they_were_added)
{
    read410::ReadContext master(score.get());
    LinkedObjects a;
    LinkedObjects b;
    LinkedObjects other;
    master.addLink(score->staff(1), &a, at(1, 0, Fraction(0, 1)));
    master.addLink(score->staff(1), &b, at(1, 0, Fraction(0, 1)));
    master.addLink(score->staff(1), &other, at(1, 0, Fraction(1, 2)));

    // A second context takes over the master's table through initLinks, the way a part score read
    // starts from the master's links.
    read410::ReadContext part(score.get());
    part.initLinks(master.readLinks());
    // Two copies at the first location, then one at the second; an index difference moves along.
    EXPECT_EQ(part.getLink(true, at(1, 0, Fraction(0, 1)), 0), &a);
    EXPECT_EQ(part.getLink(true, at(1, 0, Fraction(0, 1)), 0), &b);
    EXPECT_EQ(part.getLink(true, at(1, 0, Fraction(1, 2)), 0), &other);
    // An index difference of 1 from the first location moves to the second entry there, b. A
    // difference of 5 runs past the two entries and gives null.
    EXPECT_EQ(part.getLink(true, at(1, 0, Fraction(0, 1)), 1), &b);
    EXPECT_EQ(part.getLink(true, at(1, 0, Fraction(0, 1)), 5), nullptr);
    // A location nobody registered, and the part-score key of the same staff.
    EXPECT_EQ(part.getLink(true, at(1, 3, Fraction(0, 1)), 0), nullptr);
    // The key built for a non-main copy of the same staff holds no entries, so the lookup finds
    // nothing.
    EXPECT_EQ(part.getLink(false, at(1, 0, Fraction(0, 1)), 0), nullptr);
}

TEST_F(Read4xLinksTests, a_repeated_last_location_is_appended_again_before_the_search)
{
    read410::ReadContext ctx(score.get());
    LinkedObjects a;
    ctx.addLink(score->staff(0), &a, at(0, 0, Fraction(0, 1)));
    // Looking up the location just added, with -1, appends that last entry again before searching,
    // so the key holds two entries and the lookup finds a.
    EXPECT_EQ(ctx.getLink(true, at(0, 0, Fraction(0, 1)), -1), &a);
    EXPECT_EQ(ctx.readLinks().linksIndexer.at(0).size(), 2u);
}

// ---------------------------------------------------------------------------------------------
// The 4.00 context's own tables

TEST_F(Read4xDocTests, user_text_styles_stop_at_twelve)
{
    read400::ReadContext ctx(score.get());
    // The twelve styles get USER1 to USER12 in the order they are added.
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(ctx.addUserTextStyle(String::number(i)), TextStyleType(int(TextStyleType::USER1) + i));
    }
    // A thirteenth style gets no slot, and is not found by lookup afterwards either.
    EXPECT_EQ(ctx.addUserTextStyle(u"thirteenth"), read400::ReadContext::kNoUserStyle);
    EXPECT_EQ(ctx.lookupUserTextStyle(u"thirteenth"), read400::ReadContext::kNoUserStyle);
    EXPECT_EQ(ctx.lookupUserTextStyle(u"11"), TextStyleType::USER12);
}

TEST_F(Read4xDocTests, bar_line_spans_keep_the_first_value_and_report_absence_differently)
{
    read400::ReadContext ctx(score.get());
    // An unset staff span reads as 0. Setting it twice keeps the first value, 2.
    EXPECT_EQ(ctx.getStaffBarLineSpan(3), 0u);
    ctx.setStaffBarLineSpan(3, 2);
    ctx.setStaffBarLineSpan(3, 5);
    EXPECT_EQ(ctx.getStaffBarLineSpan(3), 2u);
    const BarLine* bl = reinterpret_cast<const BarLine*>(&ctx);
    // An unset bar line gives an empty optional, unlike the staff span, which reports 0 when
    // unset.
    EXPECT_FALSE(ctx.getBarLineSpan(bl).has_value());
    ctx.setBarLineSpan(bl, 1);
    EXPECT_EQ(ctx.getBarLineSpan(bl), 1u);
}

TEST_F(Read4xDocTests, spanners_by_id_are_found_by_their_first_entry_and_removed_with_all_equal_ones)
{
    read400::ReadContext ctx(score.get());
    Spanner* s1 = reinterpret_cast<Spanner*>(&ctx);
    Spanner* s2 = reinterpret_cast<Spanner*>(score.get());
    ctx.addSpanner(4, s1);
    ctx.addSpanner(5, s2);
    // Id 4 gets a second entry with the same spanner; lookup by id returns the first entry's
    // spanner.
    ctx.addSpanner(4, s1);
    EXPECT_EQ(ctx.findSpanner(4), s1);
    EXPECT_EQ(ctx.spannerId(s2), 5);
    // Removing s1 removes both of its entries, so id 4 is no longer found and s1's id reads as -1.
    ctx.removeSpanner(s1);
    EXPECT_EQ(ctx.findSpanner(4), nullptr);
    EXPECT_EQ(ctx.spannerId(s1), -1);
    // Values are stored and found by their first field, 9; an id with no values gives null.
    ctx.addSpannerValues({ 9, Fraction(1, 2), 3 });
    ASSERT_NE(ctx.spannerValues(9), nullptr);
    EXPECT_EQ(ctx.spannerValues(9)->tick2, Fraction(1, 2));
    EXPECT_EQ(ctx.spannerValues(8), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Old names that the 4.00 readers meet

TEST(Read206NamesTests, old_articulation_names_map_to_symbols_by_exact_name)
{
    struct Case {
        const char* name;
        SymId expected;
    };
    // Names must match exactly: the capitalised Fermata and the empty name give noSym. Some old
    // names map to symbols whose names differ, such as portato.
    for (const Case& c : { Case { "fermata", SymId::fermataAbove }, Case { "lineprall", SymId::ornamentLinePrall },
                           Case { "portato", SymId::articTenutoStaccatoAbove },
                           Case { "ornamentDownPrall", SymId::ornamentPrecompMordentUpperPrefix },
                           Case { "Fermata", SymId::noSym }, Case { "", SymId::noSym } }) {
        EXPECT_EQ(read206::Read206::articulationNames2SymId206(c.name), c.expected) << c.name;
    }
}

TEST(Read206NamesTests, old_dynamic_range_zero_is_the_staff_and_any_other_the_instrument)
{
    // A range of 0 gives the staff, and every other value shown, 1 and 2, gives the instrument.
    EXPECT_EQ(read206::Read206::readDynamicRange(0), VoiceAssignment::ALL_VOICE_IN_STAFF);
    EXPECT_EQ(read206::Read206::readDynamicRange(1), VoiceAssignment::ALL_VOICE_IN_INSTRUMENT);
    EXPECT_EQ(read206::Read206::readDynamicRange(2), VoiceAssignment::ALL_VOICE_IN_INSTRUMENT);
}

TEST_F(Read4xDocTests, old_accidental_names_and_out_of_range_values)
{
    read400::ReadContext ctx(score.get());
    struct Case {
        const char* xml;
        AccidentalType type;
        AccidentalBracket bracket;
    };
    // The expected types are given as enum numbers. A bracket value of 2 gives no bracket, and a
    // second, unknown subtype leaves type 0 even after a valid first one.
    for (const Case& c : { Case { "<Accidental><subtype>sharp arrow up</subtype></Accidental>", AccidentalType(15),
                                  AccidentalBracket::NONE },
                           Case { "<Accidental><subtype>koron</subtype><bracket>1</bracket></Accidental>", AccidentalType(90),
                                  AccidentalBracket::PARENTHESIS },
                           Case { "<Accidental><subtype>sharp</subtype><bracket>2</bracket></Accidental>", AccidentalType(3),
                                  AccidentalBracket::NONE },
                           Case { "<Accidental><subtype>sharp</subtype><subtype>bogus</subtype></Accidental>",
                                  AccidentalType(0), AccidentalBracket::NONE } }) {
        // Each accidental is built on the context's dummy and read by the 2.06 routine with the
        // 4.00 context, as the 4.00 readers do.
        Accidental a(ctx.dummy());
        XmlReader xml(r4Bytes(c.xml));
        xml.readNextStartElement();
        read206::Read206::readAccidental206(&a, xml, ctx);
        EXPECT_EQ(a.accidentalType(), c.type) << c.xml;
        EXPECT_EQ(a.bracket(), c.bracket) << c.xml;
    }
}
}

// ---------------------------------------------------------------------------------------------
// Single items by format and version

#include "engraving/dom/arpeggio.h"
#include "engraving/dom/key.h"
#include "engraving/dom/tempotext.h"

namespace {
// Fixture for reading one element at a time; unlike whole documents, these elements are read
// outside any measure.
class Read4xItemTests : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { StaffType::initStaffTypes(orva::Color::BLACK); }

    //! The item's element read by the reader of the version, as a single item is.
    void readItem(EngravingItem* item, int version, const std::string& text)
    {
        // The readers consult the score's version, so it is set before reading. Every version
        // below 410, including pre-4.00 ones such as 114 and 302, goes to Read400.
        score->setMscVersion(version);
        XmlReader xml(r4Bytes(text));
        xml.readNextStartElement();
        if (version < 410) {
            read400::Read400().doReadItem(item, xml);
        } else {
            read410::Read410().doReadItem(item, xml);
        }
    }

    // Items are created on the root item's dummy segment, which gives them a parent without
    // placing them in a measure.
    Segment* dummySegment() const { return score->rootItem()->dummy()->segment(); }

    std::unique_ptr<MasterScore> score = std::make_unique<MasterScore>();
};

TEST_F(Read4xItemTests, tempo_text_without_text_gets_a_generated_invisible_text_rounded_half_to_even)
{
    struct Case {
        int version;
        const char* xml;
        const char* text;
        TempoTextType type;
    };
    for (const Case& c : {
            // A tempo of 2 times 60 gives 120. 0.375 times 60 is 22.5, which becomes 22. An
            // unreadable x still gives 120. In 4.00 the aTempo type is passed over and the type
            // stays NORMAL.
            Case { 410, "<Tempo><tempo>2</tempo></Tempo>", "<sym>metNoteQuarterUp</sym> = 120", TempoTextType::NORMAL },
            Case { 410, "<Tempo><tempo>0.375</tempo></Tempo>", "<sym>metNoteQuarterUp</sym> = 22", TempoTextType::NORMAL },
            Case { 410, "<Tempo><tempo>x</tempo><type>aTempo</type></Tempo>", "<sym>metNoteQuarterUp</sym> = 120",
                   TempoTextType::A_TEMPO },
            // Format 4.00 has no tempo text types.
            Case { 400, "<Tempo><tempo>1</tempo><type>aTempo</type></Tempo>", "<sym>metNoteQuarterUp</sym> = 60",
                   TempoTextType::NORMAL } }) {
        TempoText* t = Factory::createTempoText(dummySegment());
        readItem(t, c.version, c.xml);
        EXPECT_EQ(t->xmlText(), String::fromUtf8(c.text)) << c.xml;
        // The generated text must be invisible in every case.
        EXPECT_FALSE(t->visible()) << c.xml;
        EXPECT_EQ(t->tempoTextType(), c.type) << c.xml;
        delete t;
    }
}

TEST_F(Read4xItemTests, arpeggio_span_counted_staves_before_version_420)
{
    struct Case {
        int version;
        int expected;
    };
    Chord* chord = Factory::createChord(dummySegment());
    // Below 420 the span of 2 reads as 5, and from 420 on it reads as 2. Each arpeggio is created
    // on the one chord kept across the cases.
    for (const Case& c : { Case { 400, 5 }, Case { 410, 5 }, Case { 419, 5 }, Case { 420, 2 } }) {
        Arpeggio* a = Factory::createArpeggio(chord);
        readItem(a, c.version, "<Arpeggio><span>2</span></Arpeggio>");
        EXPECT_EQ(a->span(), c.expected) << c.version;
        delete a;
    }
    delete chord;
}

TEST_F(Read4xItemTests, old_time_signature_form_wins_over_the_current_one)
{
    struct Case {
        const char* xml;
        Fraction expected;
    };
    for (int version : { 400, 410 }) {
        for (const Case& c : {
                // The old nom1 plus nom2 over den form (3 + 2 over 8, so 5/8) overrides the
                // sigN/sigD 2/4. A negative den yields 4/4, and the current form alone gives 3/4.
                Case { "<TimeSig><sigN>2</sigN><sigD>4</sigD><nom1>3</nom1><nom2>2</nom2><den>8</den></TimeSig>", Fraction(5, 8) },
                Case { "<TimeSig><nom1>3</nom1><nom2>2</nom2><den>-8</den></TimeSig>", Fraction(4, 4) },
                Case { "<TimeSig><sigN>3</sigN><sigD>4</sigD></TimeSig>", Fraction(3, 4) } }) {
            TimeSig* ts = Factory::createTimeSig(dummySegment());
            readItem(ts, version, c.xml);
            EXPECT_EQ(ts->sig().numerator(), c.expected.numerator()) << version << " " << c.xml;
            EXPECT_EQ(ts->sig().denominator(), c.expected.denominator()) << version << " " << c.xml;
            delete ts;
        }
    }
}

TEST_F(Read4xItemTests, custom_key_symbols_read_under_both_names_and_from_positions)
{
    for (const char* name : { "KeySym", "CustDef" }) {
        KeySig* ks = Factory::createKeySig(dummySegment());
        const std::string xml = std::string("<KeySig><custom>1</custom><") + name
                                + "><sym>accidentalFlat</sym><pos y=\"2\"/></" + name + "></KeySig>";
        readItem(ks, 410, xml);
        const auto& defs = ks->keySigEvent().customKeyDefs();
        ASSERT_EQ(defs.size(), 1u) << name;
        EXPECT_EQ(defs.front().sym, SymId::accidentalFlat) << name;
        EXPECT_EQ(defs.front().degree, 6) << name;
        EXPECT_EQ(defs.front().octAlt, 0) << name;
        delete ks;
    }
}
}

namespace {
TEST_F(Read4xDocTests, part_scores_nested_past_the_limit_are_skipped_and_the_read_goes_on)
{
    std::string nested;
    // Forty part scores nested inside each other, followed by a metaTag after the nesting.
    for (int i = 0; i < 40; ++i) {
        nested += "<Score><name>p</name>";
    }
    for (int i = 0; i < 40; ++i) {
        nested += "</Score>";
    }
    const orva::Ret ret = load(r4Doc("4.10", nested + "<metaTag name=\"workTitle\">after</metaTag>"));
    ASSERT_TRUE(ret.success()) << ret.text();
    // Only kMaxNesting part scores are kept; the deeper ones are skipped.
    EXPECT_EQ(score->excerpts().size(), size_t(read410::ReadContext::kMaxNesting));
    // The metaTag after the nesting must still be read, which shows the read went on past the
    // skipped part scores.
    EXPECT_EQ(score->metaTag(u"workTitle"), u"after");
}
}

namespace {
TEST_F(Read4xDocTests, a_spanner_whose_other_end_never_comes_leaves_the_link_table_with_its_item)
{
    for (const char* version : { "4.00", "4.10" }) {
        score = std::make_unique<MasterScore>();
        rw::ReadInOutData data;
        // The slur points to an end five measures on, which never arrives in a one-measure
        // document. Both the chord and the slur are main copies.
        const std::string voice = "<Chord><linkedMain/><durationType>whole</durationType>"
                                  "<Spanner type=\"Slur\"><Slur><linkedMain/></Slur><next><location><measures>5</measures>"
                                  "</location></next></Spanner><Note><pitch>60</pitch></Note></Chord>";
        ASSERT_TRUE(load(r4Doc(version, r4OneMeasure("", voice)), &data).success()) << version;
        // One key is left, and only the chord's list remains in it; the slur's list leaves with
        // the slur.
        ASSERT_EQ(data.links.linksIndexer.count(0), 1u) << version;
        // The chord's list stays; the deleted slur's list is gone.
        ASSERT_EQ(data.links.linksIndexer.at(0).size(), 1u) << version;
        EXPECT_TRUE(data.links.linksIndexer.at(0).front().first->contains(chordAt(score->firstMeasure(), 0))) << version;
        // The unfinished slur is not kept in the score.
        EXPECT_TRUE(score->spannerMap().map().empty()) << version;
    }
}

TEST_F(Read4xDocTests, a_multi_measure_rest_before_any_measure_is_ignored)
{
    const std::string rest = "<voice><Rest><durationType>measure</durationType><duration>4/4</duration></Rest></voice>";
    // A multi-measure-rest count on the only measure of staff 1.
    const std::string staves = "<Staff id=\"1\"><Measure><multiMeasureRest>3</multiMeasureRest>" + rest
                               + "</Measure></Staff><Staff id=\"2\"><Measure>" + rest + "</Measure></Staff>";
    ASSERT_TRUE(load(r4Doc("4.10", staves)).success());
    ASSERT_NE(score->firstMeasure(), nullptr);
    // The count has no earlier measure to apply to, so the first measure stays an ordinary measure
    // at tick 0.
    EXPECT_FALSE(score->firstMeasure()->isMMRest());
    EXPECT_EQ(score->firstMeasure()->tick(), Fraction(0, 1));
}
}

namespace {
TEST_F(Read4xDocTests, staff_lists_pasted_by_the_4x_readers_ignore_a_source_time_stretch)
{
    for (int version : { 400, 410 }) {
        // Each reader pastes into the same kind of 4.10 score, so only the paste code differs
        // between the two cases.
        score = std::make_unique<MasterScore>();
        const std::string rest = "<Rest><durationType>measure</durationType><duration>4/4</duration></Rest>";
        ASSERT_TRUE(load(r4Doc("4.10", r4OneMeasure("", rest))).success());
        // The clip asks for a time stretch of 2/1, which both 4.x readers must pass over.
        const std::string clip = "<StaffList version=\"4.70\" tick=\"0/1\" len=\"1/1\" staff=\"0\" staves=\"1\" timeStretch=\"2/1\">"
                                 "<Staff id=\"0\"><Chord><durationType>whole</durationType><Note><pitch>62</pitch></Note>"
                                 "</Chord></Staff></StaffList>";
        Segment* dst = score->firstMeasure()->first(SegmentType::ChordRest);
        ASSERT_NE(dst, nullptr);
        // The paste runs between startCmd and endCmd, as an edit command does.
        score->startCmd();
        XmlReader xml(r4Bytes(clip));
        const bool ok = version == 400 ? read400::Read400().pasteStaff(xml, dst, 0, Fraction(1, 1))
                        : read410::Read410().pasteStaff(xml, dst, 0, Fraction(1, 1));
        score->endCmd(false, false);
        EXPECT_TRUE(ok) << version;
        const Chord* pasted = chordAt(score->firstMeasure(), 0);
        ASSERT_NE(pasted, nullptr) << version;
        // A whole note stays 1/1; under the stretch it would be 2/1.
        EXPECT_EQ(pasted->ticks(), Fraction(1, 1)) << version;
        EXPECT_EQ(pasted->notes().front()->pitch(), 62) << version;
    }
}
}

// ---------------------------------------------------------------------------------------------
// Rules of format 4.00 items kept in the shared reader body

#include "engraving/dom/articulation.h"
#include "engraving/dom/beam.h"
#include "engraving/dom/breath.h"
#include "engraving/dom/harmony.h"
#include "engraving/dom/ottava.h"
#include "engraving/dom/stafftext.h"
#include "engraving/dom/tremolosinglechord.h"
#include "engraving/dom/tremolotwochord.h"

namespace {
TEST_F(Read4xItemTests, the_old_tremolo_element_of_format_400_always_yields_a_tremolo)
{
    struct Case {
        int version;
        const char* tremolo;
        bool single;
        bool two;
        TremoloType type;
    };
    for (const Case& c : {
            // Format 4.00 always yields a tremolo. An empty element gives an eighth single
            // tremolo. Of two subtypes the last one decides, so r16 then c8 gives a two-chord C8.
            // Format 4.10 gives none for an empty element.
            Case { 400, "<Tremolo/>", true, false, TremoloType::R8 },
            // A property with no tremolo yet is refused; the eighth tremolo still comes at the end.
            Case { 400, "<Tremolo><play>0</play></Tremolo>", true, false, TremoloType::R8 },
            Case { 400, "<Tremolo><subtype>r16</subtype><subtype>r32</subtype></Tremolo>", true, false, TremoloType::R32 },
            Case { 400, "<Tremolo><subtype>c16</subtype></Tremolo>", false, true, TremoloType::C16 },
            Case { 400, "<Tremolo><subtype>r16</subtype><subtype>c8</subtype></Tremolo>", false, true, TremoloType::C8 },
            // The current rule: no subtype and no property, no tremolo.
            Case { 410, "<Tremolo/>", false, false, TremoloType::INVALID_TREMOLO } }) {
        Chord* chord = Factory::createChord(dummySegment());
        // The chord is given track 0 before it is read.
        chord->setTrack(0);
        readItem(chord, c.version, std::string("<Chord><durationType>quarter</durationType>") + c.tremolo + "</Chord>");
        EXPECT_EQ(chord->tremoloSingleChord() != nullptr, c.single) << c.version << " " << c.tremolo;
        EXPECT_EQ(chord->tremoloTwoChord() != nullptr, c.two) << c.version << " " << c.tremolo;
        // The tremolo type is checked on whichever kind the chord ended up with.
        if (chord->tremoloSingleChord()) {
            EXPECT_EQ(chord->tremoloSingleChord()->tremoloType(), c.type) << c.tremolo;
        }
        if (chord->tremoloTwoChord()) {
            EXPECT_EQ(chord->tremoloTwoChord()->tremoloType(), c.type) << c.tremolo;
        }
        delete chord;
    }
}

TEST_F(Read4xItemTests, numbered_ottavas_below_version_115_swap_the_first_two_kinds)
{
    struct Case {
        int version;
        const char* subtype;
        OttavaType expected;
    };
    // Below 115, the number 1 gives 15ma and 2 gives 8vb, the reverse of 4.00 and 4.10; 3 and
    // named subtypes are not swapped.
    for (const Case& c : { Case { 114, "1", OttavaType::OTTAVA_15MA }, Case { 114, "2", OttavaType::OTTAVA_8VB },
                           Case { 114, "3", OttavaType::OTTAVA_15MB }, Case { 114, "8vb", OttavaType::OTTAVA_8VB },
                           Case { 400, "1", OttavaType::OTTAVA_8VB }, Case { 410, "2", OttavaType::OTTAVA_15MA } }) {
        // Ottavas are created on the root item's dummy itself rather than on its segment.
        Ottava* o = Factory::createOttava(score->rootItem()->dummy());
        readItem(o, c.version, std::string("<Ottava><subtype>") + c.subtype + "</subtype></Ottava>");
        EXPECT_EQ(o->ottavaType(), c.expected) << c.version << " " << c.subtype;
        delete o;
    }
}

TEST_F(Read4xItemTests, a_break_takes_its_courtesy_setting_from_format_410_on)
{
    for (const int version : { 400, 410 }) {
        SCOPED_TRACE(version);
        LayoutBreak* lb = Factory::createLayoutBreak(score->rootItem()->dummy()->measure());
        // The initial value is read first so the document can write its opposite; a changed value
        // means the tag was read.
        const bool before = lb->getProperty(Pid::SHOW_COURTESY_SIG).value<bool>();
        readItem(lb, version, std::string("<LayoutBreak><subtype>line</subtype><showCourtesySig>")
                 + (before ? "0" : "1") + "</showCourtesySig></LayoutBreak>");
        EXPECT_EQ(lb->getProperty(Pid::SHOW_COURTESY_SIG).value<bool>() != before, version >= 410);
        delete lb;
    }
}

TEST_F(Read4xItemTests, lines_of_files_from_208_to_300_are_registered_under_their_id)
{
    // Files of that range could still name a line by its "id"; hairpins never registered,
    // and later files have no such references.
    struct Case {
        int version;
        const char* tag;
        bool registered;
    };
    // Version 208 and 300 lines register under their id, with hairpins as the exception. Versions
    // 302 and 400 register nothing.
    for (const Case& c : { Case { 300, "TextLine", true }, Case { 300, "Ottava", true }, Case { 208, "Pedal", true },
                           Case { 300, "Glissando", true }, Case { 300, "HairPin", false },
                           Case { 302, "TextLine", false }, Case { 400, "Ottava", false } }) {
        SCOPED_TRACE(std::to_string(c.version) + " " + c.tag);
        score->setMscVersion(c.version);
        // The item kind comes from the tag name; every tag in the table must name a creatable
        // item.
        EngravingItem* item = Factory::createItemByName(c.tag, score->rootItem()->dummy());
        ASSERT_NE(item, nullptr);
        const std::string text = std::string("<") + c.tag + " id=\"7\"/>";
        XmlReader xml(r4Bytes(text));
        xml.readNextStartElement();
        read400::ReadContext ctx(score.get());
        // Read through TRead with a context the test owns, so the context's spanner table can be
        // checked for id 7.
        read400::TRead::readItem(item, xml, ctx);
        EXPECT_EQ(ctx.findSpanner(7) == item, c.registered);
        delete item;
    }
}

TEST_F(Read4xItemTests, grace_chords_before_version_400_lose_their_horizontal_offset)
{
    for (int version : { 302, 400 }) {
        Chord* chord = Factory::createChord(dummySegment());
        chord->setTrack(0);
        // An acciaccatura with an offset of 2 and 1; only the horizontal part depends on the
        // version.
        readItem(chord, version, "<Chord><acciaccatura/><durationType>eighth</durationType><offset x=\"2\" y=\"1\"/></Chord>");
        // Below 400 the x offset is zeroed and the y offset of 1 is kept.
        EXPECT_EQ(chord->offset().x() == 0.0, version < 400) << version;
        EXPECT_NE(chord->offset().y(), 0.0) << version;
        delete chord;
    }
}

TEST_F(Read4xItemTests, beams_of_format_400_drop_obsolete_children_and_the_oldest_take_their_id)
{
    for (int version : { 300, 400 }) {
        Beam* b = Factory::createBeam(score->rootItem()->dummy()->system());
        const int before = b->id();
        // The obsolete y1, y2 and distribute children are dropped, while growLeft is read in both
        // versions.
        readItem(b, version, "<Beam id=\"5\"><y1>1</y1><y2>2</y2><distribute>1</distribute>"
                             "<growLeft>0.5</growLeft></Beam>");
        // Version 300 takes the id 5 from the attribute; 400 keeps the beam's own id.
        EXPECT_EQ(b->id(), version <= 300 ? 5 : before) << version;
        EXPECT_DOUBLE_EQ(b->growLeft(), 0.5) << version;
        delete b;
    }
}

TEST_F(Read4xDocTests, a_400_staff_move_is_kept_only_inside_the_part)
{
    struct Case {
        int move;
        int expected;
    };
    // In the two-staff part a move of 1 is kept, while 2 and -1 would leave the part and both
    // become 0.
    for (const Case& c : { Case { 1, 1 }, Case { 2, 0 }, Case { -1, 0 } }) {
        score = std::make_unique<MasterScore>();
        const std::string voice = "<Chord><durationType>whole</durationType><staffMove>" + std::to_string(c.move)
                                  + "</staffMove><Note><pitch>60</pitch></Note></Chord>";
        ASSERT_TRUE(load(r4Doc("4.00", r4OneMeasure("", voice))).success());
        const Chord* chord = chordAt(score->firstMeasure(), 0);
        ASSERT_NE(chord, nullptr) << c.move;
        EXPECT_EQ(chord->staffMove(), c.expected) << c.move;
    }
}

// ---- Pastes: chord symbols follow a transposing staff; format 4.00 symbol lists ----

class Read4xPasteTests : public Read4xDocTests
{
protected:
    // Every test starts from the same freshly loaded score.
    void SetUp() override { reset(); }

    //! A fresh score: one measure with a half-note chord and a half rest on staff 1.
    void reset()
    {
        // The chord takes segment 0 and the rest takes segment 1, which the paste tests use as
        // their destinations.
        score = std::make_unique<MasterScore>();
        const std::string voice = "<Chord><durationType>half</durationType><Note><pitch>60</pitch></Note></Chord>"
                                  "<Rest><durationType>half</durationType></Rest>";
        ASSERT_TRUE(load(r4Doc("4.10", r4OneMeasure("", voice))).success());
    }

    //! A B-flat instrument: written a major second above the sound.
    void makeTransposing() { score->staff(0)->part()->instrument()->setTranspose(Interval(-1, -2)); }

    // Steps idx ChordRest segments forward from the first measure's start, returning null if they
    // run out.
    Segment* crSegment(int idx) const
    {
        Segment* s = score->firstMeasure()->first(SegmentType::ChordRest);
        for (int i = 0; s && i < idx; ++i) {
            s = s->next(SegmentType::ChordRest);
        }
        return s;
    }

    // Runs fn inside startCmd and endCmd, so pastes happen the way an edit command does them.
    template<typename Fn>
    void inCommand(Fn fn)
    {
        score->startCmd();
        fn();
        score->endCmd(false, false);
    }

    // Returns the first Harmony among the segment's annotations, or null.
    const Harmony* harmonyAt(const Segment* s) const
    {
        for (const EngravingItem* a : s->annotations()) {
            if (a->type() == ElementType::HARMONY) {
                return static_cast<const Harmony*>(a);
            }
        }
        return nullptr;
    }
};

TEST_F(Read4xPasteTests, pasted_chord_symbols_are_transposed_for_a_transposing_staff_in_written_pitch)
{
    const char* harmony = "<Harmony><harmonyInfo><root>14</root></harmonyInfo></Harmony>";
    struct Case {
        bool transposing;
        bool symbols;
        int expectedRoot;
    };
    // Without transposition the root 14 stays 14. On the transposing staff it becomes 16, whether
    // it comes with a staff paste or a symbol paste.
    for (const Case& c : { Case { false, false, 14 }, Case { true, false, 16 }, Case { true, true, 16 } }) {
        reset();
        if (c.transposing) {
            // Interval(-1, -2) is set on staff 1's instrument before the paste.
            makeTransposing();
        }
        ChordRest* dst = static_cast<ChordRest*>(crSegment(0)->element(0));
        inCommand([&] {
            if (c.symbols) {
                XmlReader xml(r4Bytes(std::string("<SymbolList version=\"4.70\"><trackOffset>0</trackOffset>"
                                                  "<tickOffset>0</tickOffset>") + harmony + "</SymbolList>"));
                // The symbol list is pasted onto the chord itself.
                read460::Read460().pasteSymbols(xml, dst);
            } else {
                XmlReader xml(r4Bytes(std::string("<StaffList version=\"4.70\" tick=\"0/1\" len=\"1/2\" staff=\"0\" "
                                                  "staves=\"1\"><Staff id=\"0\">") + harmony
                                      + "<Chord><durationType>half</durationType><Note><pitch>62</pitch></Note></Chord>"
                                        "</Staff></StaffList>"));
                // The staff paste starts at segment 0 on staff 0, with the paste length given as
                // 1/1.
                EXPECT_TRUE(read460::Read460().pasteStaff(xml, crSegment(0), 0, Fraction(1, 1)));
            }
        });
        const Harmony* h = harmonyAt(crSegment(0));
        ASSERT_NE(h, nullptr) << c.transposing << c.symbols;
        EXPECT_EQ(h->rootTpc(), c.expectedRoot) << c.transposing << c.symbols;
    }
}

TEST_F(Read4xPasteTests, format_400_symbol_lists_take_fewer_kinds_and_place_them_on_the_current_segment)
{
    // The destination is the chord; one segment further on stands the rest.
    const std::string list = "<SymbolList version=\"4.70\"><trackOffset>0</trackOffset><tickOffset>0</tickOffset>"
                             "<Breath><symbol>breathMarkComma</symbol></Breath>"
                             "<segDelta>1</segDelta><StaffText><text>later</text></StaffText>"
                             "<Articulation><subtype>articAccentAbove</subtype></Articulation></SymbolList>";
    struct Case {
        int version;
        bool breath;
        bool textOnRest;
        bool accentOnChord;
    };
    // 4.00 takes no breath, puts the text on the rest after segDelta, and drops the accent. 4.10
    // takes the breath, puts no text on the rest, and puts the accent on the chord.
    for (const Case& c : { Case { 400, false, true, false }, Case { 410, true, false, true } }) {
        reset();
        ChordRest* dst = static_cast<ChordRest*>(crSegment(0)->element(0));
        inCommand([&] {
            XmlReader xml(r4Bytes(list));
            if (c.version == 400) {
                read400::Read400().pasteSymbols(xml, dst);
            } else {
                read410::Read410().pasteSymbols(xml, dst);
            }
        });
        bool breath = false;
        // Breaths have their own segment type, so every segment of the measure is searched for a
        // Breath segment with an element.
        for (const Segment* s = score->firstMeasure()->first(); s; s = s->next()) {
            breath = breath || (s->segmentType() == SegmentType::Breath && s->element(0));
        }
        EXPECT_EQ(breath, c.breath) << c.version;
        const Segment* restSeg = crSegment(1);
        ASSERT_NE(restSeg, nullptr);
        bool text = false;
        // Looks for staff text among the annotations of the rest's segment, one segment after the
        // destination.
        for (const EngravingItem* a : restSeg->annotations()) {
            text = text || a->type() == ElementType::STAFF_TEXT;
        }
        EXPECT_EQ(text, c.textOnRest) << c.version;
        // Format 4.10 puts the accent on the chord at the tick; 4.00 meets the rest and drops it.
        const Chord* chord = chordAt(score->firstMeasure(), 0);
        ASSERT_NE(chord, nullptr);
        EXPECT_EQ(chord->articulations().size(), c.accentOnChord ? 1u : 0u) << c.version;
    }
}
}

namespace {
TEST_F(Read4xDocTests, a_pasted_chord_crossing_a_bar_line_is_split_there_and_tied)
{
    const std::string rest = "<Rest><durationType>measure</durationType><duration>4/4</duration></Rest>";
    std::string staves;
    for (int s = 1; s <= 2; ++s) {
        staves += "<Staff id=\"" + std::to_string(s) + "\">";
        for (int m = 0; m < 2; ++m) {
            staves += "<Measure><voice>" + rest + "</voice></Measure>";
        }
        staves += "</Staff>";
    }
    // Two measures on each staff, both holding whole-measure rests.
    ASSERT_TRUE(load(r4Doc("4.10", staves)).success());
    // After a half rest, the whole note starts at 1/2 and would end at 3/2, past the bar line at
    // 1/1.
    const std::string clip = "<StaffList version=\"4.70\" tick=\"0/1\" len=\"3/2\" staff=\"0\" staves=\"1\"><Staff id=\"0\">"
                             "<Rest><durationType>half</durationType></Rest>"
                             "<Chord><durationType>whole</durationType><Note><pitch>62</pitch></Note></Chord>"
                             "</Staff></StaffList>";
    Segment* dst = score->firstMeasure()->first(SegmentType::ChordRest);
    ASSERT_NE(dst, nullptr);
    score->startCmd();
    XmlReader xml(r4Bytes(clip));
    EXPECT_TRUE(read460::Read460().pasteStaff(xml, dst, 0, Fraction(1, 1)));
    score->endCmd(false, false);

    const Chord* first = chordAt(score->firstMeasure(), 1);
    const Chord* second = chordAt(score->firstMeasure()->nextMeasure(), 0);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The whole note is split at the bar into two halves, one in each measure.
    EXPECT_EQ(first->ticks(), Fraction(1, 2));
    EXPECT_EQ(second->ticks(), Fraction(1, 2));
    // The two halves are joined by a tie in both directions, and the second half keeps pitch 62.
    const Tie* tie = first->notes().front()->tieFor();
    ASSERT_NE(tie, nullptr);
    EXPECT_EQ(tie->endNote(), second->notes().front());
    EXPECT_EQ(second->notes().front()->tieBack(), tie);
    EXPECT_EQ(second->notes().front()->pitch(), 62);
}
}

namespace {
TEST_F(Read4xItemTests, articulation_names_of_4x_files_fall_back_to_the_old_names_and_the_mordent)
{
    struct Case {
        int version;
        const char* product;
        const char* subtype;
        SymId expected;
    };
    for (const Case& c : {
            // In 4.00 the current name and the old name both give the staccato, and prall gives
            // the short trill. An unknown name falls back to the mordent, and so does the inverted
            // mordent. With product 3.5.2 in a 302 file, the mordent name gives the short trill.
            Case { 400, "", "articStaccatoAbove", SymId::articStaccatoAbove },
            Case { 400, "", "staccato", SymId::articStaccatoAbove },
            Case { 400, "", "prall", SymId::ornamentShortTrill },
            Case { 400, "", "noSuchName", SymId::ornamentMordent },
            Case { 400, "", "ornamentMordentInverted", SymId::ornamentMordent },
            Case { 400, "4.0.2", "ornamentMordent", SymId::ornamentMordent },
            Case { 302, "3.5.2", "ornamentMordent", SymId::ornamentShortTrill },
            // Format 4.10 falls back alike; the mordent of old product versions is the 4.00 rule's.
            Case { 410, "", "staccato", SymId::articStaccatoAbove },
            Case { 410, "", "noSuchName", SymId::ornamentMordent },
            Case { 410, "", "ornamentMordentInverted", SymId::ornamentMordent },
            Case { 410, "3.5.2", "ornamentMordent", SymId::ornamentMordent },
            Case { 410, "", "articAccentAbove", SymId::articAccentAbove } }) {
        // The product version is set on the score before reading, since some cases depend on it.
        score->setQuenorVersion(String::fromUtf8(c.product));
        Chord* chord = Factory::createChord(dummySegment());
        // Each articulation gets its own chord as parent, and both are deleted after the case.
        Articulation* a = Factory::createArticulation(chord);
        readItem(a, c.version, std::string("<Articulation><subtype>") + c.subtype + "</subtype></Articulation>");
        EXPECT_EQ(a->symId(), c.expected) << c.version << " " << c.product << " " << c.subtype;
        delete a;
        delete chord;
    }
}
}

#include "engraving/dom/notedot.h"
#include "engraving/dom/stem.h"
#include "engraving/dom/symbol.h"
#include "engraving/dom/tremolobar.h"

namespace {
// ---------------------------------------------------------------------------------------------
// Signatures, marks and notes of the oldest files read through the 4.00 readers

TEST_F(Read4xItemTests, old_custom_key_symbols_are_numbers_of_the_old_symbol_list_up_to_version_114)
{
    struct Case {
        int version;
        const char* sym;
        SymId expected;
    };
    // Up to version 114 the symbol is given as a number from the old list. Numbers missing from
    // that list give noSym, and from 115 on the name is read.
    for (const Case& c : { Case { 114, "44", SymId::accidentalFlat }, Case { 114, "32", SymId::accidentalSharp },
                           Case { 114, "57", SymId::accidentalKoron },
                           // Numbers that the old list did not have give no symbol.
                           Case { 114, "35", SymId::noSym }, Case { 114, "58", SymId::noSym },
                           // From version 115 on the current rule holds.
                           Case { 115, "accidentalNatural", SymId::accidentalNatural },
                           Case { 400, "accidentalSharp", SymId::accidentalSharp } }) {
        KeySig* ks = Factory::createKeySig(dummySegment());
        readItem(ks, c.version, std::string("<KeySig><custom>1</custom><KeySym><sym>") + c.sym
                 + "</sym><pos y=\"2\"/></KeySym></KeySig>");
        // Each case yields exactly one custom definition, whose symbol is compared.
        const auto& defs = ks->keySigEvent().customKeyDefs();
        ASSERT_EQ(defs.size(), 1u) << c.version << " " << c.sym;
        EXPECT_EQ(defs.front().sym, c.expected) << c.version << " " << c.sym;
        delete ks;
    }
}

TEST_F(Read4xItemTests, format_400_key_signatures_take_the_key_from_accidental_and_ignore_later_tags)
{
    struct Case {
        int version;
        const char* xml;
        Key key;
        Key concertKey;
    };
    for (const Case& c : {
            // In 4.00 and 302 the key comes from accidental, and both the key and the concert key
            // are set. The later concertKey and actualKey are passed over in 4.00, so subtype 1
            // gives G. 4.10 reads them and still accepts accidental.
            Case { 400, "<KeySig><accidental>2</accidental><showNaturals>1</showNaturals><natural>0</natural></KeySig>",
                   Key::D, Key::D },
            Case { 302, "<KeySig><accidental>-3</accidental></KeySig>", Key::E_B, Key::E_B },
            // Not tags of format 4.00: the subtype's key stays.
            Case { 400, "<KeySig><subtype>1</subtype><concertKey>4</concertKey><actualKey>4</actualKey></KeySig>",
                   Key::G, Key::G },
            Case { 410, "<KeySig><concertKey>4</concertKey><actualKey>4</actualKey></KeySig>", Key::E, Key::E },
            // Format 4.10 still reads the older single key number.
            Case { 410, "<KeySig><accidental>-2</accidental><showNaturals>1</showNaturals></KeySig>", Key::B_B,
                   Key::B_B } }) {
        KeySig* ks = Factory::createKeySig(dummySegment());
        readItem(ks, c.version, c.xml);
        EXPECT_EQ(ks->key(), c.key) << c.xml;
        EXPECT_EQ(ks->concertKey(), c.concertKey) << c.xml;
        delete ks;
    }
}

TEST_F(Read4xItemTests, old_time_signature_codes_and_the_numerator_text_of_versions_3_0_to_3_4)
{
    struct Case {
        int version;
        const char* product;
        const char* xml;
        TimeSigType type;
        const char* numerator;
        const char* denominator;
    };
    const char* const threeFour = "<TimeSig><sigN>3</sigN><sigD>4</sigD><textN>3</textN></TimeSig>";
    const char* const sixText = "<TimeSig><sigN>3</sigN><sigD>4</sigD><textN>6</textN></TimeSig>";
    for (const Case& c : {
            // Version 114 subtype codes give four-four, alla breve or normal. For product versions
            // 3.0 to 3.4, a numerator text equal to the numerator is dropped, while a differing
            // one is kept and gets the denominator 4.
            Case { 114, "", "<TimeSig><sigN>4</sigN><sigD>4</sigD><subtype>1073742084</subtype></TimeSig>",
                   TimeSigType::FOUR_FOUR, "", "" },
            Case { 114, "", "<TimeSig><sigN>2</sigN><sigD>2</sigD><subtype>1073750148</subtype></TimeSig>",
                   TimeSigType::ALLA_BREVE, "", "" },
            Case { 114, "", "<TimeSig><sigN>4</sigN><sigD>4</sigD><subtype>1</subtype></TimeSig>",
                   TimeSigType::NORMAL, "", "" },
            Case { 302, "3.2.3", threeFour, TimeSigType::NORMAL, "", "" },
            Case { 302, "3.0", sixText, TimeSigType::NORMAL, "6", "4" },
            // Outside 3.0 to 3.4 the texts stay as written.
            Case { 302, "3.5.0", threeFour, TimeSigType::NORMAL, "3", "" },
            Case { 302, "", threeFour, TimeSigType::NORMAL, "3", "" },
            Case { 206, "2.3.2", sixText, TimeSigType::NORMAL, "6", "" } }) {
        // The product version decides whether the 3.0 to 3.4 rule applies, so it is set before
        // each read.
        score->setQuenorVersion(String::fromUtf8(c.product));
        TimeSig* ts = Factory::createTimeSig(dummySegment());
        readItem(ts, c.version, c.xml);
        EXPECT_EQ(ts->timeSigType(), c.type) << c.product << " " << c.xml;
        EXPECT_EQ(ts->numeratorString(), String::fromUtf8(c.numerator)) << c.product << " " << c.xml;
        EXPECT_EQ(ts->denominatorString(), String::fromUtf8(c.denominator)) << c.product << " " << c.xml;
        delete ts;
    }
}

TEST_F(Read4xItemTests, old_breath_codes_choose_the_symbol)
{
    struct Case {
        int version;
        const char* xml;
        SymId expected;
    };
    // Subtypes 0 and 1 give the comma and 2 and 3 the caesura kinds, while an unknown 7 gives
    // noSym. A symbol element after the subtype overrides it.
    for (const Case& c : { Case { 400, "<Breath><subtype>0</subtype></Breath>", SymId::breathMarkComma },
                           Case { 302, "<Breath><subtype>1</subtype></Breath>", SymId::breathMarkComma },
                           Case { 400, "<Breath><subtype>2</subtype></Breath>", SymId::caesuraCurved },
                           Case { 400, "<Breath><subtype>3</subtype></Breath>", SymId::caesura },
                           Case { 400, "<Breath><subtype>7</subtype></Breath>", SymId::noSym },
                           Case { 410, "<Breath><subtype>2</subtype></Breath>", SymId::caesuraCurved },
                           Case { 459, "<Breath><subtype>7</subtype></Breath>", SymId::noSym },
                           Case { 400, "<Breath><subtype>2</subtype><symbol>caesura</symbol></Breath>", SymId::caesura } }) {
        Breath* b = Factory::createBreath(dummySegment());
        readItem(b, c.version, c.xml);
        EXPECT_EQ(b->symId(), c.expected) << c.version << " " << c.xml;
        delete b;
    }
}

TEST_F(Read4xItemTests, combine_voice_was_a_number_in_program_version_4_4_0)
{
    struct Case {
        const char* program;
        const char* value;
        AutoOnOff expected;
    };
    // With program version 4.4.0, the numbers 0 and 1 are read as OFF and ON. From 4.4.1 the words
    // off and on are read.
    for (const Case& c : { Case { "4.4.0", "0", AutoOnOff::OFF }, Case { "4.4.0", "1", AutoOnOff::ON },
                           Case { "4.4.1", "off", AutoOnOff::OFF }, Case { "4.4.1", "on", AutoOnOff::ON } }) {
        score->setQuenorVersion(String::fromUtf8(c.program));
        Chord* chord = Factory::createChord(dummySegment());
        // The file version 440 is the same in every case, so only the program version chooses
        // between numbers and words.
        readItem(chord, 440, std::string("<Chord><combineVoice>") + c.value + "</combineVoice></Chord>");
        EXPECT_EQ(chord->getProperty(Pid::COMBINE_VOICE).value<AutoOnOff>(), c.expected) << c.program << " " << c.value;
        delete chord;
    }
}

TEST_F(Read4xItemTests, an_alignment_gives_markers_their_position_too_before_version_460)
{
    for (int version : { 400, 410, 450 }) {
        Marker* m = Factory::createMarker(dummySegment());
        // The horizontal part of the alignment, right, must also become the marker's position.
        readItem(m, version, "<Marker><align>right,baseline</align><label>coda</label></Marker>");
        EXPECT_EQ(m->getProperty(Pid::POSITION).value<AlignH>(), AlignH::RIGHT) << version;
        delete m;
    }
}

TEST_F(Read4xItemTests, lines_of_older_files_get_their_old_conversions)
{
    // A hairpin drawn as a line became a hairpin type of its own.
    for (int version : { 400, 410 }) {
        Hairpin* h = Factory::createHairpin(dummySegment());
        // Subtype 1 with useTextLine 0 becomes a DIM_LINE hairpin in both formats.
        readItem(h, version, "<HairPin><subtype>1</subtype><useTextLine>0</useTextLine></HairPin>");
        EXPECT_EQ(h->hairpinType(), HairpinType::DIM_LINE) << version;
        delete h;
    }

    // Hook heights below the staff were stored with the sign of those above.
    for (int version : { 400, 410 }) {
        TextLine* l = Factory::createTextLine(dummySegment());
        // A hook height of 1.5 below the staff reads as -1.5.
        readItem(l, version, "<TextLine><placement>below</placement><beginHookHeight>1.5</beginHookHeight></TextLine>");
        EXPECT_DOUBLE_EQ(l->beginHookHeight().val(), -1.5) << version;
        delete l;
    }

    // A line's end given in ticks, with no start: the start is where the reader stands.
    TextLine* l = Factory::createTextLine(dummySegment());
    // The start is set to -1/1 first, so the expected 0 can only come from the reader's own
    // position.
    l->setTick(Fraction(-1, 1));
    // At 480 ticks per quarter, 960 ticks is a half, so the end lands at 1/2.
    readItem(l, 302, "<TextLine><tick2>960</tick2></TextLine>");
    EXPECT_EQ(l->tick(), Fraction(0, 1));
    EXPECT_EQ(l->tick2(), Fraction(1, 2));
    delete l;
}

TEST_F(Read4xItemTests, pedal_texts_left_out_by_older_files_are_empty_and_unstyled)
{
    struct Case {
        int version;
        bool emptied;
    };
    // Up to 4.19 the missing begin text is emptied and marked unstyled; at 4.20 it keeps its
    // default.
    for (const Case& c : { Case { 400, true }, Case { 419, true }, Case { 420, false } }) {
        Pedal* p = Factory::createPedal(dummySegment());
        // The default begin text is taken before reading, for comparison in the 4.20 case.
        const PropertyValue defaultBegin = p->propertyDefault(Pid::BEGIN_TEXT);
        if (c.version < 410) {
            readItem(p, c.version, "<Pedal><endText>x</endText></Pedal>");
        } else {
            // As a file is read: a single item is read as pasted, which keeps the texts.
            score->setMscVersion(c.version);
            XmlReader xml(r4Bytes("<Pedal><endText>x</endText></Pedal>"));
            xml.readNextStartElement();
            read410::ReadContext ctx(score.get());
            read410::TRead::read(p, xml, ctx);
        }
        if (c.emptied) {
            EXPECT_TRUE(p->beginText().empty()) << c.version;
            EXPECT_EQ(p->propertyFlags(Pid::BEGIN_TEXT), PropertyFlags::UNSTYLED) << c.version;
        } else {
            EXPECT_EQ(PropertyValue(p->beginText()), defaultBegin) << c.version;
        }
        // The end text given in the file is kept in every version.
        EXPECT_EQ(p->endText(), u"x") << c.version;
        delete p;
    }
}

TEST_F(Read4xItemTests, glissandos_of_older_files_show_a_text_only_when_they_have_one)
{
    struct Case {
        int version;
        const char* children;
        bool shown;
    };
    // Up to 4.49 the glissando shows text only when it has a text element. At 4.50 the showText
    // set before reading is kept.
    for (const Case& c : { Case { 400, "", false }, Case { 400, "<text>gl.</text>", true }, Case { 449, "", false },
                           Case { 449, "<text>gl.</text>", true }, Case { 450, "", true } }) {
        Glissando* g = Factory::createGlissando(dummySegment());
        // showText starts true, so a false result must come from the reader.
        g->setShowText(true);
        readItem(g, c.version, std::string("<Glissando>") + c.children + "</Glissando>");
        EXPECT_EQ(g->showText(), c.shown) << c.version << " " << c.children;
        delete g;
    }
}

TEST_F(Read4xItemTests, slur_shapes_of_files_before_version_400_start_from_the_defaults)
{
    for (int version : { 302, 400 }) {
        Slur* slur = Factory::createSlur(dummySegment());
        readItem(slur, version, "<Slur><SlurSegment no=\"0\"><o2 x=\"1\" y=\"2\"/></SlurSegment></Slur>");
        ASSERT_EQ(slur->spannerSegments().size(), 1u);
        const SlurTieSegment* seg = static_cast<const SlurTieSegment*>(slur->spannerSegments().front());
        // Below 400 the first bezier grip's offset starts null, so the stored o2 does not move it.
        // From 400 it does.
        EXPECT_EQ(seg->ups(SlurTieGrip::BEZIER1).off.isNull(), version < 400) << version;
        delete slur;
    }
}

TEST_F(Read4xItemTests, frame_sizes_of_older_files)
{
    struct Case {
        int version;
        const char* tag;
        bool autoSize;
        bool spatiumDependent;
    };
    // The file asks for automatic size and a size independent of the spatium.
    for (const Case& c : { Case { 301, "HBox", false, false }, Case { 301, "VBox", false, false },
                           Case { 302, "VBox", true, false }, Case { 420, "VBox", true, true },
                           Case { 420, "HBox", true, true }, Case { 450, "VBox", true, false } }) {
        // Box kinds are created by name and read through their own tag.
        Box* b = static_cast<Box*>(Factory::createItemByName(c.tag, score->rootItem()->dummy()));
        readItem(b, c.version, std::string("<") + c.tag + "><boxAutoSize>1</boxAutoSize>"
                 "<sizeIsSpatiumDependent>0</sizeIsSpatiumDependent></" + c.tag + ">");
        EXPECT_EQ(b->isAutoSizeEnabled(), c.autoSize) << c.version << " " << c.tag;
        EXPECT_EQ(b->sizeIsSpatiumDependent(), c.spatiumDependent) << c.version << " " << c.tag;
        delete b;
    }
}

TEST_F(Read4xItemTests, chord_symbols_of_older_files_hold_their_one_chord_in_their_own_children)
{
    for (int version : { 206, 302, 400, 410 }) {
        Harmony* h = Factory::createHarmony(dummySegment());
        // The chord comes from the element's own root, base and name children. The harmonyInfo
        // root of 15 is passed over, and the two parenthesis tags together give both parentheses.
        readItem(h, version, "<Harmony><root>14</root><base>16</base><name>7</name><rightParen/><leftParen/>"
                             "<harmonyInfo><root>15</root></harmonyInfo></Harmony>");
        // Exactly one chord is kept, holding root 14, bass 16 and the name 7.
        ASSERT_EQ(h->chords().size(), 1u) << version;
        EXPECT_EQ(h->chords().front()->rootTpc(), 14) << version;
        EXPECT_EQ(h->chords().front()->bassTpc(), 16) << version;
        EXPECT_EQ(h->chords().front()->textName(), u"7") << version;
        EXPECT_EQ(h->parenthesesMode(), ParenthesesMode::BOTH) << version;
        delete h;
    }
}

TEST_F(Read4xItemTests, older_fret_diagrams_keep_dots_markers_and_their_one_barre)
{
    for (int version : { 400, 410 }) {
        FretDiagram* d = Factory::createFretDiagram(dummySegment());
        // Marker codes become marker kinds, of two dots on one string only the last, fret 5, is
        // kept, and the barre value 1 is expected to give a barre at fret 5.
        readItem(d, version, "<FretDiagram><strings>6</strings><barre>1</barre>"
                             "<string no=\"0\"><marker>88</marker></string><string no=\"1\"><marker>79</marker></string>"
                             "<string no=\"2\"><dot>4</dot><dot>5</dot></string><string no=\"3\"><dot>5</dot></string>"
                             "</FretDiagram>");
        EXPECT_EQ(d->marker(0).mtype, FretMarkerType::CROSS) << version;
        EXPECT_EQ(d->marker(1).mtype, FretMarkerType::CIRCLE) << version;
        ASSERT_EQ(d->dot(2).size(), 1u) << version;
        EXPECT_EQ(d->dot(2).front().fret, 5) << version;
        const FretItem::Barre b = d->barre(5);
        // The barre starts at string 2, and an end string of -1 is expected.
        EXPECT_EQ(b.startString, 2) << version;
        EXPECT_EQ(b.endString, -1) << version;
        delete d;
    }
}

TEST_F(Read4xItemTests, markers_of_older_files_take_their_kind_from_their_label)
{
    struct Case {
        int version;
        const char* children;
        MarkerType type;
    };
    // A known label sets the kind, including codab. The capitalised Fine gives USER, and with no
    // label the kind becomes SEGNO.
    for (const Case& c : { Case { 400, "<label>fine</label>", MarkerType::FINE },
                           Case { 410, "<label>codab</label>", MarkerType::CODA },
                           Case { 410, "<label>Fine</label>", MarkerType::USER },
                           Case { 400, "", MarkerType::SEGNO } }) {
        Marker* m = Factory::createMarker(dummySegment());
        // TOCODA is set first, so every expected kind must come from the reader.
        m->setMarkerType(MarkerType::TOCODA);
        readItem(m, c.version, std::string("<Marker>") + c.children + "</Marker>");
        EXPECT_EQ(m->markerType(), c.type) << c.version << " " << c.children;
        delete m;
    }
}

TEST_F(Read4xItemTests, texts_of_files_before_version_400)
{
    // Dynamics had one size; one made of symbols alone is centred on its baseline.
    struct DynCase {
        int version;
        const char* text;
        bool resized;
        bool centred;
    };
    // In a 302 file the size becomes 10. A text made only of symbols, with no font, is centred on
    // its baseline. 4.00 keeps the size and the alignment.
    for (const DynCase& c : { DynCase { 302, "<sym>dynamicForte</sym>", true, true },
                              DynCase { 302, "<font face=\"Orchard\"/><sym>dynamicForte</sym>", true, false },
                              DynCase { 400, "<sym>dynamicForte</sym>", false, false } }) {
        Dynamic* d = Factory::createDynamic(dummySegment());
        // Size 14 and a top-left alignment are set first, so any change must come from the reader.
        d->setSize(14.0);
        d->setAlign(Align { AlignH::LEFT, AlignV::TOP });
        readItem(d, c.version, std::string("<Dynamic><size>14</size><text>") + c.text + "</text></Dynamic>");
        EXPECT_EQ(d->size() == 10.0, c.resized) << c.version << " " << c.text;
        EXPECT_EQ((d->align() == Align { AlignH::HCENTER, AlignV::BASELINE }), c.centred) << c.version << " " << c.text;
        delete d;
    }

    // Autoplaced lyrics of programs before 3.1 take the default vertical offset; pasting keeps it.
    struct LyricsCase {
        const char* program;
        bool paste;
        bool reset;
    };
    // The offset is reset only for program 3.0.5 in a normal read. A paste keeps it, and 3.1 and
    // 3.10 keep it too.
    for (const LyricsCase& c : { LyricsCase { "3.0.5", false, true }, LyricsCase { "3.0.5", true, false },
                                 LyricsCase { "3.1", false, false }, LyricsCase { "3.10", false, false } }) {
        score->setMscVersion(302);
        score->setQuenorVersion(String::fromUtf8(c.program));
        Chord* chord = Factory::createChord(dummySegment());
        Lyrics* l = Factory::createLyrics(chord);
        XmlReader xml(r4Bytes("<Lyrics><text>la</text><offset x=\"0\" y=\"5\"/></Lyrics>"));
        xml.readNextStartElement();
        read400::ReadContext ctx(score.get());
        // Paste mode is set on the context before reading, since the reset depends on it.
        ctx.setPasteMode(c.paste);
        read400::TRead::read(l, xml, ctx);
        // The default is taken after reading, for comparison with the offset's y of 5 from the
        // file.
        const double defaultY = l->propertyDefault(Pid::OFFSET).value<orva::PointF>().y();
        EXPECT_EQ(l->offset().y() == defaultY, c.reset) << c.program << (c.paste ? " pasted" : "");
        delete l;
        delete chord;
    }
}

TEST_F(Read4xItemTests, note_tags_of_older_files_follow_their_old_meaning)
{
    struct Case {
        int version;
        const char* children;
        bool ghost;
        bool dead;
        int velocity;
        double centOffset;
    };
    for (const Case& c : {
            // In 302 ghost means a dead note and velocity is not read. In 4.00 both take their
            // current meaning. centOffset is read only from 4.10.
            Case { 302, "<ghost>1</ghost>", false, true, 0, 0.0 },
            Case { 400, "<ghost>1</ghost>", true, false, 0, 0.0 },
            Case { 302, "<velocity>20</velocity>", false, false, 0, 0.0 },
            Case { 400, "<velocity>20</velocity>", false, false, 20, 0.0 },
            // Not a note tag of format 4.00.
            Case { 400, "<centOffset>30</centOffset>", false, false, 0, 0.0 },
            Case { 410, "<centOffset>30</centOffset>", false, false, 0, 30.0 } }) {
        Chord* chord = Factory::createChord(dummySegment());
        Note* n = Factory::createNote(chord);
        // The note is parented to its chord before reading, so the read can reach the chord.
        n->setParent(chord);
        readItem(n, c.version, std::string("<Note><pitch>60</pitch>") + c.children + "</Note>");
        EXPECT_EQ(n->ghost(), c.ghost) << c.version << " " << c.children;
        EXPECT_EQ(n->deadNote(), c.dead) << c.version << " " << c.children;
        EXPECT_EQ(n->userVelocity(), c.velocity) << c.version << " " << c.children;
        EXPECT_DOUBLE_EQ(n->centOffset(), c.centOffset) << c.version << " " << c.children;
        delete n;
        delete chord;
    }
}

TEST_F(Read4xItemTests, head_parenthesis_symbols_of_formats_400_and_410_become_the_note_s_parentheses)
{
    struct Case {
        const char* sym;
        bool parentheses;
        size_t symbols;
    };
    for (int version : { 400, 410 }) {
        // Either head parenthesis symbol becomes the note's parentheses and leaves no symbol. Any
        // other symbol stays a symbol.
        for (const Case& c : { Case { "noteheadParenthesisLeft", true, 0 }, Case { "noteheadParenthesisRight", true, 0 },
                               Case { "accidentalFlat", false, 1 } }) {
            SCOPED_TRACE(std::to_string(version) + " " + c.sym);
            Chord* chord = Factory::createChord(dummySegment());
            Note* n = Factory::createNote(chord);
            n->setParent(chord);
            readItem(n, version, std::string("<Note><pitch>60</pitch><Symbol><name>") + c.sym + "</name></Symbol></Note>");
            EXPECT_EQ(n->hasHeadParentheses(), c.parentheses);
            size_t symbols = 0;
            // Counts the Symbol elements left on the note after reading.
            for (const EngravingItem* e : n->el()) {
                symbols += e->type() == ElementType::SYMBOL ? 1 : 0;
            }
            EXPECT_EQ(symbols, c.symbols);
            delete n;
            delete chord;
        }
    }
}

TEST_F(Read4xItemTests, accidental_brackets_of_4x_files_are_the_two_kinds_those_formats_knew)
{
    struct Case {
        int version;
        const char* bracket;
        AccidentalBracket expected;
    };
    Chord* chord = Factory::createChord(dummySegment());
    Note* n = Factory::createNote(chord);
    // 4.00 takes 2 as the bracket and 4.10 takes 1 as the parenthesis. 3 and -1 give no bracket.
    for (const Case& c : { Case { 400, "2", AccidentalBracket::BRACKET }, Case { 400, "3", AccidentalBracket::NONE },
                           Case { 410, "1", AccidentalBracket::PARENTHESIS }, Case { 410, "3", AccidentalBracket::NONE },
                           Case { 410, "-1", AccidentalBracket::NONE } }) {
        // Each accidental is created on the note kept across all cases.
        Accidental* a = Factory::createAccidental(n);
        readItem(a, c.version, std::string("<Accidental><bracket>") + c.bracket + "</bracket></Accidental>");
        EXPECT_EQ(a->bracket(), c.expected) << c.version << " " << c.bracket;
        delete a;
    }
    delete n;
    delete chord;
}

TEST_F(Read4xItemTests, stems_dots_and_tremolo_bars_of_older_files)
{
    Chord* chord = Factory::createChord(dummySegment());
    for (int version : { 302, 400 }) {
        Stem* s = Factory::createStem(chord);
        // Below 400 the stored stem length is not kept and reads as 0.
        readItem(s, version, "<Stem><userLen>2.5</userLen></Stem>");
        EXPECT_DOUBLE_EQ(s->userLength().val(), version < 400 ? 0.0 : 2.5) << version;
        delete s;
    }
    Note* n = Factory::createNote(chord);
    NoteDot* dot = Factory::createNoteDot(n);
    // A dot in 4.00 with old name and subtype children still takes its visibility of 0.
    readItem(dot, 400, "<NoteDot><name>dot</name><subtype>2</subtype><visible>0</visible></NoteDot>");
    EXPECT_FALSE(dot->visible());
    delete dot;
    delete n;

    // The 4.00 tremolo bar knows no common item tags.
    for (int version : { 400, 410 }) {
        TremoloBar* b = Factory::createTremoloBar(dummySegment());
        // In both versions the point is read. Only 4.10 takes the offset, so in 4.00 its x stays
        // 0.
        readItem(b, version, "<TremoloBar><point time=\"0\" pitch=\"0\" vibrato=\"0\"/><offset x=\"1\" y=\"0\"/></TremoloBar>");
        EXPECT_EQ(b->points().size(), 1u) << version;
        EXPECT_EQ(b->offset().x() == 0.0, version == 400) << version;
        delete b;
    }
    delete chord;
}

TEST_F(Read4xDocTests, a_400_key_signature_on_a_transposing_staff_gets_the_concert_key_of_the_instrument)
{
    struct Case {
        bool concertPitch;
        Key concertKey;
    };
    // Without concert pitch the written D on the instrument that sounds two semitones lower gives
    // a concert key of C. With concert pitch the key read is taken as the concert key too.
    for (const Case& c : { Case { false, Key::C }, Case { true, Key::D } }) {
        score = std::make_unique<MasterScore>();
        // The style is set before loading so the reader sees it.
        score->style().set(Sid::concertPitch, c.concertPitch);
        const std::string doc = std::string("<?xml version=\"1.0\"?><tessiva version=\"4.00\"><Score><Division>480</Division>")
                                + "<Part id=\"1\"><Staff id=\"1\"/><trackName>Clarinet</trackName><Instrument id=\"bb-clarinet\">"
                                  "<longName>Clarinet</longName><transposeDiatonic>-1</transposeDiatonic>"
                                  "<transposeChromatic>-2</transposeChromatic></Instrument></Part>"
                                  "<Staff id=\"1\"><Measure><voice><KeySig><accidental>2</accidental></KeySig>"
                                  "<Rest><durationType>measure</durationType><duration>4/4</duration></Rest></voice></Measure>"
                                  "</Staff></Score></tessiva>";
        ASSERT_TRUE(load(doc).success());
        const Segment* s = score->firstMeasure()->first(SegmentType::KeySig);
        ASSERT_NE(s, nullptr);
        const KeySig* ks = static_cast<const KeySig*>(s->element(0));
        ASSERT_NE(ks, nullptr);
        EXPECT_EQ(ks->key(), Key::D) << c.concertPitch;
        EXPECT_EQ(ks->concertKey(), c.concertKey) << c.concertPitch;
    }
}
}

#include "engraving/dom/tuplet.h"

namespace {
TEST_F(Read4xItemTests, a_tuplet_base_note_clears_the_dots_read_before_it)
{
    struct Case {
        const char* xml;
        int dots;
    };
    for (int version : { 400, 410 }) {
        // A baseNote read after baseDots clears the dot, while dots read after the note are kept.
        for (const Case& c : { Case { "<Tuplet><baseDots>1</baseDots><baseNote>eighth</baseNote></Tuplet>", 0 },
                               Case { "<Tuplet><baseNote>eighth</baseNote><baseDots>1</baseDots></Tuplet>", 1 } }) {
            // Tuplets are created on the dummy's measure rather than on a segment.
            Tuplet* t = Factory::createTuplet(score->rootItem()->dummy()->measure());
            readItem(t, version, c.xml);
            EXPECT_EQ(t->baseLen().type(), DurationType::V_EIGHTH) << version << " " << c.xml;
            EXPECT_EQ(t->baseLen().dots(), c.dots) << version << " " << c.xml;
            delete t;
        }
    }
}
}

#include "engraving/dom/ornament.h"

namespace {
TEST_F(Read4xItemTests, format_400_ornaments_read_the_cue_chord_whole_and_know_no_cue_setting)
{
    struct Case {
        int version;
        bool trillCue;
        AutoOnOff setting;
    };
    // In 4.00 the cue chord is read whole but is not marked as a trill cue note, and the setting
    // stays AUTO. 4.10 marks it and reads ON.
    for (const Case& c : { Case { 400, false, AutoOnOff::AUTO }, Case { 410, true, AutoOnOff::ON } }) {
        Chord* chord = Factory::createChord(dummySegment());
        Ornament* o = Factory::createOrnament(chord);
        readItem(o, c.version, "<Ornament><subtype>ornamentTrill</subtype><ornamentShowCueNote>on</ornamentShowCueNote>"
                               "<Chord><durationType>quarter</durationType><Note><pitch>62</pitch></Note></Chord></Ornament>");
        ASSERT_NE(o->cueNoteChord(), nullptr) << c.version;
        EXPECT_EQ(o->cueNoteChord()->isTrillCueNote(), c.trillCue) << c.version;
        // In both formats the note above comes from the cue chord, pitch 62.
        ASSERT_NE(o->noteAbove(), nullptr) << c.version;
        EXPECT_EQ(o->noteAbove()->pitch(), 62) << c.version;
        EXPECT_EQ(o->showCueNoteSetting(), c.setting) << c.version;
        delete o;
        delete chord;
    }
}
}

namespace {
TEST_F(Read4xItemTests, symbols_nested_in_symbols_stop_at_the_nesting_limit)
{
    for (int version : { 400, 410 }) {
        std::string xml;
        // Forty symbols nested inside each other, each naming the same glyph.
        for (int i = 0; i < 40; ++i) {
            xml += "<Symbol><name>accidentalFlat</name>";
        }
        for (int i = 0; i < 40; ++i) {
            xml += "</Symbol>";
        }
        Symbol* top = Factory::createSymbol(dummySegment());
        readItem(top, version, xml);
        int depth = 0;
        // Descends from the top symbol through the last Symbol among each one's leafs, counting
        // levels until none is found.
        for (const Symbol* s = top; s; ++depth) {
            const Symbol* next = nullptr;
            for (EngravingItem* child : s->leafs()) {
                if (child->type() == ElementType::SYMBOL) {
                    next = static_cast<const Symbol*>(child);
                }
            }
            s = next;
        }
        // The top symbol plus kMaxNesting nested levels are kept; deeper symbols are not.
        EXPECT_EQ(depth, 1 + read460::ReadContext::kMaxNesting) << version;
        EXPECT_EQ(top->sym(), SymId::accidentalFlat) << version;
        delete top;
    }
}
}

#include "global/io/buffer.h"
#include "global/serialization/zipwriter.h"

#include "draw/bufferedpaintprovider.h"
#include "draw/painter.h"
#include "engraving/infrastructure/tvxreader.h"
#include "engraving/rendering/score/paint.h"
#include "engraving/rendering/score/tests/layout_testscore.h"

namespace {
// Counts the glyphs and paths a painted score sends.
class R4CountingProvider : public orva::draw::BufferedPaintProvider
{
public:
    // Counts each glyph before passing it on, so the drawing still happens.
    void drawSymbol(const orva::PointF& point, char32_t ucs4Code) override
    {
        ++symbols;
        BufferedPaintProvider::drawSymbol(point, ucs4Code);
    }

    // Counts each path before passing it on, just as drawSymbol does.
    void drawPath(const orva::draw::PainterPath& path) override
    {
        ++paths;
        BufferedPaintProvider::drawPath(path);
    }

    // Public so the test can read the counts after painting.
    int symbols = 0;
    int paths = 0;
};

//! Files through the whole load road (container, version gate, reader), then laid out and painted.
class Read4xFilesTests : public layouttests::LayoutTestScore
{
protected:
    // Wraps the document in an in-memory zip holding one entry, then loads it through the
    // container reader and the loader, as a saved file would be.
    orva::Ret loadFile(MasterScore* s, const std::string& file)
    {
        orva::ByteArray bytes;
        {
            orva::io::Buffer buf(&bytes);
            buf.open(orva::io::IODevice::WriteOnly);
            orva::ZipWriter zip(&buf);
            zip.addFile("Piano.tvxx", r4Bytes(file));
            zip.close();
        }
        // A second buffer over the zipped bytes is the device the reader opens.
        orva::io::Buffer rbuf(&bytes);
        TvxReader::Params params;
        params.device = &rbuf;
        params.filePath = "Piano.tvxz";
        TvxReader reader(params);
        EXPECT_TRUE(reader.open().success());
        // The layout fixture prepares the score before the load.
        prepare(s);
        rw::ReadInOutData data;
        // A fresh in-out data object is passed to each load.
        return TvxLoader().loadTvxz(s, reader, &data);
    }
};

TEST_F(Read4xFilesTests, the_piano_files_of_both_formats_lay_out_and_paint)
{
    // Both formats must load, keep the key signature of G, and paint.
    for (const char* file : { "piano400.tvx", "piano410.tvx" }) {
        SCOPED_TRACE(file);
        auto score = std::make_unique<MasterScore>();
        const orva::Ret ret = loadFile(score.get(), r4File(file));
        // A code of 0 is required rather than just success, so a load that succeeds with a warning
        // would fail here.
        ASSERT_EQ(ret.code(), 0) << ret.text();
        ASSERT_EQ(score->nstaves(), 2u);
        const Segment* ks = score->firstMeasure()->first(SegmentType::KeySig);
        ASSERT_NE(ks, nullptr);
        EXPECT_EQ(static_cast<const KeySig*>(ks->element(0))->key(), Key::G);

        // Layout must produce at least one page before painting.
        layoutScore(score.get());
        ASSERT_FALSE(score->pages().empty());
        auto provider = std::make_shared<R4CountingProvider>();
        orva::draw::Painter painter(provider, "read4x_tests");
        // Painted with default options; each glyph and path passes through the counting provider.
        rendering::score::Paint::paintScore(&painter, score.get(), rendering::score::Paint::ScorePaintOptions());
        painter.endDraw();
        // At least one glyph and one path must have been sent.
        EXPECT_GT(provider->symbols, 0);
        EXPECT_GT(provider->paths, 0);
    }
}
}
