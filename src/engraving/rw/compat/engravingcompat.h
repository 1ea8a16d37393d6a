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
};
}
