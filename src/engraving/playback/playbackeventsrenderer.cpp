/*
 * Turns score items into timed playback events and collects them in a PlaybackEventsMap, where
 * each timestamp holds a list of note events that later calls append to. The functions that take a
 * tick offset place items through the score: ticks plus the offset become timestamps via the tempo
 * map, and dynamics come from the PlaybackContext. The functions that take an actual timestamp,
 * duration and level use those values as given, with the default tempo and time signature. Chords
 * go through a RenderingContext, the chord filter, the chord articulation parser and the chord
 * renderer. Chord symbols, metronome clicks and count-ins are built here from realized pitches and
 * click steps.
 */
#include "playbackeventsrenderer.h"

#include <atomic>
#include <cmath>
#include <iterator>

#include "global/log.h"

#include "engraving/dom/chord.h"
#include "engraving/dom/harmony.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/note.h"
#include "engraving/dom/pitchspelling.h"
#include "engraving/dom/realizedharmony.h"
#include "engraving/dom/repeatlist.h"
#include "engraving/dom/score.h"
#include "engraving/dom/sig.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/tempo.h"
#include "engraving/dom/utils.h"

#include "filters/chordfilter.h"
#include "metaparsers/chordarticulationsparser.h"
#include "metaparsers/notearticulationsparser.h"
#include "renderers/chordarticulationsrenderer.h"
#include "renderingcontext.h"

using namespace orva::mpe;
using namespace tes::engraving;

namespace {
// 5250 is "mf"; 3200 and 3250 are MIDI keys 76 and 77.
constexpr dynamic_level_t kPerMetronomeLevel = 5250;
constexpr pitch_level_t kPerDownbeatPitch = 3200;
constexpr pitch_level_t kPerBeatPitch = 3250;
// Items without a tempo of their own sound at 120 quarter notes per minute.
constexpr double kPerDefaultBps = 2.0;

// Builds an articulation map holding only the Standard articulation, spanning the given timestamp
// and duration. With no profile the assert fires and the map comes back empty.
ArticulationMap makeStandardArticulationMap(const ArticulationsProfilePtr& profile, timestamp_t timestamp,
                                            duration_t duration)
{
    ArticulationMap map;
    ON_ASSERT_FAILED(profile) {
        return map;
    }
    ArticulationMeta meta;
    meta.type = ArticulationType::Standard;
    meta.pattern = profile->pattern(ArticulationType::Standard);
    meta.timestamp = timestamp;
    meta.overallDuration = duration;
    // The range 0 to HUNDRED_PERCENT makes the standard articulation cover the whole event.
    map.emplace(ArticulationType::Standard, ArticulationAppliedData(std::move(meta), 0, HUNDRED_PERCENT));
    map.preCalculateAverageData();
    return map;
}

// A tempo that cannot place a click: skipped, and said once.
bool perTempoIsUsable(double bps)
{
    if (std::isfinite(bps) && bps > 0.0) {
        return true;
    }
    static std::atomic<bool> s_logged { false };
    // exchange returns the previous value, so only the first failing call in the process logs,
    // whichever thread makes it.
    if (!s_logged.exchange(true)) {
        LOGE() << "Unable to render metronome events at a tempo of " << bps << " beats per second";
    }
    return false;
}

// The microseconds of a number of ticks at the tempo, the quarters in single precision.
duration_t perTicksToDuration(int ticks, double bps)
{
    // For example, 480 ticks at 2 beats per second is one quarter, 0.5 s, or 500000 microseconds.
    const float quarters = static_cast<float>(ticks) / 480.f;
    return truncToInt64(static_cast<double>(quarters) / bps * 1000000.0);
}

orva::mpe::NoteEvent buildMetronomeEvent(const TimeSigFrac& timeSig, double bps, BeatType beatType, timestamp_t timestamp,
                              const ArticulationsProfilePtr& profile)
{
    const int numerator = timeSig.num();
    // The ticks of a whole measure divided by its numerator give one denominator unit: 6/8 gives
    // 6*1920/8 = 1440, then 1440/6 = 240. A zero numerator or denominator gives 0, and so a click
    // of zero length.
    const int unitTicks = (numerator != 0 && timeSig.den() != 0) ? (numerator * 1920 / timeSig.den()) / numerator : 0;
    const duration_t duration = perTicksToDuration(unitTicks, bps);
    const pitch_level_t pitch = beatType == BeatType::Downbeat ? kPerDownbeatPitch : kPerBeatPitch;
    // Clicks always sit on voice layer 0 and staff layer 0.
    return orva::mpe::NoteEvent(timestamp, duration, 0, 0, pitch, kPerMetronomeLevel,
                     makeStandardArticulationMap(profile, timestamp, duration), bps, 0.f, ValuesCurve<short>());
}

// The click step in ticks: every denominator unit, or every dotted beat of a compound
// metre that goes fast enough.
int perClickStep(const TimeSigFrac& timeSig, double bps)
{
    const int step = timeSig.dUnitTicks();
    const bool compound = timeSig.isCompound();
    // bps times 60 seconds times den/4 units per quarter gives bps*den*15 units per minute;
    // compound metres divide by 3 to count dotted beats. For 6/8 at 2 bps: 2*8*15/3 = 80 dotted
    // beats per minute.
    const double clicksPerMinute = bps * static_cast<double>(timeSig.den()) * 15.0 / (compound ? 3.0 : 1.0);
    // In that 6/8 example 80 >= 60, so the step is 3*240 = 720 ticks, one click per dotted
    // quarter. At 0.5 bps the rate is 20 and every eighth clicks.
    return (compound && clicksPerMinute >= 60.0) ? step * 3 : step;
}

// The list of the timestamp, made when missing. A walk renders in time order, so the list is
// mostly the last one or a new last one: that is tried before a search from the root.
PlaybackEventList& perListAt(PlaybackEventsMap& events, timestamp_t timestamp)
{
    if (!events.empty()) {
        const auto last = std::prev(events.end());
        // A timestamp later than every key can be placed at the end with a hint, with no search.
        if (last->first < timestamp) {
            return events.mutableData().emplace_hint(events.mutableData().end(), timestamp, PlaybackEventList())->second;
        }
        if (last->first == timestamp) {
            return std::prev(events.mutableData().end())->second;
        }
    }
    // An earlier timestamp falls back to indexing, which creates an empty list when the key is
    // missing.
    return events[timestamp];
}

void perAppend(PlaybackEventsMap& events, timestamp_t timestamp, PlaybackEventList&& list)
{
    PlaybackEventList& target = perListAt(events, timestamp);
    // An empty or new list is replaced by the whole incoming list; otherwise the events are moved
    // onto its end, after those already there.
    if (target.empty()) {
        target = std::move(list);
        return;
    }
    target.insert(target.end(), std::make_move_iterator(list.begin()), std::make_move_iterator(list.end()));
}
}

