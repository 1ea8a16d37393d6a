/*
 * Declares the single-item painter's entry points. drawItem takes any item and picks a routine by
 * its element type. Two null-tolerant wrappers cover the text and text-line families. The draw
 * overloads cover the types whose single-item look is worked out in this painter. Every member is
 * static, so no state carries from one call to the next. Only pointers pass through this
 * interface, so forward declarations are enough here.
 */
#pragma once

#include "engraving/rendering/paintoptions.h"

namespace orva::draw {
class Painter;
}

namespace tes::engraving {
class EngravingItem;
class FiguredBass;
class FretDiagram;
class GlissandoSegment;
class HairpinSegment;
class Harmony;
class LedgerLine;
class MeasureRepeat;
class Note;
class Rest;
class SlurSegment;
class SoundFlag;
class StaffText;
class Tapping;
class TextBase;
class TextLineBaseSegment;
class TieSegment;
}

namespace tes::engraving::rendering::single {
//! Draws one item on its own, at the painter's origin, from its layout data. Items that look
//! the same on their own as on a page are drawn by the score's routines.
class SingleDraw
{
public:
    using Painter = orva::draw::Painter;

    // A null item or painter draws nothing. A type with no case logs its name and reaches
    // UNREACHABLE.
    static void drawItem(const EngravingItem* item, Painter* painter, const PaintOptions& opt);

    // Both wrappers accept a null item and then draw nothing, so a cast that yields null can be
    // passed straight in.
    static void drawTextBase(const TextBase* item, Painter* painter, const PaintOptions& opt);
    static void drawTextLineBaseSegment(const TextLineBaseSegment* item, Painter* painter, const PaintOptions& opt);

    // These overloads dereference item without checking it, so callers must pass a non-null
    // pointer; drawItem only calls them inside a non-null cast test.
    static void draw(const StaffText* item, Painter* painter, const PaintOptions& opt);
    static void draw(const Note* item, Painter* painter, const PaintOptions& opt);
    static void draw(const LedgerLine* item, Painter* painter, const PaintOptions& opt);
    static void draw(const Rest* item, Painter* painter, const PaintOptions& opt);
    static void draw(const MeasureRepeat* item, Painter* painter, const PaintOptions& opt);
    static void draw(const SlurSegment* item, Painter* painter, const PaintOptions& opt);
    static void draw(const TieSegment* item, Painter* painter, const PaintOptions& opt);
    static void draw(const HairpinSegment* item, Painter* painter, const PaintOptions& opt);
    static void draw(const GlissandoSegment* item, Painter* painter, const PaintOptions& opt);
    static void draw(const FretDiagram* item, Painter* painter, const PaintOptions& opt);
    static void draw(const Harmony* item, Painter* painter, const PaintOptions& opt);
    static void draw(const FiguredBass* item, Painter* painter, const PaintOptions& opt);
    static void draw(const Tapping* item, Painter* painter, const PaintOptions& opt);
    static void draw(const SoundFlag* item, Painter* painter, const PaintOptions& opt);
};
}
