#pragma once

// Key codes and modifier bits of key presses as the edit data carries them, for the
// key filters of the text items (which keys the text editor may consume).

#include "editdata.h"
#include "textcursor.h"

namespace tes::engraving::textkeys {
constexpr int Key_Space = 0x20;
constexpr int Key_Minus = 0x2d;
constexpr int Key_Underscore = 0x5f;
constexpr int Key_Tab = 0x01000001;
constexpr int Key_Backspace = 0x01000003;
constexpr int Key_Return = 0x01000004;
constexpr int Key_Enter = 0x01000005;
constexpr int Key_Left = 0x01000012;
constexpr int Key_Up = 0x01000013;
constexpr int Key_Right = 0x01000014;
constexpr int Key_Down = 0x01000015;

constexpr int NoModifier = 0;
constexpr int ShiftModifier = 0x02000000;
constexpr int ControlModifier = 0x04000000;
constexpr int AltModifier = 0x08000000;
constexpr int KeypadModifier = 0x20000000;

//! Alt+Left and Alt+Right (without Shift or Control) move an annotation between beats,
//! so the text editor must leave them to its caller.
inline bool isAltArrowForMoving(const EditData& ed)
{
    const bool alt = ed.modifiers & AltModifier;
    const bool shiftOrControl = ed.modifiers & (ShiftModifier | ControlModifier);
    return alt && !shiftOrControl && (ed.key == Key_Left || ed.key == Key_Right);
}

//! At column 0 of its row with no selection (the anchor on the same row at column 0).
inline bool cursorAtRowStart(const TextCursor& c)
{
    return c.column() == 0 && c.selectLine() == c.row() && c.selectColumn() == 0;
}

//! At the end of its row with no selection.
inline bool cursorAtRowEnd(const TextCursor& c)
{
    return !c.hasSelection() && static_cast<int>(c.column()) == c.columns();
}

//! Keys that a short text under a note (a fingering, a sticking, a lyric) leaves to its
//! caller, which moves on to the next note: Tab, Space unless Alt alone is held (Alt+Space
//! types a space), Left at the start and Right at the end of the line.
inline bool refusedByNoteText(const EditData& ed, const TextCursor& c)
{
    switch (ed.key) {
    case Key_Tab:
        return true;
    case Key_Space:
        return ed.modifiers != AltModifier;
    case Key_Left:
        return cursorAtRowStart(c);
    case Key_Right:
        return cursorAtRowEnd(c);
    default:
        return false;
    }
}
}
