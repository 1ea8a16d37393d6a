/*
 * Paints through a QPainter while keeping copies of the font, pen, brush and transform, so the
 * getters need not query Qt. Setters update both the copy and the painter. Construction on an
 * active painter and restore() read the copies back from Qt. Images go through the process-wide
 * PixmapCache, single symbols through a glyph-run cache used for PDF output, and text can be drawn
 * through a workaround that lays glyphs out at device scale.
 */
#include "qpainterprovider.h"

#include <algorithm>
#include <climits>
#include <mutex>
#include <unordered_map>

#include <QGlyphRun>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QTextLayout>

#include "pixmapcache.h"

using namespace orva;
using namespace orva::draw;

// drawPolygon reinterprets PointF arrays as QPointF arrays, which needs the two types to have the
// same layout.
static_assert(sizeof(PointF) == sizeof(QPointF), "points are handed to Qt in place");

namespace {
// Fonts that make the same Qt font: equal, and of the same pixel size (which equality leaves out).
bool sameQtFont(const Font& a, const Font& b)
{
    return a == b && a.pixelSize() == b.pixelSize();
}

// Single-character strings of the symbols drawn so far, built once per code point.
class SymbolCache
{
public:
    // One process-wide cache behind a mutex. It never evicts, so it grows with each distinct code
    // point drawn.
    static SymbolCache& instance()
    {
        static SymbolCache s_cache;
        return s_cache;
    }

    QString text(char32_t ucs4)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_strings.find(ucs4);
        if (it == m_strings.end()) {
            it = m_strings.emplace(ucs4, QString::fromUcs4(&ucs4, 1)).first;
        }
        return it->second;
    }

private:
    std::mutex m_mutex;
    std::unordered_map<char32_t, QString> m_strings;
};

QBrush toQBrush(const Brush& brush)
{
    // The style is cast directly, so BrushStyle values must follow the numbering of
    // Qt::BrushStyle.
    return QBrush(brush.color().toQColor(), static_cast<Qt::BrushStyle>(brush.style()));
}

int toQtCount(size_t count)
{
    // Qt takes counts as int, so larger sizes are clamped to INT_MAX.
    return count > static_cast<size_t>(INT_MAX) ? INT_MAX : static_cast<int>(count);
}
}

QPainterProvider::QPainterProvider(QPainter* painter, bool ownsPainter)
    : m_painter(painter), m_overship(ownsPainter)
{
    // On an active painter the cached state starts from Qt's; otherwise it keeps its defaults.
    if (m_painter && m_painter->isActive()) {
        readStateFromPainter();
    }
}

QPainterProvider::~QPainterProvider()
{
    // The painter is deleted only when this provider owns it.
    if (m_overship) {
        delete m_painter;
    }
}

IPaintProviderPtr QPainterProvider::make(QPaintDevice* dp)
{
    // The new painter begins on dp at once, and the provider owns it.
    return std::make_shared<QPainterProvider>(new QPainter(dp), true);
}

IPaintProviderPtr QPainterProvider::make(QPainter* qp, bool ownsPainter)
{
    return std::make_shared<QPainterProvider>(qp, ownsPainter);
}

QPainter* QPainterProvider::qpainter() const
{
    return m_painter;
}

void QPainterProvider::readStateFromPainter()
{
    // A Qt font carries no Font::Type, so the cached font's type becomes Undefined.
    m_font = Font::fromQFont(m_painter->font(), Font::Type::Undefined);
    m_pen = Pen::fromQPen(m_painter->pen());
    const QBrush& qbrush = m_painter->brush();
    m_brush = Brush(Color::fromQColor(qbrush.color()), static_cast<BrushStyle>(qbrush.style()));
    m_transform = Transform::fromQTransform(m_painter->transform());
}

bool QPainterProvider::isActive() const
{
    return m_painter->isActive();
}

void QPainterProvider::beginTarget(const std::string&)
{
}

void QPainterProvider::beforeEndTargetHook(Painter*)
{
}

bool QPainterProvider::endTarget(bool endDraw)
{
    if (endDraw) {
        // The painter is ended only on request; without that request painting can go on.
        return m_painter->end();
    }
    return true;
}

void QPainterProvider::beginObject(const std::string&)
{
}

