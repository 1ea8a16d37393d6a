// Reading documents of format 1.14: the old codes and names, the old page layout and style,
// parts with their staves inline, measures in the old vocabulary, and the fix-ups after the
// read (bar-line spans, clefs and keys held by the staves, the tempo list).

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "engraving/dom/excerpt.h"
#include "engraving/dom/tremolotwochord.h"
#include "engraving/dom/accidental.h"
#include "engraving/dom/barline.h"
#include "engraving/dom/box.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/clef.h"
#include "engraving/dom/drumset.h"
#include "engraving/dom/dynamic.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/harmony.h"
#include "engraving/dom/instrument.h"
#include "engraving/dom/jump.h"
#include "engraving/dom/keysig.h"
#include "engraving/dom/marker.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/note.h"
#include "engraving/dom/ottava.h"
#include "engraving/dom/part.h"
#include "engraving/dom/rest.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/sig.h"
#include "engraving/dom/spanner.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stafftext.h"
#include "engraving/dom/stafftype.h"
#include "engraving/dom/stringdata.h"
#include "engraving/dom/tempotext.h"
#include "engraving/dom/text.h"
#include "engraving/dom/tie.h"
#include "engraving/dom/timesig.h"
#include "engraving/dom/tuplet.h"
#include "engraving/dom/volta.h"
#include "engraving/engravingerrors.h"
#include "engraving/rendering/score/tests/layout_testscore.h"
#include "engraving/rw/compat/pageformat.h"
#include "engraving/rw/compat/readchordlisthook.h"
#include "engraving/rw/inoutdata.h"
#include "engraving/rw/read114/read114.h"
#include "engraving/rw/compat/dummyelement.h"
#include "engraving/rw/read400/readcontext.h"
#include "engraving/rw/read400/tread.h"
#include "engraving/rw/rwregister.h"
#include "engraving/rw/tvxloader.h"
#include "engraving/rw/xmlreader.h"
#include "engraving/style/style.h"
#include "engraving/types/typesconv.h"

using namespace tes::engraving;
using tes::engraving::read114::Read114;
using orva::String;

