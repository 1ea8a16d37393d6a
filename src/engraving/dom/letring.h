#pragma once

#include "chordtextlinebase.h"
#include "textlinebase.h"

namespace tes::engraving {
class LetRing;

//! The part of a let ring line on one system.
class LetRingSegment : public TextLineBaseSegment
{
    OBJECT_ALLOCATOR(engraving, LetRingSegment)

public:
    LetRingSegment(LetRing* sp, System* parent);
    LetRingSegment(const LetRingSegment& other);
    LetRingSegment& operator=(const LetRingSegment&) = delete;

    LetRingSegment* clone() const override;
    LetRing* letring() const;
};

//! A "let ring" line: the notes under it keep sounding after they are released.
class LetRing : public ChordTextLineBase
{
    OBJECT_ALLOCATOR(engraving, LetRing)

public:
    explicit LetRing(EngravingItem* parent);
    LetRing(const LetRing& other);
    LetRing& operator=(const LetRing&) = delete;

    LetRing* clone() const override;
    LineSegment* createLineSegment(System* parent) override;
    //! The styled properties of its segments.
    static const ElementStyle& segmentStyle();

    PropertyValue propertyDefault(Pid id) const override;
    Sid getPropertyStyle(Pid id) const override;
};
}
