/*
 * Stores system locks in a map keyed by start measure and ordered by isBefore, so lookups follow
 * score order; a lock's range includes both its start and its end.
 */
#include "systemlock.h"

#include "measurebase.h"

using namespace tes::engraving;

bool SystemLock::contains(const MeasureBase* mb) const
{
    const bool afterStart = mb == m_start || m_start->isBefore(mb);
    const bool beforeEnd = mb == m_end || mb->isBefore(m_end);
    return afterStart && beforeEnd;
}

bool SystemLocks::Order::operator()(const MeasureBase* a, const MeasureBase* b) const
{
    return a->isBefore(b);
}

void SystemLocks::add(const SystemLock* lock)
{
    m_locks.emplace(lock->startMB(), lock);
}

bool SystemLocks::remove(const SystemLock* lock)
{
    return m_locks.erase(lock->startMB()) > 0;
}

const SystemLock* SystemLocks::lockStartingAt(const MeasureBase* mb) const
{
    auto it = m_locks.find(mb);
    return it != m_locks.end() ? it->second : nullptr;
}

const SystemLock* SystemLocks::lockContaining(const MeasureBase* mb) const
{
    if (m_locks.empty()) {
        return nullptr;
    }
    // lower_bound gives the first lock starting at or after mb; unless that lock starts exactly at
    // mb, stepping back reaches the last lock starting before mb, the only one that can cover it.
    // E.g. with starts at measures 2 and 6 and mb at 4, lower_bound lands on 6, the step back
    // lands on 2, and that lock is returned only if it ends at 4 or later.
    auto it = m_locks.lower_bound(mb);
    const bool sameKey = it != m_locks.end() && !Order()(mb, it->first) && !Order()(it->first, mb);
    if (!sameKey && it != m_locks.begin()) {
        --it;
    }
    if (it == m_locks.end()) {
        return nullptr;
    }
    return it->second->contains(mb) ? it->second : nullptr;
}

std::vector<const SystemLock*> SystemLocks::locksContainedInRange(const MeasureBase* first, const MeasureBase* last) const
{
    std::vector<const SystemLock*> result;
    for (const auto& [start, lock] : m_locks) {
        const bool startInside = start == first || first->isBefore(start);
        const bool endInside = lock->endMB() == last || lock->endMB()->isBefore(last);
        if (startInside && endInside) {
            result.push_back(lock);
        }
        // Starts come in score order, so once one lies past last, no later lock can fit inside the
        // range.
        if (!(start == last || start->isBefore(last))) {
            break;
        }
    }
    return result;
}

std::vector<const SystemLock*> SystemLocks::allLocks() const
{
    std::vector<const SystemLock*> result;
    result.reserve(m_locks.size());
    for (const auto& [start, lock] : m_locks) {
        result.push_back(lock);
    }
    return result;
}
