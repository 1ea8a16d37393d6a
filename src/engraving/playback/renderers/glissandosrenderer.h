#pragma once

#include "../renderingcontext.h"

namespace tes::engraving {
class Note;

//! A note that starts a glissando: a staircase of short notes, or one note whose pitch
//! curve slides.
class GlissandosRenderer
{
public:
    static void renderDiscreteGlissando(const Note* note, NominalNoteCtx& noteCtx, orva::mpe::PlaybackEventList& result);
    static void renderContinuousGlissando(const Note* note, NominalNoteCtx& noteCtx,
                                          orva::mpe::PlaybackEventList& result);
    //! One step of the first glissando that starts at the note; 0 when there is none.
    static orva::mpe::duration_t discreteGlissandoStepDuration(const Note* note, orva::mpe::duration_t duration);
};
}
