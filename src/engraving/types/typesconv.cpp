/*
 * Converts engraving enumerations and small composite values to and from the ASCII tokens written
 * in score files, and to translatable display names. Most conversions scan static row tables:
 * writing finds a row by its value, and reading finds a row by its token. Several readers then try
 * spellings or numbers from older files before falling back to the caller's default. Dynamics also
 * map to and from symbol ids and from sym-tag markup. easingFactor and the two easingValueCurve
 * overloads turn a change method into a curve keyed by tick. The function-local tables are built
 * on first use and kept for the life of the process.
 */
#include "typesconv.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "global/log.h"
#include "global/realfn.h"

#include "pitchvalue.h"
#include "symnames.h"
#include "typesconv_p.h"

using namespace orva;

namespace tes::engraving {
namespace {
// Tokens are equal when they have the same bytes: case-sensitive, nothing trimmed.
bool sameToken(const AsciiStringView& a, const AsciiStringView& b)
{
    // The size test runs first, and for empty views memcmp is not called at all, because memcmp
    // with a null pointer is undefined even when the length is zero.
    return a.size() == b.size() && (a.size() == 0 || std::memcmp(a.ascii(), b.ascii(), a.size()) == 0);
}

template<typename T>
constexpr int toInt(T v)
{
    // Enumerations here are scoped, so an explicit cast is needed both to write a value as a
    // number and to compare a parsed number with a row.
    return static_cast<int>(v);
}

// The value as an int, for tests of a number read from a file against the rows.
template<typename C>
bool hasRowWithValue(const C& cont, int value)
{
    // A linear scan of every row, so a number counts only if some row holds exactly that value;
    // gaps between enumerators are rejected.
    for (const auto& item : cont) {
        if (toInt(item.type) == value) {
            return true;
        }
    }
    return false;
}

template<typename C>
const typename C::value_type* findItemByXml(const C& cont, const AsciiStringView& tag)
{
    // Returns the first row whose token matches, or nullptr. The pointer points into cont, so it
    // is valid as long as that table is.
    for (const auto& item : cont) {
        if (sameToken(item.xml, tag)) {
            return &item;
        }
    }
    return nullptr;
}

// The row of a value, the first one when the table lists it twice (values are
// compared whole; a chord-line key by all three fields). A value without
// a row is reported and answered with this table's empty row (empty token, empty
// names), made on the first miss and kept to the end of the process.
template<typename C, typename T>
const typename C::value_type& findItemByType(const C& cont, const T& value)
{
    auto it = std::find_if(cont.cbegin(), cont.cend(), [&value](const auto& item) {
        return item.type == value;
    });

    // The braced block runs only when the condition is false.
    ON_ASSERT_FAILED(it != cont.cend()) {
        static const typename C::value_type dummy;
        return dummy;
    }

    return *it;
}

// Reading a token that no row has: the caller's default, after a log line.
template<typename C, typename T>
T findTypeByXmlTag(const C& cont, const AsciiStringView& tag, T def)
{
    // Both the returned value and def have the row's value type, so a miss can hand back def
    // unchanged.
    if (const auto* item = findItemByXml(cont, tag)) {
        return item->type;
    }
    LOG_ERROR() << "not found type for tag: " << tag;
    return def;
}

// The same without the log line.
template<typename C, typename T>
T findTypeByXmlTagSilent(const C& cont, const AsciiStringView& tag, T def)
{
    if (const auto* item = findItemByXml(cont, tag)) {
        return item->type;
    }
    return def;
}

// A half of a composite text (Align, OrnamentInterval): a miss is an assertion.
template<typename C, typename T>
T findTypeByPart(const C& cont, const String& part, T def)
{
    // The view built next borrows the bytes of this local copy. The copy must therefore stay alive
    // until the search ends, which it does because both are locals.
    const ByteArray ascii = part.toAscii();
    const AsciiStringView tag(ascii.constChar(), ascii.size());
    auto it = std::find_if(cont.cbegin(), cont.cend(), [&tag](const auto& item) {
        return sameToken(item.xml, tag);
    });
    // Unlike findTypeByXmlTag, a miss here goes through the assertion rather than a plain log
    // line.
    ON_ASSERT_FAILED(it != cont.cend()) {
        return def;
    }
    return it->type;
}

// Older files wrote some enumerations as numbers. A number is taken only when it is
// a value of the enumeration (isValue), so a crafted file cannot smuggle in a value
// that tables indexed by it do not have; other numbers are logged misses. Text that
// is no number gives def silently.
template<typename T, typename IsValue>
T fromNumber(const AsciiStringView& tag, T def, IsValue isValue)
{
    bool ok = false;
    // Parses base 10 only. For example, "3" with isValue(3) true gives static_cast<T>(3). "-1" in
    // a table without -1 is logged and gives def. "abc" fails to parse and gives def with no log.
    const int n = tag.toInt(&ok, 10);
    if (!ok) {
        return def;
    }
    if (!isValue(n)) {
        LOG_ERROR() << "not found type for tag: " << tag;
        return def;
    }
    return static_cast<T>(n);
}

// A float that may lie beyond the int range, truncated toward zero and held at the
// limits there.
int truncToInt(float f)
{
    // Every comparison with NaN is false and casting NaN to int is undefined, so NaN is mapped to
    // 0 before the range tests.
    if (std::isnan(f)) {
        return 0;
    }
    // 2147483648.0f is 2^31, which float holds exactly. INT_MAX itself has no float form, so the
    // test is >= 2^31. For example, 3e9f gives INT_MAX.
    if (f >= 2147483648.0f) {
        return std::numeric_limits<int>::max();
    }
    // -2^31 equals INT_MIN exactly, so values at or below it are held at INT_MIN.
    if (f <= -2147483648.0f) {
        return std::numeric_limits<int>::min();
    }
    // Now within range, so the cast is defined and truncates toward zero: 2.9f gives 2 and -2.7f
    // gives -2.
    return static_cast<int>(f);
}
}

// Row-table conversions: toXml and fromXml by token, with a logged miss on reading.
#define TCONV_TOKENS(T, TABLE) \
    AsciiStringView TConv::toXml(T v) { return findItemByType(TABLE, v).xml; } \
    T TConv::fromXml(const AsciiStringView& tag, T def) { return findTypeByXmlTag(TABLE, tag, def); }

// Only the writer; the types using it define fromXml by hand below, with extra fallbacks for older
// spellings.
#define TCONV_TO_XML(T, TABLE) \
    AsciiStringView TConv::toXml(T v) { return findItemByType(TABLE, v).xml; }

// The macro's userName returns the row's capitalizedUserName field. ElementType differs: it has
// separate userName and capitalizedUserName functions.
#define TCONV_USER_NAME(T, TABLE) \
    const TranslatableString& TConv::userName(T v) { return findItemByType(TABLE, v).capitalizedUserName; }

// Translates the capitalized name and returns the translation by value, so each call translates
// again.
#define TCONV_TRANSLATED(T, TABLE) \
    String TConv::translatedUserName(T v) { return findItemByType(TABLE, v).capitalizedUserName.translated(); }

// --- element types

AsciiStringView TConv::toXml(ElementType v)
{
    return findItemByType(ELEMENT_TYPES, v).xml;
}

// silent only suppresses the log line; def is returned on a miss either way.
ElementType TConv::fromXml(const AsciiStringView& tag, ElementType def, bool silent)
{
    if (const auto* item = findItemByXml(ELEMENT_TYPES, tag)) {
        return item->type;
    }
    if (!silent) {
        LOG_ERROR() << "not found type for tag: " << tag;
    }
    return def;
}

const TranslatableString& TConv::userName(ElementType v)
{
    // Returns the row's userName field, while capitalizedUserName returns the other name field of
    // the same row.
    return findItemByType(ELEMENT_TYPES, v).userName;
}

const TranslatableString& TConv::capitalizedUserName(ElementType v)
{
    return findItemByType(ELEMENT_TYPES, v).capitalizedUserName;
}

String TConv::translatedUserName(ElementType v)
{
    // Unlike the macro-made translators, which use the capitalized name, this one translates the
    // plain userName.
    return findItemByType(ELEMENT_TYPES, v).userName.translated();
}

// --- alignment and ornament intervals

String TConv::toXml(AlignH v)
{
    // The token is copied into a String because Align writes both halves as one text.
    const AsciiStringView xml = findItemByType(kAlignHTypes, v).xml;
    return String::fromAscii(xml.ascii(), xml.size());
}

AlignH TConv::fromXml(const AsciiStringView& tag, AlignH def)
{
    return findTypeByXmlTag(kAlignHTypes, tag, def);
}

String TConv::toXml(AlignV v)
{
    const AsciiStringView xml = findItemByType(kAlignVTypes, v).xml;
    return String::fromAscii(xml.ascii(), xml.size());
}

AlignV TConv::fromXml(const AsciiStringView& tag, AlignV def)
{
    return findTypeByXmlTag(kAlignVTypes, tag, def);
}

String TConv::toXml(const Align& v)
{
    // Horizontal comes first, then a comma, then vertical. This is the order fromXml splits back.
    return toXml(v.horizontal) + String(u",") + toXml(v.vertical);
}

Align TConv::fromXml(const String& str, const Align& def)
{
    // KeepEmptyParts makes "," yield two empty halves, which then miss in findTypeByPart. Text
    // with no comma, or with two commas, gives one or three parts and returns def whole after a
    // debug line.
    const StringList parts = str.split(Char(u','), SplitBehavior::KeepEmptyParts);
    if (parts.size() != 2) {
        LOG_DEBUG() << "bad align value: " << str.toStdString();
        return def;
    }
    Align align;
    // Each half falls back to the matching half of def on its own, so one bad half does not
    // discard the other.
    align.horizontal = findTypeByPart(kAlignHTypes, parts.at(0), def.horizontal);
    align.vertical = findTypeByPart(kAlignVTypes, parts.at(1), def.vertical);
    return align;
}

IntervalStep TConv::fromXml(const AsciiStringView& tag, IntervalStep def)
{
    return findTypeByXmlTag(kIntervalSteps, tag, def);
}

IntervalType TConv::fromXml(const AsciiStringView& tag, IntervalType def)
{
    return findTypeByXmlTag(kIntervalTypes, tag, def);
}

String TConv::toXml(const OrnamentInterval& v)
{
    const AsciiStringView step = findItemByType(kIntervalSteps, v.step).xml;
    const AsciiStringView type = findItemByType(kIntervalTypes, v.type).xml;
    // Step comes first, then a comma, then type, mirroring the reader below.
    return String::fromAscii(step.ascii(), step.size()) + String(u",") + String::fromAscii(type.ascii(), type.size());
}

OrnamentInterval TConv::fromXml(const String& str, const OrnamentInterval& def)
{
    // Same split rules as Align: exactly two parts, with empty parts kept.
    const StringList parts = str.split(Char(u','), SplitBehavior::KeepEmptyParts);
    if (parts.size() != 2) {
        LOG_DEBUG() << "bad ornament interval value: " << str.toStdString();
        return def;
    }
    OrnamentInterval interval;
    // As with Align, each half falls back to its own half of def.
    interval.step = findTypeByPart(kIntervalSteps, parts.at(0), def.step);
    interval.type = findTypeByPart(kIntervalTypes, parts.at(1), def.type);
    return interval;
}

// --- token tables

TCONV_TOKENS(TiePlacement, kTiePlacementTypes)
TCONV_TOKENS(TieDotsPlacement, kTieDotsPlacementTypes)
TCONV_TOKENS(TimeSigPlacement, kTimesigPlacements)
TCONV_TOKENS(TimeSigStyle, kTimesigStyles)
TCONV_TOKENS(TimeSigVSMargin, kTimesigVsMargins)
TCONV_TOKENS(NoteSpellingType, kNoteSpellingTypes)
TCONV_TOKENS(ChordStylePreset, kChordStylePresets)
TCONV_TOKENS(TappingHand, TAPPING_HAND)
TCONV_TOKENS(LHTappingSymbol, LH_TAPPING_SYMBOL)
TCONV_TOKENS(RHTappingSymbol, RH_TAPPING_SYMBOL)
TCONV_TOKENS(ParenthesesMode, PARENTHESES_MODE)
TCONV_TOKENS(AutoCustomHide, kAutoCustomHideTypes)
TCONV_TOKENS(VoiceAssignment, kVoiceAssignmentTypes)
TCONV_TOKENS(AutoOnOff, kAutoOnOffTypes)
TCONV_TOKENS(CapoParams::TransposeMode, kCapoTransposeModes)
TCONV_TOKENS(PartialSpannerDirection, kPartialSpannerDirectionTypes)
TCONV_TOKENS(OrnamentStyle, kOrnamentStyles)
TCONV_TOKENS(PlacementV, kPlacementVTypes)
TCONV_TOKENS(PlacementH, kPlacementHTypes)
TCONV_TOKENS(VeloType, kVeloTypes)
TCONV_TOKENS(TremoloBarType, kTremolobarTypes)
TCONV_TOKENS(LyricsSyllabic, kLyricsSyllabicTypes)
TCONV_TOKENS(LyricsDashSystemStart, kLyricsDashSystemStartTypes)
TCONV_TOKENS(MeasureNumberPlacement, kMeasureNumberPlacements)
TCONV_TOKENS(ChangeMethod, kChangeMethods)
TCONV_TOKENS(DynamicSpeed, kDynamicSpeeds)
TCONV_TOKENS(KeyMode, kKeyModes)

TCONV_TO_XML(LineType, kLineTypes)

LineType TConv::fromXml(const AsciiStringView& tag, LineType def)
{
    // Pen styles of older files.
    bool ok = false;
    const int pen = tag.toInt(&ok, 10);
    if (ok) {
        // 0 gives def without a lookup. 1 gives SOLID, 2, 4 and 6 give DASHED, and 3 and 5 give
        // DOTTED. Any other number drops to the token lookup, which logs a miss unless some row's
        // token is that very text.
        switch (pen) {
        case 0: return def;
        case 1: return LineType::SOLID;
        case 2:
        case 4:
        case 6: return LineType::DASHED;
        case 3:
        case 5: return LineType::DOTTED;
        default: break;
        }
    }
    return findTypeByXmlTag(kLineTypes, tag, def);
}

TCONV_TO_XML(TextPlace, kTextplaceTypes)

TextPlace TConv::fromXml(const AsciiStringView& tag, TextPlace def)
{
    // Current tokens are tried first, so an old numeric spelling is consulted only when no row
    // matches.
    if (const auto* item = findItemByXml(kTextplaceTypes, tag)) {
        return item->type;
    }

    // Built once on first use; C++11 makes this initialisation of a function-local static
    // thread-safe.
    static const std::vector<Item<TextPlace> > OLD_TEXTPLACE_TYPES = {
        { TextPlace::AUTO, "0" },
        { TextPlace::ABOVE, "1" },
        { TextPlace::BELOW, "2" },
        { TextPlace::LEFT, "3" },
    };

    auto oldit = std::find_if(OLD_TEXTPLACE_TYPES.cbegin(), OLD_TEXTPLACE_TYPES.cend(), [&tag](const auto& item) {
        return sameToken(item.xml, tag);
    });
    // A text that is neither a current token nor an old number is an assertion failure here, not a
    // plain log line.
    ON_ASSERT_FAILED(oldit != OLD_TEXTPLACE_TYPES.cend()) {
        return def;
    }
    return oldit->type;
}

TCONV_TO_XML(BeamMode, kBeammodeTypes)

BeamMode TConv::fromXml(const AsciiStringView& tag, BeamMode def)
{
    if (const auto* item = findItemByXml(kBeammodeTypes, tag)) {
        return item->type;
    }
    // A number is accepted only if some row of kBeammodeTypes has that value.
    return fromNumber(tag, def, [](int n) { return hasRowWithValue(kBeammodeTypes, n); });
}

TCONV_TO_XML(BarLineType, kBarlineTypes)

BarLineType TConv::fromXml(const AsciiStringView& tag, BarLineType def)
{
    // A token matches a single row; numbers, tested next, may combine the single-bit types.
    if (const auto* item = findItemByXml(kBarlineTypes, tag)) {
        return item->type;
    }
    // A bar-line type is a set of the eleven single-bit types.
    return fromNumber(tag, def, [](int n) { return n > 0 && n <= 2047; });
}

TCONV_TO_XML(GlissandoStyle, kGlissandoStyles)

GlissandoStyle TConv::fromXml(const AsciiStringView& tag, GlissandoStyle def)
{
    if (const auto* item = findItemByXml(kGlissandoStyles, tag)) {
        return item->type;
    }
    // sameToken is case-sensitive, so only this exact capitalisation maps to CHROMATIC. Any other
    // miss returns def without a log line.
    if (sameToken(tag, "Chromatic")) {
        return GlissandoStyle::CHROMATIC;
    }
    return def;
}

// --- named value tables

TCONV_TOKENS(RepeatPlayCountPreset, kRepeatPlayCountPresets)
TCONV_USER_NAME(RepeatPlayCountPreset, kRepeatPlayCountPresets)
TCONV_TOKENS(Orientation, kOrientationTypes)
TCONV_TOKENS(NoteHeadType, kNoteheadTypes)
TCONV_TOKENS(NoteHeadScheme, kNoteheadSchemes)
TCONV_TOKENS(DurationType, kDurationTypes)
TCONV_TOKENS(StaffGroup, kStaffgroupTypes)
TCONV_TOKENS(VibratoType, kVibratoTypes)
TCONV_USER_NAME(VibratoType, kVibratoTypes)
TCONV_TOKENS(PlayingTechniqueType, kPlayTechTypes)
TCONV_USER_NAME(PlayingTechniqueType, kPlayTechTypes)
TCONV_TOKENS(GradualTempoChangeType, kTempoChangeTypes)
TCONV_USER_NAME(GradualTempoChangeType, kTempoChangeTypes)
TCONV_TOKENS(LayoutBreakType, kLayoutbreakTypes)
TCONV_USER_NAME(LayoutBreakType, kLayoutbreakTypes)
TCONV_TOKENS(TremoloType, kTremoloTypes)
TCONV_USER_NAME(TremoloType, kTremoloTypes)
TCONV_TOKENS(ArpeggioType, kArpeggioTypes)
TCONV_USER_NAME(ArpeggioType, kArpeggioTypes)
TCONV_TOKENS(GlissandoType, kGlissandoTypes)
TCONV_USER_NAME(GlissandoType, kGlissandoTypes)
TCONV_USER_NAME(BracketType, kBracketTypes)
TCONV_USER_NAME(MarkerType, kMarkerTypes)
TCONV_USER_NAME(TrillType, kTrillTypes)
TCONV_USER_NAME(JumpType, kJumpTypes)
TCONV_USER_NAME(NoteHeadGroup, NOTEHEAD_GROUPS)
TCONV_USER_NAME(ClefType, CLEF_TYPES)
TCONV_USER_NAME(TextStyleType, TEXTSTYLE_TYPES)

TCONV_TO_XML(DirectionV, kDirectionvTypes)

DirectionV TConv::fromXml(const AsciiStringView& tag, DirectionV def)
{
    // A miss returns def with no log line.
    return findTypeByXmlTagSilent(kDirectionvTypes, tag, def);
}

TCONV_TO_XML(DirectionH, kDirectionhTypes)

DirectionH TConv::fromXml(const AsciiStringView& tag, DirectionH def)
{
    if (const auto* item = findItemByXml(kDirectionhTypes, tag)) {
        return item->type;
    }
    // Numbers are taken only if some row of kDirectionhTypes has that value.
    return fromNumber(tag, def, [](int n) { return hasRowWithValue(kDirectionhTypes, n); });
}

TCONV_TO_XML(BracketType, kBracketTypes)

BracketType TConv::fromXml(const AsciiStringView& tag, BracketType def)
{
    if (const auto* item = findItemByXml(kBracketTypes, tag)) {
        return item->type;
    }
    // The only alias accepted; any other miss returns def silently.
    if (sameToken(tag, "Akkolade")) {
        return BracketType::BRACE;
    }
    return def;
}

TCONV_TO_XML(MarkerType, kMarkerTypes)

MarkerType TConv::fromXml(const AsciiStringView& tag, MarkerType def)
{
    if (const auto* item = findItemByXml(kMarkerTypes, tag)) {
        return item->type;
    }
    // "Repeat" reads as TOCODA; other misses return def without logging.
    if (sameToken(tag, "Repeat")) {
        return MarkerType::TOCODA;
    }
    return def;
}

TCONV_TO_XML(TrillType, kTrillTypes)

TrillType TConv::fromXml(const AsciiStringView& tag, TrillType def)
{
    if (const auto* item = findItemByXml(kTrillTypes, tag)) {
        return item->type;
    }
    // Two old spellings: "pure" reads as PRALLPRALL_LINE and "0" reads as TRILL_LINE. Anything
    // else falls to def silently.
    if (sameToken(tag, "pure")) {
        return TrillType::PRALLPRALL_LINE;
    }
    if (sameToken(tag, "0")) {
        return TrillType::TRILL_LINE;
    }
    return def;
}

TCONV_TO_XML(NoteHeadGroup, NOTEHEAD_GROUPS)

NoteHeadGroup TConv::fromXml(const AsciiStringView& tag, NoteHeadGroup def)
{
    if (const auto* item = findItemByXml(NOTEHEAD_GROUPS, tag)) {
        return item->type;
    }
    // Numbers are taken only if some row of NOTEHEAD_GROUPS has that value.
    return fromNumber(tag, def, [](int n) { return hasRowWithValue(NOTEHEAD_GROUPS, n); });
}

TCONV_TO_XML(ClefType, CLEF_TYPES)

ClefType TConv::fromXml(const AsciiStringView& tag, ClefType def)
{
    if (const auto* item = findItemByXml(CLEF_TYPES, tag)) {
        return item->type;
    }
    // Numbers are taken only if some row of CLEF_TYPES has that value.
    return fromNumber(tag, def, [](int n) { return hasRowWithValue(CLEF_TYPES, n); });
}

TCONV_TO_XML(TextStyleType, TEXTSTYLE_TYPES)

TextStyleType TConv::fromXml(const AsciiStringView& tag, TextStyleType def)
{
    // Three stages: the current token, then old display names, then a logged miss returning def.
    if (const auto* item = findItemByXml(TEXTSTYLE_TYPES, tag)) {
        return item->type;
    }

    // The display names that older files wrote in place of the token.
    static const std::map<AsciiStringView, TextStyleType, AsciiStringViewLess> kOldTextstyleNames = {
        { "Default", TextStyleType::DEFAULT },
        { "Title", TextStyleType::TITLE },
        { "Subtitle", TextStyleType::SUBTITLE },
        { "Composer", TextStyleType::COMPOSER },
        { "Lyricist", TextStyleType::LYRICIST },
        { "Translator", TextStyleType::TRANSLATOR },
        { "Frame", TextStyleType::FRAME },
        { "Instrument Name (Part)", TextStyleType::INSTRUMENT_EXCERPT },
        { "Instrument Name (Long)", TextStyleType::INSTRUMENT_LONG },
        { "Instrument Name (Short)", TextStyleType::INSTRUMENT_SHORT },
        { "Instrument Change", TextStyleType::INSTRUMENT_CHANGE },
        { "Header", TextStyleType::HEADER },
        { "Footer", TextStyleType::FOOTER },
        { "Copyright", TextStyleType::COPYRIGHT },
        { "Page Number", TextStyleType::PAGE_NUMBER },
        { "Measure Number", TextStyleType::MEASURE_NUMBER },
        { "Multimeasure Rest Range", TextStyleType::MMREST_RANGE },
        { "Tempo", TextStyleType::TEMPO },
        { "Metronome", TextStyleType::METRONOME },
        { "Repeat Text Left", TextStyleType::REPEAT_LEFT },
        { "Repeat Text Right", TextStyleType::REPEAT_RIGHT },
        { "Rehearsal Mark", TextStyleType::REHEARSAL_MARK },
        { "System", TextStyleType::SYSTEM },
        { "Staff", TextStyleType::STAFF },
        { "Expression", TextStyleType::EXPRESSION },
        { "Dynamics", TextStyleType::DYNAMICS },
        { "Hairpin", TextStyleType::HAIRPIN },
        { "Lyrics Odd Lines", TextStyleType::LYRICS_ODD },
        { "Lyrics Even Lines", TextStyleType::LYRICS_EVEN },
        { "Chord Symbol", TextStyleType::HARMONY_A },
        { "Chord Symbol (Alternate)", TextStyleType::HARMONY_B },
        { "Roman Numeral Analysis", TextStyleType::HARMONY_ROMAN },
        { "Nashville Number", TextStyleType::HARMONY_NASHVILLE },
        { "Tuplet", TextStyleType::TUPLET },
        { "Sticking", TextStyleType::STICKING },
        { "Fingering", TextStyleType::FINGERING },
        { "LH Guitar Fingering", TextStyleType::LH_GUITAR_FINGERING },
        { "RH Guitar Fingering", TextStyleType::RH_GUITAR_FINGERING },
        { "String Number", TextStyleType::STRING_NUMBER },
        { "Text Line", TextStyleType::TEXTLINE },
        { "Note-anchored Line", TextStyleType::NOTELINE },
        { "Volta", TextStyleType::VOLTA },
        { "Ottava", TextStyleType::OTTAVA },
        { "Glissando", TextStyleType::GLISSANDO },
        { "Pedal", TextStyleType::PEDAL },
        { "Bend", TextStyleType::BEND },
        { "Let Ring", TextStyleType::LET_RING },
        { "Palm Mute", TextStyleType::PALM_MUTE },
        { "User-1", TextStyleType::USER1 },
        { "User-2", TextStyleType::USER2 },
        { "User-3", TextStyleType::USER3 },
        { "User-4", TextStyleType::USER4 },
        { "User-5", TextStyleType::USER5 },
        { "User-6", TextStyleType::USER6 },
        { "User-7", TextStyleType::USER7 },
        { "User-8", TextStyleType::USER8 },
        { "User-9", TextStyleType::USER9 },
        { "User-10", TextStyleType::USER10 },
        { "User-11", TextStyleType::USER11 },
        { "User-12", TextStyleType::USER12 },
        { "Technique", TextStyleType::EXPRESSION },
        { "12", TextStyleType::DYNAMICS },
        { "26", TextStyleType::STAFF },
    };

    // An exact, case-sensitive match on the whole text. Several old names can lead to one style:
    // "Technique" and "Expression" both give EXPRESSION, and the numeric texts are looked up as
    // plain text like the names.
    auto it = kOldTextstyleNames.find(tag);
    if (it != kOldTextstyleNames.end()) {
        return it->second;
    }

    // Files from other programs can carry any style name: a miss, not a program error.
    LOG_ERROR() << "not found type for tag: " << tag;
    return def;
}

// --- numbers

String TConv::toXml(HookType v)
{
    // Written as a decimal number, not a token.
    return String::number(toInt(v));
}

HookType TConv::fromXml(const AsciiStringView& tag, HookType def)
{
    // Any number from NONE to ROSETTE inclusive is accepted, whether or not a row names it.
    return fromNumber(tag, def, [](int n) { return n >= toInt(HookType::NONE) && n <= toInt(HookType::ROSETTE); });
}

String TConv::toXml(AccidentalRole v)
{
    return String::number(toInt(v));
}

AccidentalRole TConv::fromXml(const AsciiStringView& tag, AccidentalRole def)
{
    bool ok = false;
    const int n = tag.toInt(&ok, 10);
    // Any number that parses is narrowed through uint8_t, keeping only its low eight bits (257
    // gives 1). Text that is no number gives def.
    return ok ? static_cast<AccidentalRole>(static_cast<uint8_t>(n)) : def;
}

// --- translated names

TCONV_TRANSLATED(AlignH, kAlignHTypes)
TCONV_TRANSLATED(AlignV, kAlignVTypes)
TCONV_TRANSLATED(IntervalStep, kIntervalSteps)
TCONV_TRANSLATED(IntervalType, kIntervalTypes)
TCONV_TRANSLATED(TiePlacement, kTiePlacementTypes)
TCONV_TRANSLATED(TieDotsPlacement, kTieDotsPlacementTypes)
TCONV_TRANSLATED(TimeSigPlacement, kTimesigPlacements)
TCONV_TRANSLATED(TimeSigStyle, kTimesigStyles)
TCONV_TRANSLATED(TimeSigVSMargin, kTimesigVsMargins)
TCONV_TRANSLATED(NoteSpellingType, kNoteSpellingTypes)
TCONV_TRANSLATED(ChordStylePreset, kChordStylePresets)
TCONV_TRANSLATED(TappingHand, TAPPING_HAND)
TCONV_TRANSLATED(LHTappingSymbol, LH_TAPPING_SYMBOL)
TCONV_TRANSLATED(RHTappingSymbol, RH_TAPPING_SYMBOL)
TCONV_TRANSLATED(ParenthesesMode, PARENTHESES_MODE)
TCONV_TRANSLATED(AutoCustomHide, kAutoCustomHideTypes)
TCONV_TRANSLATED(VoiceAssignment, kVoiceAssignmentTypes)
TCONV_TRANSLATED(AutoOnOff, kAutoOnOffTypes)
TCONV_TRANSLATED(CapoParams::TransposeMode, kCapoTransposeModes)
TCONV_TRANSLATED(PartialSpannerDirection, kPartialSpannerDirectionTypes)
TCONV_TRANSLATED(OrnamentStyle, kOrnamentStyles)
TCONV_TRANSLATED(PlacementV, kPlacementVTypes)
TCONV_TRANSLATED(PlacementH, kPlacementHTypes)
TCONV_TRANSLATED(VeloType, kVeloTypes)
TCONV_TRANSLATED(TremoloBarType, kTremolobarTypes)
TCONV_TRANSLATED(LyricsSyllabic, kLyricsSyllabicTypes)
TCONV_TRANSLATED(LyricsDashSystemStart, kLyricsDashSystemStartTypes)
TCONV_TRANSLATED(MeasureNumberPlacement, kMeasureNumberPlacements)
TCONV_TRANSLATED(ChangeMethod, kChangeMethods)
TCONV_TRANSLATED(DynamicSpeed, kDynamicSpeeds)
TCONV_TRANSLATED(KeyMode, kKeyModes)
TCONV_TRANSLATED(LineType, kLineTypes)
TCONV_TRANSLATED(TextPlace, kTextplaceTypes)
TCONV_TRANSLATED(BeamMode, kBeammodeTypes)
TCONV_TRANSLATED(BarLineType, kBarlineTypes)
TCONV_TRANSLATED(GlissandoStyle, kGlissandoStyles)
TCONV_TRANSLATED(RepeatPlayCountPreset, kRepeatPlayCountPresets)
TCONV_TRANSLATED(Orientation, kOrientationTypes)
TCONV_TRANSLATED(NoteHeadType, kNoteheadTypes)
TCONV_TRANSLATED(NoteHeadScheme, kNoteheadSchemes)
TCONV_TRANSLATED(DurationType, kDurationTypes)
TCONV_TRANSLATED(StaffGroup, kStaffgroupTypes)
TCONV_TRANSLATED(VibratoType, kVibratoTypes)
TCONV_TRANSLATED(PlayingTechniqueType, kPlayTechTypes)
TCONV_TRANSLATED(GradualTempoChangeType, kTempoChangeTypes)
TCONV_TRANSLATED(LayoutBreakType, kLayoutbreakTypes)
TCONV_TRANSLATED(TremoloType, kTremoloTypes)
TCONV_TRANSLATED(ArpeggioType, kArpeggioTypes)
TCONV_TRANSLATED(GlissandoType, kGlissandoTypes)
TCONV_TRANSLATED(DirectionV, kDirectionvTypes)
TCONV_TRANSLATED(DirectionH, kDirectionhTypes)
TCONV_TRANSLATED(BracketType, kBracketTypes)
TCONV_TRANSLATED(MarkerType, kMarkerTypes)
TCONV_TRANSLATED(TrillType, kTrillTypes)
TCONV_TRANSLATED(JumpType, kJumpTypes)
TCONV_TRANSLATED(NoteHeadGroup, NOTEHEAD_GROUPS)
TCONV_TRANSLATED(ClefType, CLEF_TYPES)
TCONV_TRANSLATED(TextStyleType, TEXTSTYLE_TYPES)
TCONV_TRANSLATED(HookType, kHookTypes)

// --- dynamics

namespace {
// Returns the first row with value v. On a miss, the assertion fires and a default-built
// DynamicItem is returned, made once and kept.
const DynamicItem& findDynamicItem(DynamicType v)
{
    auto it = std::find_if(DYNAMIC_TYPES.cbegin(), DYNAMIC_TYPES.cend(), [v](const DynamicItem& item) {
        return item.type == v;
    });
    ON_ASSERT_FAILED(it != DYNAMIC_TYPES.cend()) {
        static const DynamicItem dummy;
        return dummy;
    }
    return *it;
}

// Orders texts by length first, then bytes; lookups take views without copying.
struct LengthFirstLess {
    using is_transparent = void;

