// The measures of fret diagrams and string tunings that the score layout, the painters and the
// single-item layout share, so a diagram on a page and the same diagram drawn alone keep one
// shape.
#pragma once

namespace tes::engraving::rendering::score {
// A fret diagram's strings and frets are this thick, in staff spaces (times the diagram's own
// scale).
inline constexpr double kFretStringLineWidth = 0.08;
// An open or muted string's marker (and a dot) is this share of the string distance wide.
inline constexpr double kFretMarkerShare = 0.8;
// The air between the grid and the fret number, as a share of the string distance.
inline constexpr double kFretNumberGapShare = 0.4;
// The accidentals of string tunings sit this much (staff spaces, at symbol scale 1) below the
// letters.
inline constexpr double kStringTuningsSymbolDrop = 0.35;
}
