#pragma once

#include "textbase.h"

namespace tes::engraving {
class Segment;

//! A rehearsal mark: a boxed letter or number naming a place in the score.
class RehearsalMark : public TextBase
{
    OBJECT_ALLOCATOR(engraving, RehearsalMark)

public:
    explicit RehearsalMark(Segment* parent);
    RehearsalMark(const RehearsalMark& other);
    RehearsalMark& operator=(const RehearsalMark&) = delete;

    RehearsalMark* clone() const override;
};
}