    // is_transparent lets find take a std::string_view without building a std::string key. Texts
    // of different lengths compare by size alone, so a one-glyph text always orders before a
    // two-glyph one, whatever their bytes.
    bool operator()(std::string_view a, std::string_view b) const
    {
        if (a.size() != b.size()) {
            return a.size() < b.size();
        }
        return a < b;
    }
};

// Wraps each glyph name in <sym> tags and joins them in order. For example, {"dynamicMezzo",
// "dynamicForte"} gives "<sym>dynamicMezzo</sym><sym>dynamicForte</sym>".
std::string symTags(std::initializer_list<const char*> glyphs)
{
    std::string text;
    for (const char* glyph : glyphs) {
        text += "<sym>";
        text += glyph;
        text += "</sym>";
    }
    return text;
}

// count copies of one wrapped glyph; a count of 0 or below gives an empty string.
std::string repeatedSymTag(const char* glyph, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += symTags({ glyph });
    }
    return text;
}
}

AsciiStringView TConv::toXml(DynamicType v)
{
    return findDynamicItem(v).xml;
}

DynamicType TConv::fromXml(const AsciiStringView& tag, DynamicType def)
{
    // A miss is an assertion failure that returns def. dynamicValid tests a token without the
    // assertion.
    auto it = std::find_if(DYNAMIC_TYPES.cbegin(), DYNAMIC_TYPES.cend(), [&tag](const DynamicItem& item) {
        return sameToken(item.xml, tag);
    });
    ON_ASSERT_FAILED(it != DYNAMIC_TYPES.cend()) {
        return def;
    }
    return it->type;
}

