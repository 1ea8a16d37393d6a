/*
 * Declares the engraving script API object, which offers read-only properties for timing,
 * versions, screen resolution, the current score and many enumeration objects. It also offers
 * invokable methods for scores, elements, logging, fractions and intervals. All of these reach a
 * PluginAPI root through api(), which chooses between a non-owning tracked pointer to an installed
 * root and an owned one made on demand. The enumeration getters are declared here but defined in a
 * separate source file, and setup exposes the same surface on a given script value.
 */
#pragma once

#include <memory>

#include <QJSValue>
#include <QPointer>

#include "global/api/apiobject.h"
#include "extensions/api/v1/iapiv1object.h"

#include "enums.h"

namespace tes::engraving::apiv1 {
// These are only forward declarations; the Q_MOC_INCLUDE lines give the meta-object code the
// element and score headers it needs for the property and argument types below.
class EngravingItem;
class Fraction;
class IntervalWrapper;
class OrnamentIntervalWrapper;
class PluginAPI;
class Score;
Q_MOC_INCLUDE("engraving/api/v1/elements.h")
Q_MOC_INCLUDE("engraving/api/v1/score.h")

//! The engraving script API, one object per script engine. It reaches the plugin API
//! through a root object: the one a plugin's setup installs, or one it makes itself.
class EngravingApiV1 : public orva::api::ApiObject, public orva::extensions::apiv1::IApiV1Object
{
    Q_OBJECT
    Q_INTERFACES(orva::extensions::apiv1::IApiV1Object)

    Q_PROPERTY(int division READ division CONSTANT)
    Q_PROPERTY(int quenorVersion READ quenorVersion CONSTANT)
    Q_PROPERTY(int quenorMajorVersion READ quenorMajorVersion CONSTANT)
    Q_PROPERTY(int quenorMinorVersion READ quenorMinorVersion CONSTANT)
    Q_PROPERTY(int quenorUpdateVersion READ quenorUpdateVersion CONSTANT)
    Q_PROPERTY(qreal quenorDPI READ quenorDPI CONSTANT)
    Q_PROPERTY(tes::engraving::apiv1::Score* curScore READ curScore CONSTANT)
    Q_PROPERTY(QJSValue Element READ getElement CONSTANT)
    Q_PROPERTY(QJSValue TextStyleType READ getTextStyleType CONSTANT)

public:
    // The engine is bound through the base class, and no root object is made or installed here, so
    // the first forwarded read decides between setApi's root and an own one.
    explicit EngravingApiV1(orva::api::IApiEngine* e);
    // Defined in the source file, where PluginAPI is a complete type, because std::unique_ptr must
    // see the full type to delete the own root.
    ~EngravingApiV1() override;

    //! Installs a root object owned elsewhere; it is never deleted here.
    void setApi(PluginAPI* api);
    //! The installed root object, else one made (and owned) here on first use; null when
    //! an installed one has been destroyed since.
    PluginAPI* api() const;

    // All scalar properties here are CONSTANT, so they have no change signal, and each read runs
    // the getter again. This one gives 0 when api() is null.
    int division() const;
    // Each version part also gives 0 when there is no root, so a script cannot tell that case from
    // a real zero.
    int quenorVersion() const;
    int quenorMajorVersion() const;
    int quenorMinorVersion() const;
    int quenorUpdateVersion() const;
    // 0.0 when there is no root.
    qreal quenorDPI() const;
    // Null when an installed root has been destroyed; otherwise whatever the root returns.
    Score* curScore() const;

    //! The element types as a frozen script object: numbers under script API version 1,
    //! key names otherwise. A new object on every read.
    QJSValue getElement() const;
    // Built like Element but from the text style enumeration, also new on every read and following
    // the same version rule.
    QJSValue getTextStyleType() const;

