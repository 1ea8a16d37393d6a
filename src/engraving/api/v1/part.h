/*
 * Declares the script objects for a score part and a staff. Both derive from ScoreElement and are
 * built from an engine object plus an Ownership value. Part exposes read-only facts about one
 * player's part, its instruments and staves as QML list properties, and queries at a time position
 * passed as a Fraction wrapper. Its one writable property, show, goes through the inherited
 * generic setter. Staff exposes most staff settings as read, write and reset properties generated
 * by a macro that routes every access through get, set or reset by property id. It also offers
 * tick-based queries of what is in force on the staff.
 */
#pragma once

#include <QColor>
#include <QQmlListProperty>
#include <QVariantMap>

#include "engraving/dom/property.h"

#include "scoreelement.h"

namespace tes::engraving {
// The engine's Part and Staff share their names with the wrappers below, so the two sets are kept
// apart only by namespace, and code in apiv1 must spell the engine's types as tes::engraving::Part
// and tes::engraving::Staff.
class Part;
class Staff;
}

namespace tes::engraving::apiv1 {
class EngravingItem;
class Fraction;
class IntervalWrapper;
// Only forward declarations appear in this header; Q_MOC_INCLUDE makes the moc-generated code
// include the full wrapper definitions it needs for the pointer-typed properties and invokables.
Q_MOC_INCLUDE("engraving/api/v1/elements.h")
class Instrument;
class Staff;
Q_MOC_INCLUDE("engraving/api/v1/instrument.h")

//! Script object of a part of the score: one player's instruments and staves.
class Part : public ScoreElement
{
    Q_OBJECT
    Q_PROPERTY(int startTrack READ startTrack)
    Q_PROPERTY(int endTrack READ endTrack)
    Q_PROPERTY(QString instrumentId READ instrumentId)
    Q_PROPERTY(QString musicXmlId READ musicXmlId)
    Q_PROPERTY(int harmonyCount READ harmonyCount)
    Q_PROPERTY(bool hasChordSymbol READ hasChordSymbol)
    Q_PROPERTY(bool hasDrumStaff READ hasDrumStaff)
    Q_PROPERTY(bool hasPitchedStaff READ hasPitchedStaff)
    Q_PROPERTY(bool hasTabStaff READ hasTabStaff)
    Q_PROPERTY(int lyricCount READ lyricCount)
    Q_PROPERTY(int midiChannel READ midiChannel)
    Q_PROPERTY(int midiProgram READ midiProgram)
    Q_PROPERTY(QString longName READ longName)
    Q_PROPERTY(QString shortName READ shortName)
    Q_PROPERTY(QString partName READ partName)
    Q_PROPERTY(bool show READ show WRITE setShow)
    Q_PROPERTY(QQmlListProperty<tes::engraving::apiv1::Instrument> instruments READ instruments)
    Q_PROPERTY(QQmlListProperty<tes::engraving::apiv1::Staff> staves READ staves)
    Q_PROPERTY(tes::engraving::apiv1::Part* masterPart READ masterPart)

public:
    // p is the engine part being wrapped and own is the Ownership value handed on to ScoreElement.
    Part(tes::engraving::Part* p, Ownership own);

    // The engine part behind this wrapper; the harp queries check it for null before use.
    tes::engraving::Part* part() const;

    int startTrack() const;
    int endTrack() const;
    QString instrumentId() const;
    QString musicXmlId() const;
    int harmonyCount() const;
    bool hasChordSymbol() const;
    bool hasDrumStaff() const;
    bool hasPitchedStaff() const;
    bool hasTabStaff() const;
    int lyricCount() const;
    int midiChannel() const;
    int midiProgram() const;
    QString longName() const;
    QString shortName() const;
    QString partName() const;
    bool show() const;
    // Writes Pid::VISIBLE through the inherited set, the same path every Staff setter below takes.
    void setShow(bool v) { set(Pid::VISIBLE, v); }
    // The list callbacks behind the instruments list are the static instrumentCount and
    // instrumentAt declared below.
    QQmlListProperty<Instrument> instruments();
    QQmlListProperty<Staff> staves();
    Part* masterPart() const;