const TranslatableString& TConv::userName(DynamicType v)
{
    return findDynamicItem(v).userName;
}

String TConv::translatedUserName(DynamicType v)
{
    return findDynamicItem(v).userName.translated();
}

SymId TConv::symId(DynamicType v)
{
    return findDynamicItem(v).symId;
}

// The first row holding this symbol wins. A symbol with no row fires the assertion and reads as
// OTHER.
DynamicType TConv::dynamicType(SymId v)
{
    auto it = std::find_if(DYNAMIC_TYPES.cbegin(), DYNAMIC_TYPES.cend(), [v](const DynamicItem& item) {
        return item.symId == v;
    });
    ON_ASSERT_FAILED(it != DYNAMIC_TYPES.cend()) {
        return DynamicType::OTHER;
    }
    return it->type;
}

DynamicType TConv::dynamicType(const AsciiStringView& xmlText)
{
    // Keys are whole markup texts, built once on the first call. Because the key must match the
    // entire text, any extra text or spacing around the tags gives OTHER.
    static const std::map<std::string, DynamicType, LengthFirstLess> kDynamicTexts = {
        { repeatedSymTag("dynamicPiano", 6), DynamicType::PPPPPP },
        { repeatedSymTag("dynamicPiano", 5), DynamicType::PPPPP },
        { repeatedSymTag("dynamicPiano", 4), DynamicType::PPPP },
        { repeatedSymTag("dynamicPiano", 3), DynamicType::PPP },
        { repeatedSymTag("dynamicPiano", 2), DynamicType::PP },
        { symTags({ "dynamicPiano" }), DynamicType::P },
        { symTags({ "dynamicMezzo", "dynamicPiano" }), DynamicType::MP },
        { symTags({ "dynamicMezzo", "dynamicForte" }), DynamicType::MF },
        { symTags({ "dynamicForte" }), DynamicType::F },
        { repeatedSymTag("dynamicForte", 2), DynamicType::FF },
        { repeatedSymTag("dynamicForte", 3), DynamicType::FFF },
        { repeatedSymTag("dynamicForte", 4), DynamicType::FFFF },
        { repeatedSymTag("dynamicForte", 5), DynamicType::FFFFF },
        { repeatedSymTag("dynamicForte", 6), DynamicType::FFFFFF },
        { symTags({ "dynamicForte", "dynamicPiano" }), DynamicType::FP },
        { symTags({ "dynamicPiano", "dynamicForte" }), DynamicType::PF },
        { symTags({ "dynamicSforzando", "dynamicForte" }), DynamicType::SF },
        { symTags({ "dynamicSforzando", "dynamicForte", "dynamicZ" }), DynamicType::SFZ },
        { symTags({ "dynamicSforzando", "dynamicForte", "dynamicForte" }), DynamicType::SFF },
        { symTags({ "dynamicSforzando", "dynamicForte", "dynamicForte", "dynamicZ" }), DynamicType::SFFZ },
        { symTags({ "dynamicSforzando", "dynamicForte", "dynamicPiano" }), DynamicType::SFP },
        { symTags({ "dynamicSforzando", "dynamicForte", "dynamicPiano", "dynamicPiano" }), DynamicType::SFPP },
        { symTags({ "dynamicRinforzando", "dynamicForte", "dynamicZ" }), DynamicType::RFZ },
        { symTags({ "dynamicRinforzando", "dynamicForte" }), DynamicType::RF },
        { symTags({ "dynamicForte", "dynamicZ" }), DynamicType::FZ },
        { symTags({ "dynamicMezzo" }), DynamicType::M },
        { symTags({ "dynamicRinforzando" }), DynamicType::R },
        { symTags({ "dynamicSforzando" }), DynamicType::S },
        { symTags({ "dynamicZ" }), DynamicType::Z },
        { symTags({ "dynamicNiente" }), DynamicType::N },
    };

    // The view is made straight from xmlText's bytes. The transparent comparator means no
    // std::string is built for the lookup.
    auto it = kDynamicTexts.find(std::string_view(xmlText.ascii(), xmlText.size()));
    return it != kDynamicTexts.end() ? it->second : DynamicType::OTHER;
}

