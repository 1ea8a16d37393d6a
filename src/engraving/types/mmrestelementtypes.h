#pragma once

#include <unordered_set>

#include "types.h"

// The annotation types that multimeasure-rest layout looks at when it gathers empty
// measures into one rest.
namespace tes::engraving {
// Copied onto the multimeasure rest from the shown staves of the gathered measures:
// the two breaking sets below and play-count texts.
extern const std::unordered_set<ElementType> MMREST_CLONED_ANNOTATION_TYPES;
// Always break the rest, even on a hidden staff.
extern const std::unordered_set<ElementType> MMREST_ALWAYS_BREAKING_TYPES;
// Break the rest when the annotation is a system item or its staff is shown.
extern const std::unordered_set<ElementType> MMREST_BREAKING_IF_SHOWN_TYPES;
}
