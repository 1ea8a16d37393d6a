#pragma once

// What is selected in one score: nothing, a list of items, or a range of staves by time,
// and the filter that decides which items a range takes.

#include <cstdint>
#include <vector>

#include "global/globaltypes.h"
#include "global/types/string.h"

#include "engraving/types/fraction.h"

namespace tes::engraving {
class ChordRest;
class EngravingItem;
class Measure;
class Score;
class Segment;
class System;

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
};

enum class VoicesSelectionFilterTypes : uint32_t {
    NONE = 0,
    FIRST_VOICE = 1,
    SECOND_VOICE = 2,
    THIRD_VOICE = 4,
    FOURTH_VOICE = 8,
    ALL = 15,
};

//! Note positions counted from the lowest note of a chord.
enum class NotesInChordSelectionFilterTypes : uint32_t {
    NONE = 0,
    TOP_NOTE = 1,
    SEVENTH_NOTE = 2,
    SIXTH_NOTE = 4,
    FIFTH_NOTE = 8,
    FOURTH_NOTE = 16,
    THIRD_NOTE = 32,
    SECOND_NOTE = 64,
    BOTTOM_NOTE = 128,
    ALL = 255,
};

enum class ElementsSelectionFilterTypes : uint32_t {
    NONE = 0,
    DYNAMIC = 1,
    HAIRPIN = 2,
    FINGERING = 4,
    LYRICS = 8,
    CHORD_SYMBOL = 16,
    OTHER_TEXT = 32,
    ARTICULATION = 64,
    ORNAMENT = 128,
    SLUR = 256,
    TIE = 512,
    FIGURED_BASS = 1024,
    OTTAVA = 2048,
    PEDAL_LINE = 4096,
    OTHER_LINE = 8192,
    ARPEGGIO = 16384,
    GLISSANDO = 32768,
    FRET_DIAGRAM = 65536,
    BREATH = 131072,
    TREMOLO = 262144,
    GRACE_NOTE = 524288,
    ALL = 1048575,
};

//! One value of any of the three filter enumerations, tagged with its kind.
struct SelectionFilterTypesVariant {
    enum class Kind : uint8_t {
        VOICES = 0,
        NOTES_IN_CHORD = 1,
        ELEMENTS = 2,
    };

    uint32_t value = 0;
    Kind kind = Kind::ELEMENTS;

    SelectionFilterTypesVariant(VoicesSelectionFilterTypes v)
        : value(static_cast<uint32_t>(v)), kind(Kind::VOICES) {}
    SelectionFilterTypesVariant(NotesInChordSelectionFilterTypes v)
        : value(static_cast<uint32_t>(v)), kind(Kind::NOTES_IN_CHORD) {}
    SelectionFilterTypesVariant(ElementsSelectionFilterTypes v)
        : value(static_cast<uint32_t>(v)), kind(Kind::ELEMENTS) {}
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

//! Which voices, note positions and kinds of items a range selection may take.
class SelectionFilter
{
public:
    bool isFiltered(const SelectionFilterTypesVariant& type) const;
    void setFiltered(const SelectionFilterTypesVariant& type, bool filtered);

    //! True for track nidx; otherwise whether the track's voice is admitted.
    bool canSelectVoice(track_idx_t track) const;
    bool canSelectNoteIdx(size_t index, size_t noteCount, bool rangeContainsMultiNoteChords) const;
    //! Whether the filter admits the kind of the item; items of no filtered kind pass.
    bool canSelect(const EngravingItem* e) const;

    bool includeSingleNotes() const { return m_includeSingleNotes; }
    void setIncludeSingleNotes(bool v) { m_includeSingleNotes = v; }

private:
    uint32_t& field(SelectionFilterTypesVariant::Kind kind);
    uint32_t field(SelectionFilterTypesVariant::Kind kind) const;

    uint32_t m_voices = static_cast<uint32_t>(VoicesSelectionFilterTypes::ALL);
    uint32_t m_notesInChord = static_cast<uint32_t>(NotesInChordSelectionFilterTypes::ALL);
    uint32_t m_elements = static_cast<uint32_t>(ElementsSelectionFilterTypes::ALL);
    bool m_includeSingleNotes = true;
};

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
    bool rangeContainsMultiNoteChords() const;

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
    //! Widens a range (or list) to a segment pair and a staff; the active end follows.
    void extendRangeSelection(Segment* seg, Segment* segAfter, staff_idx_t staffIdx, const Fraction& tick,
                              const Fraction& etick);

private:
    void markChanged() const;
    bool isRangeValid() const;
    void appendFiltered(EngravingItem* e);
    void appendChordRest(ChordRest* cr);

    Score* m_score = nullptr;
    SelState m_state = SelState::NONE;
    std::vector<EngravingItem*> m_el;
    staff_idx_t m_staffStart = 0;
    staff_idx_t m_staffEnd = 0;
    Segment* m_startSegment = nullptr;
    Segment* m_endSegment = nullptr;
    Segment* m_activeSegment = nullptr;
    track_idx_t m_activeTrack = 0;
    Fraction m_currentTick = Fraction(-1, 1);
    track_idx_t m_currentTrack = 0;
    bool m_rangeContainsMultiNoteChords = false;
    orva::String m_lockReason;
};
}
