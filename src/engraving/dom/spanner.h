#pragma once

#include "engravingitem.h"

namespace tes::engraving {

//! The base of items that run from one point of the music to another, such as slurs, hairpins and
//! lines.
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
