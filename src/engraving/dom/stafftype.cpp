/*
 * Describes how a staff is drawn, as standard, percussion or tablature, and keeps process-wide
 * tables that every staff type shares: tablature fret and duration fonts read from a description
 * file, and a list of presets. initStaffTypes must run first; it sets the default color, loads the
 * font tables, and only then builds the presets, because the tab preset constructors look up fonts
 * by name. Setters that change a font, a size, onLines or useNumbers recompute cached boxes and y
 * offsets, and the getters add the user y offsets to these. read and write convert a staff type to
 * and from XML, and many values are written only when they differ from their defaults.
 */
#include "stafftype.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "global/io/file.h"
#include "global/log.h"
#include "global/realfn.h"
#include "global/translation.h"

#include "draw/types/fontmetrics.h"

#include "engraving/rw/xmlreader.h"
#include "engraving/rw/xmlwriter.h"
#include "engraving/style/defaultstyle.h"
#include "engraving/style/style.h"
#include "engraving/style/textstyle.h"
#include "engraving/types/typesconv.h"

#include "score.h"

using namespace orva;
using namespace orva::draw;

namespace tes::engraving {
// Shared by all staff types. readTabConfigFile fills it, and m_fretFontIdx indexes it.
std::vector<TablatureFretFont> StaffType::m_fretFonts;
std::vector<TablatureDurationFont> StaffType::m_durationFonts;
// Built by initStaffTypes in kPresetKeys order, so a StaffTypes value indexes it directly.
std::vector<StaffType> StaffType::m_presets;
// write emits a staff's color only when it differs from this value.
Color StaffType::s_defaultColor = Color::BLACK;

namespace {
constexpr Font::Type kTabFontType = Font::Type::Tablature;
// durationString appends at most this many dots.
constexpr size_t kTabMaxDots = 4;

// The preset keys, indexed by StaffTypes.
constexpr const char* kPresetKeys[] = {
    "stdNormal", "perc1Line", "perc2Line", "perc3Line", "perc5Line",
    "tab6StrSimple", "tab6StrCommon", "tab6StrFull",
    "tab4StrSimple", "tab4StrCommon", "tab4StrFull",
    "tab5StrSimple", "tab5StrCommon", "tab5StrFull",
    "tabUkulele", "tabBalajka", "tabDulcimer", "tab6StrItalian", "tab6StrFrench",
    "tab7StrCommon", "tab8StrCommon", "tab9StrCommon", "tab10StrCommon",
    "tab7StrSimple", "tab8StrSimple", "tab9StrSimple", "tab10StrSimple",
};
// Stops the build if the keys and the StaffTypes enum ever differ in length.
static_assert(std::size(kPresetKeys) == size_t(StaffTypes::STAFF_TYPES));

// The Italian and French presets count as simple, so they take the simple-tab style settings in
// isHiddenElementOnTab.
bool isSimplePreset(StaffTypes t)
{
    switch (t) {
    case StaffTypes::TAB_6SIMPLE:
    case StaffTypes::TAB_4SIMPLE:
    case StaffTypes::TAB_5SIMPLE:
    case StaffTypes::TAB_ITALIAN:
    case StaffTypes::TAB_FRENCH:
    case StaffTypes::TAB_7SIMPLE:
    case StaffTypes::TAB_8SIMPLE:
    case StaffTypes::TAB_9SIMPLE:
    case StaffTypes::TAB_10SIMPLE:
        return true;
    default:
        return false;
    }
}

// The duration names of the description file, indexed like displayValue.
constexpr const char* kTabDurationNames[] = {
    "longa", "brevis", "semibrevis", "minima", "semiminima", "fusa", "semifusa",
    "32", "64", "128", "256", "512", "1024",
};
// Keeps the names in step with the duration slots of a duration font, one name per slot.
static_assert(std::size(kTabDurationNames) == TablatureDurationFont::kNumOfDurations);

// Names must match exactly. -1 marks an unknown name, and callers log it and ignore the entry.
int durationIndexByName(const String& name)
{
    for (size_t i = 0; i < std::size(kTabDurationNames); ++i) {
        if (name == String::fromAscii(kTabDurationNames[i])) {
            return int(i);
        }
    }
    return -1;
}

// major * 100 + minor for "major.minor", else 0.
int tabFileVersion(const String& text)
{
    // Example: "4.60" gives 460, while "4", "4.6.1" or "x.1" give 0.
    const StringList parts = text.split(u'.');
    if (parts.size() != 2) {
        return 0;
    }
    bool ok1 = false;
    bool ok2 = false;
    const int major = parts.at(0).toInt(&ok1);
    const int minor = parts.at(1).toInt(&ok2);
    return (ok1 && ok2) ? major * 100 + minor : 0;
}

// Versions up to this value in the encoding of tabFileVersion still take defaultPitch, and so does
// a file whose version reads as 0.
constexpr int kLastVersionWithDefaultPitch = 459;

// Reads the children that fret and duration fonts share; false when the child is none of them.
template<typename FontRecord>
bool readCommonFontChild(XmlReader& e, const AsciiStringView& tag, int version, FontRecord& font)
{
    // Every branch consumes the element's content, so the reader stays in step with the parent's
    // loop.
    if (tag == "family") {
        font.family = e.readText();
    } else if (tag == "displayName") {
        font.displayName = e.readText();
    } else if (tag == "defaultSize") {
        font.defPitch = e.readDouble();
    } else if (tag == "defaultPitch") {
        // Replaced by "defaultSize"; later descriptions may still carry it for older readers.
        if (version <= kLastVersionWithDefaultPitch) {
            font.defPitch = e.readDouble();
        } else {
            e.skipCurrentElement();
        }
    } else if (tag == "defaultYOffset") {
        font.defYOffset = e.readDouble();
    } else {
        return false;
    }
    return true;
}

// Passes over the rest of a font definition whose reading failed, so that the fonts after it
// are still read.
void skipRestOfFont(XmlReader& e)
{
    while (e.readNextStartElement()) {
        e.skipCurrentElement();
    }
}
}

//---------------------------------------------------------
//   TablatureFretFont / TablatureDurationFont
//---------------------------------------------------------

TablatureFretFont::TablatureFretFont()
{
    // Default slash marks: entry n holds n slashes, and entry 0 is empty.
    static const std::array<String, kNumOfBassstringSlashes> slashes { u"", u"/", u"//", u"///", u"////" };
    slashChar = slashes;
    for (size_t i = 0; i < kNumOfDigitfrets; ++i) {
        // Digit frets default to their own numbers and letter frets to consecutive letters from a,
        // so a font that redefines only some of them still shows the rest.
        displayDigit[i] = String::number(int(i));
    }
    for (size_t i = 0; i < kNumOfLetterfrets; ++i) {
        displayLetter[i] = Char(char16_t(u'a' + i));
    }
}

bool TablatureFretFont::read(XmlReader& e, int version)
{
    // Size and y offset are reset before the children are read, so a font that omits them gets
    // these values and not the ones of a font read earlier.
    defPitch = 9.0;
    defYOffset = 0.0;
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (readCommonFontChild(e, tag, version, *this)) {
            continue;
        }
        if (tag == "mark") {
            const String value = e.attribute("value");
            // The number defaults to 1 and is clamped to the slot count, so the slash index below
            // always stays in range.
            const int num = std::clamp(e.intAttribute("number", 1), 1, int(kNumOfBassstringSlashes));
            const String txt = e.readText();
            // A mark with no value fails the whole font, and the rest of its element is skipped so
            // that later fonts are still read.
            if (value.empty()) {
                LOGD() << "tablature fret font mark without a value";
                skipRestOfFont(e);
                return false;
            }
            if (value == u"x") {
                // An empty text gives a null dead-note character.
                xChar = txt.empty() ? Char() : txt.at(0);
            } else if (value == u"slash") {
                // Marks whose value is neither "x" nor "slash" are ignored.
                slashChar[size_t(num - 1)] = txt;
            }
        } else if (tag == "fret") {
            const int val = e.intAttribute("value");
            const bool letter = e.intAttribute("letter") != 0;
            const String txt = e.readText();
            if (letter) {
                // Fret values outside the letter or digit table are dropped without a message.
                if (val >= 0 && val < int(kNumOfLetterfrets)) {
                    displayLetter[size_t(val)] = txt.empty() ? Char() : txt.at(0);
                }
            } else if (val >= 0 && val < int(kNumOfDigitfrets)) {
                displayDigit[size_t(val)] = txt;
            }
        } else {
            // Any child the reader does not know aborts this font, after the rest of the element
            // is skipped.
            e.unknown();
            skipRestOfFont(e);
            return false;
        }
    }
    return true;
}

