/*
 * Checks TConv conversions between engraving value types and their file tokens, user-facing names
 * and glyphs, along with easing factors, easing curves and the multimeasure-rest element sets.
 * Most tests run table-driven cases and, through the LoggedTest fixture, count log lines by
 * substring. This pins both the returned value and how many assertion or bad-value lines a miss
 * produces. Counts grow over the whole test, so a check either takes a snapshot before a call or
 * expects a running total.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engraving/types/symid.h"
#include "engraving/types/mmrestelementtypes.h"
#include "engraving/types/pitchvalue.h"
#include "engraving/types/typesconv.h"

#include "typesconv_testsupport.h"

using namespace tes::engraving;
using namespace tes::engraving::typestests;
using namespace orva;

namespace {
class TypesConvValuesTests : public LoggedTest
{
};
}

TEST_F(TypesConvValuesTests, align_and_ornament_interval_texts)
{
    setLevel(ivra::logger::Level::Debug);
    // Both halves differ from the parsed cases, so each case shows which half fell back to the
    // default.
    const Align def { AlignH::RIGHT, AlignV::BASELINE };
    struct Case {
        const char16_t* text;
        Align expected;
        size_t asserts;
        size_t badValueLines;
    };
    // Text with exactly two comma-separated parts has each part looked up on its own: a part that
    // misses adds one assertion line and keeps that half of the default, so "left," gives LEFT
    // with BASELINE. Lookups are case-sensitive and untrimmed, so "Left,Top" misses twice and "
    // left,top" keeps RIGHT. Any other number of parts logs one bad-value line and returns the
    // whole default.
    const Case cases[] = {
        { u"center,center", { AlignH::HCENTER, AlignV::VCENTER }, 0, 0 },
        { u"left,top", { AlignH::LEFT, AlignV::TOP }, 0, 0 },
        { u"left,", { AlignH::LEFT, AlignV::BASELINE }, 1, 0 },
        { u",bottom", { AlignH::RIGHT, AlignV::BOTTOM }, 1, 0 },
        { u"Left,Top", def, 2, 0 },
        { u" left,top", { AlignH::RIGHT, AlignV::TOP }, 1, 0 },
        { u"left", def, 0, 1 },
        { u"left,top,center", def, 0, 1 },
        { u"", def, 0, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(String(c.text).toStdString());
        // Counts accumulate over the test, so each case compares the growth across its own call.
        const size_t assertsBefore = count("ASSERT FAILED:    it != cont.cend()");
        const size_t badBefore = count("bad align value: ");
        EXPECT_EQ(TConv::fromXml(String(c.text), def), c.expected);
        EXPECT_EQ(count("ASSERT FAILED:    it != cont.cend()") - assertsBefore, c.asserts);
        EXPECT_EQ(count("bad align value: ") - badBefore, c.badValueLines);
    }
    // The bad-value line carries the rejected text itself.
    EXPECT_EQ(count("bad align value: left,top,center"), 1u);
    EXPECT_EQ(str(TConv::toXml(Align { AlignH::HCENTER, AlignV::VCENTER })), "center,center");
    EXPECT_EQ(str(TConv::toXml(Align { AlignH::JUSTIFY, AlignV::BASELINE })), "justify,baseline");

    const OrnamentInterval major { IntervalStep::SECOND, IntervalType::MAJOR };
    EXPECT_EQ(str(TConv::toXml(major)), "second,major");
    EXPECT_EQ(TConv::fromXml(String(u"third,minor"), major), (OrnamentInterval { IntervalStep::THIRD, IntervalType::MINOR }));
    // An unknown step comes back as SECOND, the default's step, while the known quality still
    // applies.
    EXPECT_EQ(TConv::fromXml(String(u"ninth,augmented"), major), (OrnamentInterval { IntervalStep::SECOND, IntervalType::AUGMENTED }));
    // A single part is rejected whole, logged, and the whole default is returned.
    EXPECT_EQ(TConv::fromXml(String(u"third"), major), major);
    EXPECT_EQ(count("bad ornament interval value: third"), 1u);
    EXPECT_EQ(TConv::fromXml("octave", IntervalStep::UNISON), IntervalStep::OCTAVE);
    EXPECT_EQ(TConv::fromXml("diminished", IntervalType::AUTO), IntervalType::DIMINISHED);
    // The default interval is a second of automatic quality.
    EXPECT_EQ(OrnamentInterval(), (OrnamentInterval { IntervalStep::SECOND, IntervalType::AUTO }));
}

TEST_F(TypesConvValuesTests, integer_lists)
{
    const std::vector<int> def { 9, 9 };
    struct Case {
        const char16_t* text;
        std::vector<int> expected;
    };
    // Text is split on commas, each piece is trimmed and empty pieces are skipped, so "1, 2,,3"
    // gives 1, 2, 3. One unparsable piece, such as "x" or "2 3", returns the whole default. An
    // empty text or a lone comma gives an empty list rather than the default.
    const Case cases[] = {
        { u"1, 2,,3", { 1, 2, 3 } },
        { u" -4 ,5", { -4, 5 } },
        { u"1,x,3", def },
        { u"1,2 3", def },
        { u"", {} },
        { u",", {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(String(c.text).toStdString());
        EXPECT_EQ(TConv::fromXml(String(c.text), def), c.expected);
    }
    EXPECT_EQ(str(TConv::toXml(std::vector<int> { 1, -2, 30 })), "1,-2,30");
    EXPECT_EQ(str(TConv::toXml(std::vector<int> {})), "");

    // Sizes travel through 32-bit ints.
    EXPECT_EQ(str(TConv::toXml(std::vector<size_t> { 0, 7, 0x100000005 })), "0,7,5");
    // As with 0x100000005 written as 5, reading goes through int: -1 becomes the largest size_t,
    // and a bad piece still returns the default.
    EXPECT_EQ(TConv::fromXml(String(u"3,-1"), std::vector<size_t> {}), (std::vector<size_t> { 3, static_cast<size_t>(-1) }));
    EXPECT_EQ(TConv::fromXml(String(u"q"), std::vector<size_t> { 4 }), (std::vector<size_t> { 4 }));
}

TEST_F(TypesConvValuesTests, pitch_points_and_tempi)
{
    // Written as an element with three attributes, with the vibrato flag as 0 or 1.
    EXPECT_EQ(str(TConv::toXml(PitchValue(60, 100, false))), "point time=\"60\" pitch=\"100\" vibrato=\"0\"");
    EXPECT_EQ(str(TConv::toXml(PitchValue(-5, 0, true))), "point time=\"-5\" pitch=\"0\" vibrato=\"1\"");

    // The second argument is the number of decimals, and trailing zeros are dropped, so 2.0 with
    // six decimals writes "2".
    EXPECT_EQ(str(TConv::toXml(BeatsPerSecond(2.0), 6)), "2");
    EXPECT_EQ(str(TConv::toXml(BeatsPerSecond(1.333333333), 3)), "1.333");
    // Reading takes the leading number and ignores trailing text such as "bps"; text with no
    // leading number returns the default 4.0.
    EXPECT_DOUBLE_EQ(TConv::fromXml("1.5", BeatsPerSecond(4.0)).val(), 1.5);
    EXPECT_DOUBLE_EQ(TConv::fromXml("2.5bps", BeatsPerSecond(4.0)).val(), 2.5);
    EXPECT_DOUBLE_EQ(TConv::fromXml("fast", BeatsPerSecond(4.0)).val(), 4.0);
}

TEST_F(TypesConvValuesTests, dynamics)
{
    struct Case {
        DynamicType type;
        const char* token;
        SymId sym;
        const char* name;
    };
    // Each row is checked both ways: token, glyph, user name with its translation context,
    // translated name and acceptance by dynamicValid. PF, SFFF and SFFFZ share noSym with OTHER.
    const Case cases[] = {
        { DynamicType::OTHER, "other-dynamics", SymId::noSym, "Other dynamic" },
        { DynamicType::PPPPPP, "pppppp", SymId::dynamicPPPPPP, "pppppp (Pianissississississimo)" },
        { DynamicType::MF, "mf", SymId::dynamicMF, "mf (Mezzo-forte)" },
        { DynamicType::PF, "pf", SymId::noSym, "pf (Pianoforte)" },
        { DynamicType::SF, "sf", SymId::dynamicSforzando1, "sf (Sforzando)" },
        { DynamicType::SFFF, "sfff", SymId::noSym, "sfff (Sforzando)" },
        { DynamicType::SFFFZ, "sfffz", SymId::noSym, "sfffz (Sforzato)" },
        { DynamicType::RFZ, "rfz", SymId::dynamicRinforzando2, "rfz (Rinforzando)" },
        { DynamicType::RF, "rf", SymId::dynamicRinforzando1, "rf (Rinforzando)" },
        { DynamicType::R, "r", SymId::dynamicRinforzando, "r (Rinforzando)" },
        { DynamicType::S, "s", SymId::dynamicSforzando, "s (Sforzando)" },
        { DynamicType::N, "n", SymId::dynamicNiente, "n (Niente)" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.token);
        EXPECT_EQ(str(TConv::toXml(c.type)), c.token);
        EXPECT_EQ(TConv::symId(c.type), c.sym);
        EXPECT_EQ(str(TConv::userName(c.type)), c.name);
        EXPECT_EQ(std::string(TConv::userName(c.type).context), "engraving/dynamictype");
        EXPECT_EQ(str(TConv::translatedUserName(c.type)), c.name);
        EXPECT_TRUE(TConv::dynamicValid(AsciiStringView(c.token)));
    }
    // The first row with a glyph answers: noSym is OTHER, not one of the four
    // dynamics without a glyph of their own.
    EXPECT_EQ(TConv::dynamicType(SymId::noSym), DynamicType::OTHER);
    EXPECT_EQ(TConv::dynamicType(SymId::dynamicSforzato), DynamicType::SFZ);
    // Validity is case-sensitive, and an empty token is rejected.
    EXPECT_FALSE(TConv::dynamicValid("MF"));
    EXPECT_FALSE(TConv::dynamicValid(""));
    // None of the valid lookups above writes a log line.
    EXPECT_EQ(lineCount(), 0u);

    // A glyph without a dynamic and the count member miss with the assertion.
    EXPECT_EQ(TConv::dynamicType(SymId::noteheadBlack), DynamicType::OTHER);
    EXPECT_EQ(TConv::symId(DynamicType::LAST), SymId::noSym);
    EXPECT_TRUE(TConv::toXml(DynamicType::LAST).empty());
    EXPECT_TRUE(TConv::userName(DynamicType::LAST).str.empty());
    // One assertion line from each of the four lookups just above.
    EXPECT_EQ(count("ASSERT FAILED:    it != DYNAMIC_TYPES.cend()"), 4u);
}

TEST_F(TypesConvValuesTests, dynamic_from_its_glyph_text)
{
    // Builds markup by wrapping each glyph name in sym tags and concatenating the results without
    // separators.
    auto sym = [](std::initializer_list<const char*> glyphs) {
        std::string text;
        for (const char* g : glyphs) {
            text += std::string("<sym>") + g + "</sym>";
        }
        return text;
    };
    struct Case {
        std::string text;
        DynamicType expected;
        const char* label;
    };
    // Only a whole glyph sequence belonging to a dynamic with text is recognised: six piano glyphs
    // give PPPPPP, seven give OTHER, and a bare token without tags also gives OTHER.
    const Case cases[] = {
        { sym({ "dynamicMezzo", "dynamicForte" }), DynamicType::MF, "mf" },
        { sym({ "dynamicPiano", "dynamicPiano", "dynamicPiano", "dynamicPiano", "dynamicPiano", "dynamicPiano" }), DynamicType::PPPPPP,
          "pppppp" },
        { sym({ "dynamicForte", "dynamicForte", "dynamicForte", "dynamicForte", "dynamicForte", "dynamicForte" }), DynamicType::FFFFFF,
          "ffffff" },
        { sym({ "dynamicSforzando", "dynamicForte", "dynamicPiano", "dynamicPiano" }), DynamicType::SFPP, "sfpp" },
        { sym({ "dynamicRinforzando", "dynamicForte", "dynamicZ" }), DynamicType::RFZ, "rfz" },
        { sym({ "dynamicForte", "dynamicZ" }), DynamicType::FZ, "fz" },
        { sym({ "dynamicNiente" }), DynamicType::N, "n" },
        // sfff and sfffz have no text: they read as OTHER
        { sym({ "dynamicSforzando", "dynamicForte", "dynamicForte", "dynamicForte" }), DynamicType::OTHER, "sfff" },
        { sym({ "dynamicPiano", "dynamicPiano", "dynamicPiano", "dynamicPiano", "dynamicPiano", "dynamicPiano", "dynamicPiano" }),
          DynamicType::OTHER, "seven p" },
        { "mf", DynamicType::OTHER, "plain token" },
        { "", DynamicType::OTHER, "empty" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(TConv::dynamicType(AsciiStringView(c.text.c_str(), c.text.size())), c.expected);
    }
    // Misses here return OTHER quietly, with no assertion line.
    EXPECT_EQ(lineCount(), 0u);
}

TEST_F(TypesConvValuesTests, easing_factor_at_the_quarter_points)
{
    struct Case {
        ChangeMethod method;
        float at0;
        float at25;
        float at50;
        float at75;
        float at100;
        const char* label;
    };
    // Worked value: exponential at 0.5 is 1 - 2^(-10 * 0.5) = 1 - 1/32 = 0.96875, the formula
    // spelled out in the next test. A method value past the known ones gives 1 at every position,
    // including 0.
    const Case cases[] = {
        { ChangeMethod::NORMAL, 0.0f, 0.25f, 0.5f, 0.75f, 1.0f, "normal" },
        { ChangeMethod::EXPONENTIAL, 0.0f, 0.8232233f, 0.96875f, 0.9944757f, 1.0f, "exponential" },
        { ChangeMethod::EASE_IN, 0.0f, 0.0317542f, 0.1339746f, 0.3385622f, 1.0f, "ease in" },
        { ChangeMethod::EASE_OUT, 0.0f, 0.6614378f, 0.8660254f, 0.9682459f, 1.0f, "ease out" },
        { ChangeMethod::EASE_IN_OUT, 0.0f, 0.0669873f, 0.5f, 0.9330127f, 1.0f, "ease in out" },
        { static_cast<ChangeMethod>(5), 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, "unknown method" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The ends are exact; the quarter points agree to the seven decimals given.
        EXPECT_EQ(easingFactor(0.0f, c.method), c.at0);
        EXPECT_NEAR(easingFactor(0.25f, c.method), c.at25, 1e-7);
        EXPECT_NEAR(easingFactor(0.5f, c.method), c.at50, 1e-7);
        EXPECT_NEAR(easingFactor(0.75f, c.method), c.at75, 1e-7);
        EXPECT_EQ(easingFactor(1.0f, c.method), c.at100);
    }
    // Both middle values are exact in float, so they are compared without tolerance.
    EXPECT_EQ(easingFactor(0.5f, ChangeMethod::EXPONENTIAL), 0.96875f);
    EXPECT_EQ(easingFactor(0.5f, ChangeMethod::EASE_IN_OUT), 0.5f);
}

TEST_F(TypesConvValuesTests, exponential_easing_snaps_to_one_only_near_the_end)
{
    // At this position and above, the exponential factor returns the position itself rather than
    // the formula.
    const float threshold = 0.999999046f;
    EXPECT_EQ(easingFactor(threshold, ChangeMethod::EXPONENTIAL), threshold);
    EXPECT_EQ(easingFactor(std::nextafter(threshold, 1.0f), ChangeMethod::EXPONENTIAL), std::nextafter(threshold, 1.0f));
    // One float lower, the formula applies and its result differs from the position, so the switch
    // is pinned on both sides.
    const float below = std::nextafter(threshold, 0.0f);
    const float formula = static_cast<float>(1.0 - std::pow(2.0, static_cast<double>(-10.0f * below)));
    EXPECT_EQ(easingFactor(below, ChangeMethod::EXPONENTIAL), formula);
    EXPECT_NE(formula, below);
    // Positions are not clamped.
    EXPECT_EQ(easingFactor(-0.5f, ChangeMethod::EXPONENTIAL), -31.0f);
    // Exponential at -0.5 gives 1 - 2^5 = -31, and NORMAL returns 1.5 unchanged.
    EXPECT_EQ(easingFactor(1.5f, ChangeMethod::NORMAL), 1.5f);
}

TEST_F(TypesConvValuesTests, easing_value_curves)
{
    // A curve has steps + 1 points carrying amplitude times the factor: with 960 ticks and 4 steps
    // they fall every 240 ticks, 25 apart for NORMAL. With 2 ticks and 4 steps, the five points
    // land on only three keys. The map keeps 0, 50 and 100, and loses 25 and 75.
    EXPECT_EQ(TConv::easingValueCurve(960, 4, 100, ChangeMethod::NORMAL),
              (std::map<int, int> { { 0, 0 }, { 240, 25 }, { 480, 50 }, { 720, 75 }, { 960, 100 } }));
    // More steps than ticks: points share keys and the earlier point stays.
    EXPECT_EQ(TConv::easingValueCurve(2, 4, 100, ChangeMethod::NORMAL),
              (std::map<int, int> { { 0, 0 }, { 1, 50 }, { 2, 100 } }));
    // Zero or negative steps give no points at all, not even the start and the end.
    EXPECT_TRUE(TConv::easingValueCurve(960, 0, 100, ChangeMethod::NORMAL).empty());
    EXPECT_TRUE(TConv::easingValueCurve(960, -3, 100.0, ChangeMethod::NORMAL).empty());
    // The exponential curve still ends exactly at the amplitude because the factor at 1 is exactly
    // 1.
    EXPECT_EQ(TConv::easingValueCurve(960, 4, 100, ChangeMethod::EXPONENTIAL).at(960), 100);
    // An unknown method has factor 1 everywhere, so every point, tick 0 included, carries the full
    // amplitude.
    for (const auto& [tick, value] : TConv::easingValueCurve(960, 4, 64, static_cast<ChangeMethod>(9))) {
        EXPECT_EQ(value, 64) << tick;
    }

    // The double overload keeps fractional values; two steps give ticks 0, 50 and 100, and
    // ease-in-out gives half the amplitude at the middle.
    const std::map<int, double> curve = TConv::easingValueCurve(100, 2, 10.0, ChangeMethod::EASE_IN_OUT);
    ASSERT_EQ(curve.size(), 3u);
    EXPECT_DOUBLE_EQ(curve.at(50), 5.0);
    EXPECT_DOUBLE_EQ(curve.at(100), 10.0);

    // Amplitudes at the end of the int range do not overflow.
    EXPECT_EQ(TConv::easingValueCurve(10, 1, std::numeric_limits<int>::max(), ChangeMethod::NORMAL).at(10),
              std::numeric_limits<int>::max());
}

TEST_F(TypesConvValuesTests, chord_line_names_by_variant)
{
    struct Case {
        ChordLineType type;
        bool straight;
        bool wavy;
        const char* name;
    };
    // Straight selects the slide names and wavy adds the rough variant; NOTYPE gives an empty name
    // under any flags and logs nothing.
    const Case cases[] = {
        { ChordLineType::FALL, false, false, "Fall" },
        { ChordLineType::FALL, true, false, "Slide out down" },
        { ChordLineType::FALL, true, true, "Slide out down (rough)" },
        { ChordLineType::SCOOP, true, true, "Slide in below (rough)" },
        { ChordLineType::PLOP, true, false, "Slide in above" },
        { ChordLineType::NOTYPE, false, false, "" },
        { ChordLineType::NOTYPE, true, true, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(str(TConv::userName(c.type, c.straight, c.wavy)), c.name);
    }
    EXPECT_EQ(lineCount(), 0u);

    // wavy without straight has no row
    EXPECT_TRUE(TConv::userName(ChordLineType::DOIT, false, true).str.empty());
    // A type value past the table also misses; together with the wavy-only lookup it makes the two
    // assertion lines.
    EXPECT_TRUE(TConv::userName(static_cast<ChordLineType>(5), false, false).str.empty());
    EXPECT_EQ(count("ASSERT FAILED:    it != cont.cend()"), 2u);

    // Chord line types are written and read as their numeric value, not as a name.
    EXPECT_EQ(str(TConv::toXml(ChordLineType::SCOOP)), "4");
    EXPECT_EQ(TConv::fromXml("4", ChordLineType::NOTYPE), ChordLineType::SCOOP);
}

TEST_F(TypesConvValuesTests, key_names)
{
    struct Case {
        Key key;
        bool atonal;
        bool custom;
        const char* name;
    };
    // Atonal takes precedence over custom and over the key, even an INVALID one; custom applies
    // only when not atonal. Names use the Unicode flat and sharp signs.
    const Case cases[] = {
        { Key::C_B, false, false, "C\u266d major / A\u266d minor" },
        { Key::E_B, false, false, "E\u266d major / C minor" },
        { Key::C, false, false, "C major / A minor" },
        { Key::C_S, false, false, "C\u266f major / A\u266f minor" },
        { Key::C, true, false, "Open / Atonal" },
        { Key::C, true, true, "Open / Atonal" },
        { Key::G, false, true, "Custom" },
        { Key::INVALID, true, false, "Open / Atonal" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(str(TConv::userName(c.key, c.atonal, c.custom)), c.name);
        EXPECT_EQ(str(TConv::translatedUserName(c.key, c.atonal, c.custom)), c.name);
        // Every key name uses the same context, unlike dynamics and embellishments.
        EXPECT_EQ(std::string(TConv::userName(c.key, c.atonal, c.custom).context), "engraving");
    }
    EXPECT_EQ(lineCount(), 0u);
}

TEST_F(TypesConvValuesTests, key_outside_the_key_range_gives_an_empty_name)
{
    // Values outside the key range on both sides give empty names; five keys with two calls each
    // make the ten assertion lines.
    for (int key : { -8, 8, 15, -128, 127 }) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(TConv::userName(static_cast<Key>(key), false, false).str.empty());
        EXPECT_TRUE(TConv::translatedUserName(static_cast<Key>(key), false, false).empty());
    }
    EXPECT_EQ(count("ASSERT FAILED:"), 10u);
}

TEST_F(TypesConvValuesTests, drum_and_accidental_names)
{
    EXPECT_EQ(str(TConv::userName(DrumNum { 27 })), "High Q");
    EXPECT_EQ(str(TConv::userName(DrumNum { 73 })), "Short G\u00fciro");
    EXPECT_EQ(str(TConv::userName(DrumNum { 91 })), "Snare (Rim shot)");
    EXPECT_EQ(str(TConv::userName(DrumNum { 102 })), "Cowbell High");
    EXPECT_EQ(lineCount(), 0u);
    // Numbers below 27, above 102 and in the gaps at 88, 92 and 100 all miss, each adding one
    // assertion line.
    for (int n : { 0, 26, 88, 92, 100, 103, 255 }) {
        SCOPED_TRACE(n);
        EXPECT_TRUE(TConv::userName(DrumNum { static_cast<uint8_t>(n) }).empty());
    }
    EXPECT_EQ(count("ASSERT FAILED:    it != DRUMPITCHS.cend()"), 7u);

    struct Case {
        AccidentalVal value;
        const char* name;
        const char* fullName;
    };
    // Values past triple sharp or triple flat give empty names without logging, unlike the table
    // lookups above; the second argument selects the spelled-out name.
    const Case cases[] = {
        { AccidentalVal::SHARP3, "triple \u266f", "triple sharp" },
        { AccidentalVal::NATURAL, "\u266e", "natural" },
        { AccidentalVal::FLAT, "\u266d", "flat" },
        { AccidentalVal::FLAT3, "triple \u266d", "triple flat" },
        { static_cast<AccidentalVal>(4), "", "" },
        { static_cast<AccidentalVal>(-4), "", "" },
    };
    // Snapshot so the check can show these lookups add no lines.
    const size_t before = lineCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fullName);
        EXPECT_STREQ(TConv::userName(c.value, false), c.name);
        EXPECT_STREQ(TConv::userName(c.value, true), c.fullName);
    }
    EXPECT_EQ(lineCount(), before);
}

TEST_F(TypesConvValuesTests, articulation_texts)
{
    struct Case {
        ArticulationTextType type;
        const char* token;
        const char* text;
        const char* name;
    };
    // Token, displayed text and user name are three separate columns: PL is written "PL", shown as
    // "Pl" and named "Pluck". NO_TEXT gives empty values with no log.
    const Case cases[] = {
        { ArticulationTextType::SLAP, "Slap", "S", "Slap" },
        { ArticulationTextType::PL, "PL", "Pl", "Pluck" },
        { ArticulationTextType::VIB, "VIB", "vib.", "Vibrato" },
        { ArticulationTextType::NO_TEXT, "", "", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.token);
        EXPECT_EQ(str(TConv::toXml(c.type)), c.token);
        EXPECT_EQ(str(TConv::text(c.type)), c.text);
        EXPECT_EQ(str(TConv::userName(c.type)), c.name);
    }
    EXPECT_EQ(std::string(TConv::userName(ArticulationTextType::SB).context), "engraving/sym");
    EXPECT_EQ(lineCount(), 0u);

    // An out-of-range value makes each of the three lookups below assert once.
    const auto missing = static_cast<ArticulationTextType>(9);
    EXPECT_TRUE(TConv::toXml(missing).empty());
    EXPECT_TRUE(TConv::text(missing).empty());
    EXPECT_TRUE(TConv::userName(missing).str.empty());
    EXPECT_EQ(count("ASSERT FAILED:    it != ARTICULATIONTEXT_TYPES.cend()"), 3u);
}

TEST_F(TypesConvValuesTests, bagpipe_embellishments)
{
    // Valid indices are 0 to 213. Rows may share a name, as 9 and 38 or 51 and 52 do, and differ
    // only in their notes.
    EXPECT_EQ(TConv::embellishmentsCount(), 214u);
    struct Case {
        int index;
        const char* name;
        StringList notes;
    };
    const Case cases[] = {
        { 0, "Single grace low G", { u"LG" } },
        { 9, "Double grace", { u"D", u"LG" } },
        { 38, "Double grace", { u"HA", u"HG" } },
        { 51, "Half strike on D", { u"D", u"LG" } },
        { 52, "Half strike on D", { u"D", u"C" } },
        { 150, "Birl", { u"HA", u"LA", u"LG", u"LA", u"LG" } },
        { 213, "Thumb triple strike on high G", { u"HA", u"HG", u"F", u"HG", u"F", u"HG", u"F" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        const EmbellishmentType e { static_cast<uint8_t>(c.index) };
        EXPECT_EQ(str(TConv::userName(e)), c.name);
        EXPECT_EQ(std::string(TConv::userName(e).context), "engraving/bagpipeembellishment");
        EXPECT_EQ(str(TConv::translatedUserName(e)), c.name);
        EXPECT_EQ(TConv::embellishmentNotes(e), c.notes);
    }
    EXPECT_EQ(lineCount(), 0u);
}

// A file may carry any index up to 255; rows end at 213.
TEST_F(TypesConvValuesTests, embellishment_index_past_the_table_gives_empty_results)
{
    // Two indices times three lookups give the six assertion lines.
    for (int index : { 214, 255 }) {
        SCOPED_TRACE(index);
        const EmbellishmentType e { static_cast<uint8_t>(index) };
        EXPECT_TRUE(TConv::userName(e).str.empty());
        EXPECT_TRUE(TConv::translatedUserName(e).empty());
        EXPECT_TRUE(TConv::embellishmentNotes(e).empty());
    }
    EXPECT_EQ(count("ASSERT FAILED:"), 6u);
}

TEST_F(TypesConvValuesTests, text_style_old_names)
{
    struct Case {
        const char* tag;
        TextStyleType expected;
    };
    // Old spellings, current names and numeric tags all map to a style: "poet" and "Lyricist"
    // reach the same style, and "Technique" maps to EXPRESSION.
    const Case cases[] = {
        { "poet", TextStyleType::LYRICIST },
        { "Lyricist", TextStyleType::LYRICIST },
        { "tempo change", TextStyleType::TEMPO_CHANGE },
        { "Technique", TextStyleType::EXPRESSION },
        { "12", TextStyleType::DYNAMICS },
        { "26", TextStyleType::STAFF },
        { "Staff", TextStyleType::STAFF },
        { "Instrument Name (Short)", TextStyleType::INSTRUMENT_SHORT },
        { "Lyrics Even Lines", TextStyleType::LYRICS_EVEN },
        { "Note-anchored Line", TextStyleType::NOTELINE },
        { "User-1", TextStyleType::USER1 },
        { "User-12", TextStyleType::USER12 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        EXPECT_EQ(TConv::fromXml(AsciiStringView(c.tag), TextStyleType::DEFAULT), c.expected);
    }
    EXPECT_EQ(lineCount(), 0u);
}

TEST_F(TypesConvValuesTests, unknown_text_style_is_a_logged_miss_not_a_program_error)
{
    // Tags must match exactly: a case or underscore difference misses, logs one not-found line and
    // returns the caller's default.
    EXPECT_EQ(TConv::fromXml("STAFF", TextStyleType::TITLE), TextStyleType::TITLE);
    EXPECT_EQ(TConv::fromXml("tempo_change", TextStyleType::TITLE), TextStyleType::TITLE);
    EXPECT_EQ(count("not found type for tag: STAFF"), 1u);
    EXPECT_EQ(count("not found type for tag: tempo_change"), 1u);
    // The miss is logged as not found and not as unreachable, and these two lines are the only
    // ones.
    EXPECT_EQ(count("UNREACHABLE"), 0u);
    EXPECT_EQ(lineCount(), 2u);
}

TEST_F(TypesConvValuesTests, symbols_by_glyph_name)
{
    // Glyph names are case-sensitive, and a miss returns the default without logging.
    EXPECT_EQ(TConv::fromXml("dynamicPiano", SymId::space), SymId::dynamicPiano);
    EXPECT_EQ(str(TConv::toXml(SymId::dynamicPiano)), "dynamicPiano");
    // The written name can differ from the enum name, as here with a leading digit.
    EXPECT_EQ(str(TConv::toXml(SymId::fourStringTabClef)), "4stringTabClef");
    EXPECT_EQ(TConv::fromXml("dynamicpiano", SymId::space), SymId::space);
    EXPECT_EQ(str(TConv::translatedUserName(SymId::noteheadBlack)), "Black notehead");
    EXPECT_EQ(lineCount(), 0u);

    // The count value and -1 both fall outside the table and assert once each.
    EXPECT_TRUE(TConv::toXml(static_cast<SymId>(kSymidCount)).empty());
    EXPECT_TRUE(TConv::translatedUserName(static_cast<SymId>(-1)).empty());
    EXPECT_EQ(count("ASSERT FAILED:"), 2u);
}

TEST_F(TypesConvValuesTests, multimeasure_rest_annotation_sets)
{
    // 17 = 2 + 14 + 1: the loops below show both breaking sets inside the cloned set and disjoint
    // from each other, so with play-count text the cloned set is exactly their union.
    EXPECT_EQ(MMREST_CLONED_ANNOTATION_TYPES.size(), 17u);
    EXPECT_EQ(MMREST_ALWAYS_BREAKING_TYPES.size(), 2u);
    EXPECT_EQ(MMREST_BREAKING_IF_SHOWN_TYPES.size(), 14u);

    // The cloned set is the two breaking sets and play-count texts.
    for (ElementType t : MMREST_ALWAYS_BREAKING_TYPES) {
        EXPECT_TRUE(MMREST_CLONED_ANNOTATION_TYPES.count(t)) << int(t);
        EXPECT_FALSE(MMREST_BREAKING_IF_SHOWN_TYPES.count(t)) << int(t);
    }
    for (ElementType t : MMREST_BREAKING_IF_SHOWN_TYPES) {
        EXPECT_TRUE(MMREST_CLONED_ANNOTATION_TYPES.count(t)) << int(t);
    }
    EXPECT_TRUE(MMREST_CLONED_ANNOTATION_TYPES.count(ElementType::PLAY_COUNT_TEXT));
    EXPECT_FALSE(MMREST_ALWAYS_BREAKING_TYPES.count(ElementType::PLAY_COUNT_TEXT));
    EXPECT_FALSE(MMREST_BREAKING_IF_SHOWN_TYPES.count(ElementType::PLAY_COUNT_TEXT));
    EXPECT_TRUE(MMREST_ALWAYS_BREAKING_TYPES.count(ElementType::TEMPO_TEXT));
    EXPECT_TRUE(MMREST_ALWAYS_BREAKING_TYPES.count(ElementType::REHEARSAL_MARK));
    EXPECT_TRUE(MMREST_BREAKING_IF_SHOWN_TYPES.count(ElementType::STAFF_TEXT));
    EXPECT_FALSE(MMREST_CLONED_ANNOTATION_TYPES.count(ElementType::LYRICS));
}
