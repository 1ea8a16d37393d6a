// Reading style documents and the Style element of score files, with the names,
// units and encodings that older versions of the format used.

#include <cmath>
#include <cstring>
#include <string_view>

#include "global/io/iodevice.h"
#include "global/log.h"

#include "engraving/dom/quenor.h"
#include "engraving/rw/compat/compatutils.h"
#include "engraving/rw/compat/pageformat.h"
#include "engraving/rw/compat/readchordlisthook.h"
#include "engraving/rw/xmlreader.h"
#include "engraving/types/typesconv.h"

#include "style.h"

using namespace orva;
using namespace tes::engraving::compat;

namespace tes::engraving {
namespace {
// A view with a null pointer becomes an empty std::string_view, so comparing it with literals
// never dereferences null.
std::string_view styleView(const AsciiStringView& v)
{
    return v.ascii() ? std::string_view(v.ascii(), v.size()) : std::string_view();
}

bool endsWith(std::string_view s, std::string_view suffix)
{
    // Only the tail is compared, so a suffix longer than s never matches; for example,
    // "titleFontBold" ends with "FontBold".
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

//! "4.70" gives 470; a missing or unreadable version gives 0.
int versionFromText(const String& text)
{
    // Only the dots are dropped, so "4.70" gives 470 while "4.7" gives 47.
    String digits = text;
    digits.remove(u'.');
    bool ok = false;
    const int v = digits.toInt(&ok);
    return ok ? v : 0;
}

//! A number from the element's text; 0 when it does not parse or is not finite.
double readNumber(XmlReader& e)
{
    return finiteOrZero(e.readDouble());
}

//! A point from the attributes "x" and "y"; whatever the element holds besides is
//! passed over, so the reader always ends on the element's own end tag.
PointF readPointValue(XmlReader& e)
{
    // readPoint may leave the reader inside the element, on a child, or at the end tag; the switch
    // below moves it to the point element's end tag in every case.
    const PointF p = e.readPoint();
    switch (e.tokenType()) {
    case XmlStreamReader::EndElement:
    case XmlStreamReader::Invalid:
        break;
    case XmlStreamReader::StartElement:
        // The step went into a child: leave it, then the point element itself.
        e.skipCurrentElement();
        e.skipCurrentElement();
        break;
    default:
        // Text or any other token is still inside the point element, so one skip reaches its end.
        e.skipCurrentElement();
        break;
    }
    return p;
}

//! The setting holding a chord description file keeps a bare file name: the
//! chord-list loader looks it up only inside its own folders.
bool bareFileName(const String& text, String& name)
{
    size_t start = 0;
    // The last slash or backslash wins: "a/b\c.xml" keeps "c.xml".
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c == u'/' || c == u'\\') {
            start = i + 1;
        }
    }
    name = text.mid(start);
    // "." and ".." name a folder rather than a file, so they count as no name at all.
    if (name == u"." || name == u"..") {
        name = String();
    }
    // Fails only when non-empty text leaves no name, as with "dir/" or ".."; empty text is
    // accepted and stores an empty name.
    return !name.empty() || text.empty();
}

void setChordDescriptionFile(MStyle& style, const String& text)
{
    String name;
    if (!bareFileName(text, name)) {
        LOGW() << "chord description file without a file name ignored: " << text;
        return;
    }
    // The setting is still stored after this warning, just without its folders.
    if (name != text) {
        LOGW() << "chord description file reduced to its file name: " << name;
    }
    style.set(Sid::chordDescriptionFile, name);
}

//! An enumeration written as its number, accepted only within the enumeration.
template<typename E>
bool enumFromNumber(int n, E last, E& out)
{
    // Numbers from 0 to last, inclusive, are accepted, which relies on the enumerators running
    // consecutively from 0.
    if (n < 0 || n > static_cast<int>(last)) {
        return false;
    }
    out = static_cast<E>(n);
    return true;
}

//! The largest magnitude a number setting may have: every table default is within a few
//! hundred (counts, distances in spaces, sizes in points, inches), and layout multiplies these
//! settings with positions and with each other, which a number beyond this would overflow.
constexpr double kStyleMaxNumber = 10000.0;

//! A number setting, kept only within kStyleMaxNumber: otherwise the setting keeps its value.
template<typename T>
void setBoundedNumber(MStyle& style, Sid idx, T n)
{
    // The range test is negated so that NaN, which fails both comparisons, is rejected as well.
    if (!(double(n) >= -kStyleMaxNumber && double(n) <= kStyleMaxNumber)) {
        LOGW() << "value out of range for style setting " << MStyle::valueName(idx) << ": " << n;
        return;
    }
    style.set(idx, n);
}

// Like setBoundedNumber, but for enumerations written as numbers: a number outside the enumeration
// is logged and the setting keeps its value.
template<typename E>
void setEnumNumber(MStyle& style, Sid idx, int n, E last)
{
    E v {};
    if (!enumFromNumber(n, last, v)) {
        LOGW() << "value out of range for style setting " << MStyle::valueName(idx) << ": " << n;
        return;
    }
    style.set(idx, v);
}

// Only the low byte of n is used: 0 gives left, 1 gives centred, and any other byte gives right,
// so -1 becomes 255 and therefore right.
AlignH hPlacementFromNumber(int n)
{
    switch (static_cast<uint8_t>(n)) {
    case 0: return AlignH::LEFT;
    case 1: return AlignH::HCENTER;
    default: return AlignH::RIGHT;
    }
}

//! The old names of the system and staff text settings: a prefix followed by one
//! of these parts; the current setting has "Text" after the prefix.
bool readOldTextSetting(MStyle& style, XmlReader& e, std::string_view prefix, std::string_view part)
{
    // Only these parts are mapped; any other tag with a system or staff prefix falls through to
    // the later rules.
    static constexpr std::string_view kParts[] = {
        "FontFace", "FontSize", "FontSpatiumDependent", "FontStyle", "Align", "OffsetType", "Placement",
        "PosAbove", "PosBelow", "MinDistance", "FrameType", "FramePadding", "FrameWidth", "FrameRound",
        "FrameFgColor", "FrameBgColor",
    };
    bool known = false;
    for (std::string_view p : kParts) {
        known = known || p == part;
    }
    if (!known) {
        return false;
    }

    std::string newName(prefix);
    newName += "Text";
    newName += part;
    // For example, prefix "system" and part "FontSize" look up "systemTextFontSize".
    const Sid idx = MStyle::styleIdx(String::fromStdString(newName));
    if (idx == Sid::NOSTYLE) {
        // The part is known but no current setting has the composed name, so the element is
        // reported and passed over; returning true keeps later rules from reading it again.
        e.unknown();
        return true;
    }

    if (part == "FontFace") {
        style.set(idx, e.readText());
    } else if (part == "FontSize" || part == "FramePadding" || part == "FrameWidth" || part == "FrameRound") {
        style.set(idx, readNumber(e));
    } else if (part == "FontSpatiumDependent") {
        style.set(idx, e.readInt() != 0);
    } else if (part == "FontStyle" || part == "OffsetType" || part == "FrameType") {
        style.set(idx, e.readInt());
    } else if (part == "Align") {
        style.set(idx, TConv::fromXml(e.readText(), Align()));
    } else if (part == "Placement") {
        // The placement number is accepted only up to BELOW; a larger one is logged and dropped.
        setEnumNumber(style, idx, e.readInt(), PlacementV::BELOW);
    } else if (part == "PosAbove" || part == "PosBelow") {
        style.set(idx, readPointValue(e));
    } else if (part == "MinDistance") {
        style.set(idx, Spatium(readNumber(e)));
    } else {
        style.set(idx, e.readColor());
    }
    return true;
}

//! The rules that hold for every version: old names, changed units and settings
//! that are not kept. False when the element is none of them.
bool readFixedRule(MStyle& style, XmlReader& e, std::string_view tag, ReadChordListHook* hook, int version)
{
    // Both spellings hold millimetres and are stored in length units: 1.75 mm becomes 1.75 × 1200
    // / 25.4 ≈ 82.68.
    if (tag == "Spatium" || tag == "spatium") {
        const double mm = readNumber(e);
        // A zero, negative or unparseable value (read as 0) keeps the current spatium.
        if (mm > 0.0) {
            style.set(Sid::spatium, mm * MStyle::kDpmm);
        } else {
            LOGW() << "spatium that is not a positive length ignored: " << mm;
        }
    } else if (tag == "TextStyle") {
        // Old text styles may hold elements of their own: passed over whole.
        e.skipCurrentElement();
    } else if (tag == "ChordList") {
        if (hook) {
            hook->read(e);
        }
        // A hook that did not take the element leaves it whole to be passed over,
        // so the settings after it are still read.
        if (e.tokenType() == XmlStreamReader::StartElement && styleView(e.name()) == "ChordList") {
            e.skipCurrentElement();
        }
    } else if (tag == "page-layout") {
        readPageFormat206(&style, e);
    } else if (tag == "ottavaHook") {
        // One magnitude sets both hooks with opposite signs: a file value of -1.5 stores 1.5 above
        // and -1.5 below.
        const double n = std::abs(readNumber(e));
        style.set(Sid::ottavaHookAbove, n);
        style.set(Sid::ottavaHookBelow, -n);
    } else if (tag == "minSpreadSpread") {
        style.set(Sid::minStaffSpread, Spatium(readNumber(e)));
    } else if (tag == "maxSpreadSpread") {
        style.set(Sid::maxStaffSpread, Spatium(readNumber(e)));
    } else if (tag == "lyricsDashMaxLegth") {
        style.set(Sid::lyricsDashMaxLength, Spatium(readNumber(e)));
    } else if (tag == "displayInConcertPitch") {
        style.set(Sid::concertPitch, e.readInt() != 0);
    } else if (tag == "dontHidStavesInFirstSystm") {
        style.set(Sid::dontHideStavesInFirstSystem, e.readInt() != 0);
    } else if (tag == "beamDistance") {
        // The old distance is turned into a flag: 1.0 gives true and 0.5 gives false.
        style.set(Sid::useWideBeams, readNumber(e) > 0.75);
    } else if (tag == "hairpinWidth") {
        style.set(Sid::hairpinLineWidth, Spatium(readNumber(e)));
    } else if (tag == "chordSymbolPosAbove") {
        style.set(Sid::chordSymbolAPosAbove, readPointValue(e));
    } else if (tag == "chordSymbolPosBelow") {
        style.set(Sid::chordSymbolAPosBelow, readPointValue(e));
    } else if (tag == "firstSystemInsNameVisibility") {
        style.set(Sid::firstSystemInstNameVisibility, e.readInt());
    } else if (tag == "pedalListStyle") {
        style.set(Sid::pedalLineStyle, TConv::fromXml(e.readAsciiText(), LineType::SOLID));
    } else if (tag == "ArpeggioNoteDistance") {
        style.set(Sid::arpeggioNoteDistance, Spatium(readNumber(e)));
    } else if (tag == "ArpeggioAccidentalDistance") {
        style.set(Sid::arpeggioAccidentalDistance, Spatium(readNumber(e)));
    } else if (tag == "ArpeggioAccidentalDistanceMin") {
        style.set(Sid::arpeggioAccidentalDistanceMin, Spatium(readNumber(e)));
    } else if (tag == "ArpeggioLineWidth") {
        style.set(Sid::arpeggioLineWidth, Spatium(readNumber(e)));
    } else if (tag == "ArpeggioHookLen") {
        style.set(Sid::arpeggioHookLen, Spatium(readNumber(e)));
    } else if (tag == "ArpeggioHiddenInStdIfTab") {
        style.set(Sid::arpeggioHiddenInStdIfTab, e.readInt() != 0);
    } else if (tag == "tremoloStrokeStyle") {
        style.set(Sid::tremoloStyle, e.readInt());
    } else if (tag == "dymanicsShowTabCommon") {
        style.set(Sid::dynamicsShowTabCommon, e.readInt() != 0);
    } else if (tag == "tupletOufOfStaff") {
        style.set(Sid::tupletOutOfStaff, e.readInt() != 0);
    } else if (tag == "lineEndToSystemEndDistance") {
        style.set(Sid::lineEndToBarlineDistance, Spatium(readNumber(e)));
    } else if (tag == "ottavaTextAlign" || tag == "pedalBeginTextOffset" || tag == "letRingBeginTextOffset"
               || tag == "palmMuteBeginTextOffset" || tag == "usePre_3_6_defaults") {
        // These names have no current setting and are dropped.
        e.skipCurrentElement();
    } else if (tag == "defaultFontSpatiumDependent" && version < 470) {
        // Only older files wrote it with another meaning; current files keep their own value.
        e.skipCurrentElement();
    } else if (tag == "useStandardNoteNames" || tag == "useGermanNoteNames" || tag == "useFullGermanNoteNames"
               || tag == "useSolfeggioNoteNames" || tag == "useFrenchNoteNames") {
        // A 0 sets nothing, so only tags whose flag is on choose the spelling; if several are on,
        // the last one in the file wins.
        if (e.readInt() != 0) {
            NoteSpellingType spelling = NoteSpellingType::STANDARD;
            if (tag == "useGermanNoteNames") {
                spelling = NoteSpellingType::GERMAN;
            } else if (tag == "useFullGermanNoteNames") {
                spelling = NoteSpellingType::GERMAN_PURE;
            } else if (tag == "useSolfeggioNoteNames") {
                spelling = NoteSpellingType::SOLFEGGIO;
            } else if (tag == "useFrenchNoteNames") {
                spelling = NoteSpellingType::FRENCH;
            }
            style.set(Sid::chordSymbolSpelling, spelling);
        }
    } else if (tag == "measureNumberAllStaves" || tag == "measureNumberAllStaffs") {
        // Any nonzero value chooses all staves; 0 chooses above the system.
        style.set(Sid::measureNumberPlacementMode,
                  e.readInt() != 0 ? MeasureNumberPlacement::ON_ALL_STAVES : MeasureNumberPlacement::ABOVE_SYSTEM);
    } else if (tag.starts_with("system") && readOldTextSetting(style, e, "system", tag.substr(6))) {
    } else if (tag.starts_with("staff") && readOldTextSetting(style, e, "staff", tag.substr(5))) {
    } else {
        // Nothing matched here; the caller tries the version rules next.
        return false;
    }
    return true;
}

//! The rules for files older than a given version. False when the element is
//! none of them or the file is not old enough; the element is then read as a
//! current setting of the same name.
bool readVersionRule(MStyle& style, XmlReader& e, std::string_view tag, int version)
{
    // Each rule pairs a version bound with tags, so a newer file with the same tag falls through
    // and is read as a current setting.
    if (version < 400 && (tag == "articulationMinDistance" || tag == "propertyDistanceHead"
                          || tag == "propertyDistanceStem" || tag == "propertyDistance" || tag == "bracketDistance")) {
        e.skipCurrentElement();
    } else if (version < 410 && tag == "chordlineThickness") {
        e.skipCurrentElement();
    } else if (version < 410 && (tag == "articulationAnchorDefault" || tag == "articulationAnchorLuteFingering"
                                 || tag == "articulationAnchorOther")) {
        const int i = e.readInt();
        // Six old values fold onto three: 0 and 3 give 0, 1 and 4 give 1, and anything else gives
        // 2.
        const int anchor = (i == 0 || i == 3) ? 0 : (i == 1 || i == 4) ? 1 : 2;
        // The tag is itself the current setting's name, so it is looked up by name.
        style.set(MStyle::styleIdx(String::fromUtf8(tag)), anchor);
    } else if (version < 411 && tag == "staffTextPosAbove") {
        // Old files held only the vertical offset, so 2.5 becomes the point (0, 2.5).
        style.set(Sid::staffTextPosAbove, PointF(0.0, readNumber(e)));
    } else if (version < 411 && tag == "staffTextMinDistance") {
        style.set(Sid::staffTextMinDistance, Spatium(readNumber(e)));
    } else if (version < 420 && (tag == "pedalText" || tag == "pedalContinueText")) {
        const String text = e.readText();
        // Empty text leaves the setting as it was instead of clearing it.
        if (!text.empty()) {
            style.set(tag == "pedalText" ? Sid::pedalText : Sid::pedalContinueText, text);
        }
    } else if (version < 430 && tag == "slurEndWidth") {
        const Spatium n(readNumber(e));
        // The old slur value is stored for ties as well as slurs; the three rules below do the
        // same.
        style.set(Sid::tieEndWidth, n);
        style.set(Sid::slurEndWidth, n);
    } else if (version < 430 && tag == "slurMidWidth") {
        const Spatium n(readNumber(e));
        style.set(Sid::tieMidWidth, n);
        style.set(Sid::slurMidWidth, n);
    } else if (version < 430 && tag == "slurDottedWidth") {
        const Spatium n(readNumber(e));
        style.set(Sid::tieDottedWidth, n);
        style.set(Sid::slurDottedWidth, n);
    } else if (version < 430 && tag == "slurMinDistance") {
        const Spatium n(readNumber(e));
        style.set(Sid::tieMinDistance, n);
        style.set(Sid::slurMinDistance, n);
    } else if (version < 440 && tag == "measureNumberOffset") {
        // The names shifted between versions: the old measureNumberOffset fills
        // measureNumberPosAbove, and the old measureNumberPosAbove fills mmRestRangePosAbove.
        style.set(Sid::measureNumberPosAbove, readPointValue(e));
    } else if (version < 440 && tag == "measureNumberPosAbove") {
        style.set(Sid::mmRestRangePosAbove, readPointValue(e));
    } else if (version < 460 && tag == "chordModifierAdjust") {
        style.set(Sid::chordModifierAdjust, CompatUtils::convertChordExtModUnits(readNumber(e)));
    } else if (version < 460 && tag == "chordExtensionAdjust") {
        style.set(Sid::chordExtensionAdjust, CompatUtils::convertChordExtModUnits(readNumber(e)));
    } else if (version < 460 && tag == "chordDescriptionFile") {
        const AsciiStringView token = e.readAsciiText();
        // The old standard file name is swapped for the legacy one; any other name goes through
        // the bare-file-name reduction.
        setChordDescriptionFile(style, token == "chords_std.xml" ? String(u"chords_legacy.xml") : String::fromUtf8(styleView(token)));
    } else if (version < 460 && tag == "chordStyle") {
        const AsciiStringView token = e.readAsciiText();
        // Old "std" means the legacy preset; any other text is parsed, with STANDARD as the
        // fallback.
        style.set(Sid::chordStyle, token == "std" ? ChordStylePreset::LEGACY : TConv::fromXml(token, ChordStylePreset::STANDARD));
    } else if (version < 460 && tag == "fretFrets") {
        e.skipCurrentElement();
    } else if (version < 460 && tag == "measureNumberHPlacement") {
        const AlignH h = hPlacementFromNumber(e.readInt());
        style.set(Sid::measureNumberHPlacement, h);
        // Any placement other than left also turns off alignment to the barline.
        if (h != AlignH::LEFT) {
            style.set(Sid::measureNumberAlignToBarline, false);
        }
    } else if (version < 460 && tag == "mmRestRangeHPlacement") {
        style.set(Sid::mmRestRangeHPlacement, hPlacementFromNumber(e.readInt()));
    } else {
        return false;
    }
    return true;
}

// Matches the enumeration's number whether the value is held with its own type or as a plain INT.
bool isPayload(const PropertyValue& v, P_TYPE type, int number)
{
    return (v.type() == type || v.type() == P_TYPE::INT) && v.value<int>() == number;
}
}