namespace {
orva::ByteArray r114Bytes(const std::string& text)
{
    return orva::ByteArray(text.data(), text.size());
}

std::string r114File(const char* name)
{
    std::ifstream in(std::string(TES_RW_TEST_DATA) + "/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

//! A 1.14 document: a piano part of two staves (the staff children given), then the root children.
std::string r114Doc(const std::string& rootChildren, const std::string& staff1 = "", const std::string& staff2 = "",
                    const std::string& instrument = "<midiProgram>0</midiProgram>")
{
    // Division 480 and one 4/4 signature at tick 0 are fixed here, so a quarter is 480 ticks and a
    // measure 1920. staff1 and staff2 go inside the part's two Staff elements, instrument inside
    // Instrument, and rootChildren (measures, excerpts, tempo lists, root style values) come after
    // the Part.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tessiva version=\"1.14\"><Division>480</Division>"
           "<siglist><sig tick=\"0\"><nom>4</nom><denom>4</denom></sig></siglist>"
           "<Part><Staff>" + staff1 + "</Staff><Staff>" + staff2 + "</Staff><trackName>Piano</trackName>"
           "<Instrument>" + instrument + "</Instrument></Part>" + rootChildren + "</tessiva>";
}

//! One measure on staff 1 with the given content, and a resting staff 2.
std::string r114OneMeasure(const std::string& content, const std::string& attrs = "")
{
    // Staff 2 always gets one full-measure rest with the same attributes, so both staves hold the
    // same number of measures and a len attribute applies to both.
    return "<Staff id=\"1\"><Measure" + attrs + ">" + content + "</Measure></Staff>"
           "<Staff id=\"2\"><Measure" + attrs + "><Rest><durationType>measure</durationType></Rest></Measure></Staff>";
}

//! What a model comparison looks at: parts, staves, clefs, keys, time signatures, chords with
//! their pitches and spellings, ties, rests and texts, measure by measure.
std::string r114Dump(const Score* score)
{
    // The model is flattened to text so that two scores compare with one EXPECT_EQ, and a
    // failure's diff shows the first measure and track where they part.
    std::ostringstream o;
    for (const Part* p : score->parts()) {
        o << "part " << p->partName().toStdString() << " staves " << p->nstaves() << "\n";
    }
    for (const Measure* m = score->firstMeasure(); m; m = m->nextMeasure()) {
        o << "measure " << m->tick().ticks() << " len " << m->ticks().ticks() << "\n";
        // Every track of every segment is visited in order. Items flagged as generated are
        // skipped, so only what the read itself produced is compared.
        for (const Segment* s = m->first(); s; s = s->next()) {
            for (size_t track = 0; track < score->ntracks(); ++track) {
                const EngravingItem* e = s->element(track);
                if (!e || e->generated()) {
                    continue;
                }
                o << " t" << track << " @" << s->tick().ticks() << " ";
                switch (e->type()) {
                case ElementType::CLEF:
                    // Clefs are written by their XML name, keys as the integer of the key enum,
                    // time signatures by their signature text.
                    o << "clef " << TConv::toXml(static_cast<const Clef*>(e)->clefType()).ascii();
                    break;
                case ElementType::KEYSIG:
                    o << "key " << int(static_cast<const KeySig*>(e)->key());
                    break;
                case ElementType::TIMESIG:
                    o << "time " << static_cast<const TimeSig*>(e)->sig().toString().toStdString();
                    break;
                case ElementType::CHORD: {
                    const Chord* c = static_cast<const Chord*>(e);
                    o << "chord " << c->ticks().ticks();
                    for (const Note* n : c->notes()) {
                        // Each note prints its pitch and both spellings, tpc1 then tpc2, so a
                        // difference in either the concert or the transposed spelling shows.
                        o << " " << n->pitch() << "/" << n->tpc1() << "/" << n->tpc2();
                        // A tie is printed as the tick of the chord it ends on. A tie without an
                        // end note prints nothing.
                        if (n->tieFor() && n->tieFor()->endNote()) {
                            o << " tie->" << n->tieFor()->endNote()->chord()->tick().ticks();
                        }
                    }
                    break;
                }
                case ElementType::REST:
                    o << "rest " << static_cast<const Rest*>(e)->ticks().ticks();
                    break;
                case ElementType::BAR_LINE:
                    o << "barline " << int(static_cast<const BarLine*>(e)->barLineType());
                    break;
                default:
                    // Any other element kind is printed only by its type name.
                    o << e->typeName();
                }
                o << "\n";
            }
            // Of the annotations, only text items are printed, with their plain text. Other
            // annotations do not take part in the comparison.
            for (const EngravingItem* a : s->annotations()) {
                if (a->isTextBase()) {
                    o << " text @" << s->tick().ticks() << " " << static_cast<const TextBase*>(a)->plainText().toStdString()
                      << "\n";
                }
            }
        }
    }
    return o.str();
}
}

class Read114DocTests : public ::testing::Test
{
protected:
    // Runs once, before any test of the suite, so the preset staff types exist before any document
    // is read.
    static void SetUpTestSuite() { StaffType::initStaffTypes(orva::Color::BLACK); }

    // Each call builds a fresh XmlReader over the text and reads into the fixture's score through
    // TvxLoader, so the loader's own steps run and not only Read114. forced is passed through: the
    // 1.05 document of the chord-symbol test needs it set.
    orva::Ret load(const std::string& doc, rw::ReadInOutData* data = nullptr, bool forced = false)
    {
        XmlReader xml(r114Bytes(doc));
        return TvxLoader().readMasterScore(score.get(), xml, forced, data, nullptr);
    }

    //! The first item on the track in the measure's segments of the type.
    template<typename T>
    static T* itemIn(const Measure* m, SegmentType st, size_t track = 0)
    {
        // Only segments of type st are walked. The first non-null element on the track is
        // returned, or nullptr if none has one.
        for (const Segment* s = m->first(st); s; s = s->next(st)) {
            if (EngravingItem* e = s->element(track)) {
                // The cast is unchecked, so callers must ask for the type that segment type holds
                // on that track.
                return static_cast<T*>(e);
            }
        }
        return nullptr;
    }

    // One score per test. Tests that load more than once replace it with a new MasterScore first,
    // because load reads into whatever score this holds.
    std::unique_ptr<MasterScore> score = std::make_unique<MasterScore>();
};

// ---------------------------------------------------------------------------------------------
// Whole files

TEST_F(Read114DocTests, the_register_hands_versions_up_to_114_to_this_reader)
{
    // Both 100 and 114 must be handed to a Read114, and 115 must not. This pins the upper bound at
    // 114.
    for (int v : { 100, 114 }) {
        EXPECT_NE(dynamic_cast<Read114*>(rw::RWRegister::reader(v).get()), nullptr) << v;
    }
    EXPECT_EQ(dynamic_cast<Read114*>(rw::RWRegister::reader(115).get()), nullptr);
}

TEST_F(Read114DocTests, the_piano_file_reads_as_the_same_music_in_format_400)
{
    const orva::Ret ret = load(r114File("piano114.tvx"));
    ASSERT_TRUE(ret.success()) << ret.text();
    // Beyond success, the code must be 0, so the read reports nothing at all.
    EXPECT_EQ(ret.code(), 0);

    // The reference is the same music stored in format 400, read through the same loader. Equal
    // dumps mean parts, signatures, chords, spellings, ties, rests and texts all match.
    std::unique_ptr<MasterScore> reference = std::make_unique<MasterScore>();
    {
        XmlReader xml(r114Bytes(r114File("piano400.tvx")));
        ASSERT_TRUE(TvxLoader().readMasterScore(reference.get(), xml, false, nullptr, nullptr).success());
    }
    EXPECT_EQ(r114Dump(score.get()), r114Dump(reference.get()));
    std::vector<std::pair<int, int> > slurs;
    // The slurs are gathered from the spanner map as start and end ticks. The single slur runs
    // from 0 to 1920, one 4/4 measure at 480 ticks a quarter.
    for (const auto& [tick, sp] : score->spannerMap().map()) {
        if (sp->type() == ElementType::SLUR) {
            slurs.emplace_back(sp->tick().ticks(), sp->tick2().ticks());
        }
    }
    EXPECT_EQ(slurs, (std::vector<std::pair<int, int> > { { 0, 1920 } }));
    EXPECT_EQ(score->metaTag(u"workTitle"), u"Piano in 1.14");
    EXPECT_EQ(score->quenorRevision(), 5702);   // decimal in this format
    // Only the upper piano staff joins its bar lines to the next staff. The last staff has none to
    // join.
    EXPECT_TRUE(score->staff(0)->barLineSpan());
    EXPECT_FALSE(score->staff(1)->barLineSpan());
    EXPECT_EQ(score->staff(0)->bracketType(0), BracketType::BRACE);
    EXPECT_EQ(score->parts().front()->longName(), u"Piano");
}

TEST_F(Read114DocTests, malformed_xml_gives_the_bad_format_code_and_a_part_score_is_refused)
{
    Read114 reader;
    {
        // The Chord element is never closed, so the reader fails on the XML itself and returns the
        // bad-format code.
        XmlReader xml(r114Bytes(r114Doc("<Staff id=\"1\"><Measure><Chord></Measure></Staff>")));
        EXPECT_EQ(reader.readScoreFile(score.get(), xml, nullptr).code(), int(Err::ErrBadFormat));
    }
    // Only a master score can be read from a whole file.
    Score* part = score->createPartScore();
    XmlReader xml(r114Bytes(r114Doc("")));
    // The document is well formed, yet a part score passed to readScoreFile gives the
    // unknown-error code.
    EXPECT_EQ(reader.readScoreFile(part, xml, nullptr).code(), int(Err::ErrUnknown));
}

// ---------------------------------------------------------------------------------------------
// Old codes

TEST(Read114TablesTests, clef_numbers_map_to_clef_types_and_unknown_numbers_to_treble)
{
    struct Case {
        int idx;
        ClefType type;
    };
    // Rows 21 and -1 lie outside the table, and both fall back to the treble clef G, the same type
    // row 0 names.
    const Case cases[] = {
        { 0, ClefType::G }, { 1, ClefType::G8_VA }, { 3, ClefType::G8_VB }, { 4, ClefType::F }, { 6, ClefType::F15_MB },
        { 9, ClefType::C1 }, { 12, ClefType::C4 }, { 13, ClefType::TAB }, { 14, ClefType::PERC }, { 15, ClefType::C5 },
        { 16, ClefType::G_1 }, { 17, ClefType::F_8VA }, { 19, ClefType::PERC }, { 20, ClefType::TAB_SERIF },
        { 21, ClefType::G }, { -1, ClefType::G },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Read114::clefType114(c.idx), c.type) << c.idx;
    }
    // Every named row resolves: none of the table's names falls back to the treble clef.
    for (int i = 1; i < int(Read114::kClefTableSize); ++i) {
        EXPECT_NE(Read114::clefType114(i), ClefType::G) << i;
    }
}

TEST(Read114TablesTests, text_style_numbers_map_to_styles_and_gaps_are_invalid)
{
    struct Case {
        int no;
        TextStyleType type;
        bool valid;
    };
    const Case cases[] = {
        { 2, TextStyleType::TITLE, true }, { 9, TextStyleType::INSTRUMENT_LONG, true },
        { 18, TextStyleType::FOOTER, true }, { 19, TextStyleType::FOOTER, true },
        { 23, TextStyleType::STAFF, true }, { 31, TextStyleType::STRING_NUMBER, true },
        { 34, TextStyleType::HEADER, true }, { 35, TextStyleType::FOOTER, true },
        { 33, TextStyleType::DEFAULT, false }, { 1, TextStyleType::DEFAULT, false }, { 36, TextStyleType::DEFAULT, false },
    };
    for (const Case& c : cases) {
        // ok starts opposite to the expected value, so the check passes only if textStyle114
        // actually writes the flag.
        bool ok = !c.valid;
        EXPECT_EQ(Read114::textStyle114(c.no, &ok), c.type) << c.no;
        EXPECT_EQ(ok, c.valid) << c.no;
    }
    // Every number from 2 to 35 is valid and names a non-default style, except 33, which the cases
    // above show to be a gap. Numbers 1 and 36 lie outside.
    for (int i = 2; i <= 35; ++i) {
        bool ok = false;
        const TextStyleType t = Read114::textStyle114(i, &ok);
        EXPECT_TRUE(i == 33 || (ok && t != TextStyleType::DEFAULT)) << i;
    }
}

TEST(Read114TablesTests, accidental_codes_names_and_user_codes)
{
    struct Num {
        int code;
        AccidentalType type;
        bool paren;
    };
    // Codes 6 and 32774 both give a sharp in parentheses. Codes 20 and 34 give no accidental.
    for (const Num& c : { Num { 1, AccidentalType::SHARP, false }, Num { 32774, AccidentalType::SHARP, true },
                          Num { 6, AccidentalType::SHARP, true }, Num { 10, AccidentalType::NATURAL, true },
                          Num { 14, AccidentalType::FLAT2, false }, Num { 26, AccidentalType::SHARP_ARROW_UP, false },
                          Num { 33, AccidentalType::NATURAL_ARROW_DOWN, false }, Num { 20, AccidentalType::NONE, false },
                          Num { 34, AccidentalType::NONE, false } }) {
        // As with ok above, paren starts opposite to the expected value, so the check proves the
        // flag is written.
        bool paren = !c.paren;
        EXPECT_EQ(Read114::accidentalType114(c.code, &paren), c.type) << c.code;
        EXPECT_EQ(paren, c.paren) << c.code;
    }
    // The slashed and mirrored flats keep their symbols.
    bool paren = false;
    EXPECT_EQ(Accidental::subtype2name(Read114::accidentalType114(16, &paren)), "accidentalBakiyeFlat");
    EXPECT_EQ(Accidental::subtype2name(Read114::accidentalType114(19, &paren)), "accidentalQuarterToneFlatStein");

    bool found = false;
    EXPECT_EQ(Read114::accidentalName114("sharp arrow up", &found), AccidentalType::SHARP_ARROW_UP);
    EXPECT_TRUE(found);
    EXPECT_EQ(Accidental::subtype2name(Read114::accidentalName114("koron", &found)), "accidentalKoron");
    // Name lookup is exact and case-sensitive: "Sharp" is not found, gives NONE and clears found.
    EXPECT_EQ(Read114::accidentalName114("Sharp", &found), AccidentalType::NONE);
    EXPECT_FALSE(found);

    EXPECT_EQ(Read114::userAccidental114(32770), AccidentalType::FLAT);
    EXPECT_EQ(Accidental::subtype2name(Read114::userAccidental114(25)), "accidentalSori");
    // Each of these codes has no user accidental and gives NONE.
    for (int none : { 0, 10, 11, 18, 21, 24, 27 }) {
        EXPECT_EQ(Read114::userAccidental114(none), AccidentalType::NONE) << none;
    }
}

TEST(Read114TablesTests, heads_tremolos_bar_lines_roots_ottavas_and_jumps)
{
    EXPECT_EQ(Read114::headType114(0), NoteHeadType::HEAD_AUTO);
    EXPECT_EQ(Read114::headType114(4), NoteHeadType::HEAD_BREVIS);
    // Head code 7 is past the table and falls back to the automatic head.
    EXPECT_EQ(Read114::headType114(7), NoteHeadType::HEAD_AUTO);

    EXPECT_EQ(Read114::tremoloType114(4), TremoloType::C16);
    EXPECT_EQ(Read114::tremoloType114(257), TremoloType::R16);   // only the low 8 bits count
    EXPECT_EQ(Read114::tremoloType114(9), TremoloType::R8);

    EXPECT_EQ(Read114::barLineType114(2), BarLineType::START_REPEAT);
    EXPECT_EQ(Read114::barLineType114(4), BarLineType::DASHED);
    // Bar-line code 7 is past the table and falls back to a normal bar line.
    EXPECT_EQ(Read114::barLineType114(7), BarLineType::NORMAL);

    EXPECT_EQ(Read114::oldRootTpc114(1), 14);
    EXPECT_EQ(Read114::oldRootTpc114(4), 11);
    EXPECT_EQ(Read114::oldRootTpc114(8), 15);
    // Codes 0 and 13 both give -9, while 1, 4 and 8 give real spellings.
    EXPECT_EQ(Read114::oldRootTpc114(0), -9);
    EXPECT_EQ(Read114::oldRootTpc114(13), -9);

    struct Ott {
        const char16_t* text;
        OttavaType type;
    };
    // The old numeric strings "1", "2" and "3" and the plain names both resolve. "9", "-1" and
    // "loco" fall back to 8va.
    for (const Ott& c : { Ott { u"1", OttavaType::OTTAVA_15MA }, Ott { u"2", OttavaType::OTTAVA_8VB },
                          Ott { u"3", OttavaType::OTTAVA_15MB }, Ott { u"8vb", OttavaType::OTTAVA_8VB },
                          Ott { u"22mb", OttavaType::OTTAVA_22MB }, Ott { u"9", OttavaType::OTTAVA_8VA },
                          Ott { u"-1", OttavaType::OTTAVA_8VA }, Ott { u"loco", OttavaType::OTTAVA_8VA } }) {
        EXPECT_EQ(Read114::ottavaType114(String(c.text)), c.type) << String(c.text).toStdString();
    }

    // The jump type is chosen from where the jump goes and where playback stops. A segno jump with
    // an empty stop reads as al coda, the same as "coda".
    EXPECT_EQ(Read114::jumpType114(u"start", u"end"), JumpType::DC);
    EXPECT_EQ(Read114::jumpType114(u"start", u"fine"), JumpType::DC_AL_FINE);
    EXPECT_EQ(Read114::jumpType114(u"start", u"coda"), JumpType::DC_AL_CODA);
    EXPECT_EQ(Read114::jumpType114(u"segno", u"end"), JumpType::DS);
    EXPECT_EQ(Read114::jumpType114(u"segno", u"fine"), JumpType::DS_AL_FINE);
    EXPECT_EQ(Read114::jumpType114(u"segno", u""), JumpType::DS_AL_CODA);
}

TEST(Read114TablesTests, old_line_symbols_shift_before_version_1_1)
{
    // Symbol 134 is the trill only in a 1.0 file. For 1.1, 139 names the trill instead, so numbers
    // shift for files before 1.1. An empty version reads like a later one.
    EXPECT_EQ(Read114::resolveSymCompatibility(134, u"1.0"), u"ornamentTrill");
    EXPECT_EQ(Read114::resolveSymCompatibility(134, u"1.1"), u"noSym");
    EXPECT_EQ(Read114::resolveSymCompatibility(134, u""), u"noSym");
    EXPECT_EQ(Read114::resolveSymCompatibility(139, u"1.3"), u"ornamentTrill");
    EXPECT_EQ(Read114::resolveSymCompatibility(197, u""), u"keyboardPedalPed");
    EXPECT_EQ(Read114::resolveSymCompatibility(186, u"0.9"), u"keyboardPedalUp");
}

TEST(Read114TablesTests, paper_sizes_by_name_with_custom_for_unknown_names)
{
    // Sizes are in inches. A4 is 210 mm divided by 25.4, and Tabloid's height is 432 mm divided by
    // 25.4.
    EXPECT_DOUBLE_EQ(Read114::getPaperSize114(u"Letter")->w, 8.5);
    EXPECT_DOUBLE_EQ(Read114::getPaperSize114(u"Letter")->h, 11.0);
    EXPECT_DOUBLE_EQ(Read114::getPaperSize114(u"A4")->w, 210 / 25.4);
    EXPECT_DOUBLE_EQ(Read114::getPaperSize114(u"Tabloid")->h, 432 / 25.4);
    // The lookup is case-sensitive: "a4" matches no row and gives the Custom row.
    EXPECT_STREQ(Read114::getPaperSize114(u"a4")->name, "Custom");
    // Every row is reachable by its name.
    for (const char* n : { "Custom", "B5", "Legal", "Executive", "A0", "A10", "B0", "B10", "Comm10E", "DLE", "Folio",
                           "Ledger" }) {
        // Each name must return the row of that very name, so no name is shadowed by an earlier
        // row.
        EXPECT_STREQ(Read114::getPaperSize114(String::fromAscii(n))->name, n);
    }
}

// ---------------------------------------------------------------------------------------------
// Style and page layout

namespace {
compat::PageFormat r114ReadPage(const std::string& children, int* offset = nullptr)
{
    // The children are wrapped in a page-layout element, and the reader is moved onto it, so
    // readPageFormat reads those children.
    compat::PageFormat pf;
    int off = 0;
    XmlReader xml(r114Bytes("<page-layout>" + children + "</page-layout>"));
    xml.readNextStartElement();
    // off starts at 0 and is copied out only when the caller asks for it.
    Read114::readPageFormat(&pf, off, xml);
    if (offset) {
        *offset = off;
    }
    return pf;
}
}

TEST(Read114PageTests, paper_names_sizes_landscape_and_offset)
{
    int offset = 0;
    // Letter is 8.5 by 11 inches. Landscape swaps the sides, giving a width of 11 and a height of
    // 8.5, and the page offset is returned as 3.
    compat::PageFormat pf = r114ReadPage("<pageFormat>Letter</pageFormat><landscape>1</landscape>"
                                         "<page-offset>3</page-offset>", &offset);
    EXPECT_DOUBLE_EQ(pf.pageSize.width(), 11.0);
    EXPECT_DOUBLE_EQ(pf.pageSize.height(), 8.5);
    EXPECT_EQ(offset, 3);

    // Explicit lengths are in 144ths of an inch: 144 gives 1.0 and 288 gives 2.0.
    pf = r114ReadPage("<page-width>144</page-width><page-height>288</page-height>");
    EXPECT_DOUBLE_EQ(pf.pageSize.width(), 1.0);
    EXPECT_DOUBLE_EQ(pf.pageSize.height(), 2.0);

    // An unknown name takes the Custom row, whose width is 1/25.4.
    pf = r114ReadPage("<pageFormat>Nowhere</pageFormat>");
    EXPECT_DOUBLE_EQ(pf.pageSize.width(), 1 / 25.4);
}

TEST(Read114PageTests, margin_types_set_their_margins_and_the_printable_width)
{
    const std::string inch = "144";
    // Worked numbers: 1224/144 = 8.5 inches wide. The even margins are 144/144 = 1 on each side
    // and the odd ones 72/144 = 0.5, so the printable width is 8.5 - 2 = 6.5. Giving both even and
    // odd margins makes the page two-sided.
    compat::PageFormat pf = r114ReadPage("<page-width>1224</page-width>"
                                         "<page-margins type=\"even\"><left-margin>144</left-margin>"
                                         "<right-margin>144</right-margin></page-margins>"
                                         "<page-margins type=\"odd\"><left-margin>72</left-margin>"
                                         "<right-margin>72</right-margin><top-margin>" + inch + "</top-margin>"
                                         "</page-margins>");
    EXPECT_TRUE(pf.twosided);
    EXPECT_DOUBLE_EQ(pf.evenLeftMargin, 1.0);
    EXPECT_DOUBLE_EQ(pf.oddLeftMargin, 0.5);
    EXPECT_DOUBLE_EQ(pf.oddTopMargin, 1.0);
    EXPECT_DOUBLE_EQ(pf.printableWidth, 6.5);   // 8.5 in less the wider margins

    // Margins without a type set the odd and the even margins alike and leave the page
    // single-sided.
    pf = r114ReadPage("<page-margins><left-margin>72</left-margin></page-margins>");
    EXPECT_FALSE(pf.twosided);
    EXPECT_DOUBLE_EQ(pf.evenLeftMargin, 0.5);
    EXPECT_DOUBLE_EQ(pf.oddLeftMargin, 0.5);

    // Margins preset to 0.25 show whether a block of type "left" changes anything.
    compat::PageFormat before;
    before.oddLeftMargin = 0.25;
    before.evenLeftMargin = 0.25;
    XmlReader xml(r114Bytes("<page-layout><page-margins type=\"left\"><left-margin>72</left-margin>"
                            "<bogus>1</bogus></page-margins></page-layout>"));
    xml.readNextStartElement();
    int off = 0;
    Read114::readPageFormat(&before, off, xml);
    // The block of type "left" leaves both margins at 0.25 and the page single-sided. The unknown
    // bogus child inside it does not stop the read.
    EXPECT_FALSE(before.twosided);
    EXPECT_DOUBLE_EQ(before.oddLeftMargin, 0.25);
    EXPECT_DOUBLE_EQ(before.evenLeftMargin, 0.25);
}

TEST_F(Read114DocTests, style_values_of_old_files_convert_their_units_and_names)
{
    MStyle style;
    // The hook is built without a score, and no chord-list setting appears in this style block.
    compat::ReadChordListHook hook(nullptr);
    XmlReader xml(r114Bytes("<Style><Spatium>1.75</Spatium><displayInConcertPitch>1</displayInConcertPitch>"
                            "<systemDistance>9.25</systemDistance><stemDir voice=\"1\">up</stemDir>"
                            "<noSuchSetting>3</noSuchSetting><lyricsDistance>2</lyricsDistance></Style>"));
    xml.readNextStartElement();
    Read114::readStyle(&style, xml, hook);
    // The unknown setting and the voice attribute of stemDir do not leave the reader in an error
    // state.
    EXPECT_FALSE(xml.isError());
    // The spatium is given in millimetres and stored at 1200 per inch: 1.75 * 1200 / 25.4 is about
    // 82.68.
    EXPECT_DOUBLE_EQ(style.value(Sid::spatium).value<double>(), 1.75 * 1200 / 25.4);
    EXPECT_TRUE(style.value(Sid::concertPitch).value<bool>());
    // systemDistance lands in minSystemDistance as a Spatium value, unchanged at 9.25.
    EXPECT_DOUBLE_EQ(style.value(Sid::minSystemDistance).value<Spatium>().val(), 9.25);
}

TEST_F(Read114DocTests, a_root_spatium_in_millimetres_and_under_an_override)
{
    // A Spatium at the root of the document is converted from millimetres the same way as one
    // inside a Style block.
    ASSERT_TRUE(load(r114Doc("<Spatium>1.75</Spatium>")).success());
    EXPECT_DOUBLE_EQ(score->style().value(Sid::spatium).value<double>(), 1.75 * 1200 / 25.4);

    score = std::make_unique<MasterScore>();
    rw::ReadInOutData data;
    // With an override set, the style takes 30, and the file's own converted value is handed back
    // in data.styleSpatium.
    data.spatiumOverride = 30.0;
    ASSERT_TRUE(load(r114Doc("<Spatium>1.75</Spatium>"), &data).success());
    EXPECT_DOUBLE_EQ(score->style().value(Sid::spatium).value<double>(), 30.0);
    ASSERT_TRUE(data.styleSpatium.has_value());
    EXPECT_DOUBLE_EQ(*data.styleSpatium, 1.75 * 1200 / 25.4);
}

// ---------------------------------------------------------------------------------------------
// Parts and staves

TEST_F(Read114DocTests, staff_lines_set_the_bar_line_span_range)
{
    struct Case {
        int lines;
        int from;
        int to;
    };
    // One line gives a bar-line range of -4 to 4, and three lines give 0 to 4. For five lines only
    // the line count is checked.
    for (const Case& c : { Case { 1, -4, 4 }, Case { 3, 0, 4 }, Case { 5, 0, 8 } }) {
        score = std::make_unique<MasterScore>();
        const std::string lines = "<lines>" + std::to_string(c.lines) + "</lines>";
        ASSERT_TRUE(load(r114Doc("", lines)).success());
        const Staff* st = score->staff(0);
        EXPECT_EQ(st->lines(Fraction(0, 1)), c.lines);
        if (c.lines != 5) {
            EXPECT_EQ(st->barLineFrom(), c.from) << c.lines;
            EXPECT_EQ(st->barLineTo(), c.to) << c.lines;
        }
    }
}

TEST_F(Read114DocTests, clef_lists_keep_the_first_clef_of_a_tick_and_become_clefs_after_the_read)
{
    // Staff 1 lists two clefs at tick 0, and only the first (4, the F clef) is kept. Staff 2 has
    // an empty list.
    ASSERT_TRUE(load(r114Doc(r114OneMeasure("<Chord><durationType>whole</durationType><Note pitch=\"60\"/></Chord>"),
                             "<cleflist><clef tick=\"0\" idx=\"4\"/><clef tick=\"0\" idx=\"9\"/></cleflist>",
                             "<cleflist/>"))
                .success());
    const Measure* m = score->firstMeasure();
    const Clef* c1 = itemIn<Clef>(m, SegmentType::HeaderClef, 0);
    // Track 4 is the first voice of the second staff, since each staff takes four tracks.
    const Clef* c2 = itemIn<Clef>(m, SegmentType::HeaderClef, 4);
    ASSERT_NE(c1, nullptr);
    ASSERT_NE(c2, nullptr);
    EXPECT_EQ(c1->clefType(), ClefType::F);
    EXPECT_EQ(c2->clefType(), ClefType::G);   // an empty list holds one treble clef
    // The clef comes from the list itself, so it is not flagged as generated.
    EXPECT_FALSE(c1->generated());
}

TEST_F(Read114DocTests, bar_line_spans_are_recorded_and_spread_over_the_staves)
{
    // Four staves: spans 3, 0, 0, 0 join the first three staves to the next.
    const std::string doc = "<?xml version=\"1.0\"?><tessiva version=\"1.14\"><Division>480</Division>"
                            "<Part><Staff><barLineSpan>3</barLineSpan></Staff><Staff/><Staff/><Staff/>"
                            "<Instrument/></Part></tessiva>";
    ASSERT_TRUE(load(doc).success());
    ASSERT_EQ(score->nstaves(), 4u);
    EXPECT_TRUE(score->staff(0)->barLineSpan());
    EXPECT_TRUE(score->staff(1)->barLineSpan());
    EXPECT_FALSE(score->staff(2)->barLineSpan());
    EXPECT_FALSE(score->staff(3)->barLineSpan());

    // A span past the last staff is clamped; a negative one records nothing.
    score = std::make_unique<MasterScore>();
    // A span of 5 on the first of two staves is clamped, joining staff 0 to staff 1. The -2 on the
    // last staff sets nothing.
    ASSERT_TRUE(load(r114Doc("", "<barLineSpan>5</barLineSpan>", "<barLineSpan>-2</barLineSpan>")).success());
    EXPECT_TRUE(score->staff(0)->barLineSpan());
    EXPECT_FALSE(score->staff(1)->barLineSpan());
}

TEST_F(Read114DocTests, brackets_of_unknown_types_are_no_brackets)
{
    // Type 1 reads as a brace. Type 77 matches no bracket type and adds no bracket at all, so one
    // bracket remains.
    ASSERT_TRUE(load(r114Doc("", "<bracket type=\"1\" span=\"2\"/><bracket type=\"77\" span=\"2\"/>")).success());
    const Staff* st = score->staff(0);
    EXPECT_EQ(st->bracketType(0), BracketType::BRACE);
    EXPECT_EQ(st->brackets().size(), 1u);
}

TEST_F(Read114DocTests, an_instrument_without_children_gets_one_default_channel)
{
    // The instrument element is empty here, so none of its defaults come from the file.
    ASSERT_TRUE(load(r114Doc("", "", "", "")).success());
    const Part* part = score->parts().front();
    const Instrument* instr = part->instrument();
    // The default channel is "normal", with volume 100, pan 60, reverb 30, chorus 30 and bank 0.
    ASSERT_EQ(instr->channels().size(), 1u);
    const InstrChannel* c = instr->channels().front();
    EXPECT_EQ(c->name(), u"normal");
    EXPECT_EQ(c->volume(), 100);
    EXPECT_EQ(c->pan(), 60);
    EXPECT_EQ(c->reverb(), 30);
    EXPECT_EQ(c->chorus(), 30);
    EXPECT_EQ(c->bank(), 0);
    // Four default articulations are expected: the second is staccato with gate time 50, and the
    // fourth has velocity 120.
    ASSERT_EQ(instr->articulations().size(), 4u);
    EXPECT_EQ(instr->articulations()[1].name, u"staccato");
    EXPECT_EQ(instr->articulations()[1].gateTime, 50);
    EXPECT_EQ(instr->articulations()[3].velocity, 120);
    EXPECT_EQ(part->partName(), u"Piano");
}

TEST_F(Read114DocTests, string_data_comes_from_the_program_and_not_for_drums)
{
    // MIDI program 33 yields string data of 4 strings and 24 frets, from pitch 28 on the lowest
    // string to 43 on the highest.
    ASSERT_TRUE(load(r114Doc("", "", "", "<midiProgram>33</midiProgram>")).success());
    const StringData* sd = score->parts().front()->instrument()->stringData();
    ASSERT_EQ(sd->strings(), 4);
    EXPECT_EQ(sd->frets(), 24);
    EXPECT_EQ(sd->stringList().front().pitch, 28);
    EXPECT_EQ(sd->stringList().back().pitch, 43);
}

TEST_F(Read114DocTests, a_drum_with_an_invalid_pitch_is_skipped_whole)
{
    // The children of the bad drum are not met as children of the instrument.
    ASSERT_TRUE(load(r114Doc("", "", "",
                             "<useDrumset>1</useDrumset>"
                             "<Drum pitch=\"200\"><midiProgram>40</midiProgram></Drum>"
                             "<Drum pitch=\"38\"><head>1</head><name>Snare</name><line>3</line></Drum>"))
                .success());
    const Instrument* instr = score->parts().front()->instrument();
    ASSERT_NE(instr->drumset(), nullptr);
    EXPECT_EQ(instr->drumset()->name(38), u"Snare");
    EXPECT_EQ(instr->drumset()->name(36), u"");   // the first drum cleared the default set
    // The 40 inside the skipped drum never reaches the channel's program. The channel bank becomes
    // 128, and the staff becomes a percussion staff.
    EXPECT_NE(instr->channels().front()->program(), 40);
    EXPECT_EQ(instr->channels().front()->bank(), 128);
    EXPECT_EQ(score->staff(0)->staffType(Fraction(0, 1))->group(), StaffGroup::PERCUSSION);
}

TEST_F(Read114DocTests, staff_ids_outside_the_staves_skip_the_staff)
{
    // Ids 7 and 0 lie outside the two staves, so both Staff blocks are skipped with everything
    // inside them.
    const std::string staves = "<Staff id=\"1\"><Measure><Rest><durationType>measure</durationType></Rest></Measure></Staff>"
                               "<Staff id=\"7\"><Measure><Chord><durationType>whole</durationType><Note pitch=\"60\"/>"
                               "</Chord></Measure></Staff><Staff id=\"0\"><Measure/></Staff>";
    ASSERT_TRUE(load(r114Doc(staves)).success());
    EXPECT_EQ(score->nstaves(), 2u);
    // The staff count stays 2 and the measure count stays 1, so the skipped blocks added neither
    // staves nor measures.
    EXPECT_EQ(score->nmeasures(), 1);
}

// ---------------------------------------------------------------------------------------------
// Measures

TEST_F(Read114DocTests, measure_lengths_fill_the_compatibility_map_and_bad_lengths_keep_the_signature)
{
    // len="3/8" gives the measure a length of 3/8, against the 4/4 of the signature list.
    ASSERT_TRUE(load(r114Doc(r114OneMeasure("<Rest><durationType>measure</durationType></Rest>", " len=\"3/8\""))).success());
    EXPECT_EQ(score->firstMeasure()->ticks(), Fraction(3, 8));

    // A zero denominator, a missing slash and non-digits each leave the measure at the 4/4 of the
    // signature in force.
    for (const char* bad : { "3/0", "7", "a/b" }) {
        score = std::make_unique<MasterScore>();
        const std::string attrs = std::string(" len=\"") + bad + "\"";
        ASSERT_TRUE(load(r114Doc(r114OneMeasure("<Rest><durationType>measure</durationType></Rest>", attrs))).success())
            << bad;
        EXPECT_EQ(score->firstMeasure()->ticks(), Fraction(4, 4)) << bad;
    }
}

TEST_F(Read114DocTests, bar_lines_take_their_segment_from_their_place_in_the_measure)
{
    struct Case {
        const char* content;
        SegmentType type;
    };
    // The segment type depends on where the bar line stands: subtype 2 at the start becomes a
    // start repeat, 0 at the start a begin bar line, one between the two halves a mid-measure
    // BarLine segment, and one after all content the end bar line.
    const Case cases[] = {
        { "<BarLine><subtype>2</subtype></BarLine><Rest><durationType>measure</durationType></Rest>",
          SegmentType::StartRepeatBarLine },
        { "<BarLine><subtype>0</subtype></BarLine><Rest><durationType>measure</durationType></Rest>",
          SegmentType::BeginBarLine },
        { "<Chord><durationType>half</durationType><Note pitch=\"60\"/></Chord><BarLine><subtype>1</subtype></BarLine>"
          "<Chord><durationType>half</durationType><Note pitch=\"60\"/></Chord>", SegmentType::BarLine },
        { "<Rest><durationType>measure</durationType></Rest><BarLine><subtype>5</subtype></BarLine>",
          SegmentType::EndBarLine },
    };
    for (const Case& c : cases) {
        score = std::make_unique<MasterScore>();
        ASSERT_TRUE(load(r114Doc(r114OneMeasure(c.content))).success());
        EXPECT_NE(itemIn<BarLine>(score->firstMeasure(), c.type), nullptr) << c.content;
    }
}

TEST_F(Read114DocTests, a_clef_after_a_key_signature_at_the_start_is_no_header_clef)
{
    // A clef that follows a key signature at the start goes into an ordinary Clef segment, not the
    // header. Key subtype 2 reads as D major on the staff.
    ASSERT_TRUE(load(r114Doc(r114OneMeasure("<KeySig><subtype>2</subtype></KeySig><Clef><subtype>4</subtype></Clef>"
                                            "<Rest><durationType>measure</durationType></Rest>")))
                .success());
    const Measure* m = score->firstMeasure();
    const Clef* c = itemIn<Clef>(m, SegmentType::Clef);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->clefType(), ClefType::F);
    EXPECT_EQ(score->staff(0)->key(Fraction(0, 1)), Key::D);

