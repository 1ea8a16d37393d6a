#pragma once

// Checked downcasts of score items by their element type, for the playback code.

#include "engraving/dom/engravingobject.h"

namespace tes::engraving::playbackcast {
//! The item as T when it is of the type, else null.
template<typename T>
const T* as(const EngravingObject* item, ElementType type)
{
    return item && item->type() == type ? static_cast<const T*>(item) : nullptr;
}

inline bool is(const EngravingObject* item, ElementType type)
{
    return item && item->type() == type;
}

//! Articulation symbols, ornaments and tapping.
inline bool isArticulationFamily(const EngravingObject* item)
{
    return is(item, ElementType::ARTICULATION) || is(item, ElementType::ORNAMENT) || is(item, ElementType::TAPPING);
}
}
