// Reading small hand-written documents of the current file format.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engraving/dom/chord.h"
#include "engraving/dom/excerpt.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/figuredbass.h"
#include "engraving/dom/instrument.h"
#include "engraving/dom/lyrics.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/note.h"
#include "engraving/dom/part.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/sig.h"
#include "engraving/dom/spanner.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stafftype.h"
#include "engraving/dom/tessivaview.h"
#include "engraving/dom/text.h"
#include "engraving/engravingerrors.h"
#include "engraving/infrastructure/htmlparser.h"
#include "engraving/rw/compat/dummyelement.h"
#include "engraving/rw/inoutdata.h"
#include "engraving/rw/read460/read460.h"
#include "engraving/rw/read460/readcontext.h"
#include "engraving/rw/read460/tread.h"
#include "engraving/rw/xmlreader.h"

using namespace tes::engraving;
using namespace tes::engraving::read460;
using orva::String;

namespace {
// Copies the characters without any terminator, so the reader sees exactly the given text.
orva::ByteArray r460Bytes(const std::string& text)
{
    return orva::ByteArray(text.data(), text.size());
}

//! Two staves of one part, then the given staff elements, inside a 4.70 root.
std::string r460Doc(const std::string& scoreChildren)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tessiva version=\"4.70\">"
           "<programVersion>4.7.0</programVersion><Score>" + scoreChildren + "</Score></tessiva>";
}

// Declares staves 1 and 2 of one part. With four voices per staff this gives 8 tracks, and track 4
// is the second staff's first track.
const char* const R460_TWO_STAFF_PART
    = "<Part id=\"1\"><Staff id=\"1\"/><Staff id=\"2\"/><trackName>Piano</trackName>"
      "<Instrument id=\"piano\"><longName>Piano</longName><trackName>Piano</trackName></Instrument></Part>";

class Read460DocTests : public ::testing::Test
{
protected:
    // Staff types are initialised once for the suite, before any score is read.
    static void SetUpTestSuite() { StaffType::initStaffTypes(orva::Color::BLACK); }

    // Reads into whatever score the fixture currently holds. Looping tests replace it first so
    // each case starts from an empty score.
    orva::Ret read(const std::string& doc, rw::ReadInOutData* data = nullptr)
    {
        XmlReader xml(r460Bytes(doc));
        return Read460().readScoreFile(score.get(), xml, data);
    }

    std::unique_ptr<MasterScore> score = std::make_unique<MasterScore>();
};

// ---------------------------------------------------------------------------------------------
// Root element and "Score" element

TEST_F(Read460DocTests, hexadecimal_program_revision_reads_as_its_value_with_success)
{
    // The revision is read as hexadecimal: 1a2b is 1·4096 + 10·256 + 2·16 + 11 = 6699.
    const orva::Ret ret = read("<tessiva version=\"4.70\"><programVersion>4.7.0</programVersion>"
                               "<programRevision>1a2b</programRevision></tessiva>");
    EXPECT_TRUE(ret.success());
    EXPECT_EQ(score->quenorRevision(), 6699);
    EXPECT_EQ(score->quenorVersion(), u"4.7.0");
}

TEST_F(Read460DocTests, invalid_measure_lengths_end_the_read_with_code_2010_and_the_length_in_the_text)
{
    struct Case {
        const char* len;
        bool accepted;
    };
    // The boundaries checked: 1/128 is accepted and 1/256 is not. Zero numerator, zero
    // denominator, a negative value and non-numeric text are all rejected.
    const Case cases[] = { { "1/256", false }, { "0/4", false }, { "3/0", false }, { "-1/4", false }, { "x", false },
                           { "1/128", true }, { "3/4", true } };
    for (const Case& c : cases) {
        score = std::make_unique<MasterScore>();
        const orva::Ret ret = read(r460Doc(std::string(R460_TWO_STAFF_PART)
                                           + "<Staff id=\"1\"><Measure len=\"" + c.len + "\"/><Measure/></Staff>"));
        SCOPED_TRACE(c.len);
        if (c.accepted) {
            EXPECT_TRUE(ret.success());
            continue;
        }
        EXPECT_EQ(ret.code(), int(Err::ErrCriticallyCorrupted));
        const std::string suffix = std::string(": invalid measure length: ") + c.len;
        // The length is asserted first so taking the suffix cannot run off the start of the
        // message.
        ASSERT_GE(ret.text().size(), suffix.size());
        EXPECT_EQ(ret.text().substr(ret.text().size() - suffix.size()), suffix);
        // The half-read score keeps the measure read so far, consistent for layout.
        EXPECT_EQ(score->nmeasures(), 1);
    }
}

TEST_F(Read460DocTests, malformed_xml_inside_the_score_gives_code_2004)
{
    // The Staff element is never closed before Score ends, which the reader reports as a format
    // error.
    const orva::Ret ret = read("<tessiva version=\"4.70\"><Score><Division>480</Division><Staff></Score></tessiva>");
    EXPECT_EQ(ret.code(), int(Err::ErrBadFormat));
}

// Measure 2's len of 3/8 changes only its actual length: its signature stays 4/4. Measure 3 then
// starts at 1 + 3/8 = 11/8.
TEST_F(Read460DocTests, measures_take_their_length_from_time_signatures_division_and_ticks)
{
    // Division 960: a "tick" of 3840 file ticks is one whole note.
    ASSERT_TRUE(read(r460Doc("<Division>960</Division>" + std::string(R460_TWO_STAFF_PART)
                             + "<Staff id=\"1\"><Measure/><Measure len=\"3/8\"/><Measure/></Staff>"
                               "<Staff id=\"2\"><Measure/><Measure/><Measure/></Staff>")).success());
    ASSERT_EQ(score->nmeasures(), 3);
    const Measure* m1 = score->firstMeasure();
    const Measure* m2 = m1->nextMeasure();
    const Measure* m3 = m2->nextMeasure();
    EXPECT_EQ(m1->ticks(), Fraction(4, 4));
    EXPECT_EQ(m2->tick(), Fraction(1, 1));
    EXPECT_EQ(m2->ticks(), Fraction(3, 8));
    EXPECT_EQ(m2->timesig(), Fraction(4, 4));
    EXPECT_EQ(m3->tick(), Fraction(11, 8));
    // After the read the score counts in its own division again.
    EXPECT_EQ(score->fileDivision(), 480);
}

