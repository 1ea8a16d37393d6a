/*
 * Declares the lookup tables that turn engraving enumerations into the names written in score
 * files and the names shown to users, and back again. Most tables are vectors of the generic Item
 * row, keyed by one enumeration type. Dynamics, embellishments, articulation texts, accidentals
 * and drum pitches need other columns, so they get their own row structs. All tables are const
 * globals with no lookup code of their own; TConv walks them.
 */
#pragma once

#include <vector>

#include "global/types/string.h"
#include "global/types/translatablestring.h"

#include "symid.h"
#include "types.h"

// The conversion tables behind TConv. Each is a global built when the program is
// loaded and read-only afterwards; TConv scans them from the first row and the first
// match wins, so the row order is part of the file format.
namespace tes::engraving {
// One row of an enumeration's name table. Tables with one user name keep it in
// capitalizedUserName; only the element-type table fills userName as well.
template<typename T>
struct Item {
    // The enumeration value that this row names.
    T type {};
    // The name used in score files; the same value may be found under it when reading.
    orva::AsciiStringView xml;
    // Lower-case user name; left empty by the one- and three-argument constructors.
    orva::TranslatableString userName;
    // The user name shown where a single name is needed, as in menus or lists.
    orva::TranslatableString capitalizedUserName;

    // The empty row that a lookup by a value without a row answers with.
    Item() = default;

    // A row with a file name only; both user names stay empty.
    Item(T t, orva::AsciiStringView x)
        : type(t), xml(x) {}

    // The single user name goes into capitalizedUserName, not userName.
    Item(T t, orva::AsciiStringView x, const orva::TranslatableString& name)
        : type(t), xml(x), capitalizedUserName(name) {}

