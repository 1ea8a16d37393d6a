#pragma once

// Constants read across the engraving library and its users.

#include <unordered_set>

#include "global/types/string.h"

#include "types.h"

namespace tes::engraving {
//! The articulation code of ordinary playing, the technique a "natural" or "open" mark returns to.
inline const orva::String kOrdinaryPlayingTechniqueCode(u"ordinary_technique");

//! A note or a rest: what note input starts from.
inline const std::unordered_set<ElementType> kNoteOrRestTypes { ElementType::NOTE, ElementType::REST };
}