void PlaybackEventsRenderer::render(const EngravingItem* item, int tickPositionOffset,
                                    const ArticulationsProfilePtr& profile, const PlaybackContextPtr& playbackCtx,
                                    PlaybackEventsMap& result) const
{
    // Only chords are rendered on this path; any other item stops at the assert and adds nothing.
    ON_ASSERT_FAILED(item->isChord()) {
        return;
    }
    renderNoteEvents(item, tickPositionOffset, profile, playbackCtx, result);
}

void PlaybackEventsRenderer::render(const EngravingItem* item, timestamp_t actualTimestamp, duration_t actualDuration,
                                    dynamic_level_t actualDynamicLevel, const PlaybackContextPtr& playbackCtx,
                                    const ArticulationsProfilePtr& profile, PlaybackEventsMap& result) const
{
    if (item->isNote()) {
        renderFixedNoteEvent(static_cast<const Note*>(item), actualTimestamp, actualDuration, actualDynamicLevel,
                             playbackCtx, profile, result[actualTimestamp]);
        return;
    }
    if (item->isChord()) {
        // The list is created even when the chord has no notes, and each note's event is appended
        // to it in note order.
        PlaybackEventList& list = result[actualTimestamp];
        for (const Note* note : static_cast<const Chord*>(item)->notes()) {
            renderFixedNoteEvent(note, actualTimestamp, actualDuration, actualDynamicLevel, playbackCtx, profile, list);
        }
        return;
    }
    UNREACHABLE;
}

