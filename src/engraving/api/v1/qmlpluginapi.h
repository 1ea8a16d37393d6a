/*
 * Declares the QML root item of a plugin document. Scripts set its writable metadata properties,
 * read its fixed constants and shared enumeration objects, and call its invokable methods to make
 * scores, elements, fractions and intervals, run commands and log. The host drives it through the
 * IPluginApiV1 overrides (setup with a QQmlEngine, runPlugin and closeRequest). apiEngine stays
 * null until setup succeeds, and m_setupEngine is what ties an engine back to its root for
 * forEngine. The enumeration properties are backed by static getters, so every instance in the
 * process sees the same object for each enumeration. A script's open undo transaction is held only
 * as a weak pointer, so the root never keeps an undo stack alive.
 */
#pragma once

#include <QMap>
#include <QQuickItem>
#include <QString>
#include <QVariant>

#include "global/async/channel.h"
#include "global/iapplication.h"
#include "global/modularity/contextable.h"
#include "global/modularity/inject.h"

#include "global/actions/iactionsdispatcher.h"

#include "context/iglobalcontext.h"
#include "engraving/api/iengravingpluginapihelper.h"
#include "extensions/api/v1/ipluginapiv1.h"

#include "enums.h"
#include "score.h"

// Used only through the pointers in forEngine and m_setupEngine, so a forward declaration is
// enough here.
class QJSEngine;

namespace orva::api {
// Held only as the raw pointer m_engine and returned by apiEngine, so the header needs no
// definition.
class IApiEngine;
}

namespace tes::notation {
// Passed as shared_ptr to the transaction methods and kept as a weak_ptr in m_openTransaction;
// neither needs the complete type in this header.
class INotationUndoStack;
}

namespace tes::engraving {
// The engraving model's own score, returned by currentScore. It is a different class from the
// apiv1::Score that curScore, scores and the script factories use; the two share a name across
// namespaces.
class Score;
}

namespace tes::engraving::apiv1 {
// The apiv1 types below appear only as pointers in property and invokable signatures.
class EngravingItem;
class Fraction;
class IntervalWrapper;
class OrnamentIntervalWrapper;
// Makes moc's generated code include elements.h, so the meta-object code can see the complete
// types that this header only forward-declares.
Q_MOC_INCLUDE("engraving/api/v1/elements.h")

//! The root item of a plugin document: the plugin's metadata, the application's constants,
//! the current score and the value factories scripts use.
class PluginAPI : public QQuickItem, public orva::extensions::apiv1::IPluginApiV1, public ivra::modularity::Contextable
{
    Q_OBJECT

    Q_PROPERTY(QString menuPath READ menuPath WRITE setMenuPath)
    Q_PROPERTY(QString title READ title WRITE setTitle)
    Q_PROPERTY(QString version READ version WRITE setVersion)
    Q_PROPERTY(QString description READ description WRITE setDescription)
    Q_PROPERTY(QString pluginType READ pluginType WRITE setPluginType)
    Q_PROPERTY(QString dockArea READ dockArea WRITE setDockArea)
    Q_PROPERTY(bool requiresScore READ requiresScore WRITE setRequiresScore)
    Q_PROPERTY(QString thumbnailName READ thumbnailName WRITE setThumbnailName)
    Q_PROPERTY(QString categoryCode READ categoryCode WRITE setCategoryCode)
    Q_PROPERTY(int division READ division CONSTANT)
    Q_PROPERTY(int quenorVersion READ quenorVersion CONSTANT)
    Q_PROPERTY(int quenorMajorVersion READ quenorMajorVersion CONSTANT)
    Q_PROPERTY(int quenorMinorVersion READ quenorMinorVersion CONSTANT)
    Q_PROPERTY(int quenorUpdateVersion READ quenorUpdateVersion CONSTANT)
    Q_PROPERTY(qreal quenorDPI READ quenorDPI CONSTANT)
    Q_PROPERTY(tes::engraving::apiv1::Score* curScore READ curScore CONSTANT)
    Q_PROPERTY(QQmlListProperty<tes::engraving::apiv1::Score> scores READ scores)

    ivra::modularity::ContextInject<tes::context::IGlobalContext> globalContext { this };
    // Like globalContext above, these services are declared with this item as owner, which ties
    // their lookup to the Contextable base rather than to a free global.
    ivra::modularity::ContextInject<orva::IApplication> application { this };
    ivra::modularity::ContextInject<orva::actions::IActionsDispatcher> actionsDispatcher { this };
    ivra::modularity::ContextInject<tes::engraving::IEngravingPluginAPIHelper> pluginApiHelper { this };

public:
    // The parent defaults to null, which lets the item be the root of a QML document.
    explicit PluginAPI(QQuickItem* parent = nullptr);
    ~PluginAPI() override;

