// Staff lines, screen-only staff marks, frames, images and symbols.

#include "tdraw.h"
#include "staffmarkgeometry.h"
#include "sharedraw.h"

#include <algorithm>
#include <cmath>

#include "global/log.h"
#include "global/modularity/inject.h"

#include "draw/painter.h"
#include "draw/svgrenderer.h"
#include "draw/iimageprovider.h"
#include "draw/types/pixmap.h"
#include "draw/types/transform.h"

#include "engraving/dom/box.h"
#include "engraving/dom/fsymbol.h"
#include "engraving/dom/image.h"
#include "engraving/dom/indicatoricon.h"
#include "engraving/dom/layoutbreak.h"
#include "engraving/dom/quenor.h"
#include "engraving/dom/score.h"
#include "engraving/dom/spacer.h"
#include "engraving/dom/stafflines.h"
#include "engraving/dom/staffstate.h"
#include "engraving/dom/stafftype.h"
#include "engraving/dom/stafftypechange.h"
#include "engraving/dom/symbol.h"
#include "engraving/iengravingconfiguration.h"
#include "engraving/iengravingfont.h"
#include "engraving/style/style.h"
#include "engraving/rendering/layoutground.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;
using orva::draw::Brush;
using orva::draw::BrushStyle;
using orva::draw::Painter;
using orva::draw::Pen;
using orva::draw::PenCapStyle;
using orva::draw::PenJoinStyle;
using orva::draw::PenStyle;

namespace tdraw_staffmarks_detail {

// The point size of the icon font at full size.
constexpr double kMarkIconPointSize = 12.0;
// A staff type change is drawn as a square this many staff spaces wide, with its lines this far
// apart inside it; a stemless staff shows a head this far left of the square's centre.
constexpr double kStaffTypeChangeSquare = kStaffTypeChangeSize;
// With s spatium units, the mark's middle sits kStaffTypeChangeCentre * s from the square's
// top-left corner; both the notehead and the line stack are placed around that point.
constexpr double kStaffTypeChangeCentre = 1.25;
constexpr double kStaffTypeChangeLineStep = 0.35;
constexpr double kStaffTypeChangeHeadShift = 0.33;
// The lines inside a staff type change mark are this thick, in page units.
constexpr double kStaffTypeChangeLinePen = 2.5;
// A spacer's lines and a frame's outline, in staff spaces.
constexpr double kSpacerPenWidth = 0.3;
constexpr double kFramePenWidth = 0.1;

// A single function-level static shared by every mark in this file. Its NoBrush style means closed
// shapes drawn after it are outlined, not filled, and the colour argument has no visible effect.
const Brush& emptyBrush()
{
    static const Brush noBrush(orva::Color::BLACK, BrushStyle::NoBrush);
    return noBrush;
}

// True only when painting is not for print and the item belongs to a score that shows unprintable
// elements. An item with no score counts as hidden.
bool shownOnScreen(const EngravingItem* item, const PaintOptions& opt)
{
    return !opt.forPrint && item->score() && item->score()->showUnprintable();
}

// When the item has no configuration, a fixed colour is returned instead of the configured
// selection colour.
orva::Color screenSelectionColor(const EngravingItem* item)
{
    const IEngravingConfiguration* conf = item->configuration();
    return conf ? conf->selectionColor(0, true, false) : orva::Color(0x00, 0x65, 0xBF);
}

// Selected marks take the selection colour, the others the formatting colour.
orva::Color markColor(const EngravingItem* item)
{
    if (item->selected()) {
        return screenSelectionColor(item);
    }
    const IEngravingConfiguration* conf = item->configuration();
    return conf ? conf->formattingColor() : orva::Color(0xC3, 0x19, 0x89);
}

// Used for marks drawn on their own, where they take the plain text colour instead of the
// formatting or selection colour.
orva::Color primaryTextColor(const EngravingItem* item)
{
    const IEngravingConfiguration* conf = item->configuration();
    return conf ? conf->fontPrimaryColor() : orva::Color::BLACK;
}

// The point size follows the item's magnification. For example, magS 0.5 gives 12 * 0.5 = 6
// points.
orva::draw::Font iconFont(const EngravingItem* item)
{
    const IEngravingConfiguration* conf = item->configuration();
    orva::draw::Font f(conf ? conf->iconsFontFamily() : orva::String(), orva::draw::Font::Type::Reserved);
    f.setPointSizeF(kMarkIconPointSize * item->magS());
    return f;
}

// Marks an image that cannot be drawn: the bbox outline plus two diagonals spanning its width and
// height from the origin, using the default colour. The empty brush keeps the box unfilled.
void drawImagePlaceholder(const Image* item, Painter* painter, const orva::RectF& bbox)
{
    painter->setBrush(emptyBrush());
    const IEngravingConfiguration* conf = item->configuration();
    painter->setPen(conf ? conf->defaultColor() : orva::Color::BLACK);
    painter->drawRect(bbox);
    painter->drawLine(orva::LineF(0.0, 0.0, bbox.width(), bbox.height()));
    painter->drawLine(orva::LineF(bbox.width(), 0.0, 0.0, bbox.height()));
}
}

