#pragma once

namespace orva::audio {
// The kind of sound source of a track; it follows from the track's resource type.
enum class AudioSourceType {
    Undefined = -1,
    Fluid = 0,
    Vsti = 1,
    OrvaSampler = 2,
};
}
