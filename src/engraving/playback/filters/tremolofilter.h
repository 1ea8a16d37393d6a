#pragma once

#include "filterbase.h"

namespace tes::engraving {
//! The second chord of a two-chord tremolo plays within the first chord's tremolo.
class TremoloFilter : public FilterBase<TremoloFilter>
{
public:
    static bool isPlayable(const EngravingItem* item, const RenderingContext& ctx);
};
}
