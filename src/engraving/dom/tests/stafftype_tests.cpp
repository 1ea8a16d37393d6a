/*
 * Tests StaffType and StaffTypeList: the shared fret and duration font tables and the 27 presets
 * set up by initStaffTypes, preset lookup, how fret and duration marks are built, tablature
 * geometry, equality, reading tablature font description files, the list of staff types over
 * ticks, and XML round trips. The tables are static and loaded once per suite, so every test that
 * empties or extends them restores them through StaffTypeTables, because later tests expect the
 * eight shipped fret fonts. Helpers write a type into an in-memory XML buffer and read one back
 * from text.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <QTemporaryDir>

#include "global/tests/log_testsupport.h"

#include "draw/internal/fontsdatabase.h"

#include "engraving/dom/masterscore.h"
#include "engraving/internal/fontsresources.h"
#include "engraving/dom/stafftype.h"
#include "engraving/dom/stafftypelist.h"
#include "engraving/rw/xmlreader.h"
#include "engraving/rw/xmlwriter.h"
#include "global/io/buffer.h"

using namespace orva;
using namespace tes::engraving;

namespace {
// Opens the shared tables to the tests that have to break them, and puts them back.
class StaffTypeTables : public StaffType
{
public:
    // Empties both static font vectors; a test that calls this must call restore() afterwards, or
    // every later test sees empty tables.
    static void clearFonts()
    {
        m_fretFonts.clear();
        m_durationFonts.clear();
    }

    // Reruns the start-up load; after this the fret table holds eight entries again, as the tests
    // check after using it.
    static void restore() { StaffType::initStaffTypes(Color::BLACK); }
};

class StaffTypeTests : public ::testing::Test
{
protected:
    // Runs once for the whole suite, so all tests share the same tables and presets.
    static void SetUpTestSuite() { StaffType::initStaffTypes(Color::BLACK); }

    // Dereferencing is sound because preset() maps out-of-range values to STANDARD, as tested
    // below.
    static const StaffType& presetOf(StaffTypes t) { return *StaffType::preset(t); }
};

std::string str(const String& s)
{
    return s.toStdString();
}

std::string writeType(const StaffType& st)
{
    io::Buffer buf;
    buf.open(io::IODevice::WriteOnly);
    {
        XmlWriter xml(&buf);
        st.write(xml);
    }
    // Copies exactly size() bytes, so no terminating zero is needed.
    return std::string(buf.data().constChar(), buf.data().size());
}

// The lines of a text without their indentation.
std::vector<std::string> trimmedLines(const std::string& text)
{
    // Splits on newlines, strips leading spaces and drops lines that are empty or all spaces; a
    // last line without a newline is still kept, so "  <a>\n\n <b>" gives {"<a>", "<b>"}.
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string line = text.substr(start, end - start);
        const size_t first = line.find_first_not_of(' ');
        if (first != std::string::npos) {
            lines.push_back(line.substr(first));
        }
        start = end + 1;
    }
    return lines;
}

StaffType readType(const std::string& text, StaffType::FretFontBy by = StaffType::FretFontBy::Index)
{
    // The reader is built over a copy of the text's bytes.
    XmlReader e(ByteArray(text.data(), text.size()));
    StaffType st;
    // If the text holds no start element, the default StaffType is returned unchanged.
    if (e.readNextStartElement()) {
        // No score is passed; `by` chooses whether the fret font is read by index or by name.
        st.read(e, nullptr, by);
    }
    return st;
}
}

TEST_F(StaffTypeTests, start_up_loads_eight_fret_fonts_five_duration_fonts_and_27_presets)
{
    // false asks for the fret font names, true for the duration font names.
    const std::vector<String> fretNames = StaffType::tabFontNames(false);
    const std::vector<String> expectedFret = {
        u"Tessiva Tab Sans", u"Tessiva Tab Serif", u"Tessiva Tab Renaiss", u"Tessiva Tavrin",
        u"Tessiva Marvesse-de Lorach", u"Tessiva Marvesse-Idrenne", u"Tessiva Selkirn", u"Tessiva Lute Didactic",
    };
    EXPECT_EQ(fretNames, expectedFret);

    const std::vector<String> durNames = StaffType::tabFontNames(true);
    const std::vector<String> expectedDur = {
        u"Tessiva Tab Modern", u"Tessiva Tab Italian", u"Tessiva Tab French",
        u"Tessiva French Baroque (headless)", u"Tessiva French Baroque",
    };
    EXPECT_EQ(durNames, expectedDur);

    ASSERT_EQ(StaffType::presets().size(), 27u);
    // Presets are stored in StaffTypes order, and each one is reachable both by its xml name and
    // by its enum value.
    for (size_t i = 0; i < StaffType::presets().size(); ++i) {
        const StaffType& st = StaffType::presets()[i];
        EXPECT_EQ(int(st.type()), int(i)) << str(st.xmlName());
        EXPECT_EQ(StaffType::presetFromXmlName(st.xmlName()), &st);
        EXPECT_EQ(StaffType::preset(StaffTypes(i)), &st);
    }
}

TEST_F(StaffTypeTests, shipped_fonts_hold_the_described_marks_and_metrics_inputs)
{
    const auto& fret = StaffType::fretFonts();
    ASSERT_EQ(fret.size(), 8u);
    // Each fret font record carries its family, default pitch and the mark used for dead notes.
    EXPECT_EQ(fret[0].family, u"FreeSans");
    EXPECT_DOUBLE_EQ(fret[0].defPitch, 9.0);
    EXPECT_EQ(fret[0].xChar, Char(u'X'));
    EXPECT_EQ(fret[2].family, u"QuenorTabulature");
    EXPECT_DOUBLE_EQ(fret[2].defPitch, 10.0);
    EXPECT_EQ(fret[2].xChar, Char(u':'));
    // This font replaces fret 10 with ':' while fret 11 is still written as two digits.
    EXPECT_EQ(fret[2].displayDigit[10], u":");
    EXPECT_EQ(fret[2].displayDigit[11], u"11");
    EXPECT_EQ(fret[4].displayLetter[9], Char(char16_t(0x014B)));
    EXPECT_EQ(fret[5].slashChar[4], String(Char(char16_t(0x011A))));
    // Selkirn runs on without a gap and reuses the Idrenne characters from fret 11.
    EXPECT_EQ(fret[6].displayLetter[10], Char(char16_t(0x016B)));
    EXPECT_EQ(fret[6].displayLetter[11], Char(char16_t(0x010D)));
    EXPECT_EQ(fret[7].displayLetter[16], Char(char16_t(0x0132)));

    const auto& dur = StaffType::durationFonts();
    ASSERT_EQ(dur.size(), 5u);
    // Duration fonts differ in grid beam width, stem height and the duration that draws with no
    // beam.
    EXPECT_DOUBLE_EQ(dur[0].gridBeamWidth, 0.5);
    EXPECT_DOUBLE_EQ(dur[2].gridStemHeight, 3.125);
    EXPECT_EQ(dur[1].zeroBeamLevel, DurationType::V_WHOLE);
    EXPECT_DOUBLE_EQ(dur[3].gridBeamWidth, 0.25);
    EXPECT_EQ(dur[3].zeroBeamLevel, DurationType::V_QUARTER);
    EXPECT_EQ(dur[4].displayValue[0], Char(char16_t(0x0240)));
    EXPECT_EQ(dur[4].displayValue[10], Char(char16_t(0x024A)));
    // Slot 11 of this font's duration table is empty.
    EXPECT_EQ(dur[4].displayValue[11], Char());
    EXPECT_EQ(dur[4].displayDot, Char(char16_t(0x024C)));
}

TEST_F(StaffTypeTests, presets_are_found_by_key_group_and_name)
{
    // Lookup by xml name is exact: only the key "tabBalajka" matches, and the spelling used in the
    // display name finds nothing.
    EXPECT_EQ(StaffType::presetFromXmlName(u"tabBalajka"), StaffType::preset(StaffTypes::TAB_BALALAJKA));
    EXPECT_EQ(StaffType::presetFromXmlName(u"tabBalalaika"), nullptr);
    // Each staff group has its own default preset.
    EXPECT_EQ(StaffType::getDefaultPreset(StaffGroup::STANDARD), StaffType::preset(StaffTypes::STANDARD));
    EXPECT_EQ(StaffType::getDefaultPreset(StaffGroup::PERCUSSION), StaffType::preset(StaffTypes::PERC_5LINE));
    EXPECT_EQ(StaffType::getDefaultPreset(StaffGroup::TAB), StaffType::preset(StaffTypes::TAB_6SIMPLE));
    // Enum values outside the preset range, here -3 and 40, fall back to STANDARD.
    EXPECT_EQ(StaffType::preset(StaffTypes(-3)), StaffType::preset(StaffTypes::STANDARD));
    EXPECT_EQ(StaffType::preset(StaffTypes(40)), StaffType::preset(StaffTypes::STANDARD));
    EXPECT_EQ(StaffType::preset(StaffTypes::TAB_BALALAJKA)->name(), u"Tab. balalaika");
    EXPECT_EQ(StaffType::preset(StaffTypes::TAB_BALALAJKA)->lines(), 3);
}

TEST_F(StaffTypeTests, presets_carry_the_settings_of_their_class)
{
    struct Case {
        StaffTypes type;
        StaffGroup group;
        int lines;
        bool stemless, genDurations, fretUseTextStyle, linesThrough, onLines, upsideDown, useNumbers, showBackTied,
             genKeysig, stemsThrough;
        const char16_t* durationFont;
    };
    // Flags follow the declared member order; every TAB case also checks a line distance of 1.5
    // and its duration font.
    const Case cases[] = {
        { StaffTypes::STANDARD, StaffGroup::STANDARD, 5, false, false, false, false, true, false, true, true, true, true,
          u"Tessiva Tab Modern" },
        { StaffTypes::PERC_1LINE, StaffGroup::PERCUSSION, 1, false, false, false, false, true, false, true, true, false,
          true, u"Tessiva Tab Modern" },
        { StaffTypes::TAB_6SIMPLE, StaffGroup::TAB, 6, true, false, true, false, true, false, true, false, false, false,
          u"Tessiva Tab Modern" },
        { StaffTypes::TAB_6COMMON, StaffGroup::TAB, 6, false, false, true, false, true, false, true, true, false, false,
          u"Tessiva Tab Modern" },
        { StaffTypes::TAB_4FULL, StaffGroup::TAB, 4, false, false, true, false, true, false, true, true, false, true,
          u"Tessiva Tab Modern" },
        { StaffTypes::TAB_DULCIMER, StaffGroup::TAB, 3, false, false, true, false, true, true, true, true, false, false,
          u"Tessiva Tab Modern" },
        { StaffTypes::TAB_ITALIAN, StaffGroup::TAB, 6, true, true, false, true, true, true, true, false, false, false,
          u"Tessiva Tab Italian" },
        { StaffTypes::TAB_FRENCH, StaffGroup::TAB, 6, true, true, false, true, false, false, false, false, false, false,
          u"Tessiva Tab French" },
        { StaffTypes::TAB_10SIMPLE, StaffGroup::TAB, 10, true, false, true, false, true, false, true, false, false, false,
          u"Tessiva Tab Modern" },
    };
    for (const Case& c : cases) {
        const StaffType& st = presetOf(c.type);
        SCOPED_TRACE(str(st.xmlName()));
        EXPECT_EQ(st.group(), c.group);
        EXPECT_EQ(st.lines(), c.lines);
        EXPECT_EQ(st.stemless(), c.stemless);
        EXPECT_EQ(st.genDurations(), c.genDurations);
        EXPECT_EQ(st.fretUseTextStyle(), c.fretUseTextStyle);
        EXPECT_EQ(st.linesThrough(), c.linesThrough);
        EXPECT_EQ(st.onLines(), c.onLines);
        EXPECT_EQ(st.upsideDown(), c.upsideDown);
        EXPECT_EQ(st.useNumbers(), c.useNumbers);
        EXPECT_EQ(st.showBackTied(), c.showBackTied);
        EXPECT_EQ(st.genKeysig(), c.genKeysig);
        EXPECT_EQ(st.stemThrough(), c.stemsThrough);
        if (c.group == StaffGroup::TAB) {
            EXPECT_EQ(st.durationFontName(), c.durationFont);
            EXPECT_DOUBLE_EQ(st.lineDistance().val(), 1.5);
        }
    }
    // A text-style fret font takes its face from the style, not from the fret font table.
    EXPECT_EQ(presetOf(StaffTypes::TAB_6COMMON).fretPreset().family, u"FreeSans");
    // The Italian preset uses fret font index 2 at size 10.
    EXPECT_EQ(presetOf(StaffTypes::TAB_ITALIAN).fretFontIdx(), 2u);
    EXPECT_DOUBLE_EQ(presetOf(StaffTypes::TAB_ITALIAN).fretFontSize(), 10.0);
}

TEST_F(StaffTypeTests, default_staff_type_uses_the_first_fonts_and_five_lines)
{
    // A default-constructed type is a five-line standard staff that uses the first fret and
    // duration fonts.
    const StaffType st;
    EXPECT_EQ(st.lines(), 5);
    EXPECT_DOUBLE_EQ(st.lineDistance().val(), 1.0);
    EXPECT_EQ(st.group(), StaffGroup::STANDARD);
    EXPECT_EQ(st.durationFontIdx(), 0u);
    EXPECT_EQ(st.fretFontIdx(), 0u);
    EXPECT_DOUBLE_EQ(st.fretFontSize(), 9.0);
    EXPECT_DOUBLE_EQ(st.fretFontUserY(), 0.0);
    EXPECT_EQ(st.fretFont().family().id(), u"FreeSans");
    EXPECT_EQ(st.durationFont().family().id(), u"QuenorTabulature");
    EXPECT_EQ(st.type(), StaffTypes::STANDARD);
}

TEST_F(StaffTypeTests, fret_preset_is_chosen_by_name_with_the_renamed_font_and_unknown_names_falling_back)
{
    StaffType st;
    // A former name of the font at index 3 is still accepted; unknown names and index 99 fall back
    // to index 0.
    st.setFretPreset(u"Tessiva Tab Late Renaiss");
    EXPECT_EQ(st.fretFontIdx(), 3u);
    st.setFretPreset(u"no such font");
    EXPECT_EQ(st.fretFontIdx(), 0u);
    st.setFretPresetIdx(99);
    EXPECT_EQ(st.fretFontIdx(), 0u);
    // Duration fonts are chosen by display name the same way, with unknown names giving index 0.
    st.setDurationFontName(u"Tessiva Tab French");
    EXPECT_EQ(st.durationFontIdx(), 2u);
    st.setDurationFontName(u"unknown");
    EXPECT_EQ(st.durationFontIdx(), 0u);
}

TEST_F(StaffTypeTests, tab_font_data_answers_out_of_range_fret_fonts_with_record_defaults)
{
    double size = -1.0;
    double y = -1.0;
    // For the duration table an index past its five entries answers false and leaves the outputs
    // untouched.
    EXPECT_FALSE(StaffType::tabFontData(true, 5, size, y));
    EXPECT_DOUBLE_EQ(size, -1.0);
    EXPECT_TRUE(StaffType::tabFontData(true, 1, size, y));
    EXPECT_DOUBLE_EQ(size, 15.0);
    // For the fret table an index past its eight entries still answers true and hands back default
    // record values, size 9 and offset 0.
    EXPECT_TRUE(StaffType::tabFontData(false, 8, size, y));
    EXPECT_DOUBLE_EQ(size, 9.0);
    EXPECT_DOUBLE_EQ(y, 0.0);
}

TEST_F(StaffTypeTests, fret_marks_follow_numbers_letters_and_bass_string_rules)
{
    const StaffType& italian = presetOf(StaffTypes::TAB_ITALIAN);
    const StaffType& french = presetOf(StaffTypes::TAB_FRENCH);
    // A copy, so switching to letters does not change the shared preset that `numbers` refers to.
    StaffType lettersDefault = presetOf(StaffTypes::TAB_6COMMON);
    lettersDefault.setUseNumbers(false);
    const StaffType& numbers = presetOf(StaffTypes::TAB_6COMMON);

    struct Case {
        const StaffType* st;
        int fret;
        int string;
        bool dead;
        String expected;
    };
    // Strings are counted from 0. On the French and letter staffs, strings 7 to 9 gain a bass
    // prefix before the mark and string 10 shows only a digit. Frets past the table or below 0
    // give "?", and dead notes give the font's dead-note mark.
    const Case cases[] = {
        { &italian, 10, 0, false, u":" },
        { &italian, 11, 0, false, u"11" },
        { &french, 9, 0, false, u"K" },
        { &french, 0, 7, false, u"VA" },
        { &french, 0, 8, false, u"WA" },
        { &french, 0, 9, false, u"XA" },
        { &french, 0, 10, false, u"4" },
        { &lettersDefault, 1, 6, false, u"b" },
        { &lettersDefault, 1, 7, false, u"b" },
        { &lettersDefault, 1, 8, false, u"/b" },
        { &lettersDefault, 1, 9, false, u"//b" },
        { &lettersDefault, 1, 10, false, u"4" },
        { &lettersDefault, 17, 0, false, u"?" },
        { &numbers, 3, 6, false, u"3" },
        { &numbers, 3, 7, false, u"3" },
        { &numbers, 3, 8, false, u"9" },
        { &numbers, 100, 0, false, u"?" },
        { &numbers, -1, 0, false, u"?" },
        { &numbers, -5, 0, false, u"?" },
        { &numbers, 2, 0, true, u"X" },
        // A string number past the digit table cannot be shown.
        { &numbers, 3, 120, false, u"?" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(str(c.st->xmlName()) + " fret " + std::to_string(c.fret) + " string " + std::to_string(c.string));
        EXPECT_EQ(c.st->fretString(c.fret, c.string, c.dead), c.expected);
    }

    bool hasFret = true;
    // Besides the prefix, tabBassStringPrefix reports through hasFret whether a fret mark should
    // follow; a string past the table gives "?" and clears the flag.
    EXPECT_EQ(numbers.tabBassStringPrefix(200, &hasFret), u"?");
    EXPECT_FALSE(hasFret);
    EXPECT_EQ(lettersDefault.tabBassStringPrefix(2, &hasFret), u"");
    EXPECT_TRUE(hasFret);
}

TEST_F(StaffTypeTests, ledger_lines_and_string_positions_follow_the_staff_geometry)
{
    const StaffType& numbers = presetOf(StaffTypes::TAB_6COMMON);
    // On this six-line staff string 6 needs one ledger line, string 7 two and string 8 none; -1
    // needs one, strings on the staff none, and the French preset needs none for string 6.
    EXPECT_EQ(numbers.numOfTabLedgerLines(6), 1);
    EXPECT_EQ(numbers.numOfTabLedgerLines(7), 2);
    EXPECT_EQ(numbers.numOfTabLedgerLines(8), 0);
    EXPECT_EQ(numbers.numOfTabLedgerLines(-1), 1);
    EXPECT_EQ(numbers.numOfTabLedgerLines(3), 0);
    EXPECT_EQ(presetOf(StaffTypes::TAB_FRENCH).numOfTabLedgerLines(6), 0);

    StaffType between = presetOf(StaffTypes::TAB_FRENCH);
    // On this staff string 7 sits 6.33 string spaces down, times the 1.5 line distance; negative
    // strings give offset 0.
    EXPECT_NEAR(between.physStringToYOffset(7), 1.5 * 6.33, 1e-9);
    EXPECT_DOUBLE_EQ(between.physStringToYOffset(-2), 0.0);

    const StaffType& upside = presetOf(StaffTypes::TAB_DULCIMER);
    // The dulcimer staff is upside down with three lines, so physical string 0 is visual 2 and
    // back; strings out of range, -4 or visual 5, come back as the outer string.
    EXPECT_EQ(upside.physStringToVisual(0), 2);
    EXPECT_EQ(upside.physStringToVisual(-4), 2);
    EXPECT_EQ(upside.visualStringToPhys(2), 0);
    EXPECT_EQ(upside.visualStringToPhys(5), 0);
    // Visual position 2 times the 1.5 line distance gives an offset of 3.
    EXPECT_DOUBLE_EQ(upside.physStringToYOffset(0), 1.5 * 2);
}

TEST_F(StaffTypeTests, duration_symbols_take_the_font_characters_with_capped_dots)
{
    const StaffType& italian = presetOf(StaffTypes::TAB_ITALIAN);
    // The expected mark is the font's duration character followed by one dot character per dot.
    String dottedEighth(Char(char16_t(0x0205)));
    dottedEighth.append(Char(char16_t(0x020C)));
    EXPECT_EQ(italian.durationString(DurationType::V_EIGHTH, 1), dottedEighth);
    // Zero and invalid durations give an empty string.
    EXPECT_EQ(italian.durationString(DurationType::V_ZERO, 0), String());
    EXPECT_EQ(italian.durationString(DurationType::V_INVALID, 1), String());
    // Dots are capped, so 1000 dots give five characters in all, and a negative count gives the
    // bare duration character.
    EXPECT_EQ(italian.durationString(DurationType::V_QUARTER, 1000).size(), 5u);
    EXPECT_EQ(italian.durationString(DurationType::V_QUARTER, -2).size(), 1u);
}

TEST_F(StaffTypeTests, simple_and_common_tablature_are_told_apart_by_key)
{
    StaffType custom = presetOf(StaffTypes::TAB_6SIMPLE);
    EXPECT_TRUE(custom.isSimpleTabStaff());
    // Simple and common tablature are told apart by the xml name key, so renaming a simple preset
    // makes it common.
    custom.setXmlName(u"myOwnTab");
    EXPECT_TRUE(custom.isCommonTabStaff());
    EXPECT_FALSE(custom.isSimpleTabStaff());
    EXPECT_FALSE(presetOf(StaffTypes::STANDARD).isCommonTabStaff());
    // A standard staff is not tablature, so neither tab style setting hides anything on it.
    EXPECT_FALSE(presetOf(StaffTypes::STANDARD).isHiddenElementOnTab(Sid::slurShowTabCommon, Sid::slurShowTabSimple));
}

TEST_F(StaffTypeTests, line_count_is_kept_in_range_at_use_and_stored_as_given)
{
    StaffType st;
    // setLines stores the raw value, but lines() clamps it to 0 to kMaxLines, and bottomLine is
    // two steps per line below the first.
    st.setLines(1000);
    EXPECT_EQ(st.lines(), StaffType::kMaxLines);
    EXPECT_EQ(st.storedLines(), 1000);
    EXPECT_EQ(st.bottomLine(), (StaffType::kMaxLines - 1) * 2);
    st.setLines(-7);
    EXPECT_EQ(st.lines(), 0);
    EXPECT_EQ(st.storedLines(), -7);
}

TEST_F(StaffTypeTests, equality_ignores_the_bound_score_and_compares_settings)
{
    StaffType a = presetOf(StaffTypes::TAB_6COMMON);
    StaffType b = a;
    const MasterScore score;
    // The bound score takes no part in equality.
    b.setScore(&score);
    EXPECT_EQ(a, b);
    b.setStemless(true);
    EXPECT_NE(a, b);
    StaffType c = a;
    // A relative difference of 1e-12 in line distance still compares equal, so line distance is
    // compared with a tolerance.
    c.setLineDistance(Spatium(1.5 * (1 + 1e-12)));
    EXPECT_EQ(a, c);
    // Two different tablature presets compare unequal.
    EXPECT_NE(presetOf(StaffTypes::TAB_6COMMON), presetOf(StaffTypes::TAB_6FULL));
}

TEST_F(StaffTypeTests, empty_font_tables_give_built_in_font_records)
{
    // With both tables empty, built-in fallback records answer instead: the modern duration font
    // name, size 9, plain digits and a quarter character.
    StaffTypeTables::clearFonts();
    const StaffType st;
    EXPECT_EQ(st.durationFontName(), u"Tessiva Tab Modern");
    EXPECT_DOUBLE_EQ(st.fretFontSize(), 9.0);
    EXPECT_EQ(st.fretString(3, 0, false), u"3");
    EXPECT_EQ(st.durationString(DurationType::V_QUARTER, 0), String(Char(char16_t(0x0224))));
    StaffType tab = presetOf(StaffTypes::TAB_ITALIAN);
    // With no fret table, a name lookup finds nothing and falls back to index 0.
    tab.setFretPreset(u"Tessiva Tab Renaiss");
    EXPECT_EQ(tab.fretFontIdx(), 0u);
    StaffTypeTables::restore();
    EXPECT_EQ(StaffType::fretFonts().size(), 8u);
}

TEST_F(StaffTypeTests, broken_font_definition_is_skipped_and_later_fonts_are_read)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.filePath("tab.xml").toStdString();
    {
        std::ofstream f(path);
        // Of the four fret fonts only First and Last are kept: an unknown child element, or a mark
        // with an empty value, drops its whole entry. The duration font still loads its semifusa
        // character, and the unparsable zero-beam value leaves V_QUARTER.
        f << "<tessiva version=\"4.60\">\n"
             "  <fretFont><displayName>First</displayName></fretFont>\n"
             "  <fretFont><displayName>Broken</displayName><bogus>1</bogus><family>X</family></fretFont>\n"
             "  <fretFont><displayName>NoMark</displayName><mark value=\"\">q</mark></fretFont>\n"
             "  <durationFont><displayName>Dur</displayName><duration value=\"semifusa\">s</duration>"
             "<zeroBeamValue>nonsense</zeroBeamValue></durationFont>\n"
             "  <fretFont><displayName>Last</displayName><defaultPitch>12</defaultPitch></fretFont>\n"
             "</tessiva>\n";
    }
    {
        // The sandbox captures the log lines that the broken entries produce while the file is
        // read.
        ivra::logger::testing::LoggerSandbox logs;
        EXPECT_TRUE(StaffType::readTabConfigFile(String::fromStdString(path)));
    }
    // Reading appends to the shipped tables, eight plus two fret fonts, rather than replacing
    // them.
    const std::vector<String> names = StaffType::tabFontNames(false);
    ASSERT_EQ(names.size(), 10u);
    EXPECT_EQ(names[8], u"First");
    EXPECT_EQ(names[9], u"Last");
    // "defaultPitch" belongs to old descriptions only.
    EXPECT_DOUBLE_EQ(StaffType::fretFonts()[9].defPitch, 9.0);
    ASSERT_EQ(StaffType::durationFonts().size(), 6u);
    EXPECT_EQ(StaffType::durationFonts()[5].displayValue[6], Char(u's'));
    EXPECT_EQ(StaffType::durationFonts()[5].zeroBeamLevel, DurationType::V_QUARTER);
    // The appended fonts must be removed before the other tests run.
    StaffTypeTables::restore();
}

TEST_F(StaffTypeTests, missing_description_file_is_reported_and_changes_nothing)
{
    ivra::logger::testing::LoggerSandbox logs;
    // A missing file makes the call return false and logs its path, with the tables left at eight
    // fret fonts.
    EXPECT_FALSE(StaffType::readTabConfigFile(u"/nonexistent/fonts_tablature.xml"));
    bool reported = false;
    for (const std::string& l : logs.recorder.lines) {
        reported |= l.find("Cannot open tablature font description: /nonexistent/fonts_tablature.xml") != std::string::npos;
    }
    EXPECT_TRUE(reported);
    EXPECT_EQ(StaffType::fretFonts().size(), 8u);
}

//---------------------------------------------------------
//   StaffTypeList
//---------------------------------------------------------

namespace {
// Builds a default type that differs only in line count, so the list tests can tell entries apart.
StaffType typeWithLines(int lines)
{
    StaffType st;
    st.setLines(lines);
    return st;
}
}

TEST_F(StaffTypeTests, list_answers_initial_type_before_a_change_and_the_change_from_its_tick)
{
    StaffTypeList list;
    // The type at tick 0 becomes the list's initial type rather than a change, which is why
    // changes() holds one entry afterwards.
    list.setStaffType(Fraction(0, 1), typeWithLines(6));
    list.setStaffType(Fraction::fromTicks(1920), typeWithLines(3));

    struct Case {
        int tick;
        int lines;
        std::pair<int, int> range;
    };
    // A range is [start, end) in ticks, with -1 as an open end, so tick 1919 still falls in {0,
    // 1920}.
    const Case cases[] = {
        { 0, 6, { 0, 1920 } },
        { 1000, 6, { 0, 1920 } },
        { 1919, 6, { 0, 1920 } },
        { 1920, 3, { 1920, -1 } },
        { 3840, 3, { 1920, -1 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tick);
        // Both the const and the non-const lookups are checked to give the same answer.
        const StaffTypeList& clist = list;
        EXPECT_EQ(clist.staffType(Fraction::fromTicks(c.tick)).lines(), c.lines);
        EXPECT_EQ(list.staffType(Fraction::fromTicks(c.tick)).lines(), c.lines);
        EXPECT_EQ(list.staffTypeRange(Fraction::fromTicks(c.tick)), c.range);
    }
    // Only a change tick counts as a start; the initial type at tick 0 does not.
    EXPECT_TRUE(list.isStaffTypeStartFrom(Fraction::fromTicks(1920)));
    EXPECT_FALSE(list.isStaffTypeStartFrom(Fraction(0, 1)));
    EXPECT_EQ(list.changes().size(), 1u);
}

TEST_F(StaffTypeTests, list_negative_tick_gives_shared_default_read_only_and_initial_type_modifiable)
{
    StaffTypeList list;
    list.setStaffType(Fraction(0, 1), presetOf(StaffTypes::TAB_6COMMON));
    const StaffTypeList& clist = list;
    // For a negative tick the const lookup returns the shared default, a standard staff, while the
    // non-const one returns the initial type so that it can be edited; the range is (-1, -1).
    EXPECT_EQ(clist.staffType(Fraction(-1, 1)).group(), StaffGroup::STANDARD);
    EXPECT_EQ(list.staffType(Fraction(-1, 1)).group(), StaffGroup::TAB);
    EXPECT_EQ(list.staffTypeRange(Fraction(-1, 1)), std::make_pair(-1, -1));
    // An empty list covers every tick from 0 with an open end.
    EXPECT_EQ(StaffTypeList().staffTypeRange(Fraction::fromTicks(480)), std::make_pair(0, -1));
}

TEST_F(StaffTypeTests, list_remove_and_move_keep_a_type_at_tick_zero)
{
    StaffTypeList list;
    list.setStaffType(Fraction(0, 1), typeWithLines(4));
    EXPECT_TRUE(list.changes().empty());

    // Removing at a tick with no change returns false.
    EXPECT_FALSE(list.removeStaffType(Fraction::fromTicks(960)));
    // Moving the initial type to 1920 turns it into a change there and puts tick 0 back to the
    // five-line default.
    list.moveStaffType(Fraction(0, 1), Fraction::fromTicks(1920));
    EXPECT_EQ(list.staffType(Fraction(0, 1)).lines(), 5);
    EXPECT_EQ(list.staffType(Fraction::fromTicks(1920)).lines(), 4);

    EXPECT_TRUE(list.removeStaffType(Fraction::fromTicks(1920)));
    EXPECT_TRUE(list.changes().empty());
    list.setStaffType(Fraction(0, 1), typeWithLines(1));
    // Removing at tick 0 succeeds and resets the initial type to the default.
    EXPECT_TRUE(list.removeStaffType(Fraction(0, 1)));
    EXPECT_EQ(list.staffType(Fraction(0, 1)).lines(), 5);

    // Overwriting a change keeps one entry and hands back the stored type.
    StaffType* stored = list.setStaffType(Fraction::fromTicks(480), typeWithLines(2));
    StaffType* again = list.setStaffType(Fraction::fromTicks(480), typeWithLines(7));
    EXPECT_EQ(stored, again);
    EXPECT_EQ(again->lines(), 7);
    EXPECT_EQ(list.changes().size(), 1u);
}

//---------------------------------------------------------
//   reading and writing
//---------------------------------------------------------

TEST_F(StaffTypeTests, tablature_presets_round_trip_through_their_element)
{
    // Standard and percussion presets are skipped; each tablature preset must read back equal to
    // itself.
    for (const StaffType& preset : StaffType::presets()) {
        if (!preset.isTabStaff()) {
            continue;
        }
        SCOPED_TRACE(str(preset.xmlName()));
        StaffType back = readType(writeType(preset));
        back.setName(preset.name()); // the translated name is not stored
        EXPECT_EQ(back, preset);
    }
}

TEST_F(StaffTypeTests, standard_type_writes_only_what_differs_and_reads_back)
{
    StaffType st = *StaffType::preset(StaffTypes::PERC_1LINE);
    // Only settings that differ from the defaults are written: the group attribute, the name, the
    // line count and keysig.
    const std::vector<std::string> expected = { "<StaffType group=\"percussion\">", "<name>perc1Line</name>",
                                                "<lines>1</lines>", "<keysig>0</keysig>", "</StaffType>" };
    EXPECT_EQ(trimmedLines(writeType(st)), expected);
    // Colour, small size and line distance have to survive a write and a read.
    st.setColor(Color(255, 0, 0));
    st.setSmall(true);
    st.setLineDistance(Spatium(1.25));
    const StaffType back = readType(writeType(st));
    EXPECT_EQ(back.group(), StaffGroup::PERCUSSION);
    EXPECT_EQ(back.lines(), 1);
    EXPECT_FALSE(back.genKeysig());
    EXPECT_TRUE(back.isSmall());
    EXPECT_EQ(back.color(), Color(255, 0, 0));
    EXPECT_DOUBLE_EQ(back.lineDistance().val(), 1.25);
}

TEST_F(StaffTypeTests, reading_derives_back_tied_frets_from_stems_and_keeps_odd_line_counts)
{
    // The 200 lines are stored as given but clamped at use, stemless makes showBackTied false when
    // read, the tablature group turns off generated key signatures, and the unknown element is
    // skipped.
    const StaffType st = readType(
        "<StaffType group=\"tablature\"><lines>200</lines><stemless>1</stemless><fretPresetIdx>2</fretPresetIdx>"
        "<bogus>3</bogus></StaffType>");
    EXPECT_TRUE(st.stemless());
    EXPECT_FALSE(st.showBackTied());
    EXPECT_FALSE(st.genKeysig());
    EXPECT_EQ(st.storedLines(), 200);
    EXPECT_EQ(st.lines(), StaffType::kMaxLines);
    EXPECT_EQ(st.fretFontIdx(), 2u);

    // Older files name the fret font.
    const StaffType old = readType(
        "<StaffType group=\"tablature\"><fretFontName>Tessiva Tab Late Renaiss</fretFontName></StaffType>",
        StaffType::FretFontBy::Name);
    // FretFontBy::Name reads fretFontName, and the former name resolves to index 3.
    EXPECT_EQ(old.fretFontIdx(), 3u);
}

TEST(TablatureFontTests, tablature_font_file_is_registered_under_its_family)
{
    draw::FontsDatabase db;
    // Registering the tablature font returns a positive value, and the database then holds a path
    // for that family and font type.
    EXPECT_GT(FontsResources::addTablatureFont(db), 0);
    EXPECT_FALSE(db.fontPath(draw::FontDataKey(String(FontsResources::kTablatureFamily)), draw::Font::Type::Tablature).empty());
}
