// What edit mode draws over the edited item: its grips, a slur's control polygon, a text's
// frame and cursor, a bar line's span.

#include "editmoderenderer.h"

#include <algorithm>

#include "global/log.h"

#include "draw/painter.h"

#include "engraving/dom/barline.h"
#include "engraving/dom/dynamic.h"
#include "engraving/dom/editdata.h"
#include "engraving/dom/itemcast.h"
#include "engraving/dom/slurtie.h"
#include "engraving/dom/textbase.h"
#include "engraving/dom/textblock.h"
#include "engraving/dom/textcursor.h"
#include "engraving/dom/textfragment.h"
#include "engraving/editing/textedit.h"
#include "engraving/iengravingconfiguration.h"
#include "engraving/rendering/score/tdraw.h"

using namespace orva;
using namespace orva::draw;
using namespace tes::engraving;
using namespace tes::engraving::rendering::editmode;

namespace editmoderenderer_detail {
// The grip order of a slur or tie's control polygon: start, left shoulder, middle, right
// shoulder, end, drag handle and back to the start.
constexpr int kPolygonOrder[] = { 0, 2, 3, 4, 1, 5, 0 };
}

// Dispatches by element type. Text-like types get the text overlay only when item_cast succeeds;
// otherwise nothing at all is drawn. Dynamics and bar lines are static_cast because the type has
// already been checked. The slur and tie family of segments gets the control polygon, and any
// other type, including a whole slur spanner, gets plain grips.
void EditModeRenderer::drawItem(const EngravingItem* item, Painter* painter, EditData& ed, double currentViewScaling,
                                const PaintOptions& opt)
{
    switch (item->type()) {
    case ElementType::TEXT:
    case ElementType::MEASURE_NUMBER:
    case ElementType::MMREST_RANGE:
    case ElementType::INSTRUMENT_NAME:
    case ElementType::EXPRESSION:
    case ElementType::LYRICS:
    case ElementType::FIGURED_BASS:
    case ElementType::MARKER:
    case ElementType::JUMP:
    case ElementType::FINGERING:
    case ElementType::TEMPO_TEXT:
    case ElementType::STAFF_TEXT:
    case ElementType::SYSTEM_TEXT:
    case ElementType::PLAY_COUNT_TEXT:
    case ElementType::PLAYTECH_ANNOTATION:
    case ElementType::CAPO:
    case ElementType::STRING_TUNINGS:
    case ElementType::TRIPLET_FEEL:
    case ElementType::REHEARSAL_MARK:
    case ElementType::INSTRUMENT_CHANGE:
    case ElementType::HARMONY:
    case ElementType::HARP_DIAGRAM:
    case ElementType::STICKING:
    case ElementType::GUITAR_BEND_TEXT:
        // A failed cast draws nothing, not even grips.
        if (const TextBase* t = item_cast<const TextBase*>(item)) {
            drawTextBase(t, painter, ed, currentViewScaling, opt);
        }
        break;
    case ElementType::DYNAMIC:
        drawDynamic(static_cast<const Dynamic*>(item), painter, ed, currentViewScaling, opt);
        break;
    case ElementType::BAR_LINE:
        drawBarline(static_cast<const BarLine*>(item), painter, ed, currentViewScaling, opt);
        break;
    case ElementType::SLUR_SEGMENT:
    case ElementType::TIE_SEGMENT:
    case ElementType::LAISSEZ_VIB_SEGMENT:
    case ElementType::PARTIAL_TIE_SEGMENT:
    case ElementType::HAMMER_ON_PULL_OFF_SEGMENT:
    case ElementType::TAPPING_HALF_SLUR_SEGMENT:
        if (const SlurTieSegment* s = item_cast<const SlurTieSegment*>(item)) {
            drawSlurTieSegment(s, painter, ed, currentViewScaling, opt);
        }
        break;
    default:
        drawEngravingItem(item, painter, ed, currentViewScaling, opt);
        break;
    }
}

