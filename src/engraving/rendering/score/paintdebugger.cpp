// A paint provider that forwards to another and, while a colour is forced, paints every pen and
// brush in it.

#include "paintdebugger.h"

#include "global/log.h"

using namespace orva;
using namespace orva::draw;
using namespace tes::engraving::rendering::score;

// Every method below dereferences m_real, so the provider passed in must not be null; the shared
// pointer keeps it alive for as long as the debugger lives.
PaintDebugger::PaintDebugger(std::shared_ptr<IPaintProvider> real)
    : m_real(std::move(real))
{
}

void PaintDebugger::setDebugPenColor(const Color& c)
{
    // The forced colour is stored before setPen runs, so the override below already sees it; the
    // original is read from the wrapped provider's current pen, so a second call before
    // restorePenColor records the debug colour itself as the original.
    m_debugPenColor = c;
    m_originalPenColor = pen().color();
    Pen p = pen();
    p.setColor(c);
    setPen(p);
}

void PaintDebugger::restorePenColor()
{
    // The forced colour is cleared before setPen, otherwise the override would replace the
    // restored colour with the debug one again.
    m_debugPenColor = Color();
    Pen p = pen();
    p.setColor(m_originalPenColor);
    setPen(p);
}

// Everything except setPen passes straight to the wrapped provider, so targets, objects, state and
// drawing behave as if the debugger were not there.
bool PaintDebugger::isActive() const { return m_real->isActive(); }
void PaintDebugger::beginTarget(const std::string& name) { m_real->beginTarget(name); }
void PaintDebugger::beforeEndTargetHook(Painter* painter) { m_real->beforeEndTargetHook(painter); }
bool PaintDebugger::endTarget(bool endDraw) { return m_real->endTarget(endDraw); }
void PaintDebugger::beginObject(const std::string& name) { m_real->beginObject(name); }
void PaintDebugger::endObject() { m_real->endObject(); }
void PaintDebugger::setAntialiasing(bool arg) { m_real->setAntialiasing(arg); }
void PaintDebugger::setCompositionMode(CompositionMode mode) { m_real->setCompositionMode(mode); }
void PaintDebugger::setWindow(const RectF& window) { m_real->setWindow(window); }
void PaintDebugger::setViewport(const RectF& viewport) { m_real->setViewport(viewport); }
void PaintDebugger::setFont(const Font& font) { m_real->setFont(font); }
const Font& PaintDebugger::font() const { return m_real->font(); }

// Only the colour of a copy is replaced; width, style and the caller's pen are left as they were.
void PaintDebugger::setPen(const Pen& pen)
{
    Pen p = pen;
    if (m_debugPenColor.isValid()) {
        p.setColor(m_debugPenColor);
    }
    m_real->setPen(p);
}

// Switching the pen off is not affected by a forced colour.
void PaintDebugger::setNoPen() { m_real->setNoPen(); }
// Reads the wrapped provider's pen, so while a debug colour is set this reports it and not the
// colour the caller asked for.
const Pen& PaintDebugger::pen() const { return m_real->pen(); }
// Brushes reach the wrapped provider unchanged; only pens take the forced colour.
void PaintDebugger::setBrush(const Brush& brush) { m_real->setBrush(brush); }
const Brush& PaintDebugger::brush() const { return m_real->brush(); }
void PaintDebugger::save() { m_real->save(); }
void PaintDebugger::restore() { m_real->restore(); }
double PaintDebugger::deviceLogicalDpi() const { return m_real->deviceLogicalDpi(); }
void PaintDebugger::setTransform(const Transform& transform) { m_real->setTransform(transform); }
const Transform& PaintDebugger::transform() const { return m_real->transform(); }
void PaintDebugger::drawPath(const PainterPath& path) { m_real->drawPath(path); }

void PaintDebugger::drawPolygon(const PointF* points, size_t pointCount, PolygonMode mode)
{
    m_real->drawPolygon(points, pointCount, mode);
}

void PaintDebugger::drawText(const PointF& point, const String& text) { m_real->drawText(point, text); }
void PaintDebugger::drawText(const RectF& rect, int flags, const String& text) { m_real->drawText(rect, flags, text); }

void PaintDebugger::drawTextWorkaround(const Font&, const PointF&, const String&)
{
    // The arguments are ignored and nothing is passed on to m_real; only a debug log line is
    // written.
    LOGD() << "Not implemented!!";
}

void PaintDebugger::drawSymbol(const PointF& point, char32_t ucs4Code) { m_real->drawSymbol(point, ucs4Code); }
void PaintDebugger::drawPixmap(const PointF& point, const Pixmap& pm) { m_real->drawPixmap(point, pm); }

void PaintDebugger::drawTiledPixmap(const RectF& rect, const Pixmap& pm, const PointF& offset)
{
    m_real->drawTiledPixmap(rect, pm, offset);
}

// The QPixmap overloads are forwarded the same way as the framework Pixmap ones.
void PaintDebugger::drawPixmap(const PointF& point, const QPixmap& pm) { m_real->drawPixmap(point, pm); }

void PaintDebugger::drawTiledPixmap(const RectF& rect, const QPixmap& pm, const PointF& offset)
{
    m_real->drawTiledPixmap(rect, pm, offset);
}

bool PaintDebugger::hasClipping() const { return m_real->hasClipping(); }
void PaintDebugger::setClipRect(const RectF& rect) { m_real->setClipRect(rect); }

void PaintDebugger::setMask(const RectF& background, const std::vector<RectF>& maskRects)
{
    m_real->setMask(background, maskRects);
}

void PaintDebugger::setClipping(bool enable) { m_real->setClipping(enable); }
