/*
 * Checks that averaging vertical positions gives zero for an empty list and the plain mean
 * otherwise.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engraving/rendering/score/alignmentlayout.h"

using namespace tes::engraving::rendering::score;

TEST(AlignmentLayoutTests, average_of_no_values_is_zero_not_nan)
{
    EXPECT_DOUBLE_EQ(AlignmentLayout::computeAverageY({}), 0.0);
    // Example: (-2 + 4 + 7) / 3 = 3.
    EXPECT_DOUBLE_EQ(AlignmentLayout::computeAverageY({ -2.0, 4.0, 7.0 }), 3.0);
}
