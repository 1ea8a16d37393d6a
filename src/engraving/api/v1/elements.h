/*
 * Wraps items of the engraving model as QObject script objects for a QML/JavaScript plugin API.
 * Each wrapper holds a model item through ScoreElement and publishes Q_PROPERTYs, most of which
 * read, write and reset one model property by its Pid through get, set and reset; subclasses add
 * typed navigation that hands back further wrappers. Fraction, IntervalWrapper and
 * OrnamentIntervalWrapper hold their values by copy instead of wrapping an item. toScript passes
 * new objects to the script engine's garbage collector, wrap builds the wrapper that fits an item,
 * and QmlListAccess shows a model container as a read-only script list whose every read builds a
 * fresh wrapper, so the container must outlive the list.
 */
#pragma once

#include <type_traits>

#include <QJSEngine>
#include <QQmlListProperty>
#include <QJSValue>
#include <QMetaEnum>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QColor>

#include "engraving/dom/interval.h"
#include "engraving/dom/property.h"
#include "engraving/types/fraction.h"

#include "scoreelement.h"

namespace tes::engraving {
// Forward declarations of the model classes, enough for the pointer return types below without
// pulling in their headers.
class Beam;
class Chord;
class ChordRest;
class DurationElement;
class EngravingItem;
class Lyrics;
class MeasureBase;
class Measure;
class Note;
class Ornament;
class Page;
class Segment;
class Spanner;
class SpannerSegment;
class System;
class Tie;
class Tuplet;
}

namespace tes::engraving::apiv1 {
// Forward declarations of the wrapper classes, which share names with the model classes and differ
// only by the apiv1 namespace; property types below name them in full so moc resolves the right
// one.
class Beam;
class Chord;
class Fraction;
class Lyrics;
class Measure;
class MeasureBase;
class Note;
class Ornament;
class PlayEvent;
class Segment;
class Spanner;
class SpannerSegment;
class Staff;
class System;
class Tie;
class Tuplet;
// Q_MOC_INCLUDE makes moc's generated code include these headers, so the Staff and PlayEvent types
// that properties and lists name are complete there even though this header only forward-declares
// them.
Q_MOC_INCLUDE("engraving/api/v1/part.h")
Q_MOC_INCLUDE("engraving/api/v1/playevent.h")

//! Script object of an item of the score: its identity, place and layout state, and every
//! model property an item can carry under its script name.
class EngravingItem : public ScoreElement
{
    Q_OBJECT
    Q_PROPERTY(tes::engraving::apiv1::EngravingItem* parent READ parentItem)
    Q_PROPERTY(tes::engraving::apiv1::Staff* staff READ staff)
    Q_PROPERTY(int staffIdx READ staffIdx)
    Q_PROPERTY(int effectiveStaffIdx READ effectiveStaffIdx)
    Q_PROPERTY(int vStaffIdx READ vStaffIdx)
    Q_PROPERTY(float offsetX READ offsetX WRITE setOffsetX)
    Q_PROPERTY(float offsetY READ offsetY WRITE setOffsetY)
    Q_PROPERTY(qreal posX READ posX)
    Q_PROPERTY(qreal posY READ posY)
    Q_PROPERTY(QPointF pos READ pos)
    Q_PROPERTY(QPointF pagePos READ pagePos)
    Q_PROPERTY(QPointF canvasPos READ canvasPos)
    Q_PROPERTY(QRectF bbox READ bbox)
    Q_PROPERTY(int subtype READ subtype)
    Q_PROPERTY(bool up READ up)
    Q_PROPERTY(bool header READ header)
    Q_PROPERTY(bool trailer READ trailer)
    Q_PROPERTY(bool isMovable READ isMovable)
    Q_PROPERTY(bool enabled READ enabled)
    Q_PROPERTY(bool addToSkyline READ addToSkyline)
    Q_PROPERTY(tes::engraving::apiv1::Fraction* fraction READ fraction)
    Q_PROPERTY(tes::engraving::apiv1::Fraction* beat READ beat)

public:
    // The subclasses inherit this constructor through using-declarations, so every wrapper is
    // built from a model pointer and an Ownership value; the template wrap below relies on exactly
    // this two-argument form.
    EngravingItem(tes::engraving::EngravingItem* item, Ownership own);

    //! The wrapped item; null once the score has deleted it.
    tes::engraving::EngravingItem* item() const;

    // Backs the read-only script property parent; a member named parent would hide
    // QObject::parent(), so the C++ name differs from the script name.
    EngravingItem* parentItem() const;
    // Backs the read-only staff property with a Staff wrapper, whose full type reaches moc through
    // the Q_MOC_INCLUDE of part.h.
    Staff* staff() const;
    // Read-only index properties; scripts can read them but cannot assign them, as none of the
    // three has a WRITE.
    int staffIdx() const;
    int effectiveStaffIdx() const;
    int vStaffIdx() const;
    // The offsets are float while the positions below are qreal; both get converted to a
    // JavaScript number on the script side.
    float offsetX() const;
    float offsetY() const;
    // Setters for the writable offsetX and offsetY properties; these have no RESET, so assigning
    // undefined from a script does not restore a default.
    void setOffsetX(float x);
    void setOffsetY(float y);
    // Read-only coordinates; unlike offsetX and offsetY these have no setter.
    qreal posX() const;
    qreal posY() const;
    // Read-only point properties; the script gets a point value, so changing its x or y does not
    // move the item.
    QPointF pos() const;
    QPointF pagePos() const;
    QPointF canvasPos() const;
    // Backs the bbox property; System declares bbox(int), which hides this member in C++ when
    // called through a System, while the property read still reaches this one.
    QRectF bbox() const;
    // Read-only subtype, distinct from the writable generated property subType; script property
    // names are case-sensitive, so the two do not collide.
    int subtype() const;
    bool up() const;
    // Read-only header and trailer; the generated isHeader property below is a separate, writable
    // script name.
    bool header() const;
    bool trailer() const;
    // The only virtual getter of this class, so a subclass may answer isMovable differently while
    // the property read still dispatches through the vtable.
    virtual bool isMovable() const;
    bool enabled() const;
    bool addToSkyline() const;
    // Backs the fraction property; Segment declares its own fraction() and its own property, which
    // hide this member for segment objects.
    Fraction* fraction() const;
    // Returns a Fraction wrapper; like all Fraction objects it is a copy, so later edits of the
    // score do not change it.
    Fraction* beat() const;

    // Invokable so scripts can call clone(); the result is a new wrapper of type EngravingItem or
    // a subclass.
    Q_INVOKABLE tes::engraving::apiv1::EngravingItem* clone() const;
    // Invokable companion to the numeric subtype property, giving a string instead of a number.
    Q_INVOKABLE QString subtypeName() const;
    // Forwards to name(); the leading underscore keeps this script-visible method apart from any
    // name property.
    Q_INVOKABLE QString _name() const { return name(); }

