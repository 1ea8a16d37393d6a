#pragma once

#include "engravingitem.h"

namespace tes::engraving {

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
