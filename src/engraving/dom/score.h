#pragma once

// Score: one score of a project (the master score or a part). The class is large; its members
// are defined by theme across the files of this map, which tools/check-class-maps.py holds
// to the sources (a file that defines a member must be listed, a listed file must define one).
// Map of Score (files under src/engraving/):
//   dom/score.cpp                      construction, items and measures, staves and parts, style, flags
//   dom/score_properties.cpp           properties, text style names, system objects, scanElements
//   dom/score_queries.cpp              durations, key and spanner queries, insertTime
//   dom/score_selection.cpp            selecting, lasso, select-similar, refresh regions, the
//                                      selection update after every command
//   dom/score_navigation.cpp           finding chords and rests, next/previous system, frame, section
//   dom/navigate.cpp                   keyboard navigation between items, tracks and measures
//   dom/score_layoutrange.cpp          the layout run (doLayoutRange), spatium and style changes
//   dom/score_tempo.cpp                tempo events and pauses
//   dom/score_playback.cpp             swing, capo and MIDI channels from the score's texts
//   dom/score_rehearsal.cpp            chord symbol counts, texts of new rehearsal marks
//   dom/score_lyrics.cpp               lyrics from scripts, in singing order, the sung text
//   dom/score_harmony.cpp              chord list, figured bass, fret boxes
//   dom/score_brackets.cpp             brackets and bar-line spans of parts
//   dom/score_keysig.cpp               key changes of a staff and its linked staves
//   dom/score_ties.cpp                 connecting ties after reading
//   dom/score_voices.cpp               moving the selection to another voice, voice assignment
//   dom/score_spanners.cpp             undoable change of a spanner's end items
//   dom/score_staffops.cpp             staff removal, keys of new staves, appended measures
//   dom/score_splitstaff.cpp           splitting a staff in two at a pitch
//   dom/score_append.cpp               appending another score
//   dom/score_stylereset.cpp           resetting several style values at once
//   dom/score_putnote.cpp              note input by position and pitch: putNote, addPitch, repitchNote
//   dom/scorecheck.cpp                 sanity checks
//   dom/scorefile.cpp                  thumbnails and printing
//   dom/scoreservices.cpp              context services
//   dom/paste.cpp                      pasting clipboard data and repeating a list selection
//   dom/dynamic.cpp                    addHairpinToDynamic
//   dom/guitarbend.cpp                 addGuitarBend
//   dom/lyrics.cpp                     forAllLyrics
//   editing/cmd.cpp                    startCmd/endCmd, update (the way into layout), undo and redo
//   editing/addremoveelement.cpp       undoAddElement and its linked copies, undoRemoveElement
//   editing/inputcommands.cpp          note input commands from keyboard and MIDI: letters, frets,
//                                      real-time entry, grace notes, rests
//   editing/editdurations.cpp          chords and rests by duration: makeGap, setNoteRest, changeCRlen
//   editing/edit.cpp                   score-wide edits: layout resets, styles, note filter
//   editing/editaccidentals.cpp        articulations, ornaments and accidentals on the selection
//   editing/editchord.cpp              parentheses on notes
//   editing/editclef.cpp               clefs at the input position
//   editing/editdelete.cpp             deleting a selection or a range
//   editing/editexplode.cpp            explode, implode, accidental brackets, visibility
//   editing/editflip.cpp               flips, beam modes, ottavas
//   editing/edithairpins.cpp           hairpins
//   editing/editlayoutbreaks.cpp       layout breaks and score-wide toggles
//   editing/editmeasurerepeat.cpp      measure-repeat groups
//   editing/editmove.cpp               moving the selection, the input position and single items
//   editing/editnote.cpp               pitch and fretting changes
//   editing/editpart.cpp               inserting and removing parts
//   editing/editpitch.cpp              pitch steps, intervals, tuning and spelling
//   editing/editremove.cpp             removing measures, tracks, tuplets
//   editing/editreset.cpp              reset commands
//   editing/editslash.cpp              slash notation, realized chord symbols, rehearsal sequence
//   editing/editspanners.cpp           spanners and slurs the user places, the spanner check the
//                                      readers run
//   editing/editstaff.cpp              inserting and removing staves and brackets
//   editing/editties.cpp               ties and laissez vibrer
//   editing/edittimedelete.cpp         time deletion
//   editing/edittimesig.cpp            time signatures and the measures they govern
//   editing/edittuplet.cpp             durations, tuplets and regrouping
//   editing/editvoice.cpp              exchanging and cloning voices
//   editing/measurecommands.cpp        inserting measures and frames
//   editing/textedit.cpp               adding texts, undoable style values

#include <array>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include <optional>
#include <vector>

#include "global/async/channel.h"

#include "global/modularity/context.h"
#include "global/types/id.h"
#include "global/types/ret.h"

#include "engravingobject.h"
#include "segmenttype.h"
// Command state and spanner map held by value
#include "cmdstate.h"
#include "select.h"
#include "spannermap.h"
#include "engraving/iengravingfont.h"
// Score order and synthesizer state
#include "scoreorder.h"
#include "synthesizerstate.h"

#include "key.h"
#include "input.h"
// Layout options and padding table
#include "layoutoptions.h"
// Change summaries of commands, style files
#include "engraving/editing/scorechanges.h"
#include "global/io/iodevice.h"

// Thumbnail and printing
namespace orva::draw {
class Painter;
class Pixmap;
}

namespace tes::engraving {
// Guitar bends added by the score
class GuitarBend;
enum class GuitarBendType : uint8_t;
class LayoutBreak;
class Tie;
enum class TupletNumberType : uint8_t;
enum class TupletBracketType : uint8_t;

//! How a pitch command moves a note: a semitone (a fret on tablature), an octave (a string on
//! tablature) or a staff line.
enum class UpDownMode : uint8_t {
    Chromatic = 0,
    Octave = 1,
    Diatonic = 2,
};

// Lyrics, walked by Score::forAllLyrics
class Lyrics;
class EditData;
class IAutomation;
// Shared maps of the master score
class RepeatList;
class TempoMap;
class TimeSigMap;
enum class BeatType : uint8_t;
class EngravingItem;
class Excerpt;
class Text;
class TextBase;
class Measure;
class MeasureBase;
class MeasureBaseList;
class Note;
class Page;
class Segment;
class System;
class SystemLock;
class SystemLocks;
// Chord symbols
class ChordList;
class FiguredBass;
class IEngravingConfiguration;
class IEngravingElementsProvider;
class MStyle;
class Part;
class RootItem;
class ShadowNote;
class Slur;
class Spanner;
class Staff;
class TempoMap;
class TimeSigMap;
class UndoCommand;
class UndoStack;
class ChordRest;
// Views told when a layout run ends, padding table
class TessivaView;
class Tie;
// Paste: clipboard data and its reader
class IMimeData;
class XmlReader;
class PaddingTable;
class Excerpt;
class RehearsalMark;
class Spanner;
class SystemDivider;
class TempoMap;
enum class TextStyleType : uint8_t;
enum class HairpinType : int8_t;
class FBox;
enum class OttavaType : uint8_t;
// Spelling of pitches
enum class Prefer : int8_t;
// Notation layer
class TimeSig;
struct NotePattern;
// Score editing operations
class BarLine;
class Bracket;
class Clef;
class HammerOnPullOffText;
class SelectionFilter;
class MeasureRepeat;
class Tuplet;
// Editing operations: rest filling
// Note entry
class Articulation;
class Chord;
class Dynamic;
class Hairpin;
class Rest;
struct NoteVal;
enum class BarLineType : int32_t;
enum class BracketType : int8_t;
enum class ClefType : int8_t;
enum class Voicing : int8_t;
enum class HDuration : int8_t;

//! The time-tick anchors to show while editing.
struct ShowAnchors {
    size_t voiceIdx = orva::nidx;
    size_t staffIdx = orva::nidx;
    size_t endStaffIdx = orva::nidx;
    Fraction startTickMainRegion = Fraction(-1, 1);
    Fraction endTickMainRegion = Fraction(-1, 1);
    Fraction startTickExtendedRegion = Fraction(-1, 1);
    Fraction endTickExtendedRegion = Fraction(-1, 1);

    void reset()
    {
        voiceIdx = orva::nidx;
        staffIdx = orva::nidx;
        startTickMainRegion = endTickMainRegion = Fraction(-1, 1);
        startTickExtendedRegion = endTickExtendedRegion = Fraction(-1, 1);
    }
};

// Playback: the loop boundary kinds (defined with the master score)
enum class LoopBoundaryType : int32_t;

//! A score: the master score or a part score.
class Score : public EngravingObject
{
    OBJECT_ALLOCATOR(engraving, Score)

public:
    explicit Score(MasterScore* master = nullptr);
    //! A part score of the master: the master's style with the page settings of the default
    //! style, or the default part style when there is one.
    Score(MasterScore* parent, bool forcePartStyle);
    //! A part score of the master with the given style.
    Score(MasterScore* parent, const MStyle& style);
    ~Score() override;

    PropertyValue getProperty(Pid) const override;
    bool setProperty(Pid, const PropertyValue&) override;

    virtual bool isMaster() const { return false; }
    virtual MasterScore* masterScore() const { return m_masterScore; }
    void setMasterScore(MasterScore* s) { m_masterScore = s; }
    virtual UndoStack* undoStack() const;

    const MStyle& style() const { return *m_style; }
    MStyle& style() { return *m_style; }
    void setStyle(const MStyle& s);

    RootItem* rootItem() const { return m_rootItem; }

    const std::vector<Staff*>& staves() const { return m_staves; }
    size_t nstaves() const { return m_staves.size(); }
    size_t ntracks() const { return m_staves.size() * 4; }
    Staff* staff(size_t idx) const { return idx < m_staves.size() ? m_staves[idx] : nullptr; }
    //! Appends the staff to the score and, unless it holds it already, to its part.
    void appendStaff(Staff* st);
    const std::vector<Staff*>& systemObjectStaves() const { return m_systemObjectStaves; }
    void addSystemObjectStaff(Staff* st) { m_systemObjectStaves.push_back(st); }
    const std::vector<Part*>& parts() const { return m_parts; }