    // BEGIN generated enumeration properties
    Q_PROPERTY(tes::engraving::apiv1::Enum* Accidental READ get_accidentalTypeEnum CONSTANT)
    Q_PROPERTY(tes::engraving::apiv1::Enum* AccidentalBracket READ get_accidentalBracketEnum CONSTANT)
    Q_PROPERTY(tes::engraving::apiv1::Enum* OrnamentStyle READ get_ornamentStyleEnum CONSTANT)
    Q_PROPERTY(tes::engraving::apiv1::Enum* Align READ get_alignEnum CONSTANT)
    Q_PROPERTY(tes::engraving::apiv1::Enum* Placement READ get_placementEnum CONSTANT)
    Q_PROPERTY(tes::engraving::apiv1::Enum* PlacementH READ get_placementHEnum CONSTANT)
    Q_PROPERTY(tes::engraving::apiv1::Enum* TextPlace READ get_textPlaceEnum CONSTANT)
    Q_PROPERTY(tes::engraving::apiv1::Enum* Direction READ get_directionEnum CONSTANT)
    Q_PROPERTY(tes::engraving::apiv1::Enum* DirectionH READ get_directionHEnum CONSTANT)
    Q_PROPERTY(tes::engraving::apiv1::Enum* Orientation READ get_orientationEnum CONSTANT)
    Q_PROPERTY(tes::engraving::apiv1::Enum* AutoOnOff READ get_autoOnOffEnum CONSTANT)
    Q_PROPERTY(tes::engraving::apiv1::Enum* AutoCustomHide READ get_autoCustomHideEnum CONSTANT)
    Q_PROPERTY(tes::engraving::apiv1::Enum* VoiceAssignment READ get_voiceAssignmentEnum CONSTANT)
    Q_PROPERTY(tes::engraving::apiv1::Enum* SpacerType READ get_spacerTypeEnum CONSTANT)
    Q_PROPERTY(tes::engraving::apiv1::Enum* LayoutBreak READ get_layoutBreakTypeEnum CONSTANT)
    Q_PROPERTY(tes::engraving::apiv1::Enum* DurationType READ get_durationTypeEnum CONSTANT)
    Q_PROPERTY(tes::engraving::apiv1::Enum* NoteValueType READ get_noteValueTypeEnum CONSTANT)
    Q_PROPERTY(tes::engraving::apiv1::Enum* Beam READ get_beamModeEnum CONSTANT)
    Q_PROPERTY(tes::engraving::apiv1::Enum* Glissando READ get_glissandoTypeEnum CONSTANT)
    Q_PROPERTY(tes::engraving::apiv1::Enum* GlissandoStyle READ get_glissandoStyleEnum CONSTANT)
    Q_PROPERTY(tes::engraving::apiv1::Enum* HarmonyType READ get_harmonyTypeEnum CONSTANT)
    Q_PROPERTY(tes::engraving::apiv1::Enum* HarmonyVoicing READ get_harmonyVoicingEnum CONSTANT)
    Q_PROPERTY(tes::engraving::apiv1::Enum* HDuration READ get_hDurationEnum CONSTANT)
    Q_PROPERTY(tes::engraving::apiv1::Enum* FrameType READ get_frameTypeEnum CONSTANT)
    Q_PROPERTY(tes::engraving::apiv1::Enum* VerticalAlignment READ get_verticalAlignmentEnum CONSTANT)
    Q_PROPERTY(tes::engraving::apiv1::Enum* TremoloBarType READ get_tremoloBarTypeEnum CONSTANT)
    Q_PROPERTY(tes::engraving::apiv1::Enum* PreferSharpFlat READ get_preferSharpFlatEnum CONSTANT)
    Q_PROPERTY(tes::engraving::apiv1::Enum* NoteHeadType READ get_noteHeadTypeEnum CONSTANT)
    Q_PROPERTY(tes::engraving::apiv1::Enum* NoteHeadScheme READ get_noteHeadSchemeEnum CONSTANT)
    Q_PROPERTY(tes::engraving::apiv1::Enum* NoteHeadGroup READ get_noteHeadGroupEnum CONSTANT)
    Q_PROPERTY(tes::engraving::apiv1::Enum* NoteType READ get_noteTypeEnum CONSTANT)
    Q_PROPERTY(tes::engraving::apiv1::Enum* PlayEventType READ get_playEventTypeEnum CONSTANT)
    Q_PROPERTY(tes::engraving::apiv1::Enum* Segment READ get_segmentTypeEnum CONSTANT)
    Q_PROPERTY(tes::engraving::apiv1::Enum* BarLineType READ get_barLineTypeEnum CONSTANT)
    Q_PROPERTY(tes::engraving::apiv1::Enum* Tid READ get_tidEnum CONSTANT)
    Q_PROPERTY(tes::engraving::apiv1::Enum* Lyrics READ get_lyricsSyllabicEnum CONSTANT)
    Q_PROPERTY(tes::engraving::apiv1::Enum* Spanner READ get_spannerAnchorEnum CONSTANT)
    Q_PROPERTY(tes::engraving::apiv1::Enum* MMRestRangeBracketType READ get_mMRestRangeBracketTypeEnum CONSTANT)
    Q_PROPERTY(tes::engraving::apiv1::Enum* TupletNumberType READ get_tupletNumberTypeEnum CONSTANT)
    Q_PROPERTY(tes::engraving::apiv1::Enum* TupletBracketType READ get_tupletBracketTypeEnum CONSTANT)
    Q_PROPERTY(tes::engraving::apiv1::Enum* TripletFeelType READ get_tripletFeelTypeEnum CONSTANT)
    Q_PROPERTY(tes::engraving::apiv1::Enum* GuitarBendType READ get_guitarBendTypeEnum CONSTANT)
    Q_PROPERTY(tes::engraving::apiv1::Enum* GuitarBendShowHoldLine READ get_guitarBendShowHoldLineEnum CONSTANT)
    Q_PROPERTY(tes::engraving::apiv1::Enum* ClefType READ get_clefTypeEnum CONSTANT)
    Q_PROPERTY(tes::engraving::apiv1::Enum* ClefToBarlinePosition READ get_clefToBarlinePositionEnum CONSTANT)
    Q_PROPERTY(tes::engraving::apiv1::Enum* DynamicType READ get_dynamicTypeEnum CONSTANT)
    Q_PROPERTY(tes::engraving::apiv1::Enum* DynamicSpeed READ get_dynamicSpeedEnum CONSTANT)
    Q_PROPERTY(tes::engraving::apiv1::Enum* LineType READ get_lineTypeEnum CONSTANT)
    Q_PROPERTY(tes::engraving::apiv1::Enum* HookType READ get_hookTypeEnum CONSTANT)
    Q_PROPERTY(tes::engraving::apiv1::Enum* KeyMode READ get_keyModeEnum CONSTANT)
    Q_PROPERTY(tes::engraving::apiv1::Enum* ArpeggioType READ get_arpeggioTypeEnum CONSTANT)
    Q_PROPERTY(tes::engraving::apiv1::Enum* IntervalStep READ get_intervalStepEnum CONSTANT)
    Q_PROPERTY(tes::engraving::apiv1::Enum* IntervalType READ get_intervalTypeEnum CONSTANT)
    Q_PROPERTY(tes::engraving::apiv1::Enum* InstrumentLabelVisibility READ get_instrumentLabelVisibilityEnum CONSTANT)
    Q_PROPERTY(tes::engraving::apiv1::Enum* OrnamentShowAccidental READ get_ornamentShowAccidentalEnum CONSTANT)
    Q_PROPERTY(tes::engraving::apiv1::Enum* PartialSpannerDirection READ get_partialSpannerDirectionEnum CONSTANT)
    Q_PROPERTY(tes::engraving::apiv1::Enum* ChordStylePreset READ get_chordStylePresetEnum CONSTANT)
    Q_PROPERTY(tes::engraving::apiv1::Enum* PlayingTechniqueType READ get_playingTechniqueTypeEnum CONSTANT)
    Q_PROPERTY(tes::engraving::apiv1::Enum* GradualTempoChangeType READ get_gradualTempoChangeTypeEnum CONSTANT)
    Q_PROPERTY(tes::engraving::apiv1::Enum* ChangeMethod READ get_changeMethodEnum CONSTANT)
    Q_PROPERTY(tes::engraving::apiv1::Enum* ChangeDirection READ get_changeDirectionEnum CONSTANT)
    Q_PROPERTY(tes::engraving::apiv1::Enum* AccidentalRole READ get_accidentalRoleEnum CONSTANT)
    Q_PROPERTY(tes::engraving::apiv1::Enum* AccidentalVal READ get_accidentalValEnum CONSTANT)
    Q_PROPERTY(tes::engraving::apiv1::Enum* FermataType READ get_fermataTypeEnum CONSTANT)
    Q_PROPERTY(tes::engraving::apiv1::Enum* ChordLineType READ get_chordLineTypeEnum CONSTANT)
    Q_PROPERTY(tes::engraving::apiv1::Enum* SlurStyleType READ get_slurStyleTypeEnum CONSTANT)
    Q_PROPERTY(tes::engraving::apiv1::Enum* TremoloType READ get_tremoloTypeEnum CONSTANT)
    Q_PROPERTY(tes::engraving::apiv1::Enum* TremoloChordType READ get_tremoloChordTypeEnum CONSTANT)
    Q_PROPERTY(tes::engraving::apiv1::Enum* BracketType READ get_bracketTypeEnum CONSTANT)
    Q_PROPERTY(tes::engraving::apiv1::Enum* JumpType READ get_jumpTypeEnum CONSTANT)
    Q_PROPERTY(tes::engraving::apiv1::Enum* MarkerType READ get_markerTypeEnum CONSTANT)
    Q_PROPERTY(tes::engraving::apiv1::Enum* MeasureNumberMode READ get_measureNumberModeEnum CONSTANT)
    Q_PROPERTY(tes::engraving::apiv1::Enum* StaffGroup READ get_staffGroupEnum CONSTANT)
    Q_PROPERTY(tes::engraving::apiv1::Enum* OttavaType READ get_ottavaTypeEnum CONSTANT)
    Q_PROPERTY(tes::engraving::apiv1::Enum* HairpinType READ get_hairpinTypeEnum CONSTANT)
    Q_PROPERTY(tes::engraving::apiv1::Enum* TrillType READ get_trillTypeEnum CONSTANT)
    Q_PROPERTY(tes::engraving::apiv1::Enum* VibratoType READ get_vibratoTypeEnum CONSTANT)
    Q_PROPERTY(tes::engraving::apiv1::Enum* ArticulationTextType READ get_articulationTextTypeEnum CONSTANT)
    Q_PROPERTY(tes::engraving::apiv1::Enum* LyricsDashSystemStart READ get_lyricsDashSystemStartEnum CONSTANT)
    Q_PROPERTY(tes::engraving::apiv1::Enum* NoteLineEndPlacement READ get_noteLineEndPlacementEnum CONSTANT)
    Q_PROPERTY(tes::engraving::apiv1::Enum* SpannerSegmentType READ get_spannerSegmentTypeEnum CONSTANT)
    Q_PROPERTY(tes::engraving::apiv1::Enum* TiePlacement READ get_tiePlacementEnum CONSTANT)
    Q_PROPERTY(tes::engraving::apiv1::Enum* TieDotsPlacement READ get_tieDotsPlacementEnum CONSTANT)
    Q_PROPERTY(tes::engraving::apiv1::Enum* TimeSigType READ get_timeSigTypeEnum CONSTANT)
    Q_PROPERTY(tes::engraving::apiv1::Enum* TimeSigPlacement READ get_timeSigPlacementEnum CONSTANT)
    Q_PROPERTY(tes::engraving::apiv1::Enum* TimeSigStyle READ get_timeSigStyleEnum CONSTANT)
    Q_PROPERTY(tes::engraving::apiv1::Enum* TimeSigVSMargin READ get_timeSigVSMarginEnum CONSTANT)
    Q_PROPERTY(tes::engraving::apiv1::Enum* NoteSpellingType READ get_noteSpellingTypeEnum CONSTANT)
    Q_PROPERTY(tes::engraving::apiv1::Enum* Key READ get_keyEnum CONSTANT)
    Q_PROPERTY(tes::engraving::apiv1::Enum* UpdateMode READ get_updateModeEnum CONSTANT)
    Q_PROPERTY(tes::engraving::apiv1::Enum* LayoutFlag READ get_layoutFlagEnum CONSTANT)
    Q_PROPERTY(tes::engraving::apiv1::Enum* LayoutMode READ get_layoutModeEnum CONSTANT)
    Q_PROPERTY(tes::engraving::apiv1::Enum* TappingHand READ get_tappingHandEnum CONSTANT)
    Q_PROPERTY(tes::engraving::apiv1::Enum* LHTappingSymbol READ get_lHTappingSymbolEnum CONSTANT)
    Q_PROPERTY(tes::engraving::apiv1::Enum* RHTappingSymbol READ get_rHTappingSymbolEnum CONSTANT)
    Q_PROPERTY(tes::engraving::apiv1::Enum* LHTappingShowItems READ get_lHTappingShowItemsEnum CONSTANT)
    Q_PROPERTY(tes::engraving::apiv1::Enum* ParenthesesMode READ get_parenthesesModeEnum CONSTANT)
    Q_PROPERTY(tes::engraving::apiv1::Enum* RepeatPlayCountPreset READ get_repeatPlayCountPresetEnum CONSTANT)
    Q_PROPERTY(tes::engraving::apiv1::Enum* MeasureNumberPlacement READ get_measureNumberPlacementEnum CONSTANT)
    Q_PROPERTY(tes::engraving::apiv1::Enum* SymId READ get_symIdEnum CONSTANT)
    Q_PROPERTY(tes::engraving::apiv1::Enum* Cursor READ get_cursorEnum CONSTANT)

