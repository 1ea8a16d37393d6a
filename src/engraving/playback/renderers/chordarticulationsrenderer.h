#pragma once

#include "renderbase.h"

namespace tes::engraving {
class Chord;

//! Renders a chord whose context holds its articulations: grace chords with their principal,
//! ornaments, tremolos and arpeggios take the whole chord; otherwise note by note, with
//! multi-bend notes going to the bends renderer.
class ChordArticulationsRenderer : public RenderBase<ChordArticulationsRenderer>
{
public:
    static const ArticulationTypeUnorderedSet& supportedTypes();
    static void doRender(const EngravingItem* item, orva::mpe::ArticulationType type, const RenderingContext& ctx,
                         orva::mpe::PlaybackEventList& result);

    static void renderChordWithGraceChords(const Chord* chord, orva::mpe::ArticulationType graceType,
                                           const RenderingContext& ctx, orva::mpe::PlaybackEventList& result);
    static void renderChord(const Chord* chord, const RenderingContext& ctx, orva::mpe::PlaybackEventList& result);
    static bool renderChordArticulations(const Chord* chord, const RenderingContext& ctx,
                                         orva::mpe::PlaybackEventList& result);
};
}