TEST_F(Read460DocTests, measure_stretch_is_never_below_zero)
{
    struct Case {
        const char* text;
        double stretch;
    };
    // A negative stretch is clamped to 0, and text that is not a number also gives 0.
    const Case cases[] = { { "1.5", 1.5 }, { "-2", 0.0 }, { "x", 0.0 } };
    for (const Case& c : cases) {
        score = std::make_unique<MasterScore>();
        ASSERT_TRUE(read(r460Doc(std::string(R460_TWO_STAFF_PART) + "<Staff id=\"1\"><Measure><stretch>" + c.text
                                 + "</stretch></Measure></Staff>")).success());
        ASSERT_EQ(score->nmeasures(), 1);
        EXPECT_DOUBLE_EQ(score->firstMeasure()->userStretch(), c.stretch) << c.text;
    }
}

TEST_F(Read460DocTests, staff_ids_outside_the_staves_skip_the_staff_and_the_read_goes_on)
{
    // With two staves, ids 7 and 0 are out of range and their content is dropped. Staff 1 alone
    // then makes the two measures.
    ASSERT_TRUE(read(r460Doc(std::string(R460_TWO_STAFF_PART)
                             + "<Staff id=\"7\"><Measure/></Staff><Staff id=\"0\"><Measure/></Staff>"
                               "<Staff id=\"1\"><Measure/><Measure/></Staff>")).success());
    EXPECT_EQ(score->nstaves(), 2u);
    EXPECT_EQ(score->nmeasures(), 2);
}

TEST_F(Read460DocTests, a_fifth_voice_of_a_staff_is_skipped_and_does_not_reach_the_next_staff)
{
    std::string voices;
    // Five voices are written but a staff has four. The fifth must neither be kept nor spill onto
    // the next staff's track.
    for (int v = 0; v < 5; ++v) {
        voices += "<voice><location><fractions>1/4</fractions></location></voice>";
    }
    ASSERT_TRUE(read(r460Doc(std::string(R460_TWO_STAFF_PART)
                             + "<Staff id=\"1\"><Measure>" + voices + "</Measure></Staff>")).success());
    ASSERT_EQ(score->nmeasures(), 1);
    // Nothing of staff 1 landed on staff 2's first track.
    for (Segment* s = score->firstMeasure()->first(); s; s = s->next()) {
        EXPECT_EQ(s->element(4), nullptr);
    }
}

TEST_F(Read460DocTests, later_staff_with_more_measures_appends_measures)
{
    // The second staff has one more measure than the first, so reading it extends the score to two
    // measures.
    ASSERT_TRUE(read(r460Doc(std::string(R460_TWO_STAFF_PART)
                             + "<Staff id=\"1\"><Measure/></Staff><Staff id=\"2\"><Measure/><Measure/></Staff>"))
                .success());
    EXPECT_EQ(score->nmeasures(), 2);
}

// A part read after the music of the staves before it: the measures made then have no
// records for its staff yet, and its music gives them theirs (kept by the measure, not lost).
TEST_F(Read460DocTests, a_part_after_the_music_gives_the_measures_records_for_its_staff)
{
    const std::string part2 = "<Part id=\"2\"><Staff id=\"2\"/><trackName>Flute</trackName>"
                              "<Instrument id=\"flute\"><trackName>Flute</trackName></Instrument></Part>";
    ASSERT_TRUE(read(r460Doc("<Part id=\"1\"><Staff id=\"1\"/><trackName>Piano</trackName>"
                             "<Instrument id=\"piano\"><trackName>Piano</trackName></Instrument></Part>"
                             "<Staff id=\"1\"><Measure/><Measure/></Staff>" + part2
                             + "<Staff id=\"2\"><Measure/><Measure/></Staff>")).success());
    ASSERT_EQ(score->nstaves(), 2u);
    ASSERT_EQ(score->nmeasures(), 2);
    for (const Measure* m = score->firstMeasure(); m; m = m->nextMeasure()) {
        // Each measure must have gained a record for staff 2 when Part 2 was read, and that record
        // must carry staff lines.
        ASSERT_EQ(m->staffCount(), 2u);
        ASSERT_TRUE(m->mstaff(1));
        EXPECT_TRUE(m->staffLines(1));
    }
}

// The same with music: the segments the first staff made have room for its staff's items too,
// so the signature and the chord at the start of the measure are kept.
TEST_F(Read460DocTests, a_part_after_the_music_keeps_the_items_of_its_staff_at_the_first_staff_positions)
{
    const std::string part2 = "<Part id=\"2\"><Staff id=\"2\"/><trackName>Flute</trackName>"
                              "<Instrument id=\"flute\"><trackName>Flute</trackName></Instrument></Part>";
    const std::string music = "<Measure><voice><TimeSig><sigN>3</sigN><sigD>4</sigD></TimeSig>"
                              "<Chord><durationType>quarter</durationType><Note><pitch>72</pitch><tpc>14</tpc></Note></Chord>"
                              "<Chord><durationType>half</durationType><Note><pitch>74</pitch><tpc>16</tpc></Note></Chord>"
                              "</voice></Measure>";
    ASSERT_TRUE(read(r460Doc("<Part id=\"1\"><Staff id=\"1\"/><trackName>Piano</trackName>"
                             "<Instrument id=\"piano\"><trackName>Piano</trackName></Instrument></Part>"
                             "<Staff id=\"1\">" + music + "</Staff>" + part2
                             + "<Staff id=\"2\">" + music + "</Staff>")).success());
    ASSERT_EQ(score->nstaves(), 2u);
    const Measure* m = score->firstMeasure();
    ASSERT_TRUE(m);
    // Tracks 0 and kVoices are the first tracks of staves 1 and 2. Both must hold the 3/4
    // signature and the pitches 72 and 74.
    for (track_idx_t track : { track_idx_t(0), track_idx_t(kVoices) }) {
        SCOPED_TRACE(track);
        const Segment* ts = m->findSegment(SegmentType::TimeSig, m->tick());
        ASSERT_TRUE(ts);
        EXPECT_TRUE(ts->element(track) && ts->element(track)->isTimeSig());
        std::vector<int> pitches;
        for (const Segment* s = m->first(SegmentType::ChordRest); s; s = s->next(SegmentType::ChordRest)) {
            const EngravingItem* e = s->element(track);
            if (e && e->isChord()) {
                pitches.push_back(static_cast<const Chord*>(e)->upNote()->pitch());
            }
        }
        EXPECT_EQ(pitches, std::vector<int>({ 72, 74 }));
    }
}