bool MStyle::read(io::IODevice* device)
{
    // A null or unreadable device fails before any setting is touched.
    if (!device || !device->isOpenModeReadable()) {
        LOGE() << "style: the device is not open for reading";
        return false;
    }

    XmlReader e(device);
    bool styleRead = false;
    while (e.readNextStartElement()) {
        if (styleView(e.name()) != "tessiva") {
            // Not skipped: the root may still be found inside.
            continue;
        }
        // The root's version attribute selects which compatibility rules apply to the styles
        // inside it.
        const int version = versionFromText(e.attribute("version"));
        while (e.readNextStartElement()) {
            if (styleView(e.name()) == "Style") {
                // No chord-list hook is passed, so a ChordList element in a style document is
                // simply passed over.
                read(e, nullptr, version);
                styleRead = true;
            } else {
                e.unknown();
            }
        }
    }

    // Checked after the loop because an error ends readNextStartElement; values read before the
    // error stay set.
    if (e.isError()) {
        LOGE() << "style: the document is not well formed: " << e.errorString();
        return false;
    }
    // A well-formed document without a tessiva root holding a Style element still fails.
    if (!styleRead) {
        LOGE() << "style: the document holds no style";
        return false;
    }
    return true;
}

void MStyle::read(XmlReader& e, ReadChordListHook* hook, int tvxVersion)
{
    while (e.readNextStartElement()) {
        const std::string_view tag = styleView(e.name());
        // Fixed rules run first, then version rules; either one consumes the element when it
        // returns true, so continue keeps it from being read twice.
        if (readFixedRule(*this, e, tag, hook, tvxVersion) || readVersionRule(*this, e, tag, tvxVersion)) {
            continue;
        }
        // Frame radii from files before 470 are converted, but only for tags that name a current
        // setting; other tags fall through to the normal read.
        if (tvxVersion < 470 && tag.find("FrameRound") != std::string_view::npos) {
            const Sid idx = styleIdx(String::fromUtf8(tag));
            if (idx != Sid::NOSTYLE) {
                set(idx, Spatium(CompatUtils::convertPre470FrameRadius(readNumber(e))));
                continue;
            }
        }
        // Names that no rule or setting knows are reported and passed over.
        if (!readProperties(e)) {
            e.unknown();
        }
    }

    // Adjustments run after every element has been read, so they see the file's final values
    // whatever the element order.
    applyReadAdjustments(tvxVersion);

    if (hook) {
        // Validation runs once, after the whole Style element, including any ChordList the hook
        // took.
        hook->validate();
    }
}

