#pragma once

#include <unordered_set>

#include "global/log.h"

#include "../renderingcontext.h"

namespace tes::engraving {
class EngravingItem;

using ArticulationTypeUnorderedSet = std::unordered_set<orva::mpe::ArticulationType, orva::mpe::ArticulationTypeHash>;

//! How the chord renderer reaches a renderer T that takes whole chords of some types.
template<typename T>
class RenderBase
{
public:
    static bool isAbleToRender(orva::mpe::ArticulationType type) { return T::supportedTypes().count(type) > 0; }

    static void render(const EngravingItem* item, orva::mpe::ArticulationType type, const RenderingContext& ctx,
                       orva::mpe::PlaybackEventList& result)
    {
        ON_ASSERT_FAILED(item) {
            return;
        }
        T::doRender(item, type, ctx, result);
    }
};
}
