// The measures of clefs, key signatures and time signatures, in staff spaces unless said. The
// score layout, the painter and the single-item layout read them here, so a signature in a
// staff header and the same signature drawn alone keep one shape.
#pragma once

namespace tes::engraving::rendering::score {
// The nineteenth-century C clef stands this many line distances below the top line, whatever
// its clef line.
inline constexpr double kClefC19LineOffset = 1.5;
// In a custom key, a doubled accidental's second sign follows its first by this much: closer
// after a flat, whose bowl is narrower, than after a sharp.
inline constexpr double kCustomKeyAfterFlatAdvance = 0.7;
inline constexpr double kCustomKeyAfterSharpAdvance = 1.0;
// A time signature whose denominator is narrower than this (points) has none, and its
// numerator centres on the middle line.
inline constexpr double kTimeSigEmptyDenominatorWidth = 0.01;
// Large parentheses around a time signature take this much room each.
inline constexpr double kTimeSigParenWidth = 0.5;
// A signature drawn on its own stands on a five-line staff: its middle line lies this far below
// the top line. Percussion and tablature clefs, the figures of a time signature and the mark of
// an open or custom key centre on it.
inline constexpr double kLoneStaffMiddleLineY = 2.0;
}
