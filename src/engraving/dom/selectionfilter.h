#pragma once

// Which voices, note positions in chords and kinds of items a range selection may take.
// Every check is a bit test on one of three words.

#include <cstdint>

#include "global/globaltypes.h"

#include "engraving/types/fraction.h"

namespace tes::engraving {
class EngravingItem;
class Tuplet;

using track_idx_t = size_t;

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
    //! Whether every member of the tuplet (nested tuplets included) lies in [startTick, endTick)
    //! and passes the filter.
    bool canSelectTuplet(const Tuplet* tuplet, const Fraction& startTick, const Fraction& endTick,
                         bool rangeContainsMultiNoteChords) const;

    bool includeSingleNotes() const { return m_includeSingleNotes; }
    void setIncludeSingleNotes(bool v) { m_includeSingleNotes = v; }

private:
    //! Null for a kind outside the three enumerations.
    uint32_t* field(SelectionFilterTypesVariant::Kind kind);
    const uint32_t* field(SelectionFilterTypesVariant::Kind kind) const;

    uint32_t m_voices = static_cast<uint32_t>(VoicesSelectionFilterTypes::ALL);
    uint32_t m_notesInChord = static_cast<uint32_t>(NotesInChordSelectionFilterTypes::ALL);
    uint32_t m_elements = static_cast<uint32_t>(ElementsSelectionFilterTypes::ALL);
    bool m_includeSingleNotes = true;
};

}