bool TConv::dynamicValid(const AsciiStringView& tag)
{
    // True only when some row's token equals tag exactly. Nothing is logged either way.
    return std::any_of(DYNAMIC_TYPES.cbegin(), DYNAMIC_TYPES.cend(), [&tag](const DynamicItem& item) {
        return sameToken(item.xml, tag);
    });
}

// --- easing of gradual changes

float easingFactor(float x, ChangeMethod method)
{
    // Which steps run in single and which in double precision is part of the result:
    // the curves must come out the same on every platform.
    switch (method) {
    // The identity: a straight line from 0 to 1.
    case ChangeMethod::NORMAL:
        return x;
    case ChangeMethod::EXPONENTIAL: {
        // Ends exactly at 1; the formula alone would stop at 0.9990234375.
        const float distance = std::fabs(x - 1.0f);
        const float smaller = std::min(std::fabs(x), 1.0f);
        // When x passes this fuzzy equality test against 1, x itself is returned in place of the
        // formula's value.
        if (static_cast<double>(distance) * orva::_compare_float_epsilon <= static_cast<double>(smaller)) {
            return x;
        }
        // The exponent is formed in float, then pow runs in double. For example, x = 0.5 gives
        // exponent -5 and 1 - 2^-5 = 0.96875, and x = 0 gives 1 - 1 = 0.
        const float exponent = -10.0f * x;
        return static_cast<float>(1.0 - std::pow(2.0, static_cast<double>(exponent)));
    }
    case ChangeMethod::EASE_IN: {
        const double dx = x;
        // A quarter circle that starts flat. For example, x = 0.6 gives 1 - sqrt(0.64) = 0.2.
        return static_cast<float>(1.0 - std::sqrt(1.0 - dx * dx));
    }
    case ChangeMethod::EASE_OUT: {
        // x - 1 is computed in float before widening. For example, x = 0.6 gives t = -0.4 and
        // sqrt(0.84), about 0.9165.
        const double t = x - 1.0f;
        return static_cast<float>(std::sqrt(1.0 - t * t));
    }
    case ChangeMethod::EASE_IN_OUT: {
        // The first half runs ease-in over double speed and halves it. For example, x = 0.25 gives
        // t = 0.5 and (1 - sqrt(0.75)) * 0.5, about 0.067.
        if (x < 0.5f) {
            const double t = x + x;
            return static_cast<float>((1.0 - std::sqrt(1.0 - t * t)) * 0.5);
        }
        // fma forms 2 - 2x with a single rounding. For example, x = 0.75 gives t = 0.5 and
        // (sqrt(0.75) + 1) * 0.5, about 0.933.
        const double t = std::fma(x, -2.0f, 2.0f);
        return static_cast<float>((std::sqrt(1.0 - t * t) + 1.0) * 0.5);
    }
    }
    // Reached only for a method outside the listed cases, which is treated as already at full
    // value.
    return 1.0f;
}

