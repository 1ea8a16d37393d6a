#pragma once

// A change of one staff's staff type from the start of a measure on, for instance a switch
// to tablature or to another number of lines.

#include "engravingitem.h"

namespace tes::engraving {
class MeasureBase;
class Staff;
class StaffType;

//! A change of staff type (such as standard to tablature, or the number of lines) from a measure
//! on.
class StaffTypeChange : public EngravingItem
{
    OBJECT_ALLOCATOR(engraving, StaffTypeChange)

public:
    //! Whether a change deletes the type it is given.
    enum class Ownership : bool {
        Borrowed = false,
        Owned = true,
    };

    explicit StaffTypeChange(MeasureBase* parent);
    StaffTypeChange(const StaffTypeChange& other);
    StaffTypeChange& operator=(const StaffTypeChange&) = delete;
    ~StaffTypeChange() override;

    StaffTypeChange* clone() const override;

    const StaffType* staffType() const { return m_staffType; }
    StaffType* staffType() { return m_staffType; }
    //! Deletes the current type when owned; a null type is never owned.
    void setStaffType(StaffType* st, Ownership owned);
    bool ownsStaffType() const { return m_ownsStaffType; }

    double lineWidth() const { return m_lineWidth; }

    //! Joining a measure: the staff keeps the type (the change's own, else the one in force)
    //! from the measure's tick on, and the change points at the staff's entry.
    void addToStaff(Staff* st, const Fraction& measureTick);
    //! Leaving a measure: the change takes its own copy back; the staff drops its entry
    //! (at tick 0 the initial type stays).
    void removeFromStaff(Staff* st, const Fraction& measureTick);

    void spatiumChanged(double oldValue, double newValue) override;

    //! Without a type the properties answer their defaults and writes are ignored.
    PropertyValue getProperty(Pid) const override;
    bool setProperty(Pid, const PropertyValue&) override;
    PropertyValue propertyDefault(Pid) const override;

private:
    StaffType* m_staffType = nullptr;
    bool m_ownsStaffType = false;
    double m_lineWidth = 0.0;
};
}