    // Takes the tick as a QVariant, unlike the other AtTick queries, which take a Fraction
    // wrapper.
    Q_INVOKABLE tes::engraving::apiv1::Instrument* instrumentAtTick(const QVariant& tick) const;
    Q_INVOKABLE QString longNameAtTick(tes::engraving::apiv1::Fraction* tick) const;
    Q_INVOKABLE QString shortNameAtTick(tes::engraving::apiv1::Fraction* tick) const;
    Q_INVOKABLE QString instrumentNameAtTick(tes::engraving::apiv1::Fraction* tick) const;
    Q_INVOKABLE QString instrumentIdAtTick(tes::engraving::apiv1::Fraction* tick) const;
    //! The part's harp pedal diagrams around a time position (none given: the start of the
    //! score); null, or 0/1 for the tick, when there is none.
    Q_INVOKABLE tes::engraving::apiv1::EngravingItem* currentHarpDiagramAtTick(tes::engraving::apiv1::Fraction* tick) const;
    // Give the nearest diagram after and before the tick, as the engine part's nextHarpDiagram and
    // prevHarpDiagram find them.
    Q_INVOKABLE tes::engraving::apiv1::EngravingItem* nextHarpDiagramFromTick(tes::engraving::apiv1::Fraction* tick) const;
    Q_INVOKABLE tes::engraving::apiv1::EngravingItem* prevHarpDiagramFromTick(tes::engraving::apiv1::Fraction* tick) const;
    Q_INVOKABLE tes::engraving::apiv1::Fraction* tickOfCurrentHarpDiagram(tes::engraving::apiv1::Fraction* tick) const;

private:
    // QQmlListProperty takes plain function pointers, so these are static and must reach the Part
    // through the list object they are given.
    static qsizetype instrumentCount(QQmlListProperty<Instrument>* l);
    static Instrument* instrumentAt(QQmlListProperty<Instrument>* l, qsizetype i);
};

//! Script object of a staff of the score: its settings, its place, and what is in force on
//! it at a time position.
class Staff : public ScoreElement
{
    Q_OBJECT
    Q_PROPERTY(bool small READ small WRITE setSmall RESET resetSmall)
    Q_PROPERTY(double mag READ mag WRITE setMag RESET resetMag)
    Q_PROPERTY(QColor color READ color WRITE setColor RESET resetColor)
    Q_PROPERTY(bool playbackVoice1 READ playbackVoice1 WRITE setPlaybackVoice1 RESET resetPlaybackVoice1)
    Q_PROPERTY(bool playbackVoice2 READ playbackVoice2 WRITE setPlaybackVoice2 RESET resetPlaybackVoice2)
    Q_PROPERTY(bool playbackVoice3 READ playbackVoice3 WRITE setPlaybackVoice3 RESET resetPlaybackVoice3)
    Q_PROPERTY(bool playbackVoice4 READ playbackVoice4 WRITE setPlaybackVoice4 RESET resetPlaybackVoice4)
    Q_PROPERTY(QVariant showMeasureNumbers READ showMeasureNumbers WRITE setShowMeasureNumbers RESET resetShowMeasureNumbers)
    Q_PROPERTY(bool showIfEntireSystemEmpty READ showIfEntireSystemEmpty WRITE setShowIfEntireSystemEmpty RESET resetShowIfEntireSystemEmpty)
    Q_PROPERTY(int staffBarlineSpan READ staffBarlineSpan WRITE setStaffBarlineSpan RESET resetStaffBarlineSpan)
    Q_PROPERTY(int staffBarlineSpanFrom READ staffBarlineSpanFrom WRITE setStaffBarlineSpanFrom RESET resetStaffBarlineSpanFrom)
    Q_PROPERTY(int staffBarlineSpanTo READ staffBarlineSpanTo WRITE setStaffBarlineSpanTo RESET resetStaffBarlineSpanTo)
    Q_PROPERTY(bool staffInvisible READ staffInvisible WRITE setStaffInvisible RESET resetStaffInvisible)
    Q_PROPERTY(double staffUserdist READ staffUserdist WRITE setStaffUserdist RESET resetStaffUserdist)
    Q_PROPERTY(tes::engraving::apiv1::Part* part READ part)
    Q_PROPERTY(int idx READ idx)
    Q_PROPERTY(bool show READ show)
    Q_PROPERTY(bool visible READ visible WRITE setVisible RESET resetVisible)
    Q_PROPERTY(bool cutaway READ cutaway WRITE setCutaway RESET resetCutaway)
    Q_PROPERTY(bool hideSystemBarLine READ hideSystemBarLine WRITE setHideSystemBarLine RESET resetHideSystemBarLine)
    Q_PROPERTY(QVariant mergeMatchingRests READ mergeMatchingRests WRITE setMergeMatchingRests RESET resetMergeMatchingRests)
    Q_PROPERTY(bool reflectTranspositionInLinkedTab READ reflectTranspositionInLinkedTab WRITE setReflectTranspositionInLinkedTab RESET resetReflectTranspositionInLinkedTab)
    Q_PROPERTY(tes::engraving::apiv1::Staff* primaryStaff READ primaryStaff)
    Q_PROPERTY(QQmlListProperty<tes::engraving::apiv1::EngravingItem> brackets READ brackets)

public:
    // s is the engine staff being wrapped and own is the Ownership value handed on to
    // ScoreElement.
    Staff(tes::engraving::Staff* s, Ownership own);