    score = std::make_unique<MasterScore>();
    // Clef 13 is the tablature clef in the clef table, and this staff is a standard staff.
    ASSERT_TRUE(load(r114Doc(r114OneMeasure("<Clef><subtype>13</subtype></Clef>"
                                            "<Rest><durationType>measure</durationType></Rest>")))
                .success());
    const Clef* h = itemIn<Clef>(score->firstMeasure(), SegmentType::HeaderClef);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->clefType(), ClefType::G);   // a tablature clef on a staff of notes
}

TEST_F(Read114DocTests, grace_chords_join_the_next_chord_and_leftovers_are_dropped)
{
    // An eighth marked acciaccatura is a grace chord. Here two stand before the whole-note chord
    // and one after it, with no chord left to join.
    const std::string grace = "<Chord><durationType>eighth</durationType><acciaccatura/><Note pitch=\"62\"/></Chord>";
    ASSERT_TRUE(load(r114Doc(r114OneMeasure(grace + grace + "<Chord><durationType>whole</durationType>"
                                            "<Note pitch=\"60\"/></Chord>" + grace)))
                .success());
    const Chord* c = itemIn<Chord>(score->firstMeasure(), SegmentType::ChordRest);
    ASSERT_NE(c, nullptr);
    // The grace chords keep their file order as grace indices 0 and 1.
    ASSERT_EQ(c->graceNotes().size(), 2u);
    EXPECT_EQ(c->graceNotes()[0]->graceIndex(), 0u);
    EXPECT_EQ(c->graceNotes()[1]->graceIndex(), 1u);
}

