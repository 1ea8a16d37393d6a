#pragma once

#include <list>

#include "global/allocator.h"

namespace tes::engraving {
class EngravingObject;

//! The shared list of an object's linked copies in the master score and its parts.
//! Every member points to the same list; the list goes when fewer than two remain.
class LinkedObjects : public std::list<EngravingObject*>
{
    OBJECT_ALLOCATOR(engraving, LinkedObjects)

public:
    LinkedObjects() = default;

    bool contains(const EngravingObject* o) const;
    //! The copy the others follow (see the source for the priority rules);
    //! null for an empty list.
    EngravingObject* mainElement();
};
}
