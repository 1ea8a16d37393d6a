#pragma once

#include "chordtextlinebase.h"
#include "textlinebase.h"

namespace tes::engraving {
class WhammyBar;

//! The part of a whammy bar line on one system.
class WhammyBarSegment : public TextLineBaseSegment
{
    OBJECT_ALLOCATOR(engraving, WhammyBarSegment)

public:
    WhammyBarSegment(WhammyBar* sp, System* parent);
    WhammyBarSegment(const WhammyBarSegment& other);
    WhammyBarSegment& operator=(const WhammyBarSegment&) = delete;

    WhammyBarSegment* clone() const override;
};

//! A whammy bar line ("w/bar"): the notes under it are played with the tremolo bar of a guitar.
class WhammyBar : public ChordTextLineBase
{
    OBJECT_ALLOCATOR(engraving, WhammyBar)

public:
    explicit WhammyBar(EngravingItem* parent);
    WhammyBar(const WhammyBar& other);
    WhammyBar& operator=(const WhammyBar&) = delete;

    WhammyBar* clone() const override;
    LineSegment* createLineSegment(System* parent) override;
    //! The styled properties of its segments.
    static const ElementStyle& segmentStyle();

    PropertyValue propertyDefault(Pid id) const override;
    Sid getPropertyStyle(Pid id) const override;
};
}
