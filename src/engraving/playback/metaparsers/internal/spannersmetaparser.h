#pragma once

#include "../metaparserbase.h"

namespace tes::engraving {
//! Lines over several chords or notes: slurs, hammer-ons, pedal and let-ring lines, palm
//! mutes, trill and vibrato lines, glissandos and guitar bends. The context it gets is the
//! spanner's own: its start time, start tick and length.
class SpannersMetaParser : public MetaParserBase<SpannersMetaParser>
{
public:
    static bool isAbleToParse(const EngravingItem* spanner);
    static void doParse(const EngravingItem* item, const RenderingContext& spannerCtx,
                        orva::mpe::ArticulationMap& result);
};
}
