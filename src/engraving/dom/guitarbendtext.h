#pragma once

#include "textbase.h"

namespace tes::engraving {

//! The text of a guitar bend segment ("full", "1/2"); generated, not edited as text.
class GuitarBendText : public TextBase
{
    OBJECT_ALLOCATOR(engraving, GuitarBendText)

public:
    explicit GuitarBendText(EngravingItem* parent);
    GuitarBendText(const GuitarBendText& other);
    GuitarBendText& operator=(const GuitarBendText&) = delete;

    GuitarBendText* clone() const override;

    bool isEditable() const override { return false; }
    bool positionRelativeToNoteheadRest() const override { return false; }
};
}
