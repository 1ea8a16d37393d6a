// Painting of laid-out pages: the page size in inches, the device window at 1200 dots per inch,
// and each page's items in paint order through the item drawing.

#include "paint.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "global/profiler/profiler.h"

#include "draw/painter.h"

#include "engraving/dom/engravingitem.h"
#include "engraving/dom/page.h"
#include "engraving/dom/quenor.h"
#include "engraving/dom/score.h"
#include "engraving/style/style.h"
#include "engraving/rendering/layoutground.h"

#include "debugpaint.h"
#include "tdraw.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering;
using namespace tes::engraving::rendering::score;
using orva::draw::Painter;

namespace paint_detail {
using tes::engraving::rendering::finiteOrZero;

// Converts a size in layout units to inches by dividing each side by kUnitsPerInch; for example, a
// width of 2 × kUnitsPerInch gives 2 inches.
orva::SizeF inches(double w, double h)
{
    return orva::SizeF(finiteOrZero(w / kUnitsPerInch), finiteOrZero(h / kUnitsPerInch));
}

// Halves to even, as the device sizes are meant to be.
double roundToUnit(double v)
{
    return finiteOrZero(std::nearbyint(v));
}

// Picks the page area to paint. A non-negative trimMargin takes the tight box around the page
// content and grows it by the margin on each side, so a margin of 10 adds 20 to the width and
// height. A negative trimMargin takes the full page box.
orva::RectF paintedPageRect(const Page* page, int trimMargin)
{
    if (trimMargin >= 0) {
        const double m = trimMargin;
        return page->tbbox().adjusted(-m, -m, m, m);
    }
    return page->ldata()->bbox();
}
}

// Returns an empty size for a null score. Otherwise it returns the first laid-out page's full box
// in inches, and falls back to the style only when there are no pages yet.
orva::SizeF Paint::pageSizeInch(const Score* score)
{
    using namespace paint_detail;
    if (!score) {
        return orva::SizeF();
    }
    if (!score->pages().empty()) {
        const orva::RectF box = score->pages().front()->ldata()->bbox();
        return inches(box.width(), box.height());
    }
    // The style holds the page size in inches already.
    return orva::SizeF(finiteOrZero(score->style().value(Sid::pageWidth).toReal()),
                       finiteOrZero(score->style().value(Sid::pageHeight).toReal()));
}

// Measures the page paintScore would paint first, with the same trimming, so callers can size
// their output to it. A negative pageFrom counts as page 0, and an index past the last page yields
// an empty size.
orva::SizeF Paint::pageSizeInch(const Score* score, const ScorePaintOptions& opt)
{
    if (!score) {
        return orva::SizeF();
    }
    const size_t pageIdx = static_cast<size_t>(std::max(opt.pageFrom, 0));
    if (pageIdx >= score->npages()) {
        return orva::SizeF();
    }
    const orva::RectF box = paint_detail::paintedPageRect(score->pages().at(pageIdx), opt.trimMargin);
    return paint_detail::inches(box.width(), box.height());
}