TEST_F(Read114DocTests, an_end_recorded_before_its_slur_gives_the_slur_its_end)
{
    // In the second measure, the end of spanner 3 is met before the slur with that id is read.
    const std::string m1 = "<Measure><endSpanner id=\"3\"/><Slur id=\"3\"/>"
                           "<Rest><durationType>measure</durationType></Rest></Measure>";
    // The slur starts on the whole-note chord of measure 1. Its end lands at tick 1/1, the start
    // of measure 2, where the end element stands.
    const std::string doc = r114Doc("<Staff id=\"1\"><Measure><Chord><durationType>whole</durationType>"
                                    "<Note pitch=\"60\"/></Chord></Measure>" + m1 + "</Staff>");
    ASSERT_TRUE(load(doc).success());
    size_t slurs = 0;
    // Only slurs are counted. Exactly one must exist, so the early end neither lost the slur nor
    // made a second one.
    for (const auto& [tick, sp] : score->spannerMap().map()) {
        (void)tick;
        if (sp->type() == ElementType::SLUR) {
            ++slurs;
            EXPECT_EQ(sp->tick2(), Fraction(1, 1));
        }
    }
    EXPECT_EQ(slurs, 1u);
}

TEST_F(Read114DocTests, jumps_and_markers_take_the_texts_of_their_types)
{
    // Jump and Marker elements are found in the measure's element list, not among the segment's
    // annotations.
    ASSERT_TRUE(load(r114Doc(r114OneMeasure("<Jump><jumpTo>segno</jumpTo><playUntil>fine</playUntil></Jump>"
                                            "<Marker><subtype>codetta</subtype></Marker>"
                                            "<Rest><durationType>measure</durationType></Rest>")))
                .success());
    const Jump* j = nullptr;
    const Marker* mk = nullptr;
    for (EngravingItem* e : score->firstMeasure()->el()) {
        if (e->type() == ElementType::JUMP) {
            j = static_cast<const Jump*>(e);
        } else if (e->type() == ElementType::MARKER) {
            mk = static_cast<const Marker*>(e);
        }
    }
    ASSERT_NE(j, nullptr);
    // jumpTo segno with playUntil fine gives DS_AL_FINE, matching the jump table above.
    EXPECT_EQ(j->jumpType(), JumpType::DS_AL_FINE);
    ASSERT_NE(mk, nullptr);
    EXPECT_EQ(mk->markerType(), MarkerType::CODETTA);
    // A codetta marker takes the REPEAT_LEFT text style and gets a default text even though the
    // file gave none.
    EXPECT_EQ(mk->textStyleType(), TextStyleType::REPEAT_LEFT);
    EXPECT_FALSE(mk->xmlText().empty());
}

