#pragma once

#include "engravingitem.h"

namespace tes::engraving {
class Segment;

//! An on-screen anchor at a moment between notes where an item can be attached. Generated,
//! never selectable and drawn below everything; painting shades it by its region.
class TimeTickAnchor : public EngravingItem
{
public:
    //! How painting shows the anchor.
    enum class DrawRegion : unsigned char {
        OUT_OF_RANGE = 0,
        EXTENDED_REGION = 1,
        MAIN_REGION = 2,
    };

    class LayoutData : public EngravingItem::LayoutData
    {
    public:
        //! Alternates from one anchor segment to the next: the darker or lighter tint.
        bool darker = false;
    };

    explicit TimeTickAnchor(Segment* parent);
    TimeTickAnchor(const TimeTickAnchor& other);
    TimeTickAnchor& operator=(const TimeTickAnchor&) = delete;

    TimeTickAnchor* clone() const override;
    EngravingItem::LayoutData* createLayoutData() const override { return new LayoutData(); }

    DrawRegion drawRegion() const;
    //! The voice whose colour the anchors take (4: all voices).
    size_t voiceIdx() const;
};
}
