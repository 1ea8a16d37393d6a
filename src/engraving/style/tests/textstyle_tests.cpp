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
constexpr int SUBTYPE = 0;
constexpr int COLOR = 3;
constexpr int OFFSET = 44;
constexpr int MUSIC_SYMBOL_SIZE = 137;
constexpr int FAMILY = 243;
constexpr int FONT_SIZE = 244;
constexpr int FONT_STYLE = 245;
constexpr int kTextLineSpacing = 246;
constexpr int FRAME_TYPE = 247;
constexpr int FRAME_WIDTH = 248;
constexpr int FRAME_PADDING = 249;
constexpr int FRAME_ROUND = 250;
constexpr int FRAME_FG_COLOR = 251;
constexpr int FRAME_BG_COLOR = 252;
constexpr int SIZE_IS_SPATIUM_DEPENDENT = 253;
constexpr int MUSICAL_SYMBOLS_SCALE = 255;
constexpr int ALIGN = 256;
constexpr int BEGIN_TEXT_ALIGN = 260;
constexpr int BEGIN_TEXT_POSITION = 261;
constexpr int BEGIN_FONT_FACE = 269;
constexpr int BEGIN_FONT_SIZE = 270;
constexpr int BEGIN_FONT_STYLE = 271;
constexpr int BEGIN_TEXT_OFFSET = 278;
constexpr int POSITION = 320;
constexpr int kNoProperty = 392;

int pid(const TextStyleProperty& p)
{
    return static_cast<int>(p.pid);
}

std::string key(Sid sid)
{
    if (sid == Sid::NOSTYLE) {
        return "NOSTYLE";
    }
    const auto& n = StyleDef::styleValues[static_cast<size_t>(sid)].name();
    return std::string(n.ascii(), n.size());
}

const TextStyle& def(TextStyleType t)
{
    const TextStyle* s = textStyle(t);
    EXPECT_NE(s, nullptr);
    static const TextStyle none {};
    return s ? *s : none;
}

// The properties of the seventeen kinds, in kind order.
const int kRulePids[17] = { FAMILY, FONT_SIZE, kTextLineSpacing, SIZE_IS_SPATIUM_DEPENDENT, FONT_STYLE, COLOR, ALIGN,
                            OFFSET, FRAME_TYPE, FRAME_PADDING, FRAME_WIDTH, FRAME_ROUND, FRAME_FG_COLOR, FRAME_BG_COLOR,
                            MUSICAL_SYMBOLS_SCALE, MUSIC_SYMBOL_SIZE, POSITION };
const char* const kRuleSuffixes[17] = { "FontFace", "FontSize", "LineSpacing", "FontSpatiumDependent", "FontStyle", "Color",
                                        "Align", "Offset", "FrameType", "FramePadding", "FrameWidth", "FrameRound",
                                        "FrameFgColor", "FrameBgColor", nullptr, "MusicalSymbolSize", "Position" };
}

