#pragma once

#include <cstdint>

namespace tes::engraving {
//! The swing or dotted feel a triplet-feel mark asks for.
enum class TripletFeelType : uint8_t {
    NONE = 0,
    TRIPLET_8TH,
    TRIPLET_16TH,
    DOTTED_8TH,
    DOTTED_16TH,
    SCOTTISH_8TH,
    SCOTTISH_16TH,
};
}
