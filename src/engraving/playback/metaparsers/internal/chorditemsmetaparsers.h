#pragma once

#include "../metaparserbase.h"

namespace tes::engraving {
//! The arpeggio of a chord, over its stretched length.
class ArpeggioMetaParser : public MetaParserBase<ArpeggioMetaParser>
{
public:
    static void doParse(const EngravingItem* item, const RenderingContext& ctx, orva::mpe::ArticulationMap& result);
};

//! A grace chord of the chord: the kind of grace it is.
class GraceNotesMetaParser : public MetaParserBase<GraceNotesMetaParser>
{
public:
    static void doParse(const EngravingItem* item, const RenderingContext& ctx, orva::mpe::ArticulationMap& result);
};

//! Falls, doits, plops and scoops.
class ChordLineMetaParser : public MetaParserBase<ChordLineMetaParser>
{
public:
    static orva::mpe::ArticulationType chordLineArticulationType(ChordLineType type);
    static void doParse(const EngravingItem* item, const RenderingContext& ctx, orva::mpe::ArticulationMap& result);
};
}
