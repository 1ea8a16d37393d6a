// The measures of chord marks that the score layout, the painters and the single-item layout
// share (straight arpeggios, ambitus, chord lines), in staff spaces unless said, so a mark on a
// page and the same mark drawn alone keep one shape.
#pragma once

namespace tes::engraving::rendering::score {
// A straight arpeggio's line and arrow are centred this far right of its origin.
inline constexpr double kStraightArpeggioAxis = 0.5;
// The ambitus line stops this far short of each head.
inline constexpr double kAmbitusHeadLineGap = 0.8;
// A chord line's length against its height (a fall or a doit runs wider than it drops).
inline constexpr double kChordLineAspect = 1.2;
}