bool TablatureDurationFont::read(XmlReader& e, int version)
{
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (readCommonFontChild(e, tag, version, *this)) {
            continue;
        }
        if (tag == "beamWidth") {
            gridBeamWidth = e.readDouble();
        } else if (tag == "stemHeight") {
            gridStemHeight = e.readDouble();
        } else if (tag == "stemWidth") {
            gridStemWidth = e.readDouble();
        } else if (tag == "zeroBeamValue") {
            // An unknown name keeps the current zero-beam level and logs it.
            const String val = e.readText();
            const int idx = durationIndexByName(val);
            if (idx >= 0) {
                zeroBeamLevel = DurationType(idx);
            } else {
                LOGD() << "unknown duration name in tablature font: " << val;
            }
        } else if (tag == "duration") {
            const String val = e.attribute("value");
            const String txt = e.readText();
            const Char chr = txt.empty() ? Char() : txt.at(0);
            // The value "dot" names the dot character; any other value must be a duration name.
            if (val == u"dot") {
                displayDot = chr;
            } else {
                const int idx = durationIndexByName(val);
                if (idx >= 0) {
                    displayValue[size_t(idx)] = chr;
                } else {
                    LOGD() << "unknown duration name in tablature font: " << val;
                }
            }
        } else {
            e.unknown();
            skipRestOfFont(e);
            return false;
        }
    }
    return true;
}

//---------------------------------------------------------
//   StaffType
//---------------------------------------------------------

StaffType::StaffType()
    : m_color(s_defaultColor)
{
    // Selects the first duration font and the first fret font; when the tables are empty these are
    // the built-in fallbacks.
    setDurationFontName(durationFontAt(0).displayName);
    setFretPresetIdx(0);
}

StaffType::StaffType(StaffGroup sg, const String& xml, const String& name, int lines, int stpOff, double lineDist,
                     bool genClef, bool showBarLines, bool stemless, bool genTimeSig, bool genKeySig,
                     bool showLedgerLines, bool invisible, const Color& color)
    : m_group(sg), m_xmlName(xml), m_name(name), m_invisible(invisible), m_color(color), m_lines(lines),
    m_stepOffset(stpOff), m_lineDistance(Spatium(lineDist)), m_showBarlines(showBarLines),
    m_showLedgerLines(showLedgerLines), m_stemless(stemless), m_genClef(genClef), m_genTimesig(genTimeSig),
    m_genKeysig(genKeySig)
{
}

StaffType::StaffType(StaffGroup sg, const String& xml, const String& name, int lines, int stpOff, double lineDist,
                     bool genClef, bool showBarLines, bool stemless, bool genTimesig, const Color& color,
                     const String& durFontName, double durFontSize, double durFontUserY, bool genDurations,
                     bool fretUseTextStyle, const String& fretFontName, double fretFontSize, double fretFontUserY,
                     TablatureSymbolRepeat symRepeat, bool linesThrough, TablatureMinimStyle minimStyle, bool onLines,
                     bool showRests, bool stemsDown, bool stemThrough, bool upsideDown, bool showTabFingering,
                     bool useNumbers, bool showBackTied)
    : m_group(sg), m_xmlName(xml), m_name(name), m_color(color), m_lines(lines), m_stepOffset(stpOff),
    m_lineDistance(Spatium(lineDist)), m_showBarlines(showBarLines), m_stemless(stemless), m_genClef(genClef),
    m_genTimesig(genTimesig)
{
    // Tablature staves never generate key signatures; all other groups do.
    m_genKeysig = sg != StaffGroup::TAB;
    setDurationFontName(durFontName);
    m_durationFontSize = durFontSize;
    // The size is applied after the font name, and the metrics are recomputed after each step so
    // that they follow the current font.
    m_durationFont.setPointSizeF(durFontSize);
    setDurationMetrics();
    m_durationFontUserY = durFontUserY;
    m_genDurations = genDurations;
    m_fretUseTextStyle = fretUseTextStyle;
    // With a text style the fret font follows that style; otherwise the named preset is used with
    // the given size and y offset.
    if (fretUseTextStyle) {
        setFretTextStyle(TextStyleType::TAB_FRET_NUMBER);
    } else {
        setFretPreset(fretFontName);
        m_fretFontSize = fretFontSize;
        m_fretFont.setPointSizeF(fretFontSize);
        setFretMetrics();
        m_fretFontUserY = fretFontUserY;
    }
    m_symRepeat = symRepeat;
    m_linesThrough = linesThrough;
    m_minimStyle = minimStyle;
    m_onLines = onLines;
    m_showRests = showRests;
    m_stemsDown = stemsDown;
    m_stemsThrough = stemThrough;
    m_upsideDown = upsideDown;
    m_showTabFingering = showTabFingering;
    m_useNumbers = useNumbers;
    m_showBackTied = showBackTied;
    // Recomputed last, because onLines and useNumbers were assigned directly, after the earlier
    // metric calls.
    setDurationMetrics();
    setFretMetrics();
}

