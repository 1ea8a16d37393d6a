#pragma once

#include "box.h"

namespace tes::engraving {
class System;

//! A vertical frame: a frame between systems, holding titles, text or space.
class VBox : public Box
{
    OBJECT_ALLOCATOR(engraving, VBox)

public:
    explicit VBox(System* parent);
    VBox(const ElementType& type, System* parent);
    VBox(const VBox& other);
    VBox& operator=(const VBox&) = delete;

    VBox* clone() const override;
};
}
