#pragma once

#include "engravingitem.h"

namespace tes::engraving {
class Note;
class Rest;

//! An augmentation dot after a note or rest, adding half of its value.
class NoteDot : public EngravingItem
{
    OBJECT_ALLOCATOR(engraving, NoteDot)

public:
    explicit NoteDot(Note* parent);
    explicit NoteDot(Rest* parent);
    NoteDot(const NoteDot& other);
    NoteDot& operator=(const NoteDot&) = delete;

    NoteDot* clone() const override;
    EngravingItem* elementBase() const override { return parentItem(true); }

    //! The note the dot follows; null for a rest's dot.
    Note* note() const;
    double mag() const override;
};
}
