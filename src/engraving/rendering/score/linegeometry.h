// The measures of lines (text lines and their hooks, hairpins, trill lines, hammer-ons and
// pull-offs, glissandos, dotted strokes), in staff spaces unless said. The score layout, the
// painters and the single-item layout read them here, so a line on a page and the same line
// drawn alone keep one shape.
#pragma once

namespace tes::engraving::rendering::score {
// A slanted hook leans by this share of its height, so the line's end stays where the hook
// meets it.
inline constexpr double kSlantedHookLean = 0.4;
// The air between a hairpin's wedge and its begin or end text.
inline constexpr double kHairpinTextGap = 0.5;
// The radius of a hairpin's circled tip.
inline constexpr double kHairpinCircleRadius = 0.3;
// A trill line's accidental keeps this clear of the trill sign, above it (or below a
// down-prall line).
inline constexpr double kTrillLineAccidentalGap = 0.35;
// A hammer-on or pull-off letter keeps this clear of what lies below it (its arc, the staff, the
// skyline), and twice this of its notes.
inline constexpr double kHopoTextClearance = 0.5;
// A glissando's text stands this far above its line: clear of a wavy line's crests, close to a
// straight one.
inline constexpr double kWavyGlissandoTextRaise = 0.4;
inline constexpr double kStraightGlissandoTextRaise = 0.1;
// A dotted line is a round-capped point every two line widths: a near-empty dash and the gap
// that fills the period (in line widths).
inline constexpr double kDottedLineDash = 0.01;
inline constexpr double kDottedLineGap = 1.99;
}