bool StaffType::operator==(const StaffType& st) const
{
    // Every setting takes part, including the cached boxes and offsets and both fonts; the fret
    // preset is compared only by its family.
    return m_group == st.m_group
           && m_xmlName == st.m_xmlName
           && m_name == st.m_name
           && m_userMag == st.m_userMag
           && RealIsEqual(m_yoffset.val(), st.m_yoffset.val())
           && m_small == st.m_small
           && m_invisible == st.m_invisible
           && m_color == st.m_color
           && m_lines == st.m_lines
           && m_stepOffset == st.m_stepOffset
           && RealIsEqual(m_lineDistance.val(), st.m_lineDistance.val())
           && m_showBarlines == st.m_showBarlines
           && m_showLedgerLines == st.m_showLedgerLines
           && m_stemless == st.m_stemless
           && m_genClef == st.m_genClef
           && m_genTimesig == st.m_genTimesig
           && m_genKeysig == st.m_genKeysig
           && m_noteHeadScheme == st.m_noteHeadScheme
           && m_durationFontSize == st.m_durationFontSize
           && m_durationFontUserY == st.m_durationFontUserY
           && m_fretFontSize == st.m_fretFontSize
           && m_fretFontUserY == st.m_fretFontUserY
           && m_genDurations == st.m_genDurations
           && m_linesThrough == st.m_linesThrough
           && m_minimStyle == st.m_minimStyle
           && m_symRepeat == st.m_symRepeat
           && m_onLines == st.m_onLines
           && m_showRests == st.m_showRests
           && m_stemsDown == st.m_stemsDown
           && m_stemsThrough == st.m_stemsThrough
           && m_upsideDown == st.m_upsideDown
           && m_showTabFingering == st.m_showTabFingering
           && m_useNumbers == st.m_useNumbers
           && m_showBackTied == st.m_showBackTied
           && m_durationBoxH == st.m_durationBoxH
           && m_durationBoxY == st.m_durationBoxY
           && m_durationYOffset == st.m_durationYOffset
           && m_durationGridYOffset == st.m_durationGridYOffset
           && m_fretBoxH == st.m_fretBoxH
           && m_fretBoxY == st.m_fretBoxY
           && m_deadFretBoxH == st.m_deadFretBoxH
           && m_deadFretBoxY == st.m_deadFretBoxY
           && m_fretYOffset == st.m_fretYOffset
           && m_durationFont == st.m_durationFont
           && m_fretFont == st.m_fretFont
           && m_durationFontIdx == st.m_durationFontIdx
           && m_fretFontIdx == st.m_fretFontIdx
           && m_fretUseTextStyle == st.m_fretUseTextStyle
           && m_fretTextStyle == st.m_fretTextStyle
           && m_fretPreset.family == st.m_fretPreset.family;
}

int StaffType::lines() const
{
    // Clamped to 0..kMaxLines, so a stored value out of range never reaches layout as a negative
    // or oversized line count.
    return std::clamp(m_lines, 0, kMaxLines);
}

String StaffType::translatedGroupName() const
{
    return TConv::translatedUserName(m_group);
}

const MStyle& StaffType::style() const
{
    // Without a score the default style is used, so staff types outside a score still have spatium
    // and style values.
    return m_score ? m_score->style() : DefaultStyle::defaultStyle();
}

double StaffType::spatium() const
{
    const MStyle& st = style();
    // Example: spatium 1.75 on a small staff with smallStaffMag 0.7 and mag 1 gives 1.225.
    const double smallMag = m_small ? st.value(Sid::smallStaffMag).toReal() : 1.0;
    return st.spatium() * smallMag * m_userMag;
}

double StaffType::defaultSpatium()
{
    return DefaultStyle::defaultStyle().spatium();
}

int StaffType::middleLine() const
{
    // In steps from the top line: 5 lines with step offset 0 give 4, and step offset 1 gives 3.
    return lines() - 1 - m_stepOffset;
}

int StaffType::bottomLine() const
{
    // Two steps per line gap: 5 lines give 8, 1 line gives 0.
    return (lines() - 1) * 2;
}

StaffTypes StaffType::type() const
{
    // Built once, from kPresetKeys, on the first call.
    static const std::map<String, StaffTypes> s_keys = [] {
        std::map<String, StaffTypes> m;
        for (size_t i = 0; i < std::size(kPresetKeys); ++i) {
            m.emplace(String::fromAscii(kPresetKeys[i]), StaffTypes(i));
        }
        return m;
    }();
    const auto it = s_keys.find(m_xmlName);
    // A name that is no preset key counts as STANDARD, so a tab staff with its own name counts as
    // a common tab staff.
    return it == s_keys.end() ? StaffTypes::STANDARD : it->second;
}

bool StaffType::isSimpleTabStaff() const
{
    return m_group == StaffGroup::TAB && isSimplePreset(type());
}

bool StaffType::isCommonTabStaff() const
{
    return m_group == StaffGroup::TAB && !isSimplePreset(type());
}

bool StaffType::isHiddenElementOnTab(Sid commonTabStyle, Sid simpleTabStyle) const
{
    if (m_group != StaffGroup::TAB) {
        return false;
    }
    // The style value says whether to show the element, so false means hidden.
    const Sid sid = isSimpleTabStaff() ? simpleTabStyle : commonTabStyle;
    return !style().value(sid).value<bool>();
}

//---------------------------------------------------------
//   fonts
//---------------------------------------------------------

const TablatureFretFont& StaffType::fretFontAt(size_t idx)
{
    if (idx < m_fretFonts.size()) {
        return m_fretFonts[idx];
    }
    // Used when the index is past the loaded table, as when the description file has not been read
    // or failed to load.
    static const TablatureFretFont s_builtIn = [] {
        TablatureFretFont f;
        f.family = u"FreeSans";
        f.displayName = u"Tessiva Tab Sans";
        return f;
    }();
    return s_builtIn;
}

