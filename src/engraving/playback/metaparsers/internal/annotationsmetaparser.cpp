/*
 * Adds a Sforzando articulation for a dynamic of one of the sforzando-like kinds. Any other item,
 * and any other kind of dynamic, leaves the map untouched.
 */
#include "annotationsmetaparser.h"

#include "engraving/dom/dynamic.h"

#include "../../itemcasts.h"

using namespace orva::mpe;
using namespace tes::engraving;

void AnnotationsMetaParser::doParse(const EngravingItem* item, const RenderingContext& ctx, ArticulationMap& result)
{
    ON_ASSERT_FAILED(item) {
        return;
    }
    const Dynamic* dynamic = playbackcast::as<Dynamic>(item, ElementType::DYNAMIC);
    if (!dynamic) {
        return;
    }
    // The kinds from SF to S all map to the single Sforzando type. Only the dynamic's type is read
    // here, not a level.
    switch (dynamic->dynamicType()) {
    case DynamicType::SF:
    case DynamicType::SFZ:
    case DynamicType::SFF:
    case DynamicType::SFFZ:
    case DynamicType::SFFF:
    case DynamicType::SFFFZ:
    case DynamicType::SFP:
    case DynamicType::SFPP:
    case DynamicType::S:
        appendArticulation(ArticulationType::Sforzando, ctx, result);
        break;
    default:
        break;
    }
}
