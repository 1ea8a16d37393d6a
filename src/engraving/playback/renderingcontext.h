#pragma once

// The description of one chord that every renderer and articulation parser receives:
// where it sits in score ticks and in performance time, the tempo, metre and dynamic level
// there, the articulations of the whole chord and the services the renderers use. The
// note context adds what belongs to one note. Also the tick-to-time conversions and the
// pitch levels of spelled notes.

#include <cstdint>

#include "global/mpe/events.h"

#include "engraving/dom/sig.h"
#include "engraving/types/fraction.h"

#include "playbackcontext.h"

namespace tes::engraving {
class Chord;
class Note;
class Score;

struct RenderingContext {
    orva::mpe::timestamp_t nominalTimestamp = 0;
    orva::mpe::duration_t nominalDuration = 0;
    orva::mpe::dynamic_level_t nominalDynamicLevel = orva::mpe::kNaturalDynamicLevel;
    int positionTick = 0;
    int endTick = 0;
    int durationTicks = 0;
    //! Added to a score tick to get the unrolled tick of the repeat pass being rendered.
    int positionTickOffset = 0;
    //! Quarter notes per second, the tempo map's multiplier applied.
    double beatsPerSecond = 0.0;
    TimeSigFrac timeSignatureFraction;
    orva::mpe::ArticulationMap commonArticulations;
    const Score* score = nullptr;
    orva::mpe::ArticulationsProfilePtr profile;
    PlaybackContextPtr playbackContext;

    bool isValid() const
    {
        return score && profile && playbackContext && beatsPerSecond > 0.0 && nominalDuration > 0 && durationTicks > 0;
    }
};

//! One note of a chord.
struct NominalNoteCtx {
    size_t voiceIdx = 0;
    size_t staffIdx = 0;
    orva::mpe::timestamp_t timestamp = 0;
    orva::mpe::duration_t duration = 0;
    double beatsPerSecond = 0.0;
    orva::mpe::dynamic_level_t dynamicLevel = orva::mpe::kNaturalDynamicLevel;
    float userVelocityFraction = 0.f;
    orva::mpe::pitch_level_t pitchLevel = 0;
    RenderingContext chordCtx;
    orva::mpe::ArticulationMap articulations;

    NominalNoteCtx(const Note* note, const RenderingContext& ctx);
};

//! A note event made from a note context, with the given pitch curve.
orva::mpe::NoteEvent buildNoteEvent(const NominalNoteCtx& ctx,
                                    const orva::mpe::ValuesCurve<short>& pitchCurve = orva::mpe::ValuesCurve<short>());

//! A fraction in ticks, 1920 per whole note rounded half away from zero; -1/1 gives -1.
int fractionToTicks(const Fraction& f);

//! Seconds of the unrolled score in whole microseconds, truncated.
orva::mpe::timestamp_t secondsToTimestamp(double seconds);
//! The performance time of an unrolled tick through the score's current repeat list.
orva::mpe::timestamp_t timestampFromUTick(const Score* score, int utick);
//! The unrolled tick at a timestamp; the seconds are taken in single precision.
int utickFromTimestamp(const Score* score, orva::mpe::timestamp_t timestamp);

RenderingContext buildRenderingCtx(const Chord* chord, int tickPositionOffset,
                                   const orva::mpe::ArticulationsProfilePtr& profile,
                                   const PlaybackContextPtr& playbackCtx,
                                   const orva::mpe::ArticulationMap& commonArticulations = orva::mpe::ArticulationMap());

//! The span of [start, start + ticks) at the repeat pass of the offset, less a pause that
//! the tempo map holds at its end.
orva::mpe::TimestampAndDuration timestampAndDurationFromStartAndDurationTicks(const Score* score, int startTick,
                                                                              int durationTicks, int tickPositionOffset);
orva::mpe::duration_t durationFromStartAndEndTick(const Score* score, int startTick, int endTick, int tickPositionOffset);

//! 0..11 for the tonal pitch classes -8..40, else -1.
int pitchClassFromTpc(int tpc);
//! 50 per semitone and 600 per octave, C4 at 2400; the octave of a sharpened B or a
//! flattened C is corrected to that of the sounding pitch.
orva::mpe::pitch_level_t notePitchLevel(int playingTpc, int playingOctave, double playingTuning);
}
