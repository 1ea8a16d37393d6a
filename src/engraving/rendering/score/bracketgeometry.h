// The measures of the brackets left of a system, in staff spaces: the bracket layout reserves
// the room that the painter fills, and the single-item layout draws a bracket alone with them.
#pragma once

namespace tes::engraving::rendering::score {
// Brackets are sized for their column at a fixed height, twice this many staff spaces: the span
// of an ordinary pair of staves, whatever the bracket finally spans (and a bracket drawn alone).
inline constexpr double kBracketSizingHalfHeight = 3.5;
// A normal bracket's tips reach this far past its staves; the Corvel font's tips need more.
inline constexpr double kBracketTipReach = 0.25;
inline constexpr double kCorvelBracketTipReach = 0.5;
// A square bracket's arms are this long.
inline constexpr double kSquareBracketArm = 0.5;
// A line bracket reaches this far past its top and bottom staves, and is this share of the
// bracket width thick: a plain line reads lighter than a bracket's stroke.
inline constexpr double kLineBracketOverhang = 0.25;
inline constexpr double kLineBracketThickness = 0.67;
}
