#pragma once

#include "engravingitem.h"

namespace tes::engraving {
class Measure;

class Spacer : public EngravingItem
{
    OBJECT_ALLOCATOR(engraving, Spacer)

public:
    explicit Spacer(Measure* parent);
    Spacer(const Spacer& other);
    Spacer& operator=(const Spacer&) = delete;

    Spacer* clone() const override;
};
}