void QPainterProvider::endObject()
{
}

void QPainterProvider::setAntialiasing(bool arg)
{
    // Shape antialiasing and text antialiasing both follow this one switch.
    m_painter->setRenderHint(QPainter::Antialiasing, arg);
    m_painter->setRenderHint(QPainter::TextAntialiasing, arg);
}

void QPainterProvider::setCompositionMode(CompositionMode mode)
{
    // Any mode other than HardLight draws with normal source-over blending.
    m_painter->setCompositionMode(mode == CompositionMode::HardLight ? QPainter::CompositionMode_HardLight
                                  : QPainter::CompositionMode_SourceOver);
}

// Window and viewport requests have no effect here.
void QPainterProvider::setWindow(const RectF&)
{
}

void QPainterProvider::setViewport(const RectF&)
{
}

void QPainterProvider::setFont(const Font& font)
{
    // Setting a Qt font is costly; an equal font (same pixel size too) is skipped.
    if (sameQtFont(m_font, font)) {
        return;
    }
    m_painter->setFont(font.toQFont());
    m_font = font;
}

const Font& QPainterProvider::font() const
{
    return m_font;
}

void QPainterProvider::setPen(const Pen& pen)
{
    m_pen = pen;
    m_painter->setPen(Pen::toQPen(m_pen));
}

void QPainterProvider::setNoPen()
{
    // A black pen 1 unit wide with NoPen style, so the cached pen also reads as no pen.
    setPen(Pen(Color::BLACK, 1.0, PenStyle::NoPen, PenCapStyle::SquareCap, PenJoinStyle::BevelJoin));
}

const Pen& QPainterProvider::pen() const
{
    return m_pen;
}

void QPainterProvider::setBrush(const Brush& brush)
{
    m_brush = brush;
    m_painter->setBrush(toQBrush(m_brush));
}

const Brush& QPainterProvider::brush() const
{
    return m_brush;
}

void QPainterProvider::save()
{
    m_painter->save();
}

void QPainterProvider::restore()
{
    m_painter->restore();
    // Qt has now returned to its saved state, which the cached copies set since save() no longer
    // match. They are read back so the getters agree with the painter again.
    readStateFromPainter();
}

double QPainterProvider::deviceLogicalDpi() const
{
    // A painter without a device has no resolution; the divisor must still not be 0.
    const QPaintDevice* device = m_painter->device();
    if (!device) {
        return 72.0;
    }
    const int dpi = device->logicalDpiX();
    // Example: a device that reports 0 dpi is treated as 72 dpi.
    return dpi > 0 ? static_cast<double>(dpi) : 72.0;
}

void QPainterProvider::setTransform(const Transform& transform)
{
    m_transform = transform;
    // Passing false replaces the painter's transform instead of combining with it.
    m_painter->setTransform(Transform::toQTransform(transform), false);
}

const Transform& QPainterProvider::transform() const
{
    return m_transform;
}

void QPainterProvider::drawPath(const PainterPath& path)
{
    m_painter->drawPath(PainterPath::toQPainterPath(path));
}

void QPainterProvider::drawPolygon(const PointF* points, size_t pointCount, PolygonMode mode)
{
    const QPointF* qpoints = reinterpret_cast<const QPointF*>(points);
    const int count = toQtCount(pointCount);
    switch (mode) {
    case PolygonMode::OddEvenMode:
        m_painter->drawPolygon(qpoints, count, Qt::OddEvenFill);
        break;
    case PolygonMode::WindingMode:
        m_painter->drawPolygon(qpoints, count, Qt::WindingFill);
        break;
    case PolygonMode::ConvexMode:
        m_painter->drawConvexPolygon(qpoints, count);
        break;
    case PolygonMode::PolylineMode:
        m_painter->drawPolyline(qpoints, count);
        break;
    // An unknown mode draws nothing.
    default:
        break;
    }
}

void QPainterProvider::drawText(const PointF& point, const String& text)
{
    m_painter->drawText(point.toQPointF(), text.toQString());
}

void QPainterProvider::drawText(const RectF& rect, int flags, const String& text)
{
    // The bounding-rectangle output is not requested.
    m_painter->drawText(rect.toQRectF(), flags, text.toQString(), nullptr);
}

