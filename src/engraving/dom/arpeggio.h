#pragma once

#include "engravingitem.h"

namespace tes::engraving {
class Chord;

class Arpeggio : public EngravingItem
{
    OBJECT_ALLOCATOR(engraving, Arpeggio)

public:
    Arpeggio(Chord* parent, ElementType type = ElementType::ARPEGGIO);
    Arpeggio(const Arpeggio& other);
    Arpeggio& operator=(const Arpeggio&) = delete;

    Arpeggio* clone() const override;
};
}
