/*
 * Tessiva engraving library.
 */
#pragma once

#include "textlinebase.h"

namespace tes::engraving {
class Pedal;

//! The part of a pedal line that lies on one system.
class PedalSegment : public TextLineBaseSegment
{
    OBJECT_ALLOCATOR(engraving, PedalSegment)

public:
    PedalSegment(Pedal* sp, System* parent);
    PedalSegment(const PedalSegment& other);
    PedalSegment& operator=(const PedalSegment&) = delete;

    PedalSegment* clone() const override;
    Pedal* pedal() const;
    Sid getPropertyStyle(Pid) const override;
};

//! A piano pedal marking: the sustain pedal's "Ped." sign and line, with its release and change
//! marks.
class Pedal : public TextLineBase
{
    OBJECT_ALLOCATOR(engraving, Pedal)

public:
    static constexpr const char* PEDAL_SYMBOL = "<sym>keyboardPedalPed</sym>";
    static constexpr const char* STAR_SYMBOL = "<sym>keyboardPedalUp</sym>";

    explicit Pedal(EngravingItem* parent);
    Pedal(const Pedal& other);
    Pedal& operator=(const Pedal&) = delete;

    Pedal* clone() const override;
    LineSegment* createLineSegment(System* parent) override;

    //! The pedal line on the same staff starting where this one ends, or null.
    Pedal* findNextInStaff() const;
    //! Whether this line's 45° end hook meets the next line's 45° begin hook.
    bool connect45HookToNext() const;

    bool setProperty(Pid propertyId, const PropertyValue&) override;
    PropertyValue propertyDefault(Pid id) const override;
    Sid getPropertyStyle(Pid) const override;

    static const ElementStyle& segmentStyle();
};
}
