#pragma once

namespace tes::engraving {
class Measure;
class Score;

//! Keeps a score's system locks in step with structural edits.
class EditSystemLocks
{
public:
    //! Moves the locks of first .. last onto the multi-measure rest that replaces them.
    static void updateSystemLocksOnCreateMMRests(Score* score, Measure* first, Measure* last);
};
}
