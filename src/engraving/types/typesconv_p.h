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
    T type {};
    orva::AsciiStringView xml;
    orva::TranslatableString userName;
    orva::TranslatableString capitalizedUserName;

    // The empty row that a lookup by a value without a row answers with.
    Item() = default;

    Item(T t, orva::AsciiStringView x)
        : type(t), xml(x) {}

    Item(T t, orva::AsciiStringView x, const orva::TranslatableString& name)
        : type(t), xml(x), capitalizedUserName(name) {}

    Item(T t, orva::AsciiStringView x, const orva::TranslatableString& lowerName,
         const orva::TranslatableString& capitalizedName)
        : type(t), xml(x), userName(lowerName), capitalizedUserName(capitalizedName) {}
};

struct DynamicItem {
    DynamicType type = DynamicType::OTHER;
    orva::AsciiStringView xml;
    SymId symId = SymId::noSym;
    orva::TranslatableString userName;
};

struct EmbelItem {
    orva::TranslatableString userName;
    // Note names separated by single blanks.
    orva::AsciiStringView notes;
};

struct ArticulationTextTypeItem {
    ArticulationTextType type = ArticulationTextType::NO_TEXT;
    orva::AsciiStringView xml;
    orva::String text;
    orva::TranslatableString userName;
};

struct AccidentalUnicodeItem {
    AccidentalVal value = AccidentalVal::NATURAL;
    // Zero-terminated UTF-8; never translated.
    const char* name = "";
    const char* fullName = "";
};

struct DrumPitchItem {
    DrumNum num {};
    orva::String name;
};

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

extern const std::vector<Item<AlignH> > ALIGN_H_TYPES;
extern const std::vector<Item<AlignV> > ALIGN_V_TYPES;
extern const std::vector<Item<PlacementV> > PLACEMENT_V_TYPES;
extern const std::vector<Item<PlacementH> > PLACEMENT_H_TYPES;
extern const std::vector<Item<TextPlace> > TEXTPLACE_TYPES;
extern const std::vector<Item<DirectionV> > DIRECTIONV_TYPES;
extern const std::vector<Item<DirectionH> > DIRECTIONH_TYPES;
extern const std::vector<Item<Orientation> > ORIENTATION_TYPES;
extern const std::vector<Item<PartialSpannerDirection> > PARTIAL_SPANNER_DIRECTION_TYPES;
extern const std::vector<Item<VoiceAssignment> > VOICE_ASSIGNMENT_TYPES;
extern const std::vector<Item<AutoOnOff> > AUTO_ON_OFF_TYPES;
extern const std::vector<Item<AutoCustomHide> > AUTO_CUSTOM_HIDE_TYPES;
extern const std::vector<Item<NoteHeadType> > NOTEHEAD_TYPES;
extern const std::vector<Item<NoteHeadScheme> > NOTEHEAD_SCHEMES;
extern const std::vector<Item<DurationType> > DURATION_TYPES;
extern const std::vector<Item<BeamMode> > BEAMMODE_TYPES;
extern const std::vector<Item<NoteSpellingType> > NOTE_SPELLING_TYPES;
extern const std::vector<Item<TiePlacement> > TIE_PLACEMENT_TYPES;
extern const std::vector<Item<TieDotsPlacement> > TIE_DOTS_PLACEMENT_TYPES;
extern const std::vector<Item<ParenthesesMode> > PARENTHESES_MODE;
extern const std::vector<Item<PlayingTechniqueType> > PLAY_TECH_TYPES;
extern const std::vector<Item<GradualTempoChangeType> > TEMPO_CHANGE_TYPES;
extern const std::vector<Item<ChangeMethod> > CHANGE_METHODS;
extern const std::vector<Item<DynamicSpeed> > DYNAMIC_SPEEDS;
extern const std::vector<Item<VeloType> > VELO_TYPES;
extern const std::vector<Item<IntervalStep> > INTERVAL_STEPS;
extern const std::vector<Item<IntervalType> > INTERVAL_TYPES;
extern const std::vector<Item<OrnamentStyle> > ORNAMENT_STYLES;
extern const std::vector<Item<TremoloType> > TREMOLO_TYPES;
extern const std::vector<Item<TremoloBarType> > TREMOLOBAR_TYPES;
extern const std::vector<Item<VibratoType> > VIBRATO_TYPES;
extern const std::vector<Item<TrillType> > TRILL_TYPES;
extern const std::vector<Item<TappingHand> > TAPPING_HAND;
extern const std::vector<Item<LHTappingSymbol> > LH_TAPPING_SYMBOL;
extern const std::vector<Item<RHTappingSymbol> > RH_TAPPING_SYMBOL;
extern const std::vector<Item<ArpeggioType> > ARPEGGIO_TYPES;
extern const std::vector<Item<GlissandoType> > GLISSANDO_TYPES;
extern const std::vector<Item<GlissandoStyle> > GLISSANDO_STYLES;
extern const std::vector<Item<BarLineType> > BARLINE_TYPES;
extern const std::vector<Item<JumpType> > JUMP_TYPES;
extern const std::vector<Item<MarkerType> > MARKER_TYPES;
extern const std::vector<Item<RepeatPlayCountPreset> > REPEAT_PLAY_COUNT_PRESETS;
extern const std::vector<Item<LayoutBreakType> > LAYOUTBREAK_TYPES;
extern const std::vector<Item<BracketType> > BRACKET_TYPES;
extern const std::vector<Item<StaffGroup> > STAFFGROUP_TYPES;
extern const std::vector<Item<TimeSigPlacement> > TIMESIG_PLACEMENTS;
extern const std::vector<Item<TimeSigStyle> > TIMESIG_STYLES;
extern const std::vector<Item<TimeSigVSMargin> > TIMESIG_VS_MARGINS;
extern const std::vector<Item<KeyMode> > KEY_MODES;
extern const std::vector<Item<CapoParams::TransposeMode> > CAPO_TRANSPOSE_MODES;
extern const std::vector<Item<ChordStylePreset> > CHORD_STYLE_PRESETS;
extern const std::vector<Item<LineType> > LINE_TYPES;
extern const std::vector<Item<HookType> > HOOK_TYPES;
extern const std::vector<Item<LyricsSyllabic> > LYRICS_SYLLABIC_TYPES;
extern const std::vector<Item<LyricsDashSystemStart> > LYRICS_DASH_SYSTEM_START_TYPES;
extern const std::vector<Item<MeasureNumberPlacement> > MEASURE_NUMBER_PLACEMENTS;
}
