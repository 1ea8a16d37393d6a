#pragma once

// What is selected in one score: nothing, a list of items, or a range of staves by time,
// and the filter that decides which items a range takes.

#include <cstdint>
#include <unordered_set>
#include <vector>

#include "global/globaltypes.h"
#include "global/types/bytearray.h"
#include "global/types/string.h"

#include "engraving/types/fraction.h"

#include "durationtype.h"

#include "selectionfilter.h"

namespace tes::engraving {
class ChordRest;
class EngravingItem;
class GuitarBend;
class Measure;
class MeasureBase;
class Note;
class Score;
class Segment;
class System;
class Tuplet;
enum class ElementType : uint8_t;

using staff_idx_t = size_t;
using track_idx_t = size_t;

enum class SelState : uint8_t {
    NONE = 0,
    LIST = 1,
    RANGE = 2,
};

//! How a request to select an item combines with the current selection.
enum class SelectType : uint8_t {
    SINGLE = 0,
    RANGE = 1,
    ADD = 2,
    // Clear, then add: resolved by the notation's controller before the score sees it.
    REPLACE = 3,
};

//! What "select similar" and the element filters look for; every criterion has a value
//! that means any.
struct ElementPattern {
    std::vector<EngravingItem*> el;
    int type = 0;                       // an ElementType; 0 (INVALID) matches any type
    int subtype = 0;
    staff_idx_t staffStart = orva::nidx;
    staff_idx_t staffEnd = orva::nidx;
    size_t voice = orva::nidx;
    bool subtypeValid = false;
    Fraction durationTicks = Fraction(-1, 1);   // rests only
    Fraction beat = Fraction(0, 0);             // a zero denominator means any
    const Measure* measure = nullptr;
    const System* system = nullptr;
};

// Notation layer: the note filter of the element search
//! What the note filters look for; every criterion has a value that means any.
struct NotePattern {
    std::vector<Note*> el;
    int pitch = -1;
    int string = -1;        // -1: any string
    int tpc = -9;           // the invalid spelling: any (-1 is F double flat)
    int notehead = -1;      // a NoteHeadGroup; -1: any
    TDuration durationType; // V_INVALID: any; otherwise type and dots must match
    Fraction durationTicks = Fraction(-1, 1);
    int type = -1;          // a NoteType; -1: any
    staff_idx_t staffStart = orva::nidx;
    staff_idx_t staffEnd = orva::nidx;
    size_t voice = orva::nidx;
    Fraction beat = Fraction(0, 0);
    const Measure* measure = nullptr;
    const System* system = nullptr;
};

//! Clipboard types of a selection.
inline constexpr const char* mimeSymbolFormat = "application/tessiva/symbol";
inline constexpr const char* mimeSymbolListFormat = "application/tessiva/symbollist";
inline constexpr const char* mimeStaffListFormat = "application/tessiva/stafflist";

//! The selection of one score (not owning its items).
class Selection
{
public:
    explicit Selection(Score* score = nullptr)
        : m_score(score) {}

    Score* score() const { return m_score; }

    SelState state() const { return m_state; }
    //! Stores the state; a change marks the score's selection as changed.
    void setState(SelState s);
    bool isNone() const { return m_state == SelState::NONE; }
    bool isList() const { return m_state == SelState::LIST; }
    bool isRange() const { return m_state == SelState::RANGE; }

    bool isLocked() const { return !m_lockReason.empty(); }
    void lock(const orva::String& reason) { m_lockReason = reason; }
    void unlock() { m_lockReason.clear(); }
    const orva::String& lockReason() const { return m_lockReason; }

    const std::vector<EngravingItem*>& elements() const { return m_el; }
    //! The items of one type, in list order.
    std::vector<EngravingItem*> elements(ElementType type) const;
    bool elementsSelected(const std::unordered_set<ElementType>& types) const;
    bool contains(const EngravingItem* e) const;
    //! The only item of a list of one; null otherwise.
    EngravingItem* element() const;
    //! The items without repeats and without linked copies of items already taken.
    std::vector<EngravingItem*> uniqueElements() const;

    staff_idx_t staffStart() const { return m_staffStart; }
    staff_idx_t staffEnd() const { return m_staffEnd; }
    Segment* startSegment() const { return m_startSegment; }
    //! Null: the range runs to the end of the score.
    Segment* endSegment() const { return m_endSegment; }
    Segment* activeSegment() const { return m_activeSegment; }
    void setActiveSegment(Segment* s) { m_activeSegment = s; }
    track_idx_t activeTrack() const { return m_activeTrack; }
    void setActiveTrack(track_idx_t t) { m_activeTrack = t; }

    Fraction tickStart() const;
    Fraction tickEnd() const;
    ChordRest* firstChordRest(track_idx_t track = orva::nidx) const;
    ChordRest* lastChordRest(track_idx_t track = orva::nidx) const;
    //! With a track: the first chord-rest on it; without: the lowest track's chord-rest of the
    //! first chord-rest segment only.
    ChordRest* firstChordRestInRange(track_idx_t track = orva::nidx) const;
    ChordRest* lastChordRestInRange(track_idx_t track = orva::nidx) const;
    bool rangeContainsMultiNoteChords() const;

