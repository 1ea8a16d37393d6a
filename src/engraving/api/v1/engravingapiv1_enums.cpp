// Generated: the script API object's enumeration properties, the root object's shared ones.

#include "engravingapiv1.h"

#include "qmlpluginapi.h"

namespace tes::engraving::apiv1 {
// Every getter in this file takes the same two steps: first api(), with its result discarded, then
// the root class's static getter of the same name. The first step matters only when nothing is
// installed, because it then makes and keeps an own root before the enumeration is read.
Enum* EngravingApiV1::get_accidentalTypeEnum() const
{
    // When an installed root has been destroyed, api() returns null and makes nothing, yet the
    // static getter below is still called. Unlike the forwarded scalar properties, this getter has
    // no fallback path.
    api();
    return PluginAPI::get_accidentalTypeEnum();
}

// Backs AccidentalBracket. Nothing is cached in this object, so each read repeats both steps.
Enum* EngravingApiV1::get_accidentalBracketEnum() const
{
    api();
    return PluginAPI::get_accidentalBracketEnum();
}

Enum* EngravingApiV1::get_ornamentStyleEnum() const
{
    api();
    return PluginAPI::get_ornamentStyleEnum();
}

Enum* EngravingApiV1::get_alignEnum() const
{
    api();
    return PluginAPI::get_alignEnum();
}

Enum* EngravingApiV1::get_placementEnum() const
{
    api();
    return PluginAPI::get_placementEnum();
}

Enum* EngravingApiV1::get_placementHEnum() const
{
    api();
    return PluginAPI::get_placementHEnum();
}

Enum* EngravingApiV1::get_textPlaceEnum() const
{
    api();
    return PluginAPI::get_textPlaceEnum();
}

Enum* EngravingApiV1::get_directionEnum() const
{
    api();
    return PluginAPI::get_directionEnum();
}

// Backs DirectionH, with the getter named the same way apart from the lowered first letter.
Enum* EngravingApiV1::get_directionHEnum() const
{
    api();
    return PluginAPI::get_directionHEnum();
}

Enum* EngravingApiV1::get_orientationEnum() const
{
    api();
    return PluginAPI::get_orientationEnum();
}

Enum* EngravingApiV1::get_autoOnOffEnum() const
{
    api();
    return PluginAPI::get_autoOnOffEnum();
}

Enum* EngravingApiV1::get_autoCustomHideEnum() const
{
    api();
    return PluginAPI::get_autoCustomHideEnum();
}

Enum* EngravingApiV1::get_voiceAssignmentEnum() const
{
    api();
    return PluginAPI::get_voiceAssignmentEnum();
}

Enum* EngravingApiV1::get_spacerTypeEnum() const
{
    api();
    return PluginAPI::get_spacerTypeEnum();
}

Enum* EngravingApiV1::get_layoutBreakTypeEnum() const
{
    api();
    return PluginAPI::get_layoutBreakTypeEnum();
}

// Backs DurationType; here property and getter share a name, unlike Beam or Segment, whose
// property names drop part of the getter's.
Enum* EngravingApiV1::get_durationTypeEnum() const
{
    api();
    return PluginAPI::get_durationTypeEnum();
}

Enum* EngravingApiV1::get_noteValueTypeEnum() const
{
    api();
    return PluginAPI::get_noteValueTypeEnum();
}

// Backs Beam; the root getter is named for beam modes, so follow the getter name, not the property
// name, when tracing it.
Enum* EngravingApiV1::get_beamModeEnum() const
{
    api();
    return PluginAPI::get_beamModeEnum();
}

Enum* EngravingApiV1::get_glissandoTypeEnum() const
{
    api();
    return PluginAPI::get_glissandoTypeEnum();
}

Enum* EngravingApiV1::get_glissandoStyleEnum() const
{
    api();
    return PluginAPI::get_glissandoStyleEnum();
}

Enum* EngravingApiV1::get_harmonyTypeEnum() const
{
    api();
    return PluginAPI::get_harmonyTypeEnum();
}

Enum* EngravingApiV1::get_harmonyVoicingEnum() const
{
    api();
    return PluginAPI::get_harmonyVoicingEnum();
}

// Backs HDuration; only the H is lowered in the getter name.
Enum* EngravingApiV1::get_hDurationEnum() const
{
    api();
    return PluginAPI::get_hDurationEnum();
}

Enum* EngravingApiV1::get_frameTypeEnum() const
{
    api();
    return PluginAPI::get_frameTypeEnum();
}

Enum* EngravingApiV1::get_verticalAlignmentEnum() const
{
    api();
    return PluginAPI::get_verticalAlignmentEnum();
}

Enum* EngravingApiV1::get_tremoloBarTypeEnum() const
{
    api();
    return PluginAPI::get_tremoloBarTypeEnum();
}

Enum* EngravingApiV1::get_preferSharpFlatEnum() const
{
    api();
    return PluginAPI::get_preferSharpFlatEnum();
}

Enum* EngravingApiV1::get_noteHeadTypeEnum() const
{
    api();
    return PluginAPI::get_noteHeadTypeEnum();
}

Enum* EngravingApiV1::get_noteHeadSchemeEnum() const
{
    api();
    return PluginAPI::get_noteHeadSchemeEnum();
}

Enum* EngravingApiV1::get_noteHeadGroupEnum() const
{
    api();
    return PluginAPI::get_noteHeadGroupEnum();
}

Enum* EngravingApiV1::get_noteTypeEnum() const
{
    api();
    return PluginAPI::get_noteTypeEnum();
}

Enum* EngravingApiV1::get_playEventTypeEnum() const
{
    api();
    return PluginAPI::get_playEventTypeEnum();
}

// Backs Segment, through the segment-type getter of the root class.
Enum* EngravingApiV1::get_segmentTypeEnum() const
{
    api();
    return PluginAPI::get_segmentTypeEnum();
}

Enum* EngravingApiV1::get_barLineTypeEnum() const
{
    api();
    return PluginAPI::get_barLineTypeEnum();
}

// Backs Tid; the name is used as it stands on both sides.
Enum* EngravingApiV1::get_tidEnum() const
{
    api();
    return PluginAPI::get_tidEnum();
}

// Backs Lyrics, through the syllabic getter.
Enum* EngravingApiV1::get_lyricsSyllabicEnum() const
{
    api();
    return PluginAPI::get_lyricsSyllabicEnum();
}

// Backs Spanner, through the anchor getter.
Enum* EngravingApiV1::get_spannerAnchorEnum() const
{
    api();
    return PluginAPI::get_spannerAnchorEnum();
}

// Backs MMRestRangeBracketType; the getter lowers only its first letter, leaving the second M
// upper case.
Enum* EngravingApiV1::get_mMRestRangeBracketTypeEnum() const
{
    api();
    return PluginAPI::get_mMRestRangeBracketTypeEnum();
}

Enum* EngravingApiV1::get_tupletNumberTypeEnum() const
{
    api();
    return PluginAPI::get_tupletNumberTypeEnum();
}

Enum* EngravingApiV1::get_tupletBracketTypeEnum() const
{
    api();
    return PluginAPI::get_tupletBracketTypeEnum();
}

Enum* EngravingApiV1::get_tripletFeelTypeEnum() const
{
    api();
    return PluginAPI::get_tripletFeelTypeEnum();
}

Enum* EngravingApiV1::get_guitarBendTypeEnum() const
{
    api();
    return PluginAPI::get_guitarBendTypeEnum();
}

Enum* EngravingApiV1::get_guitarBendShowHoldLineEnum() const
{
    api();
    return PluginAPI::get_guitarBendShowHoldLineEnum();
}

Enum* EngravingApiV1::get_clefTypeEnum() const
{
    api();
    return PluginAPI::get_clefTypeEnum();
}

Enum* EngravingApiV1::get_clefToBarlinePositionEnum() const
{
    api();
    return PluginAPI::get_clefToBarlinePositionEnum();
}

Enum* EngravingApiV1::get_dynamicTypeEnum() const
{
    api();
    return PluginAPI::get_dynamicTypeEnum();
}

Enum* EngravingApiV1::get_dynamicSpeedEnum() const
{
    api();
    return PluginAPI::get_dynamicSpeedEnum();
}

Enum* EngravingApiV1::get_lineTypeEnum() const
{
    api();
    return PluginAPI::get_lineTypeEnum();
}

Enum* EngravingApiV1::get_hookTypeEnum() const
{
    api();
    return PluginAPI::get_hookTypeEnum();
}

Enum* EngravingApiV1::get_keyModeEnum() const
{
    api();
    return PluginAPI::get_keyModeEnum();
}

Enum* EngravingApiV1::get_arpeggioTypeEnum() const
{
    api();
    return PluginAPI::get_arpeggioTypeEnum();
}

Enum* EngravingApiV1::get_intervalStepEnum() const
{
    api();
    return PluginAPI::get_intervalStepEnum();
}

Enum* EngravingApiV1::get_intervalTypeEnum() const
{
    api();
    return PluginAPI::get_intervalTypeEnum();
}

Enum* EngravingApiV1::get_instrumentLabelVisibilityEnum() const
{
    api();
    return PluginAPI::get_instrumentLabelVisibilityEnum();
}

Enum* EngravingApiV1::get_ornamentShowAccidentalEnum() const
{
    api();
    return PluginAPI::get_ornamentShowAccidentalEnum();
}

Enum* EngravingApiV1::get_partialSpannerDirectionEnum() const
{
    api();
    return PluginAPI::get_partialSpannerDirectionEnum();
}

Enum* EngravingApiV1::get_chordStylePresetEnum() const
{
    api();
    return PluginAPI::get_chordStylePresetEnum();
}

Enum* EngravingApiV1::get_playingTechniqueTypeEnum() const
{
    api();
    return PluginAPI::get_playingTechniqueTypeEnum();
}

Enum* EngravingApiV1::get_gradualTempoChangeTypeEnum() const
{
    api();
    return PluginAPI::get_gradualTempoChangeTypeEnum();
}

Enum* EngravingApiV1::get_changeMethodEnum() const
{
    api();
    return PluginAPI::get_changeMethodEnum();
}

Enum* EngravingApiV1::get_changeDirectionEnum() const
{
    api();
    return PluginAPI::get_changeDirectionEnum();
}

Enum* EngravingApiV1::get_accidentalRoleEnum() const
{
    api();
    return PluginAPI::get_accidentalRoleEnum();
}

Enum* EngravingApiV1::get_accidentalValEnum() const
{
    api();
    return PluginAPI::get_accidentalValEnum();
}

Enum* EngravingApiV1::get_fermataTypeEnum() const
{
    api();
    return PluginAPI::get_fermataTypeEnum();
}

Enum* EngravingApiV1::get_chordLineTypeEnum() const
{
    api();
    return PluginAPI::get_chordLineTypeEnum();
}

Enum* EngravingApiV1::get_slurStyleTypeEnum() const
{
    api();
    return PluginAPI::get_slurStyleTypeEnum();
}

Enum* EngravingApiV1::get_tremoloTypeEnum() const
{
    api();
    return PluginAPI::get_tremoloTypeEnum();
}

Enum* EngravingApiV1::get_tremoloChordTypeEnum() const
{
    api();
    return PluginAPI::get_tremoloChordTypeEnum();
}

Enum* EngravingApiV1::get_bracketTypeEnum() const
{
    api();
    return PluginAPI::get_bracketTypeEnum();
}

Enum* EngravingApiV1::get_jumpTypeEnum() const
{
    api();
    return PluginAPI::get_jumpTypeEnum();
}

Enum* EngravingApiV1::get_markerTypeEnum() const
{
    api();
    return PluginAPI::get_markerTypeEnum();
}

Enum* EngravingApiV1::get_measureNumberModeEnum() const
{
    api();
    return PluginAPI::get_measureNumberModeEnum();
}

Enum* EngravingApiV1::get_staffGroupEnum() const
{
    api();
    return PluginAPI::get_staffGroupEnum();
}

Enum* EngravingApiV1::get_ottavaTypeEnum() const
{
    api();
    return PluginAPI::get_ottavaTypeEnum();
}

Enum* EngravingApiV1::get_hairpinTypeEnum() const
{
    api();
    return PluginAPI::get_hairpinTypeEnum();
}

Enum* EngravingApiV1::get_trillTypeEnum() const
{
    api();
    return PluginAPI::get_trillTypeEnum();
}

Enum* EngravingApiV1::get_vibratoTypeEnum() const
{
    api();
    return PluginAPI::get_vibratoTypeEnum();
}

Enum* EngravingApiV1::get_articulationTextTypeEnum() const
{
    api();
    return PluginAPI::get_articulationTextTypeEnum();
}

Enum* EngravingApiV1::get_lyricsDashSystemStartEnum() const
{
    api();
    return PluginAPI::get_lyricsDashSystemStartEnum();
}

Enum* EngravingApiV1::get_noteLineEndPlacementEnum() const
{
    api();
    return PluginAPI::get_noteLineEndPlacementEnum();
}

Enum* EngravingApiV1::get_spannerSegmentTypeEnum() const
{
    api();
    return PluginAPI::get_spannerSegmentTypeEnum();
}

Enum* EngravingApiV1::get_tiePlacementEnum() const
{
    api();
    return PluginAPI::get_tiePlacementEnum();
}

Enum* EngravingApiV1::get_tieDotsPlacementEnum() const
{
    api();
    return PluginAPI::get_tieDotsPlacementEnum();
}

Enum* EngravingApiV1::get_timeSigTypeEnum() const
{
    api();
    return PluginAPI::get_timeSigTypeEnum();
}

Enum* EngravingApiV1::get_timeSigPlacementEnum() const
{
    api();
    return PluginAPI::get_timeSigPlacementEnum();
}

Enum* EngravingApiV1::get_timeSigStyleEnum() const
{
    api();
    return PluginAPI::get_timeSigStyleEnum();
}

Enum* EngravingApiV1::get_timeSigVSMarginEnum() const
{
    api();
    return PluginAPI::get_timeSigVSMarginEnum();
}

Enum* EngravingApiV1::get_noteSpellingTypeEnum() const
{
    api();
    return PluginAPI::get_noteSpellingTypeEnum();
}

// Backs Key.
Enum* EngravingApiV1::get_keyEnum() const
{
    api();
    return PluginAPI::get_keyEnum();
}

Enum* EngravingApiV1::get_updateModeEnum() const
{
    api();
    return PluginAPI::get_updateModeEnum();
}

Enum* EngravingApiV1::get_layoutFlagEnum() const
{
    api();
    return PluginAPI::get_layoutFlagEnum();
}

Enum* EngravingApiV1::get_layoutModeEnum() const
{
    api();
    return PluginAPI::get_layoutModeEnum();
}

Enum* EngravingApiV1::get_tappingHandEnum() const
{
    api();
    return PluginAPI::get_tappingHandEnum();
}

// Backs LHTappingSymbol; only the L is lowered in the getter name, as with the RH getter below.
Enum* EngravingApiV1::get_lHTappingSymbolEnum() const
{
    api();
    return PluginAPI::get_lHTappingSymbolEnum();
}

Enum* EngravingApiV1::get_rHTappingSymbolEnum() const
{
    api();
    return PluginAPI::get_rHTappingSymbolEnum();
}

Enum* EngravingApiV1::get_lHTappingShowItemsEnum() const
{
    api();
    return PluginAPI::get_lHTappingShowItemsEnum();
}

Enum* EngravingApiV1::get_parenthesesModeEnum() const
{
    api();
    return PluginAPI::get_parenthesesModeEnum();
}

Enum* EngravingApiV1::get_repeatPlayCountPresetEnum() const
{
    api();
    return PluginAPI::get_repeatPlayCountPresetEnum();
}

Enum* EngravingApiV1::get_measureNumberPlacementEnum() const
{
    api();
    return PluginAPI::get_measureNumberPlacementEnum();
}

// Backs SymId and takes the same two steps with no extra handling.
Enum* EngravingApiV1::get_symIdEnum() const
{
    api();
    return PluginAPI::get_symIdEnum();
}

// The last generated getter, backing Cursor. A new enumeration is added in this same form,
// together with its declaration and Q_PROPERTY line in the header.
Enum* EngravingApiV1::get_cursorEnum() const
{
    // Without this call, a script that reads only enumeration properties would never cause an own
    // root to be made, and a later forwarded call would be the first to make it.
    api();
    return PluginAPI::get_cursorEnum();
}

}