const TablatureDurationFont& StaffType::durationFontAt(size_t idx)
{
    if (idx < m_durationFonts.size()) {
        return m_durationFonts[idx];
    }
    static const TablatureDurationFont s_builtIn = [] {
        TablatureDurationFont f;
        f.family = u"QuenorTabulature";
        f.displayName = u"Tessiva Tab Modern";
        f.defPitch = 15.0;
        // Only the first 11 of the duration slots get characters here; the rest stay empty.
        for (size_t i = 0; i < 11; ++i) {
            f.displayValue[i] = Char(char16_t(0x0220 + i));
        }
        f.displayDot = Char(char16_t(0x022C));
        return f;
    }();
    return s_builtIn;
}

void StaffType::setDurationFontName(const String& name)
{
    // A name that is not found selects font 0.
    size_t idx = 0;
    for (size_t i = 0; i < m_durationFonts.size(); ++i) {
        if (m_durationFonts[i].displayName == name) {
            idx = i;
            break;
        }
    }
    m_durationFontIdx = idx;
    // The family is taken through durationFontAt, so an empty table falls back to the built-in
    // font.
    m_durationFont.setFamily(durationFontAt(idx).family, kTabFontType);
    setDurationMetrics();
}

String StaffType::durationFontName() const
{
    return durationFontAt(m_durationFontIdx).displayName;
}

void StaffType::setDurationFontSize(double val)
{
    m_durationFontSize = val;
    m_durationFont.setPointSizeF(val);
    setDurationMetrics();
}

void StaffType::setFretPresetIdx(size_t idx)
{
    // Starts from a fresh font, dropping any bold, italic or other styling that a text style had
    // set.
    m_fretFont = Font();
    if (idx >= m_fretFonts.size()) {
        // An index past the table selects 0, which is the built-in font when the table is empty.
        idx = 0;
    }
    m_fretFontIdx = idx;
    m_fretPreset = fretFontAt(idx);
    m_fretFont.setFamily(m_fretPreset.family, kTabFontType);
    // The preset's default size and y offset replace the staff's current ones.
    m_fretFontSize = m_fretPreset.defPitch;
    m_fretFont.setPointSizeF(m_fretFontSize);
    setFretMetrics();
    m_fretFontUserY = m_fretPreset.defYOffset;
    setFretMetrics();
}

void StaffType::setFretPreset(const String& name)
{
    // The font of this name was renamed; files keep the old one.
    const String actual = (name == u"Tessiva Tab Late Renaiss") ? String(u"Tessiva Tavrin") : name;
    // A name that is not found leaves idx at the table size, and setFretPresetIdx turns that into
    // 0.
    size_t idx = 0;
    for (; idx < m_fretFonts.size(); ++idx) {
        if (m_fretFonts[idx].displayName == actual) {
            break;
        }
    }
    setFretPresetIdx(idx);
}

void StaffType::setFretFontSize(double val)
{
    m_fretFontSize = val;
    m_fretFont.setPointSizeF(val);
    setFretMetrics();
}

void StaffType::setFretTextStyle(TextStyleType val)
{
    m_fretTextStyle = val;
    // The preset and font are reset, so only the style's properties apply, over the default digits
    // and letters.
    m_fretPreset = TablatureFretFont();
    m_fretFont = Font();

    const MStyle& st = style();
    if (const TextStyle* ts = textStyle(val)) {
        for (const TextStyleProperty& prop : *ts) {
            switch (prop.type) {
            case TextStylePropertyType::FontFace: {
                const String face = st.value(prop.sid).value<String>();
                m_fretPreset.family = face;
                m_fretFont.setFamily(face, kTabFontType);
                break;
            }
            case TextStylePropertyType::FontSize:
                m_fretFontSize = st.value(prop.sid).toReal();
                m_fretFont.setPointSizeF(m_fretFontSize);
                setFretMetrics();
                break;
            case TextStylePropertyType::FontStyle: {
                const int bits = st.value(prop.sid).toInt();
                // Bits of the style value: 1 bold, 2 italic, 4 underline, 8 strike.
                m_fretFont.setBold(bits & 1);
                m_fretFont.setItalic(bits & 2);
                m_fretFont.setUnderline(bits & 4);
                m_fretFont.setStrike(bits & 8);
                break;
            }
            case TextStylePropertyType::Offset:
                // Only the y of the style offset is used.
                m_fretFontUserY = st.value(prop.sid).value<PointF>().y();
                break;
            default:
                break;
            }
        }
    }
    // Recomputed even when no text style exists for the value, so the metrics match the reset
    // font.
    setFretMetrics();
}

void StaffType::styleChanged()
{
    // Only fret fonts that follow a text style react to style changes; preset fonts keep their own
    // settings.
    if (m_fretUseTextStyle) {
        setFretTextStyle(m_fretTextStyle);
    }
}

void StaffType::setOnLines(bool val)
{
    m_onLines = val;
    setDurationMetrics();
    setFretMetrics();
}

void StaffType::setUseNumbers(bool val)
{
    m_useNumbers = val;
    setFretMetrics();
}

//---------------------------------------------------------
//   metrics
//---------------------------------------------------------

void StaffType::setDurationMetrics()
{
    Font font = m_durationFont;
    // The size is applied to a copy, so the metrics always match m_durationFontSize.
    font.setPointSizeF(m_durationFontSize);
    const TablatureDurationFont& df = durationFontAt(m_durationFontIdx);
    String all;
    for (const Char& c : df.displayValue) {
        all.append(c);
    }
    // All duration characters are measured together, so every duration shares one box height.
    const RectF bx = FontMetrics(font).tightBoundingRect(all);
    // When marks sit between lines they move up by half a line distance.
    const double o = m_onLines ? 0.0 : m_lineDistance.val() * 0.5;
    // Example: lineDistance 1.5 with marks between lines gives o 0.75 and top -1.75 default
    // spatium.
    const double top = (-1.0 - o) * defaultSpatium();
    m_durationYOffset = top - (bx.height() + bx.y()) / 100.0;
    m_durationGridYOffset = top;
    m_durationBoxH = bx.height() / 100.0;
    m_durationBoxY = top - bx.height() / 100.0;
}