    // The only constructor that fills both user names.
    Item(T t, orva::AsciiStringView x, const orva::TranslatableString& lowerName,
         const orva::TranslatableString& capitalizedName)
        : type(t), xml(x), userName(lowerName), capitalizedUserName(capitalizedName) {}
};

// One row of the dynamics table, with a file name and a symbol as well as a user name.
struct DynamicItem {
    // Defaults to OTHER, so a default-built row stands for no particular dynamic.
    DynamicType type = DynamicType::OTHER;
    orva::AsciiStringView xml;
    // Stays noSym for rows that set no symbol.
    SymId symId = SymId::noSym;
    orva::TranslatableString userName;
};

// An embellishment has no file name of its own; the row pairs its user name with its notes.
struct EmbelItem {
    orva::TranslatableString userName;
    // Note names separated by single blanks.
    orva::AsciiStringView notes;
};

// Unlike xml, text is a full String, so it can hold characters outside ASCII.
struct ArticulationTextTypeItem {
    // A default-built row is NO_TEXT with empty strings.
    ArticulationTextType type = ArticulationTextType::NO_TEXT;
    orva::AsciiStringView xml;
    orva::String text;
    orva::TranslatableString userName;
};

// Both names are plain C strings, so the rows can be built without allocating.
struct AccidentalUnicodeItem {
    AccidentalVal value = AccidentalVal::NATURAL;
    // Zero-terminated UTF-8; never translated.
    const char* name = "";
    // Defaults to the empty string rather than null, so readers may pass it on without a null
    // check.
    const char* fullName = "";
};

// Pairs a drum note number with its name; the name is a plain String with no translation.
struct DrumPitchItem {
    DrumNum num {};
    orva::String name;
};

// The namespace-scope tables below are built during static initialisation, so initialisers of
// globals in other translation units must not read them, because the language leaves that order
// unspecified.
extern const std::vector<Item<ElementType> > ELEMENT_TYPES;
extern const std::vector<Item<NoteHeadGroup> > NOTEHEAD_GROUPS;
extern const std::vector<Item<ClefType> > CLEF_TYPES;
extern const std::vector<Item<TextStyleType> > TEXTSTYLE_TYPES;
extern const std::vector<DynamicItem> DYNAMIC_TYPES;
extern const std::vector<EmbelItem> EMBELLISHMENT_TYPES;
extern const std::vector<Item<ChordLineNameType> > CHORDLINE_TYPES;
extern const std::vector<DrumPitchItem> DRUMPITCHS;
extern const std::vector<AccidentalUnicodeItem> ACCIDENTAL_VAL_NAMES;
extern const std::vector<ArticulationTextTypeItem> ARTICULATIONTEXT_TYPES;
// Index key + 7 for the keys -7 to 7, then "Open / Atonal" (15) and "Custom" (16).
extern const std::vector<orva::TranslatableString> KEY_NAMES;

// The tables from here on are all Item rows of one enumeration each, scanned the same way as the
// ones above.
extern const std::vector<Item<AlignH> > kAlignHTypes;
extern const std::vector<Item<AlignV> > kAlignVTypes;
extern const std::vector<Item<PlacementV> > kPlacementVTypes;
extern const std::vector<Item<PlacementH> > kPlacementHTypes;
extern const std::vector<Item<TextPlace> > kTextplaceTypes;
extern const std::vector<Item<DirectionV> > kDirectionvTypes;
extern const std::vector<Item<DirectionH> > kDirectionhTypes;
extern const std::vector<Item<Orientation> > kOrientationTypes;
extern const std::vector<Item<PartialSpannerDirection> > kPartialSpannerDirectionTypes;
extern const std::vector<Item<VoiceAssignment> > kVoiceAssignmentTypes;
extern const std::vector<Item<AutoOnOff> > kAutoOnOffTypes;
extern const std::vector<Item<AutoCustomHide> > kAutoCustomHideTypes;
extern const std::vector<Item<NoteHeadType> > kNoteheadTypes;
extern const std::vector<Item<NoteHeadScheme> > kNoteheadSchemes;
extern const std::vector<Item<DurationType> > kDurationTypes;
extern const std::vector<Item<BeamMode> > kBeammodeTypes;
extern const std::vector<Item<NoteSpellingType> > kNoteSpellingTypes;
extern const std::vector<Item<TiePlacement> > kTiePlacementTypes;
extern const std::vector<Item<TieDotsPlacement> > kTieDotsPlacementTypes;
extern const std::vector<Item<ParenthesesMode> > PARENTHESES_MODE;
extern const std::vector<Item<PlayingTechniqueType> > kPlayTechTypes;
extern const std::vector<Item<GradualTempoChangeType> > kTempoChangeTypes;
extern const std::vector<Item<ChangeMethod> > kChangeMethods;
extern const std::vector<Item<DynamicSpeed> > kDynamicSpeeds;
extern const std::vector<Item<VeloType> > kVeloTypes;
extern const std::vector<Item<IntervalStep> > kIntervalSteps;
extern const std::vector<Item<IntervalType> > kIntervalTypes;
extern const std::vector<Item<OrnamentStyle> > kOrnamentStyles;
extern const std::vector<Item<TremoloType> > kTremoloTypes;
extern const std::vector<Item<TremoloBarType> > kTremolobarTypes;
extern const std::vector<Item<VibratoType> > kVibratoTypes;
extern const std::vector<Item<TrillType> > kTrillTypes;
extern const std::vector<Item<TappingHand> > TAPPING_HAND;
extern const std::vector<Item<LHTappingSymbol> > LH_TAPPING_SYMBOL;
extern const std::vector<Item<RHTappingSymbol> > RH_TAPPING_SYMBOL;
extern const std::vector<Item<ArpeggioType> > kArpeggioTypes;
extern const std::vector<Item<GlissandoType> > kGlissandoTypes;
extern const std::vector<Item<GlissandoStyle> > kGlissandoStyles;
extern const std::vector<Item<BarLineType> > kBarlineTypes;
extern const std::vector<Item<JumpType> > kJumpTypes;
extern const std::vector<Item<MarkerType> > kMarkerTypes;
extern const std::vector<Item<RepeatPlayCountPreset> > kRepeatPlayCountPresets;
extern const std::vector<Item<LayoutBreakType> > kLayoutbreakTypes;
extern const std::vector<Item<BracketType> > kBracketTypes;
extern const std::vector<Item<StaffGroup> > kStaffgroupTypes;
extern const std::vector<Item<TimeSigPlacement> > kTimesigPlacements;
extern const std::vector<Item<TimeSigStyle> > kTimesigStyles;
extern const std::vector<Item<TimeSigVSMargin> > kTimesigVsMargins;
extern const std::vector<Item<KeyMode> > kKeyModes;
extern const std::vector<Item<CapoParams::TransposeMode> > kCapoTransposeModes;
extern const std::vector<Item<ChordStylePreset> > kChordStylePresets;
extern const std::vector<Item<LineType> > kLineTypes;
extern const std::vector<Item<HookType> > kHookTypes;
extern const std::vector<Item<LyricsSyllabic> > kLyricsSyllabicTypes;
extern const std::vector<Item<LyricsDashSystemStart> > kLyricsDashSystemStartTypes;
extern const std::vector<Item<MeasureNumberPlacement> > kMeasureNumberPlacements;
}
