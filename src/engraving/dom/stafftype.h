#pragma once

// How a staff is notated from a given tick on: standard five-line notation, percussion
// or tablature, with its lines, what it generates and, on tablature, how frets and
// durations are marked.

#include <array>
#include <cstdint>
#include <vector>

#include "global/types/char.h"
#include "global/types/color.h"
#include "global/types/string.h"

#include "draw/types/font.h"

#include "engraving/style/styledef.h"
#include "engraving/types/spatium.h"
#include "engraving/types/types.h"

namespace tes::engraving {
class MStyle;
class Score;
class XmlReader;
class XmlWriter;

//! The staff-type presets, in the order of the preset table.
enum class StaffTypes : int8_t {
    STANDARD = 0,
    PERC_1LINE, PERC_2LINE, PERC_3LINE, PERC_5LINE,
    TAB_6SIMPLE, TAB_6COMMON, TAB_6FULL,
    TAB_4SIMPLE, TAB_4COMMON, TAB_4FULL,
    TAB_5SIMPLE, TAB_5COMMON, TAB_5FULL,
    TAB_UKULELE, TAB_BALALAJKA, TAB_DULCIMER,
    TAB_ITALIAN, TAB_FRENCH,
    TAB_7COMMON, TAB_8COMMON, TAB_9COMMON, TAB_10COMMON,
    TAB_7SIMPLE, TAB_8SIMPLE, TAB_9SIMPLE, TAB_10SIMPLE,
    STAFF_TYPES,
    TAB_DEFAULT = TAB_6COMMON,
};

//! When the duration symbol of a chord repeating the previous chord's duration is shown again.
enum class TablatureSymbolRepeat : int8_t {
    NEVER = 0,
    SYSTEM,
    MEASURE,
    ALWAYS,
};

//! How a half note is marked on a tablature stem.
enum class TablatureMinimStyle : int8_t {
    NONE = 0,
    SHORTER,
    SLASHED,
};

//! One set of fret marks.
struct TablatureFretFont {
    static constexpr size_t kNumOfBassstringSlashes = 5;
    static constexpr size_t kNumOfDigitfrets = 100;
    static constexpr size_t kNumOfLetterfrets = 17;

    TablatureFretFont();

    orva::String family;
    orva::String displayName;
    double defPitch = 9.0;
    double defYOffset = 0.0;
    orva::Char xChar = u'X';
    std::array<orva::String, kNumOfBassstringSlashes> slashChar;
    std::array<orva::String, kNumOfDigitfrets> displayDigit;
    std::array<orva::Char, kNumOfLetterfrets> displayLetter;

    //! Reads one "fretFont" element; false (the font is dropped) on an unknown child or a mark
    //! without a value. Ends after the element's end tag in every case.
    bool read(XmlReader& e, int tabFileVersion);
};

//! One set of tablature duration symbols.
struct TablatureDurationFont {
    static constexpr size_t kNumOfDurations = 13; // longa to 1024th

    orva::String family;
    orva::String displayName;
    double defPitch = 0.0;
    double defYOffset = 0.0;
    double gridBeamWidth = 0.25;
    double gridStemHeight = 1.75;
    double gridStemWidth = 0.125;
    DurationType zeroBeamLevel = DurationType::V_QUARTER;
    orva::Char displayDot;
    std::array<orva::Char, kNumOfDurations> displayValue {};

    //! Reads one "durationFont" element; false (the font is dropped) on an unknown child.
    //! Ends after the element's end tag in every case.
    bool read(XmlReader& e, int tabFileVersion);
};

class StaffType
{
public:
    StaffType();
    StaffType(StaffGroup sg, const orva::String& xml, const orva::String& name, int lines, int stpOff, double lineDist,
              bool genClef, bool showBarLines, bool stemless, bool genTimeSig, bool genKeySig, bool showLedgerLines,
              bool invisible, const orva::Color& color);
    StaffType(StaffGroup sg, const orva::String& xml, const orva::String& name, int lines, int stpOff, double lineDist,
              bool genClef, bool showBarLines, bool stemless, bool genTimesig, const orva::Color& color,
              const orva::String& durFontName, double durFontSize, double durFontUserY, bool genDurations,
              bool fretUseTextStyle, const orva::String& fretFontName, double fretFontSize, double fretFontUserY,
              TablatureSymbolRepeat symRepeat, bool linesThrough, TablatureMinimStyle minimStyle, bool onLines,
              bool showRests, bool stemsDown, bool stemThrough, bool upsideDown, bool showTabFingering,
              bool useNumbers, bool showBackTied);
    StaffType(const StaffType&) = default;
    StaffType& operator=(const StaffType&) = default;
    virtual ~StaffType() = default;

