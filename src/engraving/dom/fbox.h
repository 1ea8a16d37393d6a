#pragma once

#include "vbox.h"

namespace tes::engraving {
class System;

//! A fret-diagram frame: a frame listing the chord diagrams used in the score.
class FBox : public VBox
{
    OBJECT_ALLOCATOR(engraving, FBox)

public:
    explicit FBox(System* parent);
    FBox(const FBox& other);
    FBox& operator=(const FBox&) = delete;

    FBox* clone() const override;
};
}
