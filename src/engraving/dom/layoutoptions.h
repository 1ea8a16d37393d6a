#pragma once

#include "engraving/types/types.h"

namespace tes::engraving {
//! The layout options of a score: which driver lays it out and whether frames take part.
struct LayoutOptions {
    LayoutMode mode = LayoutMode::PAGE;
    //! When false, frames are skipped: the measure cursor goes from measure to measure.
    bool showVerticalFrames = true;
};
}
