#pragma once

#include "engravingitem.h"

namespace tes::engraving {
class Note;
class Rest;

class NoteDot : public EngravingItem
{
    OBJECT_ALLOCATOR(engraving, NoteDot)

public:
    explicit NoteDot(Note* parent);
    explicit NoteDot(Rest* parent);
    NoteDot(const NoteDot& other);
    NoteDot& operator=(const NoteDot&) = delete;

    NoteDot* clone() const override;
};
}