    Enum* get_accidentalTypeEnum() const;
    // Each getter here backs one Q_PROPERTY of the list above, in the same order, and returns an
    // Enum pointer rather than the QJSValue that Element and TextStyleType give. A property name
    // can differ from its getter: Accidental reads get_accidentalTypeEnum. Adding an enumeration
    // takes a Q_PROPERTY line, a declaration here and a definition in the enumeration source file.
    Enum* get_accidentalBracketEnum() const;
    Enum* get_ornamentStyleEnum() const;
    Enum* get_alignEnum() const;
    Enum* get_placementEnum() const;
    Enum* get_placementHEnum() const;
    Enum* get_textPlaceEnum() const;
    Enum* get_directionEnum() const;
    Enum* get_directionHEnum() const;
    Enum* get_orientationEnum() const;
    Enum* get_autoOnOffEnum() const;
    Enum* get_autoCustomHideEnum() const;
    Enum* get_voiceAssignmentEnum() const;
    Enum* get_spacerTypeEnum() const;
    // Backs LayoutBreak.
    Enum* get_layoutBreakTypeEnum() const;
    Enum* get_durationTypeEnum() const;
    Enum* get_noteValueTypeEnum() const;
    // Backs Beam.
    Enum* get_beamModeEnum() const;
    Enum* get_glissandoTypeEnum() const;
    Enum* get_glissandoStyleEnum() const;
    Enum* get_harmonyTypeEnum() const;
    Enum* get_harmonyVoicingEnum() const;
    // Backs HDuration; only its first letter is lowered in the getter name, as with the MMRest, LH
    // and RH getters.
    Enum* get_hDurationEnum() const;
    Enum* get_frameTypeEnum() const;
    Enum* get_verticalAlignmentEnum() const;
    Enum* get_tremoloBarTypeEnum() const;
    Enum* get_preferSharpFlatEnum() const;
    Enum* get_noteHeadTypeEnum() const;
    Enum* get_noteHeadSchemeEnum() const;
    Enum* get_noteHeadGroupEnum() const;
    Enum* get_noteTypeEnum() const;
    Enum* get_playEventTypeEnum() const;
    // Backs Segment.
    Enum* get_segmentTypeEnum() const;
    Enum* get_barLineTypeEnum() const;
    // Backs Tid, with the name used as it stands on both sides.
    Enum* get_tidEnum() const;
    // Backs Lyrics.
    Enum* get_lyricsSyllabicEnum() const;
    // Backs Spanner.
    Enum* get_spannerAnchorEnum() const;
    Enum* get_mMRestRangeBracketTypeEnum() const;
    Enum* get_tupletNumberTypeEnum() const;
    Enum* get_tupletBracketTypeEnum() const;
    Enum* get_tripletFeelTypeEnum() const;
    Enum* get_guitarBendTypeEnum() const;
    Enum* get_guitarBendShowHoldLineEnum() const;
    Enum* get_clefTypeEnum() const;
    Enum* get_clefToBarlinePositionEnum() const;
    Enum* get_dynamicTypeEnum() const;
    Enum* get_dynamicSpeedEnum() const;
    Enum* get_lineTypeEnum() const;
    Enum* get_hookTypeEnum() const;
    Enum* get_keyModeEnum() const;
    Enum* get_arpeggioTypeEnum() const;
    Enum* get_intervalStepEnum() const;
    Enum* get_intervalTypeEnum() const;
    Enum* get_instrumentLabelVisibilityEnum() const;
    Enum* get_ornamentShowAccidentalEnum() const;
    Enum* get_partialSpannerDirectionEnum() const;
    Enum* get_chordStylePresetEnum() const;
    Enum* get_playingTechniqueTypeEnum() const;
    Enum* get_gradualTempoChangeTypeEnum() const;
    Enum* get_changeMethodEnum() const;
    Enum* get_changeDirectionEnum() const;
    Enum* get_accidentalRoleEnum() const;
    Enum* get_accidentalValEnum() const;
    Enum* get_fermataTypeEnum() const;
    Enum* get_chordLineTypeEnum() const;
    Enum* get_slurStyleTypeEnum() const;
    Enum* get_tremoloTypeEnum() const;
    Enum* get_tremoloChordTypeEnum() const;
    Enum* get_bracketTypeEnum() const;
    Enum* get_jumpTypeEnum() const;
    Enum* get_markerTypeEnum() const;
    Enum* get_measureNumberModeEnum() const;
    Enum* get_staffGroupEnum() const;
    Enum* get_ottavaTypeEnum() const;
    Enum* get_hairpinTypeEnum() const;
    Enum* get_trillTypeEnum() const;
    Enum* get_vibratoTypeEnum() const;
    Enum* get_articulationTextTypeEnum() const;
    Enum* get_lyricsDashSystemStartEnum() const;
    Enum* get_noteLineEndPlacementEnum() const;
    Enum* get_spannerSegmentTypeEnum() const;
    Enum* get_tiePlacementEnum() const;
    Enum* get_tieDotsPlacementEnum() const;
    Enum* get_timeSigTypeEnum() const;
    Enum* get_timeSigPlacementEnum() const;
    Enum* get_timeSigStyleEnum() const;
    Enum* get_timeSigVSMarginEnum() const;
    Enum* get_noteSpellingTypeEnum() const;
    // Backs Key.
    Enum* get_keyEnum() const;
    Enum* get_updateModeEnum() const;
    Enum* get_layoutFlagEnum() const;
    Enum* get_layoutModeEnum() const;
    Enum* get_tappingHandEnum() const;
    Enum* get_lHTappingSymbolEnum() const;
    Enum* get_rHTappingSymbolEnum() const;
    Enum* get_lHTappingShowItemsEnum() const;
    Enum* get_parenthesesModeEnum() const;
    Enum* get_repeatPlayCountPresetEnum() const;
    Enum* get_measureNumberPlacementEnum() const;
    Enum* get_symIdEnum() const;
    // The last generated getter, backing Cursor.
    Enum* get_cursorEnum() const;
    // END generated enumeration properties

