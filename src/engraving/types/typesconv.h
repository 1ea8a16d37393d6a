#pragma once

#include <cstddef>
#include <map>
#include <vector>

#include "global/types/string.h"
#include "global/types/translatablestring.h"

#include "idsfwd.h"
#include "types.h"

namespace tes::engraving {
struct PitchValue;

// Conversions of the engraving enumerations to and from their file tokens, and their
// user names. Every lookup scans the enumeration's table from its first row and takes
// the first match; writing allocates nothing, the tokens are views of static text.
//
// Misses never fail:
// - toXml/userName of a value without a row logs the assertion "it != cont.cend()"
//   and answers an empty token or name;
// - fromXml of a token without a row answers the caller's default; most enumerations
//   log "not found type for tag: " with the token first, some read older tokens or a
//   decimal number first (see each group below).
class TConv
{
public:
    // --- element types; fromXml logs a miss unless silent
    static orva::AsciiStringView toXml(ElementType v);
    static ElementType fromXml(const orva::AsciiStringView& tag, ElementType def, bool silent = false);
    static const orva::TranslatableString& userName(ElementType v);
    static const orva::TranslatableString& capitalizedUserName(ElementType v);
    static orva::String translatedUserName(ElementType v);

    // --- alignment; the pair is written "<horizontal>,<vertical>"
    static orva::String toXml(AlignH v);
    static AlignH fromXml(const orva::AsciiStringView& tag, AlignH def);
    static orva::String toXml(AlignV v);
    static AlignV fromXml(const orva::AsciiStringView& tag, AlignV def);
    static orva::String toXml(const Align& v);
    // Two parts: each looked up on its own, a half not found keeps the default's half.
    // Any other number of parts gives the default.
    static Align fromXml(const orva::String& str, const Align& def);

    // --- ornament intervals, written "<step>,<type>" like Align
    static IntervalStep fromXml(const orva::AsciiStringView& tag, IntervalStep def);
    static IntervalType fromXml(const orva::AsciiStringView& tag, IntervalType def);
    static orva::String toXml(const OrnamentInterval& v);
    static OrnamentInterval fromXml(const orva::String& str, const OrnamentInterval& def);