void TDraw::draw(const StaffLines* item, Painter* painter, const PaintOptions& opt)
{
    // Passing false for single makes the lines take the page mask.
    sharedraw::drawStaffLines(item, painter, opt, false);
}

void sharedraw::drawStaffLines(const StaffLines* item, Painter* painter, const PaintOptions& opt, bool single)
{
    // Masks are cut by the items of a page; on its own nothing masks the lines.
    if (!single) {
        // The save and restore bracket the mask, so the clip set for these lines does not leak
        // into whatever is painted next.
        painter->save();
        TDraw::setMask(item, painter);
    }
    // Flat caps end each stroke exactly at its segment's endpoints, so line ends do not overshoot
    // by half the line width.
    painter->setPen(Pen(item->curColor(opt), item->lw(), PenStyle::SolidLine, PenCapStyle::FlatCap, PenJoinStyle::BevelJoin));
    const std::vector<orva::LineF>& lines = item->lines();
    // An empty line list is skipped, so drawLines is never called with a count of zero.
    if (!lines.empty()) {
        painter->drawLines(lines.data(), lines.size());
    }
    if (!single) {
        painter->restore();
    }
}

void TDraw::draw(const StaffState* item, Painter* painter, const PaintOptions& opt)
{
    sharedraw::drawStaffState(item, painter, opt, false);
}

void sharedraw::drawStaffState(const StaffState* item, Painter* painter, const PaintOptions& opt, bool single)
{
    using namespace tdraw_staffmarks_detail;
    // Marks that exist only on screen: drawn on their own (a palette, a drag) whatever the score shows.
    if (!single && !shownOnScreen(item, opt)) {
        return;
    }
    // Path and pen width both come from layout data, so this must run after layout has filled
    // them. The cast takes the layout data to be StaffState's own type.
    const StaffState::LayoutData* ldata = static_cast<const StaffState::LayoutData*>(item->ldata());
    painter->setPen(Pen(markColor(item), ldata->lw, PenStyle::SolidLine, PenCapStyle::RoundCap, PenJoinStyle::RoundJoin));
    painter->setBrush(emptyBrush());
    painter->drawPath(ldata->path);
}

void TDraw::draw(const StaffTypeChange* item, Painter* painter, const PaintOptions& opt)
{
    sharedraw::drawStaffTypeChange(item, painter, opt, false);
}

