// The measures of a bend (a string bend drawn as curves and arrows from its note), of a slight
// bend and of a tremolo bar, in staff spaces. The score layout, the painter and the single-item
// layout read them here, so a bend on a page and the same bend drawn alone keep one shape.
#pragma once

namespace tes::engraving::rendering::score {
// A bend's curve starts this far above its note, and its arrow rises to this height above the
// staff's top note (above the note, drawn alone); a release falls this far below the curve's start.
inline constexpr double kBendStartHeight = 0.8;
inline constexpr double kBendArrowHeight = 2.0;
inline constexpr double kBendReleaseDrop = 3.0;
// The air between a bend's arrow and its label.
inline constexpr double kBendArrowLabelGap = 0.2;
// A bend's arrow head is this wide (and as high), and each rise or release curve this wide.
inline constexpr double kBendArrowWidth = 0.5;
inline constexpr double kBendCurveWidth = 0.5;
// A slight bend starts this far right of and above its head; its outline joins the note there.
inline constexpr double kSlightBendOffset = 0.25;
// Each unit of a tremolo bar's pitch curve is this high.
inline constexpr double kTremoloBarPitchUnit = 0.02;
}
