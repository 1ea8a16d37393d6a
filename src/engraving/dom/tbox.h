#pragma once

#include "vbox.h"

namespace tes::engraving {
class System;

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
