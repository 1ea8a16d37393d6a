#pragma once

#include "engravingitem.h"

namespace tes::engraving {

class Spanner : public EngravingItem
{
public:
    Spanner(const ElementType& type, EngravingItem* parent, ElementFlags f = 0);
    Spanner(const Spanner& other);
    Spanner& operator=(const Spanner&) = delete;

    enum class Anchor : uint8_t {
        SEGMENT = 0,
        MEASURE = 1,
        CHORD = 2,
        NOTE = 3,
    };
};
}