void PlaybackEventsRenderer::renderNoteEvents(const EngravingItem* item, int tickPositionOffset,
                                              const ArticulationsProfilePtr& profile,
                                              const PlaybackContextPtr& playbackCtx, PlaybackEventsMap& result) const
{
    const Chord* chord = item && item->isChord() ? static_cast<const Chord*>(item) : nullptr;
    ON_ASSERT_FAILED(chord) {
        return;
    }

    // The context carries the chord's nominal timestamp, duration and level; the filter reads it
    // to decide whether the chord plays at all.
    RenderingContext ctx = buildRenderingCtx(chord, tickPositionOffset, profile, playbackCtx);
    if (!ChordFilter::isItemPlayable(chord, ctx)) {
        return;
    }

    // The chord-wide articulations must be in the context before doRender, which reads them for
    // each note.
    ArticulationMap common;
    ChordArticulationsParser::buildChordArticulationMap(chord, ctx, common);
    ctx.commonArticulations = std::move(common);

    PlaybackEventList events;
    events.reserve(chord->notes().size());
    ChordArticulationsRenderer::doRender(chord, ArticulationType::Undefined, ctx, events);
    // Nothing is inserted for a chord that yields no events, so no empty list appears in the
    // result.
    if (!events.empty()) {
        perAppend(result, ctx.nominalTimestamp, std::move(events));
    }
}

void PlaybackEventsRenderer::renderFixedNoteEvent(const Note* note, timestamp_t actualTimestamp,
                                                  duration_t actualDuration, dynamic_level_t actualDynamicLevel,
                                                  const PlaybackContextPtr& playbackCtx,
                                                  const ArticulationsProfilePtr& profile,
                                                  PlaybackEventList& result) const
{
    const Score* score = note->score();
    const int tick = fractionToTicks(note->tick());
    const RepeatList* repeats = score ? score->repeatList() : nullptr;
    // Without a repeat list the utick equals the tick and the position offset is 0.
    const int utick = repeats ? repeats->tick2utick(tick) : tick;

    RenderingContext ctx;
    ctx.nominalTimestamp = actualTimestamp;
    ctx.nominalDuration = actualDuration;
    ctx.nominalDynamicLevel = actualDynamicLevel;
    ctx.positionTick = tick;
    // The length measured at 120 quarter notes per minute.
    ctx.durationTicks = static_cast<int>(truncToInt64(static_cast<double>(actualDuration) * kPerDefaultBps * 480.0
                                                      / 1000000.0));
    // The length in ticks is derived from the given duration at the default tempo: 500000
    // microseconds * 2 * 480 / 1000000 = 480 ticks.
    ctx.endTick = tick + ctx.durationTicks;
    ctx.positionTickOffset = utick - tick;
    ctx.beatsPerSecond = kPerDefaultBps;
    // The default time signature and default tempo are used whatever the score says at this tick.
    ctx.timeSignatureFraction = TimeSigFrac(TimeSigMap::DEFAULT_TIME_SIGNATURE.numerator(),
                                            TimeSigMap::DEFAULT_TIME_SIGNATURE.denominator());
    ctx.score = score;
    ctx.profile = profile;
    ctx.playbackContext = playbackCtx;

    ArticulationMap map;
    // Without a profile no note articulations are parsed, and the fallback map below is empty too.
    if (profile) {
        NoteArticulationsParser::parsePlayingTechnique(ctx, map, false);
        NoteArticulationsParser::parseGhostNote(note, ctx, map);
        NoteArticulationsParser::parseNoteHead(note, ctx, map);
        NoteArticulationsParser::parseSymbols(note, ctx, map);
    }
    // Parsed articulations need their averages computed; when nothing was parsed the note gets the
    // plain standard articulation over its actual time span.
    if (!map.empty()) {
        map.preCalculateAverageData();
    } else {
        map = makeStandardArticulationMap(profile, actualTimestamp, actualDuration);
    }
    ctx.commonArticulations = std::move(map);

    const NominalNoteCtx noteCtx(note, ctx);
    result.emplace_back(buildNoteEvent(noteCtx));
}

