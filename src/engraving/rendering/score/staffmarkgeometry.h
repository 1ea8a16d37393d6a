// The measures of the marks on a staff that are not music (spacers, staff type changes), in
// staff spaces: the score layout, the painter and the single-item layout read them here.
#pragma once

namespace tes::engraving::rendering::score {
// A spacer's box reaches this far past its lines, so it can be grabbed.
inline constexpr double kSpacerGrabMargin = 0.4;
// A spacer without a measure (a palette cell) is drawn at most this tall.
inline constexpr double kDetachedSpacerMaxHeight = 4.0;
// A staff type change mark is a square this wide.
inline constexpr double kStaffTypeChangeSize = 2.5;
}
