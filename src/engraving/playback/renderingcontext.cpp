/*
 * Converts between score ticks, unrolled ticks of the repeat list and performance time in
 * microseconds, and builds the chord and note contexts that the renderers receive. Ticks pass
 * through the repeat list's utick-to-time mapping. A span's end drops a tempo-map pause unless
 * that pause belongs to a section break of another pass. buildRenderingCtx reads tempo and metre
 * at the score tick, and the dynamic level at the unrolled tick. Pitch levels come from the
 * playing tonal pitch class, octave and tuning.
 */
#include "renderingcontext.h"

#include <cmath>

#include "engraving/dom/chord.h"
#include "engraving/dom/note.h"
#include "engraving/dom/repeatlist.h"
#include "engraving/dom/score.h"
#include "engraving/dom/tempo.h"

using namespace orva::mpe;
using namespace tes::engraving;

int tes::engraving::fractionToTicks(const Fraction& f)
{
    // -1/1 is kept as the sentinel -1 rather than scaled to -1920.
    if (f.numerator() == -1 && f.denominator() == 1) {
        return -1;
    }
    // A zero denominator gives -1 as well, the same value as the sentinel.
    if (f.denominator() == 0) {
        return -1;
    }
    // 3/8 gives 3 * 1920 / 8 = 720. The clamp keeps a huge fraction inside int before the cast.
    const double ticks = static_cast<double>(f.numerator()) * 1920.0 / static_cast<double>(f.denominator());
    return static_cast<int>(std::clamp(std::round(ticks), -2147483648.0, 2147483647.0));
}

timestamp_t tes::engraving::secondsToTimestamp(double seconds)
{
    // 1.5 s gives 1,500,000 µs; fractions of a microsecond are dropped.
    return truncToInt64(seconds * 1000000.0);
}

timestamp_t tes::engraving::timestampFromUTick(const Score* score, int utick)
{
    const RepeatList* list = score ? score->repeatList() : nullptr;
    // Without a score or repeat list every tick maps to time 0.
    return list ? secondsToTimestamp(list->utick2utime(utick)) : 0;
}

int tes::engraving::utickFromTimestamp(const Score* score, timestamp_t timestamp)
{
    const RepeatList* list = score ? score->repeatList() : nullptr;
    if (!list) {
        return 0;
    }
    const float seconds = static_cast<float>(timestamp) / 1000000.f;
    return list->utime2utick(static_cast<double>(seconds));
}

namespace {
// The pause to leave out of a span that ends at a tick where the tempo map holds one. A
// section break's pause belongs to the pass that ends there: when a repeat segment with a
// pause of its own ends at the tick, only a span starting in such a segment leaves it out.
duration_t rcPauseToSubtract(const Score* score, int startUTick, int endTick)
{
    const TempoMap* tempo = score->tempomap();
    const double pause = tempo ? tempo->pauseSecs(endTick) : 0.0;
    // A pause within 1e-9 s of zero counts as none.
    if (std::fabs(pause) <= 1e-9) {
        return 0;
    }

    const RepeatList* list = score->repeatList();
    bool sectionBreakEndsHere = false;
    if (list) {
        for (const RepeatSegment* rs : *list) {
            // This compares a segment's score tick with endTick, which callers pass as a score
            // tick without the pass offset.
            if (rs->pause > 0.0 && rs->tick + rs->len() == endTick) {
                sectionBreakEndsHere = true;
                break;
            }
        }
    }
    if (!sectionBreakEndsHere) {
        return secondsToTimestamp(pause);
    }

    for (const RepeatSegment* rs : *list) {
        if (rs->utick <= startUTick && startUTick < rs->utick + rs->len()) {
            // The start is an unrolled tick, so the segment found is the pass the span starts in.
            // A start outside every segment leaves the pause in.
            return rs->pause > 0.0 ? secondsToTimestamp(pause) : 0;
        }
    }
    return 0;
}
}

duration_t tes::engraving::durationFromStartAndEndTick(const Score* score, int startTick, int endTick,
                                                       int tickPositionOffset)
{
    if (!score) {
        return 0;
    }
    const int u0 = startTick + tickPositionOffset;
    const int u1 = endTick + tickPositionOffset;
    const RepeatList* list = score->repeatList();
    const double t0 = list ? list->utick2utime(u0) : 0.0;
    const double t1 = list ? list->utick2utime(u1) : 0.0;
    const duration_t pause = rcPauseToSubtract(score, u0, endTick);
    // Each end is truncated to microseconds on its own before subtracting. With t0 = 1.0 s, t1 =
    // 1.5 s and no pause the result is 500,000.
    return secondsToTimestamp(t1) - (pause + secondsToTimestamp(t0));
}