void MStyle::applyReadAdjustments(int tvxVersion)
{
    if (tvxVersion < 470) {
        set(Sid::dividerLeftAlignToSystemBarline, false);
        set(Sid::dividerRightAlignToSystemBarline, false);
        CompatUtils::setMusicSymbolSize470(this);
        CompatUtils::setPositionStylesFromAlign(this, { Sid::chordSymbolAAlign, Sid::chordSymbolBAlign, Sid::romanNumeralAlign,
                                                        Sid::nashvilleNumberAlign, Sid::repeatLeftAlign, Sid::repeatRightAlign });
        // Applies only when the stored chord style is the JAZZ preset, whether held as that type
        // or as INT.
        if (isPayload(value(Sid::chordStyle), P_TYPE::CHORD_STYLE_PRESET, static_cast<int>(ChordStylePreset::JAZZ))) {
            set(Sid::harmonyParenUseSmuflSym, true);
        }
    }

    if (tvxVersion < 460) {
        // Vertical alignment is switched on exactly when any of the four maximum shifts is
        // nonzero.
        const bool shifted = value(Sid::maxChordShiftAbove).value<Spatium>().val() != 0.0
                             || value(Sid::maxChordShiftBelow).value<Spatium>().val() != 0.0
                             || value(Sid::maxFretShiftAbove).value<Spatium>().val() != 0.0
                             || value(Sid::maxFretShiftBelow).value<Spatium>().val() != 0.0;
        set(Sid::verticallyAlignChordSymbols, shifted);

        CompatUtils::setPositionStylesFromAlign(this, {});

        if (isPayload(value(Sid::measureNumberPosition), P_TYPE::ALIGN_H, static_cast<int>(AlignH::HCENTER))) {
            set(Sid::measureNumberHPlacement, AlignH::HCENTER);
        }

        const double pedalHook = value(Sid::pedalHookHeight).value<Spatium>().val();
        // A pedal placed below with a negative hook height is flipped: -1.2 becomes 1.2.
        if (isPayload(value(Sid::pedalPlacement), P_TYPE::PLACEMENT_V, static_cast<int>(PlacementV::BELOW)) && pedalHook < 0.0) {
            set(Sid::pedalHookHeight, Spatium(-pedalHook));
        }

        const double ottavaHook = value(Sid::ottavaHookBelow).value<Spatium>().val();
        // For a file before 460 with ottavaHook 1.5, the fixed rule stored -1.5 below, and this
        // turns it into 1.5.
        if (ottavaHook < 0.0) {
            set(Sid::ottavaHookBelow, Spatium(-ottavaHook));
        }

        set(Sid::repeatPlayCountShow, false);
        set(Sid::harmonyHarmonyDistance, value(Sid::minHarmonyDistance));
    }

    // Only files of exactly version 450 get this spacing density, not older ones.
    if (tvxVersion == 450) {
        set(Sid::spacingDensity, 1.3);
    }

    if (tvxVersion < 450) {
        for (Sid idx : { Sid::scaleRythmicSpacingForSmallNotes, Sid::maskBarlinesForText, Sid::showCourtesiesRepeats,
                         Sid::showCourtesiesOtherJumps, Sid::showCourtesiesAfterCancellingRepeats,
                         Sid::showCourtesiesAfterCancellingOtherJumps, Sid::changesBeforeBarlineRepeats,
                         Sid::changesBeforeBarlineOtherJumps }) {
            set(idx, false);
        }
    }

    // In test mode the tie placement read from the file, or the default, is kept.
    if (tvxVersion < 420 && !Quenor::testMode) {
        set(Sid::tiePlacementChord, TiePlacement::INSIDE);
    }
}

