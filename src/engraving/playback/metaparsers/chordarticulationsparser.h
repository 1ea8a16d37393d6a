#pragma once

#include "metaparserbase.h"

namespace tes::engraving {
class Chord;

//! The articulations of a whole chord: the lines over it, sforzandi on its staff, its
//! tremolo, arpeggio, grace chords, chord line, symbols, tapping and breath mark. Each
//! articulation that spans several chords is narrowed to this chord's share.
class ChordArticulationsParser : public MetaParserBase<ChordArticulationsParser>
{
public:
    static void buildChordArticulationMap(const Chord* chord, const RenderingContext& ctx,
                                          orva::mpe::ArticulationMap& result);
    static void doParse(const EngravingItem* item, const RenderingContext& ctx, orva::mpe::ArticulationMap& result);

    static void parseSpanners(const Chord* chord, const RenderingContext& ctx, orva::mpe::ArticulationMap& result);
    static void parseAnnotations(const Chord* chord, const RenderingContext& ctx, orva::mpe::ArticulationMap& result);
    static void parseTremolo(const Chord* chord, const RenderingContext& ctx, orva::mpe::ArticulationMap& result);
    static void parseArpeggio(const Chord* chord, const RenderingContext& ctx, orva::mpe::ArticulationMap& result);
    static void parseGraceNotes(const Chord* chord, const RenderingContext& ctx, orva::mpe::ArticulationMap& result);
    static void parseChordLine(const Chord* chord, const RenderingContext& ctx, orva::mpe::ArticulationMap& result);
    static void parseArticulationSymbols(const Chord* chord, const RenderingContext& ctx,
                                         orva::mpe::ArticulationMap& result);
    static void parseTapping(const Chord* chord, const RenderingContext& ctx, orva::mpe::ArticulationMap& result);
    static void parseBreath(const Chord* chord, const RenderingContext& ctx, orva::mpe::ArticulationMap& result);
};
}