void sharedraw::drawStaffTypeChange(const StaffTypeChange* item, Painter* painter, const PaintOptions& opt, bool single)
{
    using namespace tdraw_staffmarks_detail;
    if (!single && !shownOnScreen(item, opt)) {
        return;
    }
    // The spatium comes straight from the style value instead of from the item.
    const double s = item->style().value(Sid::spatium).toReal();
    const orva::Color color = markColor(item);
    painter->setPen(Pen(color, item->lineWidth(), PenStyle::SolidLine, PenCapStyle::SquareCap, PenJoinStyle::MiterJoin));
    painter->setBrush(emptyBrush());
    const orva::RectF square(0.0, 0.0, kStaffTypeChangeSquare * s, kStaffTypeChangeSquare * s);
    painter->drawRects(&square, 1);

    const StaffType* st = item->staffType();
    // A stemless staff type adds a half-size black notehead at ((1.25 - 0.33) * s, 1.25 * s),
    // which is left of the square's centre.
    if (st && st->stemless()) {
        item->drawSymbol(SymId::noteheadBlack, painter, orva::PointF(kStaffTypeChangeCentre * s - kStaffTypeChangeHeadShift * s, kStaffTypeChangeCentre * s), 0.5);
    }
    // An invisible staff type keeps the square and any notehead but gets no lines.
    if (st && st->invisible()) {
        return;
    }
    // At most six lines are drawn, so a ten-line staff type shows six. With no staff type, five
    // lines are drawn.
    const int n = st ? std::min(st->lines(), 6) : 5;
    // This pen is a fixed width in page units, so the inner lines do not grow with the spatium the
    // way the square's size does.
    painter->setPen(Pen(color, kStaffTypeChangeLinePen, PenStyle::SolidLine, PenCapStyle::SquareCap, PenJoinStyle::MiterJoin));
    // The first line's offset centres the stack on kStaffTypeChangeCentre. For five lines, f =
    // 1.25 - 4 * 0.35 * 0.5 = 0.55, giving lines at 0.55, 0.90, 1.25, 1.60 and 1.95 spaces.
    const double f = kStaffTypeChangeCentre - (n - 1) * kStaffTypeChangeLineStep * 0.5;
    for (int k = 0; k < n; ++k) {
        // Each y is truncated to a whole page unit. With s = 25, the first line's 0.55 * 25 =
        // 13.75 becomes 13.
        const double y = std::trunc(s * (f + kStaffTypeChangeLineStep * k));
        painter->drawLine(orva::LineF(0.0, y, kStaffTypeChangeSquare * s, y));
    }
}

void TDraw::draw(const IndicatorIcon* item, Painter* painter, const PaintOptions& opt)
{
    using namespace tdraw_staffmarks_detail;
    // Indicator icons have no single-draw path, so they are always subject to the screen-only
    // check.
    if (!shownOnScreen(item, opt)) {
        return;
    }
    painter->setPen(markColor(item));
    painter->setFont(item->font());
    painter->drawSymbol(orva::PointF(), item->iconCode());

    // A selected system lock indicator also gets a fill-only rounded highlight over its range
    // rectangle. The highlight uses the selection colour at alpha 38 of 255, with corners of half
    // a spatium.
    if (item->type() == ElementType::SYSTEM_LOCK_INDICATOR && item->selected()) {
        orva::Color c = screenSelectionColor(item);
        c.setAlpha(38);
        painter->setBrush(Brush(c));
        painter->setNoPen();
        const double r = item->spatium() * 0.5;
        painter->drawRoundedRect(item->ldata()->rangeRect, r, r);
    }
}

void TDraw::draw(const Spacer* item, Painter* painter, const PaintOptions& opt)
{
    sharedraw::drawSpacer(item, painter, opt, false);
}

void sharedraw::drawSpacer(const Spacer* item, Painter* painter, const PaintOptions& opt, bool single)
{
    using namespace tdraw_staffmarks_detail;
    if (!single && !shownOnScreen(item, opt)) {
        return;
    }
    const Spacer::LayoutData* ldata = static_cast<const Spacer::LayoutData*>(item->ldata());
    // Drawn on its own, the spacer uses the primary text colour. In the score it uses the mark
    // colour. The pen width is 0.3 of the item's spatium.
    painter->setPen(Pen(single ? primaryTextColor(item) : markColor(item), kSpacerPenWidth * item->spatium(),
                        PenStyle::SolidLine, PenCapStyle::SquareCap, PenJoinStyle::BevelJoin));
    painter->setBrush(emptyBrush());
    painter->drawPath(ldata->path);
}

void TDraw::draw(const LayoutBreak* item, Painter* painter, const PaintOptions& opt)
{
    sharedraw::drawLayoutBreak(item, painter, opt, false);
}

