#pragma once

#include "sline.h"

namespace tes::engraving {

//! A vibrato line: a wavy line over notes to play with vibrato.
class Vibrato : public SLine
{
    OBJECT_ALLOCATOR(engraving, Vibrato)

public:
    explicit Vibrato(EngravingItem* parent);
    Vibrato(const Vibrato& other);
    Vibrato& operator=(const Vibrato&) = delete;

    Vibrato* clone() const override;
};
}