bool MStyle::readProperties(XmlReader& e)
{
    const AsciiStringView tag = e.name();
    for (const StyleDef::StyleValue& r : StyleDef::styleValues) {
        const AsciiStringView key = r.name();
        // An exact, case-sensitive match on length and then bytes, the same as styleIdx.
        if (key.size() == tag.size() && std::memcmp(key.ascii(), tag.ascii(), tag.size()) == 0) {
            readSetting(e, r.styleIdx());
            return true;
        }
    }
    // No current setting has this name, so the old names that need their own conversion are tried.
    return readStyleValCompat(e);
}

void MStyle::readSetting(XmlReader& e, Sid idx)
{
    const P_TYPE type = valueType(idx);
    switch (type) {
    // Any nonzero integer counts as true.
    case P_TYPE::BOOL:
        set(idx, e.readInt() != 0);
        return;
    case P_TYPE::INT:
        // Integers and reals outside ±10000 are logged and leave the setting unchanged.
        setBoundedNumber(*this, idx, e.readInt());
        return;
    case P_TYPE::REAL:
        setBoundedNumber(*this, idx, readNumber(e));
        return;
    case P_TYPE::STRING:
        // The chord description file is reduced to a bare file name before it is stored.
        if (idx == Sid::chordDescriptionFile) {
            setChordDescriptionFile(*this, e.readText());
        } else {
            set(idx, e.readText());
        }
        return;
    case P_TYPE::POINT:
        set(idx, readPointValue(e));
        return;
    case P_TYPE::SCALE:
        set(idx, e.readScale());
        return;
    case P_TYPE::SPATIUM: {
        const double n = readNumber(e);
        // NaN cannot arrive here, because readNumber has already turned it into 0.
        if (n >= -kStyleMaxNumber && n <= kStyleMaxNumber) {
            set(idx, Spatium(n));
        } else {
            LOGW() << "value out of range for style setting " << MStyle::valueName(idx) << ": " << n;
        }
        return;
    }
    case P_TYPE::COLOR:
        set(idx, e.readColor());
        return;
    case P_TYPE::GLISSANDO_STYLE:
        setEnumNumber(*this, idx, e.readInt(), GlissandoStyle::PORTAMENTO);
        return;
    case P_TYPE::GLISSANDO_TYPE:
        setEnumNumber(*this, idx, e.readInt(), GlissandoType::WAVY);
        return;
    case P_TYPE::PLACEMENT_V:
        setEnumNumber(*this, idx, e.readInt(), PlacementV::BELOW);
        return;
    case P_TYPE::DIRECTION_V:
        setEnumNumber(*this, idx, e.readInt(), DirectionV::DOWN);
        return;
    case P_TYPE::HOOK_TYPE:
        setEnumNumber(*this, idx, e.readInt(), HookType::ROSETTE);
        return;
    case P_TYPE::ALIGN:
        set(idx, TConv::fromXml(e.readText(), Align()));
        return;
    case P_TYPE::ALIGN_H:
        set(idx, TConv::fromXml(e.readAsciiText(), AlignH::HCENTER));
        return;
    case P_TYPE::TIME_SIG_VS_MARGIN:
        set(idx, TConv::fromXml(e.readAsciiText(), TimeSigVSMargin::RIGHT_ALIGN_TO_BARLINE));
        return;
    case P_TYPE::TIE_PLACEMENT:
        set(idx, TConv::fromXml(e.readAsciiText(), TiePlacement::AUTO));
        return;
    case P_TYPE::TIE_DOTS_PLACEMENT:
        set(idx, TConv::fromXml(e.readAsciiText(), TieDotsPlacement::AUTO));
        return;
    case P_TYPE::TIME_SIG_PLACEMENT:
        set(idx, TConv::fromXml(e.readAsciiText(), TimeSigPlacement::NORMAL));
        return;
    case P_TYPE::TIME_SIG_STYLE:
        set(idx, TConv::fromXml(e.readAsciiText(), TimeSigStyle::NORMAL));
        return;
    case P_TYPE::NOTE_SPELLING_TYPE:
        set(idx, TConv::fromXml(e.readAsciiText(), NoteSpellingType::STANDARD));
        return;
    case P_TYPE::CHORD_STYLE_PRESET:
        set(idx, TConv::fromXml(e.readAsciiText(), ChordStylePreset::STANDARD));
        return;
    case P_TYPE::REPEAT_PLAY_COUNT_PRESET:
        set(idx, TConv::fromXml(e.readAsciiText(), RepeatPlayCountPreset::X_N));
        return;
    case P_TYPE::LINE_TYPE:
        set(idx, TConv::fromXml(e.readAsciiText(), LineType::SOLID));
        return;
    case P_TYPE::TEXT_STYLE_TYPE:
        set(idx, TConv::fromXml(e.readAsciiText(), TextStyleType::DEFAULT));
        return;
    case P_TYPE::LH_TAPPING_SYMBOL:
        set(idx, TConv::fromXml(e.readAsciiText(), LHTappingSymbol::DOT));
        return;
    case P_TYPE::RH_TAPPING_SYMBOL:
        set(idx, TConv::fromXml(e.readAsciiText(), RHTappingSymbol::T));
        return;
    case P_TYPE::MEASURE_NUMBER_PLACEMENT:
        set(idx, TConv::fromXml(e.readAsciiText(), MeasureNumberPlacement::ABOVE_SYSTEM));
        return;
    default:
        break;
    }
    // Reached only for a table type that has no case above.
    LOGE() << "unhandled type " << static_cast<int>(type);
    // Passed over whole, so that the settings after it are still read.
    e.skipCurrentElement();
}

