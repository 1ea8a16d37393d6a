#pragma once

#include "engravingitem.h"

namespace tes::engraving {

//! A tremolo (whammy) bar diagram: how the pitch of a guitar note is moved with the bar.
class TremoloBar : public EngravingItem
{
    OBJECT_ALLOCATOR(engraving, TremoloBar)

public:
    explicit TremoloBar(EngravingItem* parent);
    TremoloBar(const TremoloBar& other);
    TremoloBar& operator=(const TremoloBar&) = delete;

    TremoloBar* clone() const override;
};
}