// The scaling parameter is unused here. With a configuration, the pen is the inversion colour when
// opt.colorsInverted is set and the default colour otherwise, and the current grip is filled grey.
// Without a configuration everything is black.
void EditModeRenderer::drawEngravingItem(const EngravingItem* item, Painter* painter, EditData& ed, double,
                                         const PaintOptions& opt)
{
    const IEngravingConfiguration* conf = item->configuration();
    Color color = Color::BLACK;
    Color grey = Color::BLACK;
    if (conf) {
        color = opt.colorsInverted ? conf->scoreInversionColor() : conf->defaultColor();
        grey = conf->scoreGreyColor();
    }
    painter->setPen(Pen(color, 0.0, PenStyle::SolidLine, PenCapStyle::SquareCap, PenJoinStyle::BevelJoin));
    // Clamps the count so a negative gripCount draws nothing and a count above the number of rects
    // cannot index past them. For example, gripCount 6 with 4 rects draws 4.
    const size_t n = std::min(static_cast<size_t>(std::max(ed.gripCount, 0)), ed.gripRects.size());
    for (size_t i = 0; i < n; ++i) {
        // Only the current grip is filled; the others are outlines, because NoBrush leaves them
        // unfilled.
        if (Grip(i) == ed.curGrip) {
            painter->setBrush(Brush(grey));
        } else {
            painter->setBrush(Brush(Color::BLACK, BrushStyle::NoBrush));
        }
        painter->drawRect(ed.gripRects[i]);
    }
}

// Draws the grips first. Then, while a bar line drag is pending, it shifts y1 and y2 by the drag
// offsets, draws the bar line with those offsets and takes them back off. The subtraction has to
// follow the draw so that the stored layout is not left stretched.
void EditModeRenderer::drawBarline(const BarLine* item, Painter* painter, EditData& ed, double currentViewScaling,
                                   const PaintOptions& opt)
{
    drawEngravingItem(item, painter, ed, currentViewScaling, opt);
    const std::shared_ptr<ElementEditData> data = ed.getData(item);
    // Without a pending drag there is nothing to stretch: the grips are all.
    if (!data || data->type() != EditDataType::BarLineEditData) {
        return;
    }
    const BarLineEditData* bed = static_cast<const BarLineEditData*>(data.get());
    BarLine::LayoutData* ldata = const_cast<BarLine*>(item)->mutldata();
    ldata->y1 += bed->yoff1;
    ldata->y2 += bed->yoff2;
    const PointF pos = item->canvasPos();
    // TDraw draws at the painter's origin, so the painter is moved to the item's canvas position
    // and back again.
    painter->translate(pos);
    score::TDraw::drawItem(item, painter, opt);
    painter->translate(-pos);
    ldata->y1 -= bed->yoff1;
    ldata->y2 -= bed->yoff2;
}

// Draws the control polygon through the grip centres in kPolygonOrder, then the grips. When
// gripCount or the rect list is below kSlurTieGripCount, nothing is drawn at all, not even grips.
// The seven points end on the start point, which closes the outline.
void EditModeRenderer::drawSlurTieSegment(const SlurTieSegment* item, Painter* painter, EditData& ed,
                                          double currentViewScaling, const PaintOptions& opt)
{
    using namespace editmoderenderer_detail;
    // The polygon joins all six grips; with fewer there is no curve being edited.
    if (ed.gripCount < kSlurTieGripCount || ed.gripRects.size() < size_t(kSlurTieGripCount)) {
        return;
    }
    const IEngravingConfiguration* conf = item->configuration();
    const Color grey = conf ? conf->scoreGreyColor() : Color::BLACK;
    PointF pts[std::size(kPolygonOrder)];
    for (size_t i = 0; i < std::size(kPolygonOrder); ++i) {
        pts[i] = ed.gripRects[kPolygonOrder[i]].center();
    }
    painter->setPen(Pen(grey, 0.0, PenStyle::SolidLine, PenCapStyle::SquareCap, PenJoinStyle::BevelJoin));
    // The polygon goes down before the grips, so the grips are painted over its corners.
    painter->drawPolyline(pts, std::size(kPolygonOrder));
    drawEngravingItem(item, painter, ed, currentViewScaling, opt);
}

void EditModeRenderer::drawDynamic(const Dynamic* item, Painter* painter, EditData& ed, double currentViewScaling,
                                   const PaintOptions& opt)
{
    // A dynamic shows the text overlay only while its own cursor is editing; otherwise it shows
    // plain grips.
    if (item->cursor() && item->cursor()->editing()) {
        drawTextBase(item, painter, ed, currentViewScaling, opt);
    } else {
        drawEngravingItem(item, painter, ed, currentViewScaling, opt);
    }
}

