/*
 * Keeps one staff's types over time: an initial type from tick 0, and a map from tick to type for
 * each later change. Lookups take the last change at or before the tick, or fall back to the
 * initial type. setStaffType returns a pointer to the stored entry, which a caller can hold on to.
 */
#include "stafftypelist.h"

using namespace tes::engraving;

const StaffType& StaffTypeList::staffType(const Fraction& tick) const
{
    if (tick.numerator() < 0) {
        static const StaffType s_default;
        return s_default;
    }
    // Most staves never change type: no tick to work out (layout asks for every item).
    if (m_staffTypeChanges.empty()) {
        return m_initialStaffType;
    }
    // upper_bound finds the first change after the tick. With changes at 480 and 1920, tick 1000
    // lands on 1920 and stepping back gives 480. Tick 480 also gives 480, because a change applies
    // from its own tick.
    auto it = m_staffTypeChanges.upper_bound(tick.ticks());
    if (it == m_staffTypeChanges.begin()) {
        return m_initialStaffType;
    }
    return (--it)->second;
}

StaffType& StaffTypeList::staffType(const Fraction& tick)
{
    if (m_staffTypeChanges.empty()) {
        return m_initialStaffType;
    }
    auto it = m_staffTypeChanges.upper_bound(tick.ticks());
    if (it == m_staffTypeChanges.begin()) {
        return m_initialStaffType;
    }
    return (--it)->second;
}

StaffType* StaffTypeList::setStaffType(const Fraction& tick, const StaffType& type)
{
    if (tick.numerator() == 0) {
        m_initialStaffType = type;
        return &m_initialStaffType;
    }
    // The returned pointer stays valid while other ticks are inserted or erased, because std::map
    // never moves its nodes.
    auto [it, inserted] = m_staffTypeChanges.insert_or_assign(tick.ticks(), type);
    (void)inserted;
    return &it->second;
}

bool StaffTypeList::removeStaffType(const Fraction& tick)
{
    if (tick.numerator() == 0) {
        m_initialStaffType = StaffType();
        return true;
    }
    return m_staffTypeChanges.erase(tick.ticks()) > 0;
}

bool StaffTypeList::isStaffTypeStartFrom(const Fraction& tick) const
{
    // Tick 0 never counts, since the initial type is not stored among the changes.
    return tick.numerator() != 0 && m_staffTypeChanges.count(tick.ticks()) > 0;
}

void StaffTypeList::moveStaffType(const Fraction& from, const Fraction& to)
{
    // The type is copied before removal, since the reference it was read through points into the
    // map that removeStaffType may erase from.
    const StaffType moved = staffType(from);
    removeStaffType(from);
    setStaffType(to, moved);
}

std::pair<int, int> StaffTypeList::staffTypeRange(const Fraction& tick) const
{
    if (tick.numerator() < 0) {
        return { -1, -1 };
    }
    // With changes at 480 and 1920, tick 100 gives (0, 480), tick 1000 gives (480, 1920) and tick
    // 2000 gives (1920, -1).
    auto it = m_staffTypeChanges.upper_bound(tick.ticks());
    const int end = it == m_staffTypeChanges.end() ? -1 : it->first;
    const int start = it == m_staffTypeChanges.begin() ? 0 : std::prev(it)->first;
    return { start, end };
}
