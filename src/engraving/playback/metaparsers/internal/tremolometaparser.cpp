/*
 * Turns a chord's tremolo into one tremolo articulation that starts at the chord's nominal
 * timestamp and ends at the timestamp of a tick past the chord. The single-chord parser spans the
 * chord's own ticks. The two-chord parser spans both chords and adds nothing in the second chord's
 * context, so the pair sounds one tremolo. Both go through tmpAppend and then the base's
 * appendArticulation, which drops a type that is already mapped or that has no profile pattern.
 */
#include "tremolometaparser.h"

#include "engraving/dom/chord.h"
#include "engraving/dom/tremolosinglechord.h"
#include "engraving/dom/tremolotwochord.h"

#include "../../itemcasts.h"

using namespace orva::mpe;
using namespace tes::engraving;

// Rolled and measured forms of one value share a type: R16 and C16 both give Tremolo16th. Every
// other type gives Undefined, which tmpAppend skips.
ArticulationType tes::engraving::tremoloArticulationType(TremoloType type)
{
    switch (type) {
    case TremoloType::R8:
    case TremoloType::C8:
        return ArticulationType::Tremolo8th;
    case TremoloType::R16:
    case TremoloType::C16:
        return ArticulationType::Tremolo16th;
    case TremoloType::R32:
    case TremoloType::C32:
        return ArticulationType::Tremolo32nd;
    case TremoloType::R64:
    case TremoloType::C64:
        return ArticulationType::Tremolo64th;
    case TremoloType::BUZZ_ROLL:
        return ArticulationType::TremoloBuzz;
    default:
        return ArticulationType::Undefined;
    }
}

namespace {
// The end is found by converting a tick to a timestamp, not by scaling nominalDuration, so tempo
// changes inside the span count. For example, positionTick 960, lengthTicks 480 and offset 0 give
// the timestamp at tick 1440 minus the nominal timestamp.
void tmpAppend(ArticulationType type, int lengthTicks, const RenderingContext& ctx, ArticulationMap& result)
{
    // Bails out before the tick-to-timestamp lookup, since appendArticulation would drop these
    // cases anyway.
    if (type == ArticulationType::Undefined || !ctx.profile) {
        return;
    }
    const duration_t duration = timestampFromUTick(ctx.score, ctx.positionTick + lengthTicks + ctx.positionTickOffset)
                                - ctx.nominalTimestamp;
    TremoloSingleMetaParser::appendArticulation(type, ctx.nominalTimestamp, duration, ctx, result);
}
}

void TremoloSingleMetaParser::doParse(const EngravingItem* item, const RenderingContext& ctx, ArticulationMap& result)
{
    ON_ASSERT_FAILED(item->type() == ElementType::TREMOLO_SINGLECHORD) {
        return;
    }
    const TremoloSingleChord* tremolo = static_cast<const TremoloSingleChord*>(item);
    tmpAppend(tremoloArticulationType(tremolo->tremoloType()), ctx.durationTicks, ctx, result);
}

void TremoloTwoMetaParser::doParse(const EngravingItem* item, const RenderingContext& ctx, ArticulationMap& result)
{
    ON_ASSERT_FAILED(item->type() == ElementType::TREMOLO_TWOCHORD) {
        return;
    }
    const TremoloTwoChord* tremolo = static_cast<const TremoloTwoChord*>(item);
    const Chord* chord2 = tremolo->chord2();
    ON_ASSERT_FAILED(chord2) {
        return;
    }
    // The second chord plays inside the first chord's tremolo.
    if (fractionToTicks(chord2->tick()) == ctx.positionTick) {
        return;
    }
    // Without chord1, the span falls back to the context's own ticks. With two quarter chords of
    // 480 ticks each, the span is 960.
    int length = ctx.durationTicks;
    if (const Chord* chord1 = tremolo->chord1()) {
        length = fractionToTicks(chord1->actualTicks()) + fractionToTicks(chord2->actualTicks());
    }
    tmpAppend(tremoloArticulationType(tremolo->tremoloType()), length, ctx, result);
}
