/*
 * Divides a principal chord's playback time between its grace chords and the principal itself.
 * buildCtx first decides how much time the graces may take, from the grace type, the meter and the
 * tempo. It then shares that time among the grace chords in proportion to their written durations,
 * and shortens the principal's context by the same amount. Every derived context goes through
 * buildGraceRenderingCtx, so its tick fields stay consistent with its new timestamp and duration.
 */
#include "gracechordcontext.h"

#include <cmath>

#include "engraving/dom/chord.h"
#include "engraving/dom/durationtype.h"

#include "arpeggiorenderer.h"
#include "ornamentsrenderer.h"
#include "tremolorenderer.h"

using namespace orva::mpe;
using namespace tes::engraving;

RenderingContext tes::engraving::buildGraceRenderingCtx(const RenderingContext& ctx, timestamp_t timestamp,
                                                        duration_t duration)
{
    RenderingContext result = ctx;
    result.nominalTimestamp = timestamp;
    result.nominalDuration = duration;
    // Ticks are taken back from the timestamps as unrolled ticks. The position and end ticks then
    // drop the repeat offset, while the duration is the plain difference.
    const int u0 = utickFromTimestamp(ctx.score, timestamp);
    const int u1 = utickFromTimestamp(ctx.score, timestamp + duration);
    result.positionTick = u0 - ctx.positionTickOffset;
    result.endTick = u1 - ctx.positionTickOffset;
    result.durationTicks = u1 - u0;
    return result;
}

GraceChordCtx GraceChordCtx::buildCtx(const Chord* chord, ArticulationType graceType, const RenderingContext& ctx)
{
    // Acciaccaturas and pre-appoggiaturas come before the beat and take time from the principal's
    // start. Every other grace type takes time from its end.
    const bool beforeBeat = graceType == ArticulationType::Acciaccatura
                            || graceType == ArticulationType::PreAppoggiatura;
    const std::vector<Chord*>& graces = beforeBeat ? chord->graceNotesBefore(true) : chord->graceNotesAfter(true);
    const size_t count = graces.size();
    const duration_t D = ctx.nominalDuration;
    const double bps = ctx.beatsPerSecond;

    duration_t available = 0;
    if (graceType == ArticulationType::PostAppoggiatura
        || (graceType == ArticulationType::PreAppoggiatura && count == 1)) {
        const int numerator = static_cast<int>(ctx.timeSignatureFraction.numerator());
        const bool compound = numerator >= 4 && numerator % 3 == 0;
        // A numerator of 6, 9 or 12 counts as compound. There, a principal longer than 240 ticks
        // gives up two thirds of its duration: D = 600,000 gives 400,000, and 300,000 otherwise.
        available = (compound && ctx.durationTicks > 240) ? 2 * D / 3 : D / 2;
    } else {
        // Each grace chord takes at most a 64th note at the tempo.
        const duration_t sixtyFourth = truncToInt64(0.0625 / bps * 1000000.0);
        // At bps 2, a 64th is 31,250, so three graces may take 93,750, capped at half the
        // principal.
        available = std::min(static_cast<duration_t>(count) * sixtyFourth, D / 2);
    }

    std::vector<duration_t> nominal;
    nominal.reserve(count);
    duration_t sum = 0;
    for (const Chord* grace : graces) {
        const int ticks = fractionToTicks(grace->durationType().ticks());
        const float quarters = static_cast<float>(ticks) / 480.f;
        // The written ticks are read as quarters (480 each) and divided by bps: an eighth, 240
        // ticks, at bps 2 is 250,000.
        const duration_t t = truncToInt64(static_cast<double>(quarters) / bps * 1000000.0);
        nominal.push_back(t);
        sum += t;
    }
    // The graces never take more than their written total or the allowance computed above.
    const duration_t graceTime = std::min(sum, available);

    GraceChordCtx result;
    result.principalChordCtx = buildGraceRenderingCtx(ctx, beforeBeat ? ctx.nominalTimestamp + graceTime
                                                      : ctx.nominalTimestamp, D - graceTime);
    // The grace articulation is removed from the principal so that the principal's own rendering
    // does not apply it again.
    result.principalChordCtx.commonArticulations.erase(graceType);

    // Grace chords play plainly, note by note: the principal's ornament, tremolo or
    // arpeggio does not apply to them.
    RenderingContext graceBase = ctx;
    for (auto it = ctx.commonArticulations.begin(); it != ctx.commonArticulations.end(); ++it) {
        const ArticulationType type = it->first;
        if (OrnamentsRenderer::isAbleToRender(type) || TremoloRenderer::isAbleToRender(type)
            || ArpeggioRenderer::isAbleToRender(type)) {
            graceBase.commonArticulations.erase(type);
        }
    }

    // Graces before the beat start at the principal's old start. Graces after the beat fill the
    // last graceTime of the principal's span.
    timestamp_t t = beforeBeat ? ctx.nominalTimestamp : ctx.nominalTimestamp + D - graceTime;
    result.graceChordCtxList.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        duration_t width = 0;
        if (sum > 0) {
            // Each width is rounded to nearest: graceTime 90,000, sum 120,000 and nominal 60,000
            // give 45,000. Because of rounding, the widths may not add up exactly to graceTime.
            width = truncToInt64(std::floor(static_cast<double>(graceTime) / static_cast<double>(sum)
                                            * static_cast<double>(nominal[i]) + 0.5));
        } else {
            // Written durations that add up to nothing share the time equally.
            width = graceTime / static_cast<duration_t>(count);
        }
        result.graceChordCtxList.emplace_back(graces[i], buildGraceRenderingCtx(graceBase, t, width));
        t += width;
    }
    return result;
}