TEST_F(Read114DocTests, a_multi_measure_rest_before_any_measure_is_ignored)
{
    // The multi-measure rest count of 3 is not applied: one measure remains, with an mmRest count
    // of 0.
    ASSERT_TRUE(load(r114Doc(r114OneMeasure("<multiMeasureRest>3</multiMeasureRest>"
                                            "<Rest><durationType>measure</durationType></Rest>")))
                .success());
    ASSERT_EQ(score->nmeasures(), 1);
    EXPECT_EQ(score->firstMeasure()->mmRestCount(), 0);
}

TEST_F(Read114DocTests, frames_nested_past_the_limit_are_skipped)
{
    // Forty nested VBox elements exceed the nesting the reader accepts.
    std::string box;
    for (int i = 0; i < 40; ++i) {
        box += "<VBox>";
    }
    for (int i = 0; i < 40; ++i) {
        box += "</VBox>";
    }
    // The read still succeeds and still reads the following measure. The first measure base is a
    // VBox.
    ASSERT_TRUE(load(r114Doc("<Staff id=\"1\">" + box + "<Measure><Rest><durationType>measure</durationType></Rest>"
                             "</Measure></Staff>"))
                .success());
    EXPECT_EQ(score->nmeasures(), 1);
    // A frame without frames inside loses the margins of old files.
    const MeasureBase* first = score->first();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->type(), ElementType::VBOX);
}

