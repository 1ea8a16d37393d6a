/*
 * Declares the script-side view of one score as a QObject whose Q_PROPERTY entries and Q_INVOKABLE
 * methods are all that scripts can read, write and call on it. Most properties are read-only; the
 * writable ones, such as scoreName, pageNumberOffset, layoutMode and the show flags, pair a getter
 * with a setter. title, composer and lyricist are metaTag lookups, and ntracks and hasHarmonies
 * are derived inline from nstaves and harmonyCount. The injected global context serves notation
 * and undoStack, which per their comments follow the application's current notation rather than
 * the wrapped score. Edits made through the invokables are grouped between startCmd and endCmd.
 */
#pragma once

#include <vector>

#include <QQmlListProperty>

#include "global/modularity/contextable.h"
#include "global/modularity/inject.h"

#include "context/iglobalcontext.h"

#include "scoreelement.h"

namespace tes::engraving {
// Engine-side model types; the same names recur below in apiv1 as script wrappers, so the
// namespace qualifier alone decides which type a declaration means.
class InstrumentTemplate;
class Score;
class Lyrics;
class Spanner;
}

namespace tes::engraving::apiv1 {
// Script wrapper types, declared only so the properties and invokables below can name them by
// pointer.
class Cursor;
class Drumset;
class EngravingItem;
class Excerpt;
class Fraction;
class Lyrics;
class Measure;
class MeasureBase;
class MStyle;
class Page;
class Part;
class Segment;
class Selection;
class Spanner;
class Staff;
class System;
// Lets the moc-generated code see the full wrapper definitions that the forward declarations above
// leave incomplete, which its property and method plumbing needs.
Q_MOC_INCLUDE("engraving/api/v1/cursor.h")
Q_MOC_INCLUDE("engraving/api/v1/elements.h")
Q_MOC_INCLUDE("engraving/api/v1/excerpt.h")
Q_MOC_INCLUDE("engraving/api/v1/instrument.h")
Q_MOC_INCLUDE("engraving/api/v1/part.h")
Q_MOC_INCLUDE("engraving/api/v1/selection.h")
Q_MOC_INCLUDE("engraving/api/v1/style.h")

//! Script object of a score: its metadata, structure and queries.
class Score : public ScoreElement, public ivra::modularity::Contextable
{
    Q_OBJECT
    Q_PROPERTY(QString scoreName READ scoreName WRITE setScoreName)
    Q_PROPERTY(QString title READ title)
    Q_PROPERTY(QString composer READ composer)
    Q_PROPERTY(QString lyricist READ lyricist)
    Q_PROPERTY(int duration READ duration)
    Q_PROPERTY(QString quenorVersion READ quenorVersion)
    Q_PROPERTY(QString quenorRevision READ quenorRevision)
    Q_PROPERTY(tes::engraving::apiv1::MStyle* style READ style)
    Q_PROPERTY(int keysig READ keysig)
    Q_PROPERTY(int npages READ npages)
    Q_PROPERTY(QQmlListProperty<tes::engraving::apiv1::Page> pages READ pages)
    Q_PROPERTY(int pageNumberOffset READ pageNumberOffset WRITE setPageNumberOffset)
    Q_PROPERTY(QQmlListProperty<tes::engraving::apiv1::Part> parts READ parts)
    Q_PROPERTY(int nstaves READ nstaves)
    Q_PROPERTY(QQmlListProperty<tes::engraving::apiv1::Staff> staves READ staves)
    Q_PROPERTY(int ntracks READ ntracks)
    Q_PROPERTY(QQmlListProperty<tes::engraving::apiv1::System> systems READ systems)
    Q_PROPERTY(QQmlListProperty<tes::engraving::apiv1::Spanner> spanners READ spanners)
    Q_PROPERTY(bool hasHarmonies READ hasHarmonies)
    Q_PROPERTY(int harmonyCount READ harmonyCount)
    Q_PROPERTY(bool hasLyrics READ hasLyrics)
    Q_PROPERTY(int lyricCount READ lyricCount)
    Q_PROPERTY(QQmlListProperty<tes::engraving::apiv1::Lyrics> lyrics READ lyrics)
    Q_PROPERTY(int nmeasures READ nmeasures)
    Q_PROPERTY(tes::engraving::apiv1::Measure* firstMeasure READ firstMeasure)
    Q_PROPERTY(tes::engraving::apiv1::Measure* firstMeasureMM READ firstMeasureMM)
    Q_PROPERTY(tes::engraving::apiv1::Measure* lastMeasure READ lastMeasure)
    Q_PROPERTY(tes::engraving::apiv1::Measure* lastMeasureMM READ lastMeasureMM)
    Q_PROPERTY(tes::engraving::apiv1::Segment* lastSegment READ lastSegment)
    Q_PROPERTY(int layoutMode READ layoutMode WRITE setLayoutMode)
    Q_PROPERTY(bool showVerticalFrames READ showVerticalFrames WRITE setShowVerticalFrames)
    Q_PROPERTY(bool showInvisible READ showInvisible WRITE setShowInvisible)
    Q_PROPERTY(bool showUnprintable READ showUnprintable WRITE setShowUnprintable)
    Q_PROPERTY(bool showFrames READ showFrames WRITE setShowFrames)
    Q_PROPERTY(bool showPageborders READ showPageborders WRITE setShowPageborders)
    Q_PROPERTY(bool showSoundFlags READ showSoundFlags WRITE setShowSoundFlags)
    Q_PROPERTY(bool markIrregularMeasures READ markIrregularMeasures WRITE setMarkIrregularMeasures)
    Q_PROPERTY(bool showInstrumentNames READ showInstrumentNames WRITE setShowInstrumentNames)
    Q_PROPERTY(tes::engraving::apiv1::Selection* selection READ selection)
    Q_PROPERTY(QQmlListProperty<tes::engraving::apiv1::Excerpt> excerpts READ excerpts)

