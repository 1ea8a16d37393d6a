#pragma once

#include <utility>
#include <vector>

#include "../renderingcontext.h"

namespace tes::engraving {
class Chord;

//! The time of a principal chord divided between its grace chords and itself.
struct GraceChordCtx {
    RenderingContext principalChordCtx;
    std::vector<std::pair<const Chord*, RenderingContext> > graceChordCtxList;

    static GraceChordCtx buildCtx(const Chord* chord, orva::mpe::ArticulationType graceType,
                                  const RenderingContext& ctx);
};

//! The context with another timestamp and duration, its ticks taken back from them.
RenderingContext buildGraceRenderingCtx(const RenderingContext& ctx, orva::mpe::timestamp_t timestamp,
                                        orva::mpe::duration_t duration);
}