    // --- token tables; a token without a row is logged and gives def
    static orva::AsciiStringView toXml(TiePlacement v);
    static TiePlacement fromXml(const orva::AsciiStringView& tag, TiePlacement def);
    static orva::AsciiStringView toXml(TieDotsPlacement v);
    static TieDotsPlacement fromXml(const orva::AsciiStringView& tag, TieDotsPlacement def);
    static orva::AsciiStringView toXml(TimeSigPlacement v);
    static TimeSigPlacement fromXml(const orva::AsciiStringView& tag, TimeSigPlacement def);
    static orva::AsciiStringView toXml(TimeSigStyle v);
    static TimeSigStyle fromXml(const orva::AsciiStringView& tag, TimeSigStyle def);
    static orva::AsciiStringView toXml(TimeSigVSMargin v);
    static TimeSigVSMargin fromXml(const orva::AsciiStringView& tag, TimeSigVSMargin def);
    static orva::AsciiStringView toXml(NoteSpellingType v);
    static NoteSpellingType fromXml(const orva::AsciiStringView& tag, NoteSpellingType def);
    static orva::AsciiStringView toXml(ChordStylePreset v);
    static ChordStylePreset fromXml(const orva::AsciiStringView& tag, ChordStylePreset def);
    static orva::AsciiStringView toXml(TappingHand v);
    static TappingHand fromXml(const orva::AsciiStringView& tag, TappingHand def);
    static orva::AsciiStringView toXml(LHTappingSymbol v);
    static LHTappingSymbol fromXml(const orva::AsciiStringView& tag, LHTappingSymbol def);
    static orva::AsciiStringView toXml(RHTappingSymbol v);
    static RHTappingSymbol fromXml(const orva::AsciiStringView& tag, RHTappingSymbol def);
    static orva::AsciiStringView toXml(ParenthesesMode v);
    static ParenthesesMode fromXml(const orva::AsciiStringView& tag, ParenthesesMode def);
    static orva::AsciiStringView toXml(AutoCustomHide v);
    static AutoCustomHide fromXml(const orva::AsciiStringView& tag, AutoCustomHide def);
    static orva::AsciiStringView toXml(VoiceAssignment v);
    static VoiceAssignment fromXml(const orva::AsciiStringView& tag, VoiceAssignment def);
    static orva::AsciiStringView toXml(AutoOnOff v);
    static AutoOnOff fromXml(const orva::AsciiStringView& tag, AutoOnOff def);
    static orva::AsciiStringView toXml(CapoParams::TransposeMode v);
    static CapoParams::TransposeMode fromXml(const orva::AsciiStringView& tag, CapoParams::TransposeMode def);
    static orva::AsciiStringView toXml(PartialSpannerDirection v);
    static PartialSpannerDirection fromXml(const orva::AsciiStringView& tag, PartialSpannerDirection def);
    static orva::AsciiStringView toXml(OrnamentStyle v);
    static OrnamentStyle fromXml(const orva::AsciiStringView& tag, OrnamentStyle def);
    static orva::AsciiStringView toXml(PlacementV v);
    static PlacementV fromXml(const orva::AsciiStringView& tag, PlacementV def);
    static orva::AsciiStringView toXml(PlacementH v);
    static PlacementH fromXml(const orva::AsciiStringView& tag, PlacementH def);
    static orva::AsciiStringView toXml(VeloType v);
    static VeloType fromXml(const orva::AsciiStringView& tag, VeloType def);
    static orva::AsciiStringView toXml(TremoloBarType v);
    static TremoloBarType fromXml(const orva::AsciiStringView& tag, TremoloBarType def);
    static orva::AsciiStringView toXml(LyricsSyllabic v);
    static LyricsSyllabic fromXml(const orva::AsciiStringView& tag, LyricsSyllabic def);
    static orva::AsciiStringView toXml(LyricsDashSystemStart v);
    static LyricsDashSystemStart fromXml(const orva::AsciiStringView& tag, LyricsDashSystemStart def);
    static orva::AsciiStringView toXml(MeasureNumberPlacement v);
    static MeasureNumberPlacement fromXml(const orva::AsciiStringView& tag, MeasureNumberPlacement def);
    static orva::AsciiStringView toXml(ChangeMethod v);
    static ChangeMethod fromXml(const orva::AsciiStringView& tag, ChangeMethod def);
    static orva::AsciiStringView toXml(DynamicSpeed v);
    static DynamicSpeed fromXml(const orva::AsciiStringView& tag, DynamicSpeed def);
    static orva::AsciiStringView toXml(KeyMode v);
    static KeyMode fromXml(const orva::AsciiStringView& tag, KeyMode def);

    // Before the table: the old pen-style numbers 1 (solid), 2, 4, 6 (dashed), 3, 5
    // (dotted) and 0 (def).
    static orva::AsciiStringView toXml(LineType v);
    static LineType fromXml(const orva::AsciiStringView& tag, LineType def);
    // After the table: the old tokens "0" to "3"; anything else asserts and gives def.
    static orva::AsciiStringView toXml(TextPlace v);
    static TextPlace fromXml(const orva::AsciiStringView& tag, TextPlace def);
    // After the table: the value as a decimal number, when it has a row.
    static orva::AsciiStringView toXml(BeamMode v);
    static BeamMode fromXml(const orva::AsciiStringView& tag, BeamMode def);
    // After the table: the value as a decimal number, when it is a set of bar-line
    // bits. A combination of bits has no token of its own.
    static orva::AsciiStringView toXml(BarLineType v);
    static BarLineType fromXml(const orva::AsciiStringView& tag, BarLineType def);
    // After the table: "Chromatic"; other tokens give def silently.
    static orva::AsciiStringView toXml(GlissandoStyle v);
    static GlissandoStyle fromXml(const orva::AsciiStringView& tag, GlissandoStyle def);

