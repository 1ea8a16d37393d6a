#pragma once

// The note-input state of a score: whether notes are being entered, with which value,
// dots and accidental, and where the next one goes.

#include <cstdint>
#include <set>
#include <vector>

#include "engraving/types/idsfwd.h"
#include "engraving/types/types.h"

#include "accidental.h"
#include "engravingobject.h"
#include "durationtype.h"
#include "noteentry.h"

namespace tes::engraving {
class ChordRest;
class Drumset;
class EngravingItem;
class Note;
class Segment;
class Selection;
class Slur;
class Staff;

//! How notes are entered.
enum class NoteEntryMethod : uint8_t {
    UNKNOWN = 0,
    BY_NOTE_NAME = 1,
    BY_DURATION = 2,
    REPITCH = 3,
    RHYTHM = 4,
    REALTIME_AUTO = 5,
    REALTIME_MANUAL = 6,
    TIMEWISE = 7,
};

//! The note-input pads: one per note value (the numbers of DurationType), rest and the dots.
enum class Pad : uint8_t {
    NOTE00 = 0,
    NOTE0 = 1,
    NOTE1 = 2,
    NOTE2 = 3,
    NOTE4 = 4,
    NOTE8 = 5,
    NOTE16 = 6,
    NOTE32 = 7,
    NOTE64 = 8,
    NOTE128 = 9,
    NOTE256 = 10,
    NOTE512 = 11,
    NOTE1024 = 12,
    REST = 13,
    DOT = 14,
    DOTDOT = 15,
    DOT3 = 16,
    DOT4 = 17,
};

//! A typed note: the step (letter index 0-6 of C major plus 7 x octave) and, on a drum staff,
//! the drum pitch.
struct NoteInputParams {
    int step = 0;
    int drumPitch = -1;
};

//! The note-input cursor of a score: a value type, copied whole by undo macros.
class InputState
{
public:
    //! A segment and a track to put notes at.
    bool isValid() const { return m_segment && m_track != orva::nidx; }
    staff_idx_t staffIdx() const { return m_track == orva::nidx ? orva::nidx : m_track / kVoices; }
    Staff* staff() const;
    Fraction tick() const;
    ChordRest* cr() const;
    Drumset* drumset() const;
    StaffGroup staffGroup() const;

    //! The next chord-rest segment with an item on the track, or the first one in another measure.
    Segment* nextInputPos() const;
    //! Steps to nextInputPos; at the end of the score the segment stays and null is answered.
    Segment* moveToNextInputPos();
    bool endOfScore() const;

    //! The item itself for a note, else null.
    static Note* note(EngravingItem* e);
    //! The chord-rest an item stands for: a stem, hook or note gives its chord.
    static ChordRest* chordRest(EngravingItem* e);

    //! Moves to the same staff's track of the voice, at the nearest place that voice has music.
    void setVoice(voice_idx_t voice);
    //! A chord-rest stands for its segment; items that are neither change nothing.
    void moveInputPos(EngravingItem* e);
    //! Takes duration, rest, note type, beam mode and position from a selection.
    void update(Selection& selection);

    int drumNote() const { return m_drumNote; }
    void setDrumNote(int v) { m_drumNote = v; }
    int string() const { return m_string; }
    void setString(int v) { m_string = v; }
    const std::vector<NoteVal>& notes() const { return m_notes; }
    void setNotes(const std::vector<NoteVal>& v) { m_notes = v; }
    NoteType noteType() const { return m_noteType; }
    void setNoteType(NoteType t) { m_noteType = t; }
    BeamMode beamMode() const { return m_beamMode; }
    void setBeamMode(BeamMode m) { m_beamMode = m; }
    Slur* slur() const { return m_slur; }
    void setSlur(Slur* s) { m_slur = s; }
    const std::set<SymId>& articulationIds() const { return m_articulationIds; }
    void setArticulationIds(const std::set<SymId>& ids) { m_articulationIds = ids; }

    bool noteEntryMode() const { return m_noteEntryMode; }
    void setNoteEntryMode(bool v) { m_noteEntryMode = v; }
    NoteEntryMethod noteEntryMethod() const { return m_noteEntryMethod; }
    void setNoteEntryMethod(NoteEntryMethod m) { m_noteEntryMethod = m; }
    bool usingNoteEntryMethod(NoteEntryMethod m) const { return m_noteEntryMethod == m; }

    const TDuration& duration() const { return m_duration; }
    void setDuration(const TDuration& d) { m_duration = d; }
    //! A dotted value needs a note value: zero, measure and invalid durations become a quarter.
    void setDots(int n);

    bool rest() const { return m_rest; }
    void setRest(bool v) { m_rest = v; }
    AccidentalType accidentalType() const { return m_accidentalType; }
    void setAccidentalType(AccidentalType t) { m_accidentalType = t; }

    track_idx_t track() const { return m_track; }
    void setTrack(track_idx_t t) { m_prevTrack = m_track; m_track = t; }
    track_idx_t prevTrack() const { return m_prevTrack; }
    voice_idx_t voice() const { return m_track == orva::nidx ? 0 : m_track % kVoices; }

    Segment* segment() const { return m_segment; }
    Segment* lastSegment() const { return m_lastSegment; }
    //! Sets the current and the previous input segment; a segment inside a multi-measure rest
    //! stands for the first chord-rest segment of the first measure that rest covers.
    void setSegment(Segment* s);

private:
    bool m_noteEntryMode = false;
    NoteEntryMethod m_noteEntryMethod = NoteEntryMethod::BY_NOTE_NAME;
    TDuration m_duration = TDuration(DurationType::V_INVALID);
    bool m_rest = false;
    AccidentalType m_accidentalType = AccidentalType::NONE;
    track_idx_t m_track = 0;
    track_idx_t m_prevTrack = 0;
    Segment* m_segment = nullptr;
    Segment* m_lastSegment = nullptr;
    int m_drumNote = -1;
    int m_string = -100;
    std::vector<NoteVal> m_notes;
    NoteType m_noteType = NoteType::NORMAL;
    BeamMode m_beamMode = BeamMode(0);
    Slur* m_slur = nullptr;
    std::set<SymId> m_articulationIds;
};
}
