#pragma once

#include "global/log.h"

#include "../renderingcontext.h"

namespace tes::engraving {
class EngravingItem;

//! The frame of a playback filter T, which supplies isPlayable.
template<typename T>
class FilterBase
{
public:
    static bool isItemPlayable(const EngravingItem* item, const RenderingContext& ctx)
    {
        ON_ASSERT_FAILED(item) {
            return false;
        }
        return T::isPlayable(item, ctx);
    }
};
}
