#pragma once

#include "engravingitem.h"

namespace tes::engraving {

//! A fermata (pause) over or under a note, rest or bar line: the note is held longer than written.
class Fermata : public EngravingItem
{
    OBJECT_ALLOCATOR(engraving, Fermata)

public:
    explicit Fermata(EngravingItem* parent);
    Fermata(const Fermata& other);
    Fermata& operator=(const Fermata&) = delete;

    Fermata* clone() const override;
};
}
