/*
 * Forwards drawing and state calls to the painter's provider and, when the static extended
 * provider is set, sends most of the same calls to it as well. It keeps its own stack of states
 * (font, world transform, window, viewport and their combined transform) alongside the provider's
 * save and restore, and sends providers only the combined transform. Text calls scale the state's
 * font to the device DPI just before each draw. Lines, rectangles, ellipses, arcs and filled or
 * stroked paths are reduced to drawPolygon and drawPath calls. Clip calls go only to the main
 * provider.
 */
#include "painter.h"

#include <cmath>

#include "global/log.h"

#include "internal/qpainterprovider.h"

using namespace orva;
using namespace orva::draw;

// Shared by all painters. When set, it receives each mirrored call right after the painter's own
// provider.
IPaintProviderPtr Painter::extended;

namespace {
// Black, width 1, no line: what the painter sends for "no pen".
Pen invisiblePen()
{
    return Pen(Color::BLACK, 1.0, PenStyle::NoPen, PenCapStyle::SquareCap, PenJoinStyle::BevelJoin);
}

Brush noBrush()
{
    return Brush(Color::BLACK, BrushStyle::NoBrush);
}
}

Painter::Painter(IPaintProviderPtr provider, const std::string& name)
    : m_provider(std::move(provider)), m_name(name)
{
    // Each constructor ends in init, which begins the target on the provider.
    init();
}

Painter::Painter(QPaintDevice* dp, const std::string& name)
    : m_provider(QPainterProvider::make(dp)), m_name(name)
{
    init();
}

Painter::Painter(QPainter* qp, const std::string& name, bool ownsQPainter)
    : m_provider(QPainterProvider::make(qp, ownsQPainter)), m_name(name)
{
    init();
}

Painter::~Painter()
{
    // Ends the target without endDraw, so drawing on the target is not marked finished.
    endTarget(false);
}

void Painter::init()
{
    m_provider->beginTarget(m_name);
    if (extended) {
        extended->beginTarget(m_name);
    }

    // The base state takes the provider's current transform as its world transform, so a first
    // translate or scale composes with what the target already had.
    m_states.clear();
    State st;
    st.isWxF = true;
    st.worldTransform = m_provider->transform();
    st.transform = st.worldTransform;
    m_states.push_back(st);
}

void Painter::setProvider(const IPaintProviderPtr& provider, bool reinit)
{
    // Without reinit, the state stack stays as it was and the new provider is not begun.
    m_provider = provider;
    if (reinit) {
        init();
    }
}

bool Painter::isActive() const
{
    return m_provider->isActive();
}

bool Painter::endTarget(bool endDraw)
{
    m_provider->beforeEndTargetHook(this);
    if (extended) {
        extended->beforeEndTargetHook(this);
    }

    // Only the main provider's result is returned; extended's result is ignored.
    const bool ok = m_provider->endTarget(endDraw);
    if (extended) {
        extended->endTarget(endDraw);
    }
    return ok;
}

void Painter::beginObject(const std::string& name)
{
    m_provider->beginObject(name);
    if (extended) {
        extended->beginObject(name);
    }
}

void Painter::endObject()
{
    m_provider->endObject();
    if (extended) {
        extended->endObject();
    }
}

void Painter::setAntialiasing(bool arg)
{
    m_provider->setAntialiasing(arg);
    if (extended) {
        extended->setAntialiasing(arg);
    }
}

void Painter::setCompositionMode(CompositionMode mode)
{
    m_provider->setCompositionMode(mode);
    if (extended) {
        extended->setCompositionMode(mode);
    }
}

void Painter::setFont(const Font& font)
{
    State& st = editableState();
    // Stored unscaled. hasFont makes font() answer from the state rather than from the provider,
    // whose font may be the scaled one.
    st.font = font;
    st.hasFont = true;

    m_provider->setFont(font);
    if (extended) {
        extended->setFont(font);
    }
}

Font Painter::font() const
{
    const State& st = state();
    // Before any setFont, this answers with the provider's font.
    return st.hasFont ? st.font : m_provider->font();
}

void Painter::setPen(const Pen& pen)
{
    // Pen and brush are not kept in the state stack; the provider's own save and restore holds
    // them.
    m_provider->setPen(pen);
    if (extended) {
        extended->setPen(pen);
    }
}

