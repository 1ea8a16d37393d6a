#pragma once

namespace tes::engraving {
class MasterScore;
}

namespace tes::engraving::compat {
//! Corrections of scores of files older than the current format that need the
//! whole score built (before the first layout) or laid out (right after it).
//! Both passes leave scores of version 4.70 and later alone, change the model
//! directly (nothing goes to the undo stack) and accept a null score.
class EngravingCompat
{
public:
    static void doPreLayoutCompatIfNeeded(MasterScore* score);
    static void doPostLayoutCompatIfNeeded(MasterScore* score);

private:
    // Before layout
    static void pre470TextCompat(MasterScore* score);
    static void migrateNoteParens(MasterScore* score);
    static void resetMarkerLeftFontSize(MasterScore* score);
    static void resetRestVerticalOffsets(MasterScore* score);
    static void adjustVBoxDistances(MasterScore* score);
    static void correctPedalEndPoints(MasterScore* score);
    static void migrateDynamicPosOnVocalStaves(MasterScore* score);
    static void undoStaffTextExcludeFromPart(MasterScore* score);
    // After layout: each reports whether it changed anything
    static bool setLyricLineVisibility(MasterScore* score);
    static bool relayoutUserModifiedCrossStaffBeams(MasterScore* score);
};
}
