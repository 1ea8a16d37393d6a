#pragma once

#include "renderbase.h"

namespace tes::engraving {
//! An arpeggiated chord: its notes spread in time, lowest or highest first, all ending
//! with the chord.
class ArpeggioRenderer : public RenderBase<ArpeggioRenderer>
{
public:
    static const ArticulationTypeUnorderedSet& supportedTypes();
    static void doRender(const EngravingItem* item, orva::mpe::ArticulationType type, const RenderingContext& ctx,
                         orva::mpe::PlaybackEventList& result);
};
}
