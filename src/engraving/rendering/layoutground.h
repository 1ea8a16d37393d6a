// The ground layout and painting stand on: the units they measure in, the one tolerance below
// which a length counts as none, and guards against values that are not numbers.
//
// Lengths in the layout are in staff spaces unless a name says points; a style value in spaces
// becomes points by multiplying with the staff's spatium. Every source of score layout, of the
// single-item layout and of painting takes these from here and defines none of them again
// (tools/check-layout-ground.sh fails on a second definition).
#pragma once

#include <cmath>

#include "global/types/geometry.h"

namespace tes::engraving::rendering {
// A quarter of a staff space: beams, tremolo strokes and stems snap to quarter spaces.
inline constexpr double kQuarterSpace = 0.25;

// A length, a distance or a difference within this of zero is none: far below anything a
// page shows (a billionth of a point or space), far above the rounding of a sum of positions.
inline constexpr double kLayoutTolerance = 1e-9;

// A value read from a style, a file or an earlier pass that is not a finite number counts as
// zero, so one bad value cannot spread through a system's positions. (Points and rectangles
// need no guard: their coordinates are made finite as they are set.)
inline double finiteOrZero(double v) noexcept
{
    return orva::finiteOrZero(v);
}


// Whether a length counts as none (within the tolerance).
inline bool isNearlyZero(double v) noexcept
{
    return std::abs(v) <= kLayoutTolerance;
}

// The engraving resolution: positions on a page are in units of 1/1200 inch; page sizes and
// margins, stored in inches or millimetres, become units by these.
inline constexpr double kUnitsPerInch = 1200.0;
inline constexpr double kUnitsPerMm = kUnitsPerInch / 25.4;
}
