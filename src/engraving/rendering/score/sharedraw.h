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
class ActionIcon;
class Ambitus;
class Articulation;
class BarLine;
class Bracket;
class ChordBracket;
class ChordLine;
class Clef;
class Fermata;
class Hook;
class Image;
class KeySig;
class LayoutBreak;
class Note;
class Spacer;
class StaffLines;
class StaffState;
class StaffType;
class StaffTypeChange;
class Symbol;
class TimeSig;
class TremoloSingleChord;
class TremoloTwoChord;
class Tuplet;
}

// The items whose look on their own (single) differs from their look on a page in a detail
// or two; each routine names its differences.
namespace tes::engraving::rendering::score::sharedraw {
void drawHook(const Hook* item, orva::draw::Painter* painter, const PaintOptions& opt, bool single);
void drawTremoloSingleChord(const TremoloSingleChord* item, orva::draw::Painter* painter, const PaintOptions& opt,
                            bool single);
void drawTremoloTwoChord(const TremoloTwoChord* item, orva::draw::Painter* painter, const PaintOptions& opt,
                         bool single);
void drawTuplet(const Tuplet* item, orva::draw::Painter* painter, const PaintOptions& opt, bool single);
void drawArticulation(const Articulation* item, orva::draw::Painter* painter, const PaintOptions& opt, bool single);
void drawFermata(const Fermata* item, orva::draw::Painter* painter, const PaintOptions& opt, bool single);
void drawChordBracket(const ChordBracket* item, orva::draw::Painter* painter, const PaintOptions& opt, bool single);
void drawChordLine(const ChordLine* item, orva::draw::Painter* painter, const PaintOptions& opt, bool single);
void drawAmbitus(const Ambitus* item, orva::draw::Painter* painter, const PaintOptions& opt, bool single);
void drawActionIcon(const ActionIcon* item, orva::draw::Painter* painter, const PaintOptions& opt, bool single);
void drawBracket(const Bracket* item, orva::draw::Painter* painter, const PaintOptions& opt, bool single);
void drawClef(const Clef* item, orva::draw::Painter* painter, const PaintOptions& opt, bool single);
void drawKeySig(const KeySig* item, orva::draw::Painter* painter, const PaintOptions& opt, bool single);
void drawTimeSig(const TimeSig* item, orva::draw::Painter* painter, const PaintOptions& opt, bool single);
void drawBarLine(const BarLine* item, orva::draw::Painter* painter, const PaintOptions& opt, bool single);
void drawStaffLines(const StaffLines* item, orva::draw::Painter* painter, const PaintOptions& opt, bool single);
void drawStaffState(const StaffState* item, orva::draw::Painter* painter, const PaintOptions& opt, bool single);
void drawStaffTypeChange(const StaffTypeChange* item, orva::draw::Painter* painter, const PaintOptions& opt,
                         bool single);
void drawSpacer(const Spacer* item, orva::draw::Painter* painter, const PaintOptions& opt, bool single);
void drawLayoutBreak(const LayoutBreak* item, orva::draw::Painter* painter, const PaintOptions& opt, bool single);
void drawImage(const Image* item, orva::draw::Painter* painter, const PaintOptions& opt, bool single);
void drawSymbol(const Symbol* item, orva::draw::Painter* painter, const PaintOptions& opt, bool single);
//! The fret text of a tablature note, in the staff type's fret font, in the current pen.
void drawFretText(const Note* item, const StaffType* st, orva::draw::Painter* painter);
//! A note on a standard staff: nothing for a continuation chord, then the range and harp
//! warnings, the background symbol and the notehead.
void drawNoteOnStaff(const Note* item, orva::draw::Painter* painter, const PaintOptions& opt);
}