void sharedraw::drawLayoutBreak(const LayoutBreak* item, Painter* painter, const PaintOptions& opt, bool single)
{
    using namespace tdraw_staffmarks_detail;
    if (!single && !shownOnScreen(item, opt)) {
        return;
    }
    // Drawn on its own, the layout break uses the primary text colour. In the score it uses the
    // mark colour. Either way the glyph comes from the icon font.
    painter->setPen(single ? primaryTextColor(item) : markColor(item));
    painter->setFont(iconFont(item));
    painter->drawSymbol(orva::PointF(), item->iconCode());
}

void TDraw::draw(const Box* item, Painter* painter, const PaintOptions& opt)
{
    using namespace tdraw_staffmarks_detail;
    // Frames are never drawn for print.
    if (opt.forPrint) {
        return;
    }
    // A selected frame or a drop-target frame is outlined even when the score hides frames, and it
    // takes the selection colour.
    const bool highlighted = item->selected() || item->flag(ElementFlag::DROP_TARGET);
    if (!highlighted && !(item->score() && item->score()->showFrames())) {
        return;
    }
    // The pen width is based on the default spatium, so the outline's thickness does not follow
    // the frame's own scaling.
    const double w = kFramePenWidth * item->defaultSpatium();
    orva::Color color;
    if (highlighted) {
        color = screenSelectionColor(item);
    } else {
        const IEngravingConfiguration* conf = item->configuration();
        color = conf ? conf->frameColor() : orva::Color(0xA0, 0xA0, 0xA4);
    }
    Pen pen(color, w, PenStyle::SolidLine, PenCapStyle::RoundCap, PenJoinStyle::RoundJoin);
    pen.setDashPattern({ 5, 5 });
    painter->setPen(pen);
    painter->setBrush(emptyBrush());
    const orva::RectF b = item->ldata()->bbox();
    // The rectangle is inset by half the pen width on each side, so the whole stroke stays inside
    // the bbox. For example, a bbox of (0, 0, 100, 50) with w = 2 gives (1, 1, 98, 48).
    painter->drawRect(orva::RectF(b.x() + w / 2, b.y() + w / 2, b.width() - w, b.height() - w));
}

namespace tdraw_staffmarks_detail {
// The picture at its device size, from a cached buffer scaled once per size; very large
// targets (and printing to a device that scales itself) draw the picture through the painter.
void drawRasterImage(const Image* item, const orva::draw::Pixmap& raster, Painter* painter, const PaintOptions& opt,
                     const orva::RectF& bbox, bool single)
{
    painter->save();
    // Image size is stored either in spatium units or in millimetres. The unit turns it into page
    // units.
    const double unit = item->sizeIsSpatium() ? item->spatium() : rendering::kUnitsPerMm;
    double w = item->size().width() * unit;
    double h = item->size().height() * unit;
    w = rendering::finiteOrZero(w);
    h = rendering::finiteOrZero(h);
    const orva::draw::Transform t = painter->worldTransform();
    // Clamped in double first: a huge size or zoom must not overflow the int conversion.
    auto toPixels = [](double v) {
        return static_cast<int>(std::trunc(std::clamp(rendering::finiteOrZero(v), -2.0e9, 2.0e9)));
    };
    // The target buffer size in device pixels is the page size times the world transform's
    // horizontal and vertical scale. For example, w = 200 at m11 = 2 gives tw = 400.
    const int tw = toPixels(w * t.m11());
    const int th = toPixels(h * t.m22());
    const IEngravingConfiguration* conf = item->configuration();
    // Without a configuration the usual cap still holds: an unbounded buffer could be huge.
    constexpr int kDefaultMaxScaledImageDim = 4096;
    const int maxDim = conf ? conf->maxScaledImageDim() : kDefaultMaxScaledImageDim;
    // On its own a picture is always drawn from the buffer at its device size.
    const bool throughPainter = (opt.forPrint && !Quenor::svgPrinting) || (maxDim >= 1 && std::max(tw, th) > maxDim);
    // When single is true, the painter path is skipped. A non-positive target size then falls
    // through to the placeholder below.
    if (!single && (throughPainter || tw <= 0 || th <= 0)) {
        // This scale maps the raster's pixel size onto w by h, and the painter's transform does
        // the rest.
        painter->scale(w / raster.width(), h / raster.height());
        painter->drawPixmap(orva::PointF(), raster);
        painter->restore();
        return;
    }
    orva::draw::Transform unscaled;
    // The scale terms are replaced with 1 while shear and translation are kept. The buffer,
    // already scaled to device size, is then drawn pixel for pixel.
    unscaled.setMatrix(1.0, t.m12(), t.m13(), t.m21(), 1.0, t.m23(), t.m31(), t.m32(), t.m33());
    painter->setWorldTransform(unscaled);
    const orva::draw::Pixmap* buffer = item->buffer();
    // The buffer is rebuilt when it is missing, its size differs from the target, or the item is
    // marked dirty.
    const bool stale = !buffer || buffer->width() != tw || buffer->height() != th || item->isDirty();
    if (stale && !raster.data().empty() && tw > 0 && th > 0) {
        // Rescaling happens only when an image provider can be injected. Without one, the existing
        // buffer (possibly stale) is kept.
        const ivra::modularity::InjectBase<orva::draw::IImageProvider> provider(item);
        if (const auto& p = provider.get()) {
            // The scaled buffer is cached on the item, so later paints at the same device size
            // reuse it without scaling again.
            item->setBuffer(p->scaled(raster, orva::SizeX<int>(tw, th)));
            buffer = item->buffer();
        }
    }
    if (!buffer || buffer->data().empty() || !(tw > 0 && th > 0)) {
        // The painter is restored first, so the placeholder is drawn in the caller's transform
        // rather than the unscaled one.
        painter->restore();
        drawImagePlaceholder(item, painter, bbox);
        return;
    }
    painter->drawPixmap(orva::PointF(), *buffer);
    painter->restore();
}
}