TEST_F(Read460DocTests, parts_staves_and_instrument_come_from_the_part_element)
{
    // Bracket type 1 must read as a brace spanning two staves. A bar line span of 5 counts as
    // spanning and -1 as not. The part takes its name from the instrument's track name.
    ASSERT_TRUE(read(r460Doc("<Part id=\"3\"><Staff id=\"1\"><bracket type=\"1\" span=\"2\" col=\"0\"/>"
                             "<barLineSpan>5</barLineSpan></Staff><Staff id=\"2\"><defaultClef>F</defaultClef>"
                             "<barLineSpan>-1</barLineSpan></Staff>"
                             "<preferSharpFlat>flats</preferSharpFlat>"
                             "<Instrument id=\"piano\"><trackName>Piano</trackName>"
                             "<Channel><program value=\"3\"/></Channel></Instrument></Part>")).success());
    ASSERT_EQ(score->parts().size(), 1u);
    Part* part = score->parts().front();
    EXPECT_EQ(part->partName(), u"Piano");
    EXPECT_EQ(part->preferSharpFlat(), PreferSharpFlat::FLATS);
    ASSERT_EQ(score->nstaves(), 2u);
    EXPECT_EQ(score->staff(0)->bracketType(0), BracketType::BRACE);
    EXPECT_EQ(score->staff(0)->bracketSpan(0), 2u);
    EXPECT_TRUE(score->staff(0)->barLineSpan());
    EXPECT_FALSE(score->staff(1)->barLineSpan());
    EXPECT_EQ(score->staff(1)->defaultClefType().concertClef, ClefType::F);
    ASSERT_EQ(part->instrument()->channels().size(), 1u);
    EXPECT_EQ(part->instrument()->channels()[0]->program(), 3);
}

TEST_F(Read460DocTests, nested_scores_become_part_scores_in_file_order_with_their_own_names_and_parts)
{
    const std::string part = R460_TWO_STAFF_PART;
    // The first part score keeps one part and one measure. The trailing name element belongs to
    // the master score and must not rename any part score.
    ASSERT_TRUE(read(r460Doc(part + "<Staff id=\"1\"><Measure/></Staff>"
                             "<Score>" + part + "<name>Right</name><Tracklist sTrack=\"0\" dstTrack=\"0\"/>"
                             "<Tracklist sTrack=\"1\"/><Staff id=\"1\"><Measure/></Staff></Score>"
                             "<Score>" + part + "<name>Left</name><Tracklist sTrack=\"4\" dstTrack=\"0\"/></Score>"
                             "<name>ignored on the master</name>")).success());
    ASSERT_EQ(score->excerpts().size(), 2u);
    const Excerpt* right = score->excerpts()[0];
    const Excerpt* left = score->excerpts()[1];
    EXPECT_EQ(right->name(), u"Right");
    EXPECT_EQ(left->name(), u"Left");
    ASSERT_NE(right->excerptScore(), nullptr);
    EXPECT_EQ(right->excerptScore()->parts().size(), 1u);
    ASSERT_NE(left->excerptScore(), nullptr);
    EXPECT_EQ(right->excerptScore()->nmeasures(), 1);
    EXPECT_NE(right->excerptScore(), left->excerptScore());
}

TEST_F(Read460DocTests, layout_mode_is_read_unless_the_caller_ignores_it)
{
    struct Case {
        const char* text;
        bool ignore;
        LayoutMode expected;
    };
    // The last case's file says line, but the caller ignores it, so the mode stays page.
    const Case cases[] = { { "line", false, LayoutMode::LINE }, { "system", false, LayoutMode::SYSTEM },
                           { "page", false, LayoutMode::PAGE }, { "line", true, LayoutMode::PAGE } };
    for (const Case& c : cases) {
        score = std::make_unique<MasterScore>();
        rw::ReadInOutData data;
        data.ignoreFileLayoutMode = c.ignore;
        ASSERT_TRUE(read(r460Doc(std::string("<layoutMode>") + c.text + "</layoutMode>"), &data).success());
        EXPECT_EQ(score->layoutMode(), c.expected) << c.text << " ignore " << c.ignore;
    }
}

TEST_F(Read460DocTests, system_objects_name_staves_from_one_and_apply_after_the_parts)
{
    // SystemObjects comes before the parts yet resolves staff 3 of Part 2, so staff ids are
    // resolved after the parts are read.
    ASSERT_TRUE(read(r460Doc("<SystemObjects><Instance staffId=\"1\"/><Instance staffId=\"3\"/>"
                             "<Instance staffId=\"2\"/><Instance staffId=\"9\"/></SystemObjects>"
                             + std::string(R460_TWO_STAFF_PART)
                             + "<Part id=\"2\"><Staff id=\"3\"/><Instrument/></Part>")).success());
    ASSERT_EQ(score->nstaves(), 3u);
    // Staff id 9 names no staff and is dropped.
    const std::vector<Staff*> expected { score->staff(2), score->staff(1) };
    EXPECT_EQ(score->systemObjectStaves(), expected);
}

// ---------------------------------------------------------------------------------------------
// Spanner pieces

namespace {
// A hairpin from the middle of measure 1 to the second beat of measure 2 of staff 1, as
// two pieces; without the end piece only the start is written.
std::string r460HairpinStaff(bool withEnd)
{
    // The start piece sits at 1/2. Its next location, one measure on and 1/4 back, gives an end of
    // 1/2 + 1 − 1/4 = 5/4. The end piece at 5/4 points back one measure and 1/4 on, to 1/2.
    std::string staff = "<Staff id=\"1\"><Measure><voice><location><fractions>1/2</fractions></location>"
                        "<Spanner type=\"HairPin\"><HairPin/><next><location><measures>1</measures>"
                        "<fractions>-1/4</fractions></location></next></Spanner></voice></Measure><Measure><voice>";
    if (withEnd) {
        staff += "<location><fractions>1/4</fractions></location><Spanner type=\"HairPin\"><prev><location>"
                 "<measures>-1</measures><fractions>1/4</fractions></location></prev></Spanner>";
    }
    return staff + "</voice></Measure></Staff>";
}
}

TEST_F(Read460DocTests, spanner_pieces_in_two_measures_pair_into_one_spanner)
{
    ASSERT_TRUE(read(r460Doc(std::string(R460_TWO_STAFF_PART) + r460HairpinStaff(true))).success());
    ASSERT_EQ(score->spannerMap().map().size(), 1u);
    const Spanner* sp = score->spannerMap().map().begin()->second;
    EXPECT_EQ(sp->type(), ElementType::HAIRPIN);
    EXPECT_EQ(sp->tick(), Fraction(1, 2));
    EXPECT_EQ(sp->tick2(), Fraction(5, 4));
    EXPECT_EQ(sp->track(), 0u);
    EXPECT_EQ(sp->track2(), 0u);
}