void QPainterProvider::drawTextWorkaround(const Font& f, const PointF& pos, const String& text)
{
    QPaintDevice* device = m_painter->device();
    // Nothing is drawn without a device or an active painter.
    if (!device || !m_painter->isActive()) {
        return;
    }

    m_painter->save();

    // Glyphs are placed at device scale, not scaled after hinting at the nominal size.
    const QTransform wt = m_painter->worldTransform();
    // Only the horizontal scale is read; the vertical scale and any shear or rotation are dropped
    // by the next line.
    const double s = wt.m11();
    // The world transform keeps only its translation, so the glyph runs are drawn at the scaled
    // positions computed below.
    m_painter->setWorldTransform(QTransform(1, 0, 0, 1, wt.dx(), wt.dy()));

    QFont deviceFont(f.toQFont(), device);
    // Example: a 12 pixel font at scale 1.5 becomes 18 pixels, and a point size is multiplied the
    // same way.
    if (f.pointSizeF() > 0) {
        deviceFont.setPointSizeF(f.pointSizeF() * s);
    } else if (f.pixelSize() > 0) {
        // A font sized in pixels grows with the positions too, or its glyphs would stand
        // apart at their unscaled size.
        deviceFont.setPixelSize(std::max(1, qRound(f.pixelSize() * s)));
    }
    const QRawFont rawFont = QRawFont::fromFont(deviceFont, QFontDatabase::Any);

    // Laid out with the unscaled font; the positions are scaled by s afterwards.
    QTextLayout layout(text.toQString(), f.toQFont(), device);
    layout.beginLayout();
    // Lines are created until the layout reports none left, and no width is set on them.
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) {
            break;
        }
    }
    layout.endLayout();

    const QList<QGlyphRun> glyphRuns = layout.glyphRuns();
    // The tallest ascent among all runs, fallback fonts included, sets the baseline offset.
    double maxAscent = 0.0;
    for (const QGlyphRun& run : glyphRuns) {
        maxAscent = std::max(maxAscent, run.rawFont().ascent() * s);
    }

    // Example: pos (10, 20), scale 2 and a scaled ascent of 24 draw the runs from (20, 16).
    for (const QGlyphRun& run : glyphRuns) {
        QGlyphRun scaledRun = run;
        QList<QPointF> positions = run.positions();
        for (QPointF& p : positions) {
            p *= s;
        }
        scaledRun.setPositions(positions);

        // The layout fell back to another font for some characters.
        const QString runFamily = run.rawFont().familyName();
        // A fallback run gets its own family at the scaled size, because rawFont only holds the
        // requested family.
        if (runFamily != deviceFont.family()) {
            QFont fallback(deviceFont);
            fallback.setFamily(runFamily);
            scaledRun.setRawFont(QRawFont::fromFont(fallback, QFontDatabase::Any));
        } else {
            scaledRun.setRawFont(rawFont);
        }

        // Layout positions are measured from the top of the line.
        m_painter->drawGlyphRun(QPointF(pos.x() * s, pos.y() * s - maxAscent), scaledRun);
    }

    m_painter->setWorldTransform(QTransform(s, 0, 0, s, wt.dx(), wt.dy()));
    m_painter->restore();
}

