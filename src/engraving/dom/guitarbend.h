#pragma once

#include "sline.h"

namespace tes::engraving {
class Note;

class GuitarBend : public SLine
{
    OBJECT_ALLOCATOR(engraving, GuitarBend)

public:
    explicit GuitarBend(Note* parent);
    GuitarBend(const GuitarBend& other);
    GuitarBend& operator=(const GuitarBend&) = delete;

    GuitarBend* clone() const override;
};
}
