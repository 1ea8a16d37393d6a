#pragma once

#include "engravingitem.h"

namespace tes::engraving {
class Chord;

//! A wavy line (or bracket) before a chord telling the player to roll its notes one after another.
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