TEST_F(Read114DocTests, a_score_level_line_without_length_is_dropped)
{
    // A pedal at score level with tick2 0 has no length, so nothing is added to the spanner map.
    ASSERT_TRUE(load(r114Doc("<Pedal><tick2>0</tick2></Pedal>" + r114OneMeasure("<Rest><durationType>measure</durationType></Rest>")))
                .success());
    EXPECT_TRUE(score->spannerMap().map().empty());
}

TEST_F(Read114DocTests, excerpts_keep_valid_parts_and_skip_unknown_children_whole)
{
    // The first excerpt names only part 5, which does not exist. Its junk child is skipped
    // together with the part 0 inside it, so the excerpt has no valid part and is not kept.
    const std::string ex = "<Excerpt><title> Solo </title><part>5</part><junk><part>0</part></junk></Excerpt>"
                           "<Excerpt><title>Piano</title><part>0</part></Excerpt>";
    ASSERT_TRUE(load(r114Doc(r114OneMeasure("<Rest><durationType>measure</durationType></Rest>") + ex)).success());
    ASSERT_EQ(score->excerpts().size(), 1u);
    EXPECT_EQ(score->excerpts().front()->name(), u"Piano");
    const Score* partScore = score->excerpts().front()->excerptScore();
    ASSERT_NE(partScore, nullptr);
    // The part score knows the part it was made for, by which the notation layer finds it.
    ASSERT_EQ(partScore->parts().size(), 1u);
    // The excerpt's initial part id is set and equals the id of the single part in its part score.
    EXPECT_TRUE(score->excerpts().front()->initialPartId().isValid());
    EXPECT_EQ(score->excerpts().front()->initialPartId(), partScore->parts().front()->id());
}

// ---------------------------------------------------------------------------------------------
// Notes, tuplets and chord symbols

TEST_F(Read114DocTests, note_spellings_follow_the_written_pitch_and_the_key)
{
    // A written D on a B-flat instrument sounds C.
    const std::string bflat = "<transposeDiatonic>-1</transposeDiatonic><transposeChromatic>-2</transposeChromatic>";
    // The file pitch 62 is the written pitch: transposeChromatic -2 gives 60 concert. The file's
    // tpc 16 is kept as tpc2, and tpc1 becomes the concert spelling 14.
    ASSERT_TRUE(load(r114Doc(r114OneMeasure("<Chord><durationType>whole</durationType><Note pitch=\"62\" tpc=\"16\"/>"
                                            "</Chord>"), "", "", bflat))
                .success());
    const Note* n = itemIn<Chord>(score->firstMeasure(), SegmentType::ChordRest)->notes().front();
    EXPECT_EQ(n->pitch(), 60);
    EXPECT_EQ(n->tpc2(), 16);
    EXPECT_EQ(n->tpc1(), 14);

    // Without a spelling, the staff's key spells the pitch; a spelling that is no spelling is replaced.
    for (const char* tpc : { "", " tpc=\"99\"" }) {
        score = std::make_unique<MasterScore>();
        const std::string note = std::string("<Note pitch=\"61\"") + tpc + "/>";
        // Key -3 in the staff's key list puts flats in force at tick 0. Pitch 61 is spelled the
        // same with no tpc and with the out-of-range 99.
        ASSERT_TRUE(load(r114Doc(r114OneMeasure("<Chord><durationType>whole</durationType>" + note + "</Chord>"),
                                 "<keylist><key tick=\"0\" idx=\"-3\"/></keylist>"))
                    .success());
        const Note* d = itemIn<Chord>(score->firstMeasure(), SegmentType::ChordRest)->notes().front();
        EXPECT_EQ(d->pitch(), 61) << tpc;
        EXPECT_EQ(d->tpc1(), 9) << tpc;   // D-flat
        EXPECT_EQ(d->tpc2(), 9) << tpc;
    }
}

TEST_F(Read114DocTests, note_accidentals_heads_and_time_offsets)
{
    // One quarter chord of three notes, then rests of a half and a quarter, fill the 4/4 measure.
    // The first rest names durationType twice.
    const std::string notes
        = "<Chord><durationType>quarter</durationType>"
          "<Note pitch=\"61\" tpc=\"21\"><Accidental><subtype>32774</subtype></Accidental><headType>4</headType>"
          "<onTimeType>user</onTimeType><onTimeOffset>120</onTimeOffset><offTimeOffset>-5</offTimeOffset></Note>"
          "<Note pitch=\"63\" tpc=\"11\"><userAccidental>32770</userAccidental></Note>"
          "<Note pitch=\"66\" tpc=\"20\"><Accidental><subtype>bogus</subtype></Accidental></Note></Chord>"
          "<Rest><durationType>half</durationType><durationType>half</durationType></Rest>"
          "<Rest><durationType>quarter</durationType></Rest>";
    ASSERT_TRUE(load(r114Doc(r114OneMeasure(notes))).success());
    const Chord* c = itemIn<Chord>(score->firstMeasure(), SegmentType::ChordRest);
    ASSERT_EQ(c->notes().size(), 3u);
    const Note* cs = c->notes()[0];
    ASSERT_NE(cs->accidental(), nullptr);
    // Code 32774 is a sharp in parentheses, as the accidental table test shows. Head type 4 gives
    // the brevis head.
    EXPECT_EQ(cs->accidental()->accidentalType(), AccidentalType::SHARP);
    EXPECT_EQ(cs->accidental()->bracket(), AccidentalBracket::PARENTHESIS);
    EXPECT_EQ(cs->headType(), NoteHeadType::HEAD_BREVIS);
    ASSERT_FALSE(cs->playEvents().empty());
    // With onTimeType user and onTimeOffset 120, the first play event starts at 250 and ends at
    // 950 in the event's units.
    EXPECT_EQ(cs->playEvents()[0].ontime, 250);
    EXPECT_EQ(cs->playEvents()[0].ontime + cs->playEvents()[0].len, 950);
    const Note* eb = c->notes()[1];
    ASSERT_NE(eb->accidental(), nullptr);
    // The userAccidental code 32770 gives a flat with role USER, shown in parentheses.
    EXPECT_EQ(eb->accidental()->accidentalType(), AccidentalType::FLAT);
    EXPECT_EQ(eb->accidental()->role(), AccidentalRole::USER);
    EXPECT_EQ(eb->accidental()->bracket(), AccidentalBracket::PARENTHESIS);
    ASSERT_NE(c->notes()[2]->accidental(), nullptr);
    // An unknown subtype name still makes an accidental, of type NONE.
    EXPECT_EQ(c->notes()[2]->accidental()->accidentalType(), AccidentalType::NONE);
}