namespace {
template<typename V, typename A, typename Scale>
std::map<int, V> easingCurve(int ticks, int stepCount, A amplitude, ChangeMethod method, Scale scale)
{
    std::map<int, V> result;
    // With fewer than one step there is no division to make, so the curve is empty.
    if (stepCount < 1) {
        return result;
    }

    const float stepTicks = static_cast<float>(ticks) / static_cast<float>(stepCount);
    // The loop runs from 0 to stepCount inclusive, giving stepCount + 1 points. For example, 480
    // ticks in 4 steps gives stepTicks 120 and points at ticks 0, 120, 240, 360 and 480. For
    // NORMAL with amplitude 100, the values are 0, 25, 50, 75 and 100. With 2 ticks in 4 steps,
    // the ticks are 0, 0, 1, 1 and 2, so only the points from steps 0, 2 and 4 remain.
    for (int i = 0; i <= stepCount; ++i) {
        const float factor = easingFactor(static_cast<float>(i) / static_cast<float>(stepCount), method);
        const int tick = truncToInt(stepTicks * static_cast<float>(i));
        // Where two points fall on one tick, the earlier one stays.
        result.emplace(tick, scale(factor, amplitude));
    }
    return result;
}
}

std::map<int, int> TConv::easingValueCurve(int ticks, int stepCount, int amplitude, ChangeMethod method)
{
    return easingCurve<int>(ticks, stepCount, amplitude, method, [](float factor, int amp) {
        // The product is formed in float, then truncated and held within the int range. For
        // example, factor 0.96875 with amplitude 100 gives 96.875, which becomes 96.
        return truncToInt(factor * static_cast<float>(amp));
    });
}