    bool operator==(const StaffType&) const;
    bool operator!=(const StaffType& o) const { return !(*this == o); }

    //! The highest number of lines any computation takes; files may store more.
    static constexpr int kMaxLines = 64;

    // --- common settings
    const Score* score() const { return m_score; }
    void setScore(const Score* score) { m_score = score; }
    StaffGroup group() const { return m_group; }
    void setGroup(StaffGroup g) { m_group = g; }
    const orva::String& xmlName() const { return m_xmlName; }
    void setXmlName(const orva::String& val) { m_xmlName = val; }
    const orva::String& name() const { return m_name; }
    void setName(const orva::String& val) { m_name = val; }
    orva::String translatedGroupName() const;

    double userMag() const { return m_userMag; }
    void setUserMag(double val) { m_userMag = val; }
    const Spatium& yoffset() const { return m_yoffset; }
    void setYoffset(const Spatium& s) { m_yoffset = s; }
    bool isSmall() const { return m_small; }
    void setSmall(bool val) { m_small = val; }
    bool invisible() const { return m_invisible; }
    void setInvisible(bool val) { m_invisible = val; }
    const orva::Color& color() const { return m_color; }
    void setColor(const orva::Color& val) { m_color = val; }

    //! The number of lines, kept within 0..kMaxLines; storedLines() is the value as set.
    int lines() const;
    int storedLines() const { return m_lines; }
    void setLines(int val) { m_lines = val; }
    int stepOffset() const { return m_stepOffset; }
    void setStepOffset(int v) { m_stepOffset = v; }
    const Spatium& lineDistance() const { return m_lineDistance; }
    void setLineDistance(const Spatium& val) { m_lineDistance = val; }

    bool genClef() const { return m_genClef; }
    void setGenClef(bool val) { m_genClef = val; }
    bool showBarlines() const { return m_showBarlines; }
    void setShowBarlines(bool val) { m_showBarlines = val; }
    bool showLedgerLines() const { return m_showLedgerLines; }
    void setShowLedgerLines(bool val) { m_showLedgerLines = val; }
    bool stemless() const { return m_stemless; }
    void setStemless(bool val) { m_stemless = val; }
    bool genTimesig() const { return m_genTimesig; }
    void setGenTimesig(bool val) { m_genTimesig = val; }
    bool genKeysig() const { return m_genKeysig; }
    void setGenKeysig(bool val) { m_genKeysig = val; }
    NoteHeadScheme noteHeadScheme() const { return m_noteHeadScheme; }
    void setNoteHeadScheme(NoteHeadScheme s) { m_noteHeadScheme = s; }

    const MStyle& style() const;
    double spatium() const;
    static double defaultSpatium();

    //! Both in steps, two steps per line distance.
    int middleLine() const;
    int bottomLine() const;

    //! The preset whose key is xmlName(); STANDARD for an unknown key.
    StaffTypes type() const;
    bool isTabStaff() const { return m_group == StaffGroup::TAB; }
    bool isDrumStaff() const { return m_group == StaffGroup::PERCUSSION; }
    bool isSimpleTabStaff() const;
    bool isCommonTabStaff() const;
    //! Whether an item governed by the two style switches is hidden on this (tablature) type.
    bool isHiddenElementOnTab(Sid commonTabStyle, Sid simpleTabStyle) const;