TimestampAndDuration tes::engraving::timestampAndDurationFromStartAndDurationTicks(const Score* score, int startTick,
                                                                                   int durationTicks,
                                                                                   int tickPositionOffset)
{
    if (!score) {
        return {};
    }
    const int endTick = startTick + durationTicks;
    const int u0 = startTick + tickPositionOffset;
    const RepeatList* list = score->repeatList();
    const double t0 = list ? list->utick2utime(u0) : 0.0;
    const double t1 = list ? list->utick2utime(endTick + tickPositionOffset) : 0.0;
    const duration_t pause = rcPauseToSubtract(score, u0, endTick);
    const timestamp_t timestamp = secondsToTimestamp(t0);
    // The duration shares the truncated start, so timestamp plus duration equals the truncated end
    // less the pause.
    return { timestamp, secondsToTimestamp(t1) - (pause + timestamp) };
}

RenderingContext tes::engraving::buildRenderingCtx(const Chord* chord, int tickPositionOffset,
                                                   const ArticulationsProfilePtr& profile,
                                                   const PlaybackContextPtr& playbackCtx,
                                                   const ArticulationMap& commonArticulations)
{
    RenderingContext ctx;
    const Score* score = chord->score();
    const int tick = fractionToTicks(chord->tick());
    const int ticks = fractionToTicks(chord->actualTicks());

    const TimestampAndDuration span = timestampAndDurationFromStartAndDurationTicks(score, tick, ticks,
                                                                                   tickPositionOffset);
    ctx.nominalTimestamp = span.timestamp;
    ctx.nominalDuration = span.duration;
    // Tempo and metre are read at the score tick, which every pass shares; only the dynamic level
    // below uses the unrolled tick.
    ctx.beatsPerSecond = score->tempomap()->multipliedTempo(tick).val();
    ctx.timeSignatureFraction = score->sigmap()->timesig(tick).timesig();
    // Without a playback context the chord plays at the natural dynamic level.
    ctx.nominalDynamicLevel = playbackCtx ? playbackCtx->appliableDynamicLevel(chord->track(), tick + tickPositionOffset)
                              : kNaturalDynamicLevel;
    ctx.positionTick = tick;
    ctx.endTick = tick + ticks;
    ctx.durationTicks = ticks;
    ctx.positionTickOffset = tickPositionOffset;
    ctx.commonArticulations = commonArticulations;
    ctx.score = score;
    ctx.profile = profile;
    ctx.playbackContext = playbackCtx;
    return ctx;
}

// A note starts with the chord's timing, dynamic and common articulations, which renderers then
// change for each note or stroke.
NominalNoteCtx::NominalNoteCtx(const Note* note, const RenderingContext& ctx)
    : voiceIdx(note->voice()), staffIdx(note->staffIdx()), timestamp(ctx.nominalTimestamp),
    duration(ctx.nominalDuration), beatsPerSecond(ctx.beatsPerSecond), dynamicLevel(ctx.nominalDynamicLevel),
    userVelocityFraction(note->userVelocityFraction()),
    pitchLevel(notePitchLevel(note->playingTpc(), note->playingOctave(), note->playingTuning())), chordCtx(ctx),
    articulations(ctx.commonArticulations)
{
}

orva::mpe::NoteEvent tes::engraving::buildNoteEvent(const NominalNoteCtx& ctx, const ValuesCurve<short>& pitchCurve)
{
    return orva::mpe::NoteEvent(ctx.timestamp, ctx.duration, static_cast<voice_layer_idx_t>(ctx.voiceIdx),
                     static_cast<staff_layer_idx_t>(ctx.staffIdx), ctx.pitchLevel, ctx.dynamicLevel, ctx.articulations,
                     ctx.beatsPerSecond, ctx.userVelocityFraction, pitchCurve);
}

int tes::engraving::pitchClassFromTpc(int tpc)
{
    if (tpc < -8 || tpc > 40) {
        return -1;
    }
    // The remainder can be negative in C++, so 12 is added back: tpc 7 gives -49 % 12 = -1, then
    // 11.
    const int pc = (7 * (tpc - 14)) % 12;
    return pc < 0 ? pc + 12 : pc;
}

pitch_level_t tes::engraving::notePitchLevel(int playingTpc, int playingOctave, double playingTuning)
{
    const int pitchClass = pitchClassFromTpc(playingTpc);
    // Integer division groups tpcs in sevens: 6..12 give -1, 13..19 give 0, 20..26 give +1.
    const int alteration = (playingTpc + 8) / 7 - 3;
    const int natural = pitchClass - alteration;
    int correction = 0;
    // A natural below 0 means a raised pitch class wrapped to the next octave. Tpc 26 has pitch
    // class 0 and alteration +1, so its natural is -1 and the octave goes up by one. Tpc 7 has
    // pitch class 11 and alteration -1, so its natural is 12 and the octave goes down by one.
    if (natural < 0) {
        correction = 1;
    } else if (natural > 11) {
        correction = -1;
    }
    const int16_t level = static_cast<int16_t>(pitchClass * kPitchLevelStep + (playingOctave + correction) * 600);
    // Tuning is in cents, so 50 cents adds half of kPitchLevelStep to the level.
    return truncToInt16(static_cast<double>(level) + playingTuning / 100.0 * kPitchLevelStep);
}