    //! Whether no staff of the score is shown.
    bool allStavesInvisible() const;
    bool isPaletteScore() const { return m_paletteMode; }
    void setPaletteMode(bool v) { m_paletteMode = v; }
    bool printing() const { return m_printing; }
    void setPrinting(bool v) { m_printing = v; }
    bool showInvisible() const { return m_showInvisible; }
    LayoutMode layoutMode() const { return m_layoutOptions.mode; }
    void setLayoutMode(LayoutMode m) { m_layoutOptions.mode = m; }
    void setShowInvisible(bool v) { m_showInvisible = v; }

    IEngravingElementsProvider* elementsProvider() const { return m_elementsProvider; }
    //! The same register, shared: for holders that may outlive the score.
    const std::shared_ptr<IEngravingElementsProvider>& sharedElementsProvider() const { return m_elementsProviderHolder; }
    void setElementsProvider(IEngravingElementsProvider* p) { m_elementsProvider = p; }
    const IEngravingConfiguration* configuration() const { return m_configuration; }
    void setConfiguration(const IEngravingConfiguration* c) { m_configuration = c; }

    const ivra::modularity::ContextPtr& iocContext() const { return m_iocContext; }
    void setIocContext(const ivra::modularity::ContextPtr& ctx) { m_iocContext = ctx; }

    IEngravingFontPtr engravingFont() const { return m_engravingFont; }
    void setEngravingFont(IEngravingFontPtr f) { m_engravingFont = std::move(f); }

    // The command state
    //! Called by every item's destructor; does nothing once the item's score is gone.
    static void onElementDestruction(EngravingItem* e);
    void undo(UndoCommand* cmd, EditData* ed = nullptr) const;
    void setLayout(const Fraction& tick, staff_idx_t staffIdx, const EngravingItem* e = nullptr);
    void setLayout(const Fraction& tick1, const Fraction& tick2, staff_idx_t staffIdx1, staff_idx_t staffIdx2,
                   const EngravingItem* e = nullptr);
    void setLayoutAll(staff_idx_t staff = orva::nidx, const EngravingItem* e = nullptr);
    bool layoutAllRequested() const { return m_layoutAll; }
    const Fraction& layoutStartTick() const { return m_layoutStart; }
    const Fraction& layoutEndTick() const { return m_layoutEnd; }
    void addRefresh(const orva::RectF& r);
    //! The end of the last measure; 0/1 without measures.
    Fraction endTick() const;
    const orva::RectF& refresh() const { return m_refresh; }
    ShowAnchors& showAnchors() { return m_showAnchors; }
    void resetShowAnchors() { m_showAnchors.reset(); }

    EngravingItem* firstElement(bool frame = true);

    // The measure list: measures and frames in score order (owned by the score)
    MeasureBaseList* measures() const { return m_measures.get(); }
    MeasureBase* first() const;
    MeasureBase* last() const;
    Measure* firstMeasure() const;
    Measure* lastMeasure() const;
    //! As firstMeasure/lastMeasure, with a multimeasure rest in place of the
    //! measures it covers.
    Measure* firstMeasureMM() const;
    Measure* lastMeasureMM() const;
    //! The first measure base, or the multimeasure rest that its measure starts.
    MeasureBase* firstMM() const;
    //! The measure base idx steps after the first (frames counted); the first for idx <= 0.
    MeasureBase* measure(int idx) const;
    //! The idx-th measure counting from 0, frames not counted.
    Measure* crMeasure(int idx) const;
    Segment* firstSegment(SegmentType segType) const;
    Segment* firstSegmentMM(SegmentType segType) const;
    Segment* lastSegment() const;
    Segment* lastSegmentMM() const;
    //! The measure at the tick, appending measures by the time-signature map up to it.
    Measure* getCreateMeasure(const Fraction& tick);
    //! Whether the first page holds a system with a measure or frame; logs when it does not.
    bool checkHasMeasures() const;

    // Tick lookups over the measure list's tick index
    //! The measure in force at a tick: -1/1 gives the last measure, a tick
    //! below 1 the first; null after the end of the score.
    Measure* tick2measure(const Fraction& tick) const;
    Measure* tick2measureMM(const Fraction& tick) const;
    //! The measure (never a frame) that covers the tick and starts there.
    MeasureBase* tick2measureBase(const Fraction& tick) const;
    Segment* tick2segment(const Fraction& tick, bool first, SegmentType st, bool useMMrest = false) const;
    Segment* tick2segment(const Fraction& tick, bool first = false) const;
    Segment* tick2segmentMM(const Fraction& tick, bool first, SegmentType st) const;
    Segment* tick2segmentMM(const Fraction& tick, bool first = false) const;
    //! The segment at or last before the tick, inside the tick's measure.
    Segment* tick2leftSegment(const Fraction& tick, bool useMMrest, SegmentType st) const;
    Segment* tick2leftSegment(const Fraction& tick, bool useMMrest = false) const;
    //! The first segment at or after the tick, crossing into later measures.
    Segment* tick2rightSegment(const Fraction& tick, bool useMMrest, SegmentType st) const;
    Segment* tick2rightSegment(const Fraction& tick, bool useMMrest = false) const;
    //! The tick of the next chord-rest segment with an item on the track; -1/1
    //! when there is none.
    Fraction nextSeg(const Fraction& tick, int track) const;

    // Systems and pages, as layout leaves them
    std::vector<System*>& systems() { return m_systems; }
    const std::vector<System*>& systems() const { return m_systems; }
    std::vector<Page*>& pages() { return m_pages; }
    const std::vector<Page*>& pages() const { return m_pages; }
    size_t npages() const { return m_pages.size(); }
    //! The page's index; nidx for a page of another score.
    size_t pageIdx(const Page* page) const;

    // System locks (the register owns none of them)
    const SystemLocks* systemLocks() const { return m_systemLocks.get(); }
    SystemLocks* systemLocks() { return m_systemLocks.get(); }
    //! Registers the lock and lays out the locked range again.
    void addSystemLock(const SystemLock* lock);
    void removeSystemLock(const SystemLock* lock);

    //! The number of the first page minus one, as the score file gives it.
    int pageNumberOffset() const { return m_pageNumberOffset; }
    void setPageNumberOffset(int v) { m_pageNumberOffset = v; }

    // Shared state of the master score
    virtual bool playlistDirty() const;
    virtual void setPlaylistDirty();
    //! The pause in seconds at the tick in the tempo map.
    void setPause(const Fraction& tick, double seconds);

    // Undoable structure changes
    void undoAddElement(EngravingItem* element, bool addToLinkedStaves = true, bool ctrlModifier = false,
                        EngravingItem* elementToRelink = nullptr);
    void undoRemoveElement(EngravingItem* element, bool removeLinked = true);
    //! Brings the play-count text of the measure's end repeat up to date.
    void undoUpdatePlayCountText(Measure* m);
    //! Resets the play-count text settings of every staff's bar line in the bar line's segment.
    void undoResetPlayCountTextSettings(BarLine* bl);
    bool undoPropertyChanged(EngravingObject* e, Pid t, const PropertyValue& st, PropertyFlags ps = PropertyFlags::NOSTYLE);
    // Accidentals: a note's accidental set by the user (marks, accidentals and ornaments)
    //! Gives the note the accidental type through undo, moving pitch and spelling so that the note
    //! keeps its staff line; NONE spells the line as the key does. A null note does nothing.
    void changeAccidental(Note* note, AccidentalType type);
    //! Sets pitch and both spellings on the note and each linked copy, through undo.
    void undoChangePitch(Note* note, int pitch, int tpc1, int tpc2);
    //! As undoChangePitch, with the string and fret set together (tablature).
    void undoChangeFretting(Note* note, int pitch, int string, int fret, int tpc1, int tpc2);
    //! Toggles a mark of the symbol on every selected chord and note (a chord once).
    void toggleArticulation(SymId id);
    //! Adds the mark to the chord (or the note's chord) through undo, or removes an equal one it
    //! has already. True when the mark (or its parts) went in; when false the caller still owns it.
    bool toggleArticulation(EngravingItem* item, Articulation* articulation);
    //! A note-anchored line from the earliest to the latest selected note.
    void addNoteLine();
    //! Moves the item under another parent on the given staff (its voice kept), as an edit; null
    //! items or parents do nothing.
    void undoChangeParent(EngravingItem* element, EngravingItem* newParent, staff_idx_t staffIdx);
private:
    // The routes of undoAddElement: system objects, section breaks, children of linked items,
    // and staff-bound items copied to the linked staves.
    void undoAddSystemElement(EngravingItem* element, bool addToLinkedStaves, bool ctrlModifier,
                              EngravingItem* elementToRelink);
    void undoAddSectionBreak(LayoutBreak* element);
    void undoAddToLinkedParents(EngravingItem* element, bool addToLinkedStaves);
    void undoAddToLinkedStaves(EngravingItem* element, bool addToLinkedStaves, EngravingItem* elementToRelink);
    //! Places a copy on the linked staff and adds it; false when its place is missing there.
    bool placeLinkedStaffCopy(EngravingItem* element, EngravingItem* copy, Staff* staff, track_idx_t linkedTrack);
public:

    // --- Score operations of the second half: selection, select similar, tempo and
    // pauses, navigation and chord/rest lookup, score-wide queries, layout range,
    // properties, style and lookups (sources score_*.cpp) ---

    // Selection
    Selection& selection() { return m_selection; }
    const Selection& selection() const { return m_selection; }
    SelectionFilter& selectionFilter() { return m_selectionFilter; }
    const SelectionFilter& selectionFilter() const { return m_selectionFilter; }
    bool selectionChanged() const { return m_selectionChanged; }
    void setSelectionChanged(bool v) { m_selectionChanged = v; }
    void select(EngravingItem* item, SelectType type = SelectType::SINGLE, staff_idx_t staffIdx = 0);
    void select(const std::vector<EngravingItem*>& items, SelectType type = SelectType::SINGLE, staff_idx_t staffIdx = 0);
    void doSelect(EngravingItem* item, SelectType type, staff_idx_t staffIdx);
    void selectSingle(EngravingItem* item, staff_idx_t staffIdx);
    void selectAdd(EngravingItem* item);
    void selectRange(EngravingItem* item, staff_idx_t staffIdx);
    void deselect(EngravingItem* item);
    bool tryExtendSingleSelectionToRange(EngravingItem* item, staff_idx_t staffIdx);
    //! Screen readers follow the selection: its last selected item becomes the focused object.
    void focusSelectedAccessible();
    void switchToPageMode();
    void cmdSelectAll();
    void cmdSelectSection();
    //! Selects every selectable item lying wholly inside the rectangle (canvas coordinates).
    void lassoSelect(const orva::RectF& bbox);
    //! Ends a rubber-band selection: caught notes and rests become a range over them.
    void lassoSelectEnd();
    bool trySelectSimilarInRange(EngravingItem* item);
    //! Appends the item to the pattern's matches when it matches (a visitor).
    static void collectMatch(ElementPattern* pattern, EngravingItem* item);
    void selectSimilar(EngravingItem* item, bool sameStaff);
    void selectSimilarInRange(EngravingItem* item);
    //! Visits the items of the current range selection.
    void scanElementsInRange(std::function<void(EngravingItem*)> func);

