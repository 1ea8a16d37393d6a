#pragma once

// The staff types of one staff over time: the type in force from the start of the score
// and the staff-type changes at later ticks.

#include <map>
#include <utility>

#include "engraving/types/fraction.h"

#include "stafftype.h"

namespace tes::engraving {
class StaffTypeList
{
public:
    StaffTypeList() = default;

    //! The type in force at the tick; a negative tick gives one shared default type.
    const StaffType& staffType(const Fraction& tick) const;
    //! The type in force at the tick; a negative tick gives the initial type.
    StaffType& staffType(const Fraction& tick);

    //! Tick 0 replaces the initial type; any other tick stores or overwrites a change there.
    StaffType* setStaffType(const Fraction& tick, const StaffType& type);
    //! Tick 0 resets the initial type to the default one; false when no change is at the tick.
    bool removeStaffType(const Fraction& tick);
    bool isStaffTypeStartFrom(const Fraction& tick) const;
    void moveStaffType(const Fraction& from, const Fraction& to);
    //! (start, end) in ticks of the range the type at the tick is in force; end −1 when open.
    std::pair<int, int> staffTypeRange(const Fraction& tick) const;

    const StaffType& initialStaffType() const { return m_initialStaffType; }
    //! The changes by tick, the initial type not among them.
    const std::map<int, StaffType>& changes() const { return m_staffTypeChanges; }

private:
    StaffType m_initialStaffType;
    std::map<int, StaffType> m_staffTypeChanges;
};
}