void Paint::paintScore(Painter* painter, Score* score, const ScorePaintOptions& opt)
{
    using namespace paint_detail;
    PROFILE_FUNCTION();

    // With nothing to paint, the printing flags are left untouched, since the save and restore
    // below are skipped too.
    if (!painter || !score || score->pages().empty()) {
        return;
    }

    const double dpi = opt.targetDpi > 0 ? opt.targetDpi : kUnitsPerInch;
    // The first page's size serves every page.
    const orva::SizeF pageSize = pageSizeInch(score);

    painter->setAntialiasing(true);
    if (opt.setsViewport) {
        // The viewport is in device dots at the target dpi, while the window is in layout units.
        // The painter therefore scales from one to the other; with dpi 300 and a page 8.5 inches
        // wide, the viewport is 2550 wide.
        painter->setViewport(orva::RectF(0.0, 0.0, roundToUnit(dpi * pageSize.width()),
                                         roundToUnit(dpi * pageSize.height())));
        painter->setWindow(orva::RectF(0.0, 0.0, roundToUnit(kUnitsPerInch * pageSize.width()),
                                       roundToUnit(kUnitsPerInch * pageSize.height())));
    }

    // Saved so the score's printing state can be restored after all pages are drawn.
    const bool oldPrinting = score->printing();
    score->setPrinting(opt.forPrint);
    // Left set afterwards: text drawing of later exports reads it too.
    Quenor::pdfPrinting = opt.forPrint;

    const int pageCount = static_cast<int>(score->npages());
    // A negative pageTo, or one past the end, means the last page; with 5 pages and pageTo of -1
    // or 10, lastPage is 4. firstPage is not clamped above, so a start past lastPage paints
    // nothing.
    const int lastPage = (opt.pageTo >= 0 && opt.pageTo < pageCount) ? opt.pageTo : pageCount - 1;
    const int firstPage = std::max(opt.pageFrom, 0);
    const bool useViewRect = opt.viewRect.width() > 0.0 && opt.viewRect.height() > 0.0;

    std::vector<const EngravingItem*> items;
    std::string objectName;
    objectName.reserve(16);

    if (opt.copies >= 1 && firstPage <= lastPage) {
        // Each copy paints the whole range again. The hook runs before every page but the first
        // within a copy, and once between copies, never after the last copy.
        for (int copy = 1; copy <= opt.copies; ++copy) {
            bool isFirstPage = true;
            for (int pageIdx = firstPage; pageIdx <= lastPage; ++pageIdx) {
                Page* page = score->pages().at(static_cast<size_t>(pageIdx));
                const orva::RectF pageRect = paintedPageRect(page, opt.trimMargin);
                const orva::PointF pagePos = page->pos();
                const orva::RectF canvasRect = pageRect.translated(pagePos);

                orva::RectF paintRect = canvasRect;
                if (useViewRect) {
                    // Pages lying wholly left of the view are skipped.
                    if (finiteOrZero(canvasRect.left() + canvasRect.width()) < opt.viewRect.left()) {
                        continue;
                    }
                    // The break assumes pages come in order of increasing x, so no later page can
                    // reach the view.
                    if (canvasRect.left() > opt.viewRect.right()) {
                        break;
                    }
                    // With a view rect, only the view is collected and clipped; it is in canvas
                    // coordinates and shifted into page coordinates at the item query.
                    paintRect = opt.viewRect;
                }

                if (!isFirstPage && opt.newPageHook) {
                    opt.newPageHook();
                }

                objectName = "page_";
                objectName += std::to_string(pageIdx);
                painter->beginObject(objectName);

                if (opt.forPrint && painter->hasClipping()) {
                    painter->setClipRect(canvasRect.intersected(paintRect));
                }

                // With atCanvasPosition, the page is drawn at its canvas position. Otherwise a
                // trimmed page is moved so its painted box starts at the origin. Else no shift is
                // applied. The shift is undone after the page.
                orva::PointF shift;
                if (opt.atCanvasPosition) {
                    shift = pagePos;
                } else if (opt.trimMargin >= 0) {
                    shift = -pageRect.topLeft();
                }
                painter->translate(shift);

                if (opt.pageSheetHook) {
                    opt.pageSheetHook(painter, page, pageRect);
                } else if (opt.whitePageSheet) {
                    painter->fillRect(pageRect, orva::draw::Brush(orva::Color::WHITE));
                }

                // The page clip is set only if the painter has none, and is cleared again
                // afterwards, so an outer clip set by the caller is kept.
                const bool ownClipping = !painter->hasClipping();
                if (ownClipping) {
                    painter->setClipRect(pageRect);
                    painter->setClipping(true);
                }

                const std::vector<EngravingItem*> found = page->items(paintRect.translated(-pagePos));
                items.assign(found.begin(), found.end());
                if (opt.forPrint) {
                    // A long score's indexes would otherwise all be held at the end of an export.
                    page->releaseBspTree();
                }
                paintItems(*painter, items, opt);

                if (ownClipping) {
                    painter->setClipping(false);
                }

                if (!opt.forPrint) {
                    // Debug overlays are drawn only on screen, never into print output.
                    DebugPaint::paintPageDebug(*painter, page, items);
                }

                painter->endObject();
                painter->translate(-shift);
                isFirstPage = false;
            }

            if (copy < opt.copies && opt.newPageHook) {
                opt.newPageHook();
            }
        }
    }

    score->setPrinting(oldPrinting);
}

void Paint::paintItems(Painter& painter, const std::vector<const EngravingItem*>& items, const PaintOptions& opt)
{
    PROFILE_FUNCTION();

    if (items.empty()) {
        return;
    }

    // The caller's list is copied, not reordered; the sort fixes the paint order so later items
    // draw over earlier ones.
    std::vector<const EngravingItem*> sorted(items);
    std::sort(sorted.begin(), sorted.end(), EngravingItem::elementLessThan);

    for (const EngravingItem* item : sorted) {
        // Null entries and items for which isInteractionAvailable is false are not drawn.
        if (item && item->isInteractionAvailable()) {
            paintItem(painter, item, opt);
        }
    }
}

void Paint::paintItem(Painter& painter, const EngravingItem* item, const PaintOptions& opt)
{
    PROFILE_FUNCTION();

    if (!item) {
        return;
    }
    const EngravingItem::LayoutData* ldata = item->ldata();
    // Items without layout data are still drawn; only an explicit skip flag stops them.
    if (ldata && ldata->isSkipDraw()) {
        return;
    }

    // The page index marks the items it collects; a painted item is free for the next query.
    const_cast<EngravingItem*>(item)->setVisitMark(false);
    const orva::PointF pos = item->pagePos();
    // The item is drawn in its own coordinates by moving the origin to its page position, and the
    // move is undone so the next item starts from the same origin.
    painter.translate(pos);
    TDraw::drawItem(item, &painter, opt);
    painter.translate(-pos);
}