namespace {
const char kR460Half[] = "<Chord><durationType>half</durationType><Note><pitch>60</pitch></Note></Chord>";

std::string r460HairpinStart(const std::string& location)
{
    return "<Spanner type=\"HairPin\"><HairPin/><next><location>" + location + "</location></next></Spanner>";
}

std::string r460HairpinEnd(const std::string& location)
{
    return "<Spanner type=\"HairPin\"><prev><location>" + location + "</location></prev></Spanner>";
}

// Two measures of two half notes on each staff; the hairpin's pieces stand in the measures of
// the given staff (index 0 builds the measures) where the strings put them.
std::string r460TwoMeasures(int hairpinStaff, const std::string& first, const std::string& second)
{
    const std::string plain = std::string(kR460Half) + kR460Half;
    std::string doc = R460_TWO_STAFF_PART;
    for (int staff = 0; staff < 2; ++staff) {
        const bool with = staff == hairpinStaff;
        doc += "<Staff id=\"" + std::to_string(staff + 1) + "\"><Measure><voice>" + (with ? first : plain)
               + "</voice></Measure><Measure><voice>" + (with ? second : plain) + "</voice></Measure></Staff>";
    }
    return r460Doc(doc);
}
}

// A line that starts or ends at a bar line hangs on the chord there: reading it leaves no
// time-tick anchor behind (an edit view would show one as a stray snap point at the bar line),
// whether its staff builds the measures or a later one reads into them. Only a line to the end
// of the score gets one, at the end of the last measure, where no chord stands.
TEST_F(Read460DocTests, a_hairpin_at_a_bar_line_leaves_no_time_tick_anchor)
{
    const std::string h = kR460Half;
    struct Case {
        int staff;
        std::string first;
        std::string second;
        Fraction tick;
        Fraction tick2;
        Fraction anchor;   // the one time-tick anchor the line needs; 0 for none
        const char* label;
    };
    // Example, first case: the start piece stands at the start of measure 2 (tick 1) and points
    // 1/2 on. The end piece, after one half, points 1/2 back. This gives 1 to 3/2, both on chords.
    const Case cases[] = {
        { 0, h + h, r460HairpinStart("<fractions>1/2</fractions>") + h + r460HairpinEnd("<fractions>-1/2</fractions>") + h,
          Fraction(1, 1), Fraction(3, 2), Fraction(0, 1), "starts at the bar line, first staff" },
        { 0, h + r460HairpinStart("<fractions>1/2</fractions>") + h + r460HairpinEnd("<fractions>-1/2</fractions>"), h + h,
          Fraction(1, 2), Fraction(1, 1), Fraction(0, 1), "ends at the bar line, its end read before it, first staff" },
        { 0, h + r460HairpinStart("<measures>1</measures><fractions>-1/2</fractions>") + h,
          r460HairpinEnd("<measures>-1</measures><fractions>1/2</fractions>") + h + h,
          Fraction(1, 2), Fraction(1, 1), Fraction(0, 1), "ends at the bar line, its end read after it, first staff" },
        { 0, h + h, h + r460HairpinStart("<fractions>1/4</fractions>") + "<Chord><durationType>quarter</durationType>"
          "<Note><pitch>60</pitch></Note></Chord>" + r460HairpinEnd("<fractions>-1/4</fractions>")
          + "<Chord><durationType>quarter</durationType><Note><pitch>60</pitch></Note></Chord>",
          Fraction(3, 2), Fraction(7, 4), Fraction(0, 1), "inside the second measure, first staff" },
        { 1, h + h, r460HairpinStart("<fractions>1/2</fractions>") + h + r460HairpinEnd("<fractions>-1/2</fractions>") + h,
          Fraction(1, 1), Fraction(3, 2), Fraction(0, 1), "starts at the bar line, second staff" },
        { 1, h + r460HairpinStart("<fractions>1/2</fractions>") + h + r460HairpinEnd("<fractions>-1/2</fractions>"), h + h,
          Fraction(1, 2), Fraction(1, 1), Fraction(0, 1), "ends at the bar line, its end read before it, second staff" },
        { 0, h + h, h + r460HairpinStart("<fractions>1/2</fractions>") + h + r460HairpinEnd("<fractions>-1/2</fractions>"),
          Fraction(3, 2), Fraction(2, 1), Fraction(2, 1), "ends at the end of the score, first staff" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        score = std::make_unique<MasterScore>();
        ASSERT_TRUE(read(r460TwoMeasures(c.staff, c.first, c.second)).success());
        ASSERT_EQ(score->spannerMap().map().size(), 1u);
        const Spanner* sp = score->spannerMap().map().begin()->second;
        EXPECT_EQ(sp->tick(), c.tick);
        EXPECT_EQ(sp->tick2(), c.tick2);
        std::vector<int> anchors;
        // Collects the tick of every time-tick segment in the whole score.
        for (const Segment* s = score->firstSegment(SegmentType::TimeTick); s; s = s->next1(SegmentType::TimeTick)) {
            anchors.push_back(s->tick().ticks());
        }
        // A zero anchor numerator means no time-tick segment may exist at all.
        EXPECT_EQ(anchors, c.anchor.numerator() == 0 ? std::vector<int>() : std::vector<int> { c.anchor.ticks() });
    }
}

TEST_F(Read460DocTests, a_spanner_piece_whose_other_end_never_comes_is_deleted)
{
    // Only the start piece is written, so its spanner is discarded and the map ends empty.
    ASSERT_TRUE(read(r460Doc(std::string(R460_TWO_STAFF_PART) + r460HairpinStaff(false))).success());
    EXPECT_TRUE(score->spannerMap().map().empty());
}

TEST_F(Read460DocTests, a_spanner_piece_with_an_element_of_another_type_before_its_item_is_dropped)
{
    // The start piece holds an Ottava where a HairPin is declared. The start is dropped and its
    // end piece finds nothing to pair with.
    ASSERT_TRUE(read(r460Doc(std::string(R460_TWO_STAFF_PART)
                             + "<Staff id=\"1\"><Measure><voice><Spanner type=\"HairPin\"><Ottava/>"
                               "<next><location><fractions>1/4</fractions></location></next></Spanner>"
                               "<Spanner type=\"HairPin\"><prev><location><fractions>-1/4</fractions></location></prev>"
                               "</Spanner></voice></Measure></Staff>")).success());
    EXPECT_TRUE(score->spannerMap().map().empty());
}

// ---------------------------------------------------------------------------------------------
// Read context

class Read460ContextTests : public ::testing::Test
{
protected:
    std::unique_ptr<MasterScore> score = std::make_unique<MasterScore>();
};

TEST_F(Read460ContextTests, file_ticks_convert_to_480_per_quarter_with_rounding)
{
    struct Case {
        int division;
        int ticks;
        int expected;
    };
    // Conversions: 120 at 960 halves to 60; division 0 gives 0; 1 at 960 rounds up to 1; and 96 at
    // 384 becomes 96·480/384 = 120.
    const Case cases[] = { { 480, 120, 120 }, { 960, 120, 60 }, { 0, 120, 0 }, { 960, 1, 1 }, { 384, 96, 120 } };
    for (const Case& c : cases) {
        score->setFileDivision(c.division);
        ReadContext ctx(score.get());
        EXPECT_EQ(ctx.fileDivision(c.ticks), c.expected) << c.division << " " << c.ticks;
    }
}

TEST_F(Read460ContextTests, repeated_steps_keep_the_exact_tick_while_the_integer_tick_drifts)
{
    struct Case {
        Fraction step;
        int count;
        int intTick;
    };
    // Each 1/7 step rounds 1920/7 down to 274, and seven steps give 1918, while the exact fraction
    // sums to 1. Thirds divide evenly and reach 1920.
    const Case cases[] = { { Fraction(1, 3), 3, 1920 }, { Fraction(1, 7), 7, 1918 } };
    for (const Case& c : cases) {
        ReadContext ctx(score.get());
        for (int i = 0; i < c.count; ++i) {
            ctx.incTick(c.step);
        }
        EXPECT_EQ(ctx.tick(), Fraction(1, 1));
        EXPECT_EQ(ctx.tick().numerator(), 1);
        EXPECT_EQ(ctx.intTick(), c.intTick);
    }
    ReadContext ctx(score.get());
    // The test expects a negative tick to map to −1 rather than being scaled.
    ctx.setTick(Fraction(-1, 1));
    EXPECT_EQ(ctx.intTick(), -1);
    // 2/4 must be stored reduced to 1/2, which is 960 ticks.
    ctx.setTick(Fraction(2, 4));
    EXPECT_EQ(ctx.tick().denominator(), 2);
    EXPECT_EQ(ctx.intTick(), 960);
}

TEST_F(Read460ContextTests, locations_fill_relative_to_the_measure_unless_pasting)
{
    Measure* m = Factory::createMeasure(score->rootItem()->dummy()->system());
    m->setTick(Fraction(1, 1));
    ReadContext ctx(score.get());
    ctx.setCurrentMeasure(m);
    ctx.setCurrentMeasureIndex(3);
    // With the measure at 1 and the tick at 5/4, the fraction is 1/4. Track 5 is staff 1, voice 1.
    ctx.setTick(Fraction(5, 4));
    ctx.setTrack(5);

    Location l = ctx.location();
    EXPECT_EQ(l.frac(), Fraction(1, 4));
    EXPECT_EQ(l.measure(), 3);
    EXPECT_EQ(l.staff(), 1);
    EXPECT_EQ(l.voice(), 1);

    ctx.setPasteMode(true);
    ctx.setTickOffset(Fraction(1, 2));
    l = ctx.location();
    // In paste mode the fraction is the tick plus the offset: 5/4 + 1/2 = 7/4. The measure index
    // reads 0 instead of 3.
    EXPECT_EQ(l.frac(), Fraction(7, 4));
    EXPECT_EQ(l.measure(), 0);
    // The context's measure pointer is cleared before the measure is deleted.
    ctx.setCurrentMeasure(nullptr);
    delete m;
}

TEST_F(Read460ContextTests, a_relative_location_moves_the_track_and_after_drift_resets_the_tick)
{
    ReadContext ctx(score.get());
    Location rel = Location::relative();
    rel.setStaff(0);
    rel.setVoice(1);
    rel.setMeasure(0);
    rel.setNote(0);
    rel.setFrac(Fraction(0, 1));
    ctx.setLocation(rel);
    EXPECT_EQ(ctx.track(), 1u);
    EXPECT_EQ(ctx.tick(), Fraction(0, 1));

    for (int i = 0; i < 7; ++i) {
        ctx.incTick(Fraction(1, 7));
    }
    ASSERT_EQ(ctx.intTick(), 1918);
    // Setting a location with fraction 0 puts the tick back on exactly 1/1. This removes the
    // 2-tick drift from the integer tick.
    ctx.setLocation(rel);
    EXPECT_EQ(ctx.tick(), Fraction(1, 1));
    EXPECT_EQ(ctx.intTick(), 1920);
}

TEST_F(Read460ContextTests, the_first_audio_record_of_a_part_wins)
{
    ReadContext ctx(score.get());
    PartAudioSettingsCompat a;
    a.instrumentId.partId = orva::ID(1);
    a.mute = true;
    PartAudioSettingsCompat b = a;
    b.mute = false;
    ctx.addPartAudioSettingCompat(a);
    // The second record has the same part id and is ignored, so mute stays true.
    ctx.addPartAudioSettingCompat(b);
    ASSERT_EQ(ctx.partAudioSettingCompatMap().size(), 1u);
    EXPECT_TRUE(ctx.partAudioSettingCompatMap().at(orva::ID(1)).mute);
}

// ---------------------------------------------------------------------------------------------
// Common properties and small value readers

class Read460ItemsTests : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { StaffType::initStaffTypes(orva::Color::BLACK); }

    //! Reads every child of the element with the common item tags.
    void readCommon(EngravingItem* item, const std::string& xml, ReadContext& ctx)
    {
        XmlReader e(r460Bytes(xml));
        ASSERT_TRUE(e.readNextStartElement());
        // Reads every child. Tags the common-property reader does not take are reported as
        // unknown.
        while (e.readNextStartElement()) {
            if (!TRead::readItemProperties(item, e, ctx)) {
                e.unknown();
            }
        }
    }

    void SetUp() override
    {
        // Items here stand on no staff; any track is accepted.
        score->setPaletteMode(true);
    }

    std::unique_ptr<MasterScore> score = std::make_unique<MasterScore>();
};

