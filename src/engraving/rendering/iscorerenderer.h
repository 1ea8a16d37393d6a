#pragma once

// The score renderer: lays out and paints scores. Registered per context; a score without
// one is simply not laid out.

#include <cstdint>
#include <functional>

#include "global/modularity/imoduleinterface.h"

#include "global/types/geometry.h"

#include "engraving/types/fraction.h"

#include "paintoptions.h"

namespace orva::draw {
class Painter;
}

namespace tes::engraving {
class EngravingItem;
class Score;
class TextBase;
class TextLineBaseSegment;
class Beam;
class Chord;
class Page;
// Curve recomputation of slurs and ties
class SlurSegment;
class TieSegment;
}

namespace tes::engraving::rendering {
class IScoreRenderer : public ivra::modularity::IModuleContextInterface
{
    INTERFACE_ID(tes::engraving::rendering::IScoreRenderer)

public:
    //! What paintScore paints and how; the first two fields are the PaintOptions.
    struct ScorePaintOptions : public PaintOptions {
        //! The painter's viewport and window follow the page size and targetDpi.
        bool setsViewport = true;
        //! Pages sit at their canvas position; otherwise each at its own origin.
        bool atCanvasPosition = false;
        //! Without a pageSheetHook each page is filled white before its items.
        bool whitePageSheet = true;
        //! A canvas rectangle that limits painting, used when both sides are positive.
        orva::RectF viewRect;
        //! First page; negative: the first page.
        int32_t pageFrom = -1;
        //! Last page; outside the page list: the last page.
        int32_t pageTo = -1;
        //! How often the page range is painted; less than 1 paints nothing.
        int32_t copies = 1;
        //! Negative: whole pages; otherwise each page is cut to its content grown by this
        //! many canvas units on every side.
        int32_t trimMargin = -1;
        //! Resolution of the target device; 0 or less means 1200.
        int32_t targetDpi = -1;
        //! Paints the sheet of a page (page coordinates) in place of the white fill.
        std::function<void(orva::draw::Painter*, const Page*, const orva::RectF&)> pageSheetHook;
        //! Called whenever the target must start a new output page.
        std::function<void()> newPageHook;
    };

    virtual ~IScoreRenderer() = default;

    //! Lays out the ticks from st to et (-1/1: to the end) of the score.
    virtual void layoutScore(Score* score, const Fraction& st, const Fraction& et) const = 0;

    // Headers and footers of every page, laid out again (page modes only)
    virtual void layoutHeadersFooters(Score* score) const { (void)score; }

    // Single items: chord-symbol, fret-diagram and figured-bass lines lay themselves out through it
    //! Lays out one item now; a renderer that does not lay out single items ignores it.
    virtual void layoutItem(EngravingItem* item) const { (void)item; }

    //! Lays one text item out at once; the item may have no layout data yet and no
    //! score. A renderer that has no text layout of its own leaves the item as it is.
    virtual void layoutText1(TextBase* item, bool base = false) const
    {
        (void)item;
        (void)base;
    }

    // Single items laid out at once, during edits and copies; nothing until layout lands.
    //! Lays one item out again at once.
    virtual void doLayoutItem(EngravingItem* item) const { (void)item; }
    //! Lays one text line segment out (its texts, line points, hooks and arrows).
    virtual void layoutTextLineBaseSegment(TextLineBaseSegment* item) const { (void)item; }

    // Curve recomputation of slurs and ties: the bezier of a segment again from its edit
    // points, the shoulders moved by shoulderOffset; nothing until layout lands.
    virtual void computeBezier(SlurSegment* /*segment*/, const orva::PointF& /*shoulderOffset*/ = orva::PointF()) const {}
    virtual void computeBezier(TieSegment* /*segment*/, const orva::PointF& /*shoulderOffset*/ = orva::PointF()) const {}

    // Painting: page sizes, page ranges and single items; a renderer that does not paint
    // answers an empty size and draws nothing.
    //! The first page's size in inches (the style's page size while there are no pages).
    virtual orva::SizeF pageSizeInch(const Score* /*score*/) const { return orva::SizeF(); }
    //! The size in inches of the page that the options start at, trimmed as they ask.
    virtual orva::SizeF pageSizeInch(const Score* /*score*/, const ScorePaintOptions& /*opt*/) const { return orva::SizeF(); }
    //! Paints the pages of a score, as the options ask.
    virtual void paintScore(orva::draw::Painter* /*painter*/, Score* /*score*/, const ScorePaintOptions& /*opt*/) const {}
    //! Paints one item at its page position, unless its layout says not to draw it.
    virtual void paintItem(orva::draw::Painter& /*painter*/, const EngravingItem* /*item*/, const PaintOptions& /*opt*/) const {}
    //! First layout pass of a beam.
    virtual void layoutBeam1(Beam* /*item*/) const {}
    //! Lays out a chord's stem, hook and stem slash.
    virtual void layoutStem(Chord* /*item*/) const {}
    //! Whether a shown header or footer holds a timestamp (page modes only).
    virtual bool scoreHasTimestampHeadersFooters(const Score* /*score*/) const { return false; }
    //! Draws one item at the painter's current origin, with no skip test.
    virtual void doDrawItem(const EngravingItem* /*item*/, orva::draw::Painter* /*painter*/, const PaintOptions& /*opt*/) const {}
};
}
