#pragma once

// Bringing the notes of a fretted staff in line with a changed capo.

#include <set>

#include "engraving/types/types.h"

namespace tes::engraving {
class Note;
class Staff;
class StringData;

//! Moves, re-derives and re-spells the notes of one staff when its capo parameters change.
//! The notes change directly, not through undo.
class EditCapo
{
public:
    //! The state of one update run.
    struct UpdateCtx {
        const Staff* staff = nullptr;
        const StringData* stringData = nullptr;
        std::set<int> ignoredStrings;
        int fretPosition = 0;
        CapoParams::TransposeMode transposeMode = CapoParams::TransposeMode::PLAYBACK;
        bool active = false;
        //! Semitones by which the pitches of covered strings move.
        int fretDelta = 0;
        //! Only the set of ignored strings changed.
        bool updateStrings = false;
    };

    //! startTick and endTick in ticks; an endTick of -1 means to the end of the score.
    static void updateNotationForCapoChange(const CapoParams& oldParams, const CapoParams& newParams, const Staff* staff,
                                            int startTick, int endTick);
    static void applyCapoTranspose(int startTick, int endTick, UpdateCtx& ctx);
    static void update(Note* note, const UpdateCtx& ctx);
    static void updateString(Note* note, const UpdateCtx& ctx);

    static void handleModeChange(const CapoParams& o, const CapoParams& n, int startTick, int endTick, UpdateCtx& ctx);
    static void handleFretChange(const CapoParams& o, const CapoParams& n, int startTick, int endTick, UpdateCtx& ctx);
    static void handleStringChanged(const CapoParams& o, const CapoParams& n, int startTick, int endTick, UpdateCtx& ctx);
    static void handleActiveChanged(const CapoParams& o, const CapoParams& n, int startTick, int endTick, UpdateCtx& ctx);
};
}