TEST_F(Read460ItemsTests, offsets_are_spatium_units_on_staff_items_and_millimetres_elsewhere)
{
    ReadContext ctx(score.get());
    ctx.setSpatium(25.0);
    struct Case {
        bool spatiumDependent;
        double factor;
    };
    // Spatium-dependent offsets scale by the spatium, 25, so x 1 → 25 and y 2 → 50. Otherwise they
    // scale by 1200/25.4.
    const Case cases[] = { { true, 25.0 }, { false, 1200.0 / 25.4 } };
    for (const Case& c : cases) {
        Text* t = Factory::createText(score->rootItem()->dummy());
        t->setFlag(ElementFlag::ON_STAFF, false);
        t->setFlag(ElementFlag::SIZE_NOT_SPATIUM_DEPENDENT, !c.spatiumDependent);
        readCommon(t, "<Text><offset x=\"1\" y=\"2\"/><track>5</track></Text>", ctx);
        EXPECT_DOUBLE_EQ(t->offset().x(), c.factor);
        EXPECT_DOUBLE_EQ(t->offset().y(), 2 * c.factor);
        EXPECT_EQ(t->track(), 5u);
        delete t;
    }
}

TEST_F(Read460ItemsTests, track_adds_the_offset_and_skipped_properties_are_consumed_unapplied)
{
    ReadContext ctx(score.get());
    ctx.setTrackOffset(8);
    ctx.setPropertiesToSkip({ Pid::AUTOPLACE });
    Text* t = Factory::createText(score->rootItem()->dummy());
    const bool autoplace = t->getProperty(Pid::AUTOPLACE).value<bool>();
    // The autoplace written is the opposite of the item's default, so an unchanged value proves it
    // was skipped. Visible, read after it, must still apply.
    readCommon(t, std::string("<Text><autoplace>") + (autoplace ? "0" : "1") + "</autoplace><track>5</track>"
               "<visible>0</visible></Text>", ctx);
    // The track offset of 8 is added to the read track of 5, giving 13.
    EXPECT_EQ(t->track(), 13u);
    EXPECT_EQ(t->getProperty(Pid::AUTOPLACE).value<bool>(), autoplace);
    EXPECT_FALSE(t->visible());
    delete t;
}

