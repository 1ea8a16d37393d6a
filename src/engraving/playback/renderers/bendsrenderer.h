/*
 * Declares the stateless renderer that merges a chain of bent and tied notes into one note event
 * with a pitch curve, along with its helpers for each bend kind and for building the curve.
 */
#pragma once

#include <map>

#include "renderbase.h"

namespace tes::engraving {
class GuitarBend;
class Note;
struct GraceChordCtx;

//! A chain of notes joined by bends and ties as one note event whose pitch curve moves
//! from note to note.
class BendsRenderer
{
public:
    // Where a bend happens within its note, as shares of the note's length from 0 to 1: the pitch
    // leaves at startFactor, reaches the bend at targetFactor and, for a dip, is back by
    // endFactor. The defaults span the whole note.
    struct BendTimeFactors {
        float startFactor = 0.f;
        float targetFactor = 1.f;
        float endFactor = 1.f;
    };
    using BendTimeFactorMap = std::map<orva::mpe::timestamp_t, BendTimeFactors>;
    using PitchPoints = std::vector<std::pair<orva::mpe::timestamp_t, int16_t> >;

    // True when the note takes part in a bend chain, directly or through its ties.
    static bool isMultibendPart(const Note* note);
    static void render(const Note* note, const RenderingContext& ctx, orva::mpe::PlaybackEventList& result);

    // Walks the chain from the given note and appends at most one merged event.
    static void renderMultibend(const Note* note, const RenderingContext& ctx, orva::mpe::PlaybackEventList& result);
    static RenderingContext buildRenderingContext(const Note* note, const RenderingContext& ctx);
    static void renderNote(const Note* note, const RenderingContext& ctx, orva::mpe::PlaybackEventList& result);
    static void renderSlightBend(const Note* note, const GuitarBend* bend, const RenderingContext& ctx,
                                 orva::mpe::PlaybackEventList& result);
    static void renderDip(const Note* note, const GuitarBend* bend, const RenderingContext& ctx,
                          orva::mpe::PlaybackEventList& result);
    static void renderScoop(const Note* note, const GuitarBend* bend, const RenderingContext& ctx,
                            orva::mpe::PlaybackEventList& result);
    static BendTimeFactors timeFactors(const GuitarBend* bend);
    static orva::mpe::NoteEvent buildBendEvent(const Note* note, const RenderingContext& ctx,
                                               const orva::mpe::PlaybackEventList& bendNoteEvents,
                                               const BendTimeFactorMap& factorsMap);
    // Turns (time, pitch offset) points into a curve keyed by share of the duration.
    static orva::mpe::ValuesCurve<short> buildPitchCurve(orva::mpe::timestamp_t timestamp,
                                                         orva::mpe::duration_t duration, const PitchPoints& points,
                                                         const BendTimeFactorMap& factorsMap);
    static void renderGraceNote(const Note* note, const GraceChordCtx& graceCtx, orva::mpe::PlaybackEventList& result);
};
}