    // Tempo and pauses (the master score's tempo map)
    void setTempo(Segment* segment, BeatsPerSecond tempo);
    void setTempo(const Fraction& tick, BeatsPerSecond tempo);
    void removeTempo(const Fraction& tick);
    void resetTempo();
    BeatsPerSecond tempo(const Fraction& tick) const;
    BeatsPerSecond multipliedTempo(const Fraction& tick) const;

    // Navigation and chord/rest lookup
    ChordRest* findCR(Fraction tick, track_idx_t track) const;
    ChordRest* findChordRestEndingBeforeTickInStaff(const Fraction& tick, staff_idx_t staffIdx) const;
    ChordRest* findChordRestEndingBeforeTickInStaffAndVoice(const Fraction& tick, staff_idx_t staffIdx, bool useVoice,
                                                            voice_idx_t voice) const;
    ChordRest* findChordRestEndingBeforeTickInStaffAndVoice(const Fraction& tick, staff_idx_t staffIdx,
                                                            voice_idx_t voice) const;
    ChordRest* findChordRestEndingBeforeTickInTrack(const Fraction& tick, track_idx_t track) const;
    ChordRest* cmdNextPrevSystem(ChordRest* cr, bool next = false);
    MeasureBase* cmdNextPrevFrame(MeasureBase* mb, bool next = false) const;
    EngravingItem* cmdNextPrevSection(EngravingItem* el, bool next = false) const;
    MeasureBase* getNextPrevSectionBreak(MeasureBase* mb, bool next) const;
    EngravingItem* getScoreElementOfMeasureBase(MeasureBase* mb) const;
    int nmeasures() const;
    Measure* firstTrailingMeasure(ChordRest** cr = nullptr) const;
    ChordRest* cmdTopStaff(ChordRest* cr = nullptr) const;

    // Chord symbols and rehearsal marks
    bool hasHarmonies() const;
    size_t harmonyCount() const;
    orva::String createRehearsalMarkText(const RehearsalMark* mark) const;
    orva::String nextRehearsalMarkText(const RehearsalMark* current, const RehearsalMark* following) const;

    // Lyrics: every lyric of the score, segment by segment, track by track
    void forAllLyrics(std::function<void(Lyrics*)> f);

    // Score-wide queries
    std::vector<Score*> scoreList() const;
    std::vector<staff_idx_t> uniqueStaves() const;
    std::vector<Spanner*> spannerList() const;
    bool isSpannerStartEnd(const Fraction& tick, track_idx_t track) const;
    const std::set<Spanner*>& unmanagedSpanners() const { return m_unmanagedSpanners; }
    void addUnmanagedSpanner(Spanner* s) { m_unmanagedSpanners.insert(s); }
    void removeUnmanagedSpanner(Spanner* s) { m_unmanagedSpanners.erase(s); }
    void insertTime(const Fraction& tick, const Fraction& len);
    Key keysig() const;
    //! Playing time in whole seconds, with repeats and without.
    int duration();
    int durationWithoutRepeats();

    // Layout range (the shared state a part score reaches through its master is declared
    // with the score's other shared state below)
    void doLayoutRange(const Fraction& startTick, const Fraction& endTick);
    bool isOpen() const { return m_isOpen; }
    void setIsOpen(bool v) { m_isOpen = v; }
    bool autoLayoutEnabled() const { return m_isOpen; }
    void autoUpdateSpatium();
    double noteHeadWidth() const { return m_noteHeadWidth; }
    void setNoteHeadWidth(double v) { m_noteHeadWidth = v; }
    bool resetAutoplaceRequested() const { return m_resetAutoplace; }
    void setResetAutoplace(bool v) { m_resetAutoplace = v; }
    bool resetCrossBeamsRequested() const { return m_resetCrossBeams; }
    void setResetCrossBeams(bool v) { m_resetCrossBeams = v; }

    // Properties, style and lookups
    PropertyValue propertyDefault(Pid id) const override;
    void resetStyleValue(Sid styleToReset);
    void resetStyleValues(const std::unordered_set<Sid>& stylesToReset);
    //! With overlap, only the values of the given style that differ from the default are taken.
    void setStyle(const MStyle& s, bool overlap);
    orva::TranslatableString getTextStyleUserName(TextStyleType tid) const;
    Excerpt* excerpt() const { return m_excerpt; }
    void setExcerpt(Excerpt* e) { m_excerpt = e; }
    //! A part score is named by its excerpt; other scores have no name of their own here.
    virtual orva::String name() const;
    //! The staff's index; the staff count for a staff of another score.
    staff_idx_t staffIdx(const Staff* staff) const;
    Part* partById(const orva::ID& id) const;
    void clearSystemObjectStaves() { m_systemObjectStaves.clear(); }
    void removeSystemObjectStaff(Staff* staff);
    std::vector<Staff*> systemObjectStavesWithTopStaff() const;
    size_t visiblePartCount() const;
    size_t visibleStavesCount() const;
    void scanElements(std::function<void(EngravingItem*)> func) override;
    std::set<staff_idx_t> staffIdxSetFromRange(track_idx_t trackFrom, track_idx_t trackTo,
                                               std::function<bool(const Staff&)> staffAccepted = nullptr) const;
    SystemDivider* systemDivider(staff_idx_t staffIdx, int dividerType) const;
    void addSystemDivider(staff_idx_t staffIdx, SystemDivider* divider);
    // Swing, capo and MIDI channels: per-staff maps rebuilt from the score's texts
    // (score_playback.cpp); voice changes of the selection (score_voices.cpp)
    void updateSwing();
    //! onlyStoreParams: record the capo settings without adjusting the notation (after loading).
    void updateCapo(bool onlyStoreParams);
    void updateChannel();
    void changeSelectedElementsVoice(voice_idx_t voice);
    void changeSelectedElementsVoiceAssignment(VoiceAssignment voiceAssignment);
    // --- end of the second-half block ---
    // Spelling of pitches (end of score.cpp)
    //! Chooses readable spellings for the notes in order, with undo.
    void spellNotelist(const std::vector<Note*>& notes);
    //! Sets both spellings of the note and of its tie chain from a concert spelling, with undo.
    void changeAllTpcs(Note* note, int tpc);
    //! Respells every note (only the selected ones when something is selected), staff by staff.
    void spell();
    //! Spells the selected notes with sharps or with flats.
    void spellWithSharpsOrFlats(Prefer prefer);
    //! Steps each selected note to its next enharmonic spelling (or string, on tablature).
    void changeEnharmonicSpelling(bool both);
    // Score checks (scorecheck.cpp)
    //! Code 2009 with one line per problem of this score; marks corrupted measure staves.
    orva::Ret sanityCheckLocal();
    //! Logs gaps in voice 1 and drops empty chord-rest segments.
    void checkScore();
    //! Whether the key signatures agree with the staves' key maps.
    bool checkKeys();
    //! Set once the corrupted flags of the measure staves are computed.
    bool corruptionChecked() const { return m_corruptionChecked; }

    // Tempo map: breath marks ask for a rebuild when they come, go or change their pause.
    void setUpTempoMapLater() { m_needSetUpTempoMap = true; }
    bool needSetUpTempoMap() const { return m_needSetUpTempoMap; }


    // Shared state of the master score: a part score answers with its master's objects,
    // a score without a master with null (and a private command state).
    virtual TempoMap* tempomap() const;
    virtual TimeSigMap* sigmap() const;
    //! The repeat list that playback follows, brought up to date first.
    virtual RepeatList* repeatList() const;
    virtual RepeatList* repeatList(bool expand, bool updateTies = true) const;
    virtual CmdState& cmdState();
    virtual const CmdState& cmdState() const;
    virtual void setUpdateAll();
    virtual void addLayoutFlags(LayoutFlags f);
    virtual void setInstrumentsChanged(bool v);
    //! The automation curves; a part score answers with its master's.
    virtual IAutomation* automation() const;
    //! The pitches held on the MIDI keyboard during note input.
    virtual std::list<int>& activeMidiPitches();
    //! The playback loop's boundaries; a score without a master has none (0/1).
    Fraction loopBoundaryTick(LoopBoundaryType type) const;
    void setLoopBoundaryTick(LoopBoundaryType type, Fraction tick);
    //! Seconds from the start of the unrolled playback; 0 without a master.
    double utick2utime(int utick) const;
    int utime2utick(double utime) const;
    //! The metric weight of the tick in its measure; Subbeat where no measure is.
    BeatType tick2beatType(const Fraction& tick) const;
    //! Removes partial ties no jump point reaches any longer and resets partial slurs whose
    //! side no longer borders a repeat or jump; with undoable, joined to the previous step.
    void undoRemoveStaleTieJumpPoints(bool undoable);
    void doUndoRemoveStaleTieJumpPoints(Tie* tie, bool undoable);
    void doUndoResetPartialSlur(Slur* slur, bool undoable);
private:
    void removeStaleItem(EngravingItem* item, const char* name, bool undoable);
    bool m_staleSweepRunning = false;
public:

    //! Links each measure of this part score to the measure at the same place in the
    //! other score; frames are passed over in both.
    void linkMeasures(Score* other);

    // The managed spanners of the score, by start tick (not owned)
    const SpannerMap& spannerMap() const { return m_spanner; }
    SpannerMap& spannerMap() { return m_spanner; }


