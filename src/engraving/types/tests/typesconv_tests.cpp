/*
 * Checks the TConv tables that turn engraving enumerations into file tokens and user names. It
 * covers the row count of each table, that every row survives writing and reading, the exact
 * token, name and context of chosen rows, and what reading an unknown, empty or numeric token
 * returns. On a miss the caller's default comes back, and depending on the enumeration a "not
 * found type for tag" line, an assertion line, or nothing is logged. The fixture's helpers
 * lineCount, count, logged, clearLog and setLevel check those lines, so each such check depends on
 * every call made before it in the same test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engraving/types/pitchvalue.h"
#include "engraving/types/typesconv.h"
#include "engraving/types/typesconv_p.h"

#include "typesconv_testsupport.h"

using namespace tes::engraving;
using namespace tes::engraving::typestests;
using namespace orva;

namespace {
// An empty subclass, so the tests below can use TEST_F with the log helpers of LoggedTest.
class TypesConvTests : public LoggedTest
{
};

// For each row: writing its value gives the token of the value's first row, reading
// its token gives the value of the token's first row, and token -> value -> token
// comes back to the token of that row.
template<typename Table, typename ToXml, typename FromXml>
void expectRoundTrip(const Table& table, ToXml toXml, FromXml fromXml)
{
    for (const auto& row : table) {
        // The row is itself in the table, so neither find_if returns cend here. When a value has
        // several rows, writing it must give the token of the first of them.
        const auto& firstByValue = *std::find_if(table.cbegin(), table.cend(), [&row](const auto& r) { return r.type == row.type; });
        // Tokens are compared as text, so this finds the first row with the same spelling,
        // whatever its value.
        const auto& firstByToken = *std::find_if(table.cbegin(), table.cend(), [&row](const auto& r) { return str(r.xml) == str(row.xml); });
        SCOPED_TRACE(str(row.xml));
        EXPECT_EQ(str(toXml(row.type)), str(firstByValue.xml));
        // The default passed to fromXml is chosen to differ from the expected value. It is the
        // last row's value when the expected value is the first row's, otherwise the first row's.
        // A miss that falls back to the default therefore cannot look like a hit.
        const auto read = fromXml(row.xml, firstByToken.type == table.front().type ? table.back().type : table.front().type);
        EXPECT_TRUE(read == firstByToken.type);
        // Writing the value just read must give back the token read, so a table passes only if no
        // value has rows with two different tokens. With rows (A, "x") and (A, "y"), reading "y"
        // gives A, but writing A gives "x".
        EXPECT_EQ(str(toXml(read)), str(firstByToken.xml));
    }
}

// A generic lambda wraps the overloaded TConv::toXml so that one callable can be passed to
// expectRoundTrip for every table; an overload set cannot be passed as a function argument.
const auto toXmlOf = [](auto v) { return TConv::toXml(v); };
// The type of the default argument selects which fromXml overload is called.
const auto fromXmlOf = [](const AsciiStringView& tag, auto def) { return TConv::fromXml(tag, def); };
}

// Fixes the row count of each table, including tables that are not round-tripped below, such as
// KEY_NAMES, DRUMPITCHS and EMBELLISHMENT_TYPES. Adding or removing a row anywhere fails here
// until the expected count is changed.
TEST_F(TypesConvTests, tables_have_the_row_counts_of_the_file_format)
{
    struct Case {
        size_t rows;
        size_t expected;
        const char* label;
    };
    const Case cases[] = {
        { ELEMENT_TYPES.size(), 151, "ELEMENT_TYPES" },
        { NOTEHEAD_GROUPS.size(), 75, "NOTEHEAD_GROUPS" },
        { CLEF_TYPES.size(), 37, "CLEF_TYPES" },
        { TEXTSTYLE_TYPES.size(), 73, "TEXTSTYLE_TYPES" },
        { DYNAMIC_TYPES.size(), 33, "DYNAMIC_TYPES" },
        { EMBELLISHMENT_TYPES.size(), 214, "EMBELLISHMENT_TYPES" },
        { CHORDLINE_TYPES.size(), 15, "CHORDLINE_TYPES" },
        { DRUMPITCHS.size(), 65, "DRUMPITCHS" },
        { ACCIDENTAL_VAL_NAMES.size(), 7, "ACCIDENTAL_VAL_NAMES" },
        { ARTICULATIONTEXT_TYPES.size(), 9, "ARTICULATIONTEXT_TYPES" },
        { KEY_NAMES.size(), 17, "KEY_NAMES" },
        { kAlignHTypes.size(), 4, "AlignH" },
        { kAlignVTypes.size(), 4, "AlignV" },
        { kPlacementVTypes.size(), 2, "PlacementV" },
        { kPlacementHTypes.size(), 3, "PlacementH" },
        { kTextplaceTypes.size(), 4, "TextPlace" },
        { kDirectionvTypes.size(), 3, "DirectionV" },
        { kDirectionhTypes.size(), 3, "DirectionH" },
        { kOrientationTypes.size(), 2, "Orientation" },
        { kPartialSpannerDirectionTypes.size(), 4, "PartialSpannerDirection" },
        { kVoiceAssignmentTypes.size(), 3, "VoiceAssignment" },
        { kAutoOnOffTypes.size(), 3, "AutoOnOff" },
        { kAutoCustomHideTypes.size(), 3, "AutoCustomHide" },
        { kNoteheadTypes.size(), 5, "NoteHeadType" },
        { kNoteheadSchemes.size(), 12, "NoteHeadScheme" },
        { kDurationTypes.size(), 16, "DurationType" },
        { kBeammodeTypes.size(), 8, "BeamMode" },
        { kNoteSpellingTypes.size(), 5, "NoteSpellingType" },
        { kTiePlacementTypes.size(), 3, "TiePlacement" },
        { kTieDotsPlacementTypes.size(), 3, "TieDotsPlacement" },
        { PARENTHESES_MODE.size(), 4, "ParenthesesMode" },
        { kPlayTechTypes.size(), 25, "PlayingTechniqueType" },
        { kTempoChangeTypes.size(), 12, "GradualTempoChangeType" },
        { kChangeMethods.size(), 5, "ChangeMethod" },
        { kDynamicSpeeds.size(), 3, "DynamicSpeed" },
        { kVeloTypes.size(), 2, "VeloType" },
        { kIntervalSteps.size(), 8, "IntervalStep" },
        { kIntervalTypes.size(), 6, "IntervalType" },
        { kOrnamentStyles.size(), 2, "OrnamentStyle" },
        { kTremoloTypes.size(), 10, "TremoloType" },
        { kTremolobarTypes.size(), 7, "TremoloBarType" },
        { kVibratoTypes.size(), 5, "VibratoType" },
        { kTrillTypes.size(), 4, "TrillType" },
        { TAPPING_HAND.size(), 3, "TappingHand" },
        { LH_TAPPING_SYMBOL.size(), 2, "LHTappingSymbol" },
        { RH_TAPPING_SYMBOL.size(), 2, "RHTappingSymbol" },
        { kArpeggioTypes.size(), 6, "ArpeggioType" },
        { kGlissandoTypes.size(), 2, "GlissandoType" },
        { kGlissandoStyles.size(), 5, "GlissandoStyle" },
        { kBarlineTypes.size(), 11, "BarLineType" },
        { kJumpTypes.size(), 13, "JumpType" },
        { kMarkerTypes.size(), 11, "MarkerType" },
        { kRepeatPlayCountPresets.size(), 4, "RepeatPlayCountPreset" },
        { kLayoutbreakTypes.size(), 4, "LayoutBreakType" },
        { kBracketTypes.size(), 5, "BracketType" },
        { kStaffgroupTypes.size(), 3, "StaffGroup" },
        { kTimesigPlacements.size(), 3, "TimeSigPlacement" },
        { kTimesigStyles.size(), 3, "TimeSigStyle" },
        { kTimesigVsMargins.size(), 3, "TimeSigVSMargin" },
        { kKeyModes.size(), 11, "KeyMode" },
        { kCapoTransposeModes.size(), 3, "CapoParams::TransposeMode" },
        { kChordStylePresets.size(), 4, "ChordStylePreset" },
        { kLineTypes.size(), 3, "LineType" },
        { kHookTypes.size(), 4, "HookType" },
        { kLyricsSyllabicTypes.size(), 4, "LyricsSyllabic" },
        { kLyricsDashSystemStartTypes.size(), 3, "LyricsDashSystemStart" },
        { kMeasureNumberPlacements.size(), 4, "MeasureNumberPlacement" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.rows, c.expected);
    }
}

// Each call passes one table with the generic writer and reader. The two interval tables need
// their own writers, because their values are written only as part of an OrnamentInterval.
TEST_F(TypesConvTests, every_row_survives_token_value_token)
{
    expectRoundTrip(ELEMENT_TYPES, toXmlOf, fromXmlOf);
    expectRoundTrip(NOTEHEAD_GROUPS, toXmlOf, fromXmlOf);
    expectRoundTrip(CLEF_TYPES, toXmlOf, fromXmlOf);
    expectRoundTrip(TEXTSTYLE_TYPES, toXmlOf, fromXmlOf);
    expectRoundTrip(DYNAMIC_TYPES, toXmlOf, fromXmlOf);
    expectRoundTrip(ARTICULATIONTEXT_TYPES, toXmlOf, fromXmlOf);
    expectRoundTrip(kAlignHTypes, toXmlOf, fromXmlOf);
    expectRoundTrip(kAlignVTypes, toXmlOf, fromXmlOf);
    expectRoundTrip(kPlacementVTypes, toXmlOf, fromXmlOf);
    expectRoundTrip(kPlacementHTypes, toXmlOf, fromXmlOf);
    expectRoundTrip(kTextplaceTypes, toXmlOf, fromXmlOf);
    expectRoundTrip(kDirectionvTypes, toXmlOf, fromXmlOf);
    expectRoundTrip(kDirectionhTypes, toXmlOf, fromXmlOf);
    expectRoundTrip(kOrientationTypes, toXmlOf, fromXmlOf);
    expectRoundTrip(kPartialSpannerDirectionTypes, toXmlOf, fromXmlOf);
    expectRoundTrip(kVoiceAssignmentTypes, toXmlOf, fromXmlOf);
    expectRoundTrip(kAutoOnOffTypes, toXmlOf, fromXmlOf);
    expectRoundTrip(kAutoCustomHideTypes, toXmlOf, fromXmlOf);
    expectRoundTrip(kNoteheadTypes, toXmlOf, fromXmlOf);
    expectRoundTrip(kNoteheadSchemes, toXmlOf, fromXmlOf);
    expectRoundTrip(kDurationTypes, toXmlOf, fromXmlOf);
    expectRoundTrip(kBeammodeTypes, toXmlOf, fromXmlOf);
    expectRoundTrip(kNoteSpellingTypes, toXmlOf, fromXmlOf);
    expectRoundTrip(kTiePlacementTypes, toXmlOf, fromXmlOf);
    expectRoundTrip(kTieDotsPlacementTypes, toXmlOf, fromXmlOf);
    expectRoundTrip(PARENTHESES_MODE, toXmlOf, fromXmlOf);
    expectRoundTrip(kPlayTechTypes, toXmlOf, fromXmlOf);
    expectRoundTrip(kTempoChangeTypes, toXmlOf, fromXmlOf);
    expectRoundTrip(kChangeMethods, toXmlOf, fromXmlOf);
    expectRoundTrip(kDynamicSpeeds, toXmlOf, fromXmlOf);
    expectRoundTrip(kVeloTypes, toXmlOf, fromXmlOf);
    expectRoundTrip(kOrnamentStyles, toXmlOf, fromXmlOf);
    expectRoundTrip(kTremoloTypes, toXmlOf, fromXmlOf);
    expectRoundTrip(kTremolobarTypes, toXmlOf, fromXmlOf);
    expectRoundTrip(kVibratoTypes, toXmlOf, fromXmlOf);
    expectRoundTrip(kTrillTypes, toXmlOf, fromXmlOf);
    expectRoundTrip(TAPPING_HAND, toXmlOf, fromXmlOf);
    expectRoundTrip(LH_TAPPING_SYMBOL, toXmlOf, fromXmlOf);
    expectRoundTrip(RH_TAPPING_SYMBOL, toXmlOf, fromXmlOf);
    expectRoundTrip(kArpeggioTypes, toXmlOf, fromXmlOf);
    expectRoundTrip(kGlissandoTypes, toXmlOf, fromXmlOf);
    expectRoundTrip(kGlissandoStyles, toXmlOf, fromXmlOf);
    expectRoundTrip(kBarlineTypes, toXmlOf, fromXmlOf);
    expectRoundTrip(kMarkerTypes, toXmlOf, fromXmlOf);
    expectRoundTrip(kRepeatPlayCountPresets, toXmlOf, fromXmlOf);
    expectRoundTrip(kLayoutbreakTypes, toXmlOf, fromXmlOf);
    expectRoundTrip(kBracketTypes, toXmlOf, fromXmlOf);
    expectRoundTrip(kStaffgroupTypes, toXmlOf, fromXmlOf);
    expectRoundTrip(kTimesigPlacements, toXmlOf, fromXmlOf);
    expectRoundTrip(kTimesigStyles, toXmlOf, fromXmlOf);
    expectRoundTrip(kTimesigVsMargins, toXmlOf, fromXmlOf);
    expectRoundTrip(kKeyModes, toXmlOf, fromXmlOf);
    expectRoundTrip(kCapoTransposeModes, toXmlOf, fromXmlOf);
    expectRoundTrip(kChordStylePresets, toXmlOf, fromXmlOf);
    expectRoundTrip(kLineTypes, toXmlOf, fromXmlOf);
    expectRoundTrip(kLyricsSyllabicTypes, toXmlOf, fromXmlOf);
    expectRoundTrip(kLyricsDashSystemStartTypes, toXmlOf, fromXmlOf);
    expectRoundTrip(kMeasureNumberPlacements, toXmlOf, fromXmlOf);
    // An interval step is written as one half of an OrnamentInterval token of the form step,type
    // ("third,minor" for THIRD and MINOR). The type half is held at AUTO, and the split keeps only
    // the step half for comparison with the table.
    expectRoundTrip(kIntervalSteps, [](IntervalStep s) { return TConv::toXml(OrnamentInterval { s, IntervalType::AUTO }).split(u',').at(0); },
                    fromXmlOf);
    // Same for the type half, with the step held at UNISON so only the type varies.
    expectRoundTrip(kIntervalTypes, [](IntervalType t) { return TConv::toXml(OrnamentInterval { IntervalStep::UNISON, t }).split(u',').at(1); },
                    fromXmlOf);
    // Every token and value above is found, so nothing was logged.
    EXPECT_EQ(lineCount(), 0u);
}

// Each row gives a value's token, user name, capitalised name, translation context and its n
// field. The rows with context "engraving" have n 1, and the four without a context have n -1.
// Reading back uses INVALID as default, so for the INVALID row a hit and a miss give the same
// value; the final lineCount check still catches a miss there, because a miss would log.
TEST_F(TypesConvTests, element_type_rows)
{
    struct Case {
        ElementType type;
        const char* token;
        const char* name;
        const char* capitalized;
        const char* context;
        int n;
    };
    const Case cases[] = {
        { ElementType::INVALID, "invalid", "invalid", "Invalid", "engraving", 1 },
        { ElementType::BRACKET_ITEM, "BracketItem", "bracket(s)", "Bracket(s)", "engraving", 1 },
        { ElementType::BRACKET, "Bracket", "bracket(s)", "Bracket(s)", "engraving", 1 },
        { ElementType::STAFF, "Staff", "staff/staves", "Staff/Staves", "engraving", 1 },
        { ElementType::HOOK, "Hook", "flag(s)", "Flag(s)", "engraving", 1 },
        { ElementType::HAIRPIN, "HairPin", "hairpin(s)", "Hairpin(s)", "engraving", 1 },
        { ElementType::TEMPO_TEXT, "Tempo", "tempo(s)", "Tempo(s)", "engraving", 1 },
        { ElementType::HARMONY, "Harmony", "chord symbol(s)", "Chord symbol(s)", "engraving", 1 },
        { ElementType::FSYMBOL, "FSymbol", "font symbol(s)", "Font symbol(s)", "engraving", 1 },
        { ElementType::LYRICSLINE, "LyricsLine", "extension line(s)", "Extension line(s)", "engraving", 1 },
        { ElementType::PICK_SCRAPE, "PickScrape", "pick scrape out(s)", "Pick scrape out(s)", "engraving", 1 },
        { ElementType::TREMOLO_TWOCHORD, "TremoloTwoChord", "tremolo(s)", "Tremolo(s)", "engraving", 1 },
        { ElementType::TREMOLO_SINGLECHORD, "TremoloSingleChord", "tremolo(s)", "Tremolo(s)", "engraving", 1 },
        { ElementType::STAFF_VISIBILITY_INDICATOR, "staffVisibilityIndicator", "staff visibility icon(s)",
          "Staff visibility icon(s)", "engraving", 1 },
        { ElementType::SYSTEM_LOCK_INDICATOR, "systemLockIndicator", "system lock(s)", "System lock(s)", "engraving", 1 },
        { ElementType::HAMMER_ON_PULL_OFF, "HammerOnPullOff", "hammer-on / pull-off(s)", "Hammer-on / pull-off(s)", "engraving", 1 },
        { ElementType::ACTION_ICON, "ActionIcon", "action icon", "Action icon", "", -1 },
        { ElementType::GRACE_NOTES_GROUP, "GraceNotesGroup", "grace notes group", "Grace notes group", "", -1 },
        { ElementType::ROOT_ITEM, "RootItem", "root item", "Root item", "", -1 },
        { ElementType::DUMMY, "Dummy", "dummy", "Dummy", "", -1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.token);
        EXPECT_EQ(str(TConv::toXml(c.type)), c.token);
        EXPECT_EQ(str(TConv::userName(c.type)), c.name);
        EXPECT_EQ(str(TConv::capitalizedUserName(c.type)), c.capitalized);
        EXPECT_EQ(context(TConv::userName(c.type)), c.context);
        EXPECT_EQ(TConv::userName(c.type).n, c.n);
        EXPECT_EQ(TConv::fromXml(AsciiStringView(c.token), ElementType::INVALID), c.type);
    }

    // Every value from 0 to 150 has exactly one row.
    for (int v = 0; v < static_cast<int>(ElementType::MAXTYPE); ++v) {
        // With 151 rows in ELEMENT_TYPES, one row for each value from 0 to 150 leaves no value
        // without a row and none with a second token.
        EXPECT_EQ(std::count_if(ELEMENT_TYPES.cbegin(), ELEMENT_TYPES.cend(), [v](const auto& r) { return static_cast<int>(r.type) == v; }), 1)
            << v;
    }
    EXPECT_EQ(lineCount(), 0u);
}

// Element tags must match exactly: "Hairpin" and "hairpin" miss "HairPin", and
// "StaffVisibilityIndicator" misses "staffVisibilityIndicator". A miss returns the default DUMMY
// and logs "not found type for tag: " followed by the tag, unless silent is true.
TEST_F(TypesConvTests, element_type_miss_is_logged_unless_silent)
{
    struct Case {
        const char* tag;
        bool silent;
        size_t lines;
    };
    const Case cases[] = {
        { "Hairpin", false, 1 },
        { "hairpin", false, 1 },
        { "StaffVisibilityIndicator", false, 1 },
        { "Hairpin", true, 0 },
        { "", true, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        // Clearing before each case makes lineCount report only that case's lines.
        clearLog();
        EXPECT_EQ(TConv::fromXml(AsciiStringView(c.tag), ElementType::DUMMY, c.silent), ElementType::DUMMY);
        EXPECT_EQ(lineCount(), c.lines);
        if (c.lines) {
            EXPECT_TRUE(logged(std::string("not found type for tag: ") + c.tag));
        }
    }
}

// A value with no row gives an empty token, and both misses return the very same storage, as the
// pointer comparison shows. userName likewise returns one shared empty entry by reference. Every
// miss also writes an assertion line: two toXml calls and three userName calls make five.
TEST_F(TypesConvTests, writing_a_value_without_a_row_asserts_and_gives_the_same_empty_row)
{
    const AsciiStringView first = TConv::toXml(ElementType::MAXTYPE);
    const AsciiStringView second = TConv::toXml(static_cast<ElementType>(200));
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(first.ascii(), second.ascii());
    EXPECT_EQ(&TConv::userName(ElementType::MAXTYPE), &TConv::userName(static_cast<ElementType>(151)));
    EXPECT_TRUE(TConv::userName(ElementType::MAXTYPE).str.empty());
    // One assertion per miss, not only on the first.
    EXPECT_EQ(count("ASSERT FAILED:    it != cont.cend()"), 5u);
    EXPECT_TRUE(logged("typesconv.cpp:67"));

    struct Case {
        std::string token;
        const char* label;
    };
    // Each value here has no row in its table, so it gives an empty token or name and adds one
    // assertion line.
    const Case cases[] = {
        { str(TConv::toXml(static_cast<BarLineType>(3))), "two bar-line bits" },
        { str(TConv::toXml(NoteHeadType::HEAD_TYPES)), "notehead type count" },
        { str(TConv::toXml(ClefType::MAX)), "clef MAX" },
        { str(TConv::toXml(ClefType::INVALID)), "clef INVALID" },
        { str(TConv::toXml(TextStyleType::TEXT_TYPES)), "text style count" },
        { str(TConv::toXml(static_cast<DirectionV>(3))), "direction 3" },
        { str(TConv::translatedUserName(HookType::ROSETTE)), "hook without a row" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_TRUE(c.token.empty());
    }
    // The seven cases add seven assertions to the five before, twelve in all.
    EXPECT_EQ(count("ASSERT FAILED:"), 5u + std::size(cases));

    // With logging off the answer is the same, and nothing is written.
    clearLog();
    // With logging off, the miss still returns an empty token and writes nothing.
    setLevel(ivra::logger::Level::Off);
    EXPECT_TRUE(TConv::toXml(ClefType::MAX).empty());
    EXPECT_EQ(lineCount(), 0u);
}

// Each enumeration handles a miss in its own way: some log a not-found line, some return the
// default silently, and old text places and dynamics assert instead. Some also accept extra
// spellings or numbers, such as "Akkolade" for BRACE, "coda" and "Repeat" for TOCODA, and "4", "5"
// and "1" for DASHED, DOTTED and SOLID. For line types, "0" returns the default without a line. In
// a few tables an empty token reads as a set value (V_ZERO, INVALID_TREMOLO, NO_TEXT) rather than
// as the default.
TEST_F(TypesConvTests, reading_misses_by_enumeration)
{
    struct Case {
        int value;
        int expected;
        size_t notFoundLines;
        size_t assertLines;
        const char* label;
    };
    const Case cases[] = {
        // tokens are case-sensitive
        { int(TConv::fromXml("Left", AlignH::JUSTIFY)), int(AlignH::JUSTIFY), 1, 0, "AlignH Left" },
        { int(TConv::fromXml("center", AlignH::LEFT)), int(AlignH::HCENTER), 0, 0, "AlignH center" },
        { int(TConv::fromXml("center", AlignV::TOP)), int(AlignV::VCENTER), 0, 0, "AlignV center" },
        { int(TConv::fromXml("Left", DirectionH::RIGHT)), int(DirectionH::RIGHT), 0, 0, "DirectionH Left" },
        { int(TConv::fromXml("Up", DirectionV::DOWN)), int(DirectionV::DOWN), 0, 0, "DirectionV is silent" },
        { int(TConv::fromXml("none", BeamMode::AUTO)), int(BeamMode::AUTO), 0, 0, "BeamMode none is no number" },
        { int(TConv::fromXml("invalid", BeamMode::AUTO)), int(BeamMode::INVALID), 0, 0, "BeamMode invalid" },
        { int(TConv::fromXml("begin16", BeamMode::AUTO)), int(BeamMode::BEGIN16), 0, 0, "BeamMode begin16" },
        { int(TConv::fromXml("begin32", BeamMode::AUTO)), int(BeamMode::BEGIN32), 0, 0, "BeamMode begin32" },
        { int(TConv::fromXml("BEFORE_DOTS", TieDotsPlacement::AUTO)), int(TieDotsPlacement::AUTO), 1, 0, "member name is no token" },
        { int(TConv::fromXml("OFFSET_VAL", VeloType::USER_VAL)), int(VeloType::USER_VAL), 1, 0, "VeloType member name" },
        { int(TConv::fromXml("none", PartialSpannerDirection::BOTH)), int(PartialSpannerDirection::NONE), 0, 0, "none is -1" },
        { int(TConv::fromXml("release (up)", TremoloBarType::DIP)), int(TremoloBarType::RELEASE_UP), 0, 0, "token with blank" },
        { int(TConv::fromXml("release up", TremoloBarType::DIP)), int(TremoloBarType::DIP), 1, 0, "no parentheses" },
        { int(TConv::fromXml("inverted dip", TremoloBarType::DIP)), int(TremoloBarType::INVERTED_DIP), 0, 0, "inverted dip" },
        { int(TConv::fromXml("t", RHTappingSymbol::PLUS)), int(RHTappingSymbol::PLUS), 1, 0, "RH tapping t" },
        { int(TConv::fromXml("T", RHTappingSymbol::PLUS)), int(RHTappingSymbol::T), 0, 0, "RH tapping T" },
        { int(TConv::fromXml("normal", DynamicSpeed::FAST)), int(DynamicSpeed::NORMAL), 0, 0, "DynamicSpeed normal is 1" },
        { int(TConv::fromXml("standard", StaffGroup::TAB)), int(StaffGroup::TAB), 1, 0, "StaffGroup standard" },
        { int(TConv::fromXml("standard", CapoParams::TransposeMode::TAB)), int(CapoParams::TransposeMode::STANDARD), 0, 0, "capo standard" },
        { int(TConv::fromXml("normal", BracketType::LINE)), int(BracketType::LINE), 0, 0, "BracketType normal, silent" },
        { int(TConv::fromXml("brace", BracketType::LINE)), int(BracketType::LINE), 0, 0, "BracketType brace, silent" },
        { int(TConv::fromXml("Akkolade", BracketType::LINE)), int(BracketType::BRACE), 0, 0, "Akkolade" },
        { int(TConv::fromXml("pure", TrillType::TRILL_LINE)), int(TrillType::PRALLPRALL_LINE), 0, 0, "pure" },
        { int(TConv::fromXml("0", TrillType::DOWNPRALL_LINE)), int(TrillType::TRILL_LINE), 0, 0, "trill 0" },
        { int(TConv::fromXml("1", TrillType::DOWNPRALL_LINE)), int(TrillType::DOWNPRALL_LINE), 0, 0, "trill 1, silent" },
        { int(TConv::fromXml("Chromatic", GlissandoStyle::DIATONIC)), int(GlissandoStyle::CHROMATIC), 0, 0, "Chromatic" },
        { int(TConv::fromXml("chromatic", GlissandoStyle::DIATONIC)), int(GlissandoStyle::CHROMATIC), 0, 0, "chromatic" },
        { int(TConv::fromXml("black-keys", GlissandoStyle::DIATONIC)), int(GlissandoStyle::DIATONIC), 0, 0, "black-keys, silent" },
        { int(TConv::fromXml("coda", MarkerType::SEGNO)), int(MarkerType::TOCODA), 0, 0, "coda is to coda" },
        { int(TConv::fromXml("Repeat", MarkerType::SEGNO)), int(MarkerType::TOCODA), 0, 0, "old Repeat marker" },
        { int(TConv::fromXml("Coda", MarkerType::SEGNO)), int(MarkerType::SEGNO), 0, 0, "marker miss, silent" },
        { int(TConv::fromXml("", DurationType::V_QUARTER)), int(DurationType::V_ZERO), 0, 0, "empty duration is zero" },
        { int(TConv::fromXml("", TremoloType::R8)), int(TremoloType::INVALID_TREMOLO), 0, 0, "empty tremolo" },
        { int(TConv::fromXml("undefined", GradualTempoChangeType::Rallentando)), int(GradualTempoChangeType::Undefined), 0, 0,
          "undefined tempo change" },
        { int(TConv::fromXml("dashe", LineType::DOTTED)), int(LineType::DOTTED), 1, 0, "prefix of dashed" },
        { int(TConv::fromXml("4", LineType::SOLID)), int(LineType::DASHED), 0, 0, "pen 4" },
        { int(TConv::fromXml("5", LineType::SOLID)), int(LineType::DOTTED), 0, 0, "pen 5" },
        { int(TConv::fromXml("1", LineType::DOTTED)), int(LineType::SOLID), 0, 0, "pen 1" },
        { int(TConv::fromXml("0", LineType::DOTTED)), int(LineType::DOTTED), 0, 0, "pen 0 is def" },
        { int(TConv::fromXml("7", LineType::DOTTED)), int(LineType::DOTTED), 1, 0, "pen 7" },
        { int(TConv::fromXml("2", TextPlace::AUTO)), int(TextPlace::BELOW), 0, 0, "old text place 2" },
        { int(TConv::fromXml("4", TextPlace::LEFT)), int(TextPlace::LEFT), 0, 1, "old text place 4" },
        { int(TConv::fromXml("3", ChordLineType::NOTYPE)), int(ChordLineType::PLOP), 0, 0, "chord line 3" },
        { int(TConv::fromXml("5", ChordLineType::FALL)), int(ChordLineType::FALL), 1, 0, "chord line 5" },
        { int(TConv::fromXml("", ArticulationTextType::SLAP)), int(ArticulationTextType::NO_TEXT), 0, 0, "empty articulation text" },
        { int(TConv::fromXml("Pl", ArticulationTextType::SLAP)), int(ArticulationTextType::SLAP), 0, 0, "articulation miss, silent" },
        { int(TConv::fromXml("PL", ArticulationTextType::SLAP)), int(ArticulationTextType::PL), 0, 0, "PL" },
        { int(TConv::fromXml("MF", DynamicType::P)), int(DynamicType::P), 0, 1, "dynamic miss asserts" },
        { int(TConv::fromXml("sfz", DynamicType::P)), int(DynamicType::SFZ), 0, 0, "sfz" },
    };
    // The values above were read before the log was inspected: count the lines once.
    size_t notFound = 0;
    size_t asserts = 0;
    // Nine cases expect a not-found line and two expect an assertion, so the totals compared below
    // are 9 and 2.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.value, c.expected);
        notFound += c.notFoundLines;
        asserts += c.assertLines;
    }
    EXPECT_EQ(count("not found type for tag: "), notFound);
    EXPECT_EQ(count("ASSERT FAILED:"), asserts);
    // The not-found line ends with the tag, and each assertion line names the table that was
    // searched.
    EXPECT_TRUE(logged("not found type for tag: Left"));
    EXPECT_TRUE(logged("oldit != OLD_TEXTPLACE_TYPES.cend()"));
    EXPECT_TRUE(logged("it != DYNAMIC_TYPES.cend()"));
}

// Files carry some enumerations as numbers. A number is accepted only when it is a
// value of its enumeration: tables indexed by these values must never be read out of
// range from a crafted file.
TEST_F(TypesConvTests, numeric_tokens_outside_their_enumeration_are_refused)
{
    // Numbers are accepted only inside their enumeration's range, as the edges show. Clef takes 36
    // but not 37 or -1, and notehead takes 17 but not 75. Beam mode takes -1 to 6, direction 2 but
    // not 3, hook 6 but not 7, and embellishment 213 but not 214. Bar lines take any nonzero bit
    // combination up to 2047 but not 2048. Each refused number logs one not-found line, twelve in
    // all. A string that is neither a number nor a token, such as "x", returns the default
    // silently, while a real token such as "TAB2" is still read as a token.
    struct Case {
        int value;
        int expected;
        bool logs;
        const char* label;
    };
    const Case cases[] = {
        { int(TConv::fromXml("23", ClefType::G)), int(ClefType::F_8VA), false, "clef 23" },
        { int(TConv::fromXml("36", ClefType::G)), int(ClefType::G8_VB_C), false, "clef 36" },
        { int(TConv::fromXml("37", ClefType::G)), int(ClefType::G), true, "clef MAX" },
        { int(TConv::fromXml("-1", ClefType::G)), int(ClefType::G), true, "clef INVALID" },
        { int(TConv::fromXml("256", ClefType::G)), int(ClefType::G), true, "clef 256 would wrap to 0" },
        { int(TConv::fromXml("x", ClefType::G)), int(ClefType::G), false, "clef x" },
        { int(TConv::fromXml("tab", ClefType::G)), int(ClefType::G), false, "clef tab" },
        { int(TConv::fromXml("TAB2", ClefType::G)), int(ClefType::TAB_SERIF), false, "clef TAB2" },
        { int(TConv::fromXml("17", NoteHeadGroup::HEAD_NORMAL)), int(NoteHeadGroup::HEAD_SOL), false, "head 17" },
        { int(TConv::fromXml("75", NoteHeadGroup::HEAD_NORMAL)), int(NoteHeadGroup::HEAD_NORMAL), true, "head 75" },
        { int(TConv::fromXml("Sol", NoteHeadGroup::HEAD_NORMAL)), int(NoteHeadGroup::HEAD_NORMAL), false, "head Sol" },
        { int(TConv::fromXml("7", BeamMode::AUTO)), int(BeamMode::AUTO), true, "beam 7" },
        { int(TConv::fromXml("-1", BeamMode::AUTO)), int(BeamMode::INVALID), false, "beam -1" },
        { int(TConv::fromXml("6", BeamMode::AUTO)), int(BeamMode::END), false, "beam 6" },
        { int(TConv::fromXml("2", DirectionH::AUTO)), int(DirectionH::RIGHT), false, "direction 2" },
        { int(TConv::fromXml("3", DirectionH::AUTO)), int(DirectionH::AUTO), true, "direction 3" },
        { int(TConv::fromXml("3", BarLineType::NORMAL)), 3, false, "two bar-line bits" },
        { int(TConv::fromXml("2047", BarLineType::NORMAL)), 2047, false, "all bar-line bits" },
        { int(TConv::fromXml("2048", BarLineType::NORMAL)), int(BarLineType::NORMAL), true, "no bar-line bit" },
        { int(TConv::fromXml("0", BarLineType::DOUBLE)), int(BarLineType::DOUBLE), true, "no bits" },
        { int(TConv::fromXml("3", HookType::NONE)), int(HookType::HOOK_90T), false, "hook 3" },
        { int(TConv::fromXml("6", HookType::NONE)), int(HookType::ROSETTE), false, "hook rosette" },
        { int(TConv::fromXml("7", HookType::NONE)), int(HookType::NONE), true, "hook 7" },
        { int(TConv::fromXml("hook_90t", HookType::NONE)), int(HookType::NONE), false, "hook token is no file form" },
        { int(TConv::fromXml("213", EmbellishmentType { 0 })), 213, false, "embellishment 213" },
        { int(TConv::fromXml("214", EmbellishmentType { 0 })), 0, true, "embellishment 214" },
        { int(TConv::fromXml("255", EmbellishmentType { 1 })), 1, true, "embellishment 255" },
        { int(TConv::fromXml("-1", EmbellishmentType { 1 })), 1, true, "embellishment -1" },
        { int(TConv::fromXml("two", EmbellishmentType { 1 })), 1, false, "embellishment text" },
    };
    // Adds up the cases that should log, to compare with the lines actually written.
    size_t expectedLines = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.value, c.expected);
        expectedLines += c.logs ? 1 : 0;
    }
    EXPECT_EQ(count("not found type for tag: "), expectedLines);
    // The total line count matches the not-found count, so no refused number wrote an assertion or
    // any other line.
    EXPECT_EQ(lineCount(), expectedLines);
}

// Enumerations stored as numbers are written as plain decimals: HOOK_90T as "3", AccidentalRole
// USER as "1" and embellishment 213 as "213". Reading "x" as an AccidentalRole returns the
// default.
TEST_F(TypesConvTests, numbers_are_written_as_decimals)
{
    EXPECT_EQ(str(TConv::toXml(HookType::HOOK_90T)), "3");
    EXPECT_EQ(str(TConv::toXml(AccidentalRole::USER)), "1");
    EXPECT_EQ(str(TConv::toXml(EmbellishmentType { 213 })), "213");
    EXPECT_EQ(TConv::fromXml("1", AccidentalRole::AUTO), AccidentalRole::USER);
    EXPECT_EQ(TConv::fromXml("x", AccidentalRole::USER), AccidentalRole::USER);
}

// Checks the token, English name and context of rows from many tables. The context is set per row:
// HEAD_CUSTOM uses "engraving" where the other notehead groups use "engraving/noteheadgroup", and
// untranslated rows have an empty context. Tokens can differ from enumerator names: LYRICIST
// writes "poet" and F_B writes "F3".
TEST_F(TypesConvTests, notehead_clef_and_text_style_rows)
{
    struct Case {
        std::string token;
        std::string expectedToken;
        std::string name;
        std::string expectedName;
        std::string ctx;
        std::string expectedContext;
        const char* label;
    };
    // TConv is called as each row is built, so any log line from these lookups already exists when
    // the final lineCount check runs.
    auto row = [](auto v, const char* token, const char* name, const char* ctx, const char* label) {
        const TranslatableString& n = TConv::userName(v);
        return Case { str(TConv::toXml(v)), token, str(n), name, context(n), ctx, label };
    };
    const Case cases[] = {
        row(NoteHeadGroup::HEAD_HEAVY_CROSS, "heavy-cross", "Heavy cross", "engraving/noteheadgroup", "heavy cross before sol"),
        row(NoteHeadGroup::HEAD_SOL, "sol", "Sol", "engraving/noteheadgroup", "sol"),
        row(NoteHeadGroup::HEAD_BREVIS_ALT, "altbrevis", "Alt. brevis", "engraving/noteheadgroup", "altbrevis"),
        row(NoteHeadGroup::HEAD_A_SHARP_NAME, "a-sharp-name", "A\u266f (Name)", "engraving/noteheadgroup", "sharp sign"),
        row(NoteHeadGroup::HEAD_SWISS_RUDIMENTS_DOUBLE, "swiss-rudiments-double", "Swiss Rudiments Doubl\u00e9",
            "engraving/noteheadgroup", "accent"),
        row(NoteHeadGroup::HEAD_CUSTOM, "custom", "Custom", "engraving", "custom head"),
        row(ClefType::G, "G", "Treble clef", "engraving/cleftype", "treble"),
        row(ClefType::F_B, "F3", "Baritone clef (F clef)", "engraving/cleftype", "F3"),
        row(ClefType::F_C, "F5", "Subbass clef", "engraving/cleftype", "F5"),
        row(ClefType::TAB_SERIF, "TAB2", "Tablature Serif", "engraving/cleftype", "TAB2"),
        row(ClefType::TAB4_SERIF, "TAB4_SERIF", "Tablature Serif 4 lines", "engraving/cleftype", "TAB4_SERIF"),
        row(ClefType::G8_VB_C, "G8vbc", "G clef ottava bassa with C clef", "engraving/cleftype", "last clef"),
        row(TextStyleType::LYRICIST, "poet", "Lyricist", "engraving", "poet"),
        row(TextStyleType::TEMPO_CHANGE, "tempo change", "Gradual tempo change", "engraving", "blank in token"),
        row(TextStyleType::ARTICULATION, "articulation", "Articulation", "engraving", "out-of-order row"),
        row(TextStyleType::STICKING, "sticking", "Sticking", "engraving", "after articulation value"),
        row(TextStyleType::BEND, "bend", "Bends & Dives", "engraving", "ampersand"),
        row(TextStyleType::USER12, "user_12", "User-12", "engraving", "last user style"),
        row(VibratoType::VIBRATO_SAWTOOTH_WIDE, "vibratoSawtoothWide", "Tremolo sawtooth wide", "engraving/vibratotype", "vibrato"),
        row(PlayingTechniqueType::Undefined, "undefined", "Undefined", "", "untranslated technique"),
        row(PlayingTechniqueType::Natural, "natural", "Normal", "engraving/playtechtype", "natural"),
        row(PlayingTechniqueType::HandbellsEcho1, "handbells_echo_1", "Echo", "engraving/playtechtype", "echo 1"),
        row(PlayingTechniqueType::HandbellsEcho2, "handbells_echo_2", "Echo", "engraving/playtechtype", "echo 2"),
        row(GradualTempoChangeType::Undefined, "undefined", "", "", "nameless tempo change"),
        row(GradualTempoChangeType::Accelerando, "accelerando", "accel.", "engraving/gradualtempochangetype", "accel."),
        row(LayoutBreakType::PAGE, "page", "Page break", "engraving/layoutbreaktype", "page"),
        row(LayoutBreakType::LINE, "line", "System break", "engraving/layoutbreaktype", "line"),
        row(TremoloType::INVALID_TREMOLO, "", "", "", "invalid tremolo"),
        row(TremoloType::C64, "c64", "64th between notes", "engraving/tremolotype", "c64"),
        row(BracketType::NO_BRACKET, "NoBracket", "No bracket", "engraving/brackettype", "no bracket"),
        row(ArpeggioType::DOWN_STRAIGHT, "5", "Down arpeggio straight", "engraving", "arpeggio"),
        row(GlissandoType::WAVY, "1", "Wavy glissando", "engraving", "glissando"),
        row(MarkerType::CODA, "codab", "Coda", "engraving", "coda sign"),
        row(MarkerType::CODETTA, "codetta", "Doppia Coda", "engraving", "codetta"),
        row(TrillType::PRALLPRALL_LINE, "prallprall", "Prallprall line", "engraving/trilltype", "trill"),
        row(RepeatPlayCountPreset::PLAY_N_TIMES, "playntimes", "Play %1 times", "engraving", "play count"),
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.token, c.expectedToken);
        EXPECT_EQ(c.name, c.expectedName);
        EXPECT_EQ(c.ctx, c.expectedContext);
    }
    // Jump types are checked only by name: USER shows as "Custom", and DS translates to "D.S."
    // while no translator is installed.
    EXPECT_EQ(str(TConv::userName(JumpType::USER)), "Custom");
    EXPECT_EQ(str(TConv::userName(JumpType::DS_AL_DBLCODA)), "Dal Segno al Doppia Coda");
    EXPECT_EQ(str(TConv::translatedUserName(JumpType::DS)), "D.S.");
    EXPECT_EQ(lineCount(), 0u);
}

// Tables with names return their English text from translatedUserName while no translator is
// installed. Tables that hold only tokens, such as beam modes, key modes and hooks, return an
// empty name. The final check shows that this empty result writes no log line, unlike a value with
// no row at all.
TEST_F(TypesConvTests, named_tables_translate_and_token_tables_have_no_names)
{
    struct Case {
        String name;
        const char* expected;
        const char* label;
    };
    const Case cases[] = {
        { TConv::translatedUserName(DirectionH::LEFT), "Left", "direction" },
        { TConv::translatedUserName(Orientation::VERTICAL), "Vertical", "orientation" },
        { TConv::translatedUserName(NoteHeadScheme::HEAD_SOLFEGE), "Solf\u00e8ge movable Do", "scheme" },
        { TConv::translatedUserName(NoteHeadType::HEAD_AUTO), "Auto", "head type auto" },
        { TConv::translatedUserName(DurationType::V_LONG), "Longa", "longa" },
        { TConv::translatedUserName(DurationType::V_INVALID), "Invalid", "invalid duration" },
        { TConv::translatedUserName(StaffGroup::STANDARD), "Standard", "staff group" },
        { TConv::translatedUserName(PlayingTechniqueType::Martele), "Martel\u00e9", "martele" },
        { TConv::translatedUserName(ClefType::C4_8VB), "Tenor clef 8va bassa", "clef" },
        { TConv::translatedUserName(TextStyleType::HAMMER_ON_PULL_OFF), "Hammer-ons, pull-offs, and tapping", "text style" },
        { TConv::translatedUserName(ElementType::STAFF), "staff/staves", "element" },
        { TConv::translatedUserName(DynamicSpeed::NORMAL), "", "dynamic speed" },
        { TConv::translatedUserName(KeyMode::DORIAN), "", "key mode" },
        { TConv::translatedUserName(BeamMode::BEGIN), "", "beam mode" },
        { TConv::translatedUserName(BarLineType::DOUBLE_HEAVY), "", "bar line" },
        { TConv::translatedUserName(IntervalType::AUGMENTED), "", "interval type" },
        { TConv::translatedUserName(HookType::HOOK_45), "", "hook" },
        { TConv::translatedUserName(LyricsSyllabic::MIDDLE), "", "syllabic" },
        { TConv::translatedUserName(TremoloType::INVALID_TREMOLO), "", "invalid tremolo" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(str(c.name), c.expected);
    }
    EXPECT_EQ(lineCount(), 0u);
}

// These tokens don't follow the enumerator names. BeamMode NONE writes "no", and reading "none" as
// a BeamMode returns the default. StaffGroup STANDARD writes "pitched", so reading "standard" as a
// StaffGroup is a miss. ChordStylePreset STANDARD writes "std", and V_ZERO and V_INVALID both
// write an empty token.
TEST_F(TypesConvTests, tokens_that_differ_from_value_order)
{
    struct Case {
        std::string token;
        const char* expected;
    };
    const Case cases[] = {
        { str(TConv::toXml(PlacementH::RIGHT)), "right" },
        { str(TConv::toXml(PlacementH::CENTER)), "center" },
        { str(TConv::toXml(DirectionH::LEFT)), "left" },
        { str(TConv::toXml(PartialSpannerDirection::NONE)), "none" },
        { str(TConv::toXml(DurationType::V_ZERO)), "" },
        { str(TConv::toXml(DurationType::V_INVALID)), "" },
        { str(TConv::toXml(DurationType::V_LONG)), "long" },
        { str(TConv::toXml(BeamMode::NONE)), "no" },
        { str(TConv::toXml(ChangeMethod::EXPONENTIAL)), "exponential" },
        { str(TConv::toXml(OrnamentInterval { IntervalStep::THIRD, IntervalType::MINOR })), "third,minor" },
        { str(TConv::toXml(GlissandoStyle::CHROMATIC)), "chromatic" },
        { str(TConv::toXml(ChordStylePreset::STANDARD)), "std" },
        { str(TConv::toXml(StaffGroup::STANDARD)), "pitched" },
        { str(TConv::toXml(KeyMode::UNKNOWN)), "unknown" },
        { str(TConv::toXml(LyricsSyllabic::END)), "end" },
        { str(TConv::toXml(MeasureNumberPlacement::ON_SYSTEM_OBJECT_STAVES)), "on-so-staves" },
        { str(TConv::toXml(LayoutBreakType::PAGE)), "page" },
        { str(TConv::toXml(BarLineType::DOUBLE_HEAVY)), "double-heavy" },
        { str(TConv::toXml(ParenthesesMode::BOTH)), "both" },
        { str(TConv::toXml(OrnamentStyle::DEFAULT)), "default" },
        { str(TConv::toXml(TremoloType::BUZZ_ROLL)), "buzzroll" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(c.token, c.expected);
    }
}