void StaffType::setFretMetrics()
{
    const FontMetrics fm(m_fretFont);
    RectF bx;
    if (m_useNumbers) {
        String digits;
        for (size_t i = 0; i < 10; ++i) {
            digits.append(m_fretPreset.displayDigit[i]);
        }
        // The ten digits are measured together for the box height, and digit 0 alone sets the
        // vertical centring.
        bx = fm.tightBoundingRect(digits);
        const RectF b0 = fm.tightBoundingRect(m_fretPreset.displayDigit[0]);
        // Centres digit 0 on the line: a box from y -7 with height 7 gives offset 3.5.
        m_fretYOffset = -(b0.y() + b0.height() * 0.5);
    } else {
        String letters;
        for (const Char& c : m_fretPreset.displayLetter) {
            letters.append(c);
        }
        bx = fm.tightBoundingRect(letters);
        const RectF b0 = fm.tightBoundingRect(m_fretPreset.displayLetter[0]);
        // Letters are placed by half the top of the first letter's box instead; a box top of -6
        // gives offset 3.
        m_fretYOffset = -0.5 * b0.y();
    }
    const RectF bxX = fm.tightBoundingRect(m_fretPreset.xChar);
    const double sp = defaultSpatium();
    // The dead-note mark is moved down by half the staff line width and up by half its own box
    // top.
    m_deadFretYOffset = style().value(Sid::staffLineWidth).toReal() * sp * 0.5 - bxX.y() * 0.5;
    if (!m_onLines) {
        const double d = m_lineDistance.val() * sp * 0.5;
        // Between lines, both marks move up by half a line gap: lineDistance 1.5 with spatium 1.75
        // gives 1.3125.
        m_fretYOffset -= d;
        m_deadFretYOffset -= d;
    }
    m_fretBoxH = bx.height();
    m_fretBoxY = bx.y() + m_fretYOffset;
    m_deadFretBoxH = bxX.height();
    m_deadFretBoxY = bxX.y() + m_deadFretYOffset;
}

double StaffType::durationBoxH() const
{
    // Duration boxes count only when durations are drawn or the staff is stemless; otherwise they
    // take no height.
    return (m_genDurations || m_stemless) ? m_durationBoxH : 0.0;
}

double StaffType::durationBoxY() const
{
    // User y offsets are in spatium units of the default style, so they are scaled by
    // defaultSpatium here and in the getters below.
    return (m_genDurations || m_stemless) ? m_durationBoxY + m_durationFontUserY * defaultSpatium() : 0.0;
}

double StaffType::durationFontYOffset() const
{
    return m_durationYOffset + m_durationFontUserY * defaultSpatium();
}

double StaffType::fretBoxY() const
{
    return m_fretBoxY + m_fretFontUserY * defaultSpatium();
}

double StaffType::deadFretBoxY() const
{
    return m_deadFretBoxY + m_fretFontUserY * defaultSpatium();
}

double StaffType::fretFontYOffset() const
{
    return m_fretYOffset + m_fretFontUserY * defaultSpatium();
}

double StaffType::fretMaskH() const
{
    // One line gap high: lineDistance 1.5 with spatium 1.75 gives 2.625.
    return m_lineDistance.val() * defaultSpatium();
}

double StaffType::fretMaskY() const
{
    // The mask starts half a gap above the line when marks sit on lines, and a whole gap above
    // when they sit between lines.
    return m_lineDistance.val() * defaultSpatium() * (m_onLines ? -0.5 : -1.0);
}

//---------------------------------------------------------
//   marks
//---------------------------------------------------------

namespace {
const String kUnknownFretMark(u"?");

const String& digitOrUnknown(const TablatureFretFont& f, int idx)
{
    if (idx < 0 || idx >= int(TablatureFretFont::kNumOfDigitfrets)) {
        return kUnknownFretMark;
    }
    return f.displayDigit[size_t(idx)];
}
}

String StaffType::fretString(int fret, int string, bool deadNote) const
{
    // Fret -1 shows the unknown mark "?".
    if (fret == -1) {
        return kUnknownFretMark;
    }
    if (deadNote) {
        return String(m_fretPreset.xChar);
    }
    bool hasFret = true;
    // The prefix can stand for the whole mark (hasFret false), as for strings far below the staff.
    String text = tabBassStringPrefix(string, &hasFret);
    if (!hasFret) {
        return text;
    }
    if (m_useNumbers) {
        text.append(digitOrUnknown(m_fretPreset, fret));
    } else if (fret >= 0 && fret < int(TablatureFretFont::kNumOfLetterfrets)) {
        text.append(m_fretPreset.displayLetter[size_t(fret)]);
    } else {
        text.append(kUnknownFretMark);
    }
    return text;
}

String StaffType::tabBassStringPrefix(int string, bool* hasFret) const
{
    if (hasFret) {
        *hasFret = true;
    }
    const int nLines = lines();
    // bassRank counts strings past the staff's lines: 0 for a string on the staff, 1 for the first
    // one below, and so on; with 6 lines, string 8 gives 3.
    const int bassRank = string < nLines ? 0 : string - nLines + 1;
    if (m_useNumbers) {
        // With numbers, the first two bass strings get no prefix, matching the ledger lines of
        // numOfTabLedgerLines. From the third on, the mark is the string's number (string + 1) and
        // no fret follows.
        if (bassRank < 3) {
            return String();
        }
        if (hasFret) {
            *hasFret = false;
        }
        return digitOrUnknown(m_fretPreset, string + 1);
    }
    if (bassRank < 2) {
        return String();
    }
    if (bassRank <= 4) {
        // With letters, ranks 2 to 4 use slashChar entries 0 to 2 (by default none, one and two
        // slashes). From rank 5 on, the digit rank - 1 stands instead of the fret, so rank 5 shows
        // "4".
        return m_fretPreset.slashChar[size_t(bassRank - 2)];
    }
    if (hasFret) {
        *hasFret = false;
    }
    return digitOrUnknown(m_fretPreset, bassRank - 1);
}

String StaffType::durationString(DurationType type, int dots) const
{
    const size_t idx = size_t(type);
    if (idx >= TablatureDurationFont::kNumOfDurations) {
        return String();
    }
    const TablatureDurationFont& df = durationFontAt(m_durationFontIdx);
    String s(df.displayValue[idx]);
    // Negative dot counts give no dots, and more than four are cut to four.
    const size_t nDots = std::min(size_t(std::max(dots, 0)), kTabMaxDots);
    for (size_t i = 0; i < nDots; ++i) {
        s.append(df.displayDot);
    }
    return s;
}

int StaffType::numOfTabLedgerLines(int string) const
{
    if (m_group != StaffGroup::TAB || !m_useNumbers) {
        return 0;
    }
    // Strings above the staff are negative, so -1 and -2 need one and two ledger lines. Below the
    // staff, with 6 lines, strings 6 and 7 need one and two. Any other string needs none.
    const int n = string < 0 ? -string : string - lines() + 1;
    return (n == 1 || n == 2) ? n : 0;
}

