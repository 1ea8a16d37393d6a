#pragma once

#include "textbase.h"

namespace tes::engraving {
class Segment;

//! A sticking mark for drums under a note, such as "R" or "L" for the hand to use.
class Sticking : public TextBase
{
    OBJECT_ALLOCATOR(engraving, Sticking)

public:
    explicit Sticking(Segment* parent);
    Sticking(const Sticking& other);
    Sticking& operator=(const Sticking&) = delete;

    Sticking* clone() const override;

    PropertyValue propertyDefault(Pid id) const override;
    bool isEditAllowed(EditData& ed) const override;
    bool positionRelativeToNoteheadRest() const override { return true; }
};
}