    // BEGIN generated enumeration properties
    Q_PROPERTY(tes::engraving::apiv1::Enum* Element READ get_elementTypeEnum CONSTANT)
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

    static Enum* get_elementTypeEnum();
    // Each getter is static and keeps its result for the whole process. Two PluginAPI objects in
    // different engines therefore get the same Enum pointer for the same property, and no getter
    // needs an instance.
    static Enum* get_accidentalTypeEnum();
    static Enum* get_accidentalBracketEnum();
    static Enum* get_ornamentStyleEnum();
    static Enum* get_alignEnum();
    static Enum* get_placementEnum();
    static Enum* get_placementHEnum();
    static Enum* get_textPlaceEnum();
    static Enum* get_directionEnum();
    static Enum* get_directionHEnum();
    static Enum* get_orientationEnum();
    static Enum* get_autoOnOffEnum();
    static Enum* get_autoCustomHideEnum();
    static Enum* get_voiceAssignmentEnum();
    static Enum* get_spacerTypeEnum();
    static Enum* get_layoutBreakTypeEnum();
    static Enum* get_durationTypeEnum();
    // Read through the NoteValueType property; its definition builds from a script enumeration
    // named differently.
    static Enum* get_noteValueTypeEnum();
    // Exposed to QML as Beam, not BeamMode.
    static Enum* get_beamModeEnum();
    static Enum* get_glissandoTypeEnum();
    static Enum* get_glissandoStyleEnum();
    static Enum* get_harmonyTypeEnum();
    static Enum* get_harmonyVoicingEnum();
    static Enum* get_hDurationEnum();
    static Enum* get_frameTypeEnum();
    static Enum* get_verticalAlignmentEnum();
    static Enum* get_tremoloBarTypeEnum();
    static Enum* get_preferSharpFlatEnum();
    static Enum* get_noteHeadTypeEnum();
    static Enum* get_noteHeadSchemeEnum();
    static Enum* get_noteHeadGroupEnum();
    static Enum* get_noteTypeEnum();
    static Enum* get_playEventTypeEnum();
    // Backs the Segment property.
    static Enum* get_segmentTypeEnum();
    static Enum* get_barLineTypeEnum();
    static Enum* get_tidEnum();
    // Backs the Lyrics property, not one named Syllabic.
    static Enum* get_lyricsSyllabicEnum();
    // Backs the Spanner property.
    static Enum* get_spannerAnchorEnum();
    static Enum* get_mMRestRangeBracketTypeEnum();
    static Enum* get_tupletNumberTypeEnum();
    static Enum* get_tupletBracketTypeEnum();
    static Enum* get_tripletFeelTypeEnum();
    static Enum* get_guitarBendTypeEnum();
    static Enum* get_guitarBendShowHoldLineEnum();
    static Enum* get_clefTypeEnum();
    static Enum* get_clefToBarlinePositionEnum();
    static Enum* get_dynamicTypeEnum();
    static Enum* get_dynamicSpeedEnum();
    static Enum* get_lineTypeEnum();
    static Enum* get_hookTypeEnum();
    static Enum* get_keyModeEnum();
    static Enum* get_arpeggioTypeEnum();
    static Enum* get_intervalStepEnum();
    static Enum* get_intervalTypeEnum();
    static Enum* get_instrumentLabelVisibilityEnum();
    static Enum* get_ornamentShowAccidentalEnum();
    static Enum* get_partialSpannerDirectionEnum();
    static Enum* get_chordStylePresetEnum();
    static Enum* get_playingTechniqueTypeEnum();
    static Enum* get_gradualTempoChangeTypeEnum();
    static Enum* get_changeMethodEnum();
    static Enum* get_changeDirectionEnum();
    static Enum* get_accidentalRoleEnum();
    static Enum* get_accidentalValEnum();
    static Enum* get_fermataTypeEnum();
    static Enum* get_chordLineTypeEnum();
    static Enum* get_slurStyleTypeEnum();
    static Enum* get_tremoloTypeEnum();
    static Enum* get_tremoloChordTypeEnum();
    static Enum* get_bracketTypeEnum();
    static Enum* get_jumpTypeEnum();
    static Enum* get_markerTypeEnum();
    static Enum* get_measureNumberModeEnum();
    static Enum* get_staffGroupEnum();
    static Enum* get_ottavaTypeEnum();
    static Enum* get_hairpinTypeEnum();
    static Enum* get_trillTypeEnum();
    static Enum* get_vibratoTypeEnum();
    static Enum* get_articulationTextTypeEnum();
    static Enum* get_lyricsDashSystemStartEnum();
    static Enum* get_noteLineEndPlacementEnum();
    static Enum* get_spannerSegmentTypeEnum();
    static Enum* get_tiePlacementEnum();
    static Enum* get_tieDotsPlacementEnum();
    static Enum* get_timeSigTypeEnum();
    static Enum* get_timeSigPlacementEnum();
    static Enum* get_timeSigStyleEnum();
    static Enum* get_timeSigVSMarginEnum();
    static Enum* get_noteSpellingTypeEnum();
    static Enum* get_keyEnum();
    static Enum* get_updateModeEnum();
    static Enum* get_layoutFlagEnum();
    static Enum* get_layoutModeEnum();
    static Enum* get_tappingHandEnum();
    static Enum* get_lHTappingSymbolEnum();
    static Enum* get_rHTappingSymbolEnum();
    static Enum* get_lHTappingShowItemsEnum();
    static Enum* get_parenthesesModeEnum();
    static Enum* get_repeatPlayCountPresetEnum();
    static Enum* get_measureNumberPlacementEnum();
    static Enum* get_symIdEnum();
    // Unlike the others, this enumeration is not built by name from the script enumerations; its
    // definition merges two enumerators of Cursor's meta-object.
    static Enum* get_cursorEnum();
    // END generated enumeration properties

