#pragma once

#include "../metaparserbase.h"

namespace tes::engraving {
//! Sforzando-type dynamics on a chord's staff. Dynamics as levels are the playback
//! context's work.
class AnnotationsMetaParser : public MetaParserBase<AnnotationsMetaParser>
{
public:
    static void doParse(const EngravingItem* item, const RenderingContext& ctx, orva::mpe::ArticulationMap& result);
};
}
