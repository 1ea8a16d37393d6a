#pragma once

#include "metaparserbase.h"

namespace tes::engraving {
class Note;

//! The articulations of one note: the playing technique in force, ghost notes, noteheads,
//! symbols on the note, a laissez-vibrer tie and the lines that start at it.
class NoteArticulationsParser : public MetaParserBase<NoteArticulationsParser>
{
public:
    //! Fills the map (Standard when nothing else applies) and averages it.
    static void buildNoteArticulationMap(const Note* note, const RenderingContext& ctx,
                                         orva::mpe::ArticulationMap& result);
    static void doParse(const EngravingItem* item, const RenderingContext& ctx, orva::mpe::ArticulationMap& result);
    //! The map of a note with nothing but Standard over the context's span, averaged.
    static const orva::mpe::ArticulationMap& standardArticulationMap(const RenderingContext& ctx);

    static orva::mpe::ArticulationType articulationTypeByNoteheadGroup(NoteHeadGroup group);

    static void parsePlayingTechnique(const RenderingContext& ctx, orva::mpe::ArticulationMap& result,
                                      bool withLetVibrate);
    static void parseGhostNote(const Note* note, const RenderingContext& ctx, orva::mpe::ArticulationMap& result);
    static void parseNoteHead(const Note* note, const RenderingContext& ctx, orva::mpe::ArticulationMap& result);
    static void parseSymbols(const Note* note, const RenderingContext& ctx, orva::mpe::ArticulationMap& result);
    static void parseLaissezVibrer(const Note* note, const RenderingContext& ctx, orva::mpe::ArticulationMap& result);
    static void parseSpanners(const Note* note, const RenderingContext& ctx, orva::mpe::ArticulationMap& result);
};
}
