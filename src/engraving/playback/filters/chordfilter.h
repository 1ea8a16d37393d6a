#pragma once

#include "filterbase.h"

namespace tes::engraving {
//! Whether a chord is rendered on its own.
class ChordFilter : public FilterBase<ChordFilter>
{
public:
    static bool isPlayable(const EngravingItem* item, const RenderingContext& ctx);
};
}
