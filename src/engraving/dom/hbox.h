#pragma once

#include "box.h"

namespace tes::engraving {
class System;

class HBox : public Box
{
    OBJECT_ALLOCATOR(engraving, HBox)

public:
    explicit HBox(System* parent);
    HBox(const HBox& other);
    HBox& operator=(const HBox&) = delete;

    HBox* clone() const override;
};
}