    // BEGIN generated item properties
    Q_PROPERTY(int subType READ get_subType WRITE set_subType RESET reset_subType)
    Q_PROPERTY(bool selected READ get_selected)
    Q_PROPERTY(bool generated READ get_generated)
    Q_PROPERTY(QColor color READ get_color WRITE set_color RESET reset_color)
    Q_PROPERTY(bool visible READ get_visible WRITE set_visible RESET reset_visible)
    Q_PROPERTY(int z READ get_z WRITE set_z RESET reset_z)
    Q_PROPERTY(bool small READ get_small WRITE set_small RESET reset_small)
    Q_PROPERTY(QJSValue hideWhenEmpty READ get_hideWhenEmpty WRITE set_hideWhenEmpty RESET reset_hideWhenEmpty)
    Q_PROPERTY(bool hideStavesWhenIndividuallyEmpty READ get_hideStavesWhenIndividuallyEmpty WRITE set_hideStavesWhenIndividuallyEmpty RESET reset_hideStavesWhenIndividuallyEmpty)
    Q_PROPERTY(bool showCourtesy READ get_showCourtesy WRITE set_showCourtesy RESET reset_showCourtesy)
    Q_PROPERTY(QJSValue keysig_mode READ get_keysig_mode WRITE set_keysig_mode RESET reset_keysig_mode)
    Q_PROPERTY(QJSValue lineType READ get_lineType WRITE set_lineType RESET reset_lineType)
    Q_PROPERTY(QJSValue headType READ get_headType WRITE set_headType RESET reset_headType)
    Q_PROPERTY(QJSValue headGroup READ get_headGroup WRITE set_headGroup RESET reset_headGroup)
    Q_PROPERTY(int articulationAnchor READ get_articulationAnchor WRITE set_articulationAnchor RESET reset_articulationAnchor)
    Q_PROPERTY(QJSValue direction READ get_direction WRITE set_direction RESET reset_direction)
    Q_PROPERTY(QJSValue horizontalDirection READ get_horizontalDirection WRITE set_horizontalDirection RESET reset_horizontalDirection)
    Q_PROPERTY(QJSValue stemDirection READ get_stemDirection WRITE set_stemDirection RESET reset_stemDirection)
    Q_PROPERTY(QJSValue slurDirection READ get_slurDirection WRITE set_slurDirection RESET reset_slurDirection)
    Q_PROPERTY(QVariant mirrorHead READ get_mirrorHead WRITE set_mirrorHead RESET reset_mirrorHead)
    Q_PROPERTY(QVariant hasParentheses READ get_hasParentheses WRITE set_hasParentheses RESET reset_hasParentheses)
    Q_PROPERTY(double pause READ get_pause WRITE set_pause RESET reset_pause)
    Q_PROPERTY(QVariant barlineType READ get_barlineType WRITE set_barlineType RESET reset_barlineType)
    Q_PROPERTY(QVariant barlineSpan READ get_barlineSpan WRITE set_barlineSpan RESET reset_barlineSpan)
    Q_PROPERTY(int barlineSpanFrom READ get_barlineSpanFrom WRITE set_barlineSpanFrom RESET reset_barlineSpanFrom)
    Q_PROPERTY(int barlineSpanTo READ get_barlineSpanTo WRITE set_barlineSpanTo RESET reset_barlineSpanTo)
    Q_PROPERTY(bool barlineShowTips READ get_barlineShowTips WRITE set_barlineShowTips RESET reset_barlineShowTips)
    Q_PROPERTY(QPointF offset READ get_offset WRITE set_offset RESET reset_offset)
    Q_PROPERTY(bool ghost READ get_ghost WRITE set_ghost RESET reset_ghost)
    Q_PROPERTY(bool play READ get_play WRITE set_play RESET reset_play)
    Q_PROPERTY(QVariant boxHeight READ get_boxHeight WRITE set_boxHeight RESET reset_boxHeight)
    Q_PROPERTY(QVariant boxWidth READ get_boxWidth WRITE set_boxWidth RESET reset_boxWidth)
    Q_PROPERTY(bool boxAutoSize READ get_boxAutoSize WRITE set_boxAutoSize RESET reset_boxAutoSize)
    Q_PROPERTY(QVariant topGap READ get_topGap WRITE set_topGap RESET reset_topGap)
    Q_PROPERTY(QVariant bottomGap READ get_bottomGap WRITE set_bottomGap RESET reset_bottomGap)
    Q_PROPERTY(double leftMargin READ get_leftMargin WRITE set_leftMargin RESET reset_leftMargin)
    Q_PROPERTY(double rightMargin READ get_rightMargin WRITE set_rightMargin RESET reset_rightMargin)
    Q_PROPERTY(double topMargin READ get_topMargin WRITE set_topMargin RESET reset_topMargin)
    Q_PROPERTY(double bottomMargin READ get_bottomMargin WRITE set_bottomMargin RESET reset_bottomMargin)
    Q_PROPERTY(QVariant paddingToNotationAbove READ get_paddingToNotationAbove WRITE set_paddingToNotationAbove RESET reset_paddingToNotationAbove)
    Q_PROPERTY(QVariant paddingToNotationBelow READ get_paddingToNotationBelow WRITE set_paddingToNotationBelow RESET reset_paddingToNotationBelow)
    Q_PROPERTY(QVariant layoutBreakType READ get_layoutBreakType WRITE set_layoutBreakType RESET reset_layoutBreakType)
    Q_PROPERTY(bool autoscale READ get_autoscale WRITE set_autoscale RESET reset_autoscale)
    Q_PROPERTY(QVariant size READ get_size WRITE set_size RESET reset_size)
    Q_PROPERTY(double imageHeight READ get_imageHeight WRITE set_imageHeight RESET reset_imageHeight)
    Q_PROPERTY(double imageWidth READ get_imageWidth WRITE set_imageWidth RESET reset_imageWidth)
    Q_PROPERTY(bool imageFramed READ get_imageFramed WRITE set_imageFramed RESET reset_imageFramed)
    Q_PROPERTY(double fretFrameTextScale READ get_fretFrameTextScale WRITE set_fretFrameTextScale RESET reset_fretFrameTextScale)
    Q_PROPERTY(double fretFrameDiagramScale READ get_fretFrameDiagramScale WRITE set_fretFrameDiagramScale RESET reset_fretFrameDiagramScale)
    Q_PROPERTY(QVariant fretFrameColumnGap READ get_fretFrameColumnGap WRITE set_fretFrameColumnGap RESET reset_fretFrameColumnGap)
    Q_PROPERTY(QVariant fretFrameRowGap READ get_fretFrameRowGap WRITE set_fretFrameRowGap RESET reset_fretFrameRowGap)
    Q_PROPERTY(int fretFrameChordPerRow READ get_fretFrameChordPerRow WRITE set_fretFrameChordPerRow RESET reset_fretFrameChordPerRow)
    Q_PROPERTY(int fretFrameHAlign READ get_fretFrameHAlign WRITE set_fretFrameHAlign RESET reset_fretFrameHAlign)
    Q_PROPERTY(QVariant fretFrameDiagramsOrder READ get_fretFrameDiagramsOrder WRITE set_fretFrameDiagramsOrder RESET reset_fretFrameDiagramsOrder)
    Q_PROPERTY(QVariant scale READ get_scale WRITE set_scale RESET reset_scale)
    Q_PROPERTY(bool lockAspectRatio READ get_lockAspectRatio WRITE set_lockAspectRatio RESET reset_lockAspectRatio)
    Q_PROPERTY(bool sizeIsSpatium READ get_sizeIsSpatium WRITE set_sizeIsSpatium RESET reset_sizeIsSpatium)
    Q_PROPERTY(QVariant text READ get_text WRITE set_text RESET reset_text)
    Q_PROPERTY(QVariant htmlText READ get_htmlText WRITE set_htmlText RESET reset_htmlText)
    Q_PROPERTY(bool userModified READ get_userModified WRITE set_userModified RESET reset_userModified)
    Q_PROPERTY(QVariant beamPos READ get_beamPos WRITE set_beamPos RESET reset_beamPos)
    Q_PROPERTY(bool beamNoSlope READ get_beamNoSlope WRITE set_beamNoSlope RESET reset_beamNoSlope)
    Q_PROPERTY(int crossStaffMove READ get_crossStaffMove WRITE set_crossStaffMove RESET reset_crossStaffMove)
    Q_PROPERTY(QVariant userLen READ get_userLen WRITE set_userLen RESET reset_userLen)
    Q_PROPERTY(QVariant space READ get_space WRITE set_space RESET reset_space)
    Q_PROPERTY(QVariant tempo READ get_tempo WRITE set_tempo RESET reset_tempo)
    Q_PROPERTY(bool tempoFollowText READ get_tempoFollowText WRITE set_tempoFollowText RESET reset_tempoFollowText)
    Q_PROPERTY(bool tempoAlignRightOfRehearsalMark READ get_tempoAlignRightOfRehearsalMark WRITE set_tempoAlignRightOfRehearsalMark RESET reset_tempoAlignRightOfRehearsalMark)
    Q_PROPERTY(int accidentalBracket READ get_accidentalBracket WRITE set_accidentalBracket RESET reset_accidentalBracket)
    Q_PROPERTY(int accidentalType READ get_accidentalType WRITE set_accidentalType RESET reset_accidentalType)
    Q_PROPERTY(int stackingOrderOffset READ get_stackingOrderOffset WRITE set_stackingOrderOffset RESET reset_stackingOrderOffset)
    Q_PROPERTY(QVariant numeratorString READ get_numeratorString WRITE set_numeratorString RESET reset_numeratorString)
    Q_PROPERTY(QVariant denominatorString READ get_denominatorString WRITE set_denominatorString RESET reset_denominatorString)
    Q_PROPERTY(int fbprefix READ get_fbprefix WRITE set_fbprefix RESET reset_fbprefix)
    Q_PROPERTY(int fbdigit READ get_fbdigit WRITE set_fbdigit RESET reset_fbdigit)
    Q_PROPERTY(int fbsuffix READ get_fbsuffix WRITE set_fbsuffix RESET reset_fbsuffix)
    Q_PROPERTY(int fbcontinuationline READ get_fbcontinuationline WRITE set_fbcontinuationline RESET reset_fbcontinuationline)
    Q_PROPERTY(int fbparenthesis1 READ get_fbparenthesis1 WRITE set_fbparenthesis1 RESET reset_fbparenthesis1)
    Q_PROPERTY(int fbparenthesis2 READ get_fbparenthesis2 WRITE set_fbparenthesis2 RESET reset_fbparenthesis2)
    Q_PROPERTY(int fbparenthesis3 READ get_fbparenthesis3 WRITE set_fbparenthesis3 RESET reset_fbparenthesis3)
    Q_PROPERTY(int fbparenthesis4 READ get_fbparenthesis4 WRITE set_fbparenthesis4 RESET reset_fbparenthesis4)
    Q_PROPERTY(int fbparenthesis5 READ get_fbparenthesis5 WRITE set_fbparenthesis5 RESET reset_fbparenthesis5)
    Q_PROPERTY(int ottavaType READ get_ottavaType WRITE set_ottavaType RESET reset_ottavaType)
    Q_PROPERTY(bool numbersOnly READ get_numbersOnly WRITE set_numbersOnly RESET reset_numbersOnly)
    Q_PROPERTY(int trillType READ get_trillType WRITE set_trillType RESET reset_trillType)
    Q_PROPERTY(int vibratoType READ get_vibratoType WRITE set_vibratoType RESET reset_vibratoType)
    Q_PROPERTY(bool hairpinCircledTip READ get_hairpinCircledTip WRITE set_hairpinCircledTip RESET reset_hairpinCircledTip)
    Q_PROPERTY(int hairpinType READ get_hairpinType WRITE set_hairpinType RESET reset_hairpinType)
    Q_PROPERTY(QVariant hairpinHeight READ get_hairpinHeight WRITE set_hairpinHeight RESET reset_hairpinHeight)
    Q_PROPERTY(QVariant hairpinContHeight READ get_hairpinContHeight WRITE set_hairpinContHeight RESET reset_hairpinContHeight)
    Q_PROPERTY(int veloChange READ get_veloChange WRITE set_veloChange RESET reset_veloChange)
    Q_PROPERTY(QVariant veloChangeMethod READ get_veloChangeMethod WRITE set_veloChangeMethod RESET reset_veloChangeMethod)
    Q_PROPERTY(QVariant veloChangeSpeed READ get_veloChangeSpeed WRITE set_veloChangeSpeed RESET reset_veloChangeSpeed)
    Q_PROPERTY(QVariant dynamicType READ get_dynamicType WRITE set_dynamicType RESET reset_dynamicType)
    Q_PROPERTY(bool singleNoteDynamics READ get_singleNoteDynamics WRITE set_singleNoteDynamics RESET reset_singleNoteDynamics)
    Q_PROPERTY(QVariant changeMethod READ get_changeMethod WRITE set_changeMethod RESET reset_changeMethod)
    Q_PROPERTY(QVariant placement READ get_placement WRITE set_placement RESET reset_placement)
    Q_PROPERTY(QVariant hPlacement READ get_hPlacement WRITE set_hPlacement RESET reset_hPlacement)
    Q_PROPERTY(int mmRestRangeBracketType READ get_mmRestRangeBracketType WRITE set_mmRestRangeBracketType RESET reset_mmRestRangeBracketType)
    Q_PROPERTY(int velocity READ get_velocity WRITE set_velocity RESET reset_velocity)
    Q_PROPERTY(QVariant jumpTo READ get_jumpTo WRITE set_jumpTo RESET reset_jumpTo)
    Q_PROPERTY(QVariant playUntil READ get_playUntil WRITE set_playUntil RESET reset_playUntil)
    Q_PROPERTY(QVariant continueAt READ get_continueAt WRITE set_continueAt RESET reset_continueAt)
    Q_PROPERTY(QVariant label READ get_label WRITE set_label RESET reset_label)
    Q_PROPERTY(int markerType READ get_markerType WRITE set_markerType RESET reset_markerType)
    Q_PROPERTY(double musicSymbolSize READ get_musicSymbolSize WRITE set_musicSymbolSize RESET reset_musicSymbolSize)
    Q_PROPERTY(bool markerCenterOnSymbol READ get_markerCenterOnSymbol WRITE set_markerCenterOnSymbol RESET reset_markerCenterOnSymbol)
    Q_PROPERTY(double arpUserLen1 READ get_arpUserLen1 WRITE set_arpUserLen1 RESET reset_arpUserLen1)
    Q_PROPERTY(double arpUserLen2 READ get_arpUserLen2 WRITE set_arpUserLen2 RESET reset_arpUserLen2)
    Q_PROPERTY(int glissType READ get_glissType WRITE set_glissType RESET reset_glissType)
    Q_PROPERTY(QVariant glissText READ get_glissText WRITE set_glissText RESET reset_glissText)
    Q_PROPERTY(bool glissShowText READ get_glissShowText WRITE set_glissShowText RESET reset_glissShowText)
    Q_PROPERTY(QVariant glissandoStyle READ get_glissandoStyle WRITE set_glissandoStyle RESET reset_glissandoStyle)
    Q_PROPERTY(int glissEaseIn READ get_glissEaseIn WRITE set_glissEaseIn RESET reset_glissEaseIn)
    Q_PROPERTY(int glissEaseOut READ get_glissEaseOut WRITE set_glissEaseOut RESET reset_glissEaseOut)
    Q_PROPERTY(bool diagonal READ get_diagonal WRITE set_diagonal RESET reset_diagonal)
    Q_PROPERTY(QVariant groups READ get_groups WRITE set_groups RESET reset_groups)
    Q_PROPERTY(QVariant lineStyle READ get_lineStyle WRITE set_lineStyle RESET reset_lineStyle)
    Q_PROPERTY(QVariant lineColor READ get_lineColor WRITE set_lineColor RESET reset_lineColor)
    Q_PROPERTY(QVariant lineWidth READ get_lineWidth WRITE set_lineWidth RESET reset_lineWidth)
    Q_PROPERTY(double timeStretch READ get_timeStretch WRITE set_timeStretch RESET reset_timeStretch)
    Q_PROPERTY(QVariant ornamentStyle READ get_ornamentStyle WRITE set_ornamentStyle RESET reset_ornamentStyle)
    Q_PROPERTY(QVariant intervalAbove READ get_intervalAbove WRITE set_intervalAbove RESET reset_intervalAbove)
    Q_PROPERTY(QVariant intervalBelow READ get_intervalBelow WRITE set_intervalBelow RESET reset_intervalBelow)
    Q_PROPERTY(int ornamentShowAccidental READ get_ornamentShowAccidental WRITE set_ornamentShowAccidental RESET reset_ornamentShowAccidental)
    Q_PROPERTY(QVariant ornamentShowCueNote READ get_ornamentShowCueNote WRITE set_ornamentShowCueNote RESET reset_ornamentShowCueNote)
    Q_PROPERTY(bool startOnUpperNote READ get_startOnUpperNote WRITE set_startOnUpperNote RESET reset_startOnUpperNote)
    Q_PROPERTY(QVariant timesig READ get_timesig WRITE set_timesig RESET reset_timesig)
    Q_PROPERTY(QVariant timesigStretch READ get_timesigStretch WRITE set_timesigStretch RESET reset_timesigStretch)
    Q_PROPERTY(int timesigType READ get_timesigType WRITE set_timesigType RESET reset_timesigType)
    Q_PROPERTY(QVariant mmRestNumberPos READ get_mmRestNumberPos WRITE set_mmRestNumberPos RESET reset_mmRestNumberPos)
    Q_PROPERTY(QVariant mmRestNumberOffset READ get_mmRestNumberOffset WRITE set_mmRestNumberOffset RESET reset_mmRestNumberOffset)
    Q_PROPERTY(bool mmRestNumberVisible READ get_mmRestNumberVisible WRITE set_mmRestNumberVisible RESET reset_mmRestNumberVisible)
    Q_PROPERTY(QVariant measureRepeatNumberPos READ get_measureRepeatNumberPos WRITE set_measureRepeatNumberPos RESET reset_measureRepeatNumberPos)
    Q_PROPERTY(int verse READ get_verse WRITE set_verse RESET reset_verse)
    Q_PROPERTY(QVariant volta_ending READ get_volta_ending WRITE set_volta_ending RESET reset_volta_ending)
    Q_PROPERTY(bool lineVisible READ get_lineVisible WRITE set_lineVisible RESET reset_lineVisible)
    Q_PROPERTY(double mag READ get_mag WRITE set_mag RESET reset_mag)
    Q_PROPERTY(int useDrumset READ get_useDrumset WRITE set_useDrumset RESET reset_useDrumset)
    Q_PROPERTY(QVariant role READ get_role WRITE set_role RESET reset_role)
    Q_PROPERTY(int track READ get_track WRITE set_track RESET reset_track)
    Q_PROPERTY(int fretStrings READ get_fretStrings WRITE set_fretStrings RESET reset_fretStrings)
    Q_PROPERTY(int fretFrets READ get_fretFrets WRITE set_fretFrets RESET reset_fretFrets)
    Q_PROPERTY(bool showNut READ get_showNut WRITE set_showNut RESET reset_showNut)
    Q_PROPERTY(int fretOffset READ get_fretOffset WRITE set_fretOffset RESET reset_fretOffset)
    Q_PROPERTY(int fretNumPos READ get_fretNumPos WRITE set_fretNumPos RESET reset_fretNumPos)
    Q_PROPERTY(QVariant orientation READ get_orientation WRITE set_orientation RESET reset_orientation)
    Q_PROPERTY(bool fretShowFingering READ get_fretShowFingering WRITE set_fretShowFingering RESET reset_fretShowFingering)
    Q_PROPERTY(QVariant fretFingering READ get_fretFingering WRITE set_fretFingering RESET reset_fretFingering)
    Q_PROPERTY(bool harmonyVoiceLiteral READ get_harmonyVoiceLiteral WRITE set_harmonyVoiceLiteral RESET reset_harmonyVoiceLiteral)
    Q_PROPERTY(QVariant harmonyVoicing READ get_harmonyVoicing WRITE set_harmonyVoicing RESET reset_harmonyVoicing)
    Q_PROPERTY(QVariant harmonyDuration READ get_harmonyDuration WRITE set_harmonyDuration RESET reset_harmonyDuration)
    Q_PROPERTY(QVariant harmonyBassScale READ get_harmonyBassScale WRITE set_harmonyBassScale RESET reset_harmonyBassScale)
    Q_PROPERTY(bool harmonyDoNotStackModifiers READ get_harmonyDoNotStackModifiers WRITE set_harmonyDoNotStackModifiers RESET reset_harmonyDoNotStackModifiers)
    Q_PROPERTY(int systemBracket READ get_systemBracket WRITE set_systemBracket RESET reset_systemBracket)
    Q_PROPERTY(bool gap READ get_gap WRITE set_gap RESET reset_gap)
    Q_PROPERTY(bool autoplace READ get_autoplace WRITE set_autoplace RESET reset_autoplace)
    Q_PROPERTY(double dashLineLen READ get_dashLineLen WRITE set_dashLineLen RESET reset_dashLineLen)
    Q_PROPERTY(double dashGapLen READ get_dashGapLen WRITE set_dashGapLen RESET reset_dashGapLen)
    Q_PROPERTY(QVariant symbol READ get_symbol WRITE set_symbol RESET reset_symbol)
    Q_PROPERTY(bool playRepeats READ get_playRepeats WRITE set_playRepeats RESET reset_playRepeats)
    Q_PROPERTY(bool createSystemHeader READ get_createSystemHeader WRITE set_createSystemHeader RESET reset_createSystemHeader)
    Q_PROPERTY(int staffLines READ get_staffLines WRITE set_staffLines RESET reset_staffLines)
    Q_PROPERTY(QVariant lineDistance READ get_lineDistance WRITE set_lineDistance RESET reset_lineDistance)
    Q_PROPERTY(int stepOffset READ get_stepOffset WRITE set_stepOffset RESET reset_stepOffset)
    Q_PROPERTY(bool staffShowBarlines READ get_staffShowBarlines WRITE set_staffShowBarlines RESET reset_staffShowBarlines)
    Q_PROPERTY(bool staffShowLedgerlines READ get_staffShowLedgerlines WRITE set_staffShowLedgerlines RESET reset_staffShowLedgerlines)
    Q_PROPERTY(bool staffStemless READ get_staffStemless WRITE set_staffStemless RESET reset_staffStemless)
    Q_PROPERTY(bool staffInvisible READ get_staffInvisible WRITE set_staffInvisible RESET reset_staffInvisible)
    Q_PROPERTY(QColor staffColor READ get_staffColor WRITE set_staffColor RESET reset_staffColor)
    Q_PROPERTY(QVariant headScheme READ get_headScheme WRITE set_headScheme RESET reset_headScheme)
    Q_PROPERTY(bool staffGenClef READ get_staffGenClef WRITE set_staffGenClef RESET reset_staffGenClef)
    Q_PROPERTY(bool staffGenTimesig READ get_staffGenTimesig WRITE set_staffGenTimesig RESET reset_staffGenTimesig)
    Q_PROPERTY(bool staffGenKeysig READ get_staffGenKeysig WRITE set_staffGenKeysig RESET reset_staffGenKeysig)
    Q_PROPERTY(QVariant staffYoffset READ get_staffYoffset WRITE set_staffYoffset RESET reset_staffYoffset)
    Q_PROPERTY(int bracketSpan READ get_bracketSpan WRITE set_bracketSpan RESET reset_bracketSpan)
    Q_PROPERTY(int bracketColumn READ get_bracketColumn WRITE set_bracketColumn RESET reset_bracketColumn)
    Q_PROPERTY(int inameLayoutPosition READ get_inameLayoutPosition WRITE set_inameLayoutPosition RESET reset_inameLayoutPosition)
    Q_PROPERTY(QVariant subStyle READ get_subStyle WRITE set_subStyle RESET reset_subStyle)
    Q_PROPERTY(QVariant fontFace READ get_fontFace WRITE set_fontFace RESET reset_fontFace)
    Q_PROPERTY(double fontSize READ get_fontSize WRITE set_fontSize RESET reset_fontSize)
    Q_PROPERTY(int fontStyle READ get_fontStyle WRITE set_fontStyle RESET reset_fontStyle)
    Q_PROPERTY(double lineSpacing READ get_lineSpacing WRITE set_lineSpacing RESET reset_lineSpacing)
    Q_PROPERTY(int frameType READ get_frameType WRITE set_frameType RESET reset_frameType)
    Q_PROPERTY(QVariant frameWidth READ get_frameWidth WRITE set_frameWidth RESET reset_frameWidth)
    Q_PROPERTY(QVariant framePadding READ get_framePadding WRITE set_framePadding RESET reset_framePadding)
    Q_PROPERTY(int frameRound READ get_frameRound WRITE set_frameRound RESET reset_frameRound)
    Q_PROPERTY(QColor frameFgColor READ get_frameFgColor WRITE set_frameFgColor RESET reset_frameFgColor)
    Q_PROPERTY(QColor frameBgColor READ get_frameBgColor WRITE set_frameBgColor RESET reset_frameBgColor)
    Q_PROPERTY(bool sizeSpatiumDependent READ get_sizeSpatiumDependent WRITE set_sizeSpatiumDependent RESET reset_sizeSpatiumDependent)
    Q_PROPERTY(bool textSizeSpatiumDependent READ get_textSizeSpatiumDependent WRITE set_textSizeSpatiumDependent RESET reset_textSizeSpatiumDependent)
    Q_PROPERTY(double musicalSymbolsScale READ get_musicalSymbolsScale WRITE set_musicalSymbolsScale RESET reset_musicalSymbolsScale)
    Q_PROPERTY(QVariant align READ get_align WRITE set_align RESET reset_align)
    Q_PROPERTY(int textScriptAlign READ get_textScriptAlign WRITE set_textScriptAlign RESET reset_textScriptAlign)
    Q_PROPERTY(bool systemFlag READ get_systemFlag WRITE set_systemFlag RESET reset_systemFlag)
    Q_PROPERTY(QVariant beginText READ get_beginText WRITE set_beginText RESET reset_beginText)
    Q_PROPERTY(QVariant beginTextAlign READ get_beginTextAlign WRITE set_beginTextAlign RESET reset_beginTextAlign)
    Q_PROPERTY(QVariant beginTextPosition READ get_beginTextPosition WRITE set_beginTextPosition RESET reset_beginTextPosition)
    Q_PROPERTY(QVariant beginTextPlace READ get_beginTextPlace WRITE set_beginTextPlace RESET reset_beginTextPlace)
    Q_PROPERTY(QVariant beginHookType READ get_beginHookType WRITE set_beginHookType RESET reset_beginHookType)
    Q_PROPERTY(QVariant beginHookHeight READ get_beginHookHeight WRITE set_beginHookHeight RESET reset_beginHookHeight)
    Q_PROPERTY(QVariant beginLineArrowHeight READ get_beginLineArrowHeight WRITE set_beginLineArrowHeight RESET reset_beginLineArrowHeight)
    Q_PROPERTY(QVariant beginLineArrowWidth READ get_beginLineArrowWidth WRITE set_beginLineArrowWidth RESET reset_beginLineArrowWidth)
    Q_PROPERTY(QVariant beginFilledArrowHeight READ get_beginFilledArrowHeight WRITE set_beginFilledArrowHeight RESET reset_beginFilledArrowHeight)
    Q_PROPERTY(QVariant beginFilledArrowWidth READ get_beginFilledArrowWidth WRITE set_beginFilledArrowWidth RESET reset_beginFilledArrowWidth)
    Q_PROPERTY(QVariant beginFontFace READ get_beginFontFace WRITE set_beginFontFace RESET reset_beginFontFace)
    Q_PROPERTY(double beginFontSize READ get_beginFontSize WRITE set_beginFontSize RESET reset_beginFontSize)
    Q_PROPERTY(int beginFontStyle READ get_beginFontStyle WRITE set_beginFontStyle RESET reset_beginFontStyle)
    Q_PROPERTY(QPointF beginTextOffset READ get_beginTextOffset WRITE set_beginTextOffset RESET reset_beginTextOffset)
    Q_PROPERTY(QVariant gapBetweenTextAndLine READ get_gapBetweenTextAndLine WRITE set_gapBetweenTextAndLine RESET reset_gapBetweenTextAndLine)
    Q_PROPERTY(QVariant continueText READ get_continueText WRITE set_continueText RESET reset_continueText)
    Q_PROPERTY(QVariant continueTextAlign READ get_continueTextAlign WRITE set_continueTextAlign RESET reset_continueTextAlign)
    Q_PROPERTY(QVariant continueTextPosition READ get_continueTextPosition WRITE set_continueTextPosition RESET reset_continueTextPosition)
    Q_PROPERTY(QVariant continueTextPlace READ get_continueTextPlace WRITE set_continueTextPlace RESET reset_continueTextPlace)
    Q_PROPERTY(QVariant continueFontFace READ get_continueFontFace WRITE set_continueFontFace RESET reset_continueFontFace)
    Q_PROPERTY(double continueFontSize READ get_continueFontSize WRITE set_continueFontSize RESET reset_continueFontSize)
    Q_PROPERTY(int continueFontStyle READ get_continueFontStyle WRITE set_continueFontStyle RESET reset_continueFontStyle)
    Q_PROPERTY(QPointF continueTextOffset READ get_continueTextOffset WRITE set_continueTextOffset RESET reset_continueTextOffset)
    Q_PROPERTY(QVariant endText READ get_endText WRITE set_endText RESET reset_endText)
    Q_PROPERTY(QVariant endTextAlign READ get_endTextAlign WRITE set_endTextAlign RESET reset_endTextAlign)
    Q_PROPERTY(QVariant endTextPosition READ get_endTextPosition WRITE set_endTextPosition RESET reset_endTextPosition)
    Q_PROPERTY(QVariant endTextPlace READ get_endTextPlace WRITE set_endTextPlace RESET reset_endTextPlace)
    Q_PROPERTY(QVariant endHookType READ get_endHookType WRITE set_endHookType RESET reset_endHookType)
    Q_PROPERTY(QVariant endHookHeight READ get_endHookHeight WRITE set_endHookHeight RESET reset_endHookHeight)
    Q_PROPERTY(QVariant endLineArrowHeight READ get_endLineArrowHeight WRITE set_endLineArrowHeight RESET reset_endLineArrowHeight)
    Q_PROPERTY(QVariant endLineArrowWidth READ get_endLineArrowWidth WRITE set_endLineArrowWidth RESET reset_endLineArrowWidth)
    Q_PROPERTY(QVariant endFilledArrowHeight READ get_endFilledArrowHeight WRITE set_endFilledArrowHeight RESET reset_endFilledArrowHeight)
    Q_PROPERTY(QVariant endFilledArrowWidth READ get_endFilledArrowWidth WRITE set_endFilledArrowWidth RESET reset_endFilledArrowWidth)
    Q_PROPERTY(QVariant endFontFace READ get_endFontFace WRITE set_endFontFace RESET reset_endFontFace)
    Q_PROPERTY(double endFontSize READ get_endFontSize WRITE set_endFontSize RESET reset_endFontSize)
    Q_PROPERTY(int endFontStyle READ get_endFontStyle WRITE set_endFontStyle RESET reset_endFontStyle)
    Q_PROPERTY(QPointF endTextOffset READ get_endTextOffset WRITE set_endTextOffset RESET reset_endTextOffset)
    Q_PROPERTY(QVariant notelinePlacement READ get_notelinePlacement WRITE set_notelinePlacement RESET reset_notelinePlacement)
    Q_PROPERTY(bool avoidBarLines READ get_avoidBarLines WRITE set_avoidBarLines RESET reset_avoidBarLines)
    Q_PROPERTY(double dynamicsSize READ get_dynamicsSize WRITE set_dynamicsSize RESET reset_dynamicsSize)
    Q_PROPERTY(bool centerOnNotehead READ get_centerOnNotehead WRITE set_centerOnNotehead RESET reset_centerOnNotehead)
    Q_PROPERTY(bool anchorToEndOfPrevious READ get_anchorToEndOfPrevious WRITE set_anchorToEndOfPrevious RESET reset_anchorToEndOfPrevious)
    Q_PROPERTY(bool snapToDynamics READ get_snapToDynamics WRITE set_snapToDynamics RESET reset_snapToDynamics)
    Q_PROPERTY(bool snapBefore READ get_snapBefore WRITE set_snapBefore RESET reset_snapBefore)
    Q_PROPERTY(bool snapAfter READ get_snapAfter WRITE set_snapAfter RESET reset_snapAfter)
    Q_PROPERTY(QVariant voiceAssignment READ get_voiceAssignment WRITE set_voiceAssignment RESET reset_voiceAssignment)
    Q_PROPERTY(QVariant centerBetweenStaves READ get_centerBetweenStaves WRITE set_centerBetweenStaves RESET reset_centerBetweenStaves)
    Q_PROPERTY(QVariant posAbove READ get_posAbove WRITE set_posAbove RESET reset_posAbove)
    Q_PROPERTY(int locationStaves READ get_locationStaves WRITE set_locationStaves RESET reset_locationStaves)
    Q_PROPERTY(int locationVoices READ get_locationVoices WRITE set_locationVoices RESET reset_locationVoices)
    Q_PROPERTY(int locationMeasures READ get_locationMeasures WRITE set_locationMeasures RESET reset_locationMeasures)
    Q_PROPERTY(QVariant locationFractions READ get_locationFractions WRITE set_locationFractions RESET reset_locationFractions)
    Q_PROPERTY(int locationGrace READ get_locationGrace WRITE set_locationGrace RESET reset_locationGrace)
    Q_PROPERTY(int locationNote READ get_locationNote WRITE set_locationNote RESET reset_locationNote)
    Q_PROPERTY(int voice READ get_voice WRITE set_voice RESET reset_voice)
    Q_PROPERTY(QVariant position READ get_position WRITE set_position RESET reset_position)
    Q_PROPERTY(QVariant concertClefType READ get_concertClefType WRITE set_concertClefType RESET reset_concertClefType)
    Q_PROPERTY(QVariant transposingClefType READ get_transposingClefType WRITE set_transposingClefType RESET reset_transposingClefType)
    Q_PROPERTY(int clefToBarlinePos READ get_clefToBarlinePos WRITE set_clefToBarlinePos RESET reset_clefToBarlinePos)
    Q_PROPERTY(bool isHeader READ get_isHeader WRITE set_isHeader RESET reset_isHeader)
    Q_PROPERTY(int concertKey READ get_concertKey WRITE set_concertKey RESET reset_concertKey)
    Q_PROPERTY(int actualKey READ get_actualKey WRITE set_actualKey RESET reset_actualKey)
    Q_PROPERTY(QVariant action READ get_action WRITE set_action RESET reset_action)
    Q_PROPERTY(QVariant minDistance READ get_minDistance WRITE set_minDistance RESET reset_minDistance)
    Q_PROPERTY(int arpeggioType READ get_arpeggioType WRITE set_arpeggioType RESET reset_arpeggioType)
    Q_PROPERTY(int chordLineType READ get_chordLineType WRITE set_chordLineType RESET reset_chordLineType)
    Q_PROPERTY(bool chordLineStraight READ get_chordLineStraight WRITE set_chordLineStraight RESET reset_chordLineStraight)
    Q_PROPERTY(bool chordLineWavy READ get_chordLineWavy WRITE set_chordLineWavy RESET reset_chordLineWavy)
    Q_PROPERTY(int tremoloType READ get_tremoloType WRITE set_tremoloType RESET reset_tremoloType)
    Q_PROPERTY(int tremoloStrokeStyle READ get_tremoloStrokeStyle WRITE set_tremoloStrokeStyle RESET reset_tremoloStrokeStyle)
    Q_PROPERTY(int harmonyType READ get_harmonyType WRITE set_harmonyType RESET reset_harmonyType)
    Q_PROPERTY(int arpeggioSpan READ get_arpeggioSpan WRITE set_arpeggioSpan RESET reset_arpeggioSpan)
    Q_PROPERTY(QVariant bracketHookLength READ get_bracketHookLength WRITE set_bracketHookLength RESET reset_bracketHookLength)
    Q_PROPERTY(int bracketHookPos READ get_bracketHookPos WRITE set_bracketHookPos RESET reset_bracketHookPos)
    Q_PROPERTY(bool bracketRightSide READ get_bracketRightSide WRITE set_bracketRightSide RESET reset_bracketRightSide)
    Q_PROPERTY(int bendType READ get_bendType WRITE set_bendType RESET reset_bendType)
    Q_PROPERTY(QVariant bendCurve READ get_bendCurve WRITE set_bendCurve RESET reset_bendCurve)
    Q_PROPERTY(QPointF bendVertexOffset READ get_bendVertexOffset WRITE set_bendVertexOffset RESET reset_bendVertexOffset)
    Q_PROPERTY(int bendShowHoldLine READ get_bendShowHoldLine WRITE set_bendShowHoldLine RESET reset_bendShowHoldLine)
    Q_PROPERTY(double bendStartTimeFactor READ get_bendStartTimeFactor WRITE set_bendStartTimeFactor RESET reset_bendStartTimeFactor)
    Q_PROPERTY(double bendEndTimeFactor READ get_bendEndTimeFactor WRITE set_bendEndTimeFactor RESET reset_bendEndTimeFactor)
    Q_PROPERTY(int guitarDiveTabPos READ get_guitarDiveTabPos WRITE set_guitarDiveTabPos RESET reset_guitarDiveTabPos)
    Q_PROPERTY(int guitarBendAmount READ get_guitarBendAmount WRITE set_guitarBendAmount RESET reset_guitarBendAmount)
    Q_PROPERTY(int vibratoLineType READ get_vibratoLineType WRITE set_vibratoLineType RESET reset_vibratoLineType)
    Q_PROPERTY(bool guitarDiveIsSlack READ get_guitarDiveIsSlack WRITE set_guitarDiveIsSlack RESET reset_guitarDiveIsSlack)
    Q_PROPERTY(int tremoloBarType READ get_tremoloBarType WRITE set_tremoloBarType RESET reset_tremoloBarType)
    Q_PROPERTY(QVariant tremoloBarCurve READ get_tremoloBarCurve WRITE set_tremoloBarCurve RESET reset_tremoloBarCurve)
    Q_PROPERTY(bool startWithLongNames READ get_startWithLongNames WRITE set_startWithLongNames RESET reset_startWithLongNames)
    Q_PROPERTY(bool startWithMeasureOne READ get_startWithMeasureOne WRITE set_startWithMeasureOne RESET reset_startWithMeasureOne)
    Q_PROPERTY(bool firstSystemIndentation READ get_firstSystemIndentation WRITE set_firstSystemIndentation RESET reset_firstSystemIndentation)
    Q_PROPERTY(QVariant path READ get_path WRITE set_path RESET reset_path)
    Q_PROPERTY(int preferSharpFlat READ get_preferSharpFlat WRITE set_preferSharpFlat RESET reset_preferSharpFlat)
    Q_PROPERTY(QVariant playTechType READ get_playTechType WRITE set_playTechType RESET reset_playTechType)
    Q_PROPERTY(QVariant tempoChangeType READ get_tempoChangeType WRITE set_tempoChangeType RESET reset_tempoChangeType)
    Q_PROPERTY(QVariant tempoEasingMethod READ get_tempoEasingMethod WRITE set_tempoEasingMethod RESET reset_tempoEasingMethod)
    Q_PROPERTY(double tempoChangeFactor READ get_tempoChangeFactor WRITE set_tempoChangeFactor RESET reset_tempoChangeFactor)
    Q_PROPERTY(bool isDiagram READ get_isDiagram WRITE set_isDiagram RESET reset_isDiagram)
    Q_PROPERTY(bool active READ get_active WRITE set_active RESET reset_active)
    Q_PROPERTY(int fretPosition READ get_fretPosition WRITE set_fretPosition RESET reset_fretPosition)
    Q_PROPERTY(QVariant ignoredStrings READ get_ignoredStrings WRITE set_ignoredStrings RESET reset_ignoredStrings)
    Q_PROPERTY(bool generateText READ get_generateText WRITE set_generateText RESET reset_generateText)
    Q_PROPERTY(int transposeMode READ get_transposeMode WRITE set_transposeMode RESET reset_transposeMode)
    Q_PROPERTY(QVariant tiePlacement READ get_tiePlacement WRITE set_tiePlacement RESET reset_tiePlacement)
    Q_PROPERTY(QVariant minLength READ get_minLength WRITE set_minLength RESET reset_minLength)
    Q_PROPERTY(QVariant partialSpannerDirection READ get_partialSpannerDirection WRITE set_partialSpannerDirection RESET reset_partialSpannerDirection)
    Q_PROPERTY(bool positionLinkedToMaster READ get_positionLinkedToMaster WRITE set_positionLinkedToMaster RESET reset_positionLinkedToMaster)
    Q_PROPERTY(bool appearanceLinkedToMaster READ get_appearanceLinkedToMaster WRITE set_appearanceLinkedToMaster RESET reset_appearanceLinkedToMaster)
    Q_PROPERTY(bool textLinkedToMaster READ get_textLinkedToMaster WRITE set_textLinkedToMaster RESET reset_textLinkedToMaster)
    Q_PROPERTY(bool excludeFromParts READ get_excludeFromParts WRITE set_excludeFromParts RESET reset_excludeFromParts)
    Q_PROPERTY(int stringsCount READ get_stringsCount WRITE set_stringsCount RESET reset_stringsCount)
    Q_PROPERTY(QVariant preset READ get_preset WRITE set_preset RESET reset_preset)
    Q_PROPERTY(QVariant visibleStrings READ get_visibleStrings WRITE set_visibleStrings RESET reset_visibleStrings)
    Q_PROPERTY(QVariant scoreFont READ get_scoreFont WRITE set_scoreFont RESET reset_scoreFont)
    Q_PROPERTY(double symbolsSize READ get_symbolsSize WRITE set_symbolsSize RESET reset_symbolsSize)
    Q_PROPERTY(double symbolAngle READ get_symbolAngle WRITE set_symbolAngle RESET reset_symbolAngle)
    Q_PROPERTY(bool applyToAllStaves READ get_applyToAllStaves WRITE set_applyToAllStaves RESET reset_applyToAllStaves)
    Q_PROPERTY(bool isCourtesy READ get_isCourtesy WRITE set_isCourtesy RESET reset_isCourtesy)
    Q_PROPERTY(bool excludeVerticalAlign READ get_excludeVerticalAlign WRITE set_excludeVerticalAlign RESET reset_excludeVerticalAlign)
    Q_PROPERTY(QVariant playCountTextSetting READ get_playCountTextSetting WRITE set_playCountTextSetting RESET reset_playCountTextSetting)
    Q_PROPERTY(QVariant playCountText READ get_playCountText WRITE set_playCountText RESET reset_playCountText)
    Q_PROPERTY(bool alignWithOtherRests READ get_alignWithOtherRests WRITE set_alignWithOtherRests RESET reset_alignWithOtherRests)

