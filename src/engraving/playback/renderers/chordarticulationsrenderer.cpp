/*
 * Renders one chord from the articulations in its rendering context. doRender first looks for a
 * grace articulation and, if it finds one, renders the grace chords and the principal chord in
 * playing order. Every chord then goes through renderChord. There, the first articulation accepted
 * by the ornaments, tremolo or arpeggio renderer takes over the whole chord; otherwise the chord
 * is rendered note by note, with bend-chain notes sent to the bends renderer when the profile has
 * guitar bends.
 */
#include "chordarticulationsrenderer.h"

#include "engraving/dom/chord.h"
#include "engraving/dom/note.h"

#include "arpeggiorenderer.h"
#include "bendsrenderer.h"
#include "gracechordcontext.h"
#include "noterenderer.h"
#include "ornamentsrenderer.h"
#include "tremolorenderer.h"

using namespace orva::mpe;
using namespace tes::engraving;

namespace {
bool carIsGraceType(ArticulationType type)
{
    return type == ArticulationType::PreAppoggiatura || type == ArticulationType::PostAppoggiatura
           || type == ArticulationType::Acciaccatura;
}
}

const ArticulationTypeUnorderedSet& ChordArticulationsRenderer::supportedTypes()
{
    // Built once, on the first call, as the union of the three grace types and the types of the
    // ornaments, tremolo and arpeggio renderers.
    static const ArticulationTypeUnorderedSet s_types = []() {
        ArticulationTypeUnorderedSet types = { ArticulationType::PreAppoggiatura, ArticulationType::PostAppoggiatura,
                                               ArticulationType::Acciaccatura };
        types.insert(OrnamentsRenderer::supportedTypes().begin(), OrnamentsRenderer::supportedTypes().end());
        types.insert(TremoloRenderer::supportedTypes().begin(), TremoloRenderer::supportedTypes().end());
        types.insert(ArpeggioRenderer::supportedTypes().begin(), ArpeggioRenderer::supportedTypes().end());
        return types;
    }();
    return s_types;
}

void ChordArticulationsRenderer::doRender(const EngravingItem* item, ArticulationType, const RenderingContext& ctx,
                                          PlaybackEventList& result)
{
    ON_ASSERT_FAILED(item->isChord()) {
        return;
    }
    const Chord* chord = static_cast<const Chord*>(item);
    // The first grace type found decides, and the method returns after it, so renderChord is not
    // reached a second time.
    for (const auto& entry : ctx.commonArticulations) {
        if (carIsGraceType(entry.first)) {
            renderChordWithGraceChords(chord, entry.first, ctx, result);
            return;
        }
    }
    renderChord(chord, ctx, result);
}

void ChordArticulationsRenderer::renderChordWithGraceChords(const Chord* chord, ArticulationType graceType,
                                                            const RenderingContext& ctx, PlaybackEventList& result)
{
    const GraceChordCtx graceCtx = GraceChordCtx::buildCtx(chord, graceType, ctx);
    // A post-appoggiatura follows its principal, so the principal is rendered first; the other
    // grace types come before it.
    if (graceType == ArticulationType::PostAppoggiatura) {
        renderChord(chord, graceCtx.principalChordCtx, result);
        for (const auto& [graceChord, graceChordCtx] : graceCtx.graceChordCtxList) {
            renderChord(graceChord, graceChordCtx, result);
        }
        return;
    }
    for (const auto& [graceChord, graceChordCtx] : graceCtx.graceChordCtxList) {
        renderChord(graceChord, graceChordCtx, result);
    }
    renderChord(chord, graceCtx.principalChordCtx, result);
}

void ChordArticulationsRenderer::renderChord(const Chord* chord, const RenderingContext& ctx, PlaybackEventList& result)
{
    if (renderChordArticulations(chord, ctx, result)) {
        return;
    }
    // Bend chains are considered only when a profile exists and contains guitar bends; otherwise
    // every note goes to the note renderer.
    const bool withBends = ctx.profile && ctx.profile->contains(ArticulationType::GuitarBend);
    for (const Note* note : chord->notes()) {
        if (withBends && BendsRenderer::isMultibendPart(note)) {
            BendsRenderer::render(note, ctx, result);
        } else {
            NoteRenderer::render(note, ctx, result);
        }
    }
}

bool ChordArticulationsRenderer::renderChordArticulations(const Chord* chord, const RenderingContext& ctx,
                                                          PlaybackEventList& result)
{
    for (const auto& entry : ctx.commonArticulations) {
        const ArticulationType type = entry.first;
        // For each articulation, ornaments are checked before tremolo and tremolo before arpeggio;
        // the first match renders the whole chord, and any further articulations are ignored.
        if (RenderBase<OrnamentsRenderer>::isAbleToRender(type)) {
            RenderBase<OrnamentsRenderer>::render(chord, type, ctx, result);
            return true;
        }
        if (RenderBase<TremoloRenderer>::isAbleToRender(type)) {
            RenderBase<TremoloRenderer>::render(chord, type, ctx, result);
            return true;
        }
        if (RenderBase<ArpeggioRenderer>::isAbleToRender(type)) {
            RenderBase<ArpeggioRenderer>::render(chord, type, ctx, result);
            return true;
        }
    }
    return false;
}
