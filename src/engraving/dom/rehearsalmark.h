#pragma once

#include "textbase.h"

namespace tes::engraving {
class Segment;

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
