/*
 * Checks StemLayout::minStaffOverlap against a table of cases, one row per call. Each row gives
 * the arguments in call order and the result it must return. On a mismatch, the failure message
 * lists the row's inputs.
 */
#include <gtest/gtest.h>

#include "engraving/rendering/score/stemlayout.h"

using namespace tes::engraving::rendering::score;

namespace {
// Fields follow minStaffOverlap's parameter order, with the expected result last, so each row of
// the table reads like a call.
struct OverlapCase {
    bool up;
    int lines;
    int beams;
    bool hook;
    double spacing;
    bool wide;
    bool fullSize;
    int expected;
};
}

// The quarter-space position a stem end must reach; the middle line (8) on a plain staff.
TEST(StemLayoutTests, min_staff_overlap_follows_beam_count_and_size)
{
    // Up and down rows mirror around 8: three beams give 12 down and 4 up, four beams give 14 and
    // 2, and the small-size pair gives 4 and 12. Five and six beams both stop at 16, whatever the
    // spacing or width. A hook on three down beams drops 12 to 8, and a one-line staff gives 0.
    const OverlapCase cases[] = {
        { true, 5, 0, false, 3, false, true, 8 },
        { false, 5, 0, false, 3, false, true, 8 },
        { false, 5, 3, false, 3, false, true, 12 },
        { true, 5, 3, false, 3, false, true, 4 },
        { false, 5, 3, true, 3, false, true, 8 },
        { false, 5, 5, false, 3, false, true, 16 },
        { false, 5, 5, false, 4, true, true, 16 },
        { false, 5, 6, false, 4, true, true, 16 },
        { false, 5, 4, false, 3, false, true, 14 },
        { true, 5, 4, false, 3, false, true, 2 },
        { false, 5, 1, false, 3, false, false, 4 },
        { true, 5, 1, false, 3, false, false, 12 },
        { false, 1, 0, false, 3, false, true, 0 },
    };
    for (const OverlapCase& c : cases) {
        // The inputs are streamed after the check so a failing row can be told apart from the
        // others in the table.
        EXPECT_EQ(StemLayout::minStaffOverlap(c.up, c.lines, c.beams, c.hook, c.spacing, c.wide, c.fullSize), c.expected)
            << "up " << c.up << " lines " << c.lines << " beams " << c.beams << " hook " << c.hook << " wide " << c.wide
            << " full " << c.fullSize;
    }
}
