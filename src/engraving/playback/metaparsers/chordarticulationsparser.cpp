/*
 * Collects the articulations that play on one chord into an ArticulationMap. doParse runs a fixed
 * sequence of parsers, each appending to the same map: spanners overlapping the window on the
 * chord's staff or part, annotations of its segment on its staff, tremolo, arpeggio, grace notes,
 * chord line, articulation symbols, tapping and breath. buildChordArticulationMap then narrows
 * each multi-note articulation to the chord's share of its whole duration and precalculates the
 * map's averages. Spanners are parsed with a copy of the context, adjusted to their own span.
 */
#include "chordarticulationsparser.h"

#include "engraving/dom/arpeggio.h"
#include "engraving/dom/articulation.h"
#include "engraving/dom/breath.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/chordline.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/spanner.h"
#include "engraving/dom/tapping.h"
#include "engraving/dom/tremolosinglechord.h"
#include "engraving/dom/tremolotwochord.h"

#include "../filters/spannerfilter.h"
#include "../itemcasts.h"
#include "internal/annotationsmetaparser.h"
#include "internal/chorditemsmetaparsers.h"
#include "internal/spannersmetaparser.h"
#include "internal/symbolsmetaparser.h"
#include "internal/tremolometaparser.h"

using namespace orva::mpe;
using namespace tes::engraving;

void ChordArticulationsParser::buildChordArticulationMap(const Chord* chord, const RenderingContext& ctx,
                                                         ArticulationMap& result)
{
    // When the chord or the context is invalid, the result map is left untouched.
    if (!chord || !ctx.isValid()) {
        LOGE() << "Unable to render playback events of invalid chord";
        return;
    }

    doParse(chord, ctx, result);

    // A line over several chords gives each chord its share of it.
    std::vector<std::pair<ArticulationType, std::pair<percentage_t, percentage_t> > > ranges;
    // The ranges are collected in one pass and applied in a second, so the map is never changed
    // while it is being iterated.
    for (const auto& [type, data] : result) {
        if (!isMultiNoteArticulation(type)) {
            continue;
        }
        const float offset = static_cast<float>(ctx.nominalTimestamp - data.meta.timestamp);
        const float overall = static_cast<float>(data.meta.overallDuration);
        // The share is in hundredths of a percent, where 10000 is the whole line. For a line from
        // timestamp 0 with an overall duration of 4000, a chord at 1000 lasting 1000 gets the
        // range 2500 to 5000.
        const percentage_t from = truncToInt16(offset / overall * 10000.f);
        const percentage_t to = truncToInt16((offset + static_cast<float>(ctx.nominalDuration)) / overall * 10000.f);
        ranges.push_back({ type, { from, to } });
    }
    for (const auto& [type, range] : ranges) {
        result.updateOccupiedRange(type, range.first, range.second);
    }

    // Called last, so that it runs after every occupied range has been updated.
    result.preCalculateAverageData();
}

void ChordArticulationsParser::doParse(const EngravingItem* item, const RenderingContext& ctx, ArticulationMap& result)
{
    ON_ASSERT_FAILED(item->isChord()) {
        return;
    }
    const Chord* chord = static_cast<const Chord*>(item);
    parseSpanners(chord, ctx, result);
    parseAnnotations(chord, ctx, result);
    parseTremolo(chord, ctx, result);
    parseArpeggio(chord, ctx, result);
    parseGraceNotes(chord, ctx, result);
    parseChordLine(chord, ctx, result);
    parseArticulationSymbols(chord, ctx, result);
    parseTapping(chord, ctx, result);
    parseBreath(chord, ctx, result);
}

void ChordArticulationsParser::parseSpanners(const Chord* chord, const RenderingContext& ctx, ArticulationMap& result)
{
    // The const_cast is needed because findOverlapping is called on the score's spanner map
    // through a const score pointer.
    SpannerMap& spanners = const_cast<Score*>(ctx.score)->spannerMap();
    if (spanners.empty()) {
        return;
    }
    // The list is the map's own, reused by the next query: nothing below asks the map again.
    const std::vector<interval_tree::Interval>& intervals = spanners.findOverlapping(ctx.positionTick, ctx.endTick,
                                                                                    true);
    for (const interval_tree::Interval& interval : intervals) {
        const Spanner* spanner = interval.value;
        if (!spanner || !SpannersMetaParser::isAbleToParse(spanner)) {
            continue;
        }
        // Pedal lines match any chord of the same part, while every other spanner must be on the
        // chord's own staff index.
        if (SpannerFilter::isMultiStaffSpanner(spanner)) {
            if (spanner->part() != chord->part()) {
                continue;
            }
        } else if (spanner->staffIdx() != chord->staffIdx()) {
            continue;
        }
        if (!SpannerFilter::isItemPlayable(spanner, ctx)) {
            continue;
        }

        // The copy gives the spanner parser the spanner's own timing. For a slur whose interval is
        // 480 to 960 but whose last chord-rest ends at 1440, durationTicks becomes 960 and endTick
        // becomes 1440.
        RenderingContext spannerCtx = ctx;
        spannerCtx.nominalTimestamp = timestampFromUTick(ctx.score, interval.start + ctx.positionTickOffset);
        spannerCtx.positionTick = interval.start;
        spannerCtx.durationTicks = SpannerFilter::spannerActualDurationTicks(spanner, interval.stop - interval.start);
        spannerCtx.endTick = interval.start + spannerCtx.durationTicks;
        SpannersMetaParser::parse(spanner, spannerCtx, result);
    }
}