int StaffType::physStringToVisual(int strg) const
{
    if (strg < 0) {
        strg = 0;
    }
    return m_upsideDown ? lines() - 1 - strg : strg;
}

int StaffType::visualStringToPhys(int line) const
{
    if (m_upsideDown) {
        line = lines() - 1 - line;
    }
    // The result is at least 0.
    return line < 0 ? 0 : line;
}

double StaffType::physStringToYOffset(int strg) const
{
    const int nLines = lines();
    double v = std::max(strg, 0);
    if (v >= nLines) {
        // A string past the last line goes just below it: one gap down, or 0.33 further when
        // letters sit between lines.
        v = (m_useNumbers || m_onLines) ? nLines : nLines + 0.33;
    }
    // Example: lineDistance 1.5, 6 lines and string 2 give 3.0, or 4.5 upside down.
    return m_lineDistance.val() * (m_upsideDown ? double(nLines - 1) - v : v);
}

//---------------------------------------------------------
//   files
//---------------------------------------------------------

void StaffType::read(XmlReader& e, const Score* score, FretFontBy fretFontBy)
{
    // The score is set first, because it decides the style that later metric and text style calls
    // read.
    m_score = score;
    m_group = TConv::fromXml(e.asciiAttribute("group"), StaffGroup::STANDARD);
    if (m_group == StaffGroup::TAB) {
        // Tab staves start with no key signature, though a later keysig element still sets it.
        m_genKeysig = false;
    }
    auto readBool = [&e]() { return e.readInt() != 0; };
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (tag == "name") {
            m_xmlName = e.readText();
        } else if (tag == "lines") {
            m_lines = e.readInt();
        } else if (tag == "lineDistance") {
            m_lineDistance = Spatium(e.readDouble());
        } else if (tag == "yoffset") {
            m_yoffset = Spatium(e.readDouble());
        } else if (tag == "mag") {
            m_userMag = e.readDouble();
        } else if (tag == "small") {
            m_small = readBool();
        } else if (tag == "stepOffset") {
            m_stepOffset = e.readInt();
        } else if (tag == "clef") {
            m_genClef = readBool();
        } else if (tag == "stemless") {
            m_stemless = readBool();
            // showBackTied follows stemless unless a later showBackTied element overrides it;
            // write relies on this.
            m_showBackTied = !m_stemless;
        } else if (tag == "barlines") {
            m_showBarlines = readBool();
        } else if (tag == "timesig") {
            m_genTimesig = readBool();
        } else if (tag == "invisible") {
            m_invisible = readBool();
        } else if (tag == "color") {
            m_color = e.readColor();
        } else if (tag == "noteheadScheme") {
            m_noteHeadScheme = TConv::fromXml(e.readAsciiText(), NoteHeadScheme::HEAD_NORMAL);
        } else if (tag == "keysig") {
            m_genKeysig = readBool();
        } else if (tag == "ledgerlines") {
            m_showLedgerLines = readBool();
        } else if (tag == "durations") {
            m_genDurations = readBool();
        } else if (tag == "durationFontName") {
            setDurationFontName(e.readText());
        } else if (tag == "durationFontSize") {
            setDurationFontSize(e.readDouble());
        } else if (tag == "durationFontY") {
            m_durationFontUserY = e.readDouble();
        } else if (tag == "fretFontName" && fretFontBy == FretFontBy::Name) {
            setFretPreset(e.readText());
        } else if (tag == "fretPresetIdx") {
            // A negative index becomes 0.
            setFretPresetIdx(size_t(std::max(e.readInt(), 0)));
        } else if (tag == "fretFontSize") {
            setFretFontSize(e.readDouble());
        } else if (tag == "fretFontY") {
            m_fretFontUserY = e.readDouble();
        } else if (tag == "fretUseTextStyle") {
            m_fretUseTextStyle = readBool();
        } else if (tag == "fretTextStyle") {
            // Applies the style's font at once; fretUseTextStyle is read separately and decides
            // whether later style changes are followed.
            setFretTextStyle(TConv::fromXml(e.readAsciiText(), TextStyleType::TAB_FRET_NUMBER));
        } else if (tag == "symbolRepeat") {
            // Clamped into the enum's range, so a stored number cannot give a value outside it.
            m_symRepeat = TablatureSymbolRepeat(std::clamp(e.readInt(), 0, int(TablatureSymbolRepeat::ALWAYS)));
        } else if (tag == "linesThrough") {
            m_linesThrough = readBool();
        } else if (tag == "minimStyle") {
            m_minimStyle = TablatureMinimStyle(std::clamp(e.readInt(), 0, int(TablatureMinimStyle::SLASHED)));
        } else if (tag == "onLines") {
            setOnLines(readBool());
        } else if (tag == "showRests") {
            m_showRests = readBool();
        } else if (tag == "stemsDown") {
            m_stemsDown = readBool();
        } else if (tag == "stemsThrough") {
            m_stemsThrough = readBool();
        } else if (tag == "upsideDown") {
            m_upsideDown = readBool();
        } else if (tag == "showTabFingering") {
            m_showTabFingering = readBool();
        } else if (tag == "useNumbers") {
            setUseNumbers(readBool());
        } else if (tag == "showBackTied") {
            m_showBackTied = readBool();
        } else {
            e.unknown();
        }
    }
}

