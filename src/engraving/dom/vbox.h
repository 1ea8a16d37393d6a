#pragma once

#include "box.h"

namespace tes::engraving {
class System;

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
