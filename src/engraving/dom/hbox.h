#pragma once

#include "box.h"

namespace tes::engraving {
class System;

//! A horizontal frame: an empty space of given width within a system.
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