void StaffType::write(XmlWriter& xml) const
{
    xml.startElement("StaffType", { { "group", TConv::toXml(m_group).ascii() } });
    if (!m_xmlName.empty()) {
        xml.tag("name", m_xmlName);
    }
    // Default values are left out (5 lines, line distance 1, no y offset, mag 1 and so on), so
    // read must keep the same defaults.
    if (m_lines != 5) {
        xml.tag("lines", m_lines);
    }
    if (!RealIsEqual(m_lineDistance.val(), 1.0)) {
        xml.tag("lineDistance", m_lineDistance.val());
    }
    if (!RealIsNull(m_yoffset.val())) {
        xml.tag("yoffset", m_yoffset.val());
    }
    if (m_userMag != 1.0) {
        xml.tag("mag", m_userMag);
    }
    if (m_small) {
        xml.tag("small", 1);
    }
    if (m_stepOffset) {
        xml.tag("stepOffset", m_stepOffset);
    }
    if (!m_genClef) {
        xml.tag("clef", 0);
    }
    if (m_stemless) {
        xml.tag("stemless", 1);
    }
    if (!m_showBarlines) {
        xml.tag("barlines", 0);
    }
    if (!m_genTimesig) {
        xml.tag("timesig", 0);
    }
    if (m_invisible) {
        xml.tag("invisible", 1);
    }
    if (m_color != s_defaultColor) {
        xml.tagProperty("color", PropertyValue::fromValue(m_color));
    }
    // Standard and percussion staves write their key signature and ledger flags; every other group
    // writes the tablature settings.
    if (m_group == StaffGroup::STANDARD && m_noteHeadScheme != NoteHeadScheme::HEAD_NORMAL) {
        xml.tag("noteheadScheme", TConv::toXml(m_noteHeadScheme).ascii());
    }
    if (m_group == StaffGroup::STANDARD || m_group == StaffGroup::PERCUSSION) {
        if (!m_genKeysig) {
            xml.tag("keysig", 0);
        }
        if (!m_showLedgerLines) {
            xml.tag("ledgerlines", 0);
        }
    } else {
        xml.tag("durations", int(m_genDurations));
        xml.tag("durationFontName", durationFontName());
        xml.tag("durationFontSize", m_durationFontSize);
        xml.tag("durationFontY", m_durationFontUserY);
        if (m_symRepeat != TablatureSymbolRepeat::NEVER) {
            xml.tag("symbolRepeat", int(m_symRepeat));
        }
        xml.tag("fretUseTextStyle", int(m_fretUseTextStyle));
        // The fret font is written either as a text style or as a preset index with size and
        // offset, never both.
        if (m_fretUseTextStyle) {
            xml.tag("fretTextStyle", TConv::toXml(m_fretTextStyle).ascii());
        } else {
            xml.tag("fretPresetIdx", int(m_fretFontIdx));
            xml.tag("fretFontSize", m_fretFontSize);
            xml.tag("fretFontY", m_fretFontUserY);
        }
        xml.tag("linesThrough", int(m_linesThrough));
        xml.tag("minimStyle", int(m_minimStyle));
        xml.tag("onLines", int(m_onLines));
        xml.tag("showRests", int(m_showRests));
        xml.tag("stemsDown", int(m_stemsDown));
        xml.tag("stemsThrough", int(m_stemsThrough));
        xml.tag("upsideDown", int(m_upsideDown));
        if (m_showTabFingering) {
            xml.tag("showTabFingering", 1);
        }
        xml.tag("useNumbers", int(m_useNumbers));
        // Readers derive it from "stemless"; only a value that differs needs writing.
        if (m_showBackTied == m_stemless) {
            xml.tag("showBackTied", int(m_showBackTied));
        }
    }
    xml.endElement();
}

//---------------------------------------------------------
//   shared tables
//---------------------------------------------------------

bool StaffType::readTabConfigFile(const String& fileName)
{
    // An empty name reads the shipped file and first clears both tables, while a named file adds
    // its fonts to the tables already loaded.
    const bool shipped = fileName.empty();
    const String path = shipped ? String::fromAscii(kTabFontsFile) : fileName;
    if (shipped) {
        m_fretFonts.clear();
        m_durationFonts.clear();
    }

    ByteArray data;
    // A missing or unreadable file leaves the tables as they are (empty, for the shipped file) and
    // returns false.
    if (!io::File::exists(io::path_t(path)) || !io::File::readFile(io::path_t(path), data).success()) {
        LOGE() << "Cannot open tablature font description: " << path;
        return false;
    }

    XmlReader e(data);
    bool foundRoot = false;
    // Elements before the expected root are skipped; a file without that root returns false.
    while (e.readNextStartElement()) {
        if (e.name() == "tessiva") {
            foundRoot = true;
            break;
        }
        e.skipCurrentElement();
    }
    if (!foundRoot) {
        return false;
    }

    // A missing or malformed version reads as 0, which is treated as older than any real version.
    const int version = tabFileVersion(e.attribute("version"));
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (tag == "durationFont") {
            TablatureDurationFont f;
            // A font that fails to read is left out, and the fonts after it still load.
            if (f.read(e, version)) {
                m_durationFonts.push_back(f);
            } else {
                LOGW() << "tablature duration font skipped in " << path;
            }
        } else if (tag == "fretFont") {
            TablatureFretFont f;
            if (f.read(e, version)) {
                m_fretFonts.push_back(f);
            } else {
                LOGW() << "tablature fret font skipped in " << path;
            }
        } else {
            e.unknown();
        }
    }
    return true;
}

std::vector<String> StaffType::tabFontNames(bool duration)
{
    std::vector<String> names;
    if (duration) {
        names.reserve(m_durationFonts.size());
        for (const TablatureDurationFont& f : m_durationFonts) {
            names.push_back(f.displayName);
        }
    } else {
        names.reserve(m_fretFonts.size());
        for (const TablatureFretFont& f : m_fretFonts) {
            names.push_back(f.displayName);
        }
    }
    return names;
}

bool StaffType::tabFontData(bool duration, size_t index, double& size, double& yOffset)
{
    if (duration) {
        if (index >= m_durationFonts.size()) {
            return false;
        }
        size = m_durationFonts[index].defPitch;
        yOffset = m_durationFonts[index].defYOffset;
        return true;
    }
    // Unlike duration fonts, a fret index past the table still succeeds and reports the default
    // font's values.
    static const TablatureFretFont s_default;
    const TablatureFretFont& f = index < m_fretFonts.size() ? m_fretFonts[index] : s_default;
    size = f.defPitch;
    yOffset = f.defYOffset;
    return true;
}

const StaffType* StaffType::preset(StaffTypes idx)
{
    // Null until initStaffTypes has run.
    if (m_presets.empty()) {
        return nullptr;
    }
    const int i = int(idx);
    if (i < 0 || i >= int(m_presets.size())) {
        // An index out of range falls back to the first preset.
        return &m_presets[0];
    }
    return &m_presets[size_t(i)];
}

const StaffType* StaffType::presetFromXmlName(const String& xmlName)
{
    // Searched in preset order; null when no preset has the name.
    for (const StaffType& st : m_presets) {
        if (st.xmlName() == xmlName) {
            return &st;
        }
    }
    return nullptr;
}

const StaffType* StaffType::getDefaultPreset(StaffGroup grp)
{
    switch (grp) {
    case StaffGroup::PERCUSSION:
        return preset(StaffTypes::PERC_5LINE);
    case StaffGroup::TAB:
        return preset(StaffTypes::TAB_6SIMPLE);
    case StaffGroup::STANDARD:
    default:
        return preset(StaffTypes::STANDARD);
    }
}