std::map<int, double> TConv::easingValueCurve(int ticks, int stepCount, double amplitude, ChangeMethod method)
{
    return easingCurve<double>(ticks, stepCount, amplitude, method, [](float factor, double amp) {
        // The factor is widened and multiplied in double, with no truncation.
        return static_cast<double>(factor) * amp;
    });
}

// --- chord lines

const TranslatableString& TConv::userName(ChordLineType v, bool straight, bool wavy)
{
    // Rows are keyed by all three fields, so each combination of straight and wavy can carry its
    // own name.
    return findItemByType(CHORDLINE_TYPES, ChordLineNameType { v, straight, wavy }).capitalizedUserName;
}

AsciiStringView TConv::toXml(ChordLineType v)
{
    // The token comes from the row whose straight and wavy flags are both false.
    return findItemByType(CHORDLINE_TYPES, ChordLineNameType { v, false, false }).xml;
}

ChordLineType TConv::fromXml(const AsciiStringView& tag, ChordLineType def)
{
    if (const auto* item = findItemByXml(CHORDLINE_TYPES, tag)) {
        // Only the type part of the first matching row's key is returned; straight and wavy are
        // not read.
        return item->type.type;
    }
    LOG_ERROR() << "not found type for tag: " << tag;
    return def;
}

// --- keys, drums, accidentals