    // Ties after loading and guitar bends (score_ties.cpp)
    //! Joins each tie to the note it ends on and starts glissandos read without a start;
    //! without silent, ties and note spanners that cannot be completed are deleted.
    void connectTies(bool silent = false);

    // Score order and synthesizer state, as the score file gives them
    //! A copy of the order, marked customized when the parts no longer follow it.
    ScoreOrder scoreOrder() const;
    void setScoreOrder(const ScoreOrder& order) { m_scoreOrder = order; }
    const SynthesizerState& synthesizerState() const { return m_synthesizerState; }
    void setSynthesizerState(const SynthesizerState& s);


    // ---- Score data, bookkeeping and display state ----
    //! Whether the score is alive (created and not yet destroyed).
    static bool isValidScore(const Score* s);
    //! Whether the score object may still be asked anything: valid or in its destructor.
    static bool isScoreObjectAlive(const Score* s);
    ivra::async::Channel<EngravingItem*> elementDestroyed() const { return m_elementDestroyed; }
    // Page layout: how far a layout run has come (measure reached / last measure index)
    ivra::async::Channel<float> layoutProgressChannel() const { return m_layoutProgressChannel; }

    int fileDivision() const { return m_fileDivision; }
    void setFileDivision(int t) { m_fileDivision = t; }
    int mscVersion() const { return m_mscVersion; }
    void setMscVersion(int v) { m_mscVersion = v; }
    const std::map<orva::String, orva::String>& metaTags() const { return m_metaTags; }
    //! The score's own value, else the master's, else empty.
    orva::String metaTag(const orva::String& tag) const;
    void setMetaTag(const orva::String& tag, const orva::String& val) { m_metaTags[tag] = val; }

    bool showUnprintable() const { return m_showUnprintable; }
    void setShowUnprintable(bool v) { m_showUnprintable = v; }
    bool showFrames() const { return m_showFrames; }
    void setShowFrames(bool v) { m_showFrames = v; }
    bool showPageborders() const { return m_showPageborders; }
    void setShowPageborders(bool v) { m_showPageborders = v; }
    bool showSoundFlags() const { return m_showSoundFlags; }
    //! Lays the score out again when the value changes.
    void setShowSoundFlags(bool v);
    bool markIrregularMeasures() const { return m_markIrregularMeasures; }
    void setMarkIrregularMeasures(bool v) { m_markIrregularMeasures = v; }
    bool showInstrumentNames() const { return m_showInstrumentNames; }
    void setShowInstrumentNames(bool v) { m_showInstrumentNames = v; }
    bool showVBox() const { return m_showVBox; }
    void setShowVBox(bool v) { m_showVBox = v; }
    void setShowAnchors(const ShowAnchors& a) { m_showAnchors = a; }
    //! Marks the spatial index of every page for rebuilding.
    void rebuildBspTree();
    bool readOnly() const;
    int playMode() const { return m_playMode; }
    void setPlayMode(int v) { m_playMode = v; }
    bool corrupted() const { return m_corrupted; }
    void setCorrupted(bool v) { m_corrupted = v; }

    //! The part score of a temporary excerpt holding the same parts, detached from it.
    Score* clone();
    //! The first text of that style in the leading vertical frame; null without one.
    Text* getText(TextStyleType tid) const;
    //! Lays the whole score out (through the renderer, once there is one).
    void doLayout();


    //! The note-input pads: note values, rest and dots change the input duration; with toggle
    //! the input settings are put back afterwards.
    void padToggle(Pad p, bool toggle = false);
private:
    void padEnterAtInputPos();
    void padChangeSelection(Pad p, bool toggle);
public:

    InputState& inputState() { return m_inputState; }
    const InputState& inputState() const { return m_inputState; }

    // --- selection: the update step after a command ---
    //! Regathers the range selection of every score of the master that is an unlocked range.
    void update();

    // ---- Items in and out of the score ----
    void addElement(EngravingItem* el);
    void removeElement(EngravingItem* el);
    void addSpanner(Spanner* sp, bool computeStartEnd = true);
    void removeSpanner(Spanner* sp);
    //! True while a reader's first staff still appends the measures: the end of the last one
    //! is not yet the end of the score, so a line's end looked up there gets no time-tick anchor.
    bool appendingMeasures() const { return m_appendingMeasures; }
    void setAppendingMeasures(bool v) { m_appendingMeasures = v; }
    //! Inserts m before pos (appends for a null pos).
    void addMeasure(MeasureBase* m, MeasureBase* pos);
    void doUndoAddElement(EngravingItem* el);
    void doUndoRemoveElement(EngravingItem* el);
    //! Objects kept until the command ends so that undo can reach them.
    const std::vector<EngravingObject*>& postponedDeletions() const { return m_postponedDeletions; }
    //! Deletes the queued objects once each; systems let go of spanner segments still in use.
    void deletePostponed();
    //! Queues an object for deletion at the next update step.
    void deleteLater(EngravingObject* e);

    // ---- Parts and staves ----
    void insertPart(Part* p, size_t idx);
    void appendPart(Part* p);
    void removePart(Part* p);
    //! The index of the part's first staff; the staff count for a part not in the score.
    staff_idx_t staffIdx(const Part* p) const;
    void assignIdIfNeed(Part& p) const;
    void assignIdIfNeed(Staff& s) const;
    orva::ID newPartId() const;
    orva::ID newStaffId() const;
    Staff* staffById(const orva::ID& id) const;
    //! Inserts at index ridx of the staff's part.
    void insertStaff(Staff* st, staff_idx_t ridx);
    void removeStaff(Staff* st);
    void updateStavesNumberForSystems();
    //! Prepares the brackets for deleting staves sidx .. eidx - 1.
    void adjustBracketsDel(size_t sidx, size_t eidx);
    //! Widens the brackets over staves inserted at sidx .. eidx - 1.
    void adjustBracketsIns(size_t sidx, size_t eidx);
    //! The key changes common to all pitched staves of the master score.
    KeyList keyList() const;
    // ---- Position search ----
    //! The page under a canvas point; the first page in line mode.
    Page* searchPage(const orva::PointF& p) const;
    //! The system under the point and the systems beside it at the same height.
    std::vector<System*> searchSystem(const orva::PointF& p, const System* preferredSystem = nullptr, double spacingFactor = 0.5,
                                      double preferredSpacingFactor = 1.0) const;
    Measure* searchMeasure(const orva::PointF& p, const System* preferredSystem = nullptr, double spacingFactor = 0.5,
                           double preferredSpacingFactor = 1.0) const;
    //! The chord-rest segment from s on where input in the voice may go.
    Segment* getNextValidInputSegment(Segment* s, track_idx_t track, voice_idx_t voice) const;
    //! The measure under a canvas point, with the staff, chord-rest segment, pitch and offset
    //! there for the outputs given; null when any step finds nothing.
    Measure* pos2measure(const orva::PointF& p, staff_idx_t* staffIdx = nullptr, int* pitch = nullptr,
                         Segment** seg = nullptr, orva::PointF* offset = nullptr) const;
    //! The staff and segment a dragged item goes to; the in-out values serve as preferences.
    bool dragPosition(const orva::PointF& p, staff_idx_t* staffIdx, Segment** seg, double spacingFactor = 0.5,
                      bool allowTimeAnchor = false) const;
    //! Where a note of the voice would be entered at the point; false when nowhere.
    bool getPosition(Position* pos, const orva::PointF& p, voice_idx_t voice) const;

    //! Reorders the staves: entry k of dst is the old index of the staff that goes to k.
    void sortStaves(std::vector<staff_idx_t>& dst);
    //! Moves the repeated system objects with their staves, or drops them with an unlisted staff.
    void sortSystemObjects(const std::vector<staff_idx_t>& dst);

    // ---- Tick maps ----
    //! Gives every measure its tick and rebuilds the master's tempo and time-signature maps.
    void setUpTempoMap();
    void rebuildTempoAndTimeSigMaps(Measure* m, std::optional<BeatsPerSecond>& tempoPrimo);
    void fixAnacrusisTempo(const std::vector<Measure*>& measures) const;
    void resetTempoRange(const Fraction& tick1, const Fraction& tick2);

    // ---- Chord symbols, figured bass and fret diagrams (source score_harmony.cpp) ----
    //! The score's chord list; made empty on first use.
    ChordList* chordList() const;
    //! Loads the chord list named by the style unless one is loaded.
    void checkChordList();
    //! Adds a figured bass to the selected note or rest, or selects the one there.
    FiguredBass* addFiguredBass();
    //! Toggles parentheses around the notes through undo.
    void cmdAddParenthesesToNotes(const std::vector<Note*>& notes);
    //! The score's first fretboard-diagram frame, or null.
    FBox* findFretBox() const;
    //! Marks the score's fretboard-diagram frame for rebuilding.
    void rebuildFretBox();
    // Text editing: a new text of a style at an item, and an undoable style change
    TextBase* addText(TextStyleType type, EngravingItem* destinationElement);
    void undoChangeStyleVal(Sid idx, const PropertyValue& v);

    // ---- Spanners and slurs the user places (editspanners.cpp) ----
    //! Places a dropped spanner at the canvas point; deleted when no measure is there.
    void cmdAddSpanner(Spanner* spanner, const orva::PointF& pos, bool systemStavesOnly);
    //! Places a spanner over the segments on the staff; no end segment: to the end of the score.
    void cmdAddSpanner(Spanner* spanner, staff_idx_t staffIdx, Segment* startSegment, Segment* endSegment,
                       bool ctrlModifier = false);
    //! A slur from the first chord-rest to the second, or to the one that follows when none.
    Slur* addSlur(ChordRest* firstChordRest, ChordRest* secondChordRest, const Slur* slurTemplate);

    // ---- Hairpins (edithairpins.cpp) ----
    std::vector<Hairpin*> addHairpins(HairpinType type);
    Hairpin* addHairpin(HairpinType type, ChordRest* cr1, ChordRest* cr2 = nullptr);
    Hairpin* addHairpin(HairpinType type, const Fraction& tick, const Fraction& tick2, track_idx_t track);
    void addHairpin(Hairpin* hairpin, ChordRest* cr1, ChordRest* cr2 = nullptr);
    //! A hairpin from dragging a dynamic's grip to the point; null when it does not pass the dynamic.
    Hairpin* addHairpinToDynamicOnGripDrag(Dynamic* dynamic, bool isLeftGrip, const orva::PointF& pos);

