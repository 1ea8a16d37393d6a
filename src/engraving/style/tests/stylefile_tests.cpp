/*
 * Tests reading and writing style documents through MStyle. Small helpers wrap text in an
 * io::Buffer for reading, and capture write and save output as text. Others pull out the setting
 * names at Style depth and compare values with a tolerance for six significant digits. The writing
 * tests cover element order, the encoding of each value type and round trips. The reading tests
 * cover rejected documents, value decoding, old element names and rules chosen by the document's
 * version. The static Quenor::testMode flag and the shared 4.50 defaults are changed by single
 * tests, which set them back before finishing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "global/io/buffer.h"

#include "engraving/dom/quenor.h"
#include "engraving/rw/compat/readchordlisthook.h"
#include "engraving/rw/xmlreader.h"
#include "engraving/rw/xmlwriter.h"
#include "engraving/style/defaultstyle.h"
#include "engraving/style/style.h"
#include "styledef_testlog.h"

using namespace tes::engraving;
using namespace orva;
using tes::engraving::tests::StyleLogRecorder;

namespace {
// Multiplier from a millimetre spatium in a file to the stored value. A file spatium of 2 is
// stored as 2 * kDpmm, and 1.75 * kDpmm is the table's spatium.
const double kDpmm = 47.24409448818898;
// The table's spatium, which a style keeps when a file gives no usable spatium.
const double kFileDefaultSpatium = 82.67716535433071;

// Returns a reference into the table itself. Tests compare addresses with it to tell a style's own
// value from a fallback to the table.
const PropertyValue& tableDefault(Sid sid)
{
    return StyleDef::styleValues[static_cast<size_t>(sid)].defaultValue();
}

std::unique_ptr<MStyle> newFileStyle()
{
    return std::make_unique<MStyle>();
}

// Wraps settings in a Style element inside the root, with the version attribute that selects the
// compatibility rules. Settings may be empty, to test rules applied after the style is read.
std::string document(const std::string& settings, const char* version = "4.70")
{
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tessiva version=\"") + version + "\">\n<Style>\n"
           + settings + "\n</Style>\n</tessiva>\n";
}

// The buffer reads from data, which lives until read returns.
bool readText(MStyle& style, const std::string& text)
{
    ByteArray data(text.data(), text.size());
    io::Buffer buf(&data);
    buf.open(io::IODevice::ReadOnly);
    return style.read(&buf);
}

// EXPECT rather than ASSERT, since gtest's ASSERT only works in functions returning void; a failed
// write still yields whatever text was produced.
std::string writeText(const MStyle& style)
{
    io::Buffer buf;
    buf.open(io::IODevice::WriteOnly);
    EXPECT_TRUE(style.write(&buf));
    return std::string(buf.data().constChar(), buf.data().size());
}

// The Style element inside a root, as a document of the current version.
std::string saveText(const MStyle& style, bool onlyChanged)
{
    io::Buffer buf;
    buf.open(io::IODevice::WriteOnly);
    {
        XmlWriter xml(&buf);
        // save writes only the Style element, so the root is opened and closed around it here.
        xml.startElement("tessiva", { { "version", "4.70" } });
        style.save(xml, onlyChanged);
        xml.endElement();
    }
    return std::string(buf.data().constChar(), buf.data().size());
}

// Element names of the settings of a Style element (the lines at its depth), in order.
std::vector<std::string> elementNames(const std::string& text)
{
    std::vector<std::string> names;
    // Settings sit four spaces deep: the root is at column 0 and Style at two spaces.
    const std::string indent = "    <";
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        // A line at that depth whose next character is '/' is an end tag, such as the closing
        // Style tag, and is skipped.
        if (text.compare(start, indent.size(), indent) == 0 && text[start + indent.size()] != '/') {
            const size_t nameStart = start + indent.size();
            // The name ends at the first space, slash or '>', so "    <tempoPosAbove x=..." gives
            // tempoPosAbove.
            const size_t nameEnd = text.find_first_of(" />", nameStart);
            names.push_back(text.substr(nameStart, nameEnd - nameStart));
        }
        start = end + 1;
    }
    return names;
}

// Values must share a type. Reals, spatiums, points and scales compare within 1e-5 of the larger
// magnitude, never below 1e-5 absolute; for example 100 and 100.0009 pass, since 0.0009 <= 0.001.
// Other types compare exactly.
bool nearlyEqual(const PropertyValue& a, const PropertyValue& b)
{
    // Numbers are written with six significant digits.
    const auto close = [](double x, double y) { return std::abs(x - y) <= 1e-5 * std::max({ 1.0, std::abs(x), std::abs(y) }); };
    if (a.type() != b.type()) {
        return false;
    }
    switch (a.type()) {
    case P_TYPE::REAL:
    case P_TYPE::SPATIUM:
        return close(a.value<double>(), b.value<double>());
    case P_TYPE::POINT:
        return close(a.value<PointF>().x(), b.value<PointF>().x()) && close(a.value<PointF>().y(), b.value<PointF>().y());
    case P_TYPE::SCALE:
        return close(a.value<ScaleF>().width(), b.value<ScaleF>().width())
               && close(a.value<ScaleF>().height(), b.value<ScaleF>().height());
    default:
        return a == b;
    }
}
}

// --- writing

TEST(StyleFileTests, fresh_style_writes_every_setting_in_table_order_and_the_spatium_last)
{
    const std::string text = writeText(*newFileStyle());
    // rfind at position 0 tests that the text starts with the declaration, the root and the Style
    // start tag.
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tessiva version=\"4.70\">\n  <Style>\n", 0), 0u);
    // End tags stand one level deeper than their start tags.
    EXPECT_NE(text.find("    <spatium>1.75</spatium>\n    </Style>\n  </tessiva>\n"), std::string::npos);

    // One name per table row: the spatium is not also written at its table place.
    const std::vector<std::string> names = elementNames(text);
    ASSERT_EQ(names.size(), kStyleCount);
    size_t i = 0;
    // Walks the table in order, skipping the spatium, and each written name must be the key at
    // that place.
    for (const StyleDef::StyleValue& r : StyleDef::styleValues) {
        if (r.styleIdx() == Sid::spatium) {
            continue;
        }
        ASSERT_EQ(names[i++], MStyle::valueName(r.styleIdx()));
    }
    // The spatium comes after every other setting.
    EXPECT_EQ(names.back(), "spatium");
}

TEST(StyleFileTests, settings_are_written_by_their_type_and_read_back_equal)
{
    struct Case {
        Sid sid;
        PropertyValue value;
        const char* written;
        const char* label;
    };
    // Each case sets one value, writes the whole style, finds the setting on its own line, and
    // reads it into a fresh style. The expected text shows each setting's encoding:
    // lyricsPlacement as the number 0, tiePlacementChord as the token inside, an alignment as two
    // words joined by a comma.
    const Case cases[] = {
        { Sid::pageTwosided, PropertyValue(false), "<pageTwosided>0</pageTwosided>", "bool" },
        { Sid::tremoloStyle, PropertyValue(2), "<tremoloStyle>2</tremoloStyle>", "int" },
        { Sid::spacingDensity, PropertyValue(1.25), "<spacingDensity>1.25</spacingDensity>", "real" },
        { Sid::pedalText, PropertyValue(String(u"Ped. <&>")), "<pedalText>Ped. &lt;&amp;&gt;</pedalText>", "string" },
        { Sid::tempoPosAbove, PropertyValue(PointF(1.5, -2)), "<tempoPosAbove x=\"1.5\" y=\"-2\"/>", "point" },
        { Sid::staffUpperBorder, PropertyValue(Spatium(6.5)), "<staffUpperBorder>6.5</staffUpperBorder>", "spatium" },
        { Sid::systemTextFrameFgColor, PropertyValue(Color(10, 20, 30)),
          "<systemTextFrameFgColor r=\"10\" g=\"20\" b=\"30\" a=\"255\"/>", "opaque colour keeps alpha" },
        { Sid::lyricsPlacement, PropertyValue(PlacementV::ABOVE), "<lyricsPlacement>0</lyricsPlacement>", "PlacementV as number" },
        { Sid::tiePlacementChord, PropertyValue(TiePlacement::INSIDE), "<tiePlacementChord>inside</tiePlacementChord>",
          "TiePlacement token" },
        { Sid::titlePosition, PropertyValue(AlignH::RIGHT), "<titlePosition>right</titlePosition>", "AlignH token" },
        { Sid::titleAlign, PropertyValue(Align { AlignH::RIGHT, AlignV::BASELINE }), "<titleAlign>right,baseline</titleAlign>",
          "Align pair" },
        { Sid::pedalLineStyle, PropertyValue(LineType::DASHED), "<pedalLineStyle>dashed</pedalLineStyle>", "LineType token" },
        { Sid::chordStyle, PropertyValue(ChordStylePreset::JAZZ), "<chordStyle>jazz</chordStyle>", "ChordStylePreset token" },
        { Sid::chordSymbolSpelling, PropertyValue(NoteSpellingType::GERMAN_PURE),
          "<chordSymbolSpelling>germanPure</chordSymbolSpelling>", "NoteSpellingType token" },
        { Sid::measureNumberPlacementMode, PropertyValue(MeasureNumberPlacement::ON_ALL_STAVES),
          "<measureNumberPlacementMode>on-all-staves</measureNumberPlacementMode>", "MeasureNumberPlacement token" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const auto style = newFileStyle();
        style->set(c.sid, c.value);
        const std::string text = writeText(*style);
        // Four spaces before and a line break after keep a match from landing inside a longer
        // element's text.
        EXPECT_NE(text.find(std::string("    ") + c.written + "\n"), std::string::npos);

        const auto back = newFileStyle();
        ASSERT_TRUE(readText(*back, text));
        // Reading back must give an equal value, and the type is checked apart from the value.
        EXPECT_EQ(back->value(c.sid), c.value);
        EXPECT_EQ(back->value(c.sid).type(), c.value.type());
    }
}

TEST(StyleFileTests, enumeration_held_as_int_is_written_as_the_enumeration)
{
    const auto style = newFileStyle();
    // Plain ints go into enumeration settings, yet the writer must emit tokens: 1 becomes dashed
    // for pedalLineStyle and 2 becomes outside for tiePlacementChord.
    style->set(Sid::pedalLineStyle, PropertyValue(1));
    style->set(Sid::tiePlacementChord, PropertyValue(2));
    const std::string text = writeText(*style);
    // A number would read back as an old pen style.
    EXPECT_NE(text.find("<pedalLineStyle>dashed</pedalLineStyle>"), std::string::npos);
    EXPECT_NE(text.find("<tiePlacementChord>outside</tiePlacementChord>"), std::string::npos);
}

TEST(StyleFileTests, documents_round_trip_to_equal_values_and_identical_bytes)
{
    const auto style = newFileStyle();
    // Several settings differ from the table, including a spatium of 2 mm, so the round trip
    // covers changed values.
    style->set(Sid::spatium, PropertyValue(2.0 * kDpmm));
    style->set(Sid::pageTwosided, PropertyValue(false));
    style->set(Sid::defaultFontSpatiumDependent, PropertyValue(false));
    style->set(Sid::pedalText, PropertyValue(String(u"Ped.")));
    style->set(Sid::chordDescriptionFile, PropertyValue(String(u"chords_jazz.xml")));
    style->set(Sid::titleFontStyle, PropertyValue(3));
    style->precomputeValues();

    const std::string first = writeText(*style);
    const auto back = newFileStyle();
    ASSERT_TRUE(readText(*back, first));
    for (const StyleDef::StyleValue& r : StyleDef::styleValues) {
        // Values compare within the six-digit tolerance, since the written digits need not
        // reproduce the stored doubles.
        ASSERT_TRUE(nearlyEqual(back->value(r.styleIdx()), style->value(r.styleIdx()))) << MStyle::valueName(r.styleIdx());
        const double mm = style->valueMM(r.styleIdx());
        ASSERT_NEAR(back->valueMM(r.styleIdx()), mm, 1e-5 * std::max(1.0, std::abs(mm))) << MStyle::valueName(r.styleIdx());
    }
    EXPECT_NEAR(back->spatium(), 2.0 * kDpmm, 1e-9);
    // Writing the read style must reproduce the first write byte for byte.
    EXPECT_EQ(writeText(*back), first);
}

TEST(StyleFileTests, saving_only_changed_values_of_a_default_style_writes_only_the_spatium)
{
    // With onlyChanged, settings equal to their defaults are left out, but the spatium is still
    // written.
    EXPECT_EQ(elementNames(saveText(*newFileStyle(), true)), std::vector<std::string> { "spatium" });

    // A style equal to the legacy defaults of its own version.
    auto legacy = std::make_unique<MStyle>(DefaultStyle::resolveStyleDefaults(302));
    // The version tells save which defaults to compare against. The style is built from those same
    // defaults, so only the spatium appears.
    legacy->setDefaultStyleVersion(302);
    EXPECT_EQ(elementNames(saveText(*legacy, true)), std::vector<std::string> { "spatium" });

    auto changed = newFileStyle();
    changed->set(Sid::tremoloStyle, PropertyValue(1));
    // A changed setting is written at its table place, still before the spatium.
    EXPECT_EQ(elementNames(saveText(*changed, true)), (std::vector<std::string> { "tremoloStyle", "spatium" }));
}

TEST(StyleFileTests, saving_only_changed_keeps_an_alignment_that_differs_from_the_legacy_default)
{
    // The 4.50 defaults hold no values of their own; give them an alignment that
    // differs from the table for the length of this test.
    const Sid sid = Sid::titleAlign;
    // resolveStyleDefaults hands out a shared object. It is made mutable here so the test can
    // change it, and Restore puts the alignment back.
    MStyle& legacy = const_cast<MStyle&>(DefaultStyle::resolveStyleDefaults(450));
    // Precondition: an untouched setting in the 4.50 defaults still reads the table default.
    ASSERT_FALSE(legacy.value(Sid::staffUpperBorder) != tableDefault(Sid::staffUpperBorder));
    legacy.set(sid, PropertyValue(Align { AlignH::RIGHT, AlignV::BOTTOM }));
    struct Restore {
        MStyle& style;
        Sid sid;
        // Runs on every exit from the test, including a failed ASSERT, and sets the alignment back
        // to an empty PropertyValue.
        ~Restore() { style.set(sid, PropertyValue()); }
    } restore { legacy, sid };

    auto style = std::make_unique<MStyle>(legacy);
    style->setDefaultStyleVersion(450);
    // The style now holds the table's alignment, which differs from its 4.50 defaults, so an
    // only-changed save must keep it.
    style->set(sid, tableDefault(sid));

    // Read over those defaults again, the alignment must come back as saved.
    const std::string saved = saveText(*style, true);
    // center,top is how the table's alignment is written.
    EXPECT_NE(saved.find("<titleAlign>center,top</titleAlign>"), std::string::npos);
    // Reading over the same altered defaults must give back the table value, not the defaults'
    // right,bottom.
    auto back = std::make_unique<MStyle>(legacy);
    ASSERT_TRUE(readText(*back, saved));
    EXPECT_EQ(back->value(sid), tableDefault(sid));
}

TEST(StyleFileTests, write_reports_a_device_that_does_not_take_the_document)
{
    // The recorder is set up before the failing calls, so their log lines go to it.
    StyleLogRecorder log;
    const auto style = newFileStyle();
    // write must return false for a null device, a device opened read-only, and one never opened.
    EXPECT_FALSE(style->write(nullptr));

    io::Buffer readOnly;
    readOnly.open(io::IODevice::ReadOnly);
    EXPECT_FALSE(style->write(&readOnly));

    io::Buffer closed;
    EXPECT_FALSE(style->write(&closed));
}

// --- reading

TEST(StyleFileTests, read_reports_what_is_not_a_style_document)
{
    struct Case {
        std::string text;
        const char* label;
    };
    // Each input must make read return false.
    const Case cases[] = {
        { "<tessiva version=\"4.70\"><Style><spatium>2</spatium></Style>", "broken XML" },
        { "<score><spatium>2</spatium></score>", "other root" },
        { "<tessiva version=\"4.70\"><Score/></tessiva>", "no Style element" },
        { "", "empty" },
        { "not xml at all", "plain text" },
    };
    StyleLogRecorder log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const auto style = newFileStyle();
        EXPECT_FALSE(readText(*style, c.text));
        // Equal addresses show the style gained no spatium of its own: value still returns the
        // table's default object.
        EXPECT_EQ(&style->value(Sid::spatium), &tableDefault(Sid::spatium));
    }

    const auto style = newFileStyle();
    // A null device and an unopened buffer are rejected as well.
    EXPECT_FALSE(style->read(nullptr));
    io::Buffer closed;
    EXPECT_FALSE(style->read(&closed));
}

TEST(StyleFileTests, is_valid_finds_a_style_inside_the_root_without_moving_the_device)
{
    struct Case {
        std::string text;
        bool valid;
        const char* label;
    };
    // A Style element counts only as a direct child of the tessiva root, wherever it stands among
    // its siblings. The version attribute is optional.
    const Case cases[] = {
        { document(""), true, "style document" },
        { "<tessiva version=\"3.02\"><Score/><Style/></tessiva>", true, "style after another child" },
        { "<tessiva><Score><Style/></Score></tessiva>", false, "style nested deeper" },
        { "<tessiva><Score/></tessiva>", false, "no style" },
        { "<other><Style/></other>", false, "other root" },
        { "<tessiva><Style>", false, "broken XML" },
    };
    StyleLogRecorder log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ByteArray data(c.text.data(), c.text.size());
        io::Buffer buf(&data);
        buf.open(io::IODevice::ReadOnly);
        EXPECT_EQ(MStyle::isValid(&buf), c.valid);
        // isValid must leave the buffer at position 0, so a following read starts from the
        // beginning.
        EXPECT_EQ(buf.pos(), 0u);
    }
    EXPECT_FALSE(MStyle::isValid(nullptr));
}

TEST(StyleFileTests, spatium_is_read_in_millimetres_under_either_name)
{
    for (const char* name : { "spatium", "Spatium" }) {
        SCOPED_TRACE(name);
        const auto style = newFileStyle();
        ASSERT_TRUE(readText(*style, document(std::string("<") + name + ">2</" + name + ">")));
        // A file spatium of 2 mm is stored as 2 * kDpmm.
        EXPECT_DOUBLE_EQ(style->value(Sid::spatium).value<double>(), 2.0 * kDpmm);
        // Lengths in spatium follow the read spatium: staffUpperBorder's 7 spatium become 7 times
        // the new spatium in millimetres.
        EXPECT_DOUBLE_EQ(style->valueMM(Sid::staffUpperBorder), 7.0 * 2.0 * kDpmm);
    }
}

TEST(StyleFileTests, spatium_that_is_not_a_positive_length_is_ignored)
{
    StyleLogRecorder log;
    // Zero, negative, non-numeric and NaN values are all ignored, while the document itself still
    // reads successfully.
    for (const char* text : { "0", "-1", "abc", "nan" }) {
        SCOPED_TRACE(text);
        const auto style = newFileStyle();
        ASSERT_TRUE(readText(*style, document(std::string("<spatium>") + text + "</spatium>")));
        EXPECT_DOUBLE_EQ(style->spatium(), kFileDefaultSpatium);
        // The style keeps the table's spatium and stores no value of its own.
        EXPECT_EQ(&style->value(Sid::spatium), &tableDefault(Sid::spatium));
    }
}

// One element in a document of a given version, and the value a setting gets.
struct ReadCase {
    // The document's version attribute, which picks the compatibility rules applied.
    const char* version;
    std::string settings;
    Sid sid;
    PropertyValue expected;
    const char* label;
};

// Each case reads into a fresh style, so cases never see each other's values.
void checkReadCases(const std::vector<ReadCase>& cases)
{
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.label);
        const auto style = newFileStyle();
        ASSERT_TRUE(readText(*style, document(c.settings, c.version)));
        EXPECT_EQ(style->value(c.sid), c.expected);
        // An empty expectation skips the type comparison.
        if (c.expected.isValid()) {
            EXPECT_EQ(style->value(c.sid).type(), c.expected.type());
        }
    }
}

TEST(StyleFileTests, value_encodings_of_current_settings)
{
    // Malformed numbers read as zero: "x" gives int 0, a NaN x gives 0, and inf gives spatium 0.
    // Any nonzero bool text reads true. A colour with no alpha gets 255. Unknown alignment words
    // give left,top, and an unknown horizontal alignment gives hcenter. An unknown token gives the
    // enumeration's first value, AUTO. A point element with content is consumed to its own end, so
    // the following tremoloStyle still reads 2.
    checkReadCases({
        { "4.70", "<pageTwosided>0</pageTwosided>", Sid::pageTwosided, PropertyValue(false), "bool 0" },
        { "4.70", "<pageTwosided>5</pageTwosided>", Sid::pageTwosided, PropertyValue(true), "bool not 0" },
        { "4.70", "<tremoloStyle>x</tremoloStyle>", Sid::tremoloStyle, PropertyValue(0), "int that does not parse" },
        { "4.70", "<tempoPosAbove x=\"nan\" y=\"-2\"/>", Sid::tempoPosAbove, PropertyValue(PointF(0, -2)), "point NaN x" },
        { "4.70", "<tempoPosAbove y=\"3\">junk<b/></tempoPosAbove><tremoloStyle>2</tremoloStyle>", Sid::tremoloStyle,
          PropertyValue(2), "point with content is consumed whole" },
        { "4.70", "<systemTextFrameFgColor r=\"1\" g=\"2\" b=\"3\"/>", Sid::systemTextFrameFgColor,
          PropertyValue(Color(1, 2, 3, 255)), "colour without alpha" },
        { "4.70", "<staffUpperBorder>inf</staffUpperBorder>", Sid::staffUpperBorder, PropertyValue(Spatium(0.0)),
          "spatium not finite" },
        { "4.70", "<titleAlign>right,bottom</titleAlign>", Sid::titleAlign,
          PropertyValue(Align { AlignH::RIGHT, AlignV::BOTTOM }), "align" },
        { "4.70", "<titleAlign>sideways</titleAlign>", Sid::titleAlign, PropertyValue(Align { AlignH::LEFT, AlignV::TOP }),
          "unknown align" },
        { "4.70", "<titlePosition>nowhere</titlePosition>", Sid::titlePosition, PropertyValue(AlignH::HCENTER),
          "unknown horizontal alignment" },
        { "4.70", "<tiePlacementChord>nowhere</tiePlacementChord>", Sid::tiePlacementChord, PropertyValue(TiePlacement::AUTO),
          "unknown token gives the first value" },
        { "4.70", "<lyricsPlacement>0</lyricsPlacement>", Sid::lyricsPlacement, PropertyValue(PlacementV::ABOVE),
          "enumeration number" },
    });
}

TEST(StyleFileTests, enumeration_numbers_out_of_range_keep_the_setting)
{
    StyleLogRecorder log;
    // An enumeration number out of range leaves the table default. This holds for 7 and -1 on
    // lyricsPlacement, and for 9 under the old systemPlacement name, which maps to
    // systemTextPlacement.
    checkReadCases({
        { "4.70", "<lyricsPlacement>7</lyricsPlacement>", Sid::lyricsPlacement, tableDefault(Sid::lyricsPlacement),
          "placement 7" },
        { "4.70", "<lyricsPlacement>-1</lyricsPlacement>", Sid::lyricsPlacement, tableDefault(Sid::lyricsPlacement),
          "placement -1" },
        { "4.70", "<systemPlacement>9</systemPlacement>", Sid::systemTextPlacement, tableDefault(Sid::systemTextPlacement),
          "old placement name" },
    });
    // Only the two lyricsPlacement cases count here; the systemPlacement case adds nothing to this
    // message.
    EXPECT_EQ(log.count("value out of range for style setting lyricsPlacement"), 2u);
}

TEST(StyleFileTests, elements_that_are_read_only_in_part_are_skipped_whole)
{
    StyleLogRecorder log;
    // A nested chord list, read both with no hook and with a hook built on a null argument.
    const std::string nested = "<ChordList><chord id=\"1\"><name>m</name></chord></ChordList>";
    compat::ReadChordListHook noScore(nullptr);
    struct Case {
        std::string before;
        compat::ReadChordListHook* hook;
        const char* label;
    };
    // Each element before tremoloStyle is read only in part or not at all. It must be skipped
    // whole so that the next sibling is still found.
    const Case cases[] = {
        { nested, nullptr, "chord list without a hook" },
        { nested, &noScore, "chord list with a hook that reads nothing" },
        { "<TextStyle><name>Title</name><size>24</size></TextStyle>", nullptr, "old text style" },
        { "<noSuchSetting><x/><y>1</y></noSuchSetting>", nullptr, "unknown element" },
        { "<titleFontBoldX>1</titleFontBoldX>", nullptr, "name that only looks like a font style" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string text = "<Style>" + c.before + "<tremoloStyle>2</tremoloStyle></Style>";
        // read is called with the reader on Style's start tag and with version 470.
        XmlReader e(ByteArray(text.data(), text.size()));
        ASSERT_TRUE(e.readNextStartElement());
        const auto style = newFileStyle();
        style->read(e, c.hook, 470);
        EXPECT_EQ(style->value(Sid::tremoloStyle), PropertyValue(2));
        // After read, the reader stands on Style's end tag, not inside a skipped child.
        EXPECT_EQ(e.tokenType(), XmlStreamReader::EndElement);
        EXPECT_EQ(std::string(e.name().ascii(), e.name().size()), "Style");
    }
}

TEST(StyleFileTests, chord_description_file_is_kept_as_a_bare_name)
{
    StyleLogRecorder log;
    const PropertyValue builtIn = tableDefault(Sid::chordDescriptionFile);
    // Only the last path component is kept, whatever the separator: "../../etc/chords.xml" and the
    // backslash path both give chords.xml. A value with no file name, such as "/tmp/" or "..",
    // leaves the built-in default. A 4.50 path ending in chords_std.xml keeps that name, unlike
    // the bare name in the version tests.
    checkReadCases({
        { "4.70", "<chordDescriptionFile>mychords.xml</chordDescriptionFile>", Sid::chordDescriptionFile,
          PropertyValue(String(u"mychords.xml")), "bare name" },
        { "4.70", "<chordDescriptionFile>../../etc/chords.xml</chordDescriptionFile>", Sid::chordDescriptionFile,
          PropertyValue(String(u"chords.xml")), "relative path" },
        { "4.70", "<chordDescriptionFile>C:\\styles\\chords.xml</chordDescriptionFile>", Sid::chordDescriptionFile,
          PropertyValue(String(u"chords.xml")), "windows path" },
        { "4.70", "<chordDescriptionFile>/tmp/</chordDescriptionFile>", Sid::chordDescriptionFile, builtIn, "folder only" },
        { "4.70", "<chordDescriptionFile>..</chordDescriptionFile>", Sid::chordDescriptionFile, builtIn, "parent folder" },
        { "4.50", "<chordDescriptionFile>x/../chords_std.xml</chordDescriptionFile>", Sid::chordDescriptionFile,
          PropertyValue(String(u"chords_std.xml")), "old file with a path" },
    });
}

TEST(StyleFileTests, fixed_rules_for_old_names)
{
    // Old or misspelt names land on current keys. beamDistance chooses wide beams: 0.8 gives true,
    // 0.75 false. tempoOffset fills both the above and below positions. useGermanNoteNames 0
    // leaves the default spelling. ottavaTextAlign is read and dropped.
    // defaultFontSpatiumDependent is taken only from a 4.70 file; a 4.60 file leaves the default.
    checkReadCases({
        { "4.70", "<minSpreadSpread>4</minSpreadSpread>", Sid::minStaffSpread, PropertyValue(Spatium(4)), "staff spread" },
        { "4.70", "<lyricsDashMaxLegth>0.9</lyricsDashMaxLegth>", Sid::lyricsDashMaxLength, PropertyValue(Spatium(0.9)),
          "misspelt name" },
        { "4.70", "<displayInConcertPitch>1</displayInConcertPitch>", Sid::concertPitch, PropertyValue(true), "flag" },
        { "4.70", "<beamDistance>0.8</beamDistance>", Sid::useWideBeams, PropertyValue(true), "wide beams" },
        { "4.70", "<beamDistance>0.75</beamDistance>", Sid::useWideBeams, PropertyValue(false), "narrow beams" },
        { "4.70", "<chordSymbolPosAbove x=\"1\" y=\"2\"/>", Sid::chordSymbolAPosAbove, PropertyValue(PointF(1, 2)), "point" },
        { "4.70", "<pedalListStyle>dotted</pedalListStyle>", Sid::pedalLineStyle, PropertyValue(LineType::DOTTED), "line" },
        { "4.70", "<ArpeggioHookLen>0.7</ArpeggioHookLen>", Sid::arpeggioHookLen, PropertyValue(Spatium(0.7)), "capital" },
        { "4.70", "<tempoOffset x=\"1\" y=\"-2\"/>", Sid::tempoPosAbove, PropertyValue(PointF(1, -2)), "tempo offset above" },
        { "4.70", "<tempoOffset x=\"1\" y=\"-2\"/>", Sid::tempoPosBelow, PropertyValue(PointF(1, -2)), "tempo offset below" },
        { "4.70", "<useGermanNoteNames>1</useGermanNoteNames>", Sid::chordSymbolSpelling,
          PropertyValue(NoteSpellingType::GERMAN), "german names" },
        { "4.70", "<useGermanNoteNames>0</useGermanNoteNames>", Sid::chordSymbolSpelling,
          tableDefault(Sid::chordSymbolSpelling), "german names off" },
        { "4.70", "<measureNumberAllStaffs>1</measureNumberAllStaffs>", Sid::measureNumberPlacementMode,
          PropertyValue(MeasureNumberPlacement::ON_ALL_STAVES), "all staves" },
        { "4.70", "<systemFontFace>Serif</systemFontFace>", Sid::systemTextFontFace, PropertyValue(String(u"Serif")),
          "system text face" },
        { "4.70", "<staffAlign>right,top</staffAlign>", Sid::staffTextAlign,
          PropertyValue(Align { AlignH::RIGHT, AlignV::TOP }), "staff text alignment" },
        { "4.70", "<staffPlacement>1</staffPlacement>", Sid::staffTextPlacement, PropertyValue(PlacementV::BELOW),
          "staff text placement" },
        { "4.70", "<staffFrameRound>3</staffFrameRound>", Sid::staffTextFrameRound, PropertyValue(3.0), "plain real radius" },
        { "4.70", "<ottavaTextAlign>left</ottavaTextAlign>", Sid::ottavaTextAlignAbove, tableDefault(Sid::ottavaTextAlignAbove),
          "skipped" },
        { "4.70", "<defaultFontSpatiumDependent>0</defaultFontSpatiumDependent>", Sid::defaultFontSpatiumDependent,
          PropertyValue(false), "current file keeps its own value" },
        { "4.60", "<defaultFontSpatiumDependent>0</defaultFontSpatiumDependent>", Sid::defaultFontSpatiumDependent,
          tableDefault(Sid::defaultFontSpatiumDependent), "older file" },
    });
}

TEST(StyleFileTests, font_style_flags_of_old_files_set_and_clear_bits)
{
    const auto style = newFileStyle();
    // The style starts at 2 | 8 = 10. Bold 1 sets bit 1, italic 0 clears bit 2 and underline 1
    // sets bit 4, giving 1 | 4 | 8 = 13, so the bit the file does not name survives.
    style->set(Sid::titleFontStyle, PropertyValue(2 | 8));
    const std::string text = "<Style><titleFontBold>1</titleFontBold><titleFontItalic>0</titleFontItalic>"
                             "<titleFontUnderline>1</titleFontUnderline></Style>";
    XmlReader e(ByteArray(text.data(), text.size()));
    ASSERT_TRUE(e.readNextStartElement());
    style->read(e, nullptr, 470);
    EXPECT_EQ(style->value(Sid::titleFontStyle), PropertyValue(1 | 4 | 8));

    StyleLogRecorder log;
    const auto other = newFileStyle();
    // A name shaped like a font flag but of no known text style is logged once and skipped, and
    // reading continues to tremoloStyle.
    ASSERT_TRUE(readText(*other, document("<noSuchTextFontBold>1</noSuchTextFontBold><tremoloStyle>1</tremoloStyle>")));
    EXPECT_EQ(log.count("readFontStyleValCompat: couldn't read text readFontStyle value:noSuchTextFontBold"), 1u);
    EXPECT_EQ(other->value(Sid::tremoloStyle), PropertyValue(1));
}

TEST(StyleFileTests, version_rules_apply_only_to_older_files)
{
    // Expected radius from a 4.60 file: the file's 3 times the constant, divided by the default
    // spatium and halved. A 4.70 file keeps 3.
    const double radius = 3.0 * 3.3333333333333335 / kFileDefaultSpatium * 0.5;
    // An empty pedalText is stored from a 4.70 file but ignored from a 4.19 one. bracketDistance
    // is skipped in 3.02 and read from 4.00. Anchor 4 becomes 1 in 4.00 and stays in 4.10.
    // slurMinDistance also sets tieMinDistance in 4.20 but not 4.30. chords_std.xml becomes
    // chords_legacy.xml in 4.50 but stays in 4.60. measureNumberHPlacement keeps the low eight
    // bits, so 257 reads as 1, hcenter.
    checkReadCases({
        { "4.70", "<pedalText>x</pedalText>", Sid::pedalText, PropertyValue(String(u"x")), "current pedal text" },
        { "4.70", "<pedalText></pedalText>", Sid::pedalText, PropertyValue(String()), "current empty pedal text" },
        { "4.19", "<pedalText></pedalText>", Sid::pedalText, tableDefault(Sid::pedalText), "old empty pedal text" },
        { "4.19", "<pedalText>x</pedalText>", Sid::pedalText, PropertyValue(String(u"x")), "old pedal text" },
        { "3.02", "<bracketDistance>0.4</bracketDistance>", Sid::bracketDistance, tableDefault(Sid::bracketDistance),
          "skipped before 4.00" },
        { "4.00", "<bracketDistance>0.4</bracketDistance>", Sid::bracketDistance, PropertyValue(Spatium(0.4)),
          "read from 4.00" },
        { "4.00", "<articulationAnchorDefault>4</articulationAnchorDefault>", Sid::articulationAnchorDefault,
          PropertyValue(1), "anchor translated" },
        { "4.10", "<articulationAnchorDefault>4</articulationAnchorDefault>", Sid::articulationAnchorDefault,
          PropertyValue(4), "anchor kept" },
        { "4.10", "<staffTextPosAbove>-3</staffTextPosAbove>", Sid::staffTextPosAbove, PropertyValue(PointF(0, -3)),
          "number to point" },
        { "4.20", "<slurMinDistance>0.3</slurMinDistance>", Sid::tieMinDistance, PropertyValue(Spatium(0.3)),
          "slur width also for ties" },
        { "4.30", "<slurMinDistance>0.3</slurMinDistance>", Sid::tieMinDistance, tableDefault(Sid::tieMinDistance),
          "slur width only" },
        { "4.30", "<measureNumberPosAbove x=\"1\" y=\"2\"/>", Sid::mmRestRangePosAbove, PropertyValue(PointF(1, 2)),
          "moved setting" },
        { "4.50", "<chordDescriptionFile>chords_std.xml</chordDescriptionFile>", Sid::chordDescriptionFile,
          PropertyValue(String(u"chords_legacy.xml")), "standard chords of old files" },
        { "4.60", "<chordDescriptionFile>chords_std.xml</chordDescriptionFile>", Sid::chordDescriptionFile,
          PropertyValue(String(u"chords_std.xml")), "standard chords kept" },
        { "4.50", "<chordStyle>std</chordStyle>", Sid::chordStyle, PropertyValue(ChordStylePreset::LEGACY), "old std" },
        { "4.50", "<chordStyle>jazz</chordStyle>", Sid::chordStyle, PropertyValue(ChordStylePreset::JAZZ), "old jazz" },
        { "4.40", "<measureNumberHPlacement>1</measureNumberHPlacement>", Sid::measureNumberHPlacement,
          PropertyValue(AlignH::HCENTER), "number to placement" },
        { "4.40", "<measureNumberHPlacement>1</measureNumberHPlacement>", Sid::measureNumberAlignToBarline,
          PropertyValue(false), "centred numbers leave the bar line" },
        { "4.40", "<measureNumberHPlacement>0</measureNumberHPlacement>", Sid::measureNumberAlignToBarline,
          tableDefault(Sid::measureNumberAlignToBarline), "left numbers keep it" },
        { "4.40", "<measureNumberHPlacement>257</measureNumberHPlacement>", Sid::measureNumberHPlacement,
          PropertyValue(AlignH::HCENTER), "low eight bits" },
        { "4.60", "<titleFrameRound>3</titleFrameRound>", Sid::titleFrameRound, PropertyValue(Spatium(radius)),
          "frame radius of older files" },
        { "4.70", "<titleFrameRound>3</titleFrameRound>", Sid::titleFrameRound, PropertyValue(Spatium(3)),
          "frame radius of current files" },
    });
}

TEST(StyleFileTests, ottava_hooks_of_old_files_point_away_from_the_staff)
{
    // In a 4.50 file a hook of -2 gives 2.0 above and a spatium of 2.0 below. A 4.60 file keeps
    // -2.0 below.
    checkReadCases({
        { "4.50", "<ottavaHook>-2</ottavaHook>", Sid::ottavaHookAbove, PropertyValue(2.0), "above" },
        { "4.50", "<ottavaHook>-2</ottavaHook>", Sid::ottavaHookBelow, PropertyValue(Spatium(2.0)), "below turned" },
        { "4.60", "<ottavaHook>-2</ottavaHook>", Sid::ottavaHookBelow, PropertyValue(-2.0), "below kept" },
    });
}

TEST(StyleFileTests, adjustments_after_the_style_of_old_files)
{
    // Cases with no settings show values set after the style is read, chosen by version alone.
    // 4.60 dividers become false. A 4.50 file gets spacingDensity 1.3, while a 4.49 file keeps its
    // own 1.1. 4.19 ties go inside chords, and 4.20 keeps the default. A 4.60 titleAlign also sets
    // titlePosition, and repeatLeftAlign does so only in 4.50; 4.70 files set neither.
    checkReadCases({
        { "4.60", "", Sid::dividerLeftAlignToSystemBarline, PropertyValue(false), "dividers" },
        { "4.60", "<titleAlign>right,top</titleAlign>", Sid::titlePosition, PropertyValue(AlignH::RIGHT), "position" },
        { "4.60", "<repeatLeftAlign>right,top</repeatLeftAlign>", Sid::repeatLeftPosition,
          tableDefault(Sid::repeatLeftPosition), "excluded position" },
        { "4.50", "<repeatLeftAlign>right,top</repeatLeftAlign>", Sid::repeatLeftPosition, PropertyValue(AlignH::RIGHT),
          "excluded only from 4.60" },
        { "4.70", "<titleAlign>right,top</titleAlign>", Sid::titlePosition, tableDefault(Sid::titlePosition),
          "current files" },
        { "4.60", "<tempoFontSize>12</tempoFontSize>", Sid::tempoMusicalSymbolSize, PropertyValue(20.0), "tempo symbols" },
        { "4.60", "<chordStyle>jazz</chordStyle>", Sid::harmonyParenUseSmuflSym, PropertyValue(true), "jazz parentheses" },
        { "4.50", "<maxChordShiftAbove>1</maxChordShiftAbove>", Sid::verticallyAlignChordSymbols, PropertyValue(true),
          "aligned chords" },
        { "4.50", "<measureNumberAlign>center,top</measureNumberAlign>", Sid::measureNumberHPlacement,
          PropertyValue(AlignH::HCENTER), "centred numbers" },
        { "4.50", "<pedalPlacement>1</pedalPlacement><pedalHookHeight>-1.5</pedalHookHeight>", Sid::pedalHookHeight,
          PropertyValue(Spatium(1.5)), "pedal hook below" },
        { "4.50", "<minHarmonyDistance>2.5</minHarmonyDistance>", Sid::harmonyHarmonyDistance, PropertyValue(Spatium(2.5)),
          "harmony distance" },
        { "4.50", "", Sid::spacingDensity, PropertyValue(1.3), "spacing density of 4.50" },
        { "4.49", "<spacingDensity>1.1</spacingDensity>", Sid::spacingDensity, PropertyValue(1.1), "spacing density kept" },
        { "4.49", "", Sid::changesBeforeBarlineOtherJumps, PropertyValue(false), "courtesy flags" },
        { "4.19", "", Sid::tiePlacementChord, PropertyValue(TiePlacement::INSIDE), "ties inside chords" },
        { "4.20", "", Sid::tiePlacementChord, tableDefault(Sid::tiePlacementChord), "ties from 4.20" },
    });
}

TEST(StyleFileTests, test_mode_keeps_the_tie_placement_of_old_files)
{
    // The static flag is set just around the read and cleared before the assertion. A failed
    // ASSERT returns at once and would leave the flag set for later tests.
    Quenor::testMode = true;
    const auto style = newFileStyle();
    const bool read = readText(*style, document("", "4.19"));
    Quenor::testMode = false;
    ASSERT_TRUE(read);
    // In test mode a 4.19 file keeps the default tie placement instead of moving ties inside
    // chords.
    EXPECT_EQ(style->value(Sid::tiePlacementChord), tableDefault(Sid::tiePlacementChord));
}

TEST(StyleFileTests, missing_version_counts_as_the_oldest_file)
{
    const auto style = newFileStyle();
    // With no version attribute, both the pre-4.00 skip of bracketDistance and the 4.19 tie
    // placement apply.
    ASSERT_TRUE(readText(*style, "<tessiva><Style><bracketDistance>0.4</bracketDistance></Style></tessiva>"));
    EXPECT_EQ(style->value(Sid::bracketDistance), tableDefault(Sid::bracketDistance));
    EXPECT_EQ(style->value(Sid::tiePlacementChord), PropertyValue(TiePlacement::INSIDE));
}

TEST(StyleFileTests, page_layout_of_old_files)
{
    struct Case {
        std::string layout;
        double width;
        double printable;
        bool twosided;
        double evenLeft;
        double oddLeft;
        const char* label;
    };
    // The page layout is given in units of 1/144 inch; len turns inches into that text.
    const double inch = 144.0;
    const auto len = [inch](double inches) { return std::to_string(inches * inch); };
    // The left margin the style already holds: the 15/25.4 default.
    const double styleLeft = 0.5905511811023623;
    // With no margins, the width is 1190.55/144 and the style's own margin is subtracted once.
    // Untyped margins of 1 and 0.5 on 8.5 give 7.0 and turn two-sided off. Even then odd blocks
    // give 8.5 - 1 - 0.25 = 7.25 from the odd margins, with two-sided on. An unknown child before
    // a margin leaves the default width with zero left margins and a printable width equal to the
    // width.
    const Case cases[] = {
        { "<page-width>1190.55</page-width><page-height>1683.78</page-height>", 1190.55 / inch,
          1190.55 / inch - styleLeft, true, styleLeft, styleLeft, "A4 without margins keeps the style's" },
        { "<page-width>" + len(8.5) + "</page-width><page-margins><left-margin>" + len(1)
          + "</left-margin><right-margin>" + len(0.5) + "</right-margin></page-margins>",
          8.5, 7.0, false, 1.0, 1.0, "margins without a type are both" },
        { "<page-width>" + len(8.5) + "</page-width><page-margins type=\"even\"><left-margin>" + len(0.5)
          + "</left-margin><right-margin>" + len(0.5) + "</right-margin></page-margins><page-margins type=\"odd\">"
          + "<left-margin>" + len(1) + "</left-margin><right-margin>" + len(0.25) + "</right-margin></page-margins>",
          8.5, 7.25, true, 0.5, 1.0, "even then odd" },
        { "<page-margins><foo>1</foo><top-margin>" + len(2) + "</top-margin></page-margins>", 8.267716535433072,
          8.267716535433072, false, 0.0, 0.0, "unknown child before a margin" },
    };
    StyleLogRecorder log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const auto style = newFileStyle();
        // Version 1.14 selects the page-layout reading. The tremoloStyle after it shows that the
        // page-layout element was consumed to its end.
        ASSERT_TRUE(readText(*style, document("<page-layout>" + c.layout + "</page-layout><tremoloStyle>1</tremoloStyle>",
                                              "1.14")));
        EXPECT_NEAR(style->value(Sid::pageWidth).value<double>(), c.width, 1e-9);
        EXPECT_NEAR(style->value(Sid::pagePrintableWidth).value<double>(), c.printable, 1e-9);
        EXPECT_NEAR(style->value(Sid::pageEvenLeftMargin).value<double>(), c.evenLeft, 1e-9);
        EXPECT_NEAR(style->value(Sid::pageOddLeftMargin).value<double>(), c.oddLeft, 1e-9);
        // The row holds a bool and keeps that type.
        EXPECT_EQ(style->value(Sid::pageTwosided).type(), P_TYPE::BOOL);
        EXPECT_EQ(style->value(Sid::pageTwosided).value<bool>(), c.twosided);
        EXPECT_EQ(style->value(Sid::tremoloStyle), PropertyValue(1));
    }
    // The first case's height of 1683.78 is about 11.69 inches.
    EXPECT_NEAR(1683.78 / inch, 11.69, 0.01);
}