void Painter::setPen(const Color& color)
{
    // An invalid color gives a black pen.
    setPen(Pen(color.isValid() ? color : Color::BLACK));
}

void Painter::setNoPen()
{
    // Goes through setPen, so providers receive setPen with a NoPen style and never their own
    // setNoPen.
    setPen(invisiblePen());
}

const Pen& Painter::pen() const
{
    return m_provider->pen();
}

void Painter::setBrush(const Brush& brush)
{
    m_provider->setBrush(brush);
    if (extended) {
        extended->setBrush(brush);
    }
}

const Brush& Painter::brush() const
{
    return m_provider->brush();
}

void Painter::setWorldTransform(const Transform& matrix, bool combine)
{
    State& st = editableState();
    if (combine) {
        // combine multiplies matrix on the left of the current world transform.
        st.worldTransform = matrix * st.worldTransform;
    } else {
        st.worldTransform = matrix;
    }
    // Makes updateMatrix use the world transform.
    st.isWxF = true;
    updateMatrix();
}

const Transform& Painter::worldTransform() const
{
    return state().worldTransform;
}

void Painter::scale(double sx, double sy)
{
    State& st = editableState();
    // Changes the world transform in place. updateMatrix then sends the new combined transform to
    // the providers.
    st.worldTransform.scale(sx, sy);
    st.isWxF = true;
    updateMatrix();
}

void Painter::rotate(double angle)
{
    State& st = editableState();
    st.worldTransform.rotate(angle);
    st.isWxF = true;
    updateMatrix();
}

void Painter::translate(double dx, double dy)
{
    State& st = editableState();
    st.worldTransform.translate(dx, dy);
    st.isWxF = true;
    updateMatrix();
}

RectF Painter::window() const
{
    return state().window;
}

void Painter::setWindow(const RectF& window)
{
    State& st = editableState();
    st.window = window;
    st.isVxF = true;
    // The transform is recomputed and sent before the informational setWindow reaches the
    // provider, as the interface expects.
    updateViewTransform();

    m_provider->setWindow(window);
    if (extended) {
        extended->setWindow(window);
    }
}

RectF Painter::viewport() const
{
    return state().viewport;
}

void Painter::setViewport(const RectF& viewport)
{
    State& st = editableState();
    st.viewport = viewport;
    st.isVxF = true;
    updateViewTransform();

    m_provider->setViewport(viewport);
    if (extended) {
        extended->setViewport(viewport);
    }
}

void Painter::save()
{
    // Pushes a copy of the current state. The providers' save calls keep their stacks at the same
    // depth.
    m_states.push_back(m_states.back());

    m_provider->save();
    if (extended) {
        extended->save();
    }
}

void Painter::restore()
{
    // The base state stays: state-dependent calls always have a state to work on.
    if (m_states.size() < 2) {
        // Not forwarded either, so the providers' stacks stay matched with this one.
        LOGE() << "restore without a matching save, painter: " << m_name;
        return;
    }
    m_states.pop_back();

    m_provider->restore();
    if (extended) {
        extended->restore();
    }
}

const Painter::State& Painter::state() const
{
    return m_states.back();
}

Painter::State& Painter::editableState()
{
    return m_states.back();
}

double Painter::deviceLogicalDpi() const
{
    return m_provider->deviceLogicalDpi();
}

void Painter::updateViewTransform()
{
    State& st = editableState();
    const RectF& w = st.window;
    const RectF& v = st.viewport;

    // An axis whose window has no extent maps 1:1 instead of to infinity.
    double scaleW = v.width() / w.width();
    if (!std::isfinite(scaleW)) {
        scaleW = 1.0;
    }
    double scaleH = v.height() / w.height();
    if (!std::isfinite(scaleH)) {
        scaleH = 1.0;
    }

    // Maps the window onto the viewport. For example, window (0,0,100,50) and viewport
    // (10,20,200,100) give scales 2 and 2 and offsets 10 and 20, so the point (100,50) maps to
    // (210,120). A zero-width window gives an infinite or NaN scale, which becomes 1.
    st.viewTransform = Transform(scaleW, 0, 0, scaleH, v.x() - w.x() * scaleW, v.y() - w.y() * scaleH);
    updateMatrix();
}

