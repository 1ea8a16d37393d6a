#pragma once

#include "bsymbol.h"

namespace tes::engraving {

//! A picture placed on the score, such as a logo or an illustration.
class Image : public BSymbol
{
    OBJECT_ALLOCATOR(engraving, Image)

public:
    explicit Image(EngravingItem* parent);
    Image(const Image& other);
    Image& operator=(const Image&) = delete;

    Image* clone() const override;
};
}
