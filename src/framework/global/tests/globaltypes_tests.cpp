/*
 * Pins nidx to the largest size_t value and fixes the integer values of two enumerators.
 */
#include <gtest/gtest.h>

#include "global/globaltypes.h"

TEST(GlobalTypesTests, no_index_is_largest_size)
{
    EXPECT_EQ(orva::nidx, static_cast<size_t>(-1));
    EXPECT_EQ(static_cast<int>(orva::CaseSensitivity::CaseSensitive), 1);
    EXPECT_EQ(static_cast<int>(orva::SplitBehavior::SkipEmptyParts), 1);
}