const QGlyphRun* QPainterProvider::symbolGlyphRun(char32_t ucs4Code)
{
    // A negative value means the engine has not been checked yet; the answer is then kept for the
    // life of this provider.
    if (m_glyphRunTarget < 0) {
        // Only the PDF engine: it writes the same glyph for a glyph run as for the shaped
        // text, while others (SVG) write the characters they are given.
        const QPaintEngine* engine = m_painter->paintEngine();
        m_glyphRunTarget = engine && engine->type() == QPaintEngine::Pdf ? 1 : 0;
    }
    if (!m_glyphRunTarget) {
        return nullptr;
    }

    SymbolRuns* entry = nullptr;
    for (SymbolRuns& e : m_symbolRuns) {
        // Cached runs are looked up per font. Up to 8 fonts are kept, and then all are dropped
        // together.
        if (sameQtFont(e.font, m_font)) {
            entry = &e;
            break;
        }
    }
    if (!entry) {
        if (m_symbolRuns.size() >= 8) {
            m_symbolRuns.clear();
        }
        // The raw font is taken from the painter's current Qt font.
        entry = &m_symbolRuns.emplace_back(SymbolRuns { m_font, QRawFont::fromFont(m_painter->font()), {} });
    }
    if (!entry->rawFont.isValid()) {
        return nullptr;
    }

    auto it = entry->runs.find(ucs4Code);
    if (it == entry->runs.end()) {
        QGlyphRun run;
        const QList<quint32> glyphs = entry->rawFont.glyphIndexesForString(SymbolCache::instance().text(ucs4Code));
        // A character that maps to several glyphs, or to glyph 0, is stored as an empty run. It is
        // then not looked up again and is drawn as text instead.
        if (glyphs.size() == 1 && glyphs.front() != 0) {
            run.setRawFont(entry->rawFont);
            run.setGlyphIndexes(glyphs);
            run.setPositions({ QPointF(0, 0) });
        }
        it = entry->runs.emplace(ucs4Code, std::move(run)).first;
    }
    return it->second.isEmpty() ? nullptr : &it->second;
}

void QPainterProvider::drawSymbol(const PointF& point, char32_t ucs4Code)
{
    if (const QGlyphRun* run = symbolGlyphRun(ucs4Code)) {
        m_painter->drawGlyphRun(point.toQPointF(), *run);
        return;
    }
    // The fallback for engines other than PDF, an invalid raw font, or a character without exactly
    // one glyph.
    m_painter->drawText(point.toQPointF(), SymbolCache::instance().text(ucs4Code));
}

void QPainterProvider::drawPixmap(const PointF& point, const Pixmap& pm)
{
    // Decoded only once per pixmap, through the shared cache.
    const QImage image = PixmapCache::instance()->image(pm);
    m_painter->drawImage(point.toQPointF(), image);
}

void QPainterProvider::drawTiledPixmap(const RectF& rect, const Pixmap& pm, const PointF& offset)
{
    const QImage image = PixmapCache::instance()->image(pm);
    if (image.isNull()) {
        return;
    }

    // A texture brush tiles from the logical origin; shift it so that the offset of the
    // image lies at the rectangle's top-left corner.
    QBrush texture(image);
    // Example: a rect at (100, 50) with offset (10, 5) shifts the texture to (90, 45), so image
    // point (10, 5) lands on the rect's corner.
    texture.setTransform(QTransform::fromTranslate(rect.x() - offset.x(), rect.y() - offset.y()));
    m_painter->fillRect(rect.toQRectF(), texture);
}

void QPainterProvider::drawPixmap(const PointF& point, const QPixmap& pm)
{
    // The QPixmap overloads skip the cache and draw directly.
    m_painter->drawPixmap(point.toQPointF(), pm);
}

void QPainterProvider::drawTiledPixmap(const RectF& rect, const QPixmap& pm, const PointF& offset)
{
    m_painter->drawTiledPixmap(rect.toQRectF(), pm, offset.toQPointF());
}

bool QPainterProvider::hasClipping() const
{
    return m_painter->hasClipping();
}

void QPainterProvider::setClipRect(const RectF& rect)
{
    m_painter->setClipRect(rect.toQRectF(), Qt::ReplaceClip);
}

void QPainterProvider::setMask(const RectF& background, const std::vector<RectF>& maskRects)
{
    // An empty list of mask rectangles removes clipping altogether.
    if (maskRects.empty()) {
        m_painter->setClipPath(QPainterPath(), Qt::NoClip);
        return;
    }

    QPainterPath bgPath;
    bgPath.addRect(background.toQRectF());

    QPainterPath maskPath;
    // Winding fill makes overlapping mask rectangles form one hole instead of cancelling each
    // other.
    maskPath.setFillRule(Qt::WindingFill);
    for (const RectF& r : maskRects) {
        maskPath.addRect(r.toQRectF());
    }

    // The clip is the background with every mask rectangle cut out. A 100 x 100 background minus a
    // 10 x 10 rectangle leaves 9900 square units paintable.
    m_painter->setClipPath(bgPath.subtracted(maskPath), Qt::ReplaceClip);
}

void QPainterProvider::setClipping(bool enable)
{
    m_painter->setClipping(enable);
}
