#pragma once

#include "chordtextlinebase.h"
#include "textlinebase.h"

namespace tes::engraving {
class PalmMute;

//! The part of a palm mute line on one system.
class PalmMuteSegment : public TextLineBaseSegment
{
    OBJECT_ALLOCATOR(engraving, PalmMuteSegment)

public:
    PalmMuteSegment(PalmMute* sp, System* parent);
    PalmMuteSegment(const PalmMuteSegment& other);
    PalmMuteSegment& operator=(const PalmMuteSegment&) = delete;

    PalmMuteSegment* clone() const override;
    PalmMute* palmmute() const;
    Sid getPropertyStyle(Pid id) const override;
};

//! A palm mute line ("P.M."): the strings are damped with the side of the picking hand.
class PalmMute : public ChordTextLineBase
{
    OBJECT_ALLOCATOR(engraving, PalmMute)

public:
    explicit PalmMute(EngravingItem* parent);
    PalmMute(const PalmMute& other);
    PalmMute& operator=(const PalmMute&) = delete;

    PalmMute* clone() const override;
    LineSegment* createLineSegment(System* parent) override;
    //! The styled properties of its segments.
    static const ElementStyle& segmentStyle();

    PropertyValue propertyDefault(Pid id) const override;
    Sid getPropertyStyle(Pid id) const override;

    //! Switches the staff's voice to the instrument's palm-mute channel for the line's length.
    void setChannel() const;
};
}