    //! Copies this object's properties (as read now) and methods onto the target.
    void setup(QJSValue target) override;

    // Each invokable passes its arguments on unchanged to the root. When there is no root, pointer
    // results are null, writeScore gives false and void methods do nothing.
    Q_INVOKABLE tes::engraving::apiv1::Score* newScore(const QString& name, const QString& part, int measures);
    // The type goes on as a plain int with no check here.
    Q_INVOKABLE tes::engraving::apiv1::EngravingItem* newElement(int type);
    // The wrapped item is not checked here; the root receives it exactly as given, null included.
    Q_INVOKABLE void removeElement(tes::engraving::apiv1::EngravingItem* wrapped);
    Q_INVOKABLE void cmd(const QString& code);
    // Scripts also get false when no root exists, not only when a write fails.
    Q_INVOKABLE bool writeScore(tes::engraving::apiv1::Score* s, const QString& name, const QString& ext);
    // noninteractive defaults to false for scripts that pass only a name.
    Q_INVOKABLE tes::engraving::apiv1::Score* readScore(const QString& name, bool noninteractive = false);
    // The score is passed on unchecked, and with no root the call is dropped silently.
    Q_INVOKABLE void closeScore(tes::engraving::apiv1::Score* s);
    // This object keeps no log state; the log methods and openLog and closeLog all go straight to
    // the root.
    Q_INVOKABLE void log(const QString& m);
    Q_INVOKABLE void logn(const QString& m);
    Q_INVOKABLE void log2(const QString& t, const QString& m);
    Q_INVOKABLE void openLog(const QString& f);
    Q_INVOKABLE void closeLog();
    // Arguments go through unchecked, a zero denominator included, and the result is null when
    // there is no root.
    Q_INVOKABLE tes::engraving::apiv1::Fraction* fraction(int numerator, int denominator) const;
    Q_INVOKABLE tes::engraving::apiv1::Fraction* fractionFromTicks(int ticks) const;
    Q_INVOKABLE tes::engraving::apiv1::OrnamentIntervalWrapper* defaultOrnamentInterval() const;
    // step and type go through as ints with no range check here.
    Q_INVOKABLE tes::engraving::apiv1::OrnamentIntervalWrapper* ornamentInterval(int step, int type) const;
    Q_INVOKABLE tes::engraving::apiv1::IntervalWrapper* interval(int diatonic, int chromatic) const;
    // Null when there is no root; o is passed on as given.
    Q_INVOKABLE tes::engraving::apiv1::IntervalWrapper* intervalFromOrnamentInterval(
        tes::engraving::apiv1::OrnamentIntervalWrapper* o) const;
    // Forwarded like the other methods; nothing in this object is reset by it.
    Q_INVOKABLE void quit();

private:
    // Shared by getElement and getTextStyleType; name goes to scriptEnum unchanged, and the value
    // form depends on the engine's API version.
    QJSValue enumObject(const char* name) const;

    // Non-owning; QPointer becomes null when the installed object is destroyed, which is how api()
    // notices that the root has gone.
    QPointer<PluginAPI> m_api;
    // Tells "never installed" apart from "installed and since destroyed", which a null m_api alone
    // cannot.
    bool m_installed = false;
    // The owned fallback root, made only when api() runs with nothing installed; it is mutable so
    // the const api() can create it.
    mutable std::unique_ptr<PluginAPI> m_ownApi;
};
}