TEST_F(Read114DocTests, two_chord_tremolos_halve_both_chords)
{
    // Three half-note chords, with tremolo subtype 4 on the second, are read as a C16 two-chord
    // tremolo that the first chord also holds.
    const std::string chords = "<Chord><durationType>half</durationType><Note pitch=\"60\"/></Chord>"
                               "<Chord><durationType>half</durationType><Tremolo><subtype>4</subtype></Tremolo>"
                               "<Note pitch=\"64\"/></Chord>"
                               "<Chord><durationType>half</durationType><Note pitch=\"67\"/></Chord>";
    ASSERT_TRUE(load(r114Doc(r114OneMeasure(chords))).success());
    const Measure* m = score->firstMeasure();
    const Segment* s1 = m->first(SegmentType::ChordRest);
    const Chord* first = static_cast<const Chord*>(s1->element(0));
    ASSERT_NE(first->tremoloTwoChord(), nullptr);
    EXPECT_EQ(first->tremoloTwoChord()->tremoloType(), TremoloType::C16);
    // The second chord started at 1/2 and the third at 1/2 + 1/4.
    const Segment* s3 = m->findSegment(SegmentType::ChordRest, Fraction(3, 4));
    ASSERT_NE(s3, nullptr);
    // A chord at 3/4 shows that the third chord was moved by the halving of the tremolo chords.
    EXPECT_NE(s3->element(0), nullptr);
}

TEST_F(Read114DocTests, tuplet_lengths_come_from_the_base_length_and_an_old_base_in_ticks)
{
    // Both tuplets are 2 in the time of 3. The first gives its base as a note type, the second as
    // 240 ticks, which is an eighth at 480 ticks a quarter.
    const std::string t = "<Tuplet id=\"1\"><normalNotes>2</normalNotes><actualNotes>3</actualNotes>"
                          "<baseNote>eighth</baseNote></Tuplet>"
                          "<Tuplet id=\"2\"><normalNotes>2</normalNotes><actualNotes>3</actualNotes>"
                          "<baseLen>240</baseLen></Tuplet>";
    std::string notes;
    for (int id : { 1, 2 }) {
        for (int i = 0; i < 3; ++i) {
            // Three eighths go into each tuplet, referring to it by id.
            notes += "<Chord><durationType>eighth</durationType><Tuplet>" + std::to_string(id)
                     + "</Tuplet><Note pitch=\"60\"/></Chord>";
        }
    }
    ASSERT_TRUE(load(r114Doc(r114OneMeasure(t + notes + "<Rest><durationType>half</durationType></Rest>"))).success());
    const Chord* c = itemIn<Chord>(score->firstMeasure(), SegmentType::ChordRest);
    ASSERT_NE(c->tuplet(), nullptr);
    // The first tuplet lasts 2 normal notes of an eighth, so 2 * 1/8 = 1/4.
    EXPECT_EQ(c->tuplet()->ticks(), Fraction(1, 4));
    // Three eighths at 2/3 of their length fill 3 * 1/8 * 2/3 = 1/4, so the second tuplet starts
    // at 1/4.
    const Segment* s = score->firstMeasure()->findSegment(SegmentType::ChordRest, Fraction(1, 4));
    ASSERT_NE(s, nullptr);
    const Chord* c2 = static_cast<const Chord*>(s->element(0));
    ASSERT_NE(c2->tuplet(), nullptr);
    EXPECT_EQ(c2->tuplet()->ticks(), Fraction(1, 4));
    // The tick base of 240 becomes an eighth note as the base length.
    EXPECT_EQ(c2->tuplet()->baseLen().type(), DurationType::V_EIGHTH);
}

TEST_F(Read114DocTests, chord_symbols_of_old_files_number_their_roots_by_pitch_class)
{
    // Root 4 and bass 8 are old pitch-class numbers, read through the same table as oldRootTpc114
    // (4 gives 11, 8 gives 15). Three degrees are given.
    const std::string h = "<Harmony><root>4</root><base>8</base><name>7</name>"
                          "<degree><degree-value>9</degree-value><degree-alter>1</degree-alter><degree-type>add</degree-type></degree>"
                          "<degree><degree-value>14</degree-value><degree-type>add</degree-type></degree>"
                          "<degree><degree-value>5</degree-value><degree-type>omit</degree-type></degree></Harmony>";
    std::string doc = r114Doc(r114OneMeasure(h + "<Rest><durationType>measure</durationType></Rest>"));
    // Files that old are read only when the user forces it.
    doc.replace(doc.find("version=\"1.14\""), 14, "version=\"1.05\"");
    // forced must be true, or the 1.05 document is not read at all.
    ASSERT_TRUE(load(doc, nullptr, true).success());
    const Segment* s = score->firstMeasure()->first(SegmentType::ChordRest);
    const Harmony* harmony = nullptr;
    for (const EngravingItem* a : s->annotations()) {
        if (a->type() == ElementType::HARMONY) {
            harmony = static_cast<const Harmony*>(a);
        }
    }
    ASSERT_NE(harmony, nullptr);
    EXPECT_EQ(harmony->rootTpc(), 11);   // E-flat
    EXPECT_EQ(harmony->bassTpc(), 15);   // G
    // Of the three degrees in the file, one is kept.
    EXPECT_EQ(harmony->degreeList().size(), 1u);
}

TEST_F(Read114DocTests, chord_symbol_parentheses_are_kept_on_the_sides_the_file_names)
{
    struct Case {
        const char* children;
        bool left;
        bool right;
    };
    // Each side is checked alone and in both orders, so a paren on one side never implies the
    // other.
    const Case cases[] = {
        { "", false, false },
        { "<leftParen/>", true, false },
        { "<rightParen/>", false, true },
        { "<leftParen/><rightParen/>", true, true },
        { "<rightParen/><leftParen/>", true, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.children);
        score = std::make_unique<MasterScore>();
        const std::string h = std::string("<Harmony><root>14</root><name>7</name>") + c.children + "</Harmony>";
        ASSERT_TRUE(load(r114Doc(r114OneMeasure(h + "<Rest><durationType>measure</durationType></Rest>"))).success());
        const Harmony* harmony = nullptr;
        for (const EngravingItem* a : score->firstMeasure()->first(SegmentType::ChordRest)->annotations()) {
            if (a->type() == ElementType::HARMONY) {
                harmony = static_cast<const Harmony*>(a);
            }
        }
        ASSERT_NE(harmony, nullptr);
        // Each paren element exists exactly when its side was named in the file.
        EXPECT_EQ(harmony->leftParen() != nullptr, c.left);
        EXPECT_EQ(harmony->rightParen() != nullptr, c.right);
    }
}

TEST_F(Read114DocTests, a_tempo_list_entry_differing_from_the_score_becomes_a_hidden_tempo_text)
{
    // The tempo list gives 1.5 beats per second at tick 0. At 60 seconds a minute that is 1.5 * 60
    // = 90, the number in the hidden text.
    ASSERT_TRUE(load(r114Doc("<tempolist fix=\"2\"><tempo tick=\"0\">1.5</tempo></tempolist>"
                             + r114OneMeasure("<Rest><durationType>measure</durationType></Rest>")))
                .success());
    const Segment* s = score->firstMeasure()->first(SegmentType::ChordRest);
    const TempoText* tt = nullptr;
    for (const EngravingItem* a : s->annotations()) {
        if (a->type() == ElementType::TEMPO_TEXT) {
            tt = static_cast<const TempoText*>(a);
        }
    }
    ASSERT_NE(tt, nullptr);
    EXPECT_FALSE(tt->visible());
    EXPECT_EQ(tt->xmlText(), u"<sym>metNoteQuarterUp</sym> = 90");
    // The tempo map keeps the file's 1.5 at tick 0.
    EXPECT_DOUBLE_EQ(score->tempo(Fraction(0, 1)).val(), 1.5);
}