    // ---- Flip, beam mode and ottava on the selection (editflip.cpp) ----
    void cmdFlip();
    void cmdFlipHorizontally();
    void cmdSetBeamMode(BeamMode mode);
    void cmdAddOttava(OttavaType type);

    // ---- Layout breaks and score-wide toggles (editlayoutbreaks.cpp) ----
    void cmdToggleLayoutBreak(LayoutBreakType type);
    void cmdToggleMmrest();
    void cmdToggleHideEmpty();
    void cmdSetHideStaffIfEmptyOverride(staff_idx_t staffIdx, System* system, AutoOnOff value);
    void cmdToggleAutoplace(bool all);
    void undoChangeStyleValues(std::unordered_map<Sid, PropertyValue> values);
    void undoChangePageNumberOffset(int offset);

    // ---- Spanner editing and navigation (score_spanners.cpp) ----
    //! The last navigable item of the score, or null.
    EngravingItem* lastElement(bool frame = true);
    //! Changes a spanner's start and end elements with undo, also on its linked copies.
    void undoChangeSpannerElements(Spanner* spanner, EngravingItem* startElement, EngravingItem* endElement);
    //! The note above (below) in the chord, else the chord-rest of the nearest voice above
    //! (below) in the measure, a chord by its lowest (highest) note; rests go by voice.
    EngravingItem* upAlt(EngravingItem* element);
    EngravingItem* downAlt(EngravingItem* element);
    //! The chord-rest that keyboard navigation to the next (previous) measure reaches; null
    //! for a null chord-rest.
    ChordRest* nextMeasure(ChordRest* element, bool selectBehavior = false, bool mmRest = false);
    ChordRest* prevMeasure(ChordRest* element, bool mmRest = false);
    // Keyboard navigation between voices and staves (navigate.cpp)
    //! The chord-rest of the nearest voice above (below) that the measure has; the argument
    //! itself when there is none.
    ChordRest* prevTrack(ChordRest* cr, bool measureRepeatAware = false);
    ChordRest* nextTrack(ChordRest* cr, bool measureRepeatAware = false);
    //! The top (bottom) note of the note's chord.
    Note* upAltCtrl(Note* note) const;
    Note* downAltCtrl(Note* note) const;
    //! The chord-rest at the same segment on the nearest staff above (below); the argument on
    //! the first (last) staff.
    ChordRest* upStaff(ChordRest* cr);
    ChordRest* downStaff(ChordRest* cr);
    //! The item after (before) the single selected one in reading order; null without one.
    EngravingItem* nextElement();
    EngravingItem* prevElement();

    // Layout: options, padding table and the views told when a layout run ends
    const LayoutOptions& layoutOptions() const { return m_layoutOptions; }
    LayoutOptions& mutLayoutOptions() { return m_layoutOptions; }
    //! The padding table of the last createPaddingTable(); all zeros before the first.
    const PaddingTable& paddingTable() const;
    //! Rebuilds the padding table from the score's style.
    void createPaddingTable();
    const std::vector<TessivaView*>& getViewers() const { return m_viewers; }
    void addViewer(TessivaView* v);
    void removeViewer(TessivaView* v);

private:
    void initPartScore(MasterScore* parent);
    void removeEmptySystem(System* system);

    static std::set<const Score*> s_validScores;
    static std::set<const Score*> s_scoresInTeardown;
    int m_fileDivision = 480;
    std::vector<EngravingObject*> m_postponedDeletions;
    InputState m_inputState;
    bool m_showUnprintable = true;
    bool m_showFrames = true;
    bool m_showPageborders = false;
    bool m_showSoundFlags = true;
    bool m_markIrregularMeasures = true;
    bool m_showInstrumentNames = true;
    bool m_showVBox = true;
    bool m_corrupted = false;
    int m_mscVersion = 470;
    std::map<orva::String, orva::String> m_metaTags;
    int m_playMode = 0;
    ivra::async::Channel<EngravingItem*> m_elementDestroyed;
    // Page layout: progress of a layout run
    ivra::async::Channel<float> m_layoutProgressChannel;

private:
    MasterScore* m_masterScore = nullptr;
    std::unique_ptr<MeasureBaseList> m_measures;
    std::vector<System*> m_systems;
    std::vector<Page*> m_pages;
    std::unique_ptr<SystemLocks> m_systemLocks;
    int m_pageNumberOffset = 0;
    std::unique_ptr<MStyle> m_style;
    RootItem* m_rootItem = nullptr;
    std::vector<Staff*> m_staves;
    std::vector<Staff*> m_systemObjectStaves;
    std::vector<Part*> m_parts;
    bool m_paletteMode = false;
    bool m_printing = false;
    bool m_showInvisible = true;
    LayoutOptions m_layoutOptions;
    IEngravingElementsProvider* m_elementsProvider = nullptr;
    const IEngravingConfiguration* m_configuration = nullptr;
    IEngravingFontPtr m_engravingFont;
    ivra::modularity::ContextPtr m_iocContext;
    // Second-half block: selection, spanners, layout requests, dividers
    Selection m_selection { this };
    SelectionFilter m_selectionFilter;
    bool m_selectionChanged = false;
    std::set<Spanner*> m_unmanagedSpanners;
    bool m_isOpen = false;
    double m_noteHeadWidth = 0.0;
    bool m_resetAutoplace = false;
    bool m_resetCrossBeams = false;
    Excerpt* m_excerpt = nullptr;
    std::map<staff_idx_t, std::array<SystemDivider*, 2> > m_systemDividers;
    bool m_layoutAll = false;
    Fraction m_layoutStart = Fraction(-1, 1);
    Fraction m_layoutEnd = Fraction(-1, 1);
    orva::RectF m_refresh;
    ShowAnchors m_showAnchors;
    // Score checks (see corruptionChecked()).
    bool m_corruptionChecked = false;
    // Tempo map (see setUpTempoMapLater()).
    bool m_needSetUpTempoMap = false;


    // Spanner map and the command state of a score without a master
    SpannerMap m_spanner;
    bool m_appendingMeasures = false;
    CmdState m_orphanCmdState;
    std::list<int> m_orphanActiveMidiPitches;


    // Score order and synthesizer state
    ScoreOrder m_scoreOrder;
    SynthesizerState m_synthesizerState;

    // Chord symbols: the chord list, made on first use
    mutable std::shared_ptr<ChordList> m_chordList;

    // Layout: padding table and registered views
    std::unique_ptr<PaddingTable> m_paddingTable;
    std::vector<TessivaView*> m_viewers;

    // Key changes made for the staff and its linked staves (score_keysig.cpp)
public:
    //! Puts a key signature with the event at the tick into the staff and its linked
    //! staves (a measure must start there); changes made outside a command are not recorded.
    void undoChangeKeySig(Staff* ostaff, const Fraction& tick, KeySigEvent key);


    // Save road: a part exported on its own borrows the master's tags and gives them back
public:
    void setMetaTags(const std::map<orva::String, orva::String>& tags) { m_metaTags = tags; }
    // Current-format reader: product version of the file, spanner check after each measure read
public:
    //! The product version text the score file was written with (master score only).
    const orva::String& quenorVersion() const { return m_quenorVersion; }
    void setQuenorVersion(const orva::String& v) { m_quenorVersion = v; }
    int quenorRevision() const { return m_quenorRevision; }
    void setQuenorRevision(int v) { m_quenorRevision = v; }
    //! Recomputes the start and end elements of every spanner and shortens the spanners that end
    //! after the last measure; the slurs and spanners left without a start are removed only when
    //! removeOrphans is set. The tick range does not limit the work.
    void checkSpanner(const Fraction& startTick, const Fraction& endTick, bool removeOrphans = true);
private:
    orva::String m_quenorVersion;
    int m_quenorRevision = 0;

    // Services of the score's modularity context (scoreservices.cpp): the live-object register and the configuration, held for the score's life
protected:
    //! A score that takes the context's services before its first item is made.
    Score(MasterScore* master, const ivra::modularity::ContextPtr& iocCtx);
    //! Resolves the live-object register and the configuration from the context's container
    //! (the global one as fallback) and keeps them; either may be absent.
    void attachContextServices(const ivra::modularity::ContextPtr& iocCtx);
    //! A part score takes its master's context and services.
    void attachContextServices(const Score* master);
private:
    std::shared_ptr<IEngravingElementsProvider> m_elementsProviderHolder;
    std::shared_ptr<const IEngravingConfiguration> m_configurationHolder;

    // Notation layer: named commands, the update step after them, the change channel, and
    // the score-wide edits and style files it asks for (editing/cmd.cpp, editing/edit.cpp)
public:
    //! Opens a macro with the name unless one is open; nothing while the undo stack is locked.
    void startCmd(const orva::TranslatableString& actionName);
    //! Rolls the open macro back, or closes it, lays out what it changed and sends the changes.
    void endCmd(bool rollback, bool layoutAllParts);
    //! Undoes (or redoes) one macro and lays out.
    void undoRedo(bool undo, EditData* ed);
    //! Lays out the range the command marked (everything after setLayoutAll) unless locked.
    void update(bool resetCmdState, bool layoutAllParts);
    void lockUpdates(bool locked) { m_updatesLocked = locked; }
    bool updatesLocked() const { return m_updatesLocked; }
    //! The master score's channel (a part score's commands are its master's).
    ivra::async::Channel<ScoreChanges> changesChannel() const;
    //! Adds the time signature at the measure (local: on that staff only) through undo.
    void cmdAddTimeSig(Measure* measure, staff_idx_t staffIdx, TimeSig* timeSig, bool local);
    //! Resets position, autoplace and leading space of every item (and spanner end offsets);
    //! range layout runs it when the score carries the request.
    void resetAutoplace();
    //! Resets the beams whose chords all sit on one other staff; range layout runs it after
    //! beam layout when the score carries the request.
    void resetCrossBeams();
    //! The tick of the selected chord or rest; 0 without one.
    Fraction pos() const;
    //! Switches concert pitch through undo and lays out.
    void cmdConcertPitchChanged(bool concertPitch);
    //! Resets every style value but the kept ones, through undo.
    void cmdResetAllStyles(const std::unordered_set<Sid>& exceptTheseOnes = {});
    //! Reads a style file and applies it as one undoable change; false when it cannot be read.
    bool loadStyle(orva::io::IODevice& dev, bool ign, bool overlap);
    //! Writes the score's style file; false when the file cannot be written.
    bool saveStyle(const orva::String& path) const;
    //! Appends the note to the pattern's matches when it matches (a visitor).
    static void collectNoteMatch(NotePattern* pattern, EngravingItem* item);
private:
    ivra::async::Channel<ScoreChanges> m_changesChannel;
    bool m_updatesLocked = false;

