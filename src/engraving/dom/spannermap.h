#pragma once

// The managed spanners of a score by start tick, with interval trees that answer which
// spanners overlap or lie inside a tick range.

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

namespace tes::engraving {
class Spanner;

namespace interval_tree {
//! A closed range [start, stop] of ticks and the spanner that covers it.
struct Interval {
    int start = 0;
    int stop = 0;
    Spanner* value = nullptr;
};

//! A static tree of intervals, built whole and never edited.
class IntervalTree
{
public:
    IntervalTree() = default;
    IntervalTree(std::vector<Interval> intervals, int depth = 16, int minBucket = 64, int maxBucket = 512,
                 int leftExtent = 0, int rightExtent = 0);

    //! Appends the intervals that overlap [start, stop].
    void findOverlapping(int start, int stop, std::vector<Interval>& out) const;
    //! Appends the intervals that lie wholly inside [start, stop].
    void findContained(int start, int stop, std::vector<Interval>& out) const;

private:
    template<typename Match>
    void search(int start, int stop, std::vector<Interval>& out, const Match& match) const;

    std::vector<Interval> m_intervals;
    std::unique_ptr<IntervalTree> m_left;
    std::unique_ptr<IntervalTree> m_right;
    int m_center = 0;
};
}

//! Not owning: spanners come and go with their score.
class SpannerMap
{
public:
    using Map = std::multimap<int, Spanner*>;

    SpannerMap() = default;

    //! Inserted after the spanners with the same start tick.
    void addSpanner(Spanner* s);
    //! False (and logged) when the spanner is not in the map.
    bool removeSpanner(Spanner* s);
    //! Whether the spanner is in the map (searched by value, whatever its key).
    bool contains(const Spanner* s) const;

    //! The spanners overlapping the closed range [start, stop]; with excludeCollisions,
    //! of two overlapping spanners of one kind in one part the earlier is cut short. The
    //! list is reused by the next query.
    const std::vector<interval_tree::Interval>& findOverlapping(int start, int stop, bool excludeCollisions = false);
    const std::vector<interval_tree::Interval>& findContained(int start, int stop, bool excludeCollisions = false);

    const Map& map() const { return m_map; }
    bool empty() const { return m_map.empty(); }
    size_t size() const { return m_map.size(); }
    Map::const_iterator begin() const { return m_map.cbegin(); }
    Map::const_iterator end() const { return m_map.cend(); }

    //! At most how far past the tick it is filed under a spanner of the map ends, in ticks; -1
    //! when not known. A walk for the spanners that end at or after a tick starts that far
    //! before it.
    int maxReach() const { return m_reachKnown ? m_maxReach : -1; }
    //! A spanner of this map's score got a new length.
    void spannerLengthChanged(int ticks) { m_maxReach = std::max(m_maxReach, ticks); }
    //! A spanner of this map's score moved from the tick fromTick: when it is filed under that
    //! tick, the reach is no longer known.
    void spannerMoved(const Spanner* s, int fromTick);
    //! Measures the reach over every spanner (after a walk found it unknown).
    void measureReach();

    //! Rebuilds the trees; queries do it themselves when the map changed.
    void update();
    void setDirty(bool val = true) { m_dirty = val; }
    bool dirty() const { return m_dirty; }

private:
    Map m_map;
    bool m_dirty = true;
    int m_maxReach = 0;
    bool m_reachKnown = true;
    interval_tree::IntervalTree m_tree;
    interval_tree::IntervalTree m_collisionFreeTree;
    std::vector<interval_tree::Interval> m_results;
};
}
