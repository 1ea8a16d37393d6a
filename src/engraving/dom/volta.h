#pragma once

#include "textlinebase.h"

namespace tes::engraving {

//! A volta bracket: a first or second ending over the measures played on one pass of a repeat.
class Volta : public TextLineBase
{
    OBJECT_ALLOCATOR(engraving, Volta)

public:
    explicit Volta(EngravingItem* parent);
    Volta(const Volta& other);
    Volta& operator=(const Volta&) = delete;

    Volta* clone() const override;

    enum class Type : signed char {
        OPEN = 0,
        CLOSED = 1,
    };
};
}