    // --- tablature settings
    double durationFontSize() const { return m_durationFontSize; }
    void setDurationFontSize(double val);
    double durationFontUserY() const { return m_durationFontUserY; }
    void setDurationFontUserY(double val) { m_durationFontUserY = val; }
    void setDurationFontName(const orva::String& name);
    size_t durationFontIdx() const { return m_durationFontIdx; }
    const orva::draw::Font& durationFont() const { return m_durationFont; }
    //! The display name of the duration font in use.
    orva::String durationFontName() const;

    double fretFontSize() const { return m_fretFontSize; }
    void setFretFontSize(double val);
    double fretFontUserY() const { return m_fretFontUserY; }
    void setFretFontUserY(double val) { m_fretFontUserY = val; }
    void setFretPresetIdx(size_t idx);
    void setFretPreset(const orva::String& name);
    size_t fretFontIdx() const { return m_fretFontIdx; }
    const TablatureFretFont& fretPreset() const { return m_fretPreset; }
    const orva::draw::Font& fretFont() const { return m_fretFont; }
    bool fretUseTextStyle() const { return m_fretUseTextStyle; }
    void setFretUseTextStyle(bool val) { m_fretUseTextStyle = val; }
    TextStyleType fretTextStyle() const { return m_fretTextStyle; }
    void setFretTextStyle(TextStyleType val);
    //! Follows an edited style when the fret font comes from a text style.
    void styleChanged();

    bool genDurations() const { return m_genDurations; }
    void setGenDurations(bool val) { m_genDurations = val; }
    bool linesThrough() const { return m_linesThrough; }
    void setLinesThrough(bool val) { m_linesThrough = val; }
    TablatureMinimStyle minimStyle() const { return m_minimStyle; }
    void setMinimStyle(TablatureMinimStyle val) { m_minimStyle = val; }
    TablatureSymbolRepeat symRepeat() const { return m_symRepeat; }
    void setSymRepeat(TablatureSymbolRepeat val) { m_symRepeat = val; }
    bool onLines() const { return m_onLines; }
    void setOnLines(bool val);
    bool showRests() const { return m_showRests; }
    void setShowRests(bool val) { m_showRests = val; }
    bool stemsDown() const { return m_stemsDown; }
    void setStemsDown(bool val) { m_stemsDown = val; }
    bool stemThrough() const { return m_stemsThrough; }
    void setStemsThrough(bool val) { m_stemsThrough = val; }
    bool upsideDown() const { return m_upsideDown; }
    void setUpsideDown(bool val) { m_upsideDown = val; }
    bool showTabFingering() const { return m_showTabFingering; }
    void setShowTabFingering(bool val) { m_showTabFingering = val; }
    bool useNumbers() const { return m_useNumbers; }
    void setUseNumbers(bool val);
    bool showBackTied() const { return m_showBackTied; }
    void setShowBackTied(bool val) { m_showBackTied = val; }

    // --- derived metrics, in drawing units at the default spatium
    double durationBoxH() const;
    double durationBoxY() const;
    double durationFontYOffset() const;
    double durationGridYOffset() const { return m_durationGridYOffset; }
    double fretBoxH() const { return m_fretBoxH; }
    double fretBoxY() const;
    double deadFretBoxH() const { return m_deadFretBoxH; }
    double deadFretBoxY() const;
    double fretFontYOffset() const;
    double deadFretYOffset() const { return m_deadFretYOffset; }
    double fretMaskH() const;
    double fretMaskY() const;

    // --- marks and string geometry
    //! The mark a tablature note shows; "?" for a fret the notation cannot show.
    orva::String fretString(int fret, int string, bool deadNote) const;
    //! The prefix of a bass string below the staff; hasFret is false when the string's
    //! own number replaces the fret.
    orva::String tabBassStringPrefix(int string, bool* hasFret) const;
    //! The duration symbol and its dots; empty for a type that is not a note value.
    orva::String durationString(DurationType type, int dots) const;
    int numOfTabLedgerLines(int string) const;
    int physStringToVisual(int strg) const;
    int visualStringToPhys(int line) const;
    //! In spatium units.
    double physStringToYOffset(int strg) const;

