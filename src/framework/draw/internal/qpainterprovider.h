#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include <QGlyphRun>
#include <QRawFont>

#include "draw/ipaintprovider.h"

class QPainter;
class QPaintDevice;

namespace orva::draw {
// Draws through a Qt painter: converts the framework's values to Qt's and makes one or
// two QPainter calls per operation. Keeps copies of the current font, pen, brush and
// transform so that the getters do not ask Qt.
class QPainterProvider : public IPaintProvider
{
public:
    QPainterProvider(QPainter* painter, bool ownsPainter = false);
    ~QPainterProvider() override;

    // A provider on a new painter opened on the device, which it owns.
    static IPaintProviderPtr make(QPaintDevice* dp);
    static IPaintProviderPtr make(QPainter* qp, bool ownsPainter = false);

    QPainter* qpainter() const;

    bool isActive() const override;
    void beginTarget(const std::string& name) override;
    void beforeEndTargetHook(Painter* painter) override;
    bool endTarget(bool endDraw = false) override;

    void beginObject(const std::string& name) override;
    void endObject() override;

    void setAntialiasing(bool arg) override;
    void setCompositionMode(CompositionMode mode) override;

    void setWindow(const RectF& window) override;
    void setViewport(const RectF& viewport) override;

    void setFont(const Font& font) override;
    const Font& font() const override;

    void setPen(const Pen& pen) override;
    void setNoPen() override;
    const Pen& pen() const override;

    void setBrush(const Brush& brush) override;
    const Brush& brush() const override;

    void save() override;
    void restore() override;

    double deviceLogicalDpi() const override;

    void setTransform(const Transform& transform) override;
    const Transform& transform() const override;

    void drawPath(const PainterPath& path) override;
    void drawPolygon(const PointF* points, size_t pointCount, PolygonMode mode) override;

    void drawText(const PointF& point, const String& text) override;
    void drawText(const RectF& rect, int flags, const String& text) override;
    void drawTextWorkaround(const Font& f, const PointF& pos, const String& text) override;

    void drawSymbol(const PointF& point, char32_t ucs4Code) override;

    void drawPixmap(const PointF& point, const Pixmap& pm) override;
    void drawTiledPixmap(const RectF& rect, const Pixmap& pm, const PointF& offset = PointF()) override;
    void drawPixmap(const PointF& point, const QPixmap& pm) override;
    void drawTiledPixmap(const RectF& rect, const QPixmap& pm, const PointF& offset = PointF()) override;

    bool hasClipping() const override;
    void setClipRect(const RectF& rect) override;
    void setMask(const RectF& background, const std::vector<RectF>& maskRects) override;
    void setClipping(bool enable) override;

private:
    void readStateFromPainter();
    const QGlyphRun* symbolGlyphRun(char32_t ucs4Code);

    // A music symbol is one glyph of the current font: on a PDF the glyph is drawn by its
    // index, with no text shaping per symbol. Runs are kept per font; an empty run means
    // the font lacks the glyph and the text path (with its font fallback) draws it.
    struct SymbolRuns {
        Font font;
        QRawFont rawFont;
        std::unordered_map<char32_t, QGlyphRun> runs;
    };
    std::vector<SymbolRuns> m_symbolRuns;
    int m_glyphRunTarget = -1; // unknown, 0 or 1

    QPainter* m_painter = nullptr;
    bool m_overship = false;
    Font m_font;
    Pen m_pen;
    Brush m_brush;
    Transform m_transform;
};
}