TEST_F(Read460ItemsTests, locations_and_beam_groups_read_only_the_children_given)
{
    ReadContext ctx(score.get());
    Location l = Location::relative();
    l.setStaff(1);
    {
        XmlReader e(r460Bytes("<location><measures>2</measures><fractions>1/4</fractions>"
                              "<timeTick>1</timeTick></location>"));
        ASSERT_TRUE(e.readNextStartElement());
        // The staff set before the read survives because the element has no staff child. The voice
        // stays absent.
        TRead::read(&l, e, ctx);
    }
    EXPECT_EQ(l.staff(), 1);
    EXPECT_EQ(l.measure(), 2);
    EXPECT_EQ(l.frac(), Fraction(1, 4));
    EXPECT_TRUE(l.isTimeTick());
    EXPECT_EQ(l.voice(), Location::kAbsent);

    Groups g;
    // The second Node has no attributes, and both its values default to 0.
    XmlReader e(r460Bytes("<Groups><Node pos=\"8\" action=\"16\"/><Node/></Groups>"));
    ASSERT_TRUE(e.readNextStartElement());
    TRead::read(&g, e, ctx);
    ASSERT_EQ(g.size(), 2u);
    EXPECT_EQ(g[0].pos, 8);
    EXPECT_EQ(g[0].action, 16);
    EXPECT_EQ(g[1].pos, 0);
    EXPECT_EQ(g[1].action, 0);
}

TEST_F(Read460ItemsTests, time_signature_events_take_the_sign_of_the_denominator)
{
    struct Case {
        const char* xml;
        int division;
        Fraction sig;
        Fraction nominal;
        int tick;
    };
    // The first case has no nom or denom and comes out 1/1. Its tick of 960 at division 960 is
    // returned as 480. Division 0 makes any tick 0. A zero or negative denominator falls back to
    // 4/4.
    const Case cases[] = {
        { "<sig tick=\"960\"/>", 960, Fraction(1, 1), Fraction(1, 1), 480 },
        // No measure can be -3/4 long: 4/4 with a warning.
        { "<sig><nom>3</nom><denom>-4</denom></sig>", 480, Fraction(4, 4), Fraction(4, 4), 0 },
        { "<sig tick=\"100\"><nom>6</nom><denom>8</denom><nom2>3</nom2><denom2>4</denom2></sig>", 0,
          Fraction(6, 8), Fraction(3, 4), 0 },
        { "<sig><nom>3</nom><denom>0</denom><nom2>3</nom2><denom2>0</denom2></sig>", 480,
          Fraction(4, 4), Fraction(4, 4), 0 },
    };
    for (const Case& c : cases) {
        XmlReader e(r460Bytes(c.xml));
        ASSERT_TRUE(e.readNextStartElement());
        SigEvent ev;
        EXPECT_EQ(TRead::read(&ev, e, c.division), c.tick) << c.xml;
        EXPECT_EQ(Fraction(ev.timesig()), c.sig) << c.xml;
        EXPECT_EQ(Fraction(ev.nominal()), c.nominal) << c.xml;
    }
}

TEST_F(Read460ItemsTests, staff_names_turn_breaks_and_html_into_markup)
{
    struct Case {
        const char* xml;
        const char16_t* name;
    };
    // A br element and separate html paragraphs both become newlines.
    const Case cases[] = {
        { "<longName pos=\"2\">Violin<br/>I</longName>", u"Violin\nI" },
        { "<longName><html><body><p>Alto</p><p>Solo</p></body></html></longName>", u"Alto\nSolo" },
    };
    for (const Case& c : cases) {
        XmlReader e(r460Bytes(c.xml));
        ASSERT_TRUE(e.readNextStartElement());
        StaffName n;
        TRead::read(&n, e);
        EXPECT_EQ(n.name(), String(c.name)) << c.xml;
    }
}

TEST(Read460HtmlParserTests, paragraphs_font_sizes_and_old_music_characters_become_markup)
{
    struct Case {
        String html;
        String expected;
    };
    // Text outside body, such as tail, is dropped. Inline tags such as b are removed but their
    // text is kept. Input with no body comes back unchanged. A font size that is not a number
    // gives an empty size attribute.
    const Case cases[] = {
        { u"<html><body><p>a</p><p>b</p></body></html>", u"a\nb" },
        { u"<html><body><p style=\"font-size:10.5pt\">Allegro</p></body></html>",
          u"<font size=\"10.5\"/>Allegro" },
        { u"<html><body><p style=\"font-size:x\">q</p></body></html>", u"<font size=\"\"/>q" },
        { u"<html><body>plain <b>bold</b></body>tail</html>", u"plain bold" },
        { u"no body here", u"no body here" },
        { u"", u"" },
        { u"<body><p>\uE10E\uE10E \uE167</p></body>",
          u"<sym>accidentalNatural</sym><sym>accidentalNatural</sym> <sym>segno</sym>" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HtmlParser::parse(c.html), c.expected) << c.html.toStdString();
    }
}
}

