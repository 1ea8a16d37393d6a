/*
 * Tests SpannerMap, which keeps spanners in a multimap keyed by start tick and answers interval
 * queries for spanners overlapping or contained in a tick range. The SpannerScore fixture builds a
 * score with two one-staff parts and makes slurs or hairpins on demand, keeping each one in a
 * unique_ptr. Queries return interval-tree entries whose value is the spanner. The values and
 * sorted helpers reduce results and expectations to address-sorted pointer lists, so comparisons
 * ignore traversal order. The last test checks the tree against a brute-force scan over hundreds
 * of spanners.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "engraving/dom/factory.h"
#include "engraving/dom/hairpin.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/part.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/slur.h"
#include "engraving/dom/spannermap.h"
#include "engraving/dom/staff.h"
#include "engraving/rw/compat/dummyelement.h"
#include "engraving/types/tests/propertyvalue_testlog.h"

#include "debuglog_testsupport.h"
#include "item_testscore.h"

using namespace tes::engraving;
using LogRecorder = tes::engraving::testing::LogRecorder;
using TreeInterval = interval_tree::Interval;

namespace {
// Two parts of one staff each (owned by the score); spanners are made on demand.
struct SpannerScore {
    std::unique_ptr<MasterScore> score = tests::makeTestScore(1);
    std::vector<std::unique_ptr<Spanner>> spanners;

    SpannerScore()
    {
        score->parts()[0]->setId(1);
        Part* p2 = new Part(score.get());
        p2->setId(2);
        score->appendPart(p2);
        Staff* st = new Staff(p2);
        st->setPart(p2);
        p2->appendStaff(st);
        score->appendStaff(st);
    }

    ~SpannerScore() { spanners.clear(); }

    // Each spanner hangs on the root item's dummy segment, so no measures are needed. The track is
    // staff times four: staff 1, the second part's staff, gives track 4.
    Spanner* make(bool slur, int tick, int len, size_t staff = 0)
    {
        Segment* seg = score->rootItem()->dummy()->segment();
        Spanner* s = slur ? static_cast<Spanner*>(Factory::createSlur(seg)) : Factory::createHairpin(seg);
        s->setTrack(staff * 4);
        s->setTick(Fraction::fromTicks(tick));
        // The length is added to the start for tick2, so a spanner made with tick 480 and length
        // 1920 covers [480, 2400].
        s->setTicks(Fraction::fromTicks(len));
        spanners.emplace_back(s);
        return s;
    }
};

// Pulls the spanner out of each interval and sorts by address, because the tree returns matches in
// no fixed order.
std::vector<Spanner*> values(const std::vector<TreeInterval>& found)
{
    std::vector<Spanner*> v;
    for (const TreeInterval& i : found) {
        v.push_back(i.value);
    }
    std::sort(v.begin(), v.end());
    return v;
}

// Takes its argument by value, so an initializer list can be sorted in place and returned.
std::vector<Spanner*> sorted(std::vector<Spanner*> v)
{
    std::sort(v.begin(), v.end());
    return v;
}
}

TEST(SpannerMapTests, spanners_are_kept_by_start_tick_in_insertion_order)
{
    SpannerScore f;
    SpannerMap map;
    Spanner* a = f.make(true, 960, 480);
    Spanner* b = f.make(false, 0, 480);
    Spanner* c = f.make(false, 960, 100);
    map.addSpanner(a);
    map.addSpanner(b);
    map.addSpanner(c);
    std::vector<Spanner*> order;
    // Iteration follows the multimap: ascending start tick, and equal ticks in insertion order,
    // which is why c follows a at 960.
    for (const auto& [tick, s] : map.map()) {
        order.push_back(s);
    }
    EXPECT_EQ(order, (std::vector<Spanner*> { b, a, c }));
    EXPECT_EQ(map.map().count(960), 2u);

    EXPECT_TRUE(map.removeSpanner(a));
    // The recorder is opened only after the first, successful removal, so it captures just the log
    // line of the second, failing one.
    tes::engraving::testing::DebugLogRecorder log;
    EXPECT_FALSE(map.removeSpanner(a));
    EXPECT_TRUE(log.contains("not found"));
    EXPECT_EQ(map.size(), 2u);
}

TEST(SpannerMapTests, queries_find_overlapping_and_contained_spanners)
{
    SpannerScore f;
    SpannerMap map;
    Spanner* a = f.make(true, 0, 960);     // [0, 960]
    Spanner* b = f.make(true, 480, 1920);  // [480, 2400]
    Spanner* c = f.make(false, 2400, 480); // [2400, 2880]
    for (Spanner* s : { a, b, c }) {
        map.addSpanner(s);
    }
    // Both ends are inclusive: a ends at exactly 960 and still matches.
    EXPECT_EQ(values(map.findOverlapping(960, 960)), sorted({ a, b }));
    EXPECT_EQ(values(map.findOverlapping(2400, 2400)), sorted({ b, c }));
    EXPECT_EQ(values(map.findOverlapping(3000, 4000)), sorted({}));
    EXPECT_EQ(values(map.findContained(0, 2400)), sorted({ a, b }));
    // Queries rebuild the tree when needed and leave the map clean.
    EXPECT_FALSE(map.dirty());

    // A change of a spanner's tick takes effect after the map is marked dirty.
    c->setTick(Fraction::fromTicks(5000));
    // Without this call, the query would still use c's cached interval [2400, 2880] and find
    // nothing in [3000, 6000]. With it, c is found at [5000, 5480].
    map.setDirty();
    EXPECT_EQ(values(map.findOverlapping(3000, 6000)), sorted({ c }));
}

TEST(SpannerMapTests, collision_free_answers_cut_the_earlier_spanner_of_a_kind)
{
    SpannerScore f;
    SpannerMap map;
    Spanner* h1 = f.make(false, 0, 1920);       // hairpin, part 1
    Spanner* h2 = f.make(false, 960, 1920);     // hairpin, part 1: cuts h1 to [0, 959]
    Spanner* s1 = f.make(true, 0, 1920);        // slur, part 1: another kind
    Spanner* h3 = f.make(false, 480, 1920, 1);  // hairpin, part 2
    for (Spanner* s : { h1, h2, s1, h3 }) {
        map.addSpanner(s);
    }
    // Without the third argument, every spanner that covers tick 1000 is returned, including h1.
    EXPECT_EQ(values(map.findOverlapping(1000, 1000)), sorted({ h1, h2, s1, h3 }));
    // With collision-free answers, h1 ends one tick before h2 starts (959). s1 is a slur and h3 is
    // on the other part, so neither is cut even though both overlap h2.
    EXPECT_EQ(values(map.findOverlapping(1000, 1000, true)), sorted({ h2, s1, h3 }));
    // At 959 the cut h1 still matches, and h2, which starts at 960, does not.
    EXPECT_EQ(values(map.findOverlapping(959, 959, true)), sorted({ h1, s1, h3 }));
}

TEST(SpannerMapTests, a_large_map_answers_like_a_linear_scan)
{
    SpannerScore f;
    SpannerMap map;
    std::vector<Spanner*> all;
    for (int i = 0; i < 600; ++i) {
        // Starts spread as (i * 97) % 20000 and lengths range from 100 to 3099. Even indices give
        // slurs, odd ones hairpins. For example, i = 1 gives [97, 228].
        Spanner* s = f.make(i % 2 == 0, (i * 97) % 20000, 100 + (i * 31) % 3000);
        all.push_back(s);
        map.addSpanner(s);
    }
    for (int q = 0; q < 24000; q += 1234) {
        std::vector<Spanner*> expectOverlap;
        std::vector<Spanner*> expectContained;
        for (Spanner* s : all) {
            const int a = s->tick().ticks();
            const int b = s->tick2().ticks();
            // Same closed-interval test as the map: a spanner touching either end of the window
            // counts as overlapping.
            if (b >= q && a <= q + 500) {
                expectOverlap.push_back(s);
            }
            if (a >= q && b <= q + 500) {
                expectContained.push_back(s);
            }
        }
        // Streaming q into the assertion labels a failure with the window start that produced it.
        EXPECT_EQ(values(map.findOverlapping(q, q + 500)), sorted(expectOverlap)) << q;
        EXPECT_EQ(values(map.findContained(q, q + 500)), sorted(expectContained)) << q;
    }
}