void ChordArticulationsParser::parseAnnotations(const Chord* chord, const RenderingContext& ctx, ArticulationMap& result)
{
    const Segment* segment = chord->segment();
    if (!segment) {
        return;
    }
    // Only annotations on the chord's staff are parsed; null entries are skipped.
    for (const EngravingItem* annotation : segment->annotations()) {
        if (annotation && annotation->staffIdx() == chord->staffIdx()) {
            AnnotationsMetaParser::parse(annotation, ctx, result);
        }
    }
}

void ChordArticulationsParser::parseTremolo(const Chord* chord, const RenderingContext& ctx, ArticulationMap& result)
{
    // A two-chord tremolo is parsed only when there is no single-chord tremolo or it does not
    // play, so at most one tremolo is parsed per chord.
    if (const TremoloSingleChord* single = chord->tremoloSingleChord(); single && single->playTremolo()) {
        TremoloSingleMetaParser::doParse(single, ctx, result);
    } else if (const TremoloTwoChord* two = chord->tremoloTwoChord(); two && two->playTremolo()) {
        TremoloTwoMetaParser::doParse(two, ctx, result);
    }
}

void ChordArticulationsParser::parseArpeggio(const Chord* chord, const RenderingContext& ctx, ArticulationMap& result)
{
    const Arpeggio* arpeggio = chord->arpeggio();
    // Bracket arpeggios and chords without notes add nothing.
    if (!arpeggio || arpeggio->arpeggioType() == ArpeggioType::BRACKET || chord->notes().empty()) {
        return;
    }
    ArpeggioMetaParser::doParse(arpeggio, ctx, result);
}

void ChordArticulationsParser::parseGraceNotes(const Chord* chord, const RenderingContext& ctx, ArticulationMap& result)
{
    // Each grace chord is parsed with the main chord's context.
    for (const Chord* grace : chord->graceNotes()) {
        GraceNotesMetaParser::parse(grace, ctx, result);
    }
}

void ChordArticulationsParser::parseChordLine(const Chord* chord, const RenderingContext& ctx, ArticulationMap& result)
{
    const ChordLine* line = chord->chordLine();
    if (line && line->playChordLine()) {
        ChordLineMetaParser::doParse(line, ctx, result);
    }
}

void ChordArticulationsParser::parseArticulationSymbols(const Chord* chord, const RenderingContext& ctx,
                                                        ArticulationMap& result)
{
    for (const Articulation* articulation : chord->articulations()) {
        SymbolsMetaParser::parse(articulation, ctx, result);
    }
}

void ChordArticulationsParser::parseTapping(const Chord* chord, const RenderingContext& ctx, ArticulationMap& result)
{
    // as gives null when the item is missing or not a tapping. A hand other than left or right
    // also adds nothing.
    const Tapping* tapping = playbackcast::as<Tapping>(chord->tapping(), ElementType::TAPPING);
    if (!tapping || !tapping->playArticulation()) {
        return;
    }
    switch (tapping->hand()) {
    case TappingHand::LEFT:
        appendArticulation(ArticulationType::LeftHandTapping, ctx, result);
        break;
    case TappingHand::RIGHT:
        appendArticulation(ArticulationType::RightHandTapping, ctx, result);
        break;
    default:
        break;
    }
}

void ChordArticulationsParser::parseBreath(const Chord* chord, const RenderingContext& ctx, ArticulationMap& result)
{
    // Breath marks are added only when the context has a profile.
    if (!ctx.profile) {
        return;
    }
    const Breath* breath = playbackcast::as<Breath>(chord->hasBreathMark(), ElementType::BREATH);
    if (!breath) {
        return;
    }
    // The timestamp comes from the breath's own tick plus the position offset, not from the
    // chord's tick. The duration is the breath's pause converted from seconds.
    appendArticulation(ArticulationType::Breath,
                       timestampFromUTick(ctx.score, fractionToTicks(breath->tick()) + ctx.positionTickOffset),
                       secondsToTimestamp(breath->pause()), ctx, result);
}
