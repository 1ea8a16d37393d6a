#pragma once

#include <utility>

#include "../renderingcontext.h"

namespace tes::engraving {
class Note;
class RepeatSegment;

//! One note of a chord: whether it sounds (a note that only continues a tie does not), the
//! notes tied to it folded in (also across repeats), swing, glissandos; then its event.
class NoteRenderer
{
public:
    static void render(const Note* note, const RenderingContext& ctx, orva::mpe::PlaybackEventList& result);
    static bool shouldRender(const Note* note, const RenderingContext& ctx, const orva::mpe::ArticulationMap& map);

    static void renderNormalTie(const Note* note, NominalNoteCtx& noteCtx);
    static void renderPartialTie(const Note* note, NominalNoteCtx& noteCtx);
    static void addTiedNote(const NominalNoteCtx& tiedNoteCtx, NominalNoteCtx& noteCtx);
    //! Each articulation's share of the extended note, measured from the note's own start.
    static void updateArticulationBoundaries(orva::mpe::timestamp_t noteTimestamp, orva::mpe::duration_t noteDuration,
                                             orva::mpe::ArticulationMap& map);
    static void applySwingIfNeed(const Note* note, NominalNoteCtx& noteCtx);
    static NominalNoteCtx buildNominalNoteCtx(const Note* note, const RenderingContext& ctx);
};

//! The note of the next repeat pass that continues a tie from the note, with its pass.
std::pair<const RepeatSegment*, const Note*> findIncomingNoteInNextRepeat(const Note* note, const RenderingContext& ctx);
//! The note of the previous repeat pass whose tie the note continues, with its pass.
std::pair<const RepeatSegment*, const Note*> findOutgoingNoteInPreviousRepeat(const Note* note,
                                                                              const RenderingContext& ctx);
}
