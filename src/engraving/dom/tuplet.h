#pragma once

#include "durationelement.h"

namespace tes::engraving {
class Measure;

//! A tuplet: notes that together take the time of another number of notes, such as a triplet.
class Tuplet : public DurationElement
{
    OBJECT_ALLOCATOR(engraving, Tuplet)

public:
    explicit Tuplet(Measure* parent);
    Tuplet(const Tuplet& other);
    Tuplet& operator=(const Tuplet&) = delete;

    Tuplet* clone() const override;
};
}
