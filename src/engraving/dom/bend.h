#pragma once

#include "engravingitem.h"

namespace tes::engraving {
class Note;

class Bend : public EngravingItem
{
    OBJECT_ALLOCATOR(engraving, Bend)

public:
    explicit Bend(Note* parent);
    Bend(const Bend& other);
    Bend& operator=(const Bend&) = delete;

    Bend* clone() const override;
};
}
