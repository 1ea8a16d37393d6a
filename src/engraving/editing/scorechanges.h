#pragma once

// The kinds of change an undoable command makes and the summary of one user action's changes
// that a score sends on its changes channel. Kept apart from the undo system so that the score
// and its listeners do not depend on every command class.

#include <cstdint>
#include <map>
#include <unordered_set>

#include "global/globaltypes.h"
#include "engraving/types/idsfwd.h"

namespace tes::engraving {
class EngravingObject;
enum class ElementType : uint8_t;
enum class Pid : int16_t;
using staff_idx_t = size_t;

//! The kind of change a command makes; the undo of some kinds is reported as the inverse kind.
enum class CommandType : int8_t {
    Unknown = -1,

    InsertPart = 0,
    RemovePart,
    AddPartToExcerpt,
    SetSoloist,
    ChangePart,
    InsertStaff,
    RemoveStaff,
    AddSystemObjectStaff,
    RemoveSystemObjectStaff,
    SortStaves,
    ChangeStaff,
    ChangeStaffType,
    InsertMStaff,
    RemoveMStaff,
    InsertStaves,
    RemoveStaves,
    ChangeMStaffProperties,
    ChangeMStaffHideIfEmpty,
    ChangeInstrumentShort,
    ChangeInstrumentLong,
    ChangeInstrument,
    ChangeDrumset,
    RemoveMeasures,
    InsertMeasures,
    ChangeMeasureLen,
    ChangeMMRest,
    ChangeMeasureRepeatCount,
    AddElement,
    RemoveElement,
    Unlink,
    Link,
    ChangeElement,
    ChangeParent,
    ChangePitch,
    ChangeFretting,
    ChangeVelocity,
    ChangeChordStaffMove,
    SwapCR,
    AddNoteParenthesisInfo,
    RemoveNoteParenthesisInfo,
    RemoveSingleNoteParentheses,
    RemoveBracket,
    AddBracket,
    FretDataChange,
    FretDot,
    FretMarker,
    FretBarre,
    FretClear,
    AddFretDiagramToFretBox,
    RemoveFretDiagramFromFretBox,
    TransposeHarmony,
    ChangeKeySig,
    ChangeClefType,
    MoveTremolo,
    ChangeSpannerElements,
    InsertTimeUnmanagedSpanner,
    ChangeStartEndSpanner,
    ChangeTieJumpPointActive,
    ChangeStyle,
    ChangeStyleValues,
    ChangeProperty,
    ExchangeVoice,
    CloneVoice,
    AddExcerpt,
    RemoveExcerpt,
    SwapExcerpt,
    ChangeExcerptTitle,
    ChangeMetaInfo,
    TextEdit,
    InsertTime,
    ChangeScoreOrder,
};

//! What one command, undo or redo changed, sent on the score's changes channel.
struct ScoreChanges {
    int firstTick = -1;
    int lastTick = -1;
    staff_idx_t firstStaff = orva::nidx;
    staff_idx_t lastStaff = orva::nidx;
    //! The action was text editing with the cursor in editing mode.
    bool textEditing = false;
    std::map<EngravingObject*, std::unordered_set<CommandType> > changedObjects;
    std::unordered_set<ElementType> changedItemTypes;
    std::unordered_set<Pid> changedPropertyIds;
    std::unordered_set<Sid> changedStyleIds;

    bool isValid() const
    {
        return firstTick > -1 || lastTick > -1 || firstStaff != orva::nidx || !changedObjects.empty()
               || !changedItemTypes.empty() || !changedPropertyIds.empty() || !changedStyleIds.empty();
    }
};
}