    int get_subType() const;
    // Setter behind the writable subType property; accessors use a get_, set_, reset_ prefix so
    // the script names never clash with same-named C++ members such as Measure::visible(int).
    void set_subType(int v);
    // A Q_PROPERTY with a RESET function is reset when a QML script assigns undefined to it; every
    // generated writable property below pairs such a reset with its setter.
    void reset_subType();
    // selected and generated have no WRITE and no RESET, so a script can only read them.
    bool get_selected() const;
    bool get_generated() const;
    // QColor-typed, so QML converts a color string or a Qt.rgba value assigned from script into a
    // QColor before the setter runs.
    QColor get_color() const;
    void set_color(const QColor& v);
    void reset_color();
    // Backs visible; Measure::visible(int staffIdx) is a different member and neither hides nor
    // overloads get_visible.
    bool get_visible() const;
    void set_visible(bool v);
    void reset_visible();
    int get_z() const;
    void set_z(int v);
    void reset_z();
    // Boolean accessors like these take and return plain bool, so a script assigning a non-boolean
    // gets it converted by the engine.
    bool get_small() const;
    void set_small(bool v);
    void reset_small();
    // Typed QJSValue, the type enumValue returns and setEnumValue takes; a QJSValue can hold
    // either a number or a string, the two forms those helpers describe.
    QJSValue get_hideWhenEmpty() const;
    // Takes the raw script value without engine conversion, so a number and a key name both arrive
    // here as given.
    void set_hideWhenEmpty(const QJSValue& v);
    void reset_hideWhenEmpty();
    // Paired with hideWhenEmpty but typed bool, so this one cannot carry a key name.
    bool get_hideStavesWhenIndividuallyEmpty() const;
    void set_hideStavesWhenIndividuallyEmpty(bool v);
    void reset_hideStavesWhenIndividuallyEmpty();
    bool get_showCourtesy() const;
    void set_showCourtesy(bool v);
    void reset_showCourtesy();
    // The script name keysig_mode keeps its underscore; renaming the property would break scripts
    // that use it.
    QJSValue get_keysig_mode() const;
    void set_keysig_mode(const QJSValue& v);
    void reset_keysig_mode();
    // Further QJSValue-typed properties, each a number or a string depending on the script API
    // version handled by enumValue.
    QJSValue get_lineType() const;
    void set_lineType(const QJSValue& v);
    void reset_lineType();
    QJSValue get_headType() const;
    void set_headType(const QJSValue& v);
    void reset_headType();
    QJSValue get_headGroup() const;
    void set_headGroup(const QJSValue& v);
    void reset_headGroup();
    // Typed int, not QJSValue, so articulationAnchor always reaches scripts as a number regardless
    // of API version.
    int get_articulationAnchor() const;
    void set_articulationAnchor(int v);
    void reset_articulationAnchor();
    // Direction properties share the QJSValue type with the enum-valued properties above.
    QJSValue get_direction() const;
    void set_direction(const QJSValue& v);
    void reset_direction();
    QJSValue get_horizontalDirection() const;
    void set_horizontalDirection(const QJSValue& v);
    void reset_horizontalDirection();
    QJSValue get_stemDirection() const;
    void set_stemDirection(const QJSValue& v);
    void reset_stemDirection();
    QJSValue get_slurDirection() const;
    void set_slurDirection(const QJSValue& v);
    void reset_slurDirection();
    // QVariant-typed properties accept whatever the script engine converts the assigned value
    // into; no type is fixed at the property level.
    QVariant get_mirrorHead() const;
    void set_mirrorHead(const QVariant& v);
    void reset_mirrorHead();
    QVariant get_hasParentheses() const;
    void set_hasParentheses(const QVariant& v);
    void reset_hasParentheses();
    // Double-typed, so a script value is converted to a number before set_pause runs.
    double get_pause() const;
    void set_pause(double v);
    void reset_pause();
    // The barline group: type and span are QVariant, the span ends are int and showTips is bool.
    QVariant get_barlineType() const;
    void set_barlineType(const QVariant& v);
    void reset_barlineType();
    QVariant get_barlineSpan() const;
    void set_barlineSpan(const QVariant& v);
    void reset_barlineSpan();
    // Int-typed span bounds, each resettable on its own.
    int get_barlineSpanFrom() const;
    void set_barlineSpanFrom(int v);
    void reset_barlineSpanFrom();
    int get_barlineSpanTo() const;
    void set_barlineSpanTo(int v);
    void reset_barlineSpanTo();
    bool get_barlineShowTips() const;
    void set_barlineShowTips(bool v);
    void reset_barlineShowTips();
    // The offset as one point, while offsetX and offsetY give the same axes as separate floats.
    QPointF get_offset() const;
    void set_offset(const QPointF& v);
    void reset_offset();
    // ghost and play are plain bool properties with resets.
    bool get_ghost() const;
    void set_ghost(bool v);
    void reset_ghost();
    bool get_play() const;
    void set_play(bool v);
    void reset_play();
    // Box sizes are QVariant while the margins below are double; only the double ones are
    // converted to a number by the engine.
    QVariant get_boxHeight() const;
    void set_boxHeight(const QVariant& v);
    void reset_boxHeight();
    QVariant get_boxWidth() const;
    void set_boxWidth(const QVariant& v);
    void reset_boxWidth();
    // Boolean counterpart to the box size pair above.
    bool get_boxAutoSize() const;
    void set_boxAutoSize(bool v);
    void reset_boxAutoSize();
    QVariant get_topGap() const;
    void set_topGap(const QVariant& v);
    void reset_topGap();
    QVariant get_bottomGap() const;
    void set_bottomGap(const QVariant& v);
    void reset_bottomGap();
    // Double-typed margins, converted to numbers on assignment.
    double get_leftMargin() const;
    void set_leftMargin(double v);
    void reset_leftMargin();
    double get_rightMargin() const;
    void set_rightMargin(double v);
    void reset_rightMargin();
    double get_topMargin() const;
    void set_topMargin(double v);
    void reset_topMargin();
    double get_bottomMargin() const;
    void set_bottomMargin(double v);
    void reset_bottomMargin();
    // Padding values are QVariant, like the gaps above.
    QVariant get_paddingToNotationAbove() const;
    void set_paddingToNotationAbove(const QVariant& v);
    void reset_paddingToNotationAbove();
    QVariant get_paddingToNotationBelow() const;
    void set_paddingToNotationBelow(const QVariant& v);
    void reset_paddingToNotationBelow();
    // The layout break type is QVariant rather than int.
    QVariant get_layoutBreakType() const;
    void set_layoutBreakType(const QVariant& v);
    void reset_layoutBreakType();
    bool get_autoscale() const;
    void set_autoscale(bool v);
    void reset_autoscale();
    // size and scale are QVariant; imageHeight and imageWidth below are double.
    QVariant get_size() const;
    void set_size(const QVariant& v);
    void reset_size();
    double get_imageHeight() const;
    void set_imageHeight(double v);
    void reset_imageHeight();
    double get_imageWidth() const;
    void set_imageWidth(double v);
    void reset_imageWidth();
    bool get_imageFramed() const;
    void set_imageFramed(bool v);
    void reset_imageFramed();
    // Fret frame group: scales are double, gaps QVariant, per-row count and alignment int.
    double get_fretFrameTextScale() const;
    void set_fretFrameTextScale(double v);
    void reset_fretFrameTextScale();
    double get_fretFrameDiagramScale() const;
    void set_fretFrameDiagramScale(double v);
    void reset_fretFrameDiagramScale();
    QVariant get_fretFrameColumnGap() const;
    void set_fretFrameColumnGap(const QVariant& v);
    void reset_fretFrameColumnGap();
    QVariant get_fretFrameRowGap() const;
    void set_fretFrameRowGap(const QVariant& v);
    void reset_fretFrameRowGap();
    // Int-typed count and alignment of the fret frame.
    int get_fretFrameChordPerRow() const;
    void set_fretFrameChordPerRow(int v);
    void reset_fretFrameChordPerRow();
    int get_fretFrameHAlign() const;
    void set_fretFrameHAlign(int v);
    void reset_fretFrameHAlign();
    // Ordering given as a QVariant, so the script may pass whatever value the engine can convert.
    QVariant get_fretFrameDiagramsOrder() const;
    void set_fretFrameDiagramsOrder(const QVariant& v);
    void reset_fretFrameDiagramsOrder();
    QVariant get_scale() const;
    void set_scale(const QVariant& v);
    void reset_scale();
    bool get_lockAspectRatio() const;
    void set_lockAspectRatio(bool v);
    void reset_lockAspectRatio();
    bool get_sizeIsSpatium() const;
    void set_sizeIsSpatium(bool v);
    void reset_sizeIsSpatium();
    // text and htmlText are separate QVariant properties, each with its own reset.
    QVariant get_text() const;
    void set_text(const QVariant& v);
    void reset_text();
    QVariant get_htmlText() const;
    void set_htmlText(const QVariant& v);
    void reset_htmlText();
    // Writable bool with reset.
    bool get_userModified() const;
    void set_userModified(bool v);
    void reset_userModified();
    // Beam position is QVariant; beamNoSlope is bool.
    QVariant get_beamPos() const;
    void set_beamPos(const QVariant& v);
    void reset_beamPos();
    bool get_beamNoSlope() const;
    void set_beamNoSlope(bool v);
    void reset_beamNoSlope();
    // Int-typed cross-staff move, distinct from ChordRest's own staffMove property.
    int get_crossStaffMove() const;
    void set_crossStaffMove(int v);
    void reset_crossStaffMove();
    QVariant get_userLen() const;
    void set_userLen(const QVariant& v);
    void reset_userLen();
    QVariant get_space() const;
    void set_space(const QVariant& v);
    void reset_space();
    // tempo is QVariant; the follow and alignment flags below are bool.
    QVariant get_tempo() const;
    void set_tempo(const QVariant& v);
    void reset_tempo();
    bool get_tempoFollowText() const;
    void set_tempoFollowText(bool v);
    void reset_tempoFollowText();
    bool get_tempoAlignRightOfRehearsalMark() const;
    void set_tempoAlignRightOfRehearsalMark(bool v);
    void reset_tempoAlignRightOfRehearsalMark();
    // Int-typed accidental bracket and type.
    int get_accidentalBracket() const;
    void set_accidentalBracket(int v);
    void reset_accidentalBracket();
    // Backs the generated accidentalType; Note declares its own accidentalType property, which
    // hides this one for note objects and has no RESET.
    int get_accidentalType() const;
    void set_accidentalType(int v);
    void reset_accidentalType();
    int get_stackingOrderOffset() const;
    void set_stackingOrderOffset(int v);
    void reset_stackingOrderOffset();
    // Time signature strings as QVariant.
    QVariant get_numeratorString() const;
    void set_numeratorString(const QVariant& v);
    void reset_numeratorString();
    QVariant get_denominatorString() const;
    void set_denominatorString(const QVariant& v);
    void reset_denominatorString();
    // Figured bass group of int properties: prefix, digit, suffix and continuation line.
    int get_fbprefix() const;
    void set_fbprefix(int v);
    void reset_fbprefix();
    int get_fbdigit() const;
    void set_fbdigit(int v);
    void reset_fbdigit();
    int get_fbsuffix() const;
    void set_fbsuffix(int v);
    void reset_fbsuffix();
    int get_fbcontinuationline() const;
    void set_fbcontinuationline(int v);
    void reset_fbcontinuationline();
    // Five parallel parenthesis properties; each keeps its own getter, setter and reset.
    int get_fbparenthesis1() const;
    void set_fbparenthesis1(int v);
    void reset_fbparenthesis1();
    int get_fbparenthesis2() const;
    void set_fbparenthesis2(int v);
    void reset_fbparenthesis2();
    int get_fbparenthesis3() const;
    void set_fbparenthesis3(int v);
    void reset_fbparenthesis3();
    int get_fbparenthesis4() const;
    void set_fbparenthesis4(int v);
    void reset_fbparenthesis4();
    int get_fbparenthesis5() const;
    void set_fbparenthesis5(int v);
    void reset_fbparenthesis5();
    // Line type properties given as int.
    int get_ottavaType() const;
    void set_ottavaType(int v);
    void reset_ottavaType();
    bool get_numbersOnly() const;
    void set_numbersOnly(bool v);
    void reset_numbersOnly();
    int get_trillType() const;
    void set_trillType(int v);
    void reset_trillType();
    int get_vibratoType() const;
    void set_vibratoType(int v);
    void reset_vibratoType();
    // Hairpin group: circled tip bool, type int, heights QVariant.
    bool get_hairpinCircledTip() const;
    void set_hairpinCircledTip(bool v);
    void reset_hairpinCircledTip();
    int get_hairpinType() const;
    void set_hairpinType(int v);
    void reset_hairpinType();
    QVariant get_hairpinHeight() const;
    void set_hairpinHeight(const QVariant& v);
    void reset_hairpinHeight();
    QVariant get_hairpinContHeight() const;
    void set_hairpinContHeight(const QVariant& v);
    void reset_hairpinContHeight();
    // Velocity change amount int; method and speed QVariant.
    int get_veloChange() const;
    void set_veloChange(int v);
    void reset_veloChange();
    QVariant get_veloChangeMethod() const;
    void set_veloChangeMethod(const QVariant& v);
    void reset_veloChangeMethod();
    QVariant get_veloChangeSpeed() const;
    void set_veloChangeSpeed(const QVariant& v);
    void reset_veloChangeSpeed();
    // Dynamic type is QVariant; singleNoteDynamics is bool.
    QVariant get_dynamicType() const;
    void set_dynamicType(const QVariant& v);
    void reset_dynamicType();
    bool get_singleNoteDynamics() const;
    void set_singleNoteDynamics(bool v);
    void reset_singleNoteDynamics();
    QVariant get_changeMethod() const;
    void set_changeMethod(const QVariant& v);
    void reset_changeMethod();
    // placement and hPlacement are separate QVariant properties.
    QVariant get_placement() const;
    void set_placement(const QVariant& v);
    void reset_placement();
    QVariant get_hPlacement() const;
    void set_hPlacement(const QVariant& v);
    void reset_hPlacement();
    int get_mmRestRangeBracketType() const;
    void set_mmRestRangeBracketType(int v);
    void reset_mmRestRangeBracketType();
    // Int-typed velocity, separate from Note's own userVelocity property.
    int get_velocity() const;
    void set_velocity(int v);
    void reset_velocity();
    // Jump targets as QVariant.
    QVariant get_jumpTo() const;
    void set_jumpTo(const QVariant& v);
    void reset_jumpTo();
    QVariant get_playUntil() const;
    void set_playUntil(const QVariant& v);
    void reset_playUntil();
    QVariant get_continueAt() const;
    void set_continueAt(const QVariant& v);
    void reset_continueAt();
    QVariant get_label() const;
    void set_label(const QVariant& v);
    void reset_label();
    // Marker group: type int, symbol size double, centering bool.
    int get_markerType() const;
    void set_markerType(int v);
    void reset_markerType();
    double get_musicSymbolSize() const;
    void set_musicSymbolSize(double v);
    void reset_musicSymbolSize();
    bool get_markerCenterOnSymbol() const;
    void set_markerCenterOnSymbol(bool v);
    void reset_markerCenterOnSymbol();
    // Double-typed arpeggio lengths.
    double get_arpUserLen1() const;
    void set_arpUserLen1(double v);
    void reset_arpUserLen1();
    double get_arpUserLen2() const;
    void set_arpUserLen2(double v);
    void reset_arpUserLen2();
    // Glissando group: type, ease-in and ease-out int; text and style QVariant; show text bool.
    int get_glissType() const;
    void set_glissType(int v);
    void reset_glissType();
    QVariant get_glissText() const;
    void set_glissText(const QVariant& v);
    void reset_glissText();
    bool get_glissShowText() const;
    void set_glissShowText(bool v);
    void reset_glissShowText();
    QVariant get_glissandoStyle() const;
    void set_glissandoStyle(const QVariant& v);
    void reset_glissandoStyle();
    int get_glissEaseIn() const;
    void set_glissEaseIn(int v);
    void reset_glissEaseIn();
    int get_glissEaseOut() const;
    void set_glissEaseOut(int v);
    void reset_glissEaseOut();
    bool get_diagonal() const;
    void set_diagonal(bool v);
    void reset_diagonal();
    // QVariant-typed groups.
    QVariant get_groups() const;
    void set_groups(const QVariant& v);
    void reset_groups();
    // Line style, color and width are QVariant; lineColor is not typed QColor, so QML's
    // string-to-color conversion does not apply to it.
    QVariant get_lineStyle() const;
    void set_lineStyle(const QVariant& v);
    void reset_lineStyle();
    QVariant get_lineColor() const;
    void set_lineColor(const QVariant& v);
    void reset_lineColor();
    QVariant get_lineWidth() const;
    void set_lineWidth(const QVariant& v);
    void reset_lineWidth();
    // Double-typed time stretch.
    double get_timeStretch() const;
    void set_timeStretch(double v);
    void reset_timeStretch();
    // Ornament group: style and intervals QVariant, show accidental int, show cue note QVariant.
    QVariant get_ornamentStyle() const;
    void set_ornamentStyle(const QVariant& v);
    void reset_ornamentStyle();
    QVariant get_intervalAbove() const;
    void set_intervalAbove(const QVariant& v);
    void reset_intervalAbove();
    QVariant get_intervalBelow() const;
    void set_intervalBelow(const QVariant& v);
    void reset_intervalBelow();
    int get_ornamentShowAccidental() const;
    void set_ornamentShowAccidental(int v);
    void reset_ornamentShowAccidental();
    QVariant get_ornamentShowCueNote() const;
    void set_ornamentShowCueNote(const QVariant& v);
    void reset_ornamentShowCueNote();
    // Bool with reset.
    bool get_startOnUpperNote() const;
    void set_startOnUpperNote(bool v);
    void reset_startOnUpperNote();
    // Time signature and its stretch as QVariant; the type as int.
    QVariant get_timesig() const;
    void set_timesig(const QVariant& v);
    void reset_timesig();
    QVariant get_timesigStretch() const;
    void set_timesigStretch(const QVariant& v);
    void reset_timesigStretch();
    int get_timesigType() const;
    void set_timesigType(int v);
    void reset_timesigType();
    // Multimeasure rest number: position and offset QVariant, visibility bool.
    QVariant get_mmRestNumberPos() const;
    void set_mmRestNumberPos(const QVariant& v);
    void reset_mmRestNumberPos();
    QVariant get_mmRestNumberOffset() const;
    void set_mmRestNumberOffset(const QVariant& v);
    void reset_mmRestNumberOffset();
    bool get_mmRestNumberVisible() const;
    void set_mmRestNumberVisible(bool v);
    void reset_mmRestNumberVisible();
    QVariant get_measureRepeatNumberPos() const;
    void set_measureRepeatNumberPos(const QVariant& v);
    void reset_measureRepeatNumberPos();
    // Int-typed verse number.
    int get_verse() const;
    void set_verse(int v);
    void reset_verse();
    // The script name volta_ending keeps its underscore.
    QVariant get_volta_ending() const;
    void set_volta_ending(const QVariant& v);
    void reset_volta_ending();
    bool get_lineVisible() const;
    void set_lineVisible(bool v);
    void reset_lineVisible();
    // Double-typed magnification.
    double get_mag() const;
    void set_mag(double v);
    void reset_mag();
    // Int-typed; a script passing a boolean gets it converted to 0 or 1.
    int get_useDrumset() const;
    void set_useDrumset(int v);
    void reset_useDrumset();
    QVariant get_role() const;
    void set_role(const QVariant& v);
    void reset_role();
    // Writable int track with reset.
    int get_track() const;
    void set_track(int v);
    void reset_track();
    // Fret diagram group: strings, frets, offset and number position are int; showNut and
    // fingering visibility bool.
    int get_fretStrings() const;
    void set_fretStrings(int v);
    void reset_fretStrings();
    int get_fretFrets() const;
    void set_fretFrets(int v);
    void reset_fretFrets();
    bool get_showNut() const;
    void set_showNut(bool v);
    void reset_showNut();
    int get_fretOffset() const;
    void set_fretOffset(int v);
    void reset_fretOffset();
    int get_fretNumPos() const;
    void set_fretNumPos(int v);
    void reset_fretNumPos();
    // Orientation and fingering as QVariant.
    QVariant get_orientation() const;
    void set_orientation(const QVariant& v);
    void reset_orientation();
    bool get_fretShowFingering() const;
    void set_fretShowFingering(bool v);
    void reset_fretShowFingering();
    QVariant get_fretFingering() const;
    void set_fretFingering(const QVariant& v);
    void reset_fretFingering();
    // Harmony group: literal voicing and non-stacked modifiers bool, voicing, duration and bass
    // scale QVariant.
    bool get_harmonyVoiceLiteral() const;
    void set_harmonyVoiceLiteral(bool v);
    void reset_harmonyVoiceLiteral();
    QVariant get_harmonyVoicing() const;
    void set_harmonyVoicing(const QVariant& v);
    void reset_harmonyVoicing();
    QVariant get_harmonyDuration() const;
    void set_harmonyDuration(const QVariant& v);
    void reset_harmonyDuration();
    QVariant get_harmonyBassScale() const;
    void set_harmonyBassScale(const QVariant& v);
    void reset_harmonyBassScale();
    bool get_harmonyDoNotStackModifiers() const;
    void set_harmonyDoNotStackModifiers(bool v);
    void reset_harmonyDoNotStackModifiers();
    // Int-typed system bracket.
    int get_systemBracket() const;
    void set_systemBracket(int v);
    void reset_systemBracket();
    bool get_gap() const;
    void set_gap(bool v);
    void reset_gap();
    bool get_autoplace() const;
    void set_autoplace(bool v);
    void reset_autoplace();
    // Double-typed dash lengths.
    double get_dashLineLen() const;
    void set_dashLineLen(double v);
    void reset_dashLineLen();
    double get_dashGapLen() const;
    void set_dashGapLen(double v);
    void reset_dashGapLen();
    // QVariant-typed symbol.
    QVariant get_symbol() const;
    void set_symbol(const QVariant& v);
    void reset_symbol();
    bool get_playRepeats() const;
    void set_playRepeats(bool v);
    void reset_playRepeats();
    bool get_createSystemHeader() const;
    void set_createSystemHeader(bool v);
    void reset_createSystemHeader();
    // Staff type group: line count and step offset int, line distance QVariant, the show, stemless
    // and invisible flags bool.
    int get_staffLines() const;
    void set_staffLines(int v);
    void reset_staffLines();
    QVariant get_lineDistance() const;
    void set_lineDistance(const QVariant& v);
    void reset_lineDistance();
    int get_stepOffset() const;
    void set_stepOffset(int v);
    void reset_stepOffset();
    bool get_staffShowBarlines() const;
    void set_staffShowBarlines(bool v);
    void reset_staffShowBarlines();
    bool get_staffShowLedgerlines() const;
    void set_staffShowLedgerlines(bool v);
    void reset_staffShowLedgerlines();
    bool get_staffStemless() const;
    void set_staffStemless(bool v);
    void reset_staffStemless();
    bool get_staffInvisible() const;
    void set_staffInvisible(bool v);
    void reset_staffInvisible();
    // QColor-typed, so a color string assigned from QML is converted before the setter runs.
    QColor get_staffColor() const;
    void set_staffColor(const QColor& v);
    void reset_staffColor();
    // Head scheme as QVariant; the clef, time and key generation flags below are bool.
    QVariant get_headScheme() const;
    void set_headScheme(const QVariant& v);
    void reset_headScheme();
    bool get_staffGenClef() const;
    void set_staffGenClef(bool v);
    void reset_staffGenClef();
    bool get_staffGenTimesig() const;
    void set_staffGenTimesig(bool v);
    void reset_staffGenTimesig();
    bool get_staffGenKeysig() const;
    void set_staffGenKeysig(bool v);
    void reset_staffGenKeysig();
    QVariant get_staffYoffset() const;
    void set_staffYoffset(const QVariant& v);
    void reset_staffYoffset();
    // Int-typed bracket span and column.
    int get_bracketSpan() const;
    void set_bracketSpan(int v);
    void reset_bracketSpan();
    int get_bracketColumn() const;
    void set_bracketColumn(int v);
    void reset_bracketColumn();
    int get_inameLayoutPosition() const;
    void set_inameLayoutPosition(int v);
    void reset_inameLayoutPosition();
    // Text style group: sub-style and font face QVariant, size and spacing double, font style int.
    QVariant get_subStyle() const;
    void set_subStyle(const QVariant& v);
    void reset_subStyle();
    QVariant get_fontFace() const;
    void set_fontFace(const QVariant& v);
    void reset_fontFace();
    double get_fontSize() const;
    void set_fontSize(double v);
    void reset_fontSize();
    int get_fontStyle() const;
    void set_fontStyle(int v);
    void reset_fontStyle();
    double get_lineSpacing() const;
    void set_lineSpacing(double v);
    void reset_lineSpacing();
    // Frame group: type and round int, width and padding QVariant, colors QColor.
    int get_frameType() const;
    void set_frameType(int v);
    void reset_frameType();
    QVariant get_frameWidth() const;
    void set_frameWidth(const QVariant& v);
    void reset_frameWidth();
    QVariant get_framePadding() const;
    void set_framePadding(const QVariant& v);
    void reset_framePadding();
    int get_frameRound() const;
    void set_frameRound(int v);
    void reset_frameRound();
    // Both frame colors are QColor, unlike lineColor.
    QColor get_frameFgColor() const;
    void set_frameFgColor(const QColor& v);
    void reset_frameFgColor();
    QColor get_frameBgColor() const;
    void set_frameBgColor(const QColor& v);
    void reset_frameBgColor();
    // Spatium flags as bool; musicalSymbolsScale double.
    bool get_sizeSpatiumDependent() const;
    void set_sizeSpatiumDependent(bool v);
    void reset_sizeSpatiumDependent();
    bool get_textSizeSpatiumDependent() const;
    void set_textSizeSpatiumDependent(bool v);
    void reset_textSizeSpatiumDependent();
    double get_musicalSymbolsScale() const;
    void set_musicalSymbolsScale(double v);
    void reset_musicalSymbolsScale();
    // Alignment is QVariant; textScriptAlign is int.
    QVariant get_align() const;
    void set_align(const QVariant& v);
    void reset_align();
    int get_textScriptAlign() const;
    void set_textScriptAlign(int v);
    void reset_textScriptAlign();
    bool get_systemFlag() const;
    void set_systemFlag(bool v);
    void reset_systemFlag();
    // First of three parallel sets (begin, continue, end) for text lines: text, alignment,
    // position, place, font face, size and style, and a QPointF offset; only begin and end have
    // hook and arrow properties.
    QVariant get_beginText() const;
    void set_beginText(const QVariant& v);
    void reset_beginText();
    QVariant get_beginTextAlign() const;
    void set_beginTextAlign(const QVariant& v);
    void reset_beginTextAlign();
    QVariant get_beginTextPosition() const;
    void set_beginTextPosition(const QVariant& v);
    void reset_beginTextPosition();
    QVariant get_beginTextPlace() const;
    void set_beginTextPlace(const QVariant& v);
    void reset_beginTextPlace();
    // Hook and arrow dimensions of the line's start, all QVariant.
    QVariant get_beginHookType() const;
    void set_beginHookType(const QVariant& v);
    void reset_beginHookType();
    QVariant get_beginHookHeight() const;
    void set_beginHookHeight(const QVariant& v);
    void reset_beginHookHeight();
    QVariant get_beginLineArrowHeight() const;
    void set_beginLineArrowHeight(const QVariant& v);
    void reset_beginLineArrowHeight();
    QVariant get_beginLineArrowWidth() const;
    void set_beginLineArrowWidth(const QVariant& v);
    void reset_beginLineArrowWidth();
    QVariant get_beginFilledArrowHeight() const;
    void set_beginFilledArrowHeight(const QVariant& v);
    void reset_beginFilledArrowHeight();
    QVariant get_beginFilledArrowWidth() const;
    void set_beginFilledArrowWidth(const QVariant& v);
    void reset_beginFilledArrowWidth();
    QVariant get_beginFontFace() const;
    void set_beginFontFace(const QVariant& v);
    void reset_beginFontFace();
    // Font size double and font style int, matching the continue and end sets.
    double get_beginFontSize() const;
    void set_beginFontSize(double v);
    void reset_beginFontSize();
    int get_beginFontStyle() const;
    void set_beginFontStyle(int v);
    void reset_beginFontStyle();
    // QPointF-typed, unlike the QVariant members of the same set.
    QPointF get_beginTextOffset() const;
    void set_beginTextOffset(const QPointF& v);
    void reset_beginTextOffset();
    // One gap property shared by all three text sets.
    QVariant get_gapBetweenTextAndLine() const;
    void set_gapBetweenTextAndLine(const QVariant& v);
    void reset_gapBetweenTextAndLine();
    // The continue set has no hook or arrow properties.
    QVariant get_continueText() const;
    void set_continueText(const QVariant& v);
    void reset_continueText();
    QVariant get_continueTextAlign() const;
    void set_continueTextAlign(const QVariant& v);
    void reset_continueTextAlign();
    QVariant get_continueTextPosition() const;
    void set_continueTextPosition(const QVariant& v);
    void reset_continueTextPosition();
    QVariant get_continueTextPlace() const;
    void set_continueTextPlace(const QVariant& v);
    void reset_continueTextPlace();
    QVariant get_continueFontFace() const;
    void set_continueFontFace(const QVariant& v);
    void reset_continueFontFace();
    double get_continueFontSize() const;
    void set_continueFontSize(double v);
    void reset_continueFontSize();
    int get_continueFontStyle() const;
    void set_continueFontStyle(int v);
    void reset_continueFontStyle();
    QPointF get_continueTextOffset() const;
    void set_continueTextOffset(const QPointF& v);
    void reset_continueTextOffset();
    // End set, mirroring the begin set property for property.
    QVariant get_endText() const;
    void set_endText(const QVariant& v);
    void reset_endText();
    QVariant get_endTextAlign() const;
    void set_endTextAlign(const QVariant& v);
    void reset_endTextAlign();
    QVariant get_endTextPosition() const;
    void set_endTextPosition(const QVariant& v);
    void reset_endTextPosition();
    QVariant get_endTextPlace() const;
    void set_endTextPlace(const QVariant& v);
    void reset_endTextPlace();
    // Hook and arrow dimensions of the line's end.
    QVariant get_endHookType() const;
    void set_endHookType(const QVariant& v);
    void reset_endHookType();
    QVariant get_endHookHeight() const;
    void set_endHookHeight(const QVariant& v);
    void reset_endHookHeight();
    QVariant get_endLineArrowHeight() const;
    void set_endLineArrowHeight(const QVariant& v);
    void reset_endLineArrowHeight();
    QVariant get_endLineArrowWidth() const;
    void set_endLineArrowWidth(const QVariant& v);
    void reset_endLineArrowWidth();
    QVariant get_endFilledArrowHeight() const;
    void set_endFilledArrowHeight(const QVariant& v);
    void reset_endFilledArrowHeight();
    QVariant get_endFilledArrowWidth() const;
    void set_endFilledArrowWidth(const QVariant& v);
    void reset_endFilledArrowWidth();
    QVariant get_endFontFace() const;
    void set_endFontFace(const QVariant& v);
    void reset_endFontFace();
    double get_endFontSize() const;
    void set_endFontSize(double v);
    void reset_endFontSize();
    int get_endFontStyle() const;
    void set_endFontStyle(int v);
    void reset_endFontStyle();
    QPointF get_endTextOffset() const;
    void set_endTextOffset(const QPointF& v);
    void reset_endTextOffset();
    // Noteline placement is QVariant; avoidBarLines is bool.
    QVariant get_notelinePlacement() const;
    void set_notelinePlacement(const QVariant& v);
    void reset_notelinePlacement();
    bool get_avoidBarLines() const;
    void set_avoidBarLines(bool v);
    void reset_avoidBarLines();
    // Dynamics group: size double, centering and anchoring bool.
    double get_dynamicsSize() const;
    void set_dynamicsSize(double v);
    void reset_dynamicsSize();
    bool get_centerOnNotehead() const;
    void set_centerOnNotehead(bool v);
    void reset_centerOnNotehead();
    bool get_anchorToEndOfPrevious() const;
    void set_anchorToEndOfPrevious(bool v);
    void reset_anchorToEndOfPrevious();
    // Snapping flags, each a separate bool.
    bool get_snapToDynamics() const;
    void set_snapToDynamics(bool v);
    void reset_snapToDynamics();
    bool get_snapBefore() const;
    void set_snapBefore(bool v);
    void reset_snapBefore();
    bool get_snapAfter() const;
    void set_snapAfter(bool v);
    void reset_snapAfter();
    // Voice assignment, centering between staves and posAbove are QVariant.
    QVariant get_voiceAssignment() const;
    void set_voiceAssignment(const QVariant& v);
    void reset_voiceAssignment();
    QVariant get_centerBetweenStaves() const;
    void set_centerBetweenStaves(const QVariant& v);
    void reset_centerBetweenStaves();
    QVariant get_posAbove() const;
    void set_posAbove(const QVariant& v);
    void reset_posAbove();
    // Location group: staves, voices, measures, grace and note are int, while fractions is
    // QVariant.
    int get_locationStaves() const;
    void set_locationStaves(int v);
    void reset_locationStaves();
    int get_locationVoices() const;
    void set_locationVoices(int v);
    void reset_locationVoices();
    int get_locationMeasures() const;
    void set_locationMeasures(int v);
    void reset_locationMeasures();
    QVariant get_locationFractions() const;
    void set_locationFractions(const QVariant& v);
    void reset_locationFractions();
    int get_locationGrace() const;
    void set_locationGrace(int v);
    void reset_locationGrace();
    int get_locationNote() const;
    void set_locationNote(int v);
    void reset_locationNote();
    // Int-typed writable voice.
    int get_voice() const;
    void set_voice(int v);
    void reset_voice();
    // Position and both clef types as QVariant.
    QVariant get_position() const;
    void set_position(const QVariant& v);
    void reset_position();
    QVariant get_concertClefType() const;
    void set_concertClefType(const QVariant& v);
    void reset_concertClefType();
    QVariant get_transposingClefType() const;
    void set_transposingClefType(const QVariant& v);
    void reset_transposingClefType();
    // Int-typed clef position.
    int get_clefToBarlinePos() const;
    void set_clefToBarlinePos(int v);
    void reset_clefToBarlinePos();
    // Writable isHeader, distinct from the read-only header property.
    bool get_isHeader() const;
    void set_isHeader(bool v);
    void reset_isHeader();
    // Concert and actual key, both int.
    int get_concertKey() const;
    void set_concertKey(int v);
    void reset_concertKey();
    int get_actualKey() const;
    void set_actualKey(int v);
    void reset_actualKey();
    // Action and minimum distance as QVariant.
    QVariant get_action() const;
    void set_action(const QVariant& v);
    void reset_action();
    QVariant get_minDistance() const;
    void set_minDistance(const QVariant& v);
    void reset_minDistance();
    // Arpeggio and chord line types int; straight and wavy flags bool.
    int get_arpeggioType() const;
    void set_arpeggioType(int v);
    void reset_arpeggioType();
    int get_chordLineType() const;
    void set_chordLineType(int v);
    void reset_chordLineType();
    bool get_chordLineStraight() const;
    void set_chordLineStraight(bool v);
    void reset_chordLineStraight();
    bool get_chordLineWavy() const;
    void set_chordLineWavy(bool v);
    void reset_chordLineWavy();
    // Tremolo type and stroke style as int.
    int get_tremoloType() const;
    void set_tremoloType(int v);
    void reset_tremoloType();
    int get_tremoloStrokeStyle() const;
    void set_tremoloStrokeStyle(int v);
    void reset_tremoloStrokeStyle();
    // Harmony type and arpeggio span as int.
    int get_harmonyType() const;
    void set_harmonyType(int v);
    void reset_harmonyType();
    int get_arpeggioSpan() const;
    void set_arpeggioSpan(int v);
    void reset_arpeggioSpan();
    // Bracket hook length is QVariant; position int; side bool.
    QVariant get_bracketHookLength() const;
    void set_bracketHookLength(const QVariant& v);
    void reset_bracketHookLength();
    int get_bracketHookPos() const;
    void set_bracketHookPos(int v);
    void reset_bracketHookPos();
    bool get_bracketRightSide() const;
    void set_bracketRightSide(bool v);
    void reset_bracketRightSide();
    // Bend group: type and hold line int, curve QVariant, vertex offset QPointF, time factors
    // double.
    int get_bendType() const;
    void set_bendType(int v);
    void reset_bendType();
    QVariant get_bendCurve() const;
    void set_bendCurve(const QVariant& v);
    void reset_bendCurve();
    // QPointF-typed vertex offset.
    QPointF get_bendVertexOffset() const;
    void set_bendVertexOffset(const QPointF& v);
    void reset_bendVertexOffset();
    int get_bendShowHoldLine() const;
    void set_bendShowHoldLine(int v);
    void reset_bendShowHoldLine();
    double get_bendStartTimeFactor() const;
    void set_bendStartTimeFactor(double v);
    void reset_bendStartTimeFactor();
    double get_bendEndTimeFactor() const;
    void set_bendEndTimeFactor(double v);
    void reset_bendEndTimeFactor();
    // Guitar dive and bend values as int; slack flag bool.
    int get_guitarDiveTabPos() const;
    void set_guitarDiveTabPos(int v);
    void reset_guitarDiveTabPos();
    int get_guitarBendAmount() const;
    void set_guitarBendAmount(int v);
    void reset_guitarBendAmount();
    int get_vibratoLineType() const;
    void set_vibratoLineType(int v);
    void reset_vibratoLineType();
    bool get_guitarDiveIsSlack() const;
    void set_guitarDiveIsSlack(bool v);
    void reset_guitarDiveIsSlack();
    // Tremolo bar type int and curve QVariant.
    int get_tremoloBarType() const;
    void set_tremoloBarType(int v);
    void reset_tremoloBarType();
    QVariant get_tremoloBarCurve() const;
    void set_tremoloBarCurve(const QVariant& v);
    void reset_tremoloBarCurve();
    // Layout start flags, all bool.
    bool get_startWithLongNames() const;
    void set_startWithLongNames(bool v);
    void reset_startWithLongNames();
    bool get_startWithMeasureOne() const;
    void set_startWithMeasureOne(bool v);
    void reset_startWithMeasureOne();
    bool get_firstSystemIndentation() const;
    void set_firstSystemIndentation(bool v);
    void reset_firstSystemIndentation();
    // QVariant-typed path.
    QVariant get_path() const;
    void set_path(const QVariant& v);
    void reset_path();
    // Int-typed preference.
    int get_preferSharpFlat() const;
    void set_preferSharpFlat(int v);
    void reset_preferSharpFlat();
    // Playing technique and tempo change type and easing as QVariant; the change factor is double.
    QVariant get_playTechType() const;
    void set_playTechType(const QVariant& v);
    void reset_playTechType();
    QVariant get_tempoChangeType() const;
    void set_tempoChangeType(const QVariant& v);
    void reset_tempoChangeType();
    QVariant get_tempoEasingMethod() const;
    void set_tempoEasingMethod(const QVariant& v);
    void reset_tempoEasingMethod();
    double get_tempoChangeFactor() const;
    void set_tempoChangeFactor(double v);
    void reset_tempoChangeFactor();
    // Diagram and active flags as bool; fret position int.
    bool get_isDiagram() const;
    void set_isDiagram(bool v);
    void reset_isDiagram();
    bool get_active() const;
    void set_active(bool v);
    void reset_active();
    int get_fretPosition() const;
    void set_fretPosition(int v);
    void reset_fretPosition();
    // Ignored strings as QVariant.
    QVariant get_ignoredStrings() const;
    void set_ignoredStrings(const QVariant& v);
    void reset_ignoredStrings();
    bool get_generateText() const;
    void set_generateText(bool v);
    void reset_generateText();
    // Int-typed transpose mode.
    int get_transposeMode() const;
    void set_transposeMode(int v);
    void reset_transposeMode();
    // Tie placement, minimum length and partial spanner direction as QVariant.
    QVariant get_tiePlacement() const;
    void set_tiePlacement(const QVariant& v);
    void reset_tiePlacement();
    QVariant get_minLength() const;
    void set_minLength(const QVariant& v);
    void reset_minLength();
    QVariant get_partialSpannerDirection() const;
    void set_partialSpannerDirection(const QVariant& v);
    void reset_partialSpannerDirection();
    // Link flags and part exclusion, each a writable bool with its own reset.
    bool get_positionLinkedToMaster() const;
    void set_positionLinkedToMaster(bool v);
    void reset_positionLinkedToMaster();
    bool get_appearanceLinkedToMaster() const;
    void set_appearanceLinkedToMaster(bool v);
    void reset_appearanceLinkedToMaster();
    bool get_textLinkedToMaster() const;
    void set_textLinkedToMaster(bool v);
    void reset_textLinkedToMaster();
    bool get_excludeFromParts() const;
    void set_excludeFromParts(bool v);
    void reset_excludeFromParts();
    // String count int; preset and visible strings QVariant.
    int get_stringsCount() const;
    void set_stringsCount(int v);
    void reset_stringsCount();
    QVariant get_preset() const;
    void set_preset(const QVariant& v);
    void reset_preset();
    QVariant get_visibleStrings() const;
    void set_visibleStrings(const QVariant& v);
    void reset_visibleStrings();
    // Score font QVariant; symbol size and angle double.
    QVariant get_scoreFont() const;
    void set_scoreFont(const QVariant& v);
    void reset_scoreFont();
    double get_symbolsSize() const;
    void set_symbolsSize(double v);
    void reset_symbolsSize();
    double get_symbolAngle() const;
    void set_symbolAngle(double v);
    void reset_symbolAngle();
    // Staff application, courtesy and alignment exclusion as bool.
    bool get_applyToAllStaves() const;
    void set_applyToAllStaves(bool v);
    void reset_applyToAllStaves();
    bool get_isCourtesy() const;
    void set_isCourtesy(bool v);
    void reset_isCourtesy();
    bool get_excludeVerticalAlign() const;
    void set_excludeVerticalAlign(bool v);
    void reset_excludeVerticalAlign();
    // Play count setting and text as QVariant.
    QVariant get_playCountTextSetting() const;
    void set_playCountTextSetting(const QVariant& v);
    void reset_playCountTextSetting();
    QVariant get_playCountText() const;
    void set_playCountText(const QVariant& v);
    void reset_playCountText();
    // Last of the generated accessors; the BEGIN and END markers bound the block.
    bool get_alignWithOtherRests() const;
    void set_alignWithOtherRests(bool v);
    void reset_alignWithOtherRests();
    // END generated item properties

private:
    //! An enumeration-valued property: the number under script API version 1, else the
    //! name of the first key with that value ("" for none).
    QJSValue enumValue(Pid pid, const QMetaEnum& e) const;
    //! Writes a number (version 1) or a key name (else); an unknown key warns and changes nothing.
    void setEnumValue(Pid pid, const QMetaEnum& e, const QJSValue& v);
};

//! Script object of anything that has a duration.
class DurationElement : public EngravingItem
{
    Q_OBJECT
    Q_PROPERTY(tes::engraving::apiv1::Fraction* duration READ duration WRITE changeCRlen)
    Q_PROPERTY(tes::engraving::apiv1::Fraction* globalDuration READ globalDuration)
    Q_PROPERTY(tes::engraving::apiv1::Fraction* actualDuration READ actualDuration)
    Q_PROPERTY(tes::engraving::apiv1::Tuplet* tuplet READ tuplet)
    Q_PROPERTY(tes::engraving::apiv1::Tuplet* topTuplet READ topTuplet)
    Q_PROPERTY(tes::engraving::apiv1::Measure* measure READ measure)

public:
    using EngravingItem::EngravingItem;

