#pragma once

namespace tes::engraving::rendering {
//! The options every drawing routine receives.
struct PaintOptions {
    //! Painting for print or export: default-coloured items ink black, no selection or
    //! voice colours, hidden items and screen-only aids stay out.
    bool forPrint = false;
    //! Screen only: unselected visible items take the inverted colour.
    bool colorsInverted = false;
};
}
