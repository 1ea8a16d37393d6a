#pragma once

#include "engraving/types/symid.h"
#include "engraving/types/types.h"

#include "../metaparserbase.h"

namespace tes::engraving {
//! Articulation symbols, ornaments and tapping; its table also serves noteheads and symbols
//! attached to notes.
class SymbolsMetaParser : public MetaParserBase<SymbolsMetaParser>
{
public:
    static ArticulationTypeSet symbolToArticulations(SymId symbol, OrnamentStyle style = OrnamentStyle::DEFAULT);
    static void doParse(const EngravingItem* item, const RenderingContext& ctx, orva::mpe::ArticulationMap& result);
};
}
