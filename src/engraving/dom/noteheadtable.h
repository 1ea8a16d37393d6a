#pragma once

// The glyph of every head group, by stem direction and head type.

#include "engraving/types/idsfwd.h"

namespace tes::engraving {
//! Head groups with a row in the table ("custom" has none).
inline constexpr int kNoteHeadGroupCount = 74;

//! [stem up][head group][head type: whole, half, quarter, breve]
extern const SymId kNoteHeadTable[2][kNoteHeadGroupCount][4];
}