TEST_F(Read114DocTests, texts_take_old_style_numbers_and_alignment)
{
    // Style 33 is a gap in the style table, so the text takes the default style. The second text,
    // of style 23, has no content.
    ASSERT_TRUE(load(r114Doc(r114OneMeasure("<Text><style>33</style><halign>center</halign><offset x=\"3\" y=\"4\"/>"
                                            "<html-data><html><body><p>dolce</p></body></html></html-data></Text>"
                                            "<Text><style>23</style></Text>"
                                            "<Rest><durationType>measure</durationType></Rest>")))
                .success());
    const Segment* s = score->firstMeasure()->first(SegmentType::ChordRest);
    std::vector<const StaffText*> texts;
    for (const EngravingItem* a : s->annotations()) {
        if (a->type() == ElementType::STAFF_TEXT) {
            texts.push_back(static_cast<const StaffText*>(a));
        }
    }
    ASSERT_EQ(texts.size(), 1u);   // the empty text is dropped
    const StaffText* t = texts.front();
    EXPECT_EQ(t->plainText(), u"dolce");
    EXPECT_EQ(t->textStyleType(), TextStyleType::DEFAULT);
    EXPECT_EQ(t->align().horizontal, AlignH::HCENTER);
    EXPECT_EQ(t->position(), AlignH::HCENTER);
    // The file's offset is not kept: the offset is zero and autoplace is on.
    EXPECT_EQ(t->offset(), orva::PointF());
    EXPECT_TRUE(t->autoplace());
}

// ---------------------------------------------------------------------------------------------
// Layout

class Read114LayoutTests : public layouttests::LayoutTestScore
{
};

TEST_F(Read114LayoutTests, the_piano_file_lays_out_into_a_page)
{
    auto score = std::make_unique<MasterScore>();
    // The layout fixture prepares the score before the read and lays it out afterwards.
    prepare(score.get());
    const std::string doc = r114File("piano114.tvx");
    XmlReader xml(r114Bytes(doc));
    ASSERT_TRUE(TvxLoader().readMasterScore(score.get(), xml, false, nullptr, nullptr).success());
    layoutScore(score.get());
    // Success here means the layout produced at least one page and at least one system.
    ASSERT_FALSE(score->pages().empty());
    EXPECT_FALSE(score->systems().empty());
}

TEST_F(Read114DocTests, old_time_signature_codes_give_common_and_cut_time)
{
    struct Case {
        const char* code;
        TimeSigType type;
    };
    for (const Case& c : { Case { "1073742084", TimeSigType::FOUR_FOUR }, Case { "1073750148", TimeSigType::ALLA_BREVE },
                           Case { "2", TimeSigType::NORMAL } }) {
        score = std::make_unique<MasterScore>();
        // The signature is 4/4 in every case, so only the subtype code decides the time signature
        // type. The plain "2" reads as a normal signature.
        const std::string ts = std::string("<TimeSig><subtype>") + c.code + "</subtype><sigN>4</sigN><sigD>4</sigD></TimeSig>";
        ASSERT_TRUE(load(r114Doc(r114OneMeasure(ts + "<Rest><durationType>measure</durationType></Rest>"))).success());
        const TimeSig* t = itemIn<TimeSig>(score->firstMeasure(), SegmentType::TimeSig);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->timeSigType(), c.type) << c.code;
    }
}

TEST_F(Read114DocTests, tuplets_nest_by_their_span_and_a_one_to_one_tuplet_takes_none)
{
    // A 1:1 tuplet has no room for a nested one: its test would divide by zero.
    const std::string t = "<Tuplet id=\"1\"><normalNotes>1</normalNotes><actualNotes>1</actualNotes>"
                          "<baseNote>half</baseNote></Tuplet>"
                          "<Tuplet id=\"2\"><normalNotes>2</normalNotes><actualNotes>3</actualNotes>"
                          "<baseNote>eighth</baseNote></Tuplet>";
    // The 1:1 tuplet on a half base spans 0 to 1/2, and its quarter ends at 1/4. The triplet then
    // starts at 1/4, inside that span.
    std::string notes = "<Chord><durationType>quarter</durationType><Tuplet>1</Tuplet><Note pitch=\"60\"/></Chord>";
    for (int i = 0; i < 3; ++i) {
        notes += "<Chord><durationType>eighth</durationType><Tuplet>2</Tuplet><Note pitch=\"62\"/></Chord>";
    }
    ASSERT_TRUE(load(r114Doc(r114OneMeasure(t + notes + "<Rest><durationType>half</durationType></Rest>"))).success());
    const Segment* s = score->firstMeasure()->findSegment(SegmentType::ChordRest, Fraction(1, 4));
    ASSERT_NE(s, nullptr);
    const Chord* c = static_cast<const Chord*>(s->element(0));
    ASSERT_NE(c, nullptr);
    ASSERT_NE(c->tuplet(), nullptr);
    // The triplet at 1/4 has no outer tuplet, so it was not nested in the 1:1 tuplet.
    EXPECT_EQ(c->tuplet()->tuplet(), nullptr);
}

TEST_F(Read114DocTests, lines_in_measures_end_where_their_end_is_met)
{
    // The hairpin and the volta start together at the start of the measure. The hairpin's end
    // follows the first half, and the volta's end follows the second.
    const std::string m1 = "<HairPin id=\"2\"><subtype>0</subtype></HairPin><Volta id=\"3\"><endings>1, 2,,3</endings>"
                           "<subtype>1</subtype></Volta>"
                           "<Chord><durationType>half</durationType><Note pitch=\"60\"/></Chord>"
                           "<endSpanner id=\"2\"/><Chord><durationType>half</durationType><Note pitch=\"62\"/></Chord>"
                           "<endSpanner id=\"3\"/>";
    ASSERT_TRUE(load(r114Doc(r114OneMeasure(m1))).success());
    std::map<ElementType, const Spanner*> found;
    for (const auto& [tick, sp] : score->spannerMap().map()) {
        (void)tick;
        found[sp->type()] = sp;
    }
    ASSERT_TRUE(found.count(ElementType::HAIRPIN));
    // The hairpin ends at the end element after the first half chord, so it lasts 1/2. The volta
    // lasts the whole 1/1.
    EXPECT_EQ(found[ElementType::HAIRPIN]->ticks(), Fraction(1, 2));
    ASSERT_TRUE(found.count(ElementType::VOLTA));
    const Volta* v = static_cast<const Volta*>(found[ElementType::VOLTA]);
    EXPECT_EQ(v->ticks(), Fraction(1, 1));
    // The endings text "1, 2,,3" gives 1, 2 and 3: the space is ignored and the empty entry adds
    // nothing.
    EXPECT_EQ(v->endings(), (std::vector<int> { 1, 2, 3 }));
    // Volta subtype 1 gives a 90-degree end hook.
    EXPECT_EQ(v->endHookType(), HookType::HOOK_90);
}

TEST_F(Read114DocTests, old_measure_rests_last_the_signature_of_the_compatibility_map)
{
    // A ReadContext is built by hand so TRead::readProperties can be called on one element without
    // a document around it.
    score->setMscVersion(114);
    read400::ReadContext ctx(score.get());
    // The signature in force, from the context's compatibility map, is 3/4 from tick 0.
    ctx.compatTimeSigMap()->add(0, SigEvent(Fraction(3, 4), Fraction(3, 4), 0));
    struct Case {
        int version;
        const char* type;
        Fraction ticks;
    };
    // A measure rest of an old file lasts the signature in force; a whole rest before 1.12 that
    // already had a length up to a whole note is a measure rest of that length.
    for (const Case& c : { Case { 114, "measure", Fraction(3, 4) }, Case { 111, "whole", Fraction(1, 2) },
                           Case { 114, "whole", Fraction(1, 1) } }) {
        score->setMscVersion(c.version);
        // The rest hangs on the context's dummy segment, and its length is preset to 1/2, so the
        // test shows whether a whole rest keeps that length.
        Rest* r = Factory::createRest(ctx.dummy()->segment());
        r->setTicks(Fraction(1, 2));
        XmlReader xml(r114Bytes(std::string("<durationType>") + c.type + "</durationType>"));
        xml.readNextStartElement();
        // durationType is a property readProperties accepts, so it returns true.
        EXPECT_TRUE(read400::TRead::readProperties(static_cast<ChordRest*>(r), xml, ctx));
        EXPECT_EQ(r->ticks(), c.ticks) << c.version << " " << c.type;
        // The rest was never added to a score, so the test deletes it itself.
        delete r;
    }
}
