/*
 * Tests of MeasureNumberLayout on a single measure number attached to the first measure. One test
 * checks the vertical position that follows from the staff's line count and the number's
 * placement. The other checks that the style's placement mode can override that placement. Each
 * number is built, laid out and deleted within its case.
 */
#include <gtest/gtest.h>

#include "engraving/dom/measurenumber.h"
#include "engraving/dom/stafftype.h"

#include "engraving/rendering/score/measurenumberlayout.h"

#include "tlayout_testsupport.h"

#include "engraving/rendering/score/tlayout_measure.h"

using namespace tes::engraving;
using namespace tes::engraving::tests;
using tes::engraving::rendering::score::MeasureNumberLayout;

class MeasureNumberLayoutTests : public ItemLayoutTestBase
{
};

TEST_F(MeasureNumberLayoutTests, measure_number_height_follows_placement_and_staff_lines)
{
    // With numbers on every staff, each number's own ABOVE or BELOW placement is honoured.
    score->style().set(Sid::measureNumberPlacementMode, static_cast<int>(MeasureNumberPlacement::ON_ALL_STAVES));
    struct Case {
        int lines;
        PlacementV placement;
        double spacesBelowTop; // plus the number's own height when below
    };
    // Below a five-line staff the number goes 4 spaces down plus its own height; above it, it goes
    // at 0. A one-line staff gives 2 spaces below and -2 spaces above.
    const Case cases[] = {
        { 1, PlacementV::BELOW, 2.0 },
        { 1, PlacementV::ABOVE, -2.0 },
        { 5, PlacementV::BELOW, 4.0 },
        { 5, PlacementV::ABOVE, 0.0 },
    };
    for (const Case& c : cases) {
        StaffType st = *staff0()->staffType(Fraction(0, 1));
        st.setLines(c.lines);
        staff0()->setStaffType(Fraction(0, 1), st);
        MeasureNumber* number = new MeasureNumber(measures[0]);
        number->setParent(measures[0]);
        number->setTrack(0);
        number->setPlacement(c.placement);
        MeasureNumberLayout::layoutMeasureNumber(number, number->mutldata(), *ctx);
        // A number placed below is positioned by its top edge, so its own box height is added to
        // the expected y.
        const double own = c.placement == PlacementV::BELOW ? number->ldata()->bbox().height() : 0.0;
        EXPECT_NEAR(number->ldata()->pos().y(), own + c.spacesBelowTop * sp(), 1e-9) << c.lines;
        delete number;
    }
}

TEST_F(MeasureNumberLayoutTests, measure_numbers_go_above_unless_every_staff_shows_them)
{
    // ABOVE_SYSTEM puts the number above even though the element asks for BELOW.
    score->style().set(Sid::measureNumberPlacementMode, static_cast<int>(MeasureNumberPlacement::ABOVE_SYSTEM));
    MeasureNumber* number = new MeasureNumber(measures[0]);
    number->setParent(measures[0]);
    number->setTrack(0);
    number->setPlacement(PlacementV::BELOW);
    MeasureNumberLayout::layoutMeasureNumber(number, number->mutldata(), *ctx);
    EXPECT_TRUE(number->placeAbove());
    delete number;
}
