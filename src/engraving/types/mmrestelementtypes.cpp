#include "mmrestelementtypes.h"

namespace tes::engraving {
// The two breaking sets come first: the cloned set is built from them when this
// file's globals are initialised, in the order they are defined.
const std::unordered_set<ElementType> MMREST_ALWAYS_BREAKING_TYPES = {
    ElementType::TEMPO_TEXT,
    ElementType::REHEARSAL_MARK,
};

const std::unordered_set<ElementType> MMREST_BREAKING_IF_SHOWN_TYPES = {
    ElementType::HARMONY,
    ElementType::STAFF_TEXT,
    ElementType::EXPRESSION,
    ElementType::DYNAMIC,
    ElementType::SYSTEM_TEXT,
    ElementType::TRIPLET_FEEL,
    ElementType::PLAYTECH_ANNOTATION,
    ElementType::CAPO,
    ElementType::INSTRUMENT_CHANGE,
    ElementType::STRING_TUNINGS,
    ElementType::SYMBOL,
    ElementType::FRET_DIAGRAM,
    ElementType::HARP_DIAGRAM,
    ElementType::BREATH,
};

const std::unordered_set<ElementType> MMREST_CLONED_ANNOTATION_TYPES = [] {
    std::unordered_set<ElementType> cloned = MMREST_ALWAYS_BREAKING_TYPES;
    cloned.insert(MMREST_BREAKING_IF_SHOWN_TYPES.begin(), MMREST_BREAKING_IF_SHOWN_TYPES.end());
    // A play-count text is copied onto the rest but never breaks it.
    cloned.insert(ElementType::PLAY_COUNT_TEXT);
    return cloned;
}();
}
