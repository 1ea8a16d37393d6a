#include "mmrestelementtypes.h"

namespace tes::engraving {
const std::unordered_set<ElementType> MMREST_CLONED_ANNOTATION_TYPES = {
    ElementType::TEMPO_TEXT,
    ElementType::REHEARSAL_MARK,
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
    ElementType::PLAY_COUNT_TEXT,
    ElementType::BREATH,
};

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
}