    tes::engraving::Staff* staff() const;

// Each use defines three members. The getter reads the property id through get and converts the
// QVariant with conv, the setter wraps the value with QVariant::fromValue, and the reset calls
// reset on the id. For example, TES_STAFF_PROP(bool, small, Small, Pid::SMALL, toBool()) yields
// small(), setSmall(bool) and resetSmall(), the names the Q_PROPERTY lines above refer to.
#define TES_STAFF_PROP(Type, name, Name, pid, conv) \
    Type name() const { return get(pid).conv; } \
    void set##Name(Type v) { set(pid, QVariant::fromValue(v)); } \
    void reset##Name() { reset(pid); }
    TES_STAFF_PROP(bool, small, Small, Pid::SMALL, toBool())
    TES_STAFF_PROP(double, mag, Mag, Pid::MAG, toDouble())
    TES_STAFF_PROP(QColor, color, Color, Pid::STAFF_COLOR, value<QColor>())
    TES_STAFF_PROP(bool, playbackVoice1, PlaybackVoice1, Pid::PLAYBACK_VOICE1, toBool())
    TES_STAFF_PROP(bool, playbackVoice2, PlaybackVoice2, Pid::PLAYBACK_VOICE2, toBool())
    TES_STAFF_PROP(bool, playbackVoice3, PlaybackVoice3, Pid::PLAYBACK_VOICE3, toBool())
    TES_STAFF_PROP(bool, playbackVoice4, PlaybackVoice4, Pid::PLAYBACK_VOICE4, toBool())
    TES_STAFF_PROP(QVariant, showMeasureNumbers, ShowMeasureNumbers, Pid::SHOW_MEASURE_NUMBERS, value<QVariant>())
    TES_STAFF_PROP(bool, showIfEntireSystemEmpty, ShowIfEntireSystemEmpty, Pid::SHOW_IF_ENTIRE_SYSTEM_EMPTY, toBool())
    TES_STAFF_PROP(int, staffBarlineSpanFrom, StaffBarlineSpanFrom, Pid::BAR_LINE_SPAN_FROM, toInt())
    TES_STAFF_PROP(int, staffBarlineSpanTo, StaffBarlineSpanTo, Pid::BAR_LINE_SPAN_TO, toInt())
    TES_STAFF_PROP(double, staffUserdist, StaffUserdist, Pid::DIST_OFFSET, toDouble())
    TES_STAFF_PROP(bool, visible, Visible, Pid::VISIBLE, toBool())
    TES_STAFF_PROP(bool, cutaway, Cutaway, Pid::CUTAWAY, toBool())
    TES_STAFF_PROP(bool, hideSystemBarLine, HideSystemBarLine, Pid::HIDE_SYSTEM_BAR_LINE, toBool())
    TES_STAFF_PROP(QVariant, mergeMatchingRests, MergeMatchingRests, Pid::MERGE_MATCHING_RESTS, value<QVariant>())
    TES_STAFF_PROP(bool, reflectTranspositionInLinkedTab, ReflectTranspositionInLinkedTab,
                   Pid::REFLECT_TRANSPOSITION_IN_LINKED_TAB, toBool())
#undef TES_STAFF_PROP
    int staffBarlineSpan() const { return get(Pid::BAR_LINE_SPAN).toBool() ? 1 : 0; }
    // The engine property is a flag, so any nonzero int is stored as true and read back as 1:
    // setting 3 makes staffBarlineSpan return 1, and setting -1 does the same.
    void setStaffBarlineSpan(int v) { set(Pid::BAR_LINE_SPAN, v != 0); }
    // Resets the flag itself, so the int view returns to whatever the default flag maps to, 0 or
    // 1.
    void resetStaffBarlineSpan() { reset(Pid::BAR_LINE_SPAN); }
    // Read-only in effect, since the setter and reset declared next leave it unchanged.
    bool staffInvisible() const { return get(Pid::STAFF_INVISIBLE).toBool(); }
    //! The flag belongs to the staff type, which the staff's property handling does not
    //! change: writes and resets do nothing.
    void setStaffInvisible(bool v);
    void resetStaffInvisible();
    // The wrapper of the part this staff belongs to.
    Part* part() const;
    int idx() const;
    bool show() const;
    Staff* primaryStaff() const;
    QQmlListProperty<EngravingItem> brackets();

