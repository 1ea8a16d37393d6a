#pragma once

// Undoable changes of a single note (pitch, fretting, velocity, play events) and of a single
// chord or rest (play-event type, cross-staff move, place, spanning arpeggio).

#include "engraving/dom/noteevent.h"
#include "engraving/types/types.h"

#include "undo.h"

namespace tes::engraving {
class Arpeggio;
class Chord;
class ChordRest;
class Note;

//! Sets a note's pitch and both spellings; a change to the same values does nothing.
class ChangePitch : public UndoCommand
{
    OBJECT_ALLOCATOR(engraving, ChangePitch)

public:
    ChangePitch(Note* note, int pitch, int tpc1, int tpc2)
        : m_note(note), m_pitch(pitch), m_tpc1(tpc1), m_tpc2(tpc2) {}
    const char* name() const override { return "ChangePitch"; }
    CommandType type() const override { return CommandType::ChangePitch; }
    std::vector<EngravingObject*> objectItems() const override;

protected:
    void flip(EditData*) override;

private:
    Note* m_note = nullptr;
    int m_pitch = 0;
    int m_tpc1 = 0;
    int m_tpc2 = 0;
};

//! Sets a note's pitch, spellings, string and fret together.
class ChangeFretting : public UndoCommand
{
    OBJECT_ALLOCATOR(engraving, ChangeFretting)

public:
    ChangeFretting(Note* note, int pitch, int string, int fret, int tpc1, int tpc2)
        : m_note(note), m_pitch(pitch), m_string(string), m_fret(fret), m_tpc1(tpc1), m_tpc2(tpc2) {}
    const char* name() const override { return "ChangeFretting"; }
    CommandType type() const override { return CommandType::ChangeFretting; }
    std::vector<EngravingObject*> objectItems() const override;

protected:
    void flip(EditData*) override;

private:
    Note* m_note = nullptr;
    int m_pitch = 0;
    int m_string = 0;
    int m_fret = 0;
    int m_tpc1 = 0;
    int m_tpc2 = 0;
};

//! Sets a note's user velocity.
class ChangeVelocity : public UndoCommand
{
    OBJECT_ALLOCATOR(engraving, ChangeVelocity)

public:
    ChangeVelocity(Note* note, int userVelocity)
        : m_note(note), m_userVelocity(userVelocity) {}
    const char* name() const override { return "ChangeVelocity"; }
    CommandType type() const override { return CommandType::ChangeVelocity; }
    std::vector<EngravingObject*> objectItems() const override;

protected:
    void flip(EditData*) override;

private:
    Note* m_note = nullptr;
    int m_userVelocity = 0;
};

//! Replaces a note's play events and its chord's play-event type.
class ChangeNoteEventList : public UndoCommand
{
    OBJECT_ALLOCATOR(engraving, ChangeNoteEventList)

public:
    ChangeNoteEventList(Note* note, const NoteEventList& events, PlayEventType eventListType)
        : m_note(note), m_events(events), m_eventListType(eventListType) {}
    const char* name() const override { return "ChangeNoteEventList"; }
    std::vector<EngravingObject*> objectItems() const override;

protected:
    void flip(EditData*) override;

private:
    Note* m_note = nullptr;
    NoteEventList m_events;
    PlayEventType m_eventListType = PlayEventType::User;
};

//! Replaces one entry of a note's play events (the whole record) and its chord's play-event type.
class ChangeNoteEvent : public UndoCommand
{
    OBJECT_ALLOCATOR(engraving, ChangeNoteEvent)

public:
    ChangeNoteEvent(Note* note, NoteEvent* oldEvent, const NoteEvent& newEvent, PlayEventType eventListType)
        : m_note(note), m_oldEvent(oldEvent), m_newEvent(newEvent), m_eventListType(eventListType) {}
    const char* name() const override { return "ChangeNoteEvent"; }
    std::vector<EngravingObject*> objectItems() const override;

protected:
    void flip(EditData*) override;

private:
    Note* m_note = nullptr;
    NoteEvent* m_oldEvent = nullptr;
    NoteEvent m_newEvent;
    PlayEventType m_eventListType = PlayEventType::User;
};

//! Sets a chord's play-event type, keeping every note's play events for undo.
class ChangeChordPlayEventType : public UndoCommand
{
    OBJECT_ALLOCATOR(engraving, ChangeChordPlayEventType)

public:
    ChangeChordPlayEventType(Chord* chord, PlayEventType type);
    const char* name() const override { return "ChangeChordPlayEventType"; }
    std::vector<EngravingObject*> objectItems() const override;

protected:
    void flip(EditData*) override;

private:
    Chord* m_chord = nullptr;
    PlayEventType m_type = PlayEventType::Auto;
    std::vector<NoteEventList> m_events;
};

//! Moves a chord or rest to another staff (cross-staff), with its linked copies.
class ChangeChordStaffMove : public UndoCommand
{
    OBJECT_ALLOCATOR(engraving, ChangeChordStaffMove)

public:
    ChangeChordStaffMove(ChordRest* cr, int staffMove)
        : m_chordRest(cr), m_staffMove(staffMove) {}
    const char* name() const override { return "ChangeChordStaffMove"; }
    CommandType type() const override { return CommandType::ChangeChordStaffMove; }
    std::vector<EngravingObject*> objectItems() const override;

protected:
    void flip(EditData*) override;

private:
    ChordRest* m_chordRest = nullptr;
    int m_staffMove = 0;
};

//! Exchanges two chords or rests between their segments on the first one's track.
class SwapCR : public UndoCommand
{
    OBJECT_ALLOCATOR(engraving, SwapCR)

public:
    SwapCR(ChordRest* a, ChordRest* b)
        : m_cr1(a), m_cr2(b) {}
    const char* name() const override { return "SwapCR"; }
    CommandType type() const override { return CommandType::SwapCR; }
    std::vector<EngravingObject*> objectItems() const override;

protected:
    void flip(EditData*) override;

private:
    ChordRest* m_cr1 = nullptr;
    ChordRest* m_cr2 = nullptr;
};

//! Exchanges a chord's spanning arpeggio with the stored one (neither is owned).
class ChangeSpanArpeggio : public UndoCommand
{
    OBJECT_ALLOCATOR(engraving, ChangeSpanArpeggio)

public:
    ChangeSpanArpeggio(Chord* chord, Arpeggio* arpeggio)
        : m_chord(chord), m_spanArpeggio(arpeggio) {}
    const char* name() const override { return "ChangeSpanArpeggio"; }
    std::vector<EngravingObject*> objectItems() const override;

protected:
    void flip(EditData*) override;

private:
    Chord* m_chord = nullptr;
    Arpeggio* m_spanArpeggio = nullptr;
};
}
