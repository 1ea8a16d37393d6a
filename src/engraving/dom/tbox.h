#pragma once

#include "vbox.h"

namespace tes::engraving {
class System;

//! A text frame: a frame holding a text block between systems.
class TBox : public VBox
{
    OBJECT_ALLOCATOR(engraving, TBox)

public:
    explicit TBox(System* parent);
    TBox(const TBox& other);
    TBox& operator=(const TBox&) = delete;

    TBox* clone() const override;
};
}
