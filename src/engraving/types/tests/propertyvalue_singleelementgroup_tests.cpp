/*
 * Checks that SingleElementGroup is allocated from its own class ObjectAllocator while the static
 * switch ObjectAllocator::s_used is on, and from the general heap while it is off. The test
 * compares the allocator's counters before and after each new/delete pair. PoolingOn scopes the
 * switch so it is switched off again even when an expectation fails.
 */
#include <gtest/gtest.h>

#include <string>

#include "engraving/dom/elementgroup.h"

using namespace tes::engraving;

namespace {
// Switches pooling on for one test and back off afterwards.
struct PoolingOn {
    // s_used is global. The destructor resets it so later tests run with pooling off.
    PoolingOn() { orva::ObjectAllocator::s_used = true; }
    ~PoolingOn() { orva::ObjectAllocator::s_used = false; }
};
}

TEST(SingleElementGroupTests, comes_from_its_class_pool_when_pooling_is_on)
{
    const orva::ObjectAllocator::Info before = SingleElementGroup::allocator().stateInfo();
    EXPECT_EQ(before.module, "engraving");
    EXPECT_EQ(before.name, "SingleElementGroup");

    {
        PoolingOn on;
        ElementGroup* g = new SingleElementGroup(nullptr);
        const orva::ObjectAllocator::Info during = SingleElementGroup::allocator().stateInfo();
        EXPECT_EQ(during.totalAlloc, before.totalAlloc + 1);
        // A chunk is the object size rounded up to a multiple of 8. For example, 52 bytes gives
        // (52 + 7) / 8 * 8 = 56.
        EXPECT_EQ(during.chunkSize, (sizeof(SingleElementGroup) + 7) / 8 * 8);
        delete g;
        EXPECT_EQ(SingleElementGroup::allocator().stateInfo().totalFree, before.totalFree + 1);
    }

    // Off (as it stays in the application): the general heap, the pool untouched.
    ElementGroup* g = new SingleElementGroup(nullptr);
    delete g;
    const orva::ObjectAllocator::Info after = SingleElementGroup::allocator().stateInfo();
    // The counts are still only one above the start, from the pooled pair alone. The unpooled pair
    // left the pool untouched.
    EXPECT_EQ(after.totalAlloc, before.totalAlloc + 1);
    EXPECT_EQ(after.totalFree, before.totalFree + 1);
}
