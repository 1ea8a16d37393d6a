#pragma once

#include "chordtextlinebase.h"
#include "textlinebase.h"

namespace tes::engraving {
class PickScrape;

//! The part of a pick scrape line on one system.
class PickScrapeSegment : public TextLineBaseSegment
{
    OBJECT_ALLOCATOR(engraving, PickScrapeSegment)

public:
    PickScrapeSegment(PickScrape* sp, System* parent);
    PickScrapeSegment(const PickScrapeSegment& other);
    PickScrapeSegment& operator=(const PickScrapeSegment&) = delete;

    PickScrapeSegment* clone() const override;
    PickScrape* pickscrape() const;
};

//! A pick scrape line ("P.S."): the pick is scraped along the wound strings.
class PickScrape : public ChordTextLineBase
{
    OBJECT_ALLOCATOR(engraving, PickScrape)

public:
    explicit PickScrape(EngravingItem* parent);
    PickScrape(const PickScrape& other);
    PickScrape& operator=(const PickScrape&) = delete;

    PickScrape* clone() const override;
    LineSegment* createLineSegment(System* parent) override;
    //! The styled properties of its segments.
    static const ElementStyle& segmentStyle();

    PropertyValue propertyDefault(Pid id) const override;
};
}
