/*
 * Checks the table of text style definitions, in which each text style type owns seventeen entries
 * that bind a property kind, a style id and a property id. Small helpers turn a property id into
 * an int, a style id into its style name, and a type into its definition, flagging any type that
 * has none. The tests check several things: the default naming rule (kind k+1 at index k, a fixed
 * property id, and a key made of prefix plus suffix), the types that follow that rule with their
 * own prefixes, and a list of named departures. They also check how empty entries are bound, how
 * lookups past the defined types behave and what they log, and the contents and identity of the
 * fixed type and page-style lists.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engraving/style/styledef.h"
#include "engraving/style/textstyle.h"
#include "styledef_testlog.h"

using namespace tes::engraving;
using tes::engraving::tests::StyleLogRecorder;

namespace {
using K = TextStylePropertyType;

// Property ids of the property table, by number.
constexpr int kSubtype = 0;
constexpr int kColor = 3;
constexpr int kOffset = 44;
constexpr int kMusicSymbolSize = 137;
constexpr int kFamily = 243;
constexpr int kFontSize = 244;
constexpr int kFontStyle = 245;
constexpr int kTextLineSpacing = 246;
constexpr int kFrameType = 247;
constexpr int kFrameWidth = 248;
constexpr int kFramePadding = 249;
constexpr int kFrameRound = 250;
constexpr int kFrameFgColor = 251;
constexpr int kFrameBgColor = 252;
constexpr int kSizeIsSpatiumDependent = 253;
constexpr int kMusicalSymbolsScale = 255;
constexpr int kAlign = 256;
constexpr int kBeginTextAlign = 260;
constexpr int kBeginTextPosition = 261;
constexpr int kBeginFontFace = 269;
constexpr int kBeginFontSize = 270;
constexpr int kBeginFontStyle = 271;
constexpr int kBeginTextOffset = 278;
constexpr int kPosition = 320;
// Property id that every empty entry must carry, as checked in the empty-entry test below.
constexpr int kNoProperty = 392;

// Casts to int so the id compares directly with the constants above and prints as a number when an
// expectation fails.
int pid(const TextStyleProperty& p)
{
    return static_cast<int>(p.pid);
}

// Looks up the style's name by using the Sid's numeric value as an index into
// StyleDef::styleValues; NOSTYLE gets a fixed label instead of a table lookup.
std::string key(Sid sid)
{
    if (sid == Sid::NOSTYLE) {
        return "NOSTYLE";
    }
    const auto& n = StyleDef::styleValues[static_cast<size_t>(sid)].name();
    // Copies exactly size() characters from the ascii pointer, so the result does not depend on a
    // terminator.
    return std::string(n.ascii(), n.size());
}

// Records a non-fatal failure when a type has no definition but still returns a usable reference,
// so callers can index the result without dereferencing null.
const TextStyle& def(TextStyleType t)
{
    const TextStyle* s = textStyle(t);
    EXPECT_NE(s, nullptr);
    // Static, so the fallback reference stays valid after the function returns.
    static const TextStyle none {};
    return s ? *s : none;
}

// The properties of the seventeen kinds, in kind order.
const int kRulePids[17] = { kFamily, kFontSize, kTextLineSpacing, kSizeIsSpatiumDependent, kFontStyle, kColor, kAlign,
                            kOffset, kFrameType, kFramePadding, kFrameWidth, kFrameRound, kFrameFgColor, kFrameBgColor,
                            kMusicalSymbolsScale, kMusicSymbolSize, kPosition };
// Runs parallel to kRulePids, index for index. Index 14 (the musical symbols scale entry) is
// nullptr because that entry takes no prefix; the rule tests expect the shared key
// dummyMusicalSymbolsScale there instead.
const char* const kRuleSuffixes[17] = { "FontFace", "FontSize", "LineSpacing", "FontSpatiumDependent", "FontStyle", "Color",
                                        "Align", "Offset", "FrameType", "FramePadding", "FrameWidth", "FrameRound",
                                        "FrameFgColor", "FrameBgColor", nullptr, "MusicalSymbolSize", "Position" };
}

// Kinds are numbered from 1, so index k must hold kind k+1. For example, at k = 1 the entry must
// be kind 2, property kFontSize (244) and key defaultFontSize.
TEST(TextStyleTests, default_definition_follows_the_rule)
{
    const TextStyle& s = def(TextStyleType::DEFAULT);
    for (size_t k = 0; k < kTextStyleSize; ++k) {
        // Tags every failure in this iteration with the entry index.
        SCOPED_TRACE(k);
        EXPECT_EQ(static_cast<size_t>(s[k].type), k + 1);
        EXPECT_EQ(pid(s[k]), kRulePids[k]);
        const std::string expected = kRuleSuffixes[k] ? std::string("default") + kRuleSuffixes[k] : "dummyMusicalSymbolsScale";
        EXPECT_EQ(key(s[k].sid), expected);
    }
}

// User styles and the title follow the rule with their own prefixes.
TEST(TextStyleTests, rule_following_definitions)
{
    struct Case {
        TextStyleType type;
        const char* prefix;
    };
    // Each prefix replaces "default" in the rule. For example, USER1 at index 0 expects
    // user1FontFace, and INSTRUMENT_EXCERPT uses partInstrument rather than a name derived from
    // its type.
    const Case cases[] = {
        { TextStyleType::TITLE, "title" }, { TextStyleType::LYRICIST, "lyricist" },
        { TextStyleType::INSTRUMENT_EXCERPT, "partInstrument" }, { TextStyleType::EXPRESSION, "expression" },
        { TextStyleType::STICKING, "sticking" }, { TextStyleType::USER1, "user1" }, { TextStyleType::USER12, "user12" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefix);
        const TextStyle& s = def(c.type);
        for (size_t k = 0; k < kTextStyleSize; ++k) {
            // The nullptr suffix at index 14 gives every type the same dummyMusicalSymbolsScale
            // key, whatever its prefix.
            const std::string expected = kRuleSuffixes[k] ? std::string(c.prefix) + kRuleSuffixes[k] : "dummyMusicalSymbolsScale";
            EXPECT_EQ(key(s[k].sid), expected);
            EXPECT_EQ(pid(s[k]), kRulePids[k]);
        }
    }
    // Comparing addresses shows that textStyle hands out the table's own object, which def then
    // returns by reference.
    EXPECT_EQ(textStyle(TextStyleType::USER12), &def(TextStyleType::USER12));
}

TEST(TextStyleTests, departures)
{
    struct Case {
        TextStyleType type;
        // Counted from 1 to match kind numbering; the lookup below subtracts one to get the array
        // index.
        size_t entry; // 1 to 17
        K kind;
        const char* key;
        int pid;
        const char* label;
    };
    // Some cases show entries moving as well as keys changing. MMREST_RANGE holds
    // FontSpatiumDependent at entry 3 and Position at 16, so its later entries sit one slot early
    // and leave the last slot empty. TAB_FRET_NUMBER holds MusicalSymbolSize at 15 before
    // MusicalSymbolsScale at 16, the reverse of the rule. HAIRPIN, OTTAVA and BEND keep their own
    // keys but bind begin-text property ids.
    const Case cases[] = {
        { TextStyleType::MEASURE_NUMBER, 8, K::Offset, "measureNumberPosAbove", kOffset, "measure number offset" },
        { TextStyleType::MEASURE_NUMBER_ALTERNATE, 8, K::Offset, "measureNumberAlternatePosAbove", kOffset, "alternate" },
        { TextStyleType::MMREST_RANGE, 3, K::FontSpatiumDependent, "mmRestRangeFontSpatiumDependent",
          kSizeIsSpatiumDependent, "mmrest range has no line spacing" },
        { TextStyleType::MMREST_RANGE, 7, K::Offset, "mmRestRangePosAbove", kOffset, "mmrest range offset" },
        { TextStyleType::MMREST_RANGE, 16, K::Position, "mmRestRangePosition", kPosition, "mmrest range position" },
        { TextStyleType::TEMPO, 8, K::Offset, "tempoPosAbove", kOffset, "tempo" },
        { TextStyleType::TEMPO_CHANGE, 8, K::Offset, "tempoChangePosAbove", kOffset, "tempo change" },
        { TextStyleType::METRONOME, 16, K::MusicalSymbolSize, "metronomeMusicalSymbolSize", kMusicSymbolSize, "metronome" },
        { TextStyleType::REPEAT_PLAY_COUNT, 8, K::Offset, "repeatPlayCountPosAbove", kOffset, "play count" },
        { TextStyleType::REPEAT_LEFT, 8, K::Offset, "markerPosAbove", kOffset, "left repeat text is a marker" },
        { TextStyleType::REPEAT_RIGHT, 8, K::Offset, "jumpPosAbove", kOffset, "right repeat text is a jump" },
        { TextStyleType::REHEARSAL_MARK, 8, K::Offset, "rehearsalMarkPosAbove", kOffset, "rehearsal" },
        { TextStyleType::SYSTEM, 8, K::Offset, "systemTextPosAbove", kOffset, "system" },
        { TextStyleType::STAFF, 8, K::Offset, "staffTextPosAbove", kOffset, "staff" },
        { TextStyleType::DYNAMICS, 1, K::FontFace, "expressionFontFace", kFamily, "dynamics font of expression" },
        { TextStyleType::DYNAMICS, 7, K::Align, "dynamicsAlign", kAlign, "dynamics align" },
        { TextStyleType::DYNAMICS, 8, K::Offset, "expressionOffset", kOffset, "dynamics offset" },
        { TextStyleType::DYNAMICS, 14, K::FrameBgColor, "expressionFrameBgColor", kFrameBgColor, "dynamics frame" },
        { TextStyleType::DYNAMICS, 15, K::MusicalSymbolsScale, "dynamicsSize", kMusicalSymbolsScale, "dynamics scale" },
        { TextStyleType::DYNAMICS, 16, K::MusicalSymbolSize, "dynamicsMusicalSymbolSize", kMusicSymbolSize, "size" },
        { TextStyleType::DYNAMICS, 17, K::Position, "dynamicsPosition", kPosition, "dynamics position" },
        { TextStyleType::HAIRPIN, 1, K::FontFace, "hairpinFontFace", kBeginFontFace, "hairpin begin face" },
        { TextStyleType::HAIRPIN, 3, K::LineSpacing, "hairpinLineSpacing", kTextLineSpacing, "hairpin spacing" },
        { TextStyleType::HAIRPIN, 7, K::Align, "hairpinTextAlign", kBeginTextAlign, "hairpin align" },
        { TextStyleType::HAIRPIN, 8, K::Offset, "hairpinOffset", kBeginTextOffset, "hairpin offset" },
        { TextStyleType::HAIRPIN, 17, K::Position, "hairpinPosition", kBeginTextPosition, "hairpin position" },
        { TextStyleType::LYRICS_ODD, 8, K::Offset, "lyricsPosBelow", kOffset, "lyrics odd" },
        { TextStyleType::LYRICS_EVEN, 8, K::Offset, "lyricsPosBelow", kOffset, "lyrics even" },
        { TextStyleType::HARMONY_A, 8, K::Offset, "chordSymbolAPosAbove", kOffset, "harmony a offset" },
        { TextStyleType::HARMONY_A, 17, K::Position, "chordSymPosition", kPosition, "harmony a position" },
        { TextStyleType::HARMONY_NASHVILLE, 8, K::Offset, "nashvilleNumberPosAbove", kOffset, "nashville" },
        { TextStyleType::HARMONY_ROMAN, 17, K::Position, "chordSymPosition", kPosition, "roman position" },
        { TextStyleType::TUPLET, 15, K::MusicalSymbolsScale, "tupletMusicalSymbolsScale", kMusicalSymbolsScale, "tuplet" },
        { TextStyleType::TAB_FRET_NUMBER, 15, K::MusicalSymbolSize, "tabFretNumberMusicalSymbolSize", kMusicSymbolSize,
          "tab fret size first" },
        { TextStyleType::TAB_FRET_NUMBER, 16, K::MusicalSymbolsScale, "dummyMusicalSymbolsScale", kMusicalSymbolsScale,
          "tab fret scale second" },
        { TextStyleType::HAMMER_ON_PULL_OFF, 15, K::MusicalSymbolSize, "hammerOnPullOffTappingMusicalSymbolSize",
          kMusicSymbolSize, "hopo size first" },
        { TextStyleType::STRING_TUNINGS, 1, K::FontFace, "staffTextFontFace", kFamily, "tunings font of staff text" },
        { TextStyleType::STRING_TUNINGS, 2, K::FontSize, "stringTuningsFontSize", kFontSize, "tunings size" },
        { TextStyleType::STRING_TUNINGS, 8, K::Offset, "staffTextPosAbove", kOffset, "tunings offset" },
        { TextStyleType::STRING_TUNINGS, 16, K::MusicalSymbolSize, "stringTuningsMusicalSymbolSize", kMusicSymbolSize,
          "tunings symbols" },
        { TextStyleType::FRET_DIAGRAM_FINGERING, 8, K::Offset, "fretDiagramFingeringPosAbove", kOffset, "fingering" },
        { TextStyleType::FRET_DIAGRAM_FRET_NUMBER, 8, K::Offset, "fretDiagramFretNumberPosAbove", kOffset, "fret number" },
        { TextStyleType::HARP_PEDAL_DIAGRAM, 15, K::MusicalSymbolsScale, "harpPedalDiagramMusicalSymbolsScale",
          kMusicalSymbolsScale, "harp" },
        { TextStyleType::TEXTLINE, 7, K::Align, "textLineTextAlign", kAlign, "text line keeps align" },
        { TextStyleType::TEXTLINE, 8, K::Offset, "textLinePosAbove", kBeginTextOffset, "text line offset" },
        { TextStyleType::TEXTLINE, 17, K::Position, "textLinePosition", kBeginTextPosition, "text line position" },
        { TextStyleType::SYSTEM_TEXTLINE, 2, K::FontSize, "systemTextLineFontSize", kBeginFontSize, "system line size" },
        { TextStyleType::SYSTEM_TEXTLINE, 7, K::Align, "systemTextLineTextAlign", kAlign, "system line align" },
        { TextStyleType::SYSTEM_TEXTLINE, 17, K::Position, "systemTextLinePosition", kPosition, "system line position" },
        { TextStyleType::VOLTA, 5, K::FontStyle, "voltaFontStyle", kBeginFontStyle, "volta style" },
        { TextStyleType::VOLTA, 6, K::Color, "voltaColor", kColor, "volta colour" },
        { TextStyleType::OTTAVA, 7, K::Align, "ottavaTextAlignAbove", kBeginTextAlign, "ottava align" },
        { TextStyleType::OTTAVA, 8, K::Offset, "ottavaPosAbove", kBeginTextOffset, "ottava offset" },
        { TextStyleType::OTTAVA, 15, K::MusicalSymbolsScale, "ottavaMusicalSymbolsScale", kMusicalSymbolsScale, "ottava" },
        { TextStyleType::PEDAL, 7, K::Align, "pedalTextAlign", kBeginTextAlign, "pedal align" },
        { TextStyleType::PEDAL, 15, K::MusicalSymbolsScale, "pedalMusicalSymbolsScale", kMusicalSymbolsScale, "pedal" },
        { TextStyleType::BEND, 1, K::FontFace, "bendFontFace", kFamily, "bend face unchanged" },
        { TextStyleType::BEND, 7, K::Align, "bendAlign", kBeginTextAlign, "bend align" },
        { TextStyleType::BEND, 8, K::Offset, "bendOffset", kBeginTextOffset, "bend offset" },
        { TextStyleType::BEND, 17, K::Position, "bendPosition", kPosition, "bend position unchanged" },
        { TextStyleType::LET_RING, 7, K::Align, "letRingTextAlign", kBeginTextAlign, "let ring" },
        { TextStyleType::WHAMMY_BAR, 7, K::Align, "whammyBarTextAlign", kBeginTextAlign, "whammy" },
        { TextStyleType::PALM_MUTE, 2, K::FontSize, "palmMuteFontSize", kBeginFontSize, "palm mute" },
        { TextStyleType::PALM_MUTE, 8, K::Offset, "palmMuteOffset", kBeginTextOffset, "palm mute offset" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Entry numbers start at 1, so entry 8 reads index 7.
        const TextStyleProperty& p = def(c.type)[c.entry - 1];
        EXPECT_EQ(p.type, c.kind);
        EXPECT_EQ(key(p.sid), c.key);
        EXPECT_EQ(pid(p), c.pid);
    }
}

// An empty entry used to carry style id 0 and property 0, so a search for the
// subtype property found pageWidth and a restyle wrote the page width into it.
TEST(TextStyleTests, empty_entries_bind_no_style_and_no_property)
{
    // Collects, in type order, every type whose seventeenth entry is empty.
    std::vector<TextStyleType> shortOnes;
    // Visits every type value from 0 up to, but not including, TEXT_TYPES.
    for (int t = 0; t < static_cast<int>(TextStyleType::TEXT_TYPES); ++t) {
        const TextStyle& s = def(static_cast<TextStyleType>(t));
        SCOPED_TRACE(t);
        for (const TextStyleProperty& p : s) {
            // No entry of any type may bind the subtype property or the pageWidth style.
            EXPECT_NE(pid(p), kSubtype);
            EXPECT_NE(p.sid, Sid::pageWidth);
            // An empty entry must carry both NOSTYLE and kNoProperty; a filled entry must carry a
            // Sid in the range from 0 up to, but not including, STYLES.
            if (p.isEmpty()) {
                EXPECT_EQ(p.sid, Sid::NOSTYLE);
                EXPECT_EQ(pid(p), kNoProperty);
            } else {
                EXPECT_GE(static_cast<int>(p.sid), 0);
                EXPECT_LT(static_cast<int>(p.sid), static_cast<int>(Sid::STYLES));
            }
        }
        // Only the last entry may be empty.
        for (size_t k = 0; k + 1 < kTextStyleSize; ++k) {
            // The loop condition k + 1 < kTextStyleSize stops one short of the last index, so only
            // entries 1 to 16 are required to be filled here.
            EXPECT_FALSE(s[k].isEmpty());
        }
        // Index 16 is the seventeenth entry, the only one allowed to be empty.
        if (s[16].isEmpty()) {
            shortOnes.push_back(static_cast<TextStyleType>(t));
        }
    }
    const std::vector<TextStyleType> expected = {
        TextStyleType::MMREST_RANGE, TextStyleType::METRONOME, TextStyleType::ARTICULATION, TextStyleType::TAB_FRET_NUMBER,
        TextStyleType::HAMMER_ON_PULL_OFF, TextStyleType::STRING_TUNINGS, TextStyleType::FRET_DIAGRAM_FRET_NUMBER,
    };
    // Vector equality checks both which types have an empty last entry and their order, which
    // follows the loop over type values.
    EXPECT_EQ(shortOnes, expected);
}

TEST(TextStyleTests, lookup_outside_the_definitions)
{
    // Captures log output during the lookups below so that messages can be counted afterwards.
    StyleLogRecorder log;
    // TEXT_TYPES and IGNORED_TYPES both yield null without logging an UNREACHABLE message.
    EXPECT_EQ(textStyle(TextStyleType::TEXT_TYPES), nullptr);
    EXPECT_EQ(textStyle(TextStyleType::IGNORED_TYPES), nullptr);
    EXPECT_EQ(log.count("UNREACHABLE"), 0u);

    // A value beyond those two also yields null, but it logs exactly one UNREACHABLE was reached
    // message.
    EXPECT_EQ(textStyle(static_cast<TextStyleType>(75)), nullptr);
    EXPECT_EQ(log.count("UNREACHABLE was reached"), 1u);
    // The log count is not rechecked after this lookup; only the null result is asserted.
    EXPECT_EQ(textStyle(static_cast<TextStyleType>(255)), nullptr);
}

TEST(TextStyleTests, lists)
{
    const auto& all = allTextStyles();
    // ASSERT stops the test on a size mismatch, so the indexed reads below stay in bounds. Type
    // values appear in order starting at 1, so no type with value 0 is listed.
    ASSERT_EQ(all.size(), 72u);
    for (size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(static_cast<size_t>(all[i]), i + 1);
    }

    const auto& editable = editableTextStyles();
    // One fewer than the full list, with DYNAMICS removed; EXPRESSION and HAIRPIN must sit next to
    // each other at indices 26 and 27.
    EXPECT_EQ(editable.size(), 71u);
    EXPECT_EQ(std::count(editable.begin(), editable.end(), TextStyleType::DYNAMICS), 0);
    EXPECT_EQ(editable[26], TextStyleType::EXPRESSION);
    EXPECT_EQ(editable[27], TextStyleType::HAIRPIN);

    const auto& primary = primaryTextStyles();
    // Runs from TITLE to USER12, and none of the types in the loop below may appear in it.
    EXPECT_EQ(primary.size(), 44u);
    EXPECT_EQ(primary.front(), TextStyleType::TITLE);
    EXPECT_EQ(primary[7], TextStyleType::INSTRUMENT_CHANGE);
    EXPECT_EQ(primary[31], TextStyleType::STICKING);
    EXPECT_EQ(primary.back(), TextStyleType::USER12);
    for (TextStyleType left : { TextStyleType::DEFAULT, TextStyleType::INSTRUMENT_LONG, TextStyleType::INSTRUMENT_SHORT,
                                TextStyleType::TEMPO_CHANGE, TextStyleType::METRONOME, TextStyleType::TUPLET,
                                TextStyleType::ARTICULATION }) {
        EXPECT_EQ(std::count(primary.begin(), primary.end(), left), 0);
    }

    const std::vector<Sid> page = { Sid::pageWidth, Sid::pageHeight, Sid::pagePrintableWidth, Sid::pageEvenTopMargin,
                                    Sid::pageEvenBottomMargin, Sid::pageEvenLeftMargin, Sid::pageOddTopMargin,
                                    Sid::pageOddBottomMargin, Sid::pageOddLeftMargin, Sid::pageTwosided, Sid::spatium };
    // Equality of the vectors fixes both the members and their order, with spatium last.
    EXPECT_EQ(pageStyles(), page);

    // The same vectors on every call.
    EXPECT_EQ(&allTextStyles(), &all);
    // Comparing addresses rather than contents means a function that built an equal new vector on
    // each call would still fail.
    EXPECT_EQ(&editableTextStyles(), &editable);
    EXPECT_EQ(&primaryTextStyles(), &primary);
    EXPECT_EQ(&pageStyles(), &pageStyles());
}