    // The wrapped item seen as a DurationElement; the getters of this class read through it.
    tes::engraving::DurationElement* durationElement() const;

    // Getter behind duration; its setter is changeCRlen, so assigning duration from script passes
    // a Fraction object there.
    Fraction* duration() const;
    //! Changes the length of a chord or rest; other items and lengths of no time are refused.
    void changeCRlen(Fraction* f);
    // Read-only duration variants, each a Fraction copy.
    Fraction* globalDuration() const;
    Fraction* actualDuration() const;
    // tuplet and topTuplet are read-only Tuplet wrappers.
    Tuplet* tuplet() const;
    Tuplet* topTuplet() const;
    // Read-only measure; Measure::measure() is a separate member in a different branch of the
    // hierarchy.
    Measure* measure() const;
};

//! Script object of a chord or a rest.
class ChordRest : public DurationElement
{
    Q_OBJECT
    Q_PROPERTY(QQmlListProperty<tes::engraving::apiv1::Lyrics> lyrics READ lyrics)
    Q_PROPERTY(tes::engraving::apiv1::Beam* beam READ beam)
    Q_PROPERTY(bool isFullMeasureRest READ isFullMeasureRest)
    Q_PROPERTY(int staffMove READ staffMove WRITE setStaffMove RESET resetStaffMove)
    Q_PROPERTY(QVariant durationTypeWithDots READ durationTypeWithDots WRITE setDurationTypeWithDots RESET resetDurationTypeWithDots)
    Q_PROPERTY(QVariant beamMode READ beamMode WRITE setBeamMode RESET resetBeamMode)
    Q_PROPERTY(QQmlListProperty<tes::engraving::apiv1::EngravingItem> elements READ elements)

public:
    using DurationElement::DurationElement;