    // Playback: the loop boundaries' change channel, which the notation's playback follows
public:
    ivra::async::Channel<LoopBoundaryType, unsigned> loopBoundaryTickChanged() const { return m_loopBoundaryTickChanged; }
    void notifyLoopBoundaryTickChanged(LoopBoundaryType type, unsigned ticks) { m_loopBoundaryTickChanged.send(type, ticks); }
private:
    ivra::async::Channel<LoopBoundaryType, unsigned> m_loopBoundaryTickChanged;

    // Measure insertion and length changes: options and the undoable operations they use (editing/measurecommands.cpp)
public:
    struct InsertMeasureOptions {
        bool leaveEmpty = false;
        bool moveHeaderItems = false;
        bool deselectAfter = true;
        bool boxToAllParts = true;
        bool moveStaffTypeChanges = true;
        bool keepPreviousEnd = false;
    };
    //! Adds the chord or rest at the tick of the measure (its segment made when missing) and a
    //! linked copy on every staff linked to its staff, part scores included, through undo.
    void undoAddCR(ChordRest* cr, Measure* measure, const Fraction& tick);
    //! Puts a key signature (C, written for the instrument) and a 4/4 time signature at tick 0
    //! of every staff and gives the first measure 4/4, through undo.
    void restoreInitialKeySigAndTimeSig();

    // Thumbnail and printing of pages (scorefile.cpp)
public:
    //! The first page painted into an image whose longer side is 512 pixels; null without pages.
    std::shared_ptr<orva::draw::Pixmap> createThumbnail();
    //! Paints the visible items of the page through the painter; nothing for a bad index.
    void print(orva::draw::Painter* painter, int pageNo);
    // Score/parts: brackets and bar lines of parts, part removal, staff split
public:
    //! Applies the score order to the brackets and bar-line spans.
    void setBracketsAndBarlines();
    //! Widens braces and copies bar-line spans after a staff went in at newIndex within the part;
    //! undoable.
    void updateBracesAndBarlines(Part* part, size_t newIndex);
    //! On a part score: the master's brackets and bar-line spans over the staves it holds.
    void remapBracketsAndBarlines();
    //! Removes the part's staves (brackets adjusted), then the part, through undo.
    void cmdRemovePart(Part* part);
    //! A lyric with the text on the first chord or rest of the staff at the tick.
    void addLyrics(const Fraction& tick, staff_idx_t staffIdx, const orva::String& text);
    bool hasLyrics() const;
    size_t lyricCount();
    //! Every lyric in singing order, track by track: first as the repeats are played, then the
    //! verses the repeats do not reach.
    std::vector<Lyrics*> lyrics();
    //! The sung text: syllables of one word joined, words separated by a blank.
    orva::String extractLyrics();
    //! Moves the notes below splitPoint to a new staff inserted under the staff; undoable.
    void splitStaff(staff_idx_t staffIdx, int splitPoint);
    // Appending another score (score_append.cpp)
    //! Clones the other score's measures behind this one's and mends the signatures at the
    //! join; false (nothing changed) when this score has fewer parts or staves, or no measures.
    bool appendScore(Score* other, bool addPageBreak = false, bool addSectionBreak = true);
    //! Clones the other score's measure bases from the one at startTick up to, not including,
    //! the one at endTick, with their spanners; always true.
    bool appendMeasuresFromScore(Score* other, const Fraction& startTick, const Fraction& endTick);
    // Style and spatium changes reaching every item (score_layoutrange.cpp)
    //! Every item and staff rescales from oldValue to newValue; the notehead width and the
    //! padding table follow.
    void spatiumChanged(double oldValue, double newValue);
    //! Every item takes up its styled values, keeping its generated flag; staff types too.
    void styleChanged() override;
    // Staff removal, keys of new staves, appended measures, selection hand-over (score_staffops.cpp)
    //! Prepares the brackets, then removes the staff at idx through undo.
    void cmdRemoveStaff(staff_idx_t idx);
    //! Gives the staves sidx .. eidx - 1 the key signatures of km, written for their instruments.
    void adjustKeySigs(staff_idx_t sidx, staff_idx_t eidx, const KeyList& km);
    //! Appends count measures at the end through undo; below 1 nothing.
    void appendMeasures(int count);
    //! Takes over every field of s and marks its items selected.
    void setSelection(const Selection& s);
    //! Whether a remembered item can be selected again: not selected and still in its segment.
    bool canReselectItem(const EngravingItem* item) const;

    // Note input: the preview of the next note, created invisible with the score, deleted as its child
public:
    ShadowNote* shadowNote() const { return m_shadowNote; }
private:
    ShadowNote* m_shadowNote = nullptr;

    // Score editing operations reached from commands and drops (editing/edit.h, edit*.cpp)
public:
    //! Removes the measures m1 .. m2 through undo: ties into the run lose their end note (preserveTies)
    //! or go, ties out of it go, its spanners and annotations go, then the measures themselves.
    void undoRemoveMeasures(Measure* m1, Measure* m2, bool preserveTies = false, bool moveStaffTypeChanges = true);
    //! Inserts (len > 0) or removes (len < 0) time at the tick for the spanners, key and time
    //! signatures after it, through undo; a zero length does nothing.
    void undoInsertTime(const Fraction& tick, const Fraction& len);
    //! Copies the chords and rests of strack from sf up to lTick (exclusive) to dtrack; linked
    //! copies with link, spanners too with spanner.
    void cloneVoice(track_idx_t strack, track_idx_t dtrack, Segment* sf, const Fraction& lTick, bool link = true,
                    bool spanner = true);
    //! Inserts the staff at ridx of its part and a slot for it in every measure (with rests when asked).
    void undoInsertStaff(Staff* staff, staff_idx_t ridx, bool createRests = true);
    void undoInsertPart(Part* part, size_t idx);
    void undoRemovePart(Part* part, size_t idx = orva::nidx);
    //! Removes the staff's items, its measure slots and the staff, through undo.
    void undoRemoveStaff(Staff* staff);
    void undoAddBracket(Staff* staff, size_t level, BracketType type, size_t span);
    void undoRemoveBracket(Bracket* bracket);
    //! Clears the chords and rests of the track from startSeg to endTick that the filter admits,
    //! fills the time with rests and appends what to select afterwards to crsToSelect.
    void deleteRangeAtTrack(std::vector<ChordRest*>& crsToSelect, track_idx_t track, Segment* startSeg,
                            const Fraction& endTick, Tuplet* currentTuplet, const SelectionFilter& filter,
                            bool hasMultiNoteChords);
    //! Slurs over the measure bases about to be deleted: removed when both ends lie inside,
    //! re-anchored outside when one end does.
    void reconnectSlurs(MeasureBase* mbStart, MeasureBase* mbEnd);
    //! Removes the chord or rest and its linked copies (a chord with its slurs); clearSegment also
    //! removes the segments left empty.
    void removeChordRest(ChordRest* cr, bool clearSegment);
    //! Removes the time signature and rewrites the following measures.
    void cmdRemoveTimeSig(TimeSig* ts);
    //! Rewrites the measures a new nominal length ns governs from fm on (up to the next time
    //! signature, section break, frame or the end), restoring what follows; staffIdx is a staff
    //! (local signature) or nidx (all staves). False when a stretch cannot be rewritten; the
    //! caller then unwinds the open command.
    bool rewriteMeasures(Measure* fm, const Fraction& ns, staff_idx_t staffIdx);
    //! Rewrites fm .. lm with the nominal length ns in every score; false when it cannot be done.
    bool rewriteMeasures(Measure* fm, Measure* lm, const Fraction& ns, staff_idx_t staffIdx);
    //! Removes the measures first .. last from every score, through undo, keeping the time and key
    //! signatures they set up for the music after them; without preserveTies slurs are first
    //! reconnected around the range.
    void deleteMeasures(MeasureBase* first, MeasureBase* last, bool preserveTies = false);
    //! Removes the empty measures at the end of the master score.
    void cmdRemoveEmptyTrailingMeasures();
    //! Deletes one item through undo, with what its kind takes along.
    void deleteItem(EngravingItem* el);
    //! Deletes the current selection through undo.
    void cmdDeleteSelection();
    //! Clears tracks [track1, track2) from s1 to s2 (none: the end); the chords and rests to select.
    std::vector<ChordRest*> deleteRange(Segment* s1, Segment* s2, track_idx_t track1, track_idx_t track2,
                                        const SelectionFilter& filter, bool hasMultiNoteChords);
    void deleteSlursFromRange(const Fraction& t1, const Fraction& t2, track_idx_t track1, track_idx_t track2,
                              const SelectionFilter& filter);
    void deleteAnnotationsFromRange(Segment* s1, Segment* s2, track_idx_t track1, track_idx_t track2,
                                    const SelectionFilter& filter);
    void deleteOrShortenOutSpannersFromRange(const Fraction& t1, const Fraction& t2, track_idx_t track1,
                                             track_idx_t track2, const SelectionFilter& filter);
    //! Puts a measure repeat of numMeasures measures at firstMeasure on the staff, through undo.
    void cmdAddMeasureRepeat(Measure* firstMeasure, int numMeasures, staff_idx_t staffIdx);
    bool makeMeasureRepeatGroup(Measure* firstMeasure, int numMeasures, staff_idx_t staffIdx);
    MeasureRepeat* addMeasureRepeat(const Fraction& tick, track_idx_t track, int numMeasures);
    //! Removes the tuplet's chords and rests (nested tuplets too); replaceWithRest fills its time.
    void cmdDeleteTuplet(Tuplet* tuplet, bool replaceWithRest);
    //! Updates the key signatures of later instrument changes on the staff.
    void updateInstrumentChangeTranspositions(KeySigEvent& key, Staff* staff, const Fraction& tick);
    //! Removes one hammer-on/pull-off letter by splitting its spanner at it, through undo.
    void undoRemoveHopoText(HammerOnPullOffText* hopoText);
    //! The note value of a MIDI pitch entered on the staff (allowTransposition: a written pitch).
    NoteVal noteVal(int pitch, staff_idx_t staffIdx, bool allowTransposition) const;
    //! The chord or rest in force at the tick on the track (the track's first one before it).
    ChordRest* searchNote(const Fraction& tick, track_idx_t track) const;
    //! Makes ct the clef in force at the item on the staff and its linked staves, through undo.
    void undoChangeClef(Staff* ostaff, EngravingItem* e, ClefType ct, bool forInstrumentChange = false,
                        Clef* clefToRelink = nullptr);
    //! Replaces oldElement by newElement in the score and its linked scores; without an old
    //! item the new one is added.
    void undoChangeElement(EngravingItem* oldElement, EngravingItem* newElement);
    //! Changes the bar line's type in the score and its linked scores (repeats through the measures).
    void undoChangeBarLineType(BarLine* barLine, BarLineType barType, bool allStaves, bool adjoiningRepeats);
    //! Sets the repeat count of the measure on the staff and its linked staves, through undo.
    void undoChangeMeasureRepeatCount(Measure* m, int count, staff_idx_t staffIdx);

