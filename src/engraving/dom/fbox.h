#pragma once

#include "vbox.h"

namespace tes::engraving {
class System;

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