void StaffType::initStaffTypes(const Color& defaultColor)
{
    s_defaultColor = defaultColor;
    // Fonts are loaded before the presets are built, because the tab preset constructors look up
    // fonts by name in the tables.
    readTabConfigFile(String());

    const Color& c = defaultColor;
    auto tr = [](const char* userName) { return mtrc("engraving", userName); };
    // Standard and percussion presets differ only in group, key, name, line count and key
    // signature.
    auto standard = [&](StaffGroup g, const char* key, const char* userName, int lines, bool keysig) {
        return StaffType(g, String::fromAscii(key), tr(userName), lines, 0, 1.0, true, true, false, true, keysig,
                         true, false, c);
    };

    // The settings classes of the tablature presets.
    enum class TabClass { Simple, Common, Full, Dulcimer, Italian, French };
    struct TabSettings {
        bool genClef, stemless, genTimesig;
        const char16_t* durFont;
        bool genDurations, fretUseTextStyle;
        const char16_t* fretFont;
        double fretSize;
        bool linesThrough, onLines, showRests, stemsDown, stemsThrough, upsideDown, showTabFingering, useNumbers,
             showBackTied;
    };
    // Each row follows the field order of TabSettings, so a new field must be added to every row.
    auto settings = [](TabClass k) -> TabSettings {
        switch (k) {
        case TabClass::Simple:
            return { true, true, false, u"Tessiva Tab Modern", false, true, u"Tessiva Tab Sans", 9.0,
                     false, true, false, true, false, false, false, true, false };
        case TabClass::Common:
            return { true, false, true, u"Tessiva Tab Modern", false, true, u"Tessiva Tab Sans", 9.0,
                     false, true, true, true, false, false, true, true, true };
        case TabClass::Full:
            return { true, false, true, u"Tessiva Tab Modern", false, true, u"Tessiva Tab Sans", 9.0,
                     false, true, true, true, true, false, true, true, true };
        case TabClass::Dulcimer:
            return { true, false, true, u"Tessiva Tab Modern", false, true, u"Tessiva Tab Sans", 9.0,
                     false, true, true, true, false, true, true, true, true };
        case TabClass::Italian:
            return { false, true, true, u"Tessiva Tab Italian", true, false, u"Tessiva Tab Renaiss", 10.0,
                     true, true, true, false, false, true, false, true, false };
        case TabClass::French:
            return { false, true, true, u"Tessiva Tab French", true, false, u"Tessiva Tab Renaiss", 10.0,
                     true, false, false, false, false, false, false, false, false };
        }
        return {};
    };
    auto tab = [&](const char* key, const char* userName, int lines, TabClass k) {
        const TabSettings s = settings(k);
        // All tab presets share line distance 1.5, bar lines, duration font size 15, zero user
        // offsets, no symbol repeat and no minim style.
        return StaffType(StaffGroup::TAB, String::fromAscii(key), tr(userName), lines, 0, 1.5, s.genClef, true,
                         s.stemless, s.genTimesig, c, String(s.durFont), 15.0, 0.0, s.genDurations,
                         s.fretUseTextStyle, String(s.fretFont), s.fretSize, 0.0, TablatureSymbolRepeat::NEVER,
                         s.linesThrough, TablatureMinimStyle::NONE, s.onLines, s.showRests, s.stemsDown,
                         s.stemsThrough, s.upsideDown, s.showTabFingering, s.useNumbers, s.showBackTied);
    };

    // Pushed in StaffTypes order so that preset(idx) finds each one by index; a new preset must go
    // in its enum position, which the static_assert on kPresetKeys helps keep in step.
    std::vector<StaffType> presets;
    presets.reserve(size_t(StaffTypes::STAFF_TYPES));
    presets.push_back(standard(StaffGroup::STANDARD, "stdNormal", "Standard", 5, true));
    presets.push_back(standard(StaffGroup::PERCUSSION, "perc1Line", "Perc. 1 line", 1, false));
    presets.push_back(standard(StaffGroup::PERCUSSION, "perc2Line", "Perc. 2 lines", 2, false));
    presets.push_back(standard(StaffGroup::PERCUSSION, "perc3Line", "Perc. 3 lines", 3, false));
    presets.push_back(standard(StaffGroup::PERCUSSION, "perc5Line", "Perc. 5 lines", 5, false));
    presets.push_back(tab("tab6StrSimple", "Tab. 6-str. simple", 6, TabClass::Simple));
    presets.push_back(tab("tab6StrCommon", "Tab. 6-str. common", 6, TabClass::Common));
    presets.push_back(tab("tab6StrFull", "Tab. 6-str. full", 6, TabClass::Full));
    presets.push_back(tab("tab4StrSimple", "Tab. 4-str. simple", 4, TabClass::Simple));
    presets.push_back(tab("tab4StrCommon", "Tab. 4-str. common", 4, TabClass::Common));
    presets.push_back(tab("tab4StrFull", "Tab. 4-str. full", 4, TabClass::Full));
    presets.push_back(tab("tab5StrSimple", "Tab. 5-str. simple", 5, TabClass::Simple));
    presets.push_back(tab("tab5StrCommon", "Tab. 5-str. common", 5, TabClass::Common));
    presets.push_back(tab("tab5StrFull", "Tab. 5-str. full", 5, TabClass::Full));
    presets.push_back(tab("tabUkulele", "Tab. ukulele", 4, TabClass::Common));
    presets.push_back(tab("tabBalajka", "Tab. balalaika", 3, TabClass::Common));
    presets.push_back(tab("tabDulcimer", "Tab. dulcimer", 3, TabClass::Dulcimer));
    presets.push_back(tab("tab6StrItalian", "Tab. 6-str. Italian", 6, TabClass::Italian));
    presets.push_back(tab("tab6StrFrench", "Tab. 6-str. French", 6, TabClass::French));
    presets.push_back(tab("tab7StrCommon", "Tab. 7-str. common", 7, TabClass::Common));
    presets.push_back(tab("tab8StrCommon", "Tab. 8-str. common", 8, TabClass::Common));
    presets.push_back(tab("tab9StrCommon", "Tab. 9-str. common", 9, TabClass::Common));
    presets.push_back(tab("tab10StrCommon", "Tab. 10-str. common", 10, TabClass::Common));
    presets.push_back(tab("tab7StrSimple", "Tab. 7-str. simple", 7, TabClass::Simple));
    presets.push_back(tab("tab8StrSimple", "Tab. 8-str. simple", 8, TabClass::Simple));
    presets.push_back(tab("tab9StrSimple", "Tab. 9-str. simple", 9, TabClass::Simple));
    presets.push_back(tab("tab10StrSimple", "Tab. 10-str. simple", 10, TabClass::Simple));
    m_presets = std::move(presets);
}
}
