#pragma once

#include "chordtextlinebase.h"

namespace tes::engraving {

//! A pick scrape line: the pick is dragged along the string over the notes it covers.
class PickScrape : public ChordTextLineBase
{
    OBJECT_ALLOCATOR(engraving, PickScrape)

public:
    explicit PickScrape(EngravingItem* parent);
    PickScrape(const PickScrape& other);
    PickScrape& operator=(const PickScrape&) = delete;

    PickScrape* clone() const override;
};
}