const TranslatableString& TConv::userName(Key v, bool isAtonal, bool isCustom)
{
    // The atonal and custom flags are checked before the key. Atonal takes priority when both are
    // set.
    if (isAtonal) {
        return KEY_NAMES.at(15);
    }
    if (isCustom) {
        return KEY_NAMES.at(16);
    }

    // Keys -7 to 7 map to names 0 to 14. For example, Key -7 gives index 0, Key 0 gives 7, and Key
    // 7 gives 14. Anything outside that range fires the assertion and yields an empty name.
    const int index = toInt(v) + 7;
    ON_ASSERT_FAILED(index >= 0 && index < 15) {
        static const TranslatableString dummy;
        return dummy;
    }
    return KEY_NAMES.at(static_cast<size_t>(index));
}

String TConv::translatedUserName(Key v, bool isAtonal, bool isCustom)
{
    return userName(v, isAtonal, isCustom).translated();
}

const String& TConv::userName(DrumNum v)
{
    // The first row with this number wins. On a miss, the assertion fires and an empty String,
    // kept for the process, is returned.
    auto it = std::find_if(DRUMPITCHS.cbegin(), DRUMPITCHS.cend(), [v](const DrumPitchItem& item) {
        return item.num == v;
    });
    ON_ASSERT_FAILED(it != DRUMPITCHS.cend()) {
        static const String dummy;
        return dummy;
    }
    return it->name;
}

const char* TConv::userName(AccidentalVal v, bool full)
{
    // full selects fullName over name. A value without a row gives an empty literal, never a null
    // pointer.
    for (const AccidentalUnicodeItem& item : ACCIDENTAL_VAL_NAMES) {
        if (item.value == v) {
            return full ? item.fullName : item.name;
        }
    }
    return "";
}

// --- articulation texts

