/*
 * Keeps a score's spanners in a multimap keyed by the tick each was filed under, and answers range
 * queries through two interval trees built from that map. Adding or removing a spanner only marks
 * the trees dirty; the next findOverlapping or findContained call rebuilds both through update,
 * and every query fills one shared result vector. The second tree holds the same spanners, but
 * each is cut short where the next spanner of the same kind in the same part begins. Separately,
 * the map tracks a maximum reach: it is raised on insertion and length changes, made unknown when
 * a filed spanner moves, and recomputed by measureReach.
 */
#include "spannermap.h"

#include <algorithm>
#include <utility>

#include "global/log.h"

#include "part.h"
#include "spanner.h"

namespace tes::engraving {
namespace interval_tree {
// Splits the intervals around the midpoint of their overall span. Those wholly left of it go to
// the left child, those wholly right of it go to the right child, and those touching it stay in
// this node. Recursion stops after depth levels, or when a node has fewer intervals than both
// bucket sizes; with the defaults, up to 63 intervals sit in one flat node.
IntervalTree::IntervalTree(std::vector<Interval> intervals, int depth, int minBucket, int maxBucket, int leftExtent,
                           int rightExtent)
{
    if (intervals.empty()) {
        return;
    }
    int smallestStart = intervals.front().start;
    int largestStop = intervals.front().stop;
    for (const Interval& i : intervals) {
        smallestStart = std::min(smallestStart, i.start);
        largestStop = std::max(largestStop, i.stop);
    }
    // Summed in 64 bits so that two large ticks cannot overflow; for example, a smallest start of
    // 0 and a largest stop of 50 give a center of 25.
    m_center = static_cast<int>((static_cast<int64_t>(smallestStart) + largestStop) / 2);

    auto byStart = [](const Interval& a, const Interval& b) { return a.start < b.start; };
    // The top call arrives with both extents at 0 and sorts once; stable_sort keeps the map order
    // among equal starts.
    if (leftExtent == 0 && rightExtent == 0) {
        std::stable_sort(intervals.begin(), intervals.end(), byStart);
    }
    const int count = static_cast<int>(intervals.size());
    if (depth == 1 || (count < minBucket && count < maxBucket)) {
        // Already in start order: the top node sorted once and partitioning keeps the order.
        m_intervals = std::move(intervals);
        return;
    }
    if (leftExtent == 0 && rightExtent == 0) {
        leftExtent = intervals.front().start;
        rightExtent = largestStop;
    }
    std::vector<Interval> lefts;
    std::vector<Interval> rights;
    for (const Interval& i : intervals) {
        // With center 25, [0,10] goes left, [40,50] goes right, and [20,30] and [25,25] stay here.
        // Pushing in order keeps every list sorted by start.
        if (i.stop < m_center) {
            lefts.push_back(i);
        } else if (i.start > m_center) {
            rights.push_back(i);
        } else {
            m_intervals.push_back(i);
        }
    }
    if (!lefts.empty()) {
        m_left = std::make_unique<IntervalTree>(std::move(lefts), depth - 1, minBucket, maxBucket, leftExtent, m_center);
    }
    if (!rights.empty()) {
        m_right = std::make_unique<IntervalTree>(std::move(rights), depth - 1, minBucket, maxBucket, m_center,
                                                 rightExtent);
    }
}

template<typename Match>
void IntervalTree::search(int start, int stop, std::vector<Interval>& out, const Match& match) const
{
    // This node's intervals are sorted by start, so when the query ends before the first of them,
    // none can match and the scan is skipped.
    if (!m_intervals.empty() && !(stop < m_intervals.front().start)) {
        for (const Interval& i : m_intervals) {
            if (match(i)) {
                out.push_back(i);
            }
        }
    }
    // The left child holds only intervals ending before m_center, so it is entered only when the
    // query starts at or before the center; likewise, the right child is entered only when the
    // query reaches the center.
    if (m_left && !(m_center < start)) {
        m_left->search(start, stop, out, match);
    }
    if (m_right && !(stop < m_center)) {
        m_right->search(start, stop, out, match);
    }
}

void IntervalTree::findOverlapping(int start, int stop, std::vector<Interval>& out) const
{
    // Ranges are closed and touching counts, so [5,10] overlaps a query of [10,20].
    search(start, stop, out, [start, stop](const Interval& i) { return i.stop >= start && i.start <= stop; });
}

void IntervalTree::findContained(int start, int stop, std::vector<Interval>& out) const
{
    // Both ends must lie inside the query; the same pruning still holds, because a contained
    // interval also overlaps the query.
    search(start, stop, out, [start, stop](const Interval& i) { return i.start >= start && i.stop <= stop; });
}
}

void SpannerMap::addSpanner(Spanner* s)
{
    // multimap::insert places an equal key after the ones already there.
    m_map.insert(Map::value_type(s->tick().ticks(), s));
    m_dirty = true;
    // Raises the reach to at least this spanner's length; nothing here ever lowers it.
    spannerLengthChanged(s->ticks().ticks());
}

void SpannerMap::spannerMoved(const Spanner* s, int fromTick)
{
    // An unknown reach stays unknown until measureReach runs.
    if (!m_reachKnown) {
        return;
    }
    // Only a spanner still filed under its old tick now has a reach that differs from what its key
    // implies.
    const auto range = m_map.equal_range(fromTick);
    for (auto it = range.first; it != range.second; ++it) {
        if (it->second == s) {
            m_reachKnown = false;
            return;
        }
    }
}

void SpannerMap::measureReach()
{
    int reach = 0;
    for (const auto& [key, sp] : m_map) {
        // Reach is the end tick minus the filing key, not minus the current start: a spanner filed
        // at 480 that now starts at 960 with length 480 reaches 960. Starting from 0 keeps the
        // result non-negative.
        reach = std::max(reach, (sp->tick() + sp->ticks()).ticks() - key);
    }
    m_maxReach = reach;
    m_reachKnown = true;
}

bool SpannerMap::removeSpanner(Spanner* s)
{
    // A linear search by value; only the first entry for the spanner is erased, and the trees are
    // marked dirty only when one was found.
    for (auto it = m_map.begin(); it != m_map.end(); ++it) {
        if (it->second == s) {
            m_map.erase(it);
            m_dirty = true;
            return true;
        }
    }
    LOGD("%s (%p) not found", s ? s->typeName() : "null", static_cast<void*>(s));
    return false;
}

bool SpannerMap::contains(const Spanner* s) const
{
    return std::any_of(m_map.begin(), m_map.end(), [s](const Map::value_type& e) { return e.second == s; });
}

void SpannerMap::update()
{
    std::vector<interval_tree::Interval> all;
    all.reserve(m_map.size());

    // Per part (by id) and per element type: the spanners of one kind in one part,
    // each one cut short where the next begins.
    std::map<std::pair<uint64_t, int>, std::vector<interval_tree::Interval>> groups;
    for (const auto& [key, sp] : m_map) {
        const int s = sp->tick().ticks();
        const int e = sp->tick2().ticks();
        // min and max keep start <= stop even for a spanner whose end lies before its start.
        const interval_tree::Interval iv { std::min(s, e), std::max(s, e), sp };
        all.push_back(iv);

        const Part* part = sp->part();
        // Spanners without a part share the group of part id 0.
        const uint64_t partId = part ? part->id().toUint64() : 0;
        std::vector<interval_tree::Interval>& group = groups[{ partId, static_cast<int>(sp->type()) }];
        // The map is walked in key order, so the group's last interval belongs to the previously
        // filed spanner of that kind. If it reaches this start and the two are not linked copies,
        // it is cut to end one tick earlier: a hairpin at [0,960] followed by one starting at 480
        // becomes [0,479].
        if (!group.empty()) {
            interval_tree::Interval& last = group.back();
            if (last.stop >= s && !last.value->isLinked(sp)) {
                last.stop = s - 1;
            }
        }
        group.push_back(iv);
    }
    std::vector<interval_tree::Interval> collisionFree;
    collisionFree.reserve(all.size());
    for (auto& [k, group] : groups) {
        collisionFree.insert(collisionFree.end(), group.begin(), group.end());
    }
    // The tree constructor sorts by start, so the collision-free list, which is ordered by group,
    // needs no sorting here.
    m_tree = interval_tree::IntervalTree(std::move(all));
    m_collisionFreeTree = interval_tree::IntervalTree(std::move(collisionFree));
    m_dirty = false;
}

const std::vector<interval_tree::Interval>& SpannerMap::findOverlapping(int start, int stop, bool excludeCollisions)
{
    if (m_dirty) {
        update();
    }
    // The returned reference points at m_results, which the next query clears and refills.
    m_results.clear();
    (excludeCollisions ? m_collisionFreeTree : m_tree).findOverlapping(start, stop, m_results);
    return m_results;
}

const std::vector<interval_tree::Interval>& SpannerMap::findContained(int start, int stop, bool excludeCollisions)
{
    if (m_dirty) {
        update();
    }
    m_results.clear();
    (excludeCollisions ? m_collisionFreeTree : m_tree).findContained(start, stop, m_results);
    return m_results;
}
}
