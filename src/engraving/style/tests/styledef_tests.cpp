/*
 * Checks the style definition table StyleDef::styleValues against the Sid enumeration. Row i must
 * carry id i, and every key must match its enumerator name through the meta-object in both
 * directions. Keys must be unique ASCII identifiers, and the rows per value type must match fixed
 * counts. The tests also check sampled defaults, the bit-exact page defaults, the three parallel
 * line-style runs and the ids of landmark rows. defRow and key are small lookups that every test
 * shares; defRow is only correct because the first test proves the row order.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <set>
#include <string>

#include <QMetaEnum>

#include "engraving/style/styledef.h"
#include "engraving/types/types.h"

using namespace tes::engraving;
using namespace orva;

namespace {
// Indexes the table by the id's integer value. This gives the row of that id only because row i is
// checked to carry id i.
const StyleDef::StyleValue& defRow(Sid sid)
{
    return StyleDef::styleValues[static_cast<size_t>(sid)];
}

// Builds the key from the name's ASCII bytes and its size, so the result does not depend on a
// terminating zero.
std::string key(const StyleDef::StyleValue& r)
{
    return std::string(r.name().ascii(), r.name().size());
}
}

TEST(StyleDefTests, row_n_is_the_row_of_id_n)
{
    // The table holds one row per id: 1972 rows. Sid::STYLES equals that count, and Sid::NOSTYLE
    // sits below the range at -1.
    ASSERT_EQ(StyleDef::styleValues.size(), 1972u);
    EXPECT_EQ(static_cast<int>(Sid::NOSTYLE), -1);
    EXPECT_EQ(static_cast<int>(Sid::STYLES), 1972);
    // Row i must carry id i. ASSERT stops at the first mismatch instead of reporting every shifted
    // row after it.
    for (size_t i = 0; i < StyleDef::styleValues.size(); ++i) {
        ASSERT_EQ(static_cast<size_t>(StyleDef::styleValues[i].styleIdx()), i);
    }
}

// Every key resolves to its id through the meta-object and back, both ways, so
// the plugin interface and the files agree with the table.
TEST(StyleDefTests, key_and_enumerator_name_agree_for_every_id)
{
    const QMetaEnum me = QMetaEnum::fromType<Sid>();
    ASSERT_TRUE(me.isValid());
    // The 1974 enumerators are the 1972 ids plus NOSTYLE and STYLES.
    EXPECT_EQ(me.keyCount(), 1974);
    EXPECT_EQ(me.keyToValue("NOSTYLE"), -1);
    EXPECT_EQ(me.keyToValue("STYLES"), 1972);

    for (const StyleDef::StyleValue& r : StyleDef::styleValues) {
        const std::string k = key(r);
        const int id = static_cast<int>(r.styleIdx());
        SCOPED_TRACE(k);
        // valueToKey must return exactly the table's key, so the plugin-facing enumerator and the
        // file key are spelt alike.
        const char* name = me.valueToKey(id);
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(std::string(name), k);
        bool ok = false;
        // Lookup in the other direction must succeed, set ok, and give the row's own id.
        EXPECT_EQ(me.keyToValue(k.c_str(), &ok), id);
        EXPECT_TRUE(ok);
    }

    bool ok = true;
    // Lookup is case-sensitive: the capitalised form of a real key fails and returns -1. ok starts
    // true here, so clearing it is observable.
    EXPECT_EQ(me.keyToValue("PageWidth", &ok), -1);
    EXPECT_FALSE(ok);
}

TEST(StyleDefTests, keys_are_unique_ascii_identifiers)
{
    std::set<std::string> seen;
    size_t longest = 0;
    std::string longestKey;
    for (const StyleDef::StyleValue& r : StyleDef::styleValues) {
        const std::string k = key(r);
        SCOPED_TRACE(k);
        // front() on an empty key would be undefined, so emptiness is asserted before the
        // character checks.
        ASSERT_FALSE(k.empty());
        // Characters are cast to unsigned char before the ctype calls, which are undefined for
        // negative char values. The first character must be a lowercase letter.
        EXPECT_TRUE(std::islower(static_cast<unsigned char>(k.front())));
        for (char c : k) {
            EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)));
        }
        // set::insert reports false in second for a key already seen, which flags the duplicate.
        EXPECT_TRUE(seen.insert(k).second) << "duplicate key";
        // The strict comparison keeps the first key of the greatest length when several share it.
        if (k.size() > longest) {
            longest = k.size();
            longestKey = k;
        }
    }
    // The longest key is 48 characters, and naming the key pins which row holds it.
    EXPECT_EQ(longest, 48u);
    EXPECT_EQ(longestKey, "alwaysShowSquareBracketsWhenEmptyStavesAreHidden");
}

// The value type of a setting is the type of its default; the counts per type
// catch a row transcribed with the wrong type.
TEST(StyleDefTests, rows_per_value_type)
{
    // These counts add up to 1972, the number of rows, so every row must fall under one of these
    // types.
    const std::map<P_TYPE, int> expected = {
        { P_TYPE::BOOL, 255 }, { P_TYPE::INT, 210 }, { P_TYPE::REAL, 299 }, { P_TYPE::STRING, 146 },
        { P_TYPE::POINT, 119 }, { P_TYPE::SCALE, 3 }, { P_TYPE::SPATIUM, 499 }, { P_TYPE::COLOR, 217 },
        { P_TYPE::GLISSANDO_STYLE, 2 }, { P_TYPE::GLISSANDO_TYPE, 1 }, { P_TYPE::ALIGN, 74 },
        { P_TYPE::ALIGN_H, 71 }, { P_TYPE::PLACEMENT_V, 39 }, { P_TYPE::DIRECTION_V, 2 },
        { P_TYPE::TIE_PLACEMENT, 2 }, { P_TYPE::TIE_DOTS_PLACEMENT, 1 }, { P_TYPE::TIME_SIG_PLACEMENT, 1 },
        { P_TYPE::TIME_SIG_STYLE, 3 }, { P_TYPE::TIME_SIG_VS_MARGIN, 2 }, { P_TYPE::NOTE_SPELLING_TYPE, 1 },
        { P_TYPE::CHORD_STYLE_PRESET, 1 }, { P_TYPE::REPEAT_PLAY_COUNT_PRESET, 1 }, { P_TYPE::LINE_TYPE, 13 },
        { P_TYPE::HOOK_TYPE, 3 }, { P_TYPE::TEXT_STYLE_TYPE, 2 }, { P_TYPE::LH_TAPPING_SYMBOL, 2 },
        { P_TYPE::RH_TAPPING_SYMBOL, 2 }, { P_TYPE::MEASURE_NUMBER_PLACEMENT, 1 },
    };
    std::map<P_TYPE, int> counted;
    for (const StyleDef::StyleValue& r : StyleDef::styleValues) {
        // Every default must hold a value, and the row's declared type must be exactly the type of
        // that default.
        EXPECT_TRUE(r.defaultValue().isValid()) << key(r);
        EXPECT_EQ(r.valueType(), r.defaultValue().type());
        ++counted[r.valueType()];
    }
    // Comparing whole maps also fails when the table has a type that the expected list lacks.
    EXPECT_EQ(counted, expected);
}

TEST(StyleDefTests, default_values)
{
    // One sampled row: its id, the key the table must hold, the expected default, and a label for
    // the failure trace.
    struct Case {
        Sid sid;
        const char* key;
        PropertyValue expected;
        const char* label;
    };
    // Expected values become PropertyValues from their own C++ types, so an int, a double and a
    // Spatium carry different value types. The type check therefore catches a row whose number is
    // right but whose type is wrong, such as tabClef, which must be the int 31.
    const Case cases[] = {
        { Sid::pageWidth, "pageWidth", 210.0 / 25.4, "A4 width by division" },
        { Sid::pageHeight, "pageHeight", 297.0 / 25.4, "A4 height by division" },
        { Sid::pagePrintableWidth, "pagePrintableWidth", 180.0 / 25.4, "printable width by division" },
        { Sid::pageEvenLeftMargin, "pageEvenLeftMargin", 15.0 / 25.4, "margin by division" },
        { Sid::pageOddBottomMargin, "pageOddBottomMargin", 15.0 / 25.4, "last margin" },
        { Sid::pageTwosided, "pageTwosided", true, "two-sided" },
        { Sid::spatium, "spatium", 1.75 * 1200.0 / 25.4, "spatium 1.75 mm" },
        { Sid::staffDistance, "staffDistance", Spatium(6.5), "staff distance" },
        { Sid::minSystemDistance, "minSystemDistance", Spatium(8.5), "system distance" },
        { Sid::minNoteDistance, "minNoteDistance", Spatium(0.35), "note distance" },
        { Sid::barNoteDistance, "barNoteDistance", Spatium(1.25), "bar-note distance" },
        { Sid::lyricsPlacement, "lyricsPlacement", PlacementV::BELOW, "lyrics below" },
        { Sid::lyricsPosAbove, "lyricsPosAbove", PointF(0.0, -2.0), "negative y above" },
        { Sid::lyricsMelismaAlign, "lyricsMelismaAlign", Align { AlignH::LEFT, AlignV::BASELINE }, "768" },
        { Sid::lyricsOddAlign, "lyricsOddAlign", Align { AlignH::HCENTER, AlignV::BASELINE }, "770" },
        { Sid::lyricsOddFrameBgColor, "lyricsOddFrameBgColor", Color::transparent, "transparent" },
        { Sid::lyricsOddColor, "lyricsOddColor", Color::BLACK, "black" },
        { Sid::timeSigNormalScale, "timeSigNormalScale", ScaleF(1.0, 1.0), "scale normal" },
        { Sid::timeSigAboveScale, "timeSigAboveScale", ScaleF(2.0, 2.0), "scale above" },
        { Sid::timeSigAcrossScale, "timeSigAcrossScale", ScaleF(4.0, 4.0), "scale across" },
        { Sid::timeSigAcrossStyle, "timeSigAcrossStyle", TimeSigStyle::NARROW, "only across is narrow" },
        { Sid::timeSigVSMarginNonCentered, "timeSigVSMarginNonCentered", TimeSigVSMargin::RIGHT_ALIGN_TO_BARLINE, "vs margin" },
        { Sid::timeSigAboveY, "timeSigAboveY", Spatium(-1.0), "negative spatium" },
        { Sid::hairpinText, "hairpinText", String(), "empty text" },
        { Sid::hairpinFontStyle, "hairpinFontStyle", 2, "italic" },
        { Sid::hairpinLineLineStyle, "hairpinLineLineStyle", LineType::DASHED, "line hairpin dashed" },
        { Sid::pedalContinueText, "pedalContinueText",
          String(u"<sym>keyboardPedalParensLeft</sym><sym>keyboardPedalPed</sym><sym>keyboardPedalParensRight</sym>"),
          "three symbols" },
        { Sid::romanNumeralPlacement, "romanNumeralPlacement", PlacementV::BELOW, "roman below" },
        { Sid::romanNumeralFontFace, "romanNumeralFontFace", String(u"Campania"), "roman font" },
        { Sid::measureNumberPlacementMode, "measureNumberPlacementMode", MeasureNumberPlacement::ABOVE_SYSTEM, "mn" },
        { Sid::chordSymbolSpelling, "chordSymbolSpelling", NoteSpellingType::STANDARD, "spelling" },
        { Sid::chordStyle, "chordStyle", ChordStylePreset::STANDARD, "chord style" },
        { Sid::tiePlacementChord, "tiePlacementChord", TiePlacement::OUTSIDE, "tie outside" },
        { Sid::tieDotsPlacement, "tieDotsPlacement", TieDotsPlacement::AUTO, "tie dots" },
        { Sid::musicalSymbolFont, "musicalSymbolFont", String(u"Corvel"), "music font" },
        { Sid::musicalTextFont, "musicalTextFont", String(u"Corvel Text"), "music text font" },
        { Sid::evenHeaderL, "evenHeaderL", String(u"$p"), "header macro" },
        { Sid::oddFooterC, "oddFooterC", String(u"$C"), "footer macro" },
        { Sid::ottavaTextAlignAbove, "ottavaTextAlignAbove", Align { AlignH::LEFT, AlignV::TOP }, "0" },
        { Sid::ottavaLineStyle, "ottavaLineStyle", LineType::DASHED, "ottava dashed" },
        { Sid::ottava8VBnoText, "ottava8VBnoText", String(u"<sym>ottava</sym>"), "numbers only" },
        { Sid::tupletAlign, "tupletAlign", Align { AlignH::HCENTER, AlignV::VCENTER }, "258" },
        { Sid::tupletDirection, "tupletDirection", DirectionV::AUTO, "tuplet direction" },
        { Sid::tabClef, "tabClef", 31, "TAB clef as int" },
        { Sid::titleFontSize, "titleFontSize", 22.0, "title size" },
        { Sid::titleFontSpatiumDependent, "titleFontSpatiumDependent", false, "title not spatium dependent" },
        { Sid::subTitleOffset, "subTitleOffset", PointF(0.0, 10.0), "subtitle offset" },
        { Sid::composerAlign, "composerAlign", Align { AlignH::RIGHT, AlignV::BOTTOM }, "513" },
        { Sid::tabFretNumberFontFace, "tabFretNumberFontFace", String(u"FreeSans"), "fret font" },
        { Sid::stringNumberFrameType, "stringNumberFrameType", 2, "circle" },
        { Sid::lhTappingSymbolTab, "lhTappingSymbolTab", LHTappingSymbol::DOT, "lh tapping" },
        { Sid::rhTappingSymbolNormalStave, "rhTappingSymbolNormalStave", RHTappingSymbol::PLUS, "rh tapping" },
        { Sid::measureNumberTextStyle, "measureNumberTextStyle", TextStyleType::MEASURE_NUMBER, "mn style" },
        { Sid::mmRestRangeTextStyle, "mmRestRangeTextStyle", TextStyleType::MMREST_RANGE, "mmrest style" },
        { Sid::measureNumberAlternateFontStyle, "measureNumberAlternateFontStyle", 3, "bold italic" },
        { Sid::rehearsalMarkFramePadding, "rehearsalMarkFramePadding", Spatium(0.5), "rehearsal padding" },
        { Sid::harpPedalTextDiagramPlacement, "harpPedalTextDiagramPlacement", PlacementV::BELOW, "harp text below" },
        { Sid::glissandoStyleHarp, "glissandoStyleHarp", GlissandoStyle::DIATONIC, "harp gliss" },
        { Sid::glissandoType, "glissandoType", GlissandoType::STRAIGHT, "gliss type" },
        { Sid::glissandoText, "glissandoText", String(u"gliss."), "gliss text" },
        { Sid::user12Position, "user12Position", AlignH::LEFT, "last user key" },
        { Sid::user1Name, "user1Name", String(), "user name empty" },
        { Sid::letRingTextAlign, "letRingTextAlign", Align { AlignH::LEFT, AlignV::VCENTER }, "256" },
        { Sid::palmMuteEndHookType, "palmMuteEndHookType", HookType::HOOK_90T, "hook_90t" },
        { Sid::whammyBarText, "whammyBarText", String(u"w/bar"), "whammy text" },
        { Sid::fingeringPlacement, "fingeringPlacement", PlacementV::ABOVE, "fingering placement" },
        { Sid::tempoMusicalSymbolSize, "tempoMusicalSymbolSize", 20.0, "tempo symbols" },
        { Sid::repeatLeftMusicalSymbolSize, "repeatLeftMusicalSymbolSize", 18.0, "repeat symbols" },
        { Sid::dummyMusicalSymbolSize, "dummyMusicalSymbolSize", 12.0, "dummy size" },
        { Sid::defaultsVersion, "defaultsVersion", 470, "defaults version" },
        { Sid::repeatPlayCountPreset, "repeatPlayCountPreset", RepeatPlayCountPreset::N_X, "nx" },
        { Sid::systemObjectsBelowBottomStaff, "systemObjectsBelowBottomStaff", false, "closing false" },
        { Sid::gradualTempoChangeBeginLineArrowHeight, "gradualTempoChangeBeginLineArrowHeight", Spatium(1.0), "first arrow" },
        { Sid::palmMuteEndFilledArrowWidth, "palmMuteEndFilledArrowWidth", Spatium(0.85), "last row" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const StyleDef::StyleValue& r = defRow(c.sid);
        // Checking the key too catches an id that points at a neighbouring row with a similar
        // default.
        EXPECT_EQ(key(r), c.key);
        EXPECT_EQ(r.valueType(), c.expected.type());
        EXPECT_EQ(r.defaultValue(), c.expected);
    }
}

// The page defaults must be the exact results of the divisions, bit for bit,
// since a style file that holds the listed digits must compare equal.
TEST(StyleDefTests, page_defaults_are_bit_exact)
{
    // The literal digits and the division must both compare exactly equal. The stored default must
    // therefore be the correctly rounded quotient itself, so a file holding those digits matches.
    EXPECT_EQ(defRow(Sid::pageWidth).defaultValue().toReal(), 8.267716535433072);
    EXPECT_EQ(defRow(Sid::pageWidth).defaultValue().toReal(), 210.0 / 25.4);
    EXPECT_EQ(defRow(Sid::pageHeight).defaultValue().toReal(), 297.0 / 25.4);
    EXPECT_EQ(defRow(Sid::pagePrintableWidth).defaultValue().toReal(), 180.0 / 25.4);
    // All six margins share the 15/25.4 default.
    for (Sid s : { Sid::pageEvenLeftMargin, Sid::pageOddLeftMargin, Sid::pageEvenTopMargin,
                   Sid::pageEvenBottomMargin, Sid::pageOddTopMargin, Sid::pageOddBottomMargin }) {
        EXPECT_EQ(defRow(s).defaultValue().toReal(), 15.0 / 25.4) << key(defRow(s));
    }
    // The spatium default in full digits, the same number as 1.75 * 1200 / 25.4 in the sampled
    // defaults.
    EXPECT_EQ(defRow(Sid::spatium).defaultValue().toReal(), 82.67716535433071);
}

TEST(StyleDefTests, line_style_runs_differ_only_in_text)
{
    // The let ring, whammy bar and palm mute settings form three runs of 25 rows each. Each run
    // starts at its FontFace row and lays out its settings in the same order.
    const size_t letRing = static_cast<size_t>(Sid::letRingFontFace);
    const size_t whammy = static_cast<size_t>(Sid::whammyBarFontFace);
    const size_t palm = static_cast<size_t>(Sid::palmMuteFontFace);
    ASSERT_EQ(whammy - letRing, 25u);
    ASSERT_EQ(palm - whammy, 25u);
    // Place n of one run is compared with place n of the other two.
    for (size_t place = 0; place < 25; ++place) {
        const auto& a = StyleDef::styleValues[letRing + place];
        const auto& b = StyleDef::styleValues[whammy + place];
        const auto& c = StyleDef::styleValues[palm + place];
        SCOPED_TRACE(key(a));
        // The prefixes letRing, whammyBar and palmMute are 7, 9 and 8 characters long, so the
        // remainders must match. For example, letRingFontFace and whammyBarFontFace both leave
        // FontFace.
        EXPECT_EQ(key(a).substr(7), key(b).substr(9));
        EXPECT_EQ(key(a).substr(7), key(c).substr(8));
        // Only the Text row carries a run-specific default; every other row must be equal across
        // all three runs.
        if (key(a) == "letRingText") {
            EXPECT_EQ(a.defaultValue(), PropertyValue(String(u"let ring")));
            EXPECT_EQ(b.defaultValue(), PropertyValue(String(u"w/bar")));
            EXPECT_EQ(c.defaultValue(), PropertyValue(String(u"P.M.")));
        } else {
            EXPECT_EQ(a.defaultValue(), b.defaultValue());
            EXPECT_EQ(a.defaultValue(), c.defaultValue());
        }
    }
}

TEST(StyleDefTests, ids_of_runs_the_text_names)
{
    struct Case {
        Sid sid;
        int id;
        const char* label;
    };
    // Landmark ids. user1Name at 1489 and user1Position at 1505 make each user block 17 rows, so
    // user12Name lands at 1489 + 11 * 17 = 1676 and its block ends at 1692, just before
    // letRingFontFace at 1693. The whammy run then starts at 1718, and the palm mute run at 1743
    // ends at palmMuteOffset, 1767. The last row, 1971, is one below STYLES.
    const Case cases[] = {
        { Sid::pageWidth, 0, "first" },
        { Sid::spatium, 647, "spatium" },
        { Sid::titleFontSize, 714, "title size" },
        { Sid::harpPedalDiagramMusicalSymbolsScale, 884, "harp scale" },
        { Sid::metronomePlacement, 1060, "metronome placement between colour and align" },
        { Sid::noteLinePlacement, 1310, "note line placement first" },
        { Sid::glissandoText, 1346, "gliss text" },
        { Sid::figuredBassColor, 1488, "figured bass ends" },
        { Sid::user1Name, 1489, "user 1" },
        { Sid::user1Position, 1505, "user 1 end" },
        { Sid::user12Name, 1676, "user 12" },
        { Sid::user12Position, 1692, "user 12 end" },
        { Sid::letRingFontFace, 1693, "let ring" },
        { Sid::whammyBarText, 1733, "whammy text" },
        { Sid::palmMuteOffset, 1767, "palm mute end" },
        { Sid::fingeringPlacement, 1771, "fingering placement" },
        { Sid::slurShowTabSimple, 1787, "first tab switch" },
        { Sid::golpeShowTabCommon, 1814, "last tab switch" },
        { Sid::whammyBarMusicalSymbolSize, 1858, "whammy before palm mute" },
        { Sid::palmMuteMusicalSymbolSize, 1859, "palm mute symbols" },
        { Sid::voltaMusicalSymbolSize, 1895, "last symbol size" },
        { Sid::autoplaceEnabled, 1896, "autoplace" },
        { Sid::palmMuteEndFilledArrowWidth, 1971, "last" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(static_cast<int>(c.sid), c.id);
    }
}