    // The wrapped item seen as a ChordRest.
    tes::engraving::ChordRest* chordRest() const;

    // Read-only script list of lyrics, since the property has no way to append.
    QQmlListProperty<Lyrics> lyrics();
    Beam* beam() const;
    bool isFullMeasureRest() const;
    // Reads Pid::STAFF_MOVE as int; the setter passes the int through set and the reset restores
    // the property's default.
    int staffMove() const { return get(Pid::STAFF_MOVE).toInt(); }
    void setStaffMove(int v) { set(Pid::STAFF_MOVE, v); }
    void resetStaffMove() { reset(Pid::STAFF_MOVE); }
    // Maps to Pid::DURATION_TYPE and keeps the QVariant as get returns it.
    QVariant durationTypeWithDots() const { return get(Pid::DURATION_TYPE); }
    void setDurationTypeWithDots(const QVariant& v) { set(Pid::DURATION_TYPE, v); }
    void resetDurationTypeWithDots() { reset(Pid::DURATION_TYPE); }
    // Maps to Pid::BEAM_MODE, kept as QVariant.
    QVariant beamMode() const { return get(Pid::BEAM_MODE); }
    void setBeamMode(const QVariant& v) { set(Pid::BEAM_MODE, v); }
    void resetBeamMode() { reset(Pid::BEAM_MODE); }
    // Read-only list under the script name elements, also used by Note, Tuplet, Beam and
    // MeasureBase.
    QQmlListProperty<EngravingItem> elements();