// The selection and cursor are drawn in item coordinates, and the frame afterwards in canvas
// coordinates. Every early return undoes the translate first, so the painter's transform comes
// back as it was received. The early returns are: no text edit data, no layout data, or no cursor.
void EditModeRenderer::drawTextBase(const TextBase* item, Painter* painter, EditData& ed, double currentViewScaling,
                                    const PaintOptions& opt)
{
    const PointF pos = item->canvasPos();
    painter->translate(pos);

    const std::shared_ptr<ElementEditData> data = ed.getData(item);
    if (!data || data->type() != EditDataType::TextEditData) {
        LOGD() << "ted not found";
        painter->translate(-pos);
        return;
    }
    const TextBase::LayoutData* ldata = item->ldata();
    ON_ASSERT_FAILED(ldata) {
        painter->translate(-pos);
        return;
    }
    const TextCursor* cursor = static_cast<const TextEditData*>(data.get())->cursor();
    if (!cursor) {
        painter->translate(-pos);
        return;
    }

    // TextBase::sort orders the two ends so that (r1, c1) comes first. The single-row case spans
    // c1 to c2, the first row runs from c1 to its end, the last row from 0 to c2, and a middle row
    // takes its whole shape. The loop also stops at the block count, so cursor rows past the
    // laid-out blocks are skipped.
    if (cursor->hasSelection()) {
        painter->setBrush(Brush(Color::BLACK, BrushStyle::NoBrush));
        Color tc = item->textColor(opt);
        if (!tc.isValid()) {
            tc = Color::BLACK;
        }
        painter->setPen(Pen(tc, 1.0, PenStyle::SolidLine, PenCapStyle::SquareCap, PenJoinStyle::BevelJoin));
        size_t r1 = cursor->selectLine();
        size_t r2 = cursor->row();
        size_t c1 = cursor->selectColumn();
        size_t c2 = cursor->column();
        TextBase::sort(r1, c1, r2, c2);
        const IEngravingConfiguration* conf = item->configuration();
        const Color selColor = conf ? conf->selectionColor(0, true, false) : Color::BLACK;
        for (size_t row = r1; row <= r2 && row < ldata->blocks.size(); ++row) {
            const TextBlock& t = ldata->blocks[row];
            RectF br;
            if (row == r1 && r1 == r2) {
                br = t.boundingRect(int(c1), int(c2), item);
            } else if (row == r1) {
                br = t.boundingRect(int(c1), t.columns(), item);
            } else if (row == r2) {
                br = t.boundingRect(0, int(c2), item);
            } else {
                br = t.shape().bbox();
            }
            // The block's rect is in block coordinates, so it is moved down by the block's y.
            br.translate(0.0, t.y());
            painter->save();
            painter->setBrush(Brush(selColor));
            painter->setNoPen();
            // HardLight is set between save and restore, so only the highlight rectangles are
            // composed this way.
            painter->setCompositionMode(CompositionMode::HardLight);
            painter->drawRect(br);
            painter->restore();
        }
    }

    const Color color = item->curColor(opt);
    painter->setBrush(Brush(color));
    painter->setPen(Pen(color, 1.0, PenStyle::SolidLine, PenCapStyle::SquareCap, PenJoinStyle::MiterJoin));
    // The cursor rectangle is drawn, filled in the item's current colour, only when nothing is
    // selected.
    if (!cursor->hasSelection()) {
        painter->drawRect(cursor->cursorRect());
    }
    // The translate is undone here because the frame below translates the bbox to the canvas
    // position itself.
    painter->translate(-pos);

    const IEngravingConfiguration* conf = item->configuration();
    const Color frame = conf ? conf->frameColor() : Color::BLACK;
    // The width is divided by the view scaling: a scaling of 0.5 gives a pen 4 units wide and a
    // scaling of 2.0 gives 1 unit.
    painter->setPen(Pen(frame, 2.0 / currentViewScaling, PenStyle::SolidLine, PenCapStyle::SquareCap,
                        PenJoinStyle::BevelJoin));
    painter->setBrush(Brush(Color::BLACK, BrushStyle::NoBrush));
    const double m = item->spatium();
    // The frame is the bbox grown by one spatium m on every side. For example, a bbox of (0, -10,
    // 30, 12) becomes (-m, -10 - m, 30 + 2m, 12 + 2m).
    painter->drawRect(ldata->bbox().translated(pos).adjusted(-m, -m, m, m));
}

// Moves the painter down by the block's y, paints each fragment at its own position, and moves
// back, so the block leaves the painter's origin unchanged.
void EditModeRenderer::draw(const TextBlock& item, const TextBase* text, Painter* painter)
{
    painter->translate(0.0, item.y());
    for (const TextFragment& f : item.fragments()) {
        draw(f, text, painter);
    }
    painter->translate(0.0, -item.y());
}

void EditModeRenderer::draw(const TextFragment& item, const TextBase* text, Painter* painter)
{
    // Each fragment takes its font from the text, because fragments within one block can differ in
    // font.
    painter->setFont(item.font(text));
    painter->drawText(item.pos, item.text);
}
