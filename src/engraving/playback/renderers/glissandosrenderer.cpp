/*
 * Turns a note that starts a glissando into playback events: a discrete glissando becomes one
 * short note per semitone step, and a continuous one stays a single event built from the note's
 * context. Both the step renderer and the step-duration query read the step list through
 * grGlissandoSteps. Because they read it the same way, a tied predecessor can lengthen itself by
 * exactly the one step that the tied-into note then skips.
 */
#include "glissandosrenderer.h"

#include <vector>

#include "engraving/dom/glissando.h"
#include "engraving/dom/note.h"

#include "../itemcasts.h"

using namespace orva::mpe;
using namespace tes::engraving;

namespace {
// The semitone steps of the first glissando that starts at the note.
bool grGlissandoSteps(const Note* note, std::vector<int>& steps)
{
    for (const Spanner* spanner : note->spannerFor()) {
        if (playbackcast::is(spanner, ElementType::GLISSANDO)) {
            // A failed lookup and an empty step list both give false, so callers may divide by
            // steps.size() without a zero check.
            return Glissando::pitchSteps(spanner, steps) && !steps.empty();
        }
    }
    return false;
}
}

duration_t GlissandosRenderer::discreteGlissandoStepDuration(const Note* note, duration_t duration)
{
    std::vector<int> steps;
    if (!grGlissandoSteps(note, steps)) {
        return 0;
    }
    // The duration is split evenly between the steps: 1,000,000 over 4 steps gives 250,000 per
    // step.
    return truncToInt64(static_cast<float>(duration) / static_cast<float>(steps.size()));
}

void GlissandosRenderer::renderDiscreteGlissando(const Note* note, NominalNoteCtx& noteCtx, PlaybackEventList& result)
{
    std::vector<int> steps;
    if (!grGlissandoSteps(note, steps)) {
        return;
    }
    const size_t count = steps.size();
    // The step length is kept as a float so later timestamps do not pile up truncation: 900,000
    // over 3 steps gives 300,000.
    const float step = static_cast<float>(noteCtx.duration) / static_cast<float>(count);

    size_t first = 0;
    if (note->tieBack()) {
        // The note tied into plays the first step.
        if (ArticulationAppliedData* data = noteCtx.articulations.findMutable(ArticulationType::DiscreteGlissando)) {
            // The articulation's start moves later by one step and its length shrinks by one step,
            // so the occupied ranges set below are measured against only the part this note plays.
            data->meta.timestamp = truncToInt64(static_cast<float>(data->meta.timestamp) + step);
            data->meta.overallDuration = truncToInt64(static_cast<float>(data->meta.overallDuration) - step);
        }
        // Step 0 was already added to the tied predecessor's duration in renderNormalTie, so it is
        // not emitted again here.
        first = 1;
    }

    const RenderingContext& chordCtx = noteCtx.chordCtx;
    for (size_t i = first; i < count; ++i) {
        NominalNoteCtx stepCtx = noteCtx;
        // The step starts at note start plus i times step: with a start of 0, a step of 300,000
        // and i = 2, it starts at 600,000.
        stepCtx.timestamp = truncToInt64(std::fmaf(static_cast<float>(i), step, static_cast<float>(noteCtx.timestamp)));
        stepCtx.duration = truncToInt64(step);
        // The step's semitone count is scaled by kPitchLevelStep and added to the note's own pitch
        // level.
        stepCtx.pitchLevel = static_cast<pitch_level_t>(noteCtx.pitchLevel + steps[i] * kPitchLevelStep);
        if (chordCtx.playbackContext) {
            // Each step takes the dynamic that applies at its own tick, not the dynamic at the
            // note's start.
            stepCtx.dynamicLevel = chordCtx.playbackContext->appliableDynamicLevel(
                note->track(), utickFromTimestamp(chordCtx.score, stepCtx.timestamp));
        }
        if (!stepCtx.articulations.empty()) {
            const auto it = stepCtx.articulations.find(ArticulationType::DiscreteGlissando);
            if (it != stepCtx.articulations.end()) {
                const ArticulationMeta& meta = it->second.meta;
                const float overall = static_cast<float>(meta.overallDuration);
                // The range is in ten-thousandths of the articulation's length: a step from
                // 300,000 to 600,000 of a 900,000 articulation gives 3333 to 6666.
                const float from = static_cast<float>(stepCtx.timestamp - meta.timestamp) / overall * 10000.f;
                const float to = static_cast<float>(stepCtx.timestamp + stepCtx.duration - meta.timestamp) / overall
                                 * 10000.f;
                stepCtx.articulations.updateOccupiedRange(ArticulationType::DiscreteGlissando, truncToInt16(from),
                                                          truncToInt16(to));
            }
        }
        result.emplace_back(buildNoteEvent(stepCtx));
    }
}

void GlissandosRenderer::renderContinuousGlissando(const Note*, NominalNoteCtx& noteCtx, PlaybackEventList& result)
{
    // The note's event is built from its context unchanged, as a single event.
    result.emplace_back(buildNoteEvent(noteCtx));
}
