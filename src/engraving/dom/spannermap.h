#pragma once

// The managed spanners of a score by start tick, with interval trees that answer which
// spanners overlap or lie inside a tick range.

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

    //! Rebuilds the trees; queries do it themselves when the map changed.
    void update();
    void setDirty(bool val = true) { m_dirty = val; }
    bool dirty() const { return m_dirty; }

private:
    Map m_map;
    bool m_dirty = true;
    interval_tree::IntervalTree m_tree;
    interval_tree::IntervalTree m_collisionFreeTree;
    std::vector<interval_tree::Interval> m_results;
};
}