void PlaybackEventsRenderer::renderChordSymbol(const Harmony* chordSymbol, int tickPositionOffset,
                                               const ArticulationsProfilePtr& profile,
                                               const PlaybackContextPtr& playbackCtx, PlaybackEventsMap& result) const
{
    // Chord symbols that cannot be realized produce no events.
    if (!chordSymbol->isRealizable()) {
        return;
    }
    const Staff* staff = chordSymbol->staff();
    ON_ASSERT_FAILED(staff) {
        return;
    }
    const Score* score = chordSymbol->score();
    const int tick = fractionToTicks(chordSymbol->tick());
    // The repeat pass offset turns the score tick into the playback tick used for timing and
    // dynamics.
    const int utick = tick + tickPositionOffset;
    const RealizedHarmony& realized = chordSymbol->getRealizedHarmony();
    const int length = fractionToTicks(realized.getActualDuration(utick));
    const timestamp_t timestamp = timestampFromUTick(score, utick);
    // The duration is the difference of two tempo-map timestamps, so tempo changes inside the
    // symbol's length are taken into account.
    const duration_t duration = timestampFromUTick(score, utick + length) - timestamp;
    // The tempo is read at the score tick, not at the playback tick.
    const double bps = score->tempomap()->multipliedTempo(tick).val();
    // With no playback context the natural level is used.
    const dynamic_level_t level = playbackCtx ? playbackCtx->appliableDynamicLevel(chordSymbol->track(), utick)
                                  : kNaturalDynamicLevel;
    const Key key = staff->keySigEvent(chordSymbol->tick()).key();
    const ArticulationMap articulations = makeStandardArticulationMap(profile, timestamp, duration);

    // Each call appends to the list at the timestamp, creating it when missing.
    PlaybackEventList& list = result[timestamp];
    for (const auto& entry : realized.notes()) {
        const int pitch = entry.first;
        const int tpc = pitch2tpc(pitch, key, Prefer::Nearest);
        // tpc groups of seven map to one alteration: tpc 14 gives 22/7-3 = 0, tpc 21 gives 29/7-3
        // = 1, tpc 7 gives 15/7-3 = -1.
        const int alteration = (tpc + 8) / 7 - 3;
        // The alteration is taken off before dividing so a spelling that crosses a C keeps its
        // letter's octave: pitch 60 with alteration 0 gives 5-1 = 4, and with alteration 1 gives
        // 59/12-1 = 3.
        const int octave = (pitch - alteration) / 12 - 1;
        list.emplace_back(orva::mpe::NoteEvent(timestamp, duration, static_cast<voice_layer_idx_t>(chordSymbol->voice()),
                                    static_cast<staff_layer_idx_t>(chordSymbol->staffIdx()),
                                    notePitchLevel(tpc, octave, 0.0), level, articulations, bps, 0.f,
                                    ValuesCurve<short>()));
    }
}

void PlaybackEventsRenderer::renderChordSymbol(const Harmony* chordSymbol, timestamp_t actualTimestamp,
                                               duration_t actualDuration, dynamic_level_t actualDynamicLevel,
                                               const ArticulationsProfilePtr& profile, PlaybackEventsMap& result) const
{
    if (!chordSymbol->isRealizable()) {
        return;
    }
    const Staff* staff = chordSymbol->staff();
    ON_ASSERT_FAILED(staff) {
        return;
    }
    const RealizedHarmony& realized = chordSymbol->getRealizedHarmony();
    const Key key = staff->keySigEvent(chordSymbol->tick()).key();
    // One shared articulation map is built and each note event gets a copy.
    const ArticulationMap articulations = makeStandardArticulationMap(profile, actualTimestamp, actualDuration);

    PlaybackEventList& list = result[actualTimestamp];
    for (const auto& entry : realized.notes()) {
        const int pitch = entry.first;
        const int tpc = pitch2tpc(pitch, key, Prefer::Nearest);
        const int alteration = (tpc + 8) / 7 - 3;
        const int octave = (pitch - alteration) / 12 - 1;
        // Fixed-time chord symbols carry the default tempo, as fixed notes do.
        list.emplace_back(orva::mpe::NoteEvent(actualTimestamp, actualDuration, static_cast<voice_layer_idx_t>(chordSymbol->voice()),
                                    static_cast<staff_layer_idx_t>(chordSymbol->staffIdx()),
                                    notePitchLevel(tpc, octave, 0.0), actualDynamicLevel, articulations,
                                    kPerDefaultBps, 0.f, ValuesCurve<short>()));
    }
}

void PlaybackEventsRenderer::renderMetronome(const Score* score, const Measure* measure, int tickPositionOffset,
                                             const ArticulationsProfilePtr& profile, PlaybackEventsMap& result) const
{
    ON_ASSERT_FAILED(score) {
        return;
    }
    if (!measure) {
        return;
    }
    const int start = fractionToTicks(measure->tick());
    const int end = fractionToTicks(measure->tick() + measure->ticks());
    const TimeSigFrac timeSig = score->sigmap()->timesig(start).nominal();
    // The tempo at the measure start drives both the click step and the click length for the whole
    // measure.
    const double bps = score->tempomap()->multipliedTempo(start).val();
    if (!perTempoIsUsable(bps)) {
        return;
    }
    const int step = perClickStep(timeSig, bps);
    if (step <= 0) {
        return;
    }

    // For a pickup the clicks are aligned to the end of the measure, as if it were the tail of a
    // full bar. In 4/4 with step 480 and a 720-tick pickup: the first click is at start+240, with
    // beat position 1920+240-720 = 1440, the last beat.
    int tick = start;
    int beatPosition = 0;
    if (measure->isAnacrusis()) {
        const int length = fractionToTicks(measure->ticks());
        tick = start + length % step;
        beatPosition = timeSig.num() * timeSig.dUnitTicks() + length % step - length;
    }

    for (; tick < end; tick += step, beatPosition += step) {
        // Click times come from the tempo map at the playback tick, so the step stays fixed in
        // ticks while its length in time can vary.
        const timestamp_t timestamp = timestampFromUTick(score, tick + tickPositionOffset);
        const BeatType beatType = timeSig.rtick2beatType(beatPosition);
        perListAt(result, timestamp).emplace_back(buildMetronomeEvent(timeSig, bps, beatType, timestamp, profile));
    }
}