void Painter::updateMatrix()
{
    State& st = editableState();
    // The world transform is used only once it has been set, and the view transform is applied
    // after it.
    st.transform = st.isWxF ? st.worldTransform : Transform();
    if (st.isVxF) {
        st.transform *= st.viewTransform;
    }

    // Providers receive only this combined transform, never the world or view parts.
    m_provider->setTransform(st.transform);
    if (extended) {
        extended->setTransform(st.transform);
    }
}

// Drawing

void Painter::fillPath(const PainterPath& path, const Brush& brush)
{
    // The provider's current pen and brush are put back through setPen and setBrush, so extended
    // receives the restoring calls too.
    const Pen savedPen = m_provider->pen();
    const Brush savedBrush = m_provider->brush();

    setPen(invisiblePen());
    setBrush(brush);
    drawPath(path);
    setPen(savedPen);
    setBrush(savedBrush);
}

void Painter::strokePath(const PainterPath& path, const Pen& pen)
{
    const Pen savedPen = m_provider->pen();
    const Brush savedBrush = m_provider->brush();

    setPen(pen);
    setBrush(noBrush());
    drawPath(path);
    setPen(savedPen);
    setBrush(savedBrush);
}

void Painter::drawPath(const PainterPath& path)
{
    m_provider->drawPath(path);
    if (extended) {
        extended->drawPath(path);
    }
}

void Painter::drawLines(const LineF* lines, size_t lineCount)
{
    for (size_t i = 0; i < lineCount; ++i) {
        const LineF& line = lines[i];
        // A zero-length line is logged, but still drawn as a two-point polyline.
        if (line.p1() == line.p2()) {
            LOGE() << "draw point not implemented";
        }

        const PointF pts[2] = { line.p1(), line.p2() };
        // Each line is a separate two-point polyline.
        m_provider->drawPolygon(pts, 2, PolygonMode::PolylineMode);
        if (extended) {
            extended->drawPolygon(pts, 2, PolygonMode::PolylineMode);
        }
    }
}

void Painter::drawLines(const PointF* pointPairs, size_t lineCount)
{
    for (size_t i = 0; i < lineCount; ++i) {
        // pointPairs holds 2 * lineCount points.
        const LineF line(pointPairs[2 * i], pointPairs[2 * i + 1]);
        drawLines(&line, 1);
    }
}

void Painter::drawRects(const RectF* rects, size_t rectCount)
{
    for (size_t i = 0; i < rectCount; ++i) {
        PainterPath path;
        path.addRect(rects[i]);
        // Rectangles that leave the path empty are not drawn.
        if (!path.isEmpty()) {
            drawPath(path);
        }
    }
}

void Painter::drawEllipse(const RectF& rect)
{
    PainterPath path;
    path.addEllipse(rect);
    drawPath(path);
}

void Painter::drawPolyline(const PointF* points, size_t pointCount)
{
    m_provider->drawPolygon(points, pointCount, PolygonMode::PolylineMode);
    if (extended) {
        extended->drawPolygon(points, pointCount, PolygonMode::PolylineMode);
    }
}

void Painter::drawPolygon(const PointF* points, size_t pointCount, FillRule fillRule)
{
    // Any fill rule other than OddEvenFill becomes winding.
    const PolygonMode mode = fillRule == FillRule::OddEvenFill ? PolygonMode::OddEvenMode : PolygonMode::WindingMode;
    m_provider->drawPolygon(points, pointCount, mode);
    if (extended) {
        extended->drawPolygon(points, pointCount, mode);
    }
}

void Painter::drawConvexPolygon(const PointF* points, size_t pointCount)
{
    m_provider->drawPolygon(points, pointCount, PolygonMode::ConvexMode);
    if (extended) {
        extended->drawPolygon(points, pointCount, PolygonMode::ConvexMode);
    }
}

void Painter::drawArc(const RectF& r, int a, int alen)
{
    // Angles are in sixteenths of a degree: a = 1440 and alen = 2880 give a 90 degree start and a
    // 180 degree sweep. The start point is set only when the rectangle is not null.
    const RectF rect = r.normalized();

    PainterPath path;
    if (!rect.isNull()) {
        PointF start;
        findEllipseCoords(rect, a / 16.0, 0.0, &start, nullptr);
        path.moveTo(start);
    }
    path.arcTo(rect, a / 16.0, alen / 16.0);

    // An arc is never filled.
    strokePath(path, m_provider->pen());
}