bool MStyle::readStyleValCompat(XmlReader& e)
{
    // The one old tempo offset fills both the above and the below positions.
    if (styleView(e.name()) == "tempoOffset") {
        const PointF p = readPointValue(e);
        set(Sid::tempoPosAbove, p);
        set(Sid::tempoPosBelow, p);
        return true;
    }
    return readTextStyleValCompat(e);
}

bool MStyle::readTextStyleValCompat(XmlReader& e)
{
    // Each old flag sets or clears one bit of the matching FontStyle setting.
    static constexpr struct {
        std::string_view suffix;
        int bit;
    } FONT_STYLE_BITS[] = {
        { "FontBold", 1 },
        { "FontItalic", 2 },
        { "FontUnderline", 4 },
        { "FontStrike", 8 },
    };

    const std::string_view tag = styleView(e.name());
    for (const auto& s : FONT_STYLE_BITS) {
        if (!endsWith(tag, s.suffix)) {
            continue;
        }
        // For example, "titleFontBold" gives "titleFontStyle".
        std::string name(tag.substr(0, tag.size() - s.suffix.size()));
        name += "FontStyle";
        const Sid idx = styleIdx(String::fromStdString(name));
        // Returning false lets the caller report the element as unknown and pass it over.
        if (idx == Sid::NOSTYLE) {
            LOGW() << "readFontStyleValCompat: couldn't read text readFontStyle value:" << tag;
            return false;
        }
        const bool on = e.readInt() != 0;
        // Starting from the current bits lets several old flags build up: Bold then Italic gives 1
        // | 2 = 3.
        const int cur = value(idx).value<int>();
        // The result is narrowed to eight bits before it is stored.
        const int8_t next = static_cast<int8_t>(on ? (cur | s.bit) : (cur & ~s.bit));
        set(idx, static_cast<int>(next));
        return true;
    }
    return false;
}

bool MStyle::isValid(io::IODevice* device)
{
    if (!device || !device->isOpenModeReadable()) {
        return false;
    }

    // The start position is saved so the device can be rewound once the probe is done.
    const size_t pos = device->pos();
    bool valid = false;
    {
        XmlReader e(device);
        // Stops at the first Style element found inside a tessiva root, or at a parse error.
        while (!valid && !e.isError() && e.readNextStartElement()) {
            if (styleView(e.name()) != "tessiva") {
                continue;
            }
            while (e.readNextStartElement()) {
                if (styleView(e.name()) == "Style") {
                    valid = true;
                    break;
                }
                // Other children come before the style in some documents.
                e.skipCurrentElement();
            }
        }
    }
    // Only looked at: a read that follows starts where this one did.
    device->seek(pos);
    // True only if a Style element was found under a tessiva root; the device is already back at
    // its starting position.
    return valid;
}
}
