#pragma once

#include "../metaparserbase.h"

namespace tes::engraving {
//! The tremolo of one chord, over the chord.
class TremoloSingleMetaParser : public MetaParserBase<TremoloSingleMetaParser>
{
public:
    static void doParse(const EngravingItem* item, const RenderingContext& ctx, orva::mpe::ArticulationMap& result);
};

//! The tremolo between two chords, over both; the second chord gets none of its own.
class TremoloTwoMetaParser : public MetaParserBase<TremoloTwoMetaParser>
{
public:
    static void doParse(const EngravingItem* item, const RenderingContext& ctx, orva::mpe::ArticulationMap& result);
};

orva::mpe::ArticulationType tremoloArticulationType(TremoloType type);
}