void TDraw::draw(const Image* item, Painter* painter, const PaintOptions& opt)
{
    sharedraw::drawImage(item, painter, opt, false);
}

void sharedraw::drawImage(const Image* item, Painter* painter, const PaintOptions& opt, bool single)
{
    using namespace tdraw_staffmarks_detail;
    const orva::RectF bbox = item->ldata()->bbox();
    switch (item->imageType()) {
    case ImageType::SVG:
        // An SVG image with no renderer falls back to the placeholder.
        if (item->svgRenderer()) {
            item->svgRenderer()->render(painter, bbox);
        } else {
            drawImagePlaceholder(item, painter, bbox);
        }
        break;
    case ImageType::RASTER: {
        const std::shared_ptr<orva::draw::Pixmap>& raster = item->rasterImage();
        // A missing or zero-sized raster is turned away here, before drawRasterImage divides by
        // its width and height.
        if (!raster || raster->width() <= 0 || raster->height() <= 0) {
            drawImagePlaceholder(item, painter, bbox);
            break;
        }
        drawRasterImage(item, *raster, painter, opt, bbox, single);
        break;
    }
    case ImageType::NONE:
        break;
    }

    // The selection outline is shown only on screen and only when the image is drawn in the score.
    if (!single && item->selected() && !opt.forPrint) {
        painter->setBrush(emptyBrush());
        painter->setPen(screenSelectionColor(item));
        painter->drawRect(bbox);
    }
}

void TDraw::draw(const Symbol* item, Painter* painter, const PaintOptions& opt)
{
    sharedraw::drawSymbol(item, painter, opt, false);
}

void sharedraw::drawSymbol(const Symbol* item, Painter* painter, const PaintOptions& opt, bool single)
{
    painter->setPen(item->curColor(opt));
    if (item->scoreFont()) {
        // On its own at its plain size, unturned.
        const double mag = single ? item->magS() : item->magS() * item->symbolsSize();
        item->scoreFont()->draw(item->sym(), painter, mag, orva::PointF(), single ? 0.0 : item->symAngle());
    } else {
        item->drawSymbol(item->sym(), painter, orva::PointF());
    }
}

void TDraw::draw(const FSymbol* item, Painter* painter, const PaintOptions& opt)
{
    painter->setFont(item->font());
    painter->setPen(item->curColor(opt));
    painter->drawText(orva::PointF(), item->toString());
}
