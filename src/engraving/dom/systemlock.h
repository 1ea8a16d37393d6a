#pragma once

// A run of measures and frames that layout must keep together in one system.

#include <map>
#include <vector>

namespace tes::engraving {
class MeasureBase;

class SystemLock
{
public:
    SystemLock(MeasureBase* start, MeasureBase* end)
        : m_start(start), m_end(end) {}

    MeasureBase* startMB() const { return m_start; }
    MeasureBase* endMB() const { return m_end; }
    //! Whether the measure base lies from the start to the end, both included.
    bool contains(const MeasureBase* mb) const;

private:
    MeasureBase* m_start = nullptr;
    MeasureBase* m_end = nullptr;
};

//! A score's locks, in score order of their starts; it owns none of them.
class SystemLocks
{
public:
    //! Registers under the lock's start; a start already taken keeps its lock.
    void add(const SystemLock* lock);
    //! Removes the entry at the lock's start; false when there is none.
    bool remove(const SystemLock* lock);

    const SystemLock* lockStartingAt(const MeasureBase* mb) const;
    const SystemLock* lockContaining(const MeasureBase* mb) const;
    //! The locks wholly inside first .. last, in score order.
    std::vector<const SystemLock*> locksContainedInRange(const MeasureBase* first, const MeasureBase* last) const;
    std::vector<const SystemLock*> allLocks() const;
    bool empty() const { return m_locks.empty(); }

private:
    struct Order {
        bool operator()(const MeasureBase* a, const MeasureBase* b) const;
    };
    std::map<const MeasureBase*, const SystemLock*, Order> m_locks;
};
}