    // --- files
    //! Reads the "StaffType" element at which the reader stands, binding the type to the
    //! score. Files of formats 4.00 and 4.10 name the fret font instead of its index.
    enum class FretFontBy : bool {
        Index = false,
        Name = true,
    };
    void read(XmlReader& e, const Score* score, FretFontBy fretFontBy = FretFontBy::Index);
    void write(XmlWriter& xml) const;

    // --- the shared tables
    static void initStaffTypes(const orva::Color& defaultColor);
    static bool readTabConfigFile(const orva::String& fileName);
    static std::vector<orva::String> tabFontNames(bool duration);
    static bool tabFontData(bool duration, size_t index, double& size, double& yOffset);
    static const StaffType* preset(StaffTypes idx);
    static const StaffType* presetFromXmlName(const orva::String& xmlName);
    static const StaffType* getDefaultPreset(StaffGroup grp);
    static const std::vector<StaffType>& presets() { return m_presets; }
    static const std::vector<TablatureFretFont>& fretFonts() { return m_fretFonts; }
    static const std::vector<TablatureDurationFont>& durationFonts() { return m_durationFonts; }
    //! The colour a new staff type gets; set at start-up.
    static const orva::Color& defaultColor() { return s_defaultColor; }

    //! Where the shipped tablature font description lives.
    static constexpr const char* kTabFontsFile = ":/fonts/fonts_tablature.xml";

private:
    void setDurationMetrics();
    void setFretMetrics();
    // Entries of the tables, or built-in records when a table has no such entry (a
    // description that could not be read leaves the tables empty).
    static const TablatureFretFont& fretFontAt(size_t idx);
    static const TablatureDurationFont& durationFontAt(size_t idx);

    const Score* m_score = nullptr;
    StaffGroup m_group = StaffGroup::STANDARD;
    orva::String m_xmlName;
    orva::String m_name;
    double m_userMag = 1.0;
    Spatium m_yoffset;
    bool m_small = false;
    bool m_invisible = false;
    orva::Color m_color;
    int m_lines = 5;
    int m_stepOffset = 0;
    Spatium m_lineDistance = Spatium(1.0);
    bool m_showBarlines = true;
    bool m_showLedgerLines = true;
    bool m_stemless = false;
    bool m_genClef = true;
    bool m_genTimesig = true;
    bool m_genKeysig = true;
    NoteHeadScheme m_noteHeadScheme = NoteHeadScheme::HEAD_NORMAL;

    double m_durationFontSize = 15.0;
    double m_durationFontUserY = 0.0;
    double m_fretFontSize = 10.0;
    double m_fretFontUserY = 0.0;
    bool m_genDurations = false;
    bool m_linesThrough = false;
    TablatureMinimStyle m_minimStyle = TablatureMinimStyle::NONE;
    TablatureSymbolRepeat m_symRepeat = TablatureSymbolRepeat::NEVER;
    bool m_onLines = true;
    bool m_showRests = false;
    bool m_stemsDown = true;
    bool m_stemsThrough = true;
    bool m_upsideDown = false;
    bool m_showTabFingering = false;
    bool m_useNumbers = true;
    bool m_showBackTied = true;

    double m_durationBoxH = 0.0;
    double m_durationBoxY = 0.0;
    orva::draw::Font m_durationFont;
    size_t m_durationFontIdx = 0;
    double m_durationYOffset = 0.0;
    double m_durationGridYOffset = 0.0;
    double m_fretBoxH = 0.0;
    double m_fretBoxY = 0.0;
    double m_deadFretBoxH = 0.0;
    double m_deadFretBoxY = 0.0;
    bool m_fretUseTextStyle = false;
    TextStyleType m_fretTextStyle = TextStyleType::TAB_FRET_NUMBER;
    orva::draw::Font m_fretFont;
    TablatureFretFont m_fretPreset;
    size_t m_fretFontIdx = 0;
    double m_fretYOffset = 0.0;
    double m_deadFretYOffset = 0.0;


protected:
    // Filled at start-up and only read afterwards.
    static std::vector<TablatureFretFont> m_fretFonts;
    static std::vector<TablatureDurationFont> m_durationFonts;
    static std::vector<StaffType> m_presets;
    static orva::Color s_defaultColor;
};
}