    ivra::modularity::ContextInject<context::IGlobalContext> globalContext { this };

public:
    // own takes an Ownership value; in ScoreElement, a PLUGIN_OWNED wrapper deletes its object
    // when destroyed, and a SCORE_OWNED one sends property edits through the undo stack.
    Score(tes::engraving::Score* s, Ownership own);

    //! The wrapped score; null once it has been deleted.
    tes::engraving::Score* score() const;

    //! The application's current notation, whatever score this object wraps.
    notation::INotationPtr notation() const;
    //! The current notation's undo stack, or null.
    notation::INotationUndoStackPtr undoStack() const;

    // The only metadata property with a setter; title, composer and lyricist are read-only here
    // and change only through setMetaTag.
    QString scoreName() const;
    void setScoreName(const QString&);
    // title reads the "workTitle" tag, so a script that calls setMetaTag("workTitle", x) sees x
    // here.
    QString title() const { return metaTag(QStringLiteral("workTitle")); }
    QString composer() const { return metaTag(QStringLiteral("composer")); }
    QString lyricist() const { return metaTag(QStringLiteral("lyricist")); }
    int duration() const;
    QString quenorVersion() const;
    QString quenorRevision() const;
    MStyle* style() const;
    int keysig() const;
    int npages() const;
    // List properties are built on each read and are not cached by the property system.
    QQmlListProperty<Page> pages();
    int pageNumberOffset() const;
    void setPageNumberOffset(int offset);
    QQmlListProperty<Part> parts();
    int nstaves() const;
    QQmlListProperty<Staff> staves();
    // Four tracks per staff: 3 staves give 12 tracks, numbered 0 to 11; ScoreElement::set applies
    // the same bound to TRACK and TRACK2 values.
    int ntracks() const { return nstaves() * 4; }
    QQmlListProperty<System> systems();
    QQmlListProperty<Spanner> spanners();
    // Calls harmonyCount, so it does the full count just to test for zero.
    bool hasHarmonies() const { return harmonyCount() > 0; }
    int harmonyCount() const;
    bool hasLyrics() const;
    int lyricCount() const;
    // The list a script reads here is per score object, as the snapshot fields below state.
    QQmlListProperty<Lyrics> lyrics();
    int nmeasures() const;
    Measure* firstMeasure() const;
    Measure* firstMeasureMM() const;
    Measure* lastMeasure() const;
    Measure* lastMeasureMM() const;
    Segment* lastSegment() const;
    // The mode crosses the script boundary as a plain int.
    int layoutMode() const;
    void setLayoutMode(int mode);
    bool showVerticalFrames() const;
    void setShowVerticalFrames(bool v);
    bool showInvisible() const;
    void setShowInvisible(bool v);
    bool showUnprintable() const;
    void setShowUnprintable(bool v);
    bool showFrames() const;
    void setShowFrames(bool v);
    bool showPageborders() const;
    void setShowPageborders(bool v);
    bool showSoundFlags() const;
    void setShowSoundFlags(bool v);
    bool markIrregularMeasures() const;
    void setMarkIrregularMeasures(bool v);
    bool showInstrumentNames() const;
    void setShowInstrumentNames(bool v);
    Selection* selection() const;
    QQmlListProperty<Excerpt> excerpts();

    // Keys are free-form strings; the three fixed tags read by title, composer and lyricist are
    // just particular keys.
    Q_INVOKABLE QString metaTag(const QString& tag) const;
    Q_INVOKABLE void setMetaTag(const QString& tag, const QString& val);
    Q_INVOKABLE QString extractLyrics() const;
    // The tick arrives as a Fraction wrapper pointer, as in every tick-taking invokable here.
    Q_INVOKABLE tes::engraving::apiv1::Measure* tick2measure(tes::engraving::apiv1::Fraction* tick) const;
    // The default of -1 is what a script gets when it passes no segment type.
    Q_INVOKABLE tes::engraving::apiv1::Segment* firstSegment(int segmentType = -1) const;
    Q_INVOKABLE tes::engraving::apiv1::Segment* findSegmentAtTick(int types, tes::engraving::apiv1::Fraction* tick) const;
    Q_INVOKABLE void createPlayEvents();