    //! Registers the plugin API's QML types, once per process.
    static void registerQmlTypes();
    //! What the engraving module's registerApi runs once installed: the QML types, the
    //! engraving script API and its two enumerations.
    static void registerEngravingApi(const std::string& moduleName);
    //! Makes the engraving module's registerApi run registerEngravingApi.
    static void installApiRegistration();

    // the host's interface
    void setup(QQmlEngine* engine) override;
    // Host entry point, kept apart from setup so a plugin can be set up without being run.
    void runPlugin() override;
    // Returned by value and backed by m_closeRequest; the closeRequested signal is a separate path
    // for QML listeners.
    ivra::async::Channel<> closeRequest() const override;

    //! The master score of the current notation, or null.
    tes::engraving::Score* currentScore() const;
    //! The engraving script API's engine, known after a successful setup.
    orva::api::IApiEngine* apiEngine() const { return m_engine; }

    // Always reads back an empty string, whatever setMenuPath was given; any effect of the setter
    // lies in its own definition.
    QString menuPath() const { return QString(); }
    void setMenuPath(const QString&);
    // The plain metadata below is stored and returned unchanged, with no validation and no change
    // signal, since the Q_PROPERTY lines declare no NOTIFY.
    QString title() const { return m_title; }
    void setTitle(const QString& s) { m_title = s; }
    QString version() const { return m_version; }
    void setVersion(const QString& s) { m_version = s; }
    QString description() const { return m_description; }
    void setDescription(const QString& s) { m_description = s; }
    QString pluginType() const { return m_pluginType; }
    void setPluginType(const QString& s) { m_pluginType = s; }
    // Same shape as menuPath: the getter ignores what setDockArea received and always returns an
    // empty string.
    QString dockArea() const { return QString(); }
    void setDockArea(const QString&);
    // Backed by m_requiresScore, which starts true, so a plugin that never sets requiresScore
    // counts as needing a score.
    bool requiresScore() const { return m_requiresScore; }
    void setRequiresScore(bool b) { m_requiresScore = b; }
    QString thumbnailName() const { return m_thumbnailName; }
    void setThumbnailName(const QString& s) { m_thumbnailName = s; }
    QString categoryCode() const { return m_categoryCode; }
    void setCategoryCode(const QString& s) { m_categoryCode = s; }

    // Fixed at 480 and declared CONSTANT, so a script may read it once and reuse it for tick
    // arithmetic such as fractionFromTicks.
    int division() const { return 480; }
    // Defined out of line, unlike division and quenorDPI; all four are CONSTANT for QML.
    int quenorVersion() const;
    int quenorMajorVersion() const;
    int quenorMinorVersion() const;
    int quenorUpdateVersion() const;
    // Fixed at 1200.0 for every instance.
    qreal quenorDPI() const { return 1200.0; }