    // Paste of clipboard data and repeat of a list selection (paste.cpp)
public:
    //! Pastes the clipboard (staff list, symbol, symbol list or image) onto the selection.
    bool cmdPaste(const IMimeData* ms, TessivaView* view, Fraction scale = Fraction(1, 1));
    bool cmdPasteStaffList(const orva::ByteArray& data, const Fraction& scale);
    //! Answers true whatever the reader placed.
    bool cmdPasteSymbolList(const orva::ByteArray& data);
    bool cmdPasteSymbol(const orva::ByteArray& data, TessivaView* view, const Fraction& scale);
    //! Forwards to the current-format reader's staff paste.
    bool pasteStaff(XmlReader& e, Segment* dst, staff_idx_t dstStaff, Fraction scale = Fraction(1, 1));
    void pasteSymbols(XmlReader& e, ChordRest* dst);
    //! Places a pasted chord or rest at the tick (taking ownership): cut at bar lines and tied.
    void pasteChordRest(ChordRest* cr, const Fraction& tick);
    //! Enters every selected note again at the next input position after its chord.
    bool cmdRepeatListSelection();

    // Note entry: clearing time on a track, adding chords and rests, entering notes
public:
    //! Clears up to sd (nominal) forward from the segment inside its measure; the length cleared.
    Fraction makeGap(Segment* segment, track_idx_t track, const Fraction& sd, Tuplet* tuplet, bool keepChord = false);
    //! Clears len (nominal) from tick across bar lines, appending measures at the end of the score.
    bool makeGapVoice(Segment* seg, track_idx_t track, Fraction len, const Fraction& tick);
    //! Makes room for pasted music of len at baseTick on the staff, per voice by its offset
    //! (a denominator of 0 leaves the voice alone); false when voice 0 fails or no measure is there.
    bool makeGap1(const Fraction& baseTick, staff_idx_t staffIdx, const Fraction& len, const Fraction* voiceOffset);
    //! The gap cut into pieces that end at bar lines; empty when it does not fit the chord's tuplet.
    std::vector<Fraction> splitGapToMeasureBoundaries(ChordRest* cr, Fraction gap);
    Rest* addRest(Segment* segment, track_idx_t track, TDuration d, Tuplet* tuplet);
    Rest* addRest(const Fraction& tick, track_idx_t track, TDuration d, Tuplet* tuplet);
    //! Fills the nominal length from the tick with rests, measure by measure, through undo; the new
    //! rests in tick order. A gap over a whole regular measure becomes a full-measure rest when asked.
    std::vector<Rest*> setRests(const Fraction& tick, track_idx_t track, const Fraction& l, bool useDots,
                                Tuplet* tuplet, bool useFullMeasureRest = true);
    Rest* setRest(const Fraction& tick, track_idx_t track, const Fraction& l, bool useDots, Tuplet* tuplet,
                  bool useFullMeasureRest = true);
    ChordRest* addClone(ChordRest* cr, const Fraction& tick, const TDuration& d);
    Chord* addChord(const Fraction& tick, const TDuration& d, Chord* oc, bool genTie, Tuplet* tuplet);
    void createCRSequence(const Fraction& f, ChordRest* cr, const Fraction& tick);
    //! Makes the voice of the track exist around the segment by filling it with rests.
    void expandVoice(Segment* s, track_idx_t track);
    void expandVoice();
    void undoChangeChordRestLen(ChordRest* cr, const TDuration& d);
    void changeCRlen(ChordRest* cr, const TDuration& d);
    void changeCRlen(ChordRest* cr, const Fraction& dstF, bool fillWithRest = true);
    //! Enters a note (or, for pitch -1, a rest) of a nominal length at the segment, tied across
    //! bar lines; the segment of the last item entered, null when nothing could be entered.
    Segment* setNoteRest(Segment* segment, track_idx_t track, NoteVal nval, Fraction sd,
                         DirectionV stemDirection = DirectionV::AUTO, bool forceAccidental = false,
                         const std::set<SymId>& articulationIds = {}, bool rhythmic = false,
                         InputState* externalInputState = nullptr);
    Note* addNote(Chord* chord, const NoteVal& noteVal, bool forceAccidental = false,
                  const std::set<SymId>& articulationIds = {}, InputState* externalInputState = nullptr);
    Note* addNoteToTiedChord(Chord* chord, const NoteVal& noteVal, bool forceAccidental = false,
                             const std::set<SymId>& articulationIds = {});
    //! Adds a one-note grace chord of the type and length (ticks) to the chord, or to its main
    //! chord when it is a grace chord itself, through undo; the new note.
    Note* setGraceNote(Chord* ch, int pitch, NoteType type, int len);
    //! The note a click at the staff position would enter; error set when there is none.
    NoteVal noteValForPosition(Position pos, AccidentalType at, bool& error);
    //! Enters a pitch at the input position, or adds it to the chord there with addFlag.
    Note* addPitch(NoteVal& nval, bool addFlag, InputState* externalInputState = nullptr);
    Note* addPitchToChord(NoteVal& nval, Chord* chord, InputState* externalInputState = nullptr,
                          bool forceAccidental = false);
    //! Shortens an earlier chord or rest of the input track that reaches over the input position.
    void handleOverlappingChordRest(InputState& is);
    //! Step-time entry at a staff position: 0 done, 1 refused, 3 declined by the user.
    orva::Ret putNote(const Position& p, bool replace);
    // ---- Note input from a canvas point ----
    //! A click on the canvas in note input: re-pitch, insert or plain entry by the input method.
    orva::Ret putNote(const orva::PointF& pos, bool replace, bool insert);
    //! A new frame of the type (horizontal, vertical, text, fretboard diagram; else null) before the
    //! measure base or at the end, inserted through undo.
    MeasureBase* insertBox(ElementType type, MeasureBase* beforeMeasure, const InsertMeasureOptions& options);
    //! Adds the hairpin from the dynamic to the end of the chord sounding there (or the next dynamic).
    void addHairpinToDynamic(Hairpin* hairpin, Dynamic* dynamic);
    //! Replaces the chord's notes by one note of the value, re-pitching its tie chain; the new
    //! note and the last note of the chain.
    std::pair<Note*, Note*> repitchReplaceNote(Chord* chord, const NoteVal& nval, bool forceAccidental = false);
    //! A click in re-pitch mode: the pitch goes to the chord at (or after) the input position.
    orva::Ret repitchNote(const Position& p, bool replace);
    //! A click in insert mode: time is made for the input duration and the note entered there.
    orva::Ret insertChordByInsertingTime(const Position& p);
    //! Set when a note was re-pitched or re-fretted, or a chord replaced, for the command after.
    bool noteChanged() const { return m_noteChanged; }
    void setNoteChanged(bool v) { m_noteChanged = v; }
    bool chordChanged() const { return m_chordChanged; }
    void setChordChanged(bool v) { m_chordChanged = v; }
    //! Moves the input position past the chord-rest (falling back to voice 0 at its end tick).
    void nextInputPos(ChordRest* cr, bool doSelect);
    //! The selected chords and rests (a note stands for its chord), each once.
    std::set<ChordRest*> getSelectedChordRests() const;
    //! Requests to sound what was just entered; set by note entry, cleared by their readers.
    bool playNote() const { return m_playNote; }
    void setPlayNote(bool v) { m_playNote = v; }
    bool playChord() const { return m_playChord; }
    void setPlayChord(bool v) { m_playChord = v; }
private:
    bool m_playNote = false;
    bool m_playChord = false;
    bool m_noteChanged = false;
    bool m_chordChanged = false;

    // Note input by letter, fret and MIDI pitch, real-time entry, grace notes and rests
    // (editing/inputcommands.cpp)
public:
    //! The step of a typed letter (0-6 from C) in the octave nearest the input context; false on
    //! a drum staff or without a valid input position.
    bool resolveNoteInputParams(int note, bool addFlag, NoteInputParams& out) const;
    void cmdAddPitch(const NoteInputParams& params, bool addFlag, bool insert);
    //! Enters the step at the input position, or adds it to the selected note's chord.
    void cmdAddPitch(int step, bool addFlag, bool insert);
    //! Enters the fret on the input string of a tablature staff.
    void cmdAddFret(int fret);
    //! Enters the MIDI pitch, tied from the note of that pitch in prevChord when there is one.
    Note* addTiedMidiPitch(int pitch, bool addFlag, Chord* prevChord, bool allowTransposition);
    //! One beat of real-time input: the held MIDI keys are entered at the next input position.
    void realtimeAdvance(bool allowTransposition);
    //! Enters the MIDI pitch at the input position (or adds it to the chord there).
    Note* addMidiPitch(int pitch, bool addFlag, bool allowTransposition);
    //! The single selected note; null with NO_NOTE_SELECTED.
    Note* getSelectedNote();
    //! The single selected chord or rest (a note gives its chord); null with NO_NOTE_REST_SELECTED.
    ChordRest* getSelectedChordRest() const;
    //! The earliest and latest selected chord-rests; cr2 null when they are the same.
    void getSelectedStartEndChordRests(ChordRest*& cr1, ChordRest*& cr2) const;
    //! A grace note of the type before (or after) every selected note.
    void cmdAddGrace(NoteType graceType, int duration);
    //! Enters a rest at the input position as one command.
    void cmdEnterRest(const TDuration& d);
    void enterRest(const TDuration& d, InputState* externalInputState = nullptr);
    //! Turns every measure of the selection (or of the input position) that holds only rests on a
    //! track into one full-measure rest.
    void cmdFullMeasureRest();