    // moc emits an extra overload for the default argument, so scripts may call actualBeamMode()
    // with no argument and get beamRests false.
    Q_INVOKABLE int actualBeamMode(bool beamRests = false) const;
};

//! Script object of a chord.
class Chord : public ChordRest
{
    Q_OBJECT
    Q_PROPERTY(QQmlListProperty<tes::engraving::apiv1::Chord> graceNotes READ graceNotes)
    Q_PROPERTY(QQmlListProperty<tes::engraving::apiv1::Chord> graceNotesBefore READ graceNotesBefore)
    Q_PROPERTY(QQmlListProperty<tes::engraving::apiv1::Chord> graceNotesAfter READ graceNotesAfter)
    Q_PROPERTY(QQmlListProperty<tes::engraving::apiv1::Note> notes READ notes)
    Q_PROPERTY(QQmlListProperty<tes::engraving::apiv1::EngravingItem> articulations READ articulations)
    Q_PROPERTY(tes::engraving::apiv1::EngravingItem* stem READ stem)
    Q_PROPERTY(tes::engraving::apiv1::EngravingItem* stemSlash READ stemSlash)
    Q_PROPERTY(tes::engraving::apiv1::EngravingItem* hook READ hook)
    Q_PROPERTY(int noteType READ noteType)
    Q_PROPERTY(int playEventType READ playEventType WRITE setPlayEventType)
    Q_PROPERTY(QVariant noStem READ noStem WRITE setNoStem RESET resetNoStem)
    Q_PROPERTY(bool showStemSlash READ showStemSlash WRITE setShowStemSlash RESET resetShowStemSlash)
    Q_PROPERTY(QVariant combineVoice READ combineVoice WRITE setCombineVoice RESET resetCombineVoice)
    Q_PROPERTY(bool isTrillCueNote READ isTrillCueNote)
    Q_PROPERTY(tes::engraving::apiv1::Note* upNote READ upNote)
    Q_PROPERTY(tes::engraving::apiv1::Note* downNote READ downNote)
    Q_PROPERTY(tes::engraving::apiv1::EngravingItem* arpeggio READ arpeggio)
    Q_PROPERTY(tes::engraving::apiv1::EngravingItem* spanArpeggio READ spanArpeggio)
    Q_PROPERTY(tes::engraving::apiv1::EngravingItem* tremoloSingleChord READ tremoloSingleChord)
    Q_PROPERTY(tes::engraving::apiv1::EngravingItem* tremoloTwoChord READ tremoloTwoChord)

public:
    using ChordRest::ChordRest;

    // The wrapped item seen as a Chord.
    tes::engraving::Chord* chord() const;

    // Three read-only lists: every grace chord, then those before and those after.
    QQmlListProperty<Chord> graceNotes();
    QQmlListProperty<Chord> graceNotesBefore();
    QQmlListProperty<Chord> graceNotesAfter();
    // Read-only list of Note wrappers.
    QQmlListProperty<Note> notes();
    QQmlListProperty<EngravingItem> articulations();
    EngravingItem* stem() const;
    EngravingItem* stemSlash() const;
    EngravingItem* hook() const;
    // Chord and Note each declare a read-only noteType; they are separate members, not overrides.
    int noteType() const;
    // Writable int with no RESET, so assigning undefined does not restore a default.
    int playEventType() const;
    void setPlayEventType(int t);
    // Maps to Pid::NO_STEM, kept as QVariant.
    QVariant noStem() const { return get(Pid::NO_STEM); }
    void setNoStem(const QVariant& v) { set(Pid::NO_STEM, v); }
    void resetNoStem() { reset(Pid::NO_STEM); }
    // Maps to Pid::SHOW_STEM_SLASH, converted with toBool.
    bool showStemSlash() const { return get(Pid::SHOW_STEM_SLASH).toBool(); }
    void setShowStemSlash(bool v) { set(Pid::SHOW_STEM_SLASH, v); }
    void resetShowStemSlash() { reset(Pid::SHOW_STEM_SLASH); }
    // Maps to Pid::COMBINE_VOICE, kept as QVariant.
    QVariant combineVoice() const { return get(Pid::COMBINE_VOICE); }
    void setCombineVoice(const QVariant& v) { set(Pid::COMBINE_VOICE, v); }
    void resetCombineVoice() { reset(Pid::COMBINE_VOICE); }
    // Read-only flag; Note declares a same-named one of its own.
    bool isTrillCueNote() const;
    // Read-only Note wrappers.
    Note* upNote() const;
    Note* downNote() const;
    // Read-only arpeggio and tremolo items.
    EngravingItem* arpeggio() const;
    EngravingItem* spanArpeggio() const;
    EngravingItem* tremoloSingleChord() const;
    EngravingItem* tremoloTwoChord() const;

    // Invokable with a wrapper argument; addInternal takes the unwrapped model pointers.
    Q_INVOKABLE void add(tes::engraving::apiv1::EngravingItem* wrapped);
    Q_INVOKABLE void remove(tes::engraving::apiv1::EngravingItem* wrapped);

    //! Attaches the item to the chord through the score's undoable addition.
    static void addInternal(tes::engraving::Chord* chord, tes::engraving::EngravingItem* item);
};

//! Script object of a note.
class Note : public EngravingItem
{
    Q_OBJECT
    Q_PROPERTY(tes::engraving::apiv1::EngravingItem* accidental READ accidental)
    Q_PROPERTY(int accidentalType READ accidentalType WRITE setAccidentalType)
    Q_PROPERTY(QQmlListProperty<tes::engraving::apiv1::EngravingItem> dots READ dots)
    Q_PROPERTY(QQmlListProperty<tes::engraving::apiv1::EngravingItem> elements READ elements)
    Q_PROPERTY(QQmlListProperty<tes::engraving::apiv1::PlayEvent> playEvents READ playEvents)
    Q_PROPERTY(QQmlListProperty<tes::engraving::apiv1::EngravingItem> spannerForward READ spannerForward)
    Q_PROPERTY(QQmlListProperty<tes::engraving::apiv1::EngravingItem> spannerBack READ spannerBack)
    Q_PROPERTY(tes::engraving::apiv1::Tie* tieBack READ tieBack)
    Q_PROPERTY(tes::engraving::apiv1::Tie* tieForward READ tieForward)
    Q_PROPERTY(tes::engraving::apiv1::Note* firstTiedNote READ firstTiedNote)
    Q_PROPERTY(tes::engraving::apiv1::Note* lastTiedNote READ lastTiedNote)
    Q_PROPERTY(int noteType READ noteType)
    Q_PROPERTY(int pitch READ pitch WRITE setPitch RESET resetPitch)
    Q_PROPERTY(int tpc1 READ tpc1 WRITE setTpc1 RESET resetTpc1)
    Q_PROPERTY(int tpc2 READ tpc2 WRITE setTpc2 RESET resetTpc2)
    Q_PROPERTY(int tpc READ tpc WRITE setTpc)
    Q_PROPERTY(QVariant dotPosition READ dotPosition WRITE setDotPosition RESET resetDotPosition)
    Q_PROPERTY(QVariant veloType READ veloType WRITE setVeloType RESET resetVeloType)
    Q_PROPERTY(int userVelocity READ userVelocity WRITE setUserVelocity RESET resetUserVelocity)
    Q_PROPERTY(double tuning READ tuning WRITE setTuning RESET resetTuning)
    Q_PROPERTY(int line READ line WRITE setLine RESET resetLine)
    Q_PROPERTY(bool fixed READ fixed WRITE setFixed RESET resetFixed)
    Q_PROPERTY(int fixedLine READ fixedLine WRITE setFixedLine RESET resetFixedLine)
    Q_PROPERTY(int fret READ fret WRITE setFret RESET resetFret)
    Q_PROPERTY(int string READ string WRITE setString RESET resetString)
    Q_PROPERTY(bool dead READ dead WRITE setDead RESET resetDead)
    Q_PROPERTY(bool isTrillCueNote READ isTrillCueNote)

public:
    using EngravingItem::EngravingItem;

    // The wrapped item seen as a Note.
    tes::engraving::Note* note() const;

    // Read-only accidental item.
    EngravingItem* accidental() const;
    // Backs Note's own accidentalType property, which hides the generated EngravingItem one for
    // notes; this one has a setter but no RESET.
    int accidentalType() const;
    void setAccidentalType(int t);
    // Read-only lists of dots and elements.
    QQmlListProperty<EngravingItem> dots();
    QQmlListProperty<EngravingItem> elements();
    // Read-only list of PlayEvent wrappers, whose full type reaches moc through the Q_MOC_INCLUDE
    // of playevent.h.
    QQmlListProperty<PlayEvent> playEvents();
    // Read-only spanner lists in each direction.
    QQmlListProperty<EngravingItem> spannerForward();
    QQmlListProperty<EngravingItem> spannerBack();
    // Read-only Tie wrappers at each side.
    Tie* tieBack() const;
    Tie* tieForward() const;
    // Read-only Note wrappers at the chain ends.
    Note* firstTiedNote() const;
    Note* lastTiedNote() const;
    int noteType() const;
    // Maps to Pid::PITCH as int.
    int pitch() const { return get(Pid::PITCH).toInt(); }
    void setPitch(int v) { set(Pid::PITCH, v); }
    void resetPitch() { reset(Pid::PITCH); }
    // tpc1 maps to Pid::TPC, not to a Pid named TPC1.
    int tpc1() const { return get(Pid::TPC).toInt(); }
    void setTpc1(int v) { set(Pid::TPC, v); }
    void resetTpc1() { reset(Pid::TPC); }
    // tpc2 maps to Pid::TPC2.
    int tpc2() const { return get(Pid::TPC2).toInt(); }
    void setTpc2(int v) { set(Pid::TPC2, v); }
    void resetTpc2() { reset(Pid::TPC2); }
    // tpc has a setter but no RESET, unlike tpc1 and tpc2.
    int tpc() const;
    void setTpc(int v);
    // Maps to Pid::DOT_POSITION as QVariant.
    QVariant dotPosition() const { return get(Pid::DOT_POSITION); }
    void setDotPosition(const QVariant& v) { set(Pid::DOT_POSITION, v); }
    void resetDotPosition() { reset(Pid::DOT_POSITION); }
    // Maps to Pid::VELO_TYPE as QVariant.
    QVariant veloType() const { return get(Pid::VELO_TYPE); }
    void setVeloType(const QVariant& v) { set(Pid::VELO_TYPE, v); }
    void resetVeloType() { reset(Pid::VELO_TYPE); }
    // Maps to Pid::USER_VELOCITY as int.
    int userVelocity() const { return get(Pid::USER_VELOCITY).toInt(); }
    void setUserVelocity(int v) { set(Pid::USER_VELOCITY, v); }
    void resetUserVelocity() { reset(Pid::USER_VELOCITY); }
    // Maps to Pid::TUNING as double.
    double tuning() const { return get(Pid::TUNING).toDouble(); }
    void setTuning(double v) { set(Pid::TUNING, v); }
    void resetTuning() { reset(Pid::TUNING); }
    // Maps to Pid::LINE as int.
    int line() const { return get(Pid::LINE).toInt(); }
    void setLine(int v) { set(Pid::LINE, v); }
    void resetLine() { reset(Pid::LINE); }
    // Maps to Pid::FIXED as bool.
    bool fixed() const { return get(Pid::FIXED).toBool(); }
    void setFixed(bool v) { set(Pid::FIXED, v); }
    void resetFixed() { reset(Pid::FIXED); }
    // Maps to Pid::FIXED_LINE as int.
    int fixedLine() const { return get(Pid::FIXED_LINE).toInt(); }
    void setFixedLine(int v) { set(Pid::FIXED_LINE, v); }
    void resetFixedLine() { reset(Pid::FIXED_LINE); }
    // Maps to Pid::FRET as int.
    int fret() const { return get(Pid::FRET).toInt(); }
    void setFret(int v) { set(Pid::FRET, v); }
    void resetFret() { reset(Pid::FRET); }
    // Maps to Pid::STRING as int; the getter is named string, which is no keyword in C++.
    int string() const { return get(Pid::STRING).toInt(); }
    void setString(int v) { set(Pid::STRING, v); }
    void resetString() { reset(Pid::STRING); }
    // Maps to Pid::DEAD as bool.
    bool dead() const { return get(Pid::DEAD).toBool(); }
    void setDead(bool v) { set(Pid::DEAD, v); }
    void resetDead() { reset(Pid::DEAD); }
    // Read-only flag, separate from Chord's.
    bool isTrillCueNote() const;

    // Invokable that hands back a PlayEvent wrapper.
    Q_INVOKABLE tes::engraving::apiv1::PlayEvent* createPlayEvent();
    // Invokable with wrapper arguments; addInternal reports through its bool whether the item was
    // taken.
    Q_INVOKABLE void add(tes::engraving::apiv1::EngravingItem* wrapped);
    Q_INVOKABLE void remove(tes::engraving::apiv1::EngravingItem* wrapped);