void Painter::drawRoundedRect(const RectF& rect, double xRadius, double yRadius)
{
    // A radius of zero or less in either direction draws a plain rectangle.
    if (xRadius <= 0 || yRadius <= 0) {
        drawRects(&rect, 1);
        return;
    }

    PainterPath path;
    path.addRoundedRect(rect, xRadius, yRadius);
    drawPath(path);
}

void Painter::fillRect(const RectF& rect, const Brush& brush)
{
    // Same pattern as fillPath, but the brush is restored before the pen.
    const Pen savedPen = m_provider->pen();
    const Brush savedBrush = m_provider->brush();

    setPen(invisiblePen());
    setBrush(brush);
    drawRects(&rect, 1);
    setBrush(savedBrush);
    setPen(savedPen);
}

void Painter::applyScaledFont()
{
    // The scaled font is derived from the caller's font every time, so that drawing
    // twice never scales an already scaled size.
    State& st = editableState();
    if (!st.hasFont) {
        st.font = m_provider->font();
        st.hasFont = true;
    }

    Font f = st.font;
    // For example, 12 points at 96 dpi become 12 * 1200 / 96 = 150. A size of zero or less is left
    // unchanged. The interface guarantees the DPI is never 0.
    if (f.pointSizeF() > 0) {
        f.setPointSizeF(f.pointSizeF() * 1200.0 / m_provider->deviceLogicalDpi());
    }

    // Only the providers get the scaled font. The state keeps the unscaled one, so font() returns
    // what the caller set.
    m_provider->setFont(f);
    if (extended) {
        extended->setFont(f);
    }
}

void Painter::drawText(const PointF& point, const String& text)
{
    applyScaledFont();
    m_provider->drawText(point, text);
    if (extended) {
        extended->drawText(point, text);
    }
}

void Painter::drawText(const RectF& rect, int flags, const String& text)
{
    applyScaledFont();
    m_provider->drawText(rect, flags, text);
    if (extended) {
        extended->drawText(rect, flags, text);
    }
}

void Painter::drawTextWorkaround(const PointF& point, const String& text)
{
    applyScaledFont();
    // Read back after scaling, so both providers receive the scaled font as the argument.
    const Font f = m_provider->font();
    m_provider->drawTextWorkaround(f, point, text);
    if (extended) {
        extended->drawTextWorkaround(f, point, text);
    }
}

void Painter::drawSymbol(const PointF& point, char32_t ucs4Code)
{
    applyScaledFont();
    m_provider->drawSymbol(point, ucs4Code);
    if (extended) {
        extended->drawSymbol(point, ucs4Code);
    }
}

void Painter::drawPixmap(const PointF& point, const Pixmap& pm)
{
    m_provider->drawPixmap(point, pm);
    if (extended) {
        extended->drawPixmap(point, pm);
    }
}

void Painter::drawTiledPixmap(const RectF& rect, const Pixmap& pm, const PointF& offset)
{
    m_provider->drawTiledPixmap(rect, pm, offset);
    if (extended) {
        extended->drawTiledPixmap(rect, pm, offset);
    }
}

void Painter::drawPixmap(const PointF& point, const QPixmap& pm)
{
    m_provider->drawPixmap(point, pm);
    if (extended) {
        extended->drawPixmap(point, pm);
    }
}

void Painter::drawTiledPixmap(const RectF& rect, const QPixmap& pm, const PointF& offset)
{
    m_provider->drawTiledPixmap(rect, pm, offset);
    if (extended) {
        extended->drawTiledPixmap(rect, pm, offset);
    }
}

bool Painter::hasClipping() const
{
    return m_provider->hasClipping();
}

void Painter::setClipRect(const RectF& rect)
{
    // Clip calls reach only the main provider, never extended.
    m_provider->setClipRect(rect);
}

void Painter::setMask(const RectF& background, const std::vector<RectF>& maskRects)
{
    m_provider->setMask(background, maskRects);
}

void Painter::setClipping(bool enable)
{
    m_provider->setClipping(enable);
}