// ---------------------------------------------------------------------------------------------
// Elements passed over whole, audio references and nesting

#include "engraving/dom/audio.h"

namespace {
TEST_F(Read460ItemsTests, a_beam_mode_property_element_is_passed_over_whole_and_sets_nothing)
{
    ReadContext ctx(score.get());
    Chord* c = Factory::createChord(score->rootItem()->dummy()->segment());
    c->setBeamMode(BeamMode::NONE);
    // The reader is put on BeamMode, the first child, before readProperty is called.
    XmlReader e(r460Bytes("<Chord><BeamMode>begin</BeamMode><track>3</track></Chord>"));
    ASSERT_TRUE(e.readNextStartElement());
    ASSERT_TRUE(e.readNextStartElement());
    // The beam mode stays NONE after reading begin.
    TRead::readProperty(c, e, ctx, Pid::BEAM_MODE);
    EXPECT_EQ(c->beamMode(), BeamMode::NONE);
    // The reader stands after the element: the next sibling is found.
    ASSERT_TRUE(e.readNextStartElement());
    EXPECT_EQ(e.name(), "track");
    delete c;
}

TEST_F(Read460DocTests, an_audio_element_gives_the_score_its_audio_reference_and_removing_it_drops_it)
{
    ASSERT_TRUE(read(r460Doc(std::string(R460_TWO_STAFF_PART)
                             + "<Audio><path>take1.ogg</path><other>x</other></Audio>"
                               "<metaTag name=\"workTitle\">after</metaTag>")).success());
    ASSERT_NE(score->audio(), nullptr);
    EXPECT_EQ(score->audio()->path(), u"take1.ogg");
    EXPECT_EQ(score->metaTag(u"workTitle"), u"after");
    score->removeAudio();
    EXPECT_EQ(score->audio(), nullptr);
}

TEST_F(Read460DocTests, part_scores_nested_past_the_limit_are_skipped_and_the_read_goes_on)
{
    std::string nested;
    // Forty nested part scores. Only kMaxNesting of them may become part scores, and the metaTag
    // after them must still be read.
    for (int i = 0; i < 40; ++i) {
        nested += "<Score><name>p</name>";
    }
    for (int i = 0; i < 40; ++i) {
        nested += "</Score>";
    }
    const orva::Ret ret = read(r460Doc(std::string(R460_TWO_STAFF_PART) + nested
                                       + "<metaTag name=\"workTitle\">after</metaTag>"));
    ASSERT_TRUE(ret.success()) << ret.text();
    EXPECT_EQ(score->excerpts().size(), size_t(ReadContext::kMaxNesting));
    EXPECT_EQ(score->metaTag(u"workTitle"), u"after");
}
}

// ---------------------------------------------------------------------------------------------
// Symbol paste

namespace {
class Read460SymbolPasteTests : public Read460DocTests
{
protected:
    //! One staff in use: a quarter rest, a quarter chord and a half chord, then a whole chord.
    void SetUp() override
    {
        // Tick layout: rest at 0, chord at 1/4, half chord at 1/2, and the whole chord in measure
        // 2 at 1. Staff 2 has only empty measures.
        ASSERT_TRUE(read(r460Doc(std::string(R460_TWO_STAFF_PART)
                                 + "<Staff id=\"1\"><Measure><voice>"
                                   "<Rest><durationType>quarter</durationType></Rest>"
                                   "<Chord><durationType>quarter</durationType><Note><pitch>60</pitch></Note></Chord>"
                                   "<Chord><durationType>half</durationType><Note><pitch>64</pitch></Note></Chord>"
                                   "</voice></Measure><Measure><voice>"
                                   "<Chord><durationType>whole</durationType><Note><pitch>67</pitch></Note></Chord>"
                                   "</voice></Measure></Staff>"
                                   "<Staff id=\"2\"><Measure/><Measure/></Staff>")).success());
        ASSERT_EQ(crSegments().size(), 4u);
    }

    // Walks chord-rest segments across all measures, so indices count through the whole score.
    std::vector<Segment*> crSegments() const
    {
        std::vector<Segment*> list;
        for (Segment* s = score->firstSegment(SegmentType::ChordRest); s; s = s->next1(SegmentType::ChordRest)) {
            list.push_back(s);
        }
        return list;
    }

    //! Pastes the document onto the chord or rest of staff 1 at the given chord-rest segment.
    void paste(const std::string& doc, size_t atSegment = 0)
    {
        // Only track 0 is used: the destination is always the chord or rest of staff 1, voice 1.
        ChordRest* dst = static_cast<ChordRest*>(crSegments().at(atSegment)->element(0));
        ASSERT_NE(dst, nullptr);
        // The paste runs inside a command so its undoable additions are collected and ended
        // together.
        score->startCmd();
        XmlReader xml(r460Bytes(doc));
        Read460().pasteSymbols(xml, dst);
        score->endCmd(false, false);
    }

    static std::string list(const std::string& children, const char* version = "4.70")
    {
        // Both offsets start at 0, so items land at the destination on its track unless the
        // children move them.
        return std::string("<SymbolList version=\"") + version + "\"><trackOffset>0</trackOffset>"
               "<tickOffset>0</tickOffset>" + children + "</SymbolList>";
    }

    size_t annotations(const Segment* s, ElementType type) const
    {
        size_t n = 0;
        for (const EngravingItem* a : s->annotations()) {
            n += a->type() == type ? 1 : 0;
        }
        return n;
    }

    size_t lyricsOn(const Segment* s) const
    {
        const EngravingItem* el = s->element(0);
        // Only lyrics on track 0 are counted. Segments without a chord or rest there count 0.
        return el && el->isChordRest() ? static_cast<const ChordRest*>(el)->lyrics().size() : 0;
    }
};
}