    // --- named value tables
    static orva::AsciiStringView toXml(RepeatPlayCountPreset v);
    static RepeatPlayCountPreset fromXml(const orva::AsciiStringView& tag, RepeatPlayCountPreset def);
    static const orva::TranslatableString& userName(RepeatPlayCountPreset v);
    static orva::AsciiStringView toXml(Orientation v);
    static Orientation fromXml(const orva::AsciiStringView& tag, Orientation def);
    static orva::AsciiStringView toXml(NoteHeadType v);
    static NoteHeadType fromXml(const orva::AsciiStringView& tag, NoteHeadType def);
    static orva::AsciiStringView toXml(NoteHeadScheme v);
    static NoteHeadScheme fromXml(const orva::AsciiStringView& tag, NoteHeadScheme def);
    static orva::AsciiStringView toXml(DurationType v);
    static DurationType fromXml(const orva::AsciiStringView& tag, DurationType def);
    static orva::AsciiStringView toXml(StaffGroup v);
    static StaffGroup fromXml(const orva::AsciiStringView& tag, StaffGroup def);
    static orva::AsciiStringView toXml(VibratoType v);
    static VibratoType fromXml(const orva::AsciiStringView& tag, VibratoType def);
    static const orva::TranslatableString& userName(VibratoType v);
    static orva::AsciiStringView toXml(PlayingTechniqueType v);
    static PlayingTechniqueType fromXml(const orva::AsciiStringView& tag, PlayingTechniqueType def);
    static const orva::TranslatableString& userName(PlayingTechniqueType v);
    static orva::AsciiStringView toXml(GradualTempoChangeType v);
    static GradualTempoChangeType fromXml(const orva::AsciiStringView& tag, GradualTempoChangeType def);
    static const orva::TranslatableString& userName(GradualTempoChangeType v);
    static orva::AsciiStringView toXml(LayoutBreakType v);
    static LayoutBreakType fromXml(const orva::AsciiStringView& tag, LayoutBreakType def);
    static const orva::TranslatableString& userName(LayoutBreakType v);
    static orva::AsciiStringView toXml(TremoloType v);
    static TremoloType fromXml(const orva::AsciiStringView& tag, TremoloType def);
    static const orva::TranslatableString& userName(TremoloType v);
    static orva::AsciiStringView toXml(ArpeggioType v);
    static ArpeggioType fromXml(const orva::AsciiStringView& tag, ArpeggioType def);
    static const orva::TranslatableString& userName(ArpeggioType v);
    static orva::AsciiStringView toXml(GlissandoType v);
    static GlissandoType fromXml(const orva::AsciiStringView& tag, GlissandoType def);
    static const orva::TranslatableString& userName(GlissandoType v);
    // A token without a row gives def silently.
    static orva::AsciiStringView toXml(DirectionV v);
    static DirectionV fromXml(const orva::AsciiStringView& tag, DirectionV def);
    // After the table: the value as a decimal number, when it has a row.
    static orva::AsciiStringView toXml(DirectionH v);
    static DirectionH fromXml(const orva::AsciiStringView& tag, DirectionH def);
    // After the table: "Akkolade" (a brace); other tokens give def silently.
    static orva::AsciiStringView toXml(BracketType v);
    static BracketType fromXml(const orva::AsciiStringView& tag, BracketType def);
    static const orva::TranslatableString& userName(BracketType v);
    // After the table: "Repeat" (to coda); other tokens give def silently.
    static orva::AsciiStringView toXml(MarkerType v);
    static MarkerType fromXml(const orva::AsciiStringView& tag, MarkerType def);
    static const orva::TranslatableString& userName(MarkerType v);
    // After the table: "pure" (prallprall) and "0" (trill); other tokens give def silently.
    static orva::AsciiStringView toXml(TrillType v);
    static TrillType fromXml(const orva::AsciiStringView& tag, TrillType def);
    static const orva::TranslatableString& userName(TrillType v);
    // Names only: jumps are not written by token.
    static const orva::TranslatableString& userName(JumpType v);

    // After the table: the value as a decimal number, when it has a row; silent.
    static orva::AsciiStringView toXml(NoteHeadGroup v);
    static NoteHeadGroup fromXml(const orva::AsciiStringView& tag, NoteHeadGroup def);
    static const orva::TranslatableString& userName(NoteHeadGroup v);
    static orva::AsciiStringView toXml(ClefType v);
    static ClefType fromXml(const orva::AsciiStringView& tag, ClefType def);
    static const orva::TranslatableString& userName(ClefType v);