namespace {
const ArticulationTextTypeItem* findArticulationText(ArticulationTextType v)
{
    // Returns nullptr after the assertion on a miss. Each caller below turns that into an empty
    // name, text or token.
    auto it = std::find_if(ARTICULATIONTEXT_TYPES.cbegin(), ARTICULATIONTEXT_TYPES.cend(),
                           [v](const ArticulationTextTypeItem& item) { return item.type == v; });
    ON_ASSERT_FAILED(it != ARTICULATIONTEXT_TYPES.cend()) {
        return nullptr;
    }
    return &(*it);
}
}

const TranslatableString& TConv::userName(ArticulationTextType v)
{
    if (const ArticulationTextTypeItem* item = findArticulationText(v)) {
        return item->userName;
    }
    static const TranslatableString dummy;
    return dummy;
}

String TConv::text(ArticulationTextType v)
{
    const ArticulationTextTypeItem* item = findArticulationText(v);
    return item ? item->text : String();
}

AsciiStringView TConv::toXml(ArticulationTextType v)
{
    const ArticulationTextTypeItem* item = findArticulationText(v);
    return item ? item->xml : AsciiStringView();
}

ArticulationTextType TConv::fromXml(const AsciiStringView& tag, ArticulationTextType def)
{
    // A miss returns def with no log line.
    return findTypeByXmlTagSilent(ARTICULATIONTEXT_TYPES, tag, def);
}

// --- bagpipe embellishments

namespace {
const EmbelItem* findEmbellishment(EmbellishmentType v)
{
    // Indexes the table by the value itself rather than searching, so row i must describe value i.
    // A value at or past the table size fires the assertion and gives nullptr.
    const size_t index = static_cast<size_t>(v);
    ON_ASSERT_FAILED(index < EMBELLISHMENT_TYPES.size()) {
        return nullptr;
    }
    return &EMBELLISHMENT_TYPES[index];
}
}

const TranslatableString& TConv::userName(EmbellishmentType v)
{
    if (const EmbelItem* item = findEmbellishment(v)) {
        return item->userName;
    }
    static const TranslatableString dummy;
    return dummy;
}

String TConv::translatedUserName(EmbellishmentType v)
{
    return userName(v).translated();
}

StringList TConv::embellishmentNotes(EmbellishmentType v)
{
    const EmbelItem* item = findEmbellishment(v);
    if (!item) {
        return StringList();
    }
    // Splits on single spaces and keeps empty parts, so "a  b" with two spaces gives three
    // entries, the middle one empty. A value without a row gives an empty list.
    return String::fromAscii(item->notes.ascii(), item->notes.size()).split(Char(u' '), SplitBehavior::KeepEmptyParts);
}

size_t TConv::embellishmentsCount()
{
    // Also the upper bound that fromXml tests read numbers against.
    return EMBELLISHMENT_TYPES.size();
}

String TConv::toXml(EmbellishmentType v)
{
    // Written as its index number, which findEmbellishment uses directly.
    return String::number(toInt(v));
}

EmbellishmentType TConv::fromXml(const AsciiStringView& tag, EmbellishmentType def)
{
    // Accepts exactly the indexes from 0 to size - 1, the same bound findEmbellishment checks, so
    // every read value has a row.
    return fromNumber(tag, def, [](int n) { return n >= 0 && static_cast<size_t>(n) < EMBELLISHMENT_TYPES.size(); });
}

// --- symbols

AsciiStringView TConv::toXml(SymId v)
{
    // All three symbol conversions delegate to SymNames.
    return SymNames::nameForSymId(v);
}

SymId TConv::fromXml(const AsciiStringView& tag, SymId def)
{
    return SymNames::symIdByName(tag, def);
}

String TConv::translatedUserName(SymId v)
{
    return SymNames::translatedUserNameForSymId(v);
}

// --- composite values

String TConv::toXml(const std::vector<int>& v)
{
    // Joined with commas and no spaces: {1, 2, 3} gives "1,2,3", and an empty vector gives empty
    // text.
    String text;
    for (size_t i = 0; i < v.size(); ++i) {
        if (i > 0) {
            text.append(Char(u','));
        }
        text.append(String::number(v[i]));
    }
    return text;
}

std::vector<int> TConv::fromXml(const String& tag, const std::vector<int>& def)
{
    // SkipEmptyParts makes "1,,2" read as {1, 2}. Empty text therefore gives an empty vector, not
    // def.
    const StringList parts = tag.split(Char(u','), SplitBehavior::SkipEmptyParts);
    std::vector<int> result;
    result.reserve(parts.size());
    for (const String& part : parts) {
        bool ok = false;
        // simplified trims each part, so " 3 " parses. A single part that is no number discards
        // the whole list and returns def, never a partial result.
        const int n = part.simplified().toInt(&ok, 10);
        if (!ok) {
            return def;
        }
        result.push_back(n);
    }
    return result;
}

namespace {
std::vector<int> toIntList(const std::vector<size_t>& v)
{
    std::vector<int> result;
    result.reserve(v.size());
    for (size_t n : v) {
        // Only the low 32 bits are kept, then read as int. Values above INT_MAX come out negative,
        // for example 4294967295 becomes -1.
        result.push_back(static_cast<int>(static_cast<uint32_t>(n)));
    }
    return result;
}
}

String TConv::toXml(const std::vector<size_t>& v)
{
    return toXml(toIntList(v));
}

std::vector<size_t> TConv::fromXml(const String& tag, const std::vector<size_t>& def)
{
    // def goes through the same narrowing, so a failed read returns def's values after that round
    // trip.
    const std::vector<int> numbers = fromXml(tag, toIntList(def));
    std::vector<size_t> result;
    result.reserve(numbers.size());
    for (int n : numbers) {
        // Widening through int64_t keeps the sign, so -1 becomes the largest size_t value.
        result.push_back(static_cast<size_t>(static_cast<int64_t>(n)));
    }
    return result;
}

String TConv::toXml(const PitchValue& v)
{
    // Builds the attribute text of a point, with std::to_string formatting the time and pitch
    // fields. The vibrato flag is written as "1" or "0".
    const std::string text = "point time=\"" + std::to_string(v.time)
                             + "\" pitch=\"" + std::to_string(v.pitch)
                             + "\" vibrato=\"" + (v.vibrato ? "1" : "0") + "\"";
    return String::fromAscii(text.c_str(), text.size());
}

String TConv::toXml(BeatsPerSecond v, int decimals)
{
    // decimals sets the number of digits after the point.
    return String::number(v.val(), decimals);
}

BeatsPerSecond TConv::fromXml(const AsciiStringView& tag, BeatsPerSecond def)
{
    bool ok = false;
    // Text that does not parse as a double gives def.
    const double bps = tag.toDouble(&ok);
    return ok ? BeatsPerSecond(bps) : def;
}
}