    // Durations, tuplets and regrouping (editing/edittuplet.cpp)
public:
    //! Makes the selected chords and rests nSteps values longer (negative: shorter).
    void cmdIncDecDuration(int nSteps, bool stepDotted = false);
    //! Lengthens the selected chords with ties up to the next chord.
    void cmdExtendToNextNote();
    //! Builds a tuplet of the ratio over the chord or rest; null when refused.
    Tuplet* addTuplet(ChordRest* cr, Fraction ratio, TupletNumberType numberType, TupletBracketType bracketType);
    //! Replaces the chord or rest by the tuplet's members: its notes, then rests.
    void cmdCreateTuplet(ChordRest* cr, Tuplet* tuplet);
    //! Rewrites runs of rests and tie chains of the track in the beat grouping.
    void regroupNotesAndRests(const Fraction& startTick, const Fraction& endTick, track_idx_t track);
    void cmdResetNoteAndRestGroupings();
private:
    //! Rewrites the tie chain from cr within maxTick; the segment to go on from.
    Segment* regroupTieChain(Chord* cr, Segment* seg, const Fraction& maxTick, track_idx_t track);
public:

    // Pitch, accidentals, ornaments, intervals, tuning and spelling (editing/editpitch.cpp)
public:
    void upDown(bool up, UpDownMode mode);
    //! upDown chromatically |pitchDelta| times.
    void upDownDelta(int pitchDelta);
    void cmdPitchUp();
    void cmdPitchDown();
    void cmdPitchUpOctave();
    void cmdPitchDownOctave();
    //! The tablature input duration one value longer (shorter).
    void cmdPadNoteIncreaseTAB();
    void cmdPadNoteDecreaseTAB();
    //! Moves the rest one staff line up or down.
    void cmdMoveRest(Rest* rest, DirectionV dir);
    //! Moves the lyric to the verse above or below.
    void cmdMoveLyrics(Lyrics* lyrics, DirectionV dir);
    //! Toggles an ornament of the symbol on every selected chord and note (a chord once).
    void toggleOrnament(SymId id);
    //! The accidental for the notes about to be entered, or for the selected notes.
    void toggleAccidental(AccidentalType type);
    void applyAccidentalToInputNotes(AccidentalType type);
    //! Gives every selected note (and the note of every selected accidental) the accidental.
    void changeAccidental(AccidentalType type);
    //! A note at the interval (2 a second above, -3 a third below) beside each note.
    void addInterval(int interval, const std::vector<Note*>& notes);
    void undoChangeTuning(Note* note, double tuning);
    void undoChangeTpc(Note* note, int tpc);
private:
    //! One staff line up or down from the first note of the tie chain, in written pitch.
    void upDownDiatonic(bool up, Note* note, int& newPitch, int& newTpc1, int& newTpc2);
    void cmdPitchStep(bool up);
public:

    // Ties and laissez vibrer (editing/editties.cpp)
public:
    std::vector<Note*> cmdTieNoteList(const Selection& selection, bool noteEntryMode);
    //! Ties the selected notes to new notes of the same pitch entered after them.
    void cmdAddTie(bool addToChord = false);
    //! Adds ties where they are missing and removes them where they exist; the last tie made.
    Tie* cmdToggleTie();
    void cmdToggleLaissezVib();

    // Voices (editing/editvoice.cpp)
public:
    //! Exchanges the two voices over the selected range (master score only).
    void cmdExchangeVoice(voice_idx_t srcVoice, voice_idx_t dstVoice);
    void undoExchangeVoice(Measure* measure, voice_idx_t srcVoice, voice_idx_t dstVoice, staff_idx_t staffStart,
                           staff_idx_t staffEnd);

    // Parentheses (editing/editchord.cpp)
public:
    void cmdToggleParentheses();
    void cmdToggleParentheses(EngravingItem* item);
    void cmdToggleParenthesesOnNotes();
    void cmdAddParenthesesToNotes();
    void cmdRemoveParenthesesFromNotes();
    void cmdRemoveParenthesesFromNotes(const std::vector<Note*>& notes);

    // Measures and frames (editing/measurecommands.cpp)
public:
    //! A new measure (through the master score, in every part score) or frame before the measure
    //! base or at the end; null when refused.
    MeasureBase* insertMeasure(ElementType type, MeasureBase* beforeMeasure, const InsertMeasureOptions& options);

    // Moving the selection, the input position and single items (editing/editmove.cpp)
public:
    //! Moves the selection (and in note-entry mode the input position) by a command such as
    //! "next-chord" or "top-staff"; the item moved to, or null (unknown command, nothing to
    //! start from, no target).
    EngravingItem* move(const orva::String& cmd);
    //! Extends the range selection by a command such as "select-next-chord"; the chord-rest
    //! added, or null.
    ChordRest* selectMove(const orva::String& cmd);
    //! The chord-rest shown one staff higher (lower) within its part, on standard staves only.
    void moveUp(ChordRest* cr);
    void moveDown(ChordRest* cr);
    //! Mirrors the selected note heads (toggles dead notes on tablature).
    void cmdMirrorNoteHead();
    void undoChangeUserMirror(Note* note, DirectionH d);
private:
    ChordRest* moveChordDestination(ChordRest* cr, bool next);

    // Explode and implode, accidental brackets, visibility (editing/editexplode.cpp)
public:
    //! Spreads the selected staff's chords (or voices) over the staves below; false when
    //! nothing was done (an error is set for differing local time signatures).
    bool cmdExplode();
    //! Merges the selected staves (or the voices of one staff) into the voices of the first.
    bool cmdImplode();
    void cmdAddBracket();
    void cmdAddBraces();
    void cmdSetVisible();
    void cmdUnsetVisible();
    //! Shows every selected item when any is hidden, else hides them all.
    void cmdToggleVisible();
    void undoChangeVisible(EngravingItem* item, bool visible);
private:
    void setSelectedAccidentalBrackets(int bracket);

    // Time deletion (editing/edittimedelete.cpp)
public:
    //! Removes the selected range's (or single chord-rest's) time from the master score; a
    //! selected end bar line joins the measures on its two sides.
    void cmdTimeDelete();
    //! Removes the time from the start segment up to the end segment (null: the end of the score).
    void doTimeDelete(Segment* startSegment, Segment* endSegment);
    //! False (with the error set) when the range cuts a tuplet or a measure-repeat group.
    bool checkTimeDelete(Segment* startSegment, Segment* endSegment);
    //! Removes len of time from the measure at the start segment's position.
    void doTimeDeleteForMeasure(Measure* m, Segment* startSegment, const Fraction& len);

    // Clefs at the input position or a chord-rest (editing/editclef.cpp)
public:
    //! True for a valid type when the input track has a staff and the input state a chord-rest.
    bool canInsertClef(ClefType type) const;
    //! A clef of the type at the input position, on the staff and its linked staves.
    void cmdInsertClef(ClefType type);
    //! A clef of the template's type at the chord-rest; the template is deleted.
    void cmdInsertClef(Clef* clef, ChordRest* cr);

    // Slash notation, chord-symbol realization, rehearsal-mark sequence (editing/editslash.cpp)
public:
    //! Fills the range with rhythm slashes on every beat, in the first voice free of chords.
    void cmdSlashFill();
    //! Toggles slash notation of the selected notes' chords and the accent of selected rests
    //! of voices 3 and 4.
    void cmdSlashRhythm();
    //! Writes the selected chord symbols out as chords (tied where one value does not fit).
    void cmdRealizeChordSymbols(bool literal, Voicing voicing, HDuration duration);
    //! Renumbers the rehearsal marks of the range (or of the whole score) in sequence.
    void cmdResequenceRehearsalMarks();
private:
    //! Writes copies of the template for the length on the track from the segment; the last
    //! chord written.
    Chord* writeRealizedChord(Segment* segment, track_idx_t track, Chord* templ, Fraction remaining);

    // Reset commands (editing/editreset.cpp)
public:
    //! Stretch 1 for the selected measures, or all.
    void resetUserStretch();
    //! Adds to the stretch of the measures of a range selection (never below 0).
    void cmdAddStretch(double amount);
    //! Measures layout, positions and text styles of every item, styles but the kept set, locks.
    void cmdResetToDefaultLayout();
    //! Stretch of every measure, vertical spacers, line and page breaks.
    void cmdResetMeasuresLayout();
    //! Chords of the range (or of the score) to automatic beaming, rests to no beam.
    void cmdResetBeamMode();
    //! The text-style properties of every text item back to their style values.
    void cmdResetTextStyleOverrides();
    //! resetAutoplace, as a command of its own when undoable.
    void cmdResetAllPositions(bool undoable = true);

    // Guitar bends added to notes (guitarbend.cpp)
public:
    //! Adds a bend or dive of the type from the note, to the end note or to one found or made;
    //! null when the note cannot take it.
    GuitarBend* addGuitarBend(GuitarBendType type, Note* note, Note* endNote = nullptr);
};

//! The first, third, fifth ... part with a given instrument id holds a primary instrument.
void markInstrumentsAsPrimary(const std::vector<Part*>& parts);

//! The rectangle of an 8 x 8 handle centred on a point.
orva::RectF handleRect(const orva::PointF& p);
//! The next or previous chord-rest or time-tick segment at another position
//! inside its measure; null at the end of the score.
Segment* nextSeg1(Segment* s);
Segment* prevSeg1(Segment* s);
// Score tick lookups: the top note of the next / previous chord on the note's staff, its own
// voice first (segment.cpp); null when there is none
Note* nextChordNote(Note* note);
Note* prevChordNote(Note* note);
}