    //! The single selected chord-rest (a note stands for its chord); null otherwise.
    ChordRest* cr() const;
    //! The chord-rest at the tick and track of the last single selected item.
    ChordRest* currentCR() const;
    //! The chord-rest at the moving end of a range.
    ChordRest* activeCR() const;
    bool isStartActive() const;
    bool isEndActive() const;
    const Fraction& currentTick() const { return m_currentTick; }
    track_idx_t currentTrack() const { return m_currentTrack; }
    const Fraction& plannedStartTick() const { return m_plannedStartTick; }
    const Fraction& plannedEndTick() const { return m_plannedEndTick; }

    Measure* findMeasure() const;
    MeasureBase* startMeasureBase() const;
    MeasureBase* endMeasureBase() const;
    //! The first and last measure of a range; false (both untouched) for anything else.
    bool measureRange(Measure*& first, Measure*& last) const;
    std::vector<System*> selectedSystems() const;

    //! Notes of a range through the filter (grace notes unfiltered), or the listed notes.
    std::vector<Note*> noteList(track_idx_t track = orva::nidx) const;
    //! noteList without linked copies; with tiedNotes each note brings its whole tie chain.
    std::vector<Note*> uniqueNotes(track_idx_t track = orva::nidx, bool tiedNotes = false) const;

    //! A copy of the score's filter.
    SelectionFilter selectionFilter() const;
    bool canSelectNoteIdx(size_t index, size_t noteCount, bool rangeContainsMultiNoteChords) const;
    //! Whether a range can be copied whole: no partial tuplet or tremolo, one time stretch,
    //! no cut measure-repeat group. Refusals of partial tuplets and tremolos set the last error.
    bool canCopy() const;
    void dump() const;

    //! The clipboard type of the selection; empty for nothing selected.
    orva::String mimeType() const;
    //! The clipboard bytes: a staff list for a range, the item for one, a symbol list for several.
    orva::ByteArray mimeData() const;
    orva::ByteArray symbolListMimeData() const;
    orva::ByteArray staffMimeData() const;

    //! Appends the item (no duplicate check) and tells the items they are selected.
    void add(EngravingItem* e);
    //! Takes every occurrence of the item out of the list; the item is told it is
    //! no longer selected whether or not it was listed.
    void remove(EngravingItem* e);
    void clear();
    //! Forgets an item that is being destroyed: out of the list, and no segment of the
    //! range points to it. The item itself is not touched.
    void forgetDestroyed(const EngravingItem* e);
    //! Forgets everything without touching any item (the score is going away).
    void forgetAll();
    void deselectAll();
    void update();
    void updateState();
    //! Gathers the items of a range through the score's filter.
    void updateSelectedElements();
    void setRange(Segment* startSegment, Segment* endSegment, staff_idx_t staffStart, staff_idx_t staffEnd);
    //! A range by ticks; its segments are found by the next updateSelectedElements.
    void setRangeTicks(const Fraction& tick1, const Fraction& tick2, staff_idx_t staffStart, staff_idx_t staffEnd);
    void extendRangeSelection(ChordRest* cr);
    //! Widens a range (or list) to a segment pair and a staff; the active end follows.
    void extendRangeSelection(Segment* seg, Segment* segAfter, staff_idx_t staffIdx, const Fraction& tick,
                              const Fraction& etick);

    //! The steps of range gathering: they append without telling the items they are selected.
    void appendFiltered(EngravingItem* e);
    void appendFiltered(const std::unordered_set<EngravingItem*>& elements);
    void appendChordRest(ChordRest* cr);
    void appendGuitarBend(GuitarBend* bend);
    void appendTupletHierarchy(Tuplet* tuplet);

private:
    void markChanged() const;
    bool isRangeValid() const;
    //! Logs and answers true when the selection is locked.
    bool refusedByLock() const;
    //! The spanners of the range's tracks and ticks, listed by their segments.
    void appendRangeSpanners();
    bool resolvePlannedTicks();
    ChordRest* crOfTrack(Segment* s, track_idx_t track) const;

    Score* m_score = nullptr;
    SelState m_state = SelState::NONE;
    std::vector<EngravingItem*> m_el;
    staff_idx_t m_staffStart = 0;
    staff_idx_t m_staffEnd = 0;
    Segment* m_startSegment = nullptr;
    Segment* m_endSegment = nullptr;
    Fraction m_plannedStartTick = Fraction(-1, 1);
    Fraction m_plannedEndTick = Fraction(-1, 1);
    Segment* m_activeSegment = nullptr;
    track_idx_t m_activeTrack = 0;
    Fraction m_currentTick = Fraction(-1, 1);
    track_idx_t m_currentTrack = 0;
    bool m_rangeContainsMultiNoteChords = false;
    orva::String m_lockReason;
};
}
