#pragma once

#include "tie.h"

namespace tes::engraving {
class Note;

class PartialTie : public Tie
{
    OBJECT_ALLOCATOR(engraving, PartialTie)

public:
    explicit PartialTie(Note* parent);
    PartialTie(const PartialTie& other);
    PartialTie& operator=(const PartialTie&) = delete;

    PartialTie* clone() const override;
};
}