TEST_F(Read460SymbolPasteTests, only_lists_of_the_current_version_are_pasted_and_each_of_them)
{
    const std::string text = "<StaffText><text>x</text></StaffText>";
    struct Case {
        std::string doc;
        size_t texts;
        const char* label;
    };
    const Case cases[] = {
        { list(text, "4.60"), 0, "an older list" },
        { "<SymbolList><trackOffset>0</trackOffset><tickOffset>0</tickOffset>" + text + "</SymbolList>", 0,
          "a list without a version" },
        { "<Doc>" + list(text) + "</Doc>", 0, "another root element" },
        { list(text) + list(text), 2, "two lists" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // SetUp runs again so the fixture read and its four-segment check are repeated before each
        // case.
        SetUp();
        paste(c.doc);
        // A version of 4.60, a missing version and a foreign root each stop before any text. Two
        // valid lists each add one.
        EXPECT_EQ(annotations(crSegments().front(), ElementType::STAFF_TEXT), c.texts);
    }
}

TEST_F(Read460SymbolPasteTests, lyrics_go_to_the_next_chord_of_the_track_and_seg_delta_counts_chord_rests)
{
    // The destination is the rest: the first lyric goes on to the chord after it; the second,
    // one chord-rest further on, lands on the half chord; the third, two further, in measure 2.
    paste(list("<Lyrics><text>a</text></Lyrics><segDelta>1</segDelta><Lyrics><text>b</text></Lyrics>"
               "<segDelta>1</segDelta><Lyrics><text>c</text></Lyrics>"));
    const std::vector<Segment*> segs = crSegments();
    EXPECT_EQ(lyricsOn(segs[0]), 0u);
    EXPECT_EQ(lyricsOn(segs[1]), 1u);
    EXPECT_EQ(lyricsOn(segs[2]), 1u);
    EXPECT_EQ(lyricsOn(segs[3]), 1u);
}

TEST_F(Read460SymbolPasteTests, chord_marks_need_a_chord_and_fermatas_make_their_segment)
{
    // At the rest an accent finds no chord; at the chord a tick later it lands. A fermata an
    // eighth after the rest gets a chord-rest segment of its own.
    paste(list("<Articulation><subtype>articAccentAbove</subtype></Articulation>"
               "<tickOffset>480</tickOffset><Articulation><subtype>articAccentAbove</subtype></Articulation>"
               "<tickOffset>240</tickOffset><Fermata><subtype>fermataAbove</subtype></Fermata>"));
    const std::vector<Segment*> segs = crSegments();
    // The new fermata segment at 1/8 becomes index 1, moving the quarter chord to index 2.
    ASSERT_EQ(segs.size(), 5u);
    EXPECT_EQ(segs[1]->tick(), Fraction(1, 8));
    EXPECT_EQ(annotations(segs[1], ElementType::FERMATA), 1u);
    const Chord* chord = static_cast<const Chord*>(segs[2]->element(0));
    ASSERT_TRUE(chord && chord->isChord());
    EXPECT_EQ(chord->articulations().size(), 1u);
}

TEST_F(Read460SymbolPasteTests, figures_between_notes_halve_the_gap_and_need_an_earlier_chord_rest)
{
    const std::string between = "<FiguredBass><onNote>0</onNote><ticks>1/4</ticks>"
                                "<FiguredBassItem><digit>6</digit></FiguredBassItem></FiguredBass>";
    // At the first chord-rest of the score there is nothing to lie after.
    paste(list(between), 0);
    size_t figures = 0;
    for (const Segment* s : crSegments()) {
        figures += annotations(s, ElementType::FIGURED_BASS);
    }
    EXPECT_EQ(figures, 0u);

    // At the half chord (tick 1/2) the figure lies half-way from the chord before it (1/4):
    // at 3/8, on a new segment, lasting 1/8.
    paste(list(between), 2);
    const std::vector<Segment*> segs = crSegments();
    // The new 3/8 segment is inserted at index 2, ahead of the half chord at 1/2.
    ASSERT_EQ(segs.size(), 5u);
    EXPECT_EQ(segs[2]->tick(), Fraction(3, 8));
    ASSERT_EQ(annotations(segs[2], ElementType::FIGURED_BASS), 1u);
    EXPECT_EQ(static_cast<const FiguredBass*>(segs[2]->annotations().front())->ticks(), Fraction(1, 8));
}

TEST_F(Read460SymbolPasteTests, a_slur_starts_at_the_destination_with_its_pasted_length_and_a_track_past_the_staves_pastes_nothing)
{
    // The first slur starts at the destination, tick 1/4. Track offset 8 is past the 8 tracks of
    // two staves, so the second slur and the text are skipped.
    paste(list("<Slur><ticks_f>1/2</ticks_f></Slur><trackOffset>8</trackOffset><Slur><ticks_f>1/4</ticks_f></Slur>"
               "<StaffText><text>lost</text></StaffText>"), 1);
    ASSERT_EQ(score->spannerMap().map().size(), 1u);
    const Spanner* sp = score->spannerMap().map().begin()->second;
    EXPECT_EQ(sp->type(), ElementType::SLUR);
    EXPECT_EQ(sp->tick(), Fraction(1, 4));
    EXPECT_EQ(sp->ticks(), Fraction(1, 2));
    EXPECT_EQ(sp->track(), 0u);
    EXPECT_EQ(sp->track2(), 0u);
    size_t texts = 0;
    for (const Segment* s : crSegments()) {
        texts += annotations(s, ElementType::STAFF_TEXT);
    }
    EXPECT_EQ(texts, 0u);
}

// ---------------------------------------------------------------------------------------------
// Staff paste

namespace {
//! Records where the score asked its views to look.
class R460ShownItemView : public TessivaView
{
public:
    void adjustCanvasPosition(const EngravingItem* item, int staffIdx) override
    {
        ++calls;
        shown = item;
        shownStaff = staffIdx;
    }

    int calls = 0;
    const EngravingItem* shown = nullptr;
    int shownStaff = 0;
};
}

TEST_F(Read460SymbolPasteTests, a_staff_paste_shows_its_first_pasted_item_in_every_view)
{
    R460ShownItemView view;
    score->addViewer(&view);
    const std::vector<Segment*> segs = crSegments();
    score->startCmd();
    XmlReader xml(r460Bytes("<StaffList version=\"4.70\" tick=\"0/1\" len=\"1/4\" staff=\"0\" staves=\"1\">"
                            "<Staff id=\"0\"><Chord><durationType>quarter</durationType>"
                            "<Note><pitch>62</pitch></Note></Chord></Staff></StaffList>"));
    // The staff list holds one quarter chord with pitch 62, pasted at the chord-rest at tick 1/4.
    EXPECT_TRUE(Read460().pasteStaff(xml, segs[1], 0, Fraction(1, 1)));
    score->endCmd(false, false);
    score->removeViewer(&view);

    // The views must be asked exactly once, for the pasted chord at 1/4, with staff index −1.
    EXPECT_EQ(view.calls, 1);
    ASSERT_NE(view.shown, nullptr);
    ASSERT_TRUE(view.shown->isChord());
    EXPECT_EQ(view.shown->tick(), Fraction(1, 4));
    EXPECT_EQ(static_cast<const Chord*>(view.shown)->notes().front()->pitch(), 62);
    EXPECT_EQ(view.shownStaff, -1);
}
