// Frames: horizontal frames inside a system, and vertical, text and fretboard-diagram frames
// as systems of their own. After it, a frame has its size and its contents are placed in it.

#include "boxlayout.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "global/log.h"

#include "draw/types/fontmetrics.h"

#include "engraving/dom/box.h"
#include "engraving/dom/fbox.h"
#include "engraving/dom/fretdiagram.h"
#include "engraving/dom/harmony.h"
#include "engraving/dom/quenor.h"
#include "engraving/dom/hbox.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/system.h"
#include "engraving/dom/tbox.h"
#include "engraving/dom/text.h"
#include "engraving/dom/vbox.h"
#include "engraving/style/style.h"
#include "engraving/rendering/layoutground.h"

#include "layoutcontext.h"
#include "tlayout.h"
#include "tlayout_marks.h"
#include "tlayout_measure.h"
#include "tlayout_text.h"

namespace tes::engraving::rendering::score {
namespace boxlayout_detail {
// Gives the width of the system that directly holds the item, read from that system's laid-out
// bounding box. It returns 0 when the item has no parent or its parent is not a system, so a frame
// laid out this way outside a system gets zero width.
double systemWidth(const EngravingItem* item)
{
    const System* system = item->explicitParent() && item->explicitParent()->isSystem()
                           ? static_cast<const System*>(item->explicitParent()) : nullptr;
    return system ? system->ldata()->bbox().width() : 0.0;
}

// The bound is inclusive, so a value of exactly eps counts as near zero. For example,
// nearZero(1e-7, 1e-7) is true.
bool nearZero(double v, double eps)
{
    return std::abs(v) <= eps;
}
}

// The static_cast in each case is only as sound as the type check that selects it. Each case must
// therefore name the element type of the class it casts to.
void BoxLayout::layoutBox(const Box* item, Box::LayoutData* ldata, LayoutContext& ctx)
{
    switch (item->type()) {
    case ElementType::HBOX:
        layoutHBox(static_cast<const HBox*>(item), ldata, ctx);
        break;
    case ElementType::VBOX:
        layoutVBox(static_cast<const VBox*>(item), ldata, ctx);
        break;
    case ElementType::TBOX:
        layoutTBox(static_cast<const TBox*>(item), ldata, ctx);
        break;
    case ElementType::FBOX:
        layoutFBox(static_cast<const FBox*>(item), ldata, ctx);
        break;
    default:
        UNREACHABLE;
        break;
    }
}

// The horizontal and text frames end with this call, once their bounding box is final. The
// vertical and fretboard-diagram layouts here never call it.
void BoxLayout::layoutBaseBox(const Box* item, Box::LayoutData* ldata, LayoutContext& ctx)
{
    TLayout::layoutBaseMeasureBase(item, ldata, ctx);
}

void BoxLayout::layoutHBox(const HBox* item, HBox::LayoutData* ldata, LayoutContext& ctx)
{
    // boxWidth is held in staff spaces and converted to an absolute length once. All three
    // branches below use that same width.
    const double width = item->absoluteFromSpatium(item->boxWidth());
    const EngravingObject* parent = item->explicitParent();
    // Inside a vertical frame, the box starts at the parent's left and top margins and fills the
    // parent's height less both vertical margins. Margins are in millimetres, hence kDpmm. For
    // example, a parent 200 high with 2 mm and 3 mm margins gives a height of 200 - 5 * kDpmm.
    if (parent && parent->isVBox()) {
        const VBox* vb = static_cast<const VBox*>(parent);
        ldata->setPos(vb->leftMargin() * MStyle::kDpmm, vb->topMargin() * MStyle::kDpmm);
        const double h = vb->ldata()->bbox().height() - (vb->topMargin() + vb->bottomMargin()) * MStyle::kDpmm;
        ldata->setBbox(0.0, 0.0, width, h);
    } else if (parent && parent->isSystem()) {
        const System* system = static_cast<const System*>(parent);
        ldata->setBbox(item->absoluteFromSpatium(item->topGap()), 0.0, width, system->ldata()->bbox().height());
    } else {
        // Without a parent, a fixed 50 by 50 placeholder box at the origin stands in, so later
        // readers still find a non-empty box.
        ldata->setPos(0.0, 0.0);
        ldata->setBbox(0.0, 0.0, 50.0, 50.0);
    }
    layoutBaseBox(item, ldata, ctx);
}

// Repeats only the common base layout on the frame's own layout data. Width and height are not
// recomputed here, so layoutHBox must have run first.
void BoxLayout::layoutHBox2(HBox* item, LayoutContext& ctx)
{
    layoutBaseBox(item, item->mutldata(), ctx);
}

void BoxLayout::layoutVBox(const VBox* item, VBox::LayoutData* ldata, LayoutContext& ctx)
{
    // The width is the holding system's width (see systemWidth) and the height comes from
    // boxHeight in staff spaces. Without a parent, the frame gets the 50 by 50 placeholder.
    ldata->setPos(0.0, 0.0);
    if (item->explicitParent()) {
        ldata->setBbox(0.0, 0.0, boxlayout_detail::systemWidth(item), item->absoluteFromSpatium(item->boxHeight()));
    } else {
        ldata->setBbox(0.0, 0.0, 50.0, 50.0);
    }
    // Children are laid out before auto-sizing because contentRect below is read from their boxes.
    for (EngravingItem* e : item->el()) {
        TLayout::layoutItem(e, ctx);
    }
    // With auto-size, the height becomes the larger of the content height and minHeight. In the
    // no-images branch below, the height is recomputed from the texts alone and minHeight no
    // longer applies.
    if (item->isAutoSizeEnabled()) {
        double h = std::max(item->contentRect().height(), item->minHeight());
        // Only TEXT children count, and each is moved to top 0 in its own box. The spatium is cut
        // to a whole number before it is added. For example, with texts 20 and 30 high and a
        // spatium of 24.8, the height is 20 + 24 + 30 + 24 = 98.
        if (Quenor::noImages) {
            // Without images the frame is as tall as its texts, stacked a spatium apart.
            const double sp = item->sizeIsSpatiumDependent() ? item->style().spatium() : MStyle::defaultSpatium();
            h = 0.0;
            for (EngravingItem* e : item->el()) {
                if (e->type() != ElementType::TEXT) {
                    continue;
                }
                orva::RectF tb = e->ldata()->bbox();
                tb.moveTop(0.0);
                e->mutldata()->setBbox(tb);
                h += tb.height() + double(static_cast<int>(sp));
            }
        }
        // Only the height changes; the position and width set above stay.
        orva::RectF box = ldata->bbox();
        box.setHeight(h);
        ldata->setBbox(box);
        // The children are laid out again so that they see the frame's new height.
        for (EngravingItem* e : item->el()) {
            TLayout::layoutItem(e, ctx);
        }
    }
}

void BoxLayout::layoutTBox(const TBox* item, TBox::LayoutData* ldata, LayoutContext& ctx)
{
    const double width = boxlayout_detail::systemWidth(item);
    ldata->setPos(0.0, 0.0);
    // A provisional zero-height box holds the system width while the text is measured.
    ldata->setBbox(0.0, 0.0, width, 0.0);
    Text* text = item->text();
    double h = 0.0;
    if (text) {
        TLayout::layoutText(text, text->mutldata());
        // An empty text still reserves one font ascent. Without this, an empty text frame would
        // collapse to its margins alone.
        h = text->plainText().empty() ? text->fontMetrics().ascent() : text->ldata()->bbox().height();
        // The text sits at the left and top margins, converted from millimetres, inside the frame.
        text->mutldata()->setPos(item->leftMargin() * MStyle::kDpmm, item->topMargin() * MStyle::kDpmm);
    }
    ldata->setBbox(0.0, 0.0, width, h + (item->topMargin() + item->bottomMargin()) * MStyle::kDpmm);
    layoutBaseBox(item, ldata, ctx);
}

void BoxLayout::layoutFBox(const FBox* item, FBox::LayoutData* ldata, LayoutContext& ctx)
{
    // The rebuild step mutates the frame (its init and its rebuild flag), hence the const_cast.
    FBox* box = const_cast<FBox*>(item);
    const double sp = item->spatium();

    // The whole rebuild, including the score-wide scan of chord symbols, runs only while the flag
    // is set. The flag is cleared only after init, so each rebuild request costs one pass.
    if (box->needsRebuild()) {
        for (EngravingItem* e : item->el()) {
            if (e->type() != ElementType::FRET_DIAGRAM) {
                continue;
            }
            FretDiagram* fd = static_cast<FretDiagram*>(e);
            TLayout::layoutItem(fd, ctx);
            // A hidden diagram and its chord symbol are kept but marked to skip drawing. The grid
            // pass below clears that mark again for visible diagrams only.
            if (!fd->visible()) {
                fd->mutldata()->setIsSkipDraw(true);
                if (fd->harmony()) {
                    fd->harmony()->mutldata()->setIsSkipDraw(true);
                }
            }
        }
        // The frame rebuilds its diagrams from the score's chord symbols, whose texts must be
        // laid out (rendered) first.
        if (const Score* score = item->score()) {
            auto layoutSymbol = [&ctx](Harmony* h) {
                // Only standard-type chord symbols that belong to a part and whose layout data is
                // not valid are laid out. Symbols that are already valid are not redone.
                if (h && h->harmonyType() == HarmonyType::STANDARD && h->part() && !h->ldata()->isValid()) {
                    TLayout::layoutHarmony(h, h->mutldata(), ctx);
                }
            };
            // Walks every chord-rest segment of the score, across all measures, and covers both
            // free chord symbols and those held by fret diagrams.
            for (Segment* s = score->firstSegment(SegmentType::ChordRest); s; s = s->next1(SegmentType::ChordRest)) {
                for (EngravingItem* a : s->annotations()) {
                    if (!a) {
                        continue;
                    }
                    if (a->type() == ElementType::HARMONY) {
                        layoutSymbol(static_cast<Harmony*>(a));
                    } else if (a->type() == ElementType::FRET_DIAGRAM) {
                        layoutSymbol(static_cast<FretDiagram*>(a)->harmony());
                    }
                }
            }
        }
        box->init();
        box->setNeedsRebuild(false);
    }

    ldata->setPos(0.0, 0.0);
    // Only visible diagrams enter the grid. Hidden ones keep their place in el() but take no cell.
    std::vector<FretDiagram*> diagrams;
    for (EngravingItem* e : item->el()) {
        if (e->type() == ElementType::FRET_DIAGRAM && e->visible()) {
            diagrams.push_back(static_cast<FretDiagram*>(e));
        }
    }
    const size_t n = diagrams.size();
    double w = 0.0;
    // Each visible diagram takes the frame's diagram scale, and its chord symbol takes the text
    // scale, before it is laid out. w ends as the widest diagram box, and every grid cell is that
    // wide.
    for (FretDiagram* fd : diagrams) {
        fd->setUserMag(item->diagramScale());
        fd->mutldata()->setIsSkipDraw(false);
        if (Harmony* h = fd->harmony()) {
            h->mutldata()->setMag(item->textScale());
            h->mutldata()->setIsSkipDraw(false);
        }
        TLayout::layoutItem(fd, ctx);
        w = std::max(w, fd->ldata()->bbox().width());
    }

    // A count below one from a file would divide by zero: at least one per row.
    const size_t perRow = size_t(std::max(1, item->chordsPerRow()));
    // The row count is a ceiling division. For example, 7 diagrams with 3 per row give 3 rows; no
    // diagrams give 0 rows and so zero-length row tables.
    const size_t rows = (n + perRow - 1) / perRow;
    std::vector<double> rowHeight(rows, 0.0);
    std::vector<double> rowRise(rows, 0.0);
    std::vector<double> rowSymbolLine(rows, 0.0);
    for (size_t i = 0; i < n; ++i) {
        const size_t r = i / perRow;
        const FretDiagram* fd = diagrams[i];
        // A row's height is its tallest diagram box united with that diagram's chord-symbol box,
        // taken at the symbol's position.
        orva::RectF area = fd->ldata()->bbox();
        if (const Harmony* h = fd->harmony()) {
            const orva::RectF hb = h->ldata()->bbox().translated(h->ldata()->pos());
            // A chord symbol whose box is empty in both directions is left out of the union.
            // Otherwise the union would stretch the area from the diagram to the symbol's bare
            // position.
            if (!(boxlayout_detail::nearZero(hb.width(), 1e-7) && boxlayout_detail::nearZero(hb.height(), 1e-7))) {
                area = area.united(hb);
            }
            // The rise is how far the row's highest symbol reaches above the diagram origin. For
            // example, a symbol at y -10 whose box top is -8 rises 18. Because the table starts at
            // 0, the rise is never negative.
            rowRise[r] = std::max(rowRise[r], -(h->ldata()->pos().y() + h->ldata()->bbox().top()));
            // The symbol line is the highest symbol position in the row, at most 0. Every symbol
            // of the row is later set to it, so they all stand on one line.
            rowSymbolLine[r] = std::min(rowSymbolLine[r], h->ldata()->pos().y());
        }
        rowHeight[r] = std::max(rowHeight[r], area.height());
    }

    // The column and row gaps are style values in staff spaces, scaled by the frame's spatium.
    const double colGap = sp * item->columnGap().val();
    const double rowGap = sp * item->rowGap().val();
    const size_t k = std::min(n, perRow);
    // The grid is as wide as its widest row, which holds k = min(n, perRow) cells. For example, w
    // = 40, k = 3 and colGap = 10 give 140; with no diagrams the width is 0.
    const double gridWidth = k ? w * double(k) + colGap * double(k - 1) : 0.0;
    const double frameWidth = boxlayout_detail::systemWidth(item);
    const AlignH align = item->contentAlignmentH();
    double gridOffset = 0.0;
    // The grid as a whole is aligned within the frame. For example, a 500-wide frame and a
    // 140-wide grid centred give an offset of 180; right alignment gives 360.
    if (align == AlignH::HCENTER) {
        gridOffset = (frameWidth - gridWidth) / 2.0;
    } else if (align == AlignH::RIGHT) {
        gridOffset = frameWidth - gridWidth;
    }

    double lowest = 0.0;
    double rowTop = sp * item->topMargin();
    for (size_t r = 0; r < rows; ++r) {
        // The last row may be short. For example, with n = 7 and perRow = 3, row 2 holds 1
        // diagram. inRow is at least 1 for each r below rows, so inRow - 1 cannot wrap.
        const size_t inRow = std::min(perRow, n - r * perRow);
        const double rowWidth = w * double(inRow) + colGap * double(inRow - 1);
        double rowStart = 0.0;
        // A short row is aligned again inside the grid. Left alignment instead starts one staff
        // space plus the left margin in, and right alignment ends at the right margin.
        if (align == AlignH::HCENTER) {
            rowStart = (gridWidth - rowWidth) / 2.0;
        } else if (align == AlignH::RIGHT) {
            rowStart = sp + (gridWidth - rowWidth) - sp * item->rightMargin();
        } else {
            rowStart = sp * (1.0 + item->leftMargin());
        }
        for (size_t j = 0; j < inRow; ++j) {
            FretDiagram* fd = diagrams[r * perRow + j];
            const double x = gridOffset + rowStart + double(j) * (w + colGap);
            // The row's rise pushes the diagram origins down, so that the row's highest chord
            // symbol starts at rowTop rather than above it.
            const double y = rowTop + rowRise[r];
            fd->mutldata()->setPos(x, y);
            if (Harmony* h = fd->harmony()) {
                h->mutldata()->setPosY(rowSymbolLine[r]);
            }
            const orva::RectF& b = fd->ldata()->bbox();
            // lowest tracks the bottom of the lowest diagram box placed so far. Chord symbols do
            // not count towards it.
            lowest = std::max(lowest, y + b.top() + b.height());
        }
        // The next row starts below this row's tallest area plus the row gap.
        rowTop += rowHeight[r] + rowGap;
    }

    double height = sp * item->bottomMargin() + lowest;
    // A frame with no visible diagrams and no bottom margin falls back to its minimum height.
    if (rendering::isNearlyZero(height)) {
        height = item->minHeight();
    }
    ldata->setBbox(0.0, 0.0, frameWidth, height);
}
}