    // After the table: the names older files wrote ("Lyricist", "Technique", ...).
    static orva::AsciiStringView toXml(TextStyleType v);
    static TextStyleType fromXml(const orva::AsciiStringView& tag, TextStyleType def);
    static const orva::TranslatableString& userName(TextStyleType v);

    // --- written as decimal numbers; a token that is no number of the enumeration
    // gives def
    static orva::String toXml(HookType v);
    static HookType fromXml(const orva::AsciiStringView& tag, HookType def);
    static orva::String toXml(AccidentalRole v);
    static AccidentalRole fromXml(const orva::AsciiStringView& tag, AccidentalRole def);

    // --- translated user names; empty for tables without names
    static orva::String translatedUserName(AlignH v);
    static orva::String translatedUserName(AlignV v);
    static orva::String translatedUserName(IntervalStep v);
    static orva::String translatedUserName(IntervalType v);
    static orva::String translatedUserName(TiePlacement v);
    static orva::String translatedUserName(TieDotsPlacement v);
    static orva::String translatedUserName(TimeSigPlacement v);
    static orva::String translatedUserName(TimeSigStyle v);
    static orva::String translatedUserName(TimeSigVSMargin v);
    static orva::String translatedUserName(NoteSpellingType v);
    static orva::String translatedUserName(ChordStylePreset v);
    static orva::String translatedUserName(TappingHand v);
    static orva::String translatedUserName(LHTappingSymbol v);
    static orva::String translatedUserName(RHTappingSymbol v);
    static orva::String translatedUserName(ParenthesesMode v);
    static orva::String translatedUserName(AutoCustomHide v);
    static orva::String translatedUserName(VoiceAssignment v);
    static orva::String translatedUserName(AutoOnOff v);
    static orva::String translatedUserName(CapoParams::TransposeMode v);
    static orva::String translatedUserName(PartialSpannerDirection v);
    static orva::String translatedUserName(OrnamentStyle v);
    static orva::String translatedUserName(PlacementV v);
    static orva::String translatedUserName(PlacementH v);
    static orva::String translatedUserName(VeloType v);
    static orva::String translatedUserName(TremoloBarType v);
    static orva::String translatedUserName(LyricsSyllabic v);
    static orva::String translatedUserName(LyricsDashSystemStart v);
    static orva::String translatedUserName(MeasureNumberPlacement v);
    static orva::String translatedUserName(ChangeMethod v);
    static orva::String translatedUserName(DynamicSpeed v);
    static orva::String translatedUserName(KeyMode v);
    static orva::String translatedUserName(LineType v);
    static orva::String translatedUserName(TextPlace v);
    static orva::String translatedUserName(BeamMode v);
    static orva::String translatedUserName(BarLineType v);
    static orva::String translatedUserName(GlissandoStyle v);
    static orva::String translatedUserName(RepeatPlayCountPreset v);
    static orva::String translatedUserName(Orientation v);
    static orva::String translatedUserName(NoteHeadType v);
    static orva::String translatedUserName(NoteHeadScheme v);
    static orva::String translatedUserName(DurationType v);
    static orva::String translatedUserName(StaffGroup v);
    static orva::String translatedUserName(VibratoType v);
    static orva::String translatedUserName(PlayingTechniqueType v);
    static orva::String translatedUserName(GradualTempoChangeType v);
    static orva::String translatedUserName(LayoutBreakType v);
    static orva::String translatedUserName(TremoloType v);
    static orva::String translatedUserName(ArpeggioType v);
    static orva::String translatedUserName(GlissandoType v);
    static orva::String translatedUserName(DirectionV v);
    static orva::String translatedUserName(DirectionH v);
    static orva::String translatedUserName(BracketType v);
    static orva::String translatedUserName(MarkerType v);
    static orva::String translatedUserName(TrillType v);
    static orva::String translatedUserName(JumpType v);
    static orva::String translatedUserName(NoteHeadGroup v);
    static orva::String translatedUserName(ClefType v);
    static orva::String translatedUserName(TextStyleType v);
    static orva::String translatedUserName(HookType v);