    // Returns the script-facing apiv1::Score, whereas currentScore returns the engraving model's
    // score.
    Score* curScore() const;
    // Not CONSTANT and without NOTIFY, so QML bindings on scores do not re-evaluate by themselves
    // when the list changes.
    QQmlListProperty<Score> scores();

    // Takes the measure count as a plain int; the signature does not restrict it.
    Q_INVOKABLE tes::engraving::apiv1::Score* newScore(const QString& name, const QString& part, int measures);
    // The type arrives as a bare int, so the signature lets any number through.
    Q_INVOKABLE tes::engraving::apiv1::EngravingItem* newElement(int elementType);
    Q_INVOKABLE void removeElement(tes::engraving::apiv1::EngravingItem* wrapped);
    Q_INVOKABLE void cmd(const QString& name);
    // Returned as a plain QObject, so a script reaches the process only through its meta-object.
    Q_INVOKABLE QObject* newQProcess();
    Q_INVOKABLE bool writeScore(tes::engraving::apiv1::Score* score, const QString& name, const QString& ext);
    // Because of the default argument, moc also emits a one-argument overload, so a script may
    // call readScore(name).
    Q_INVOKABLE tes::engraving::apiv1::Score* readScore(const QString& name, bool noninteractive = false);
    // Overloaded with the no-argument form below; QML chooses between them by argument count.
    Q_INVOKABLE void closeScore(tes::engraving::apiv1::Score* score);
    Q_INVOKABLE void closeScore();
    Q_INVOKABLE void log(const QString& text);
    Q_INVOKABLE void logn(const QString& text);
    Q_INVOKABLE void log2(const QString& first, const QString& second);
    // The factory methods are const: they build new wrapper objects and do not change this item's
    // state.
    Q_INVOKABLE tes::engraving::apiv1::Fraction* fraction(int numerator, int denominator) const;
    Q_INVOKABLE tes::engraving::apiv1::Fraction* fractionFromTicks(int ticks) const;
    Q_INVOKABLE tes::engraving::apiv1::OrnamentIntervalWrapper* ornamentInterval(int step, int type) const;
    // Interval values come as plain ints for diatonic and chromatic, with no range set by the
    // signature.
    Q_INVOKABLE tes::engraving::apiv1::IntervalWrapper* interval(int diatonic, int chromatic) const;
    // Converts an existing wrapper, which the script passes back in as a pointer.
    Q_INVOKABLE tes::engraving::apiv1::IntervalWrapper* intervalFromOrnamentInterval(
        tes::engraving::apiv1::OrnamentIntervalWrapper* o) const;
    // Pairs with closeLog.
    Q_INVOKABLE void openLog(const QString& name);
    Q_INVOKABLE void closeLog();
    Q_INVOKABLE void quit();

    //! The root object set up with the engine, or null.
    static PluginAPI* forEngine(const QJSEngine* engine);
    //! A transaction that a script of this plugin opened on the notation's undo stack: the
    //! root rolls it back when the plugin quits or goes with it still open.
    void transactionOpened(const std::shared_ptr<tes::notation::INotationUndoStack>& stack);
    // Counterpart to transactionOpened. Since m_openTransaction is a single weak_ptr, the root
    // tracks at most one open transaction at a time.
    void transactionClosed(const std::shared_ptr<tes::notation::INotationUndoStack>& stack);

    // Const accessor that hands out an OrnamentIntervalWrapper.
    OrnamentIntervalWrapper* defaultOrnamentInterval() const;

signals:
    void run();
    void closeRequested();
    // Carries the state as a QString-to-QVariant map, which QML receives as a plain JavaScript
    // object.
    void scoreStateChanged(const QMap<QString, QVariant>& state);

private:
    // Null until a successful setup, so apiEngine may return null before then.
    orva::api::IApiEngine* m_engine = nullptr;
    QString m_pluginType;
    QString m_title;
    QString m_version;
    QString m_description;
    bool m_requiresScore = true;
    QString m_thumbnailName;
    QString m_categoryCode;
    // Backs closeRequest, which hands out a copy of this channel.
    ivra::async::Channel<> m_closeRequest;
    // Records the engine that setup was given; this is what lets forEngine map an engine back to
    // this root.
    const QJSEngine* m_setupEngine = nullptr;
    // Weak, so the root does not extend the undo stack's life; if the stack is already gone, there
    // is nothing left to roll back.
    std::weak_ptr<tes::notation::INotationUndoStack> m_openTransaction;

    // Common step behind the rollbacks described at transactionOpened; each caller passes a C
    // string for when.
    void rollBackOpenTransaction(const char* when);
};
}
