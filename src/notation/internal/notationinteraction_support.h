#pragma once

// Small helpers shared by the files of NotationInteraction (see the map in notationinteraction.h).

#include "engraving/dom/engravingobject.h"
#include "engraving/dom/quenor.h"
#include "global/types/translatablestring.h"

namespace tes::notation::interaction {
//! The name of an undoable command as the undo history shows it (n: the count of plural forms).
inline orva::TranslatableString commandName(const char* text, int n = -1)
{
    return orva::TranslatableString("undoableAction", text, nullptr, n);
}

//! The track of voice 1 of the staff that holds the track (no track stays no track).
inline engraving::track_idx_t staffTrackOf(engraving::track_idx_t track)
{
    return track == orva::nidx ? orva::nidx : track - track % engraving::kVoices;
}

//! Reports an editing error to the user as the score's last error (not a warning).
inline void setLastError(engraving::TsError error)
{
    engraving::Quenor::_error = error;
    engraving::Quenor::_errorIsWarning = false;
}
}