void PlaybackEventsRenderer::renderMetronome(const Score* score, int tick, timestamp_t actualTimestamp,
                                             const ArticulationsProfilePtr& profile, PlaybackEventsMap& result) const
{
    ON_ASSERT_FAILED(score) {
        return;
    }
    // This single click uses the actual time signature, while the per-measure and count-in clicks
    // use the nominal one.
    const TimeSigFrac timeSig = score->sigmap()->timesig(tick).timesig();
    const double bps = score->tempomap()->multipliedTempo(tick).val();
    if (!perTempoIsUsable(bps)) {
        return;
    }
    const BeatType beatType = score->tick2beatType(Fraction::fromTicks(tick));
    // One click is added at the given timestamp; the beat type comes from the score's own beat
    // lookup.
    result[actualTimestamp].emplace_back(buildMetronomeEvent(timeSig, bps, beatType, actualTimestamp, profile));
}

void PlaybackEventsRenderer::renderCountIn(const Score* score, int tick, timestamp_t actualTimestamp,
                                           const ArticulationsProfilePtr& profile, PlaybackEventsMap& result,
                                           duration_t& totalCountInDuration) const
{
    ON_ASSERT_FAILED(score) {
        return;
    }
    const Measure* measure = score->tick2measure(Fraction::fromTicks(tick));
    if (!measure) {
        return;
    }
    const int start = fractionToTicks(measure->tick());
    const TimeSigFrac timeSig = score->sigmap()->timesig(start).nominal();
    const double bps = score->tempomap()->multipliedTempo(start).val();
    if (!perTempoIsUsable(bps)) {
        return;
    }
    // One nominal measure in ticks; the count-in is at least this long.
    const int measureTicks = timeSig.num() * timeSig.dUnitTicks();
    const int step = perClickStep(timeSig, bps);
    if (step <= 0 || measureTicks <= 0) {
        return;
    }

    // The count-in covers a full measure plus the distance from the measure start to the requested
    // tick.
    int countInTicks = measureTicks + (tick - start);
    int remainder = 0;
    // A pickup also adds the part of a full measure that it lacks; the leftover of its length past
    // whole steps is taken back from the total below.
    if (measure->isAnacrusis()) {
        const int length = fractionToTicks(measure->ticks());
        countInTicks += measureTicks - length;
        remainder = length % step;
    }

    const BeatsPosition beat = findBeat(score, tick);
    // beatTick is the tick that the bar and the rounded-up beat of the requested tick name; the
    // ticks between the requested tick and it are also deducted below.
    const int beatTick = score->sigmap()->bar2tick(beat.bar, static_cast<int>(std::ceil(beat.beat)));

    timestamp_t timestamp = actualTimestamp;
    const duration_t stepDuration = perTicksToDuration(step, bps);
    // Clicks advance by a fixed time per step at the measure start's tempo, and their beat type
    // counts from the first click. In 4/4 at 2 bps from a measure start: four clicks, 250000
    // microseconds apart.
    for (int r = 0; r < countInTicks; r += step) {
        const BeatType beatType = timeSig.rtick2beatType(r % measureTicks);
        result[timestamp].emplace_back(buildMetronomeEvent(timeSig, bps, beatType, timestamp, profile));
        timestamp += stepDuration;
    }

    // In that example the total is 1000000 microseconds, with nothing deducted when beyond is 0.
    duration_t total = timestamp - actualTimestamp;
    const int beyond = (beatTick - tick) + remainder;
    if (beyond > 0) {
        total -= perTicksToDuration(beyond, bps);
    }
    // The early returns above leave totalCountInDuration unchanged.
    totalCountInDuration = total;
}