    //! Attaches the item to the note through the score's undoable addition when a note
    //! takes items of its kind; false (nothing attached) otherwise.
    static bool addInternal(tes::engraving::Note* note, tes::engraving::EngravingItem* item);
    // Static check by element type, usable before any wrapper exists.
    static bool isChildAllowed(ElementType type);
};

//! Script object of a tuplet. The ratio is read-only here; the bracket's place, as the
//! last layout left it, is read in spatium units.
class Tuplet : public DurationElement
{
    Q_OBJECT
    Q_PROPERTY(int numberType READ numberType WRITE setNumberType RESET resetNumberType)
    Q_PROPERTY(int bracketType READ bracketType WRITE setBracketType RESET resetBracketType)
    Q_PROPERTY(bool hasBracket READ hasBracket)
    Q_PROPERTY(int actualNotes READ actualNotes)
    Q_PROPERTY(int normalNotes READ normalNotes)
    Q_PROPERTY(QPointF p1 READ p1 WRITE setP1 RESET resetP1)
    Q_PROPERTY(QPointF p2 READ p2 WRITE setP2 RESET resetP2)
    Q_PROPERTY(QPointF defaultP1 READ defaultP1)
    Q_PROPERTY(QPointF defaultP2 READ defaultP2)
    Q_PROPERTY(QQmlListProperty<tes::engraving::apiv1::EngravingItem> elements READ elements)

public:
    using DurationElement::DurationElement;

    // The wrapped item seen as a Tuplet.
    tes::engraving::Tuplet* tupletItem() const;

    // Reads Pid::NUMBER_TYPE as int.
    int numberType() const { return get(Pid::NUMBER_TYPE).toInt(); }
    //! 0 to 2 (number, relation, no text); another value warns and changes nothing.
    void setNumberType(int v);
    // The reset calls reset directly and never passes through setNumberType's range check.
    void resetNumberType() { reset(Pid::NUMBER_TYPE); }
    // Reads Pid::BRACKET_TYPE as int.
    int bracketType() const { return get(Pid::BRACKET_TYPE).toInt(); }
    //! 0 to 2 (automatic, bracket, no bracket); another value warns and changes nothing.
    void setBracketType(int v);
    // Like resetNumberType, this reset goes around the setter's range check.
    void resetBracketType() { reset(Pid::BRACKET_TYPE); }
    // Read-only, separate from the writable bracketType.
    bool hasBracket() const;
    // The ratio parts map to Pid::ACTUAL_NOTES and Pid::NORMAL_NOTES, with no setter.
    int actualNotes() const { return get(Pid::ACTUAL_NOTES).toInt(); }
    int normalNotes() const { return get(Pid::NORMAL_NOTES).toInt(); }
    // Reads Pid::P1 as a QPointF; setter and reset go through set and reset with the same Pid.
    QPointF p1() const { return get(Pid::P1).toPointF(); }
    void setP1(const QPointF& v) { set(Pid::P1, v); }
    void resetP1() { reset(Pid::P1); }
    // Reads Pid::P2 as a QPointF, with matching setter and reset.
    QPointF p2() const { return get(Pid::P2).toPointF(); }
    void setP2(const QPointF& v) { set(Pid::P2, v); }
    void resetP2() { reset(Pid::P2); }
    //! The bracket's ends as laid out; (0, 0) for a coordinate that is not finite.
    QPointF defaultP1() const;
    // Read-only, paired with defaultP1.
    QPointF defaultP2() const;
    // Read-only list of the tuplet's elements.
    QQmlListProperty<EngravingItem> elements();
};

//! Script object of a beam; its cross-staff state is that of the last layout.
class Beam : public EngravingItem
{
    Q_OBJECT
    Q_PROPERTY(double growLeft READ growLeft WRITE setGrowLeft RESET resetGrowLeft)
    Q_PROPERTY(double growRight READ growRight WRITE setGrowRight RESET resetGrowRight)
    Q_PROPERTY(bool isCrossStaff READ isCrossStaff)
    Q_PROPERTY(bool isFullCrossStaff READ isFullCrossStaff)
    Q_PROPERTY(int defaultCrossStaffIdx READ defaultCrossStaffIdx)
    Q_PROPERTY(int minCRMove READ minCRMove)
    Q_PROPERTY(int maxCRMove READ maxCRMove)
    Q_PROPERTY(QQmlListProperty<tes::engraving::apiv1::ChordRest> elements READ elements)

public:
    using EngravingItem::EngravingItem;

    // The wrapped item seen as a Beam.
    tes::engraving::Beam* beamItem() const;

    // Reads Pid::GROW_LEFT as double.
    double growLeft() const { return get(Pid::GROW_LEFT).toDouble(); }
    //! A value that is not a finite number warns and changes nothing.
    void setGrowLeft(double v);
    // The reset goes straight to reset and skips setGrowLeft's finiteness check.
    void resetGrowLeft() { reset(Pid::GROW_LEFT); }
    // Reads Pid::GROW_RIGHT as double.
    double growRight() const { return get(Pid::GROW_RIGHT).toDouble(); }
    void setGrowRight(double v);
    void resetGrowRight() { reset(Pid::GROW_RIGHT); }
    // Read-only cross-staff flags.
    bool isCrossStaff() const;
    bool isFullCrossStaff() const;
    // Read-only int.
    int defaultCrossStaffIdx() const;
    // Read-only bounds of chord-rest movement.
    int minCRMove() const;
    int maxCRMove() const;
    //! The chords and rests under the beam, each as a chord-rest object.
    QQmlListProperty<ChordRest> elements();
};

//! Script object of a lyric syllable.
class Lyrics : public EngravingItem
{
    Q_OBJECT
    Q_PROPERTY(QString plainText READ plainText)
    Q_PROPERTY(bool isMelisma READ isMelisma)
    Q_PROPERTY(tes::engraving::apiv1::EngravingItem* separator READ separator)
    Q_PROPERTY(int syllabic READ syllabic WRITE setSyllabic RESET resetSyllabic)
    Q_PROPERTY(QVariant lyricTicks READ lyricTicks WRITE setLyricTicks RESET resetLyricTicks)

public:
    using EngravingItem::EngravingItem;

    // The wrapped item seen as Lyrics.
    tes::engraving::Lyrics* lyricsItem() const;

    // Read-only string.
    QString plainText() const;
    // Read-only flag.
    bool isMelisma() const;
    //! The melisma or dash line; null when there is none.
    EngravingItem* separator() const;
    // Reads Pid::SYLLABIC as int.
    int syllabic() const { return get(Pid::SYLLABIC).toInt(); }
    //! 0 to 3 (single, begin, end, middle); another value warns and changes nothing.
    void setSyllabic(int v);
    // The reset skips setSyllabic's range check.
    void resetSyllabic() { reset(Pid::SYLLABIC); }
    // Reads Pid::TICKS_F as a QVariant.
    QVariant lyricTicks() const { return get(Pid::TICKS_F); }
    //! A fraction object; a negative length, a zero denominator or a melisma past the end
    //! of the score warns and changes nothing.
    void setLyricTicks(const QVariant& v);
    // The reset skips setLyricTicks's checks.
    void resetLyricTicks() { reset(Pid::TICKS_F); }
};

//! Script object of an ornament.
class Ornament : public EngravingItem
{
    Q_OBJECT
    Q_PROPERTY(bool hasIntervalAbove READ hasIntervalAbove)
    Q_PROPERTY(bool hasIntervalBelow READ hasIntervalBelow)
    Q_PROPERTY(bool showCueNote READ showCueNote)
    Q_PROPERTY(tes::engraving::apiv1::EngravingItem* accidentalAbove READ accidentalAbove)
    Q_PROPERTY(tes::engraving::apiv1::EngravingItem* accidentalBelow READ accidentalBelow)

public:
    using EngravingItem::EngravingItem;

    // The wrapped item seen as an Ornament.
    tes::engraving::Ornament* ornamentItem() const;

    // Read-only interval flags and cue note flag.
    bool hasIntervalAbove() const;
    bool hasIntervalBelow() const;
    bool showCueNote() const;
    // Read-only accidental items above and below.
    EngravingItem* accidentalAbove() const;
    EngravingItem* accidentalBelow() const;
};

//! Script object of a spanner: a line, slur, hairpin or the like from one place to another.
class Spanner : public EngravingItem
{
    Q_OBJECT
    Q_PROPERTY(QVariant spannerTick READ spannerTick WRITE setSpannerTick RESET resetSpannerTick)
    Q_PROPERTY(QVariant spannerTicks READ spannerTicks WRITE setSpannerTicks RESET resetSpannerTicks)
    Q_PROPERTY(int spannerTrack2 READ spannerTrack2 WRITE setSpannerTrack2 RESET resetSpannerTrack2)
    Q_PROPERTY(int anchor READ anchor WRITE setAnchor RESET resetAnchor)
    Q_PROPERTY(tes::engraving::apiv1::EngravingItem* startElement READ startElement)
    Q_PROPERTY(tes::engraving::apiv1::EngravingItem* endElement READ endElement)
    Q_PROPERTY(QQmlListProperty<tes::engraving::apiv1::SpannerSegment> spannerSegments READ spannerSegments)
    Q_PROPERTY(tes::engraving::apiv1::Ornament* ornament READ ornament)

public:
    using EngravingItem::EngravingItem;

    // The wrapped item seen as a Spanner.
    tes::engraving::Spanner* spannerItem() const;

    // Reads Pid::TICK as a QVariant.
    QVariant spannerTick() const { return get(Pid::TICK); }
    //! A fraction object inside the score; a start before 0, a zero denominator or an end
    //! past the score's end warns and changes nothing.
    void setSpannerTick(const QVariant& v);
    // The reset skips setSpannerTick's range checks.
    void resetSpannerTick() { reset(Pid::TICK); }
    // Reads Pid::TICKS as a QVariant.
    QVariant spannerTicks() const { return get(Pid::TICKS); }
    //! A fraction object; a negative length, a zero denominator or an end past the score's
    //! end warns and changes nothing.
    void setSpannerTicks(const QVariant& v);
    // The reset skips setSpannerTicks's checks.
    void resetSpannerTicks() { reset(Pid::TICKS); }
    // Maps to Pid::TRACK2 with no range check in the setter.
    int spannerTrack2() const { return get(Pid::TRACK2).toInt(); }
    void setSpannerTrack2(int v) { set(Pid::TRACK2, v); }
    void resetSpannerTrack2() { reset(Pid::TRACK2); }
    // Reads Pid::ANCHOR as int.
    int anchor() const { return get(Pid::ANCHOR).toInt(); }
    //! 0 to 3 (segment, measure, chord, note); another value warns and changes nothing.
    void setAnchor(int v);
    // The reset skips setAnchor's range check.
    void resetAnchor() { reset(Pid::ANCHOR); }
    // Read-only ends of the spanner.
    EngravingItem* startElement() const;
    EngravingItem* endElement() const;
    // Read-only list of SpannerSegment wrappers.
    QQmlListProperty<SpannerSegment> spannerSegments();
    //! A trill's ornament; null for every other spanner.
    Ornament* ornament() const;
};

//! Script object of the part of a spanner laid out on one system.
class SpannerSegment : public EngravingItem
{
    Q_OBJECT
    Q_PROPERTY(tes::engraving::apiv1::Spanner* spanner READ spanner)
    Q_PROPERTY(int spannerSegmentType READ spannerSegmentType)
    Q_PROPERTY(QPointF pos2 READ pos2)
    Q_PROPERTY(QPointF userOff2 READ userOff2 WRITE setUserOff2 RESET resetUserOff2)
    Q_PROPERTY(QPointF slurUoff1 READ slurUoff1 WRITE setSlurUoff1 RESET resetSlurUoff1)
    Q_PROPERTY(QPointF slurUoff2 READ slurUoff2 WRITE setSlurUoff2 RESET resetSlurUoff2)
    Q_PROPERTY(QPointF slurUoff3 READ slurUoff3 WRITE setSlurUoff3 RESET resetSlurUoff3)
    Q_PROPERTY(QPointF slurUoff4 READ slurUoff4 WRITE setSlurUoff4 RESET resetSlurUoff4)

public:
    using EngravingItem::EngravingItem;

    // The wrapped item seen as a SpannerSegment.
    tes::engraving::SpannerSegment* spannerSegmentItem() const;

    //! Always a spanner object, also for the segment of a tie.
    Spanner* spanner() const;
    // Read-only int type of the segment.
    int spannerSegmentType() const;
    // Read-only point.
    QPointF pos2() const;
// Each use defines name(), setName() and resetName() for one QPointF property by Pid; the
// Q_PROPERTY lines above must name exactly these generated members, and the #undef keeps the macro
// from leaking past the class.
#define TES_SEGMENT_POINT(name, Name, pid) \
    QPointF name() const { return get(pid).toPointF(); } \
    void set##Name(const QPointF& v) { set(pid, v); } \
    void reset##Name() { reset(pid); }
    // Expands to userOff2 on Pid::USER_OFF2 and slurUoff1 to slurUoff4 on Pid::O1 to Pid::O4.
    TES_SEGMENT_POINT(userOff2, UserOff2, Pid::USER_OFF2)
    TES_SEGMENT_POINT(slurUoff1, SlurUoff1, Pid::O1)
    TES_SEGMENT_POINT(slurUoff2, SlurUoff2, Pid::O2)
    TES_SEGMENT_POINT(slurUoff3, SlurUoff3, Pid::O3)
    TES_SEGMENT_POINT(slurUoff4, SlurUoff4, Pid::O4)
#undef TES_SEGMENT_POINT
};

//! Script object of a tie, a laissez-vibrer or a partial tie.
class Tie : public Spanner
{
    Q_OBJECT
    Q_PROPERTY(tes::engraving::apiv1::Note* startNote READ startNote)
    Q_PROPERTY(tes::engraving::apiv1::Note* endNote READ endNote)
    Q_PROPERTY(bool isInside READ isInside)

public:
    using Spanner::Spanner;

    // The wrapped item seen as a Tie.
    tes::engraving::Tie* tieItem() const;

    // Read-only Note wrappers at each end.
    Note* startNote() const;
    Note* endNote() const;
    // Read-only flag.
    bool isInside() const;
};

//! Script object of a segment: one time position of a measure.
class Segment : public EngravingItem
{
    Q_OBJECT
    Q_PROPERTY(QVariant leadingSpace READ leadingSpace WRITE setLeadingSpace RESET resetLeadingSpace)
    Q_PROPERTY(QQmlListProperty<tes::engraving::apiv1::EngravingItem> annotations READ annotations)
    Q_PROPERTY(tes::engraving::apiv1::Segment* nextInMeasure READ nextInMeasure)
    Q_PROPERTY(tes::engraving::apiv1::Segment* next READ next)
    Q_PROPERTY(tes::engraving::apiv1::Segment* prevInMeasure READ prevInMeasure)
    Q_PROPERTY(tes::engraving::apiv1::Segment* prev READ prev)
    Q_PROPERTY(int segmentType READ segmentType)
    Q_PROPERTY(int tick READ tick)
    Q_PROPERTY(tes::engraving::apiv1::Fraction* fraction READ fraction)

public:
    using EngravingItem::EngravingItem;

    // The wrapped item seen as a Segment.
    tes::engraving::Segment* segment() const;

    // Maps to Pid::LEADING_SPACE as QVariant.
    QVariant leadingSpace() const { return get(Pid::LEADING_SPACE); }
    void setLeadingSpace(const QVariant& v) { set(Pid::LEADING_SPACE, v); }
    void resetLeadingSpace() { reset(Pid::LEADING_SPACE); }
    // Read-only list of annotations.
    QQmlListProperty<EngravingItem> annotations();
    // Neighbours within the measure, next to the next and prev properties, which are not limited
    // to it.
    Segment* nextInMeasure() const;
    Segment* next() const;
    Segment* prevInMeasure() const;
    Segment* prev() const;
    // Read-only int type.
    int segmentType() const;
    // Segment's tick is an int, while MeasureBase's tick property is a Fraction wrapper.
    int tick() const;
    // Hides EngravingItem::fraction() for segments, and the redeclared fraction property makes
    // scripts read this one.
    Fraction* fraction() const;

    // Invokable lookup by track.
    Q_INVOKABLE tes::engraving::apiv1::EngravingItem* elementAt(int track) const;
};

//! Script object of a measure or frame.
class MeasureBase : public EngravingItem
{
    Q_OBJECT
    Q_PROPERTY(bool repeatEnd READ repeatEnd WRITE setRepeatEnd RESET resetRepeatEnd)
    Q_PROPERTY(bool repeatStart READ repeatStart WRITE setRepeatStart RESET resetRepeatStart)
    Q_PROPERTY(bool repeatJump READ repeatJump WRITE setRepeatJump RESET resetRepeatJump)
    Q_PROPERTY(int noOffset READ noOffset WRITE setNoOffset RESET resetNoOffset)
    Q_PROPERTY(bool irregular READ irregular WRITE setIrregular RESET resetIrregular)
    Q_PROPERTY(int no READ no)
    Q_PROPERTY(tes::engraving::apiv1::Fraction* tick READ tick)
    Q_PROPERTY(tes::engraving::apiv1::Fraction* ticks READ ticks)
    Q_PROPERTY(QQmlListProperty<tes::engraving::apiv1::EngravingItem> elements READ elements)
    Q_PROPERTY(tes::engraving::apiv1::Measure* nextMeasure READ nextMeasure)
    Q_PROPERTY(tes::engraving::apiv1::Measure* nextMeasureMM READ nextMeasureMM)
    Q_PROPERTY(tes::engraving::apiv1::Measure* prevMeasure READ prevMeasure)
    Q_PROPERTY(tes::engraving::apiv1::Measure* prevMeasureMM READ prevMeasureMM)
    Q_PROPERTY(tes::engraving::apiv1::MeasureBase* next READ next)
    Q_PROPERTY(tes::engraving::apiv1::MeasureBase* nextMM READ nextMM)
    Q_PROPERTY(tes::engraving::apiv1::MeasureBase* prev READ prev)
    Q_PROPERTY(tes::engraving::apiv1::MeasureBase* prevMM READ prevMM)

public:
    using EngravingItem::EngravingItem;

    // The wrapped item seen as a MeasureBase.
    tes::engraving::MeasureBase* measureBase() const;

