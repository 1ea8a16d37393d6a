#pragma once

#include <vector>

#include "layoutcontext.h"

namespace tes::engraving {
class Chord;
}

namespace tes::engraving::rendering::score {
class AccidentalsLayout
{
public:
    //! Arranges the accidentals of all notes of the chords in columns left of the heads.
    static void layoutAccidentals(const std::vector<Chord*>& chords, LayoutContext& ctx);
};
}
