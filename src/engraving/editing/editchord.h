#pragma once

#include <vector>

#include "undo.h"

namespace tes::engraving {
class Chord;
class Note;
class Parenthesis;
struct NoteParenthesisInfo;

// Undoable parenthesis groups: records added to and removed from a chord and its linked copies
//! Adds a parenthesis group to a chord; an undone addition that history drops deletes the group.
class AddNoteParenthesisInfo : public UndoCommand
{
    OBJECT_ALLOCATOR(engraving, AddNoteParenthesisInfo)

public:
    AddNoteParenthesisInfo(Chord* chord, NoteParenthesisInfo* info)
        : m_chord(chord), m_info(info) {}

    void undo(EditData*) override;
    void redo(EditData*) override;
    void cleanup(bool done) override;
    const char* name() const override { return "AddNoteParenthesesInfo"; }
    CommandType type() const override { return CommandType::AddNoteParenthesisInfo; }

private:
    Chord* m_chord = nullptr;
    NoteParenthesisInfo* m_info = nullptr;
};

//! Takes a parenthesis group out of a chord; a done removal that history drops deletes the group.
class RemoveNoteParenthesisInfo : public UndoCommand
{
    OBJECT_ALLOCATOR(engraving, RemoveNoteParenthesisInfo)

public:
    RemoveNoteParenthesisInfo(Chord* chord, NoteParenthesisInfo* info)
        : m_chord(chord), m_info(info) {}

    void undo(EditData*) override;
    void redo(EditData*) override;
    void cleanup(bool done) override;
    const char* name() const override { return "RemoveNoteParenthesesInfo"; }
    CommandType type() const override { return CommandType::RemoveNoteParenthesisInfo; }

private:
    Chord* m_chord = nullptr;
    NoteParenthesisInfo* m_info = nullptr;
};

//! Takes one note out of the group of a parenthesis; undo puts it back.
class RemoveSingleNoteParentheses : public UndoCommand
{
    OBJECT_ALLOCATOR(engraving, RemoveSingleNoteParentheses)

public:
    RemoveSingleNoteParentheses(Chord* chord, Note* note, Parenthesis* paren)
        : m_chord(chord), m_note(note), m_paren(paren) {}

    void undo(EditData*) override;
    void redo(EditData*) override;
    const char* name() const override { return "RemoveSingleNoteParentheses"; }
    CommandType type() const override { return CommandType::RemoveSingleNoteParentheses; }
    std::vector<EngravingObject*> objectItems() const override;

private:
    Chord* m_chord = nullptr;
    Note* m_note = nullptr;
    Parenthesis* m_paren = nullptr;
};

//! Edits of a chord's note parentheses: groups of neighbouring notes, each enclosed by one left
//! and one right parenthesis. Groups of generated parentheses change the chord directly; the
//! user's go through undo.
class EditChord
{
public:
    //! Puts one pair of parentheses around the notes.
    static void addChordParentheses(Chord* chord, const std::vector<Note*>& notes, bool addToLinked, bool generated);
    //! Takes the notes out of their groups: a group losing its middle is split in two, one losing
    //! an end shrinks, one losing all its notes goes.
    static void removeChordParentheses(Chord* chord, const std::vector<Note*>& notes, bool addToLinked, bool generated);

    static void undoAddParenthesesToNotes(Chord* chord, const std::vector<Note*>& notes, bool linked, bool generated);
    static void undoClearParenthesisGroup(Chord* chord, const std::vector<Note*>& notes, Parenthesis* left,
                                          Parenthesis* right, bool linked);
    static void undoRemoveParenthesesFromNote(Chord* chord, Note* note, Parenthesis* paren, bool linked);
    static void doAddNoteParentheses(Chord* chord, const std::vector<Note*>& notes, Parenthesis* left, Parenthesis* right);
    static void doRemoveSingleNoteParenthesis(Chord* chord, Note* note, Parenthesis* paren);
    static void doRemoveAllNoteParentheses(Chord* chord, Parenthesis* paren);
    //! Deletes a group with its two parentheses.
    static void deleteInfo(NoteParenthesisInfo* info);
};
}
