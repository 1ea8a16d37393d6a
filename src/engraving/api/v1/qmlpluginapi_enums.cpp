// Generated: the root object's enumeration properties, each made on its first read and
// shared by the whole process.

#include "qmlpluginapi.h"

#include "cursor.h"
#include "enums.h"

namespace tes::engraving::apiv1 {
namespace {
// Used by every getter below except get_cursorEnum. It wraps what scriptEnum returns for the given
// name in a new Enum and freezes it, so those getters only ever store a frozen object.
Enum* makeEnum(const char* name)
{
    // Heap-allocated; the pointer lives on in the calling getter's function-local static, and
    // nothing in this file deletes it.
    auto* e = new Enum(scriptEnum(name));
    // Freezing happens here, before the pointer is returned and stored, so no caller sees the
    // object unfrozen.
    e->freeze();
    return e;
}
}

// Pattern shared by the makeEnum getters: a function-local static pointer starts null, the first
// call builds the Enum, and every later call returns that same pointer.
Enum* PluginAPI::get_elementTypeEnum()
{
    static Enum* elementTypeEnum = nullptr;
    // Worked case: the first read of Element finds elementTypeEnum null and calls
    // makeEnum("ElementType"). A second read, from this or any other PluginAPI, finds it set and
    // goes straight to the return.
    if (!elementTypeEnum) {
        // The name given to scriptEnum is ElementType, while QML reads the property as Element;
        // renaming one does not rename the other.
        elementTypeEnum = makeEnum("ElementType");
    }
    return elementTypeEnum;
}

// Built from AccidentalType and read in QML as Accidental.
Enum* PluginAPI::get_accidentalTypeEnum()
{
    static Enum* accidentalTypeEnum = nullptr;
    if (!accidentalTypeEnum) {
        accidentalTypeEnum = makeEnum("AccidentalType");
    }
    return accidentalTypeEnum;
}

// The name passed here matches the property name AccidentalBracket.
Enum* PluginAPI::get_accidentalBracketEnum()
{
    static Enum* accidentalBracketEnum = nullptr;
    if (!accidentalBracketEnum) {
        accidentalBracketEnum = makeEnum("AccidentalBracket");
    }
    return accidentalBracketEnum;
}

// Only the first read pays for makeEnum("OrnamentStyle").
Enum* PluginAPI::get_ornamentStyleEnum()
{
    static Enum* ornamentStyleEnum = nullptr;
    if (!ornamentStyleEnum) {
        ornamentStyleEnum = makeEnum("OrnamentStyle");
    }
    return ornamentStyleEnum;
}

// Align and Placement below follow the same lazy, build-once path.
Enum* PluginAPI::get_alignEnum()
{
    static Enum* alignEnum = nullptr;
    if (!alignEnum) {
        alignEnum = makeEnum("Align");
    }
    return alignEnum;
}

Enum* PluginAPI::get_placementEnum()
{
    static Enum* placementEnum = nullptr;
    if (!placementEnum) {
        placementEnum = makeEnum("Placement");
    }
    return placementEnum;
}

// PlacementH gets its own static and its own object, separate from Placement.
Enum* PluginAPI::get_placementHEnum()
{
    static Enum* placementHEnum = nullptr;
    if (!placementHEnum) {
        placementHEnum = makeEnum("PlacementH");
    }
    return placementHEnum;
}

// Each getter's static is local to its function, so renaming the variable affects nothing outside
// this function.
Enum* PluginAPI::get_textPlaceEnum()
{
    static Enum* textPlaceEnum = nullptr;
    if (!textPlaceEnum) {
        textPlaceEnum = makeEnum("TextPlace");
    }
    return textPlaceEnum;
}

// Direction and DirectionH are cached independently; reading one never builds the other.
Enum* PluginAPI::get_directionEnum()
{
    static Enum* directionEnum = nullptr;
    if (!directionEnum) {
        directionEnum = makeEnum("Direction");
    }
    return directionEnum;
}

Enum* PluginAPI::get_directionHEnum()
{
    static Enum* directionHEnum = nullptr;
    if (!directionHEnum) {
        directionHEnum = makeEnum("DirectionH");
    }
    return directionHEnum;
}

// Built on first read of Orientation.
Enum* PluginAPI::get_orientationEnum()
{
    static Enum* orientationEnum = nullptr;
    if (!orientationEnum) {
        orientationEnum = makeEnum("Orientation");
    }
    return orientationEnum;
}

// The string passed to makeEnum is what scriptEnum looks up; a misspelling here changes what the
// property holds, not the property's name.
Enum* PluginAPI::get_autoOnOffEnum()
{
    static Enum* autoOnOffEnum = nullptr;
    if (!autoOnOffEnum) {
        autoOnOffEnum = makeEnum("AutoOnOff");
    }
    return autoOnOffEnum;
}

// Same lazy path, keyed on AutoCustomHide.
Enum* PluginAPI::get_autoCustomHideEnum()
{
    static Enum* autoCustomHideEnum = nullptr;
    if (!autoCustomHideEnum) {
        autoCustomHideEnum = makeEnum("AutoCustomHide");
    }
    return autoCustomHideEnum;
}

// Built from VoiceAssignment on first read.
Enum* PluginAPI::get_voiceAssignmentEnum()
{
    static Enum* voiceAssignmentEnum = nullptr;
    if (!voiceAssignmentEnum) {
        voiceAssignmentEnum = makeEnum("VoiceAssignment");
    }
    return voiceAssignmentEnum;
}

// Built from SpacerType on first read.
Enum* PluginAPI::get_spacerTypeEnum()
{
    static Enum* spacerTypeEnum = nullptr;
    if (!spacerTypeEnum) {
        spacerTypeEnum = makeEnum("SpacerType");
    }
    return spacerTypeEnum;
}

// Built from LayoutBreakType but exposed as LayoutBreak.
Enum* PluginAPI::get_layoutBreakTypeEnum()
{
    static Enum* layoutBreakTypeEnum = nullptr;
    if (!layoutBreakTypeEnum) {
        layoutBreakTypeEnum = makeEnum("LayoutBreakType");
    }
    return layoutBreakTypeEnum;
}

// Built from DurationType on first read.
Enum* PluginAPI::get_durationTypeEnum()
{
    static Enum* durationTypeEnum = nullptr;
    if (!durationTypeEnum) {
        durationTypeEnum = makeEnum("DurationType");
    }
    return durationTypeEnum;
}

// Asks scriptEnum for VeloType, although QML reads the property as NoteValueType and the function
// and variable are named noteValueType.
Enum* PluginAPI::get_noteValueTypeEnum()
{
    static Enum* noteValueTypeEnum = nullptr;
    if (!noteValueTypeEnum) {
        noteValueTypeEnum = makeEnum("VeloType");
    }
    return noteValueTypeEnum;
}

// Built from BeamMode and exposed as Beam.
Enum* PluginAPI::get_beamModeEnum()
{
    static Enum* beamModeEnum = nullptr;
    if (!beamModeEnum) {
        beamModeEnum = makeEnum("BeamMode");
    }
    return beamModeEnum;
}

// Built from GlissandoType and exposed as Glissando; GlissandoStyle below keeps its property name.
Enum* PluginAPI::get_glissandoTypeEnum()
{
    static Enum* glissandoTypeEnum = nullptr;
    if (!glissandoTypeEnum) {
        glissandoTypeEnum = makeEnum("GlissandoType");
    }
    return glissandoTypeEnum;
}

Enum* PluginAPI::get_glissandoStyleEnum()
{
    static Enum* glissandoStyleEnum = nullptr;
    if (!glissandoStyleEnum) {
        glissandoStyleEnum = makeEnum("GlissandoStyle");
    }
    return glissandoStyleEnum;
}

// HarmonyType and HarmonyVoicing each build their own object.
Enum* PluginAPI::get_harmonyTypeEnum()
{
    static Enum* harmonyTypeEnum = nullptr;
    if (!harmonyTypeEnum) {
        harmonyTypeEnum = makeEnum("HarmonyType");
    }
    return harmonyTypeEnum;
}

Enum* PluginAPI::get_harmonyVoicingEnum()
{
    static Enum* harmonyVoicingEnum = nullptr;
    if (!harmonyVoicingEnum) {
        harmonyVoicingEnum = makeEnum("HarmonyVoicing");
    }
    return harmonyVoicingEnum;
}

// Built from HDuration on first read.
Enum* PluginAPI::get_hDurationEnum()
{
    static Enum* hDurationEnum = nullptr;
    if (!hDurationEnum) {
        hDurationEnum = makeEnum("HDuration");
    }
    return hDurationEnum;
}

// Built from FrameType on first read.
Enum* PluginAPI::get_frameTypeEnum()
{
    static Enum* frameTypeEnum = nullptr;
    if (!frameTypeEnum) {
        frameTypeEnum = makeEnum("FrameType");
    }
    return frameTypeEnum;
}

// Built from VerticalAlignment on first read.
Enum* PluginAPI::get_verticalAlignmentEnum()
{
    static Enum* verticalAlignmentEnum = nullptr;
    if (!verticalAlignmentEnum) {
        verticalAlignmentEnum = makeEnum("VerticalAlignment");
    }
    return verticalAlignmentEnum;
}

// Built from TremoloBarType, separate from TremoloType and TremoloChordType further down.
Enum* PluginAPI::get_tremoloBarTypeEnum()
{
    static Enum* tremoloBarTypeEnum = nullptr;
    if (!tremoloBarTypeEnum) {
        tremoloBarTypeEnum = makeEnum("TremoloBarType");
    }
    return tremoloBarTypeEnum;
}

// Built from PreferSharpFlat on first read.
Enum* PluginAPI::get_preferSharpFlatEnum()
{
    static Enum* preferSharpFlatEnum = nullptr;
    if (!preferSharpFlatEnum) {
        preferSharpFlatEnum = makeEnum("PreferSharpFlat");
    }
    return preferSharpFlatEnum;
}

// The three note-head getters cache three distinct objects: NoteHeadType, NoteHeadScheme and
// NoteHeadGroup.
Enum* PluginAPI::get_noteHeadTypeEnum()
{
    static Enum* noteHeadTypeEnum = nullptr;
    if (!noteHeadTypeEnum) {
        noteHeadTypeEnum = makeEnum("NoteHeadType");
    }
    return noteHeadTypeEnum;
}

Enum* PluginAPI::get_noteHeadSchemeEnum()
{
    static Enum* noteHeadSchemeEnum = nullptr;
    if (!noteHeadSchemeEnum) {
        noteHeadSchemeEnum = makeEnum("NoteHeadScheme");
    }
    return noteHeadSchemeEnum;
}

Enum* PluginAPI::get_noteHeadGroupEnum()
{
    static Enum* noteHeadGroupEnum = nullptr;
    if (!noteHeadGroupEnum) {
        noteHeadGroupEnum = makeEnum("NoteHeadGroup");
    }
    return noteHeadGroupEnum;
}

// Built from NoteType on first read.
Enum* PluginAPI::get_noteTypeEnum()
{
    static Enum* noteTypeEnum = nullptr;
    if (!noteTypeEnum) {
        noteTypeEnum = makeEnum("NoteType");
    }
    return noteTypeEnum;
}

// Built from PlayEventType on first read.
Enum* PluginAPI::get_playEventTypeEnum()
{
    static Enum* playEventTypeEnum = nullptr;
    if (!playEventTypeEnum) {
        playEventTypeEnum = makeEnum("PlayEventType");
    }
    return playEventTypeEnum;
}

// Built from SegmentType and exposed as Segment.
Enum* PluginAPI::get_segmentTypeEnum()
{
    static Enum* segmentTypeEnum = nullptr;
    if (!segmentTypeEnum) {
        segmentTypeEnum = makeEnum("SegmentType");
    }
    return segmentTypeEnum;
}

// Built from BarLineType on first read.
Enum* PluginAPI::get_barLineTypeEnum()
{
    static Enum* barLineTypeEnum = nullptr;
    if (!barLineTypeEnum) {
        barLineTypeEnum = makeEnum("BarLineType");
    }
    return barLineTypeEnum;
}

// The name Tid is passed exactly as the property spells it.
Enum* PluginAPI::get_tidEnum()
{
    static Enum* tidEnum = nullptr;
    if (!tidEnum) {
        tidEnum = makeEnum("Tid");
    }
    return tidEnum;
}

// Asks scriptEnum for Syllabic, while the property is Lyrics.
Enum* PluginAPI::get_lyricsSyllabicEnum()
{
    static Enum* lyricsSyllabicEnum = nullptr;
    if (!lyricsSyllabicEnum) {
        lyricsSyllabicEnum = makeEnum("Syllabic");
    }
    return lyricsSyllabicEnum;
}

// Asks scriptEnum for Anchor, while the property is Spanner.
Enum* PluginAPI::get_spannerAnchorEnum()
{
    static Enum* spannerAnchorEnum = nullptr;
    if (!spannerAnchorEnum) {
        spannerAnchorEnum = makeEnum("Anchor");
    }
    return spannerAnchorEnum;
}

// The property keeps the lowercase-m getter name and the MMRest spelling of its enumeration.
Enum* PluginAPI::get_mMRestRangeBracketTypeEnum()
{
    static Enum* mMRestRangeBracketTypeEnum = nullptr;
    if (!mMRestRangeBracketTypeEnum) {
        mMRestRangeBracketTypeEnum = makeEnum("MMRestRangeBracketType");
    }
    return mMRestRangeBracketTypeEnum;
}

// TupletNumberType and TupletBracketType are cached separately.
Enum* PluginAPI::get_tupletNumberTypeEnum()
{
    static Enum* tupletNumberTypeEnum = nullptr;
    if (!tupletNumberTypeEnum) {
        tupletNumberTypeEnum = makeEnum("TupletNumberType");
    }
    return tupletNumberTypeEnum;
}

Enum* PluginAPI::get_tupletBracketTypeEnum()
{
    static Enum* tupletBracketTypeEnum = nullptr;
    if (!tupletBracketTypeEnum) {
        tupletBracketTypeEnum = makeEnum("TupletBracketType");
    }
    return tupletBracketTypeEnum;
}

// Built from TripletFeelType on first read.
Enum* PluginAPI::get_tripletFeelTypeEnum()
{
    static Enum* tripletFeelTypeEnum = nullptr;
    if (!tripletFeelTypeEnum) {
        tripletFeelTypeEnum = makeEnum("TripletFeelType");
    }
    return tripletFeelTypeEnum;
}

// GuitarBendType and GuitarBendShowHoldLine each have their own static.
Enum* PluginAPI::get_guitarBendTypeEnum()
{
    static Enum* guitarBendTypeEnum = nullptr;
    if (!guitarBendTypeEnum) {
        guitarBendTypeEnum = makeEnum("GuitarBendType");
    }
    return guitarBendTypeEnum;
}

Enum* PluginAPI::get_guitarBendShowHoldLineEnum()
{
    static Enum* guitarBendShowHoldLineEnum = nullptr;
    if (!guitarBendShowHoldLineEnum) {
        guitarBendShowHoldLineEnum = makeEnum("GuitarBendShowHoldLine");
    }
    return guitarBendShowHoldLineEnum;
}

// ClefType and ClefToBarlinePosition are built and cached independently.
Enum* PluginAPI::get_clefTypeEnum()
{
    static Enum* clefTypeEnum = nullptr;
    if (!clefTypeEnum) {
        clefTypeEnum = makeEnum("ClefType");
    }
    return clefTypeEnum;
}

Enum* PluginAPI::get_clefToBarlinePositionEnum()
{
    static Enum* clefToBarlinePositionEnum = nullptr;
    if (!clefToBarlinePositionEnum) {
        clefToBarlinePositionEnum = makeEnum("ClefToBarlinePosition");
    }
    return clefToBarlinePositionEnum;
}

// DynamicType and DynamicSpeed each build on their own first read.
Enum* PluginAPI::get_dynamicTypeEnum()
{
    static Enum* dynamicTypeEnum = nullptr;
    if (!dynamicTypeEnum) {
        dynamicTypeEnum = makeEnum("DynamicType");
    }
    return dynamicTypeEnum;
}

Enum* PluginAPI::get_dynamicSpeedEnum()
{
    static Enum* dynamicSpeedEnum = nullptr;
    if (!dynamicSpeedEnum) {
        dynamicSpeedEnum = makeEnum("DynamicSpeed");
    }
    return dynamicSpeedEnum;
}

// Built from LineType on first read.
Enum* PluginAPI::get_lineTypeEnum()
{
    static Enum* lineTypeEnum = nullptr;
    if (!lineTypeEnum) {
        lineTypeEnum = makeEnum("LineType");
    }
    return lineTypeEnum;
}

// Built from HookType on first read.
Enum* PluginAPI::get_hookTypeEnum()
{
    static Enum* hookTypeEnum = nullptr;
    if (!hookTypeEnum) {
        hookTypeEnum = makeEnum("HookType");
    }
    return hookTypeEnum;
}

// Built from KeyMode, distinct from the Key enumeration further down.
Enum* PluginAPI::get_keyModeEnum()
{
    static Enum* keyModeEnum = nullptr;
    if (!keyModeEnum) {
        keyModeEnum = makeEnum("KeyMode");
    }
    return keyModeEnum;
}

// Built from ArpeggioType on first read.
Enum* PluginAPI::get_arpeggioTypeEnum()
{
    static Enum* arpeggioTypeEnum = nullptr;
    if (!arpeggioTypeEnum) {
        arpeggioTypeEnum = makeEnum("ArpeggioType");
    }
    return arpeggioTypeEnum;
}

// IntervalStep and IntervalType are separate objects, each built on its own first read.
Enum* PluginAPI::get_intervalStepEnum()
{
    static Enum* intervalStepEnum = nullptr;
    if (!intervalStepEnum) {
        intervalStepEnum = makeEnum("IntervalStep");
    }
    return intervalStepEnum;
}

Enum* PluginAPI::get_intervalTypeEnum()
{
    static Enum* intervalTypeEnum = nullptr;
    if (!intervalTypeEnum) {
        intervalTypeEnum = makeEnum("IntervalType");
    }
    return intervalTypeEnum;
}

// Built from InstrumentLabelVisibility on first read.
Enum* PluginAPI::get_instrumentLabelVisibilityEnum()
{
    static Enum* instrumentLabelVisibilityEnum = nullptr;
    if (!instrumentLabelVisibilityEnum) {
        instrumentLabelVisibilityEnum = makeEnum("InstrumentLabelVisibility");
    }
    return instrumentLabelVisibilityEnum;
}

// Built from OrnamentShowAccidental on first read.
Enum* PluginAPI::get_ornamentShowAccidentalEnum()
{
    static Enum* ornamentShowAccidentalEnum = nullptr;
    if (!ornamentShowAccidentalEnum) {
        ornamentShowAccidentalEnum = makeEnum("OrnamentShowAccidental");
    }
    return ornamentShowAccidentalEnum;
}

// Built from PartialSpannerDirection on first read.
Enum* PluginAPI::get_partialSpannerDirectionEnum()
{
    static Enum* partialSpannerDirectionEnum = nullptr;
    if (!partialSpannerDirectionEnum) {
        partialSpannerDirectionEnum = makeEnum("PartialSpannerDirection");
    }
    return partialSpannerDirectionEnum;
}

// Built from ChordStylePreset on first read.
Enum* PluginAPI::get_chordStylePresetEnum()
{
    static Enum* chordStylePresetEnum = nullptr;
    if (!chordStylePresetEnum) {
        chordStylePresetEnum = makeEnum("ChordStylePreset");
    }
    return chordStylePresetEnum;
}

// Built from PlayingTechniqueType on first read.
Enum* PluginAPI::get_playingTechniqueTypeEnum()
{
    static Enum* playingTechniqueTypeEnum = nullptr;
    if (!playingTechniqueTypeEnum) {
        playingTechniqueTypeEnum = makeEnum("PlayingTechniqueType");
    }
    return playingTechniqueTypeEnum;
}

// GradualTempoChangeType, ChangeMethod and ChangeDirection each keep their own cached object.
Enum* PluginAPI::get_gradualTempoChangeTypeEnum()
{
    static Enum* gradualTempoChangeTypeEnum = nullptr;
    if (!gradualTempoChangeTypeEnum) {
        gradualTempoChangeTypeEnum = makeEnum("GradualTempoChangeType");
    }
    return gradualTempoChangeTypeEnum;
}

Enum* PluginAPI::get_changeMethodEnum()
{
    static Enum* changeMethodEnum = nullptr;
    if (!changeMethodEnum) {
        changeMethodEnum = makeEnum("ChangeMethod");
    }
    return changeMethodEnum;
}

Enum* PluginAPI::get_changeDirectionEnum()
{
    static Enum* changeDirectionEnum = nullptr;
    if (!changeDirectionEnum) {
        changeDirectionEnum = makeEnum("ChangeDirection");
    }
    return changeDirectionEnum;
}

// AccidentalRole and AccidentalVal are cached separately from AccidentalType above.
Enum* PluginAPI::get_accidentalRoleEnum()
{
    static Enum* accidentalRoleEnum = nullptr;
    if (!accidentalRoleEnum) {
        accidentalRoleEnum = makeEnum("AccidentalRole");
    }
    return accidentalRoleEnum;
}

Enum* PluginAPI::get_accidentalValEnum()
{
    static Enum* accidentalValEnum = nullptr;
    if (!accidentalValEnum) {
        accidentalValEnum = makeEnum("AccidentalVal");
    }
    return accidentalValEnum;
}

// Built from FermataType on first read.
Enum* PluginAPI::get_fermataTypeEnum()
{
    static Enum* fermataTypeEnum = nullptr;
    if (!fermataTypeEnum) {
        fermataTypeEnum = makeEnum("FermataType");
    }
    return fermataTypeEnum;
}

// Built from ChordLineType on first read.
Enum* PluginAPI::get_chordLineTypeEnum()
{
    static Enum* chordLineTypeEnum = nullptr;
    if (!chordLineTypeEnum) {
        chordLineTypeEnum = makeEnum("ChordLineType");
    }
    return chordLineTypeEnum;
}

// Built from SlurStyleType on first read.
Enum* PluginAPI::get_slurStyleTypeEnum()
{
    static Enum* slurStyleTypeEnum = nullptr;
    if (!slurStyleTypeEnum) {
        slurStyleTypeEnum = makeEnum("SlurStyleType");
    }
    return slurStyleTypeEnum;
}

// TremoloType and TremoloChordType are two separate objects.
Enum* PluginAPI::get_tremoloTypeEnum()
{
    static Enum* tremoloTypeEnum = nullptr;
    if (!tremoloTypeEnum) {
        tremoloTypeEnum = makeEnum("TremoloType");
    }
    return tremoloTypeEnum;
}

Enum* PluginAPI::get_tremoloChordTypeEnum()
{
    static Enum* tremoloChordTypeEnum = nullptr;
    if (!tremoloChordTypeEnum) {
        tremoloChordTypeEnum = makeEnum("TremoloChordType");
    }
    return tremoloChordTypeEnum;
}

// Built from BracketType on first read.
Enum* PluginAPI::get_bracketTypeEnum()
{
    static Enum* bracketTypeEnum = nullptr;
    if (!bracketTypeEnum) {
        bracketTypeEnum = makeEnum("BracketType");
    }
    return bracketTypeEnum;
}

// JumpType and MarkerType each build on their own first read.
Enum* PluginAPI::get_jumpTypeEnum()
{
    static Enum* jumpTypeEnum = nullptr;
    if (!jumpTypeEnum) {
        jumpTypeEnum = makeEnum("JumpType");
    }
    return jumpTypeEnum;
}

Enum* PluginAPI::get_markerTypeEnum()
{
    static Enum* markerTypeEnum = nullptr;
    if (!markerTypeEnum) {
        markerTypeEnum = makeEnum("MarkerType");
    }
    return markerTypeEnum;
}

// Built from MeasureNumberMode, separate from MeasureNumberPlacement near the end.
Enum* PluginAPI::get_measureNumberModeEnum()
{
    static Enum* measureNumberModeEnum = nullptr;
    if (!measureNumberModeEnum) {
        measureNumberModeEnum = makeEnum("MeasureNumberMode");
    }
    return measureNumberModeEnum;
}

// Built from StaffGroup on first read.
Enum* PluginAPI::get_staffGroupEnum()
{
    static Enum* staffGroupEnum = nullptr;
    if (!staffGroupEnum) {
        staffGroupEnum = makeEnum("StaffGroup");
    }
    return staffGroupEnum;
}

// Built from OttavaType on first read.
Enum* PluginAPI::get_ottavaTypeEnum()
{
    static Enum* ottavaTypeEnum = nullptr;
    if (!ottavaTypeEnum) {
        ottavaTypeEnum = makeEnum("OttavaType");
    }
    return ottavaTypeEnum;
}

// Built from HairpinType on first read.
Enum* PluginAPI::get_hairpinTypeEnum()
{
    static Enum* hairpinTypeEnum = nullptr;
    if (!hairpinTypeEnum) {
        hairpinTypeEnum = makeEnum("HairpinType");
    }
    return hairpinTypeEnum;
}

// TrillType and VibratoType are cached independently.
Enum* PluginAPI::get_trillTypeEnum()
{
    static Enum* trillTypeEnum = nullptr;
    if (!trillTypeEnum) {
        trillTypeEnum = makeEnum("TrillType");
    }
    return trillTypeEnum;
}

Enum* PluginAPI::get_vibratoTypeEnum()
{
    static Enum* vibratoTypeEnum = nullptr;
    if (!vibratoTypeEnum) {
        vibratoTypeEnum = makeEnum("VibratoType");
    }
    return vibratoTypeEnum;
}

// Built from ArticulationTextType on first read.
Enum* PluginAPI::get_articulationTextTypeEnum()
{
    static Enum* articulationTextTypeEnum = nullptr;
    if (!articulationTextTypeEnum) {
        articulationTextTypeEnum = makeEnum("ArticulationTextType");
    }
    return articulationTextTypeEnum;
}

// Built from LyricsDashSystemStart on first read.
Enum* PluginAPI::get_lyricsDashSystemStartEnum()
{
    static Enum* lyricsDashSystemStartEnum = nullptr;
    if (!lyricsDashSystemStartEnum) {
        lyricsDashSystemStartEnum = makeEnum("LyricsDashSystemStart");
    }
    return lyricsDashSystemStartEnum;
}

// Built from NoteLineEndPlacement on first read.
Enum* PluginAPI::get_noteLineEndPlacementEnum()
{
    static Enum* noteLineEndPlacementEnum = nullptr;
    if (!noteLineEndPlacementEnum) {
        noteLineEndPlacementEnum = makeEnum("NoteLineEndPlacement");
    }
    return noteLineEndPlacementEnum;
}

// Built from SpannerSegmentType, separate from the Anchor-based Spanner property.
Enum* PluginAPI::get_spannerSegmentTypeEnum()
{
    static Enum* spannerSegmentTypeEnum = nullptr;
    if (!spannerSegmentTypeEnum) {
        spannerSegmentTypeEnum = makeEnum("SpannerSegmentType");
    }
    return spannerSegmentTypeEnum;
}

// TiePlacement and TieDotsPlacement are two objects with two statics.
Enum* PluginAPI::get_tiePlacementEnum()
{
    static Enum* tiePlacementEnum = nullptr;
    if (!tiePlacementEnum) {
        tiePlacementEnum = makeEnum("TiePlacement");
    }
    return tiePlacementEnum;
}

Enum* PluginAPI::get_tieDotsPlacementEnum()
{
    static Enum* tieDotsPlacementEnum = nullptr;
    if (!tieDotsPlacementEnum) {
        tieDotsPlacementEnum = makeEnum("TieDotsPlacement");
    }
    return tieDotsPlacementEnum;
}

// The four time-signature getters share no storage, and reading one builds only that one.
Enum* PluginAPI::get_timeSigTypeEnum()
{
    static Enum* timeSigTypeEnum = nullptr;
    if (!timeSigTypeEnum) {
        timeSigTypeEnum = makeEnum("TimeSigType");
    }
    return timeSigTypeEnum;
}

Enum* PluginAPI::get_timeSigPlacementEnum()
{
    static Enum* timeSigPlacementEnum = nullptr;
    if (!timeSigPlacementEnum) {
        timeSigPlacementEnum = makeEnum("TimeSigPlacement");
    }
    return timeSigPlacementEnum;
}

Enum* PluginAPI::get_timeSigStyleEnum()
{
    static Enum* timeSigStyleEnum = nullptr;
    if (!timeSigStyleEnum) {
        timeSigStyleEnum = makeEnum("TimeSigStyle");
    }
    return timeSigStyleEnum;
}

Enum* PluginAPI::get_timeSigVSMarginEnum()
{
    static Enum* timeSigVSMarginEnum = nullptr;
    if (!timeSigVSMarginEnum) {
        timeSigVSMarginEnum = makeEnum("TimeSigVSMargin");
    }
    return timeSigVSMarginEnum;
}

// Built from NoteSpellingType on first read.
Enum* PluginAPI::get_noteSpellingTypeEnum()
{
    static Enum* noteSpellingTypeEnum = nullptr;
    if (!noteSpellingTypeEnum) {
        noteSpellingTypeEnum = makeEnum("NoteSpellingType");
    }
    return noteSpellingTypeEnum;
}

// Built from Key on first read.
Enum* PluginAPI::get_keyEnum()
{
    static Enum* keyEnum = nullptr;
    if (!keyEnum) {
        keyEnum = makeEnum("Key");
    }
    return keyEnum;
}

// UpdateMode, LayoutFlag and LayoutMode each follow the same build-once path.
Enum* PluginAPI::get_updateModeEnum()
{
    static Enum* updateModeEnum = nullptr;
    if (!updateModeEnum) {
        updateModeEnum = makeEnum("UpdateMode");
    }
    return updateModeEnum;
}

Enum* PluginAPI::get_layoutFlagEnum()
{
    static Enum* layoutFlagEnum = nullptr;
    if (!layoutFlagEnum) {
        layoutFlagEnum = makeEnum("LayoutFlag");
    }
    return layoutFlagEnum;
}

Enum* PluginAPI::get_layoutModeEnum()
{
    static Enum* layoutModeEnum = nullptr;
    if (!layoutModeEnum) {
        layoutModeEnum = makeEnum("LayoutMode");
    }
    return layoutModeEnum;
}

// The tapping getters from here on build four separate objects, one per name.
Enum* PluginAPI::get_tappingHandEnum()
{
    static Enum* tappingHandEnum = nullptr;
    if (!tappingHandEnum) {
        tappingHandEnum = makeEnum("TappingHand");
    }
    return tappingHandEnum;
}

Enum* PluginAPI::get_lHTappingSymbolEnum()
{
    static Enum* lHTappingSymbolEnum = nullptr;
    if (!lHTappingSymbolEnum) {
        lHTappingSymbolEnum = makeEnum("LHTappingSymbol");
    }
    return lHTappingSymbolEnum;
}

Enum* PluginAPI::get_rHTappingSymbolEnum()
{
    static Enum* rHTappingSymbolEnum = nullptr;
    if (!rHTappingSymbolEnum) {
        rHTappingSymbolEnum = makeEnum("RHTappingSymbol");
    }
    return rHTappingSymbolEnum;
}

Enum* PluginAPI::get_lHTappingShowItemsEnum()
{
    static Enum* lHTappingShowItemsEnum = nullptr;
    if (!lHTappingShowItemsEnum) {
        lHTappingShowItemsEnum = makeEnum("LHTappingShowItems");
    }
    return lHTappingShowItemsEnum;
}

// Built from ParenthesesMode on first read.
Enum* PluginAPI::get_parenthesesModeEnum()
{
    static Enum* parenthesesModeEnum = nullptr;
    if (!parenthesesModeEnum) {
        parenthesesModeEnum = makeEnum("ParenthesesMode");
    }
    return parenthesesModeEnum;
}

// Built from RepeatPlayCountPreset on first read.
Enum* PluginAPI::get_repeatPlayCountPresetEnum()
{
    static Enum* repeatPlayCountPresetEnum = nullptr;
    if (!repeatPlayCountPresetEnum) {
        repeatPlayCountPresetEnum = makeEnum("RepeatPlayCountPreset");
    }
    return repeatPlayCountPresetEnum;
}

// Built from MeasureNumberPlacement on first read.
Enum* PluginAPI::get_measureNumberPlacementEnum()
{
    static Enum* measureNumberPlacementEnum = nullptr;
    if (!measureNumberPlacementEnum) {
        measureNumberPlacementEnum = makeEnum("MeasureNumberPlacement");
    }
    return measureNumberPlacementEnum;
}

// Built from SymId on first read, like the rest; the cost of building it falls on whichever script
// reads SymId first.
Enum* PluginAPI::get_symIdEnum()
{
    static Enum* symIdEnum = nullptr;
    if (!symIdEnum) {
        symIdEnum = makeEnum("SymId");
    }
    return symIdEnum;
}

// The one getter that does not use makeEnum: it builds its Enum from Qt meta-object enumerators
// instead of a name lookup.
Enum* PluginAPI::get_cursorEnum()
{
    static Enum* cursorEnum = nullptr;
    if (!cursorEnum) {
        // Cursor's static meta-object is the source, so the values come from the enumerators that
        // class declares to Qt.
        const QMetaObject& mo = Cursor::staticMetaObject;
        // indexOfEnumerator returns -1 for a name the meta-object lacks, and
        // QMetaObject::enumerator(-1) gives an invalid QMetaEnum; both names must stay declared on
        // Cursor.
        cursorEnum = new Enum(mo.enumerator(mo.indexOfEnumerator("RewindMode")));
        // Merges a second enumerator into the same object, so Cursor's RewindMode and
        // InputStateMode values are all read through one Cursor property.
        cursorEnum->add(mo.enumerator(mo.indexOfEnumerator("InputStateMode")));
        // Freezing comes after add, because the second enumerator has to be merged in first.
        cursorEnum->freeze();
    }
    // Later calls return this merged, frozen object without touching the meta-object again.
    return cursorEnum;
}

}
