#pragma once

#include "global/types/geometry.h"

#include "engraving/dom/engravingobject.h"

namespace tes::notation {
// Item type tests and downcasts by the item's own type tag.
inline bool isType(const engraving::EngravingObject* e, engraving::ElementType t)
{
    return e && e->type() == t;
}

template<class T>
T* itemCast(engraving::EngravingObject* e)
{
    return static_cast<T*>(e);
}

template<class T>
const T* itemCast(const engraving::EngravingObject* e)
{
    return static_cast<const T*>(e);
}


using orva::finiteOrZero;
}