    // Edit transactions, text and layout
    Q_INVOKABLE void startCmd(const QString& qActionName = QString());
    // Closes the transaction opened by startCmd; with no argument, rollback stays false.
    Q_INVOKABLE void endCmd(bool rollback = false);
    // The layout range is given by two Fraction wrapper pointers, start and end.
    Q_INVOKABLE void doLayout(tes::engraving::apiv1::Fraction* startTick, tes::engraving::apiv1::Fraction* endTick);
    Q_INVOKABLE void appendMeasures(int n);
    Q_INVOKABLE void addText(const QString& type, const QString& text);
    Q_INVOKABLE tes::engraving::apiv1::Cursor* newCursor();
    // staffIdx defaults to -1 when the script omits it.
    Q_INVOKABLE void showElementInScore(tes::engraving::apiv1::EngravingItem* element, int staffIdx = -1);
    Q_INVOKABLE void addRemoveSystemLocks(int interval, bool lock);
    Q_INVOKABLE void makeIntoSystem(tes::engraving::apiv1::MeasureBase* first, tes::engraving::apiv1::MeasureBase* last);

    // Parts, staves and instruments
    Q_INVOKABLE void appendPart(const QString& instrumentId);
    // Variant of appendPart keyed by a MusicXML instrument id rather than by instrumentId.
    Q_INVOKABLE void appendPartByMusicXmlId(const QString& instrumentMusicXmlId);
    // index gives the position of the new part among the existing ones.
    Q_INVOKABLE void insertPart(const QString& instrumentId, int index);
    Q_INVOKABLE void replacePart(tes::engraving::apiv1::Part* part, const QString& instrumentId);
    Q_INVOKABLE void replaceInstrument(tes::engraving::apiv1::Part* part, const QString& instrumentId);
    Q_INVOKABLE void setPartVisible(tes::engraving::apiv1::Part* part, bool visible);
    Q_INVOKABLE void setPartSharpFlat(tes::engraving::apiv1::Part* part, int sharpFlat);
    Q_INVOKABLE void setInstrumentName(tes::engraving::apiv1::Part* part, tes::engraving::apiv1::Fraction* tick, const QString& name);
    Q_INVOKABLE void setInstrumentAbbreviature(tes::engraving::apiv1::Part* part, tes::engraving::apiv1::Fraction* tick,
                                               const QString& abbreviature);
    // Takes a whole list so that several parts go in one call.
    Q_INVOKABLE void removeParts(const QList<tes::engraving::apiv1::Part*>& parts);
    // insertMode is a plain int, as with moveStaves.
    Q_INVOKABLE void moveParts(const QList<tes::engraving::apiv1::Part*>& sourceParts,
                               tes::engraving::apiv1::Part* destinationPart, int insertMode);

    // The staff type is chosen by an int id.
    Q_INVOKABLE void setStaffType(tes::engraving::apiv1::Staff* staff, int staffTypeId);
    Q_INVOKABLE void removeStaves(const QList<tes::engraving::apiv1::Staff*>& staves);
    Q_INVOKABLE void moveStaves(const QList<tes::engraving::apiv1::Staff*>& sourceStaves,
                                tes::engraving::apiv1::Staff* destinationStaff, int insertMode);
    Q_INVOKABLE void addSystemObjects(const QList<tes::engraving::apiv1::Staff*>& staves);
    Q_INVOKABLE void removeSystemObjects(const QList<tes::engraving::apiv1::Staff*>& staves);
    Q_INVOKABLE void moveSystemObjects(tes::engraving::apiv1::Staff* sourceStaff, tes::engraving::apiv1::Staff* destinationStaff);
    Q_INVOKABLE tes::engraving::apiv1::Staff* appendStaff(tes::engraving::apiv1::Part* destinationPart);
    Q_INVOKABLE tes::engraving::apiv1::Staff* appendLinkedStaff(tes::engraving::apiv1::Staff* sourceStaff,
                                                                tes::engraving::apiv1::Part* destinationPart);
    // Unlike the other staff edits this one reports a result as a bool; ScoreElement::set accepts
    // VOICE values 0 to 3 only.
    Q_INVOKABLE bool setVoiceVisible(tes::engraving::apiv1::Staff* staff, int voiceIndex, bool visible);
    Q_INVOKABLE void replaceDrumset(tes::engraving::apiv1::Part* part, tes::engraving::apiv1::Fraction* tick,
                                    tes::engraving::apiv1::Drumset* drumset);
    // The order is named by a string id.
    Q_INVOKABLE void setScoreOrder(const QString& orderId);

    //! The first template of the catalogue with that id; the default template (with a
    //! warning) when there is none.
    static const tes::engraving::InstrumentTemplate* instrTemplateFromName(const QString& name);

private:
    // Snapshots kept per score object: a list read from one score never shows another's.
    std::vector<tes::engraving::Lyrics*> m_lyrics;
    // Holds raw element pointers; clearing or destroying the vector frees none of the elements.
    std::vector<tes::engraving::Spanner*> m_spanners;
};
}
