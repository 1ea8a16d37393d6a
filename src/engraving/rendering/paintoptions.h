#pragma once

namespace tes::engraving::rendering {
//! The options every drawing routine receives.
struct PaintOptions {
    bool forPrint = false;
    bool colorsInverted = false;
};
}