    // Maps to Pid::REPEAT_END as bool; repeatStart and repeatJump follow the same pattern.
    bool repeatEnd() const { return get(Pid::REPEAT_END).toBool(); }
    void setRepeatEnd(bool v) { set(Pid::REPEAT_END, v); }
    void resetRepeatEnd() { reset(Pid::REPEAT_END); }
    bool repeatStart() const { return get(Pid::REPEAT_START).toBool(); }
    void setRepeatStart(bool v) { set(Pid::REPEAT_START, v); }
    void resetRepeatStart() { reset(Pid::REPEAT_START); }
    bool repeatJump() const { return get(Pid::REPEAT_JUMP).toBool(); }
    void setRepeatJump(bool v) { set(Pid::REPEAT_JUMP, v); }
    void resetRepeatJump() { reset(Pid::REPEAT_JUMP); }
    // Maps to Pid::NO_OFFSET as int.
    int noOffset() const { return get(Pid::NO_OFFSET).toInt(); }
    void setNoOffset(int v) { set(Pid::NO_OFFSET, v); }
    void resetNoOffset() { reset(Pid::NO_OFFSET); }
    // Maps to Pid::IRREGULAR as bool.
    bool irregular() const { return get(Pid::IRREGULAR).toBool(); }
    void setIrregular(bool v) { set(Pid::IRREGULAR, v); }
    void resetIrregular() { reset(Pid::IRREGULAR); }
    int no() const;
    // Read-only Fraction copies.
    Fraction* tick() const;
    Fraction* ticks() const;
    // Read-only list of the measure base's elements.
    QQmlListProperty<EngravingItem> elements();
    // Measure-only neighbours, each in a plain and an MM form.
    Measure* nextMeasure() const;
    Measure* nextMeasureMM() const;
    Measure* prevMeasure() const;
    Measure* prevMeasureMM() const;
    // Neighbours of any measure base kind, each in a plain and an MM form.
    MeasureBase* next() const;
    MeasureBase* nextMM() const;
    MeasureBase* prev() const;
    MeasureBase* prevMM() const;

    // Invokable with wrapper arguments; addInternal works on the model pointers.
    Q_INVOKABLE void add(tes::engraving::apiv1::EngravingItem* wrapped);
    Q_INVOKABLE void remove(tes::engraving::apiv1::EngravingItem* wrapped);

    //! Makes the measure base the item's parent and adds it through the score's undo.
    static void addInternal(tes::engraving::MeasureBase* mb, tes::engraving::EngravingItem* item);
};

//! Script object of a measure.
class Measure : public MeasureBase
{
    Q_OBJECT
    Q_PROPERTY(tes::engraving::apiv1::Segment* firstSegment READ firstSegment)
    Q_PROPERTY(tes::engraving::apiv1::Segment* lastSegment READ lastSegment)
    Q_PROPERTY(QVariant timesigNominal READ timesigNominal WRITE setTimesigNominal RESET resetTimesigNominal)
    Q_PROPERTY(QVariant timesigActual READ timesigActual WRITE setTimesigActual RESET resetTimesigActual)
    Q_PROPERTY(int measureNumberMode READ measureNumberMode WRITE setMeasureNumberMode RESET resetMeasureNumberMode)
    Q_PROPERTY(bool showsMeasureNumberInAutoMode READ showsMeasureNumberInAutoMode)
    Q_PROPERTY(bool breakMmr READ breakMmr WRITE setBreakMmr RESET resetBreakMmr)
    Q_PROPERTY(int repeatCount READ repeatCount WRITE setRepeatCount RESET resetRepeatCount)
    Q_PROPERTY(double userStretch READ userStretch WRITE setUserStretch RESET resetUserStretch)
    Q_PROPERTY(tes::engraving::apiv1::Measure* mmRest READ mmRest)
    Q_PROPERTY(bool isMMRestStart READ isMMRestStart)
    Q_PROPERTY(QQmlListProperty<tes::engraving::apiv1::Segment> segments READ segments)

public:
    using MeasureBase::MeasureBase;

    // The wrapped item seen as a Measure.
    tes::engraving::Measure* measure() const;

    // Read-only Segment wrappers.
    Segment* firstSegment() const;
    Segment* lastSegment() const;
    // Maps to Pid::TIMESIG_NOMINAL as QVariant.
    QVariant timesigNominal() const { return get(Pid::TIMESIG_NOMINAL); }
    void setTimesigNominal(const QVariant& v) { set(Pid::TIMESIG_NOMINAL, v); }
    void resetTimesigNominal() { reset(Pid::TIMESIG_NOMINAL); }
    // Maps to Pid::TIMESIG_ACTUAL as QVariant.
    QVariant timesigActual() const { return get(Pid::TIMESIG_ACTUAL); }
    void setTimesigActual(const QVariant& v) { set(Pid::TIMESIG_ACTUAL, v); }
    void resetTimesigActual() { reset(Pid::TIMESIG_ACTUAL); }
    // Maps to Pid::MEASURE_NUMBER_MODE as int.
    int measureNumberMode() const { return get(Pid::MEASURE_NUMBER_MODE).toInt(); }
    void setMeasureNumberMode(int v) { set(Pid::MEASURE_NUMBER_MODE, v); }
    void resetMeasureNumberMode() { reset(Pid::MEASURE_NUMBER_MODE); }
    // Read-only, with no Pid behind it.
    bool showsMeasureNumberInAutoMode() const;
    // Script name breakMmr maps to Pid::BREAK_MULTI_MEASURE_REST.
    bool breakMmr() const { return get(Pid::BREAK_MULTI_MEASURE_REST).toBool(); }
    void setBreakMmr(bool v) { set(Pid::BREAK_MULTI_MEASURE_REST, v); }
    void resetBreakMmr() { reset(Pid::BREAK_MULTI_MEASURE_REST); }
    // Maps to Pid::REPEAT_COUNT as int.
    int repeatCount() const { return get(Pid::REPEAT_COUNT).toInt(); }
    void setRepeatCount(int v) { set(Pid::REPEAT_COUNT, v); }
    void resetRepeatCount() { reset(Pid::REPEAT_COUNT); }
    // Script name userStretch maps to Pid::STRETCH.
    double userStretch() const { return get(Pid::STRETCH).toDouble(); }
    void setUserStretch(double v) { set(Pid::STRETCH, v); }
    void resetUserStretch() { reset(Pid::STRETCH); }
    // Read-only Measure wrapper and flag.
    Measure* mmRest() const;
    bool isMMRestStart() const;
    // Read-only list of Segment wrappers.
    QQmlListProperty<Segment> segments();

    // Per-staff invokables that take the staff index as an argument.
    Q_INVOKABLE tes::engraving::apiv1::EngravingItem* vspacerUp(int staffIdx) const;
    Q_INVOKABLE tes::engraving::apiv1::EngravingItem* vspacerDown(int staffIdx) const;
    Q_INVOKABLE tes::engraving::apiv1::EngravingItem* measureNumber(int staffIdx) const;
    Q_INVOKABLE tes::engraving::apiv1::EngravingItem* mmRangeText(int staffIdx) const;
    // Per-staff flags as invokables, since a property cannot take an argument.
    Q_INVOKABLE bool corrupted(int staffIdx) const;
    // Per-staff visible, separate from the generated visible property that EngravingItem reads
    // through get_visible.
    Q_INVOKABLE bool visible(int staffIdx) const;
    Q_INVOKABLE bool stemless(int staffIdx) const;
};

//! Script object of a system.
class System : public EngravingItem
{
    Q_OBJECT
    Q_PROPERTY(QQmlListProperty<tes::engraving::apiv1::MeasureBase> measures READ measures)
    Q_PROPERTY(tes::engraving::apiv1::Measure* firstMeasure READ firstMeasure)
    Q_PROPERTY(tes::engraving::apiv1::Measure* lastMeasure READ lastMeasure)
    Q_PROPERTY(tes::engraving::apiv1::MeasureBase* first READ first)
    Q_PROPERTY(tes::engraving::apiv1::MeasureBase* last READ last)
    Q_PROPERTY(bool isLocked READ isLocked WRITE setIsLocked)
    Q_PROPERTY(bool pageBreak READ pageBreak)
    Q_PROPERTY(tes::engraving::apiv1::EngravingItem* systemDividerLeft READ systemDividerLeft)
    Q_PROPERTY(tes::engraving::apiv1::EngravingItem* systemDividerRight READ systemDividerRight)

public:
    using EngravingItem::EngravingItem;

    // The wrapped item seen as a System.
    tes::engraving::System* system() const;

    // Read-only list of MeasureBase wrappers.
    QQmlListProperty<MeasureBase> measures();
    // Measure-typed ends, beside first and last, which are MeasureBase-typed.
    Measure* firstMeasure() const;
    Measure* lastMeasure() const;
    MeasureBase* first() const;
    MeasureBase* last() const;
    // Writable through setIsLocked, with no RESET.
    bool isLocked() const;
    void setIsLocked(bool locked);
    // Read-only flag.
    bool pageBreak() const;
    // Read-only divider items.
    EngravingItem* systemDividerLeft() const;
    EngravingItem* systemDividerRight() const;

    // The per-staff bbox hides EngravingItem::bbox() for C++ calls through a System; the base
    // property stays readable from script.
    Q_INVOKABLE QRectF bbox(int staffIdx) const;
    // Per-staff invokables.
    Q_INVOKABLE double yOffset(int staffIdx) const;
    Q_INVOKABLE bool show(int staffIdx) const;
    // The hide argument is an int, not a bool.
    Q_INVOKABLE void setHideStaffIfEmpty(int staffIdx, int hide);
};

//! Script object of a page.
class Page : public EngravingItem
{
    Q_OBJECT
    Q_PROPERTY(int pageNumber READ pageNumber)
    Q_PROPERTY(int pagenumber READ pageNumber)
    Q_PROPERTY(QQmlListProperty<tes::engraving::apiv1::System> systems READ systems)

public:
    using EngravingItem::EngravingItem;

    // The wrapped item seen as a Page.
    tes::engraving::Page* page() const;

    // Two script names, pageNumber and pagenumber, read through this one getter.
    int pageNumber() const;
    // Read-only list of System wrappers.
    QQmlListProperty<System> systems();
};

//! A rational time value handed to scripts: a copy, never a reference into the score.
class Fraction : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int numerator READ numerator)
    Q_PROPERTY(int denominator READ denominator)
    Q_PROPERTY(int ticks READ ticks)
    Q_PROPERTY(QString str READ str)
    Q_PROPERTY(double real READ real)
    Q_PROPERTY(tes::engraving::apiv1::Fraction* reduced READ reduced)
    Q_PROPERTY(tes::engraving::apiv1::Fraction* inverse READ inverse)
    Q_PROPERTY(tes::engraving::apiv1::Fraction* absValue READ absValue)

public:
    // Copies the model fraction; a default-built one uses the model type's default value.
    explicit Fraction(const tes::engraving::Fraction& f = {})
        : m_fraction(f) {}

    // Gives the held copy by const reference, valid only while this object lives.
    const tes::engraving::Fraction& fraction() const { return m_fraction; }

    // Both parts are cast to the int the properties declare.
    int numerator() const { return static_cast<int>(m_fraction.numerator()); }
    int denominator() const { return static_cast<int>(m_fraction.denominator()); }
    // Read-only ticks from the held fraction.
    int ticks() const { return m_fraction.ticks(); }
    // Read-only text and real-number forms.
    QString str() const;
    double real() const;
    // Each read hands back a Fraction object and leaves this one unchanged.
    Fraction* reduced() const;
    Fraction* inverse() const;
    Fraction* absValue() const;

    // Arithmetic gives new Fraction objects and never changes this one.
    Q_INVOKABLE tes::engraving::apiv1::Fraction* plus(tes::engraving::apiv1::Fraction* other) const;
    Q_INVOKABLE tes::engraving::apiv1::Fraction* minus(tes::engraving::apiv1::Fraction* other) const;
    //! By a fraction or by an int: the script engine would pick one overload for both.
    Q_INVOKABLE tes::engraving::apiv1::Fraction* times(const QVariant& other) const;
    // Takes a QVariant for the same reason as times.
    Q_INVOKABLE tes::engraving::apiv1::Fraction* dividedBy(const QVariant& other) const;
    // Comparisons against another Fraction wrapper.
    Q_INVOKABLE bool greaterThan(tes::engraving::apiv1::Fraction* other) const;
    Q_INVOKABLE bool lessThan(tes::engraving::apiv1::Fraction* other) const;
    // equals and identical are separate invokables.
    Q_INVOKABLE bool equals(tes::engraving::apiv1::Fraction* other) const;
    Q_INVOKABLE bool identical(tes::engraving::apiv1::Fraction* other) const;

private:
    // Held by value, so edits of the score never reach it.
    tes::engraving::Fraction m_fraction;
};

//! A transposition interval: diatonic steps and chromatic semitones.
class IntervalWrapper : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int diatonic READ diatonic)
    Q_PROPERTY(int chromatic READ chromatic)
    Q_PROPERTY(bool isZero READ isZero)

public:
    // Copies the interval; a default-built wrapper holds the Interval type's default.
    explicit IntervalWrapper(const Interval& i = {})
        : m_interval(i) {}

    // Const reference to the held copy.
    const Interval& interval() const { return m_interval; }
    // Read-only parts taken from the held interval's fields.
    int diatonic() const { return m_interval.diatonic; }
    int chromatic() const { return m_interval.chromatic; }
    // Read-only, from the held interval's isZero.
    bool isZero() const { return m_interval.isZero(); }

    // Unlike Fraction, this wrapper changes in place: flip alters the held interval.
    Q_INVOKABLE void flip() { m_interval.flip(); }

public slots:
    // Slot that replaces the held interval outright.
    void setInterval(const tes::engraving::Interval& i) { m_interval = i; }

private:
    // Held by value.
    Interval m_interval;
};

//! The interval of an ornament: a step and a quality.
class OrnamentIntervalWrapper : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int step READ step)
    Q_PROPERTY(int type READ type)
    Q_PROPERTY(bool isPerfect READ isPerfect)

public:
    // Copies the ornament interval.
    explicit OrnamentIntervalWrapper(const OrnamentInterval& i = {})
        : m_interval(i) {}

    const OrnamentInterval& ornamentInterval() const { return m_interval; }
    // step and type are cast to int for the script properties.
    int step() const { return static_cast<int>(m_interval.step); }
    int type() const { return static_cast<int>(m_interval.type); }
    // Read-only flag.
    bool isPerfect() const;

public slots:
    // Slot that replaces the held interval.
    void setOrnamentInterval(const tes::engraving::OrnamentInterval& i) { m_interval = i; }

private:
    // Held by value.
    OrnamentInterval m_interval;
};

//! Gives the object to the script engine's garbage collector.
template<class T>
T* toScript(T* o)
{
    // Null skips the ownership call and comes back unchanged.
    if (o) {
        // With JavaScriptOwnership the engine may delete the object once no script value refers to
        // it.
        QJSEngine::setObjectOwnership(o, QJSEngine::JavaScriptOwnership);
    }
    // Hands back the same pointer, so calls can be chained as in wrapFraction.
    return o;
}

// Builds a new script-owned Fraction copy; the caller must not delete it.
inline Fraction* wrapFraction(const tes::engraving::Fraction& f) { return toScript(new Fraction(f)); }

//! A new wrapper of the class that fits the object's type; null for null.
ScoreElement* wrap(EngravingObject* object, Ownership own);
// Overload for model items that gives an EngravingItem wrapper; QmlListAccess uses it for lists of
// EngravingItem.
EngravingItem* wrap(tes::engraving::EngravingItem* item, Ownership own);

// Builds the named Wrapper directly; Wrapper needs a constructor taking a T pointer and an
// Ownership.
template<class Wrapper, class T>
Wrapper* wrap(T* object, Ownership own)
{
    // Null gives null; otherwise a new wrapper is passed to script ownership.
    return object ? toScript(new Wrapper(object, own)) : nullptr;
}

//! A script list over a model container that the owner keeps alive: counting and reading
//! only, each read a new score-owned wrapper of the element as it is now.
template<class T, class Container>
class QmlListAccess : public QQmlListProperty<T>
{
public:
    // QQmlListProperty keeps its data as a void pointer, so the container's address is cast down
    // and its const removed; passing only count and at leaves the list with no way to append,
    // which makes it read-only.
    QmlListAccess(QObject* owner, const Container& container)
        : QQmlListProperty<T>(owner, const_cast<void*>(static_cast<const void*>(&container)), &count, &at) {}

private:
    // Static, so the function pointer stays valid in every copy, and the base class holds nothing
    // else, so slicing a QmlListAccess to a plain QQmlListProperty loses nothing.
    static qsizetype count(QQmlListProperty<T>* l)
    {
        // Casts the container size to qsizetype, the type QQmlListProperty expects.
        return static_cast<qsizetype>(static_cast<const Container*>(l->data)->size());
    }

    // Each call builds a new wrapper, so reading the same index twice gives two distinct objects
    // and a script comparing them with === sees them as different.
    static T* at(QQmlListProperty<T>* l, qsizetype i)
    {
        // Recovers the container from the stored pointer; this is only valid while the container
        // still lives.
        const Container& c = *static_cast<const Container*>(l->data);
        // The negative check runs first so the cast to size_t never turns a negative index into a
        // huge one; with 3 elements, index 3 or -1 gives null.
        if (i < 0 || static_cast<size_t>(i) >= c.size()) {
            return nullptr;
        }
        // The element is a model pointer taken as stored in the container.
        auto* e = c[static_cast<size_t>(i)];
        // Lists of EngravingItem may hold items of many kinds, so they go through the overload
        // that fits each item's type.
        if constexpr (std::is_same_v<T, EngravingItem>) {
            // Wrappers from lists are marked SCORE_OWNED.
            return wrap(e, Ownership::SCORE_OWNED);
        } else {
            // Strips the pointer and any const to get the model type, so a Note list over model
            // Note pointers calls wrap with the apiv1 Note wrapper and the model Note type.
            return wrap<T, std::remove_const_t<std::remove_pointer_t<decltype(e)> > >(e, Ownership::SCORE_OWNED);
        }
    }
};

// T is given explicitly and Container is deduced from the argument, so a caller writes only the
// wrapper type.
template<class T, class Container>
QmlListAccess<T, Container> wrapContainerProperty(QObject* owner, const Container& c)
{
    // Returns by value; the copy refers to the same container, which must outlive it.
    return QmlListAccess<T, Container>(owner, c);
}
}

