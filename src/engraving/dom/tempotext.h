#pragma once

#include "textbase.h"

namespace tes::engraving {
class Segment;

//! A tempo marking such as "Allegro" or a metronome mark over the staff.
class TempoText : public TextBase
{
    OBJECT_ALLOCATOR(engraving, TempoText)

public:
    explicit TempoText(Segment* parent);
    TempoText(const TempoText& other);
    TempoText& operator=(const TempoText&) = delete;

    TempoText* clone() const override;
};
}
