#pragma once

#include <cstdint>
#include <unordered_map>

#include "global/types/string.h"

namespace tes::engraving {
//! Internals of the compatibility MIDI rendering.
class CompatMidiRendererInternal
{
public:
    //! The options and results of one rendering.
    struct Context {
        //! What the renderer plays for a built-in articulation when the instrument
        //! has no MIDI data of its own for it.
        struct BuiltInArticulation {
            double velocityMultiplier = 1.0; // factor on the chord's velocity
            int32_t gateTime = 100;          // played length, percent of the written length
        };

        //! Keyed by the articulation's own name, compared exactly (case matters).
        static const std::unordered_map<orva::String, BuiltInArticulation> s_builtInArticulationsValues;
    };
};
}