    // Each tick query below reads the staff's state at the position given by the Fraction wrapper;
    // the int results are engine values passed on as plain numbers.
    Q_INVOKABLE int clefType(tes::engraving::apiv1::Fraction* tick) const;
    Q_INVOKABLE tes::engraving::apiv1::Fraction* timeStretch(tes::engraving::apiv1::Fraction* tick) const;
    Q_INVOKABLE tes::engraving::apiv1::EngravingItem* timeSig(tes::engraving::apiv1::Fraction* tick) const;
    Q_INVOKABLE int key(tes::engraving::apiv1::Fraction* tick) const;
    Q_INVOKABLE tes::engraving::apiv1::IntervalWrapper* transpose(tes::engraving::apiv1::Fraction* tick) const;
    // Swing and capo settings come back as QVariantMaps, which reach the script as plain
    // JavaScript objects with named fields rather than wrapper objects.
    Q_INVOKABLE QVariantMap swing(tes::engraving::apiv1::Fraction* tick) const;
    Q_INVOKABLE QVariantMap capo(tes::engraving::apiv1::Fraction* tick) const;
    Q_INVOKABLE bool stemless(tes::engraving::apiv1::Fraction* tick) const;
    Q_INVOKABLE double staffHeight(tes::engraving::apiv1::Fraction* tick) const;
    Q_INVOKABLE bool isPitchedStaff(tes::engraving::apiv1::Fraction* tick) const;
    Q_INVOKABLE bool isTabStaff(tes::engraving::apiv1::Fraction* tick) const;
    Q_INVOKABLE bool isDrumStaff(tes::engraving::apiv1::Fraction* tick) const;
    Q_INVOKABLE int lines(tes::engraving::apiv1::Fraction* tick) const;
    Q_INVOKABLE double lineDistance(tes::engraving::apiv1::Fraction* tick) const;
    Q_INVOKABLE bool isLinesInvisible(tes::engraving::apiv1::Fraction* tick) const;
    Q_INVOKABLE int middleLine(tes::engraving::apiv1::Fraction* tick) const;
    Q_INVOKABLE int bottomLine(tes::engraving::apiv1::Fraction* tick) const;
    Q_INVOKABLE double staffMag(tes::engraving::apiv1::Fraction* tick) const;
    Q_INVOKABLE double spatium(tes::engraving::apiv1::Fraction* tick) const;
    Q_INVOKABLE int pitchOffset(tes::engraving::apiv1::Fraction* tick) const;
    // Takes a voice number instead of a tick, so its answer depends only on that number.
    Q_INVOKABLE bool isVoiceVisible(int voice) const;
};
}
