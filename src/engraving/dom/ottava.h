#pragma once

#include <array>

#include "textlinebase.h"

namespace tes::engraving {

enum class OttavaType : uint8_t {
    OTTAVA_8VA,
    OTTAVA_8VB,
    OTTAVA_15MA,
    OTTAVA_15MB,
    OTTAVA_22MA,
    OTTAVA_22MB,
};

//! An ottava line ("8va", "15mb" and so on): the notes under it sound one or two octaves higher or
//! lower.
class Ottava : public TextLineBase
{
    OBJECT_ALLOCATOR(engraving, Ottava)

public:
    explicit Ottava(EngravingItem* parent);
    Ottava(const Ottava& other);
    Ottava& operator=(const Ottava&) = delete;

    Ottava* clone() const override;

    struct OttavaDefault {
        OttavaType type;
        int shift;
        const char* name;
    };
    //! One row per ottava type, in type order.
    static const std::array<OttavaDefault, 6> ottavaDefault;
};
}