TEST(TextStyleTests, default_definition_follows_the_rule)
{
    const TextStyle& s = def(TextStyleType::DEFAULT);
    for (size_t k = 0; k < kTextStyleSize; ++k) {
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
    const Case cases[] = {
        { TextStyleType::TITLE, "title" }, { TextStyleType::LYRICIST, "lyricist" },
        { TextStyleType::INSTRUMENT_EXCERPT, "partInstrument" }, { TextStyleType::EXPRESSION, "expression" },
        { TextStyleType::STICKING, "sticking" }, { TextStyleType::USER1, "user1" }, { TextStyleType::USER12, "user12" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefix);
        const TextStyle& s = def(c.type);
        for (size_t k = 0; k < kTextStyleSize; ++k) {
            const std::string expected = kRuleSuffixes[k] ? std::string(c.prefix) + kRuleSuffixes[k] : "dummyMusicalSymbolsScale";
            EXPECT_EQ(key(s[k].sid), expected);
            EXPECT_EQ(pid(s[k]), kRulePids[k]);
        }
    }
    EXPECT_EQ(textStyle(TextStyleType::USER12), &def(TextStyleType::USER12));
}

TEST(TextStyleTests, departures)
{
    struct Case {
        TextStyleType type;
        size_t entry; // 1 to 17
        K kind;
        const char* key;
        int pid;
        const char* label;
    };
    const Case cases[] = {
        { TextStyleType::MEASURE_NUMBER, 8, K::Offset, "measureNumberPosAbove", OFFSET, "measure number offset" },
        { TextStyleType::MEASURE_NUMBER_ALTERNATE, 8, K::Offset, "measureNumberAlternatePosAbove", OFFSET, "alternate" },
        { TextStyleType::MMREST_RANGE, 3, K::FontSpatiumDependent, "mmRestRangeFontSpatiumDependent",
          SIZE_IS_SPATIUM_DEPENDENT, "mmrest range has no line spacing" },
        { TextStyleType::MMREST_RANGE, 7, K::Offset, "mmRestRangePosAbove", OFFSET, "mmrest range offset" },
        { TextStyleType::MMREST_RANGE, 16, K::Position, "mmRestRangePosition", POSITION, "mmrest range position" },
        { TextStyleType::TEMPO, 8, K::Offset, "tempoPosAbove", OFFSET, "tempo" },
        { TextStyleType::TEMPO_CHANGE, 8, K::Offset, "tempoChangePosAbove", OFFSET, "tempo change" },
        { TextStyleType::METRONOME, 16, K::MusicalSymbolSize, "metronomeMusicalSymbolSize", MUSIC_SYMBOL_SIZE, "metronome" },
        { TextStyleType::REPEAT_PLAY_COUNT, 8, K::Offset, "repeatPlayCountPosAbove", OFFSET, "play count" },
        { TextStyleType::REPEAT_LEFT, 8, K::Offset, "markerPosAbove", OFFSET, "left repeat text is a marker" },
        { TextStyleType::REPEAT_RIGHT, 8, K::Offset, "jumpPosAbove", OFFSET, "right repeat text is a jump" },
        { TextStyleType::REHEARSAL_MARK, 8, K::Offset, "rehearsalMarkPosAbove", OFFSET, "rehearsal" },
        { TextStyleType::SYSTEM, 8, K::Offset, "systemTextPosAbove", OFFSET, "system" },
        { TextStyleType::STAFF, 8, K::Offset, "staffTextPosAbove", OFFSET, "staff" },
        { TextStyleType::DYNAMICS, 1, K::FontFace, "expressionFontFace", FAMILY, "dynamics font of expression" },
        { TextStyleType::DYNAMICS, 7, K::Align, "dynamicsAlign", ALIGN, "dynamics align" },
        { TextStyleType::DYNAMICS, 8, K::Offset, "expressionOffset", OFFSET, "dynamics offset" },
        { TextStyleType::DYNAMICS, 14, K::FrameBgColor, "expressionFrameBgColor", FRAME_BG_COLOR, "dynamics frame" },
        { TextStyleType::DYNAMICS, 15, K::MusicalSymbolsScale, "dynamicsSize", MUSICAL_SYMBOLS_SCALE, "dynamics scale" },
        { TextStyleType::DYNAMICS, 16, K::MusicalSymbolSize, "dynamicsMusicalSymbolSize", MUSIC_SYMBOL_SIZE, "size" },
        { TextStyleType::DYNAMICS, 17, K::Position, "dynamicsPosition", POSITION, "dynamics position" },
        { TextStyleType::HAIRPIN, 1, K::FontFace, "hairpinFontFace", BEGIN_FONT_FACE, "hairpin begin face" },
        { TextStyleType::HAIRPIN, 3, K::LineSpacing, "hairpinLineSpacing", kTextLineSpacing, "hairpin spacing" },
        { TextStyleType::HAIRPIN, 7, K::Align, "hairpinTextAlign", BEGIN_TEXT_ALIGN, "hairpin align" },
        { TextStyleType::HAIRPIN, 8, K::Offset, "hairpinOffset", BEGIN_TEXT_OFFSET, "hairpin offset" },
        { TextStyleType::HAIRPIN, 17, K::Position, "hairpinPosition", BEGIN_TEXT_POSITION, "hairpin position" },
        { TextStyleType::LYRICS_ODD, 8, K::Offset, "lyricsPosBelow", OFFSET, "lyrics odd" },
        { TextStyleType::LYRICS_EVEN, 8, K::Offset, "lyricsPosBelow", OFFSET, "lyrics even" },
        { TextStyleType::HARMONY_A, 8, K::Offset, "chordSymbolAPosAbove", OFFSET, "harmony a offset" },
        { TextStyleType::HARMONY_A, 17, K::Position, "chordSymPosition", POSITION, "harmony a position" },
        { TextStyleType::HARMONY_NASHVILLE, 8, K::Offset, "nashvilleNumberPosAbove", OFFSET, "nashville" },
        { TextStyleType::HARMONY_ROMAN, 17, K::Position, "chordSymPosition", POSITION, "roman position" },
        { TextStyleType::TUPLET, 15, K::MusicalSymbolsScale, "tupletMusicalSymbolsScale", MUSICAL_SYMBOLS_SCALE, "tuplet" },
        { TextStyleType::TAB_FRET_NUMBER, 15, K::MusicalSymbolSize, "tabFretNumberMusicalSymbolSize", MUSIC_SYMBOL_SIZE,
          "tab fret size first" },
        { TextStyleType::TAB_FRET_NUMBER, 16, K::MusicalSymbolsScale, "dummyMusicalSymbolsScale", MUSICAL_SYMBOLS_SCALE,
          "tab fret scale second" },
        { TextStyleType::HAMMER_ON_PULL_OFF, 15, K::MusicalSymbolSize, "hammerOnPullOffTappingMusicalSymbolSize",
          MUSIC_SYMBOL_SIZE, "hopo size first" },
        { TextStyleType::STRING_TUNINGS, 1, K::FontFace, "staffTextFontFace", FAMILY, "tunings font of staff text" },
        { TextStyleType::STRING_TUNINGS, 2, K::FontSize, "stringTuningsFontSize", FONT_SIZE, "tunings size" },
        { TextStyleType::STRING_TUNINGS, 8, K::Offset, "staffTextPosAbove", OFFSET, "tunings offset" },
        { TextStyleType::STRING_TUNINGS, 16, K::MusicalSymbolSize, "stringTuningsMusicalSymbolSize", MUSIC_SYMBOL_SIZE,
          "tunings symbols" },
        { TextStyleType::FRET_DIAGRAM_FINGERING, 8, K::Offset, "fretDiagramFingeringPosAbove", OFFSET, "fingering" },
        { TextStyleType::FRET_DIAGRAM_FRET_NUMBER, 8, K::Offset, "fretDiagramFretNumberPosAbove", OFFSET, "fret number" },
        { TextStyleType::HARP_PEDAL_DIAGRAM, 15, K::MusicalSymbolsScale, "harpPedalDiagramMusicalSymbolsScale",
          MUSICAL_SYMBOLS_SCALE, "harp" },
        { TextStyleType::TEXTLINE, 7, K::Align, "textLineTextAlign", ALIGN, "text line keeps align" },
        { TextStyleType::TEXTLINE, 8, K::Offset, "textLinePosAbove", BEGIN_TEXT_OFFSET, "text line offset" },
        { TextStyleType::TEXTLINE, 17, K::Position, "textLinePosition", BEGIN_TEXT_POSITION, "text line position" },
        { TextStyleType::SYSTEM_TEXTLINE, 2, K::FontSize, "systemTextLineFontSize", BEGIN_FONT_SIZE, "system line size" },
        { TextStyleType::SYSTEM_TEXTLINE, 7, K::Align, "systemTextLineTextAlign", ALIGN, "system line align" },
        { TextStyleType::SYSTEM_TEXTLINE, 17, K::Position, "systemTextLinePosition", POSITION, "system line position" },
        { TextStyleType::VOLTA, 5, K::FontStyle, "voltaFontStyle", BEGIN_FONT_STYLE, "volta style" },
        { TextStyleType::VOLTA, 6, K::Color, "voltaColor", COLOR, "volta colour" },
        { TextStyleType::OTTAVA, 7, K::Align, "ottavaTextAlignAbove", BEGIN_TEXT_ALIGN, "ottava align" },
        { TextStyleType::OTTAVA, 8, K::Offset, "ottavaPosAbove", BEGIN_TEXT_OFFSET, "ottava offset" },
        { TextStyleType::OTTAVA, 15, K::MusicalSymbolsScale, "ottavaMusicalSymbolsScale", MUSICAL_SYMBOLS_SCALE, "ottava" },
        { TextStyleType::PEDAL, 7, K::Align, "pedalTextAlign", BEGIN_TEXT_ALIGN, "pedal align" },
        { TextStyleType::PEDAL, 15, K::MusicalSymbolsScale, "pedalMusicalSymbolsScale", MUSICAL_SYMBOLS_SCALE, "pedal" },
        { TextStyleType::BEND, 1, K::FontFace, "bendFontFace", FAMILY, "bend face unchanged" },
        { TextStyleType::BEND, 7, K::Align, "bendAlign", BEGIN_TEXT_ALIGN, "bend align" },
        { TextStyleType::BEND, 8, K::Offset, "bendOffset", BEGIN_TEXT_OFFSET, "bend offset" },
        { TextStyleType::BEND, 17, K::Position, "bendPosition", POSITION, "bend position unchanged" },
        { TextStyleType::LET_RING, 7, K::Align, "letRingTextAlign", BEGIN_TEXT_ALIGN, "let ring" },
        { TextStyleType::WHAMMY_BAR, 7, K::Align, "whammyBarTextAlign", BEGIN_TEXT_ALIGN, "whammy" },
        { TextStyleType::PALM_MUTE, 2, K::FontSize, "palmMuteFontSize", BEGIN_FONT_SIZE, "palm mute" },
        { TextStyleType::PALM_MUTE, 8, K::Offset, "palmMuteOffset", BEGIN_TEXT_OFFSET, "palm mute offset" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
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
    std::vector<TextStyleType> shortOnes;
    for (int t = 0; t < static_cast<int>(TextStyleType::TEXT_TYPES); ++t) {
        const TextStyle& s = def(static_cast<TextStyleType>(t));
        SCOPED_TRACE(t);
        for (const TextStyleProperty& p : s) {
            EXPECT_NE(pid(p), SUBTYPE);
            EXPECT_NE(p.sid, Sid::pageWidth);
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
            EXPECT_FALSE(s[k].isEmpty());
        }
        if (s[16].isEmpty()) {
            shortOnes.push_back(static_cast<TextStyleType>(t));
        }
    }
    const std::vector<TextStyleType> expected = {
        TextStyleType::MMREST_RANGE, TextStyleType::METRONOME, TextStyleType::ARTICULATION, TextStyleType::TAB_FRET_NUMBER,
        TextStyleType::HAMMER_ON_PULL_OFF, TextStyleType::STRING_TUNINGS, TextStyleType::FRET_DIAGRAM_FRET_NUMBER,
    };
    EXPECT_EQ(shortOnes, expected);
}

TEST(TextStyleTests, lookup_outside_the_definitions)
{
    StyleLogRecorder log;
    EXPECT_EQ(textStyle(TextStyleType::TEXT_TYPES), nullptr);
    EXPECT_EQ(textStyle(TextStyleType::IGNORED_TYPES), nullptr);
    EXPECT_EQ(log.count("UNREACHABLE"), 0u);

    EXPECT_EQ(textStyle(static_cast<TextStyleType>(75)), nullptr);
    EXPECT_EQ(log.count("UNREACHABLE was reached"), 1u);
    EXPECT_EQ(textStyle(static_cast<TextStyleType>(255)), nullptr);
}

TEST(TextStyleTests, lists)
{
    const auto& all = allTextStyles();
    ASSERT_EQ(all.size(), 72u);
    for (size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(static_cast<size_t>(all[i]), i + 1);
    }

    const auto& editable = editableTextStyles();
    EXPECT_EQ(editable.size(), 71u);
    EXPECT_EQ(std::count(editable.begin(), editable.end(), TextStyleType::DYNAMICS), 0);
    EXPECT_EQ(editable[26], TextStyleType::EXPRESSION);
    EXPECT_EQ(editable[27], TextStyleType::HAIRPIN);

    const auto& primary = primaryTextStyles();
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
    EXPECT_EQ(pageStyles(), page);

    // The same vectors on every call.
    EXPECT_EQ(&allTextStyles(), &all);
    EXPECT_EQ(&editableTextStyles(), &editable);
    EXPECT_EQ(&primaryTextStyles(), &primary);
    EXPECT_EQ(&pageStyles(), &pageStyles());
}
