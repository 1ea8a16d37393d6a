#pragma once

#include "textbase.h"

namespace tes::engraving {
class Note;

//! A fingering number or letter next to a note (a finger, string or hand to use).
class Fingering : public TextBase
{
    OBJECT_ALLOCATOR(engraving, Fingering)

public:
    Fingering(Note* parent, TextStyleType tid, ElementFlags ef = ElementFlag::ON_STAFF);
    Fingering(Note* parent, ElementFlags ef = ElementFlag::ON_STAFF);
    Fingering(const Fingering& other);
    Fingering& operator=(const Fingering&) = delete;

    Fingering* clone() const override;
};
}
