#pragma once

// The note-input state of a score: whether notes are being entered, with which value,
// dots and accidental, and where the next one goes.

#include <cstdint>

#include "accidental.h"
#include "engravingobject.h"
#include "durationtype.h"

namespace tes::engraving {
class Segment;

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

class InputState
{
public:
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
    voice_idx_t voice() const { return m_track == orva::nidx ? 0 : m_track % VOICES; }

    Segment* segment() const { return m_segment; }
    Segment* lastSegment() const { return m_lastSegment; }
    //! Sets the current and the previous input segment.
    void setSegment(Segment* s) { m_segment = s; m_lastSegment = s; }

private:
    bool m_noteEntryMode = false;
    NoteEntryMethod m_noteEntryMethod = NoteEntryMethod::BY_NOTE_NAME;
    TDuration m_duration = TDuration(DurationType::V_INVALID);
    bool m_rest = false;
    AccidentalType m_accidentalType = AccidentalType::NONE;
    track_idx_t m_track = orva::nidx;
    track_idx_t m_prevTrack = orva::nidx;
    Segment* m_segment = nullptr;
    Segment* m_lastSegment = nullptr;
};
}