    // --- dynamics
    static orva::AsciiStringView toXml(DynamicType v);
    // A token without a row asserts and gives def.
    static DynamicType fromXml(const orva::AsciiStringView& tag, DynamicType def);
    static const orva::TranslatableString& userName(DynamicType v);
    static orva::String translatedUserName(DynamicType v);
    // noSym where the dynamic has no glyph of its own.
    static SymId symId(DynamicType v);
    // The first dynamic drawn by the glyph: noSym gives OTHER.
    static DynamicType dynamicType(SymId v);
    // The dynamic whose glyphs, as <sym> tags, make up the text; OTHER for any other text.
    static DynamicType dynamicType(const orva::AsciiStringView& xmlText);
    static bool dynamicValid(const orva::AsciiStringView& tag);

    // Points of a gradual change over `ticks`: stepCount + 1 points at equal steps,
    // keyed by their tick offset (the first point wins where two share a tick), valued
    // at the amplitude reached there. Empty when stepCount < 1.
    static std::map<int, int> easingValueCurve(int ticks, int stepCount, int amplitude, ChangeMethod method);
    static std::map<int, double> easingValueCurve(int ticks, int stepCount, double amplitude, ChangeMethod method);

    // --- chord lines: the token is the type's number; the name depends on the variant
    static const orva::TranslatableString& userName(ChordLineType v, bool straight, bool wavy);
    static orva::AsciiStringView toXml(ChordLineType v);
    static ChordLineType fromXml(const orva::AsciiStringView& tag, ChordLineType def);

    // --- key signatures (keys -7 to 7); atonal wins over custom. A key outside the
    // range asserts and gives an empty name.
    static const orva::TranslatableString& userName(Key v, bool isAtonal, bool isCustom);
    static orva::String translatedUserName(Key v, bool isAtonal, bool isCustom);

    // General MIDI drum names (never translated); empty after an assertion for a
    // number without a name.
    static const orva::String& userName(DrumNum v);

    // "double ♯" or, with full, "double sharp"; empty for an alteration beyond ±3.
    static const char* userName(AccidentalVal v, bool full);

    // --- articulations drawn as text; an unknown token gives def silently
    static const orva::TranslatableString& userName(ArticulationTextType v);
    static orva::String text(ArticulationTextType v);
    static orva::AsciiStringView toXml(ArticulationTextType v);
    static ArticulationTextType fromXml(const orva::AsciiStringView& tag, ArticulationTextType def);

    // --- bagpipe embellishments, written as their index; an index without a row
    // asserts and gives an empty name or list, and reads as def
    static const orva::TranslatableString& userName(EmbellishmentType v);
    static orva::String translatedUserName(EmbellishmentType v);
    static orva::StringList embellishmentNotes(EmbellishmentType v);
    static size_t embellishmentsCount();
    static orva::String toXml(EmbellishmentType v);
    static EmbellishmentType fromXml(const orva::AsciiStringView& tag, EmbellishmentType def);

    // --- symbols, by their glyph names; an id beyond symEnd asserts and gives an
    // empty token or name
    static orva::AsciiStringView toXml(SymId v);
    static SymId fromXml(const orva::AsciiStringView& tag, SymId def);
    static orva::String translatedUserName(SymId v);

    // --- composite values
    // "1,2,3"; an empty list gives "".
    static orva::String toXml(const std::vector<int>& v);
    // Empty parts are skipped and an empty text gives an empty list; a part that is
    // no number gives def.
    static std::vector<int> fromXml(const orva::String& tag, const std::vector<int>& def);
    static orva::String toXml(const std::vector<size_t>& v);
    static std::vector<size_t> fromXml(const orva::String& tag, const std::vector<size_t>& def);
    // point time="60" pitch="100" vibrato="0"
    static orva::String toXml(const PitchValue& v);
    static orva::String toXml(BeatsPerSecond v, int decimals);
    static BeatsPerSecond fromXml(const orva::AsciiStringView& tag, BeatsPerSecond def);
};

// The share of a gradual change reached at x (0 at its start, 1 at its end), for the
// change's shape. x is not clamped; an unknown method gives 1.
float easingFactor(float x, ChangeMethod method);
}
