#pragma once

// Drawing shared by the score drawer and the single-item drawer, which differ only in a
// few choices for slurs, ties, text-line segments, diagrams and chord symbols.

#include "global/types/color.h"

#include "engraving/rendering/paintoptions.h"

namespace orva::draw {
class Painter;
}

namespace tes::engraving {
class SlurTieSegment;
class TextLineBaseSegment;
}

namespace tes::engraving::rendering::score::sharedraw {
//! Fills (solid) or strokes (dashed, dotted) the curve of a slur or tie segment in its style.
void drawSlurTieCurve(const SlurTieSegment* item, orva::draw::Painter* painter, const orva::Color& color,
                      double endWidth, double dottedWidth);

//! Texts, then the line with its hooks or arrows. On its own (single) a line is drawn
//! whenever it has points, and a filled arrow takes the segment's own colour.
void drawTextLineSegment(const TextLineBaseSegment* item, orva::draw::Painter* painter, const PaintOptions& opt,
                         bool single);
}

namespace tes::engraving {
class FiguredBass;
class FretDiagram;
class Harmony;
}

namespace tes::engraving::rendering::score::sharedraw {
//! A fret diagram; on its own (single) in the fixed proportions of the single layout.
void drawFretDiagram(const FretDiagram* item, orva::draw::Painter* painter, const PaintOptions& opt, bool single);
//! A chord symbol; on its own without parentheses and polychord dividers.
void drawHarmony(const Harmony* item, orva::draw::Painter* painter, const PaintOptions& opt, bool single);
//! Figured bass; on its own without the screen-only duration lines.
void drawFiguredBass(const FiguredBass* item, orva::draw::Painter* painter, const PaintOptions& opt, bool single);
}

namespace tes::engraving {
class Note;
class StaffType;
}

namespace tes::engraving::rendering::score::sharedraw {
//! The fret text of a tablature note, in the staff type's fret font, in the current pen.
void drawFretText(const Note* item, const StaffType* st, orva::draw::Painter* painter);
//! A note on a standard staff: nothing for a continuation chord, then the range and harp
//! warnings, the background symbol and the notehead.
void drawNoteOnStaff(const Note* item, orva::draw::Painter* painter, const PaintOptions& opt);
}
