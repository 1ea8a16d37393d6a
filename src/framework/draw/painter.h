#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "global/types/geometry.h"
#include "global/types/string.h"

#include "ipaintprovider.h"
#include "types/brush.h"
#include "types/drawtypes.h"
#include "types/font.h"
#include "types/painterpath.h"
#include "types/pen.h"
#include "types/pixmap.h"
#include "types/transform.h"

class QPaintDevice;
class QPainter;
class QPixmap;

namespace orva::draw {
// The one drawing interface of the engraving library. It keeps a stack of states
// (window, viewport, world and view transforms), sends the combined transform to its
// provider, reduces shapes to paths and polygons, scales font sizes to the provider's
// resolution before text is drawn, and forwards everything else.
//
// Lengths reach the painter in units of 1/1200 inch; a font's point size is scaled by
// 1200 / the provider's resolution right before text and symbols are drawn.
class Painter
{
public:
    struct State {
        RectF window;
        RectF viewport;
        bool isVxF = false;
        Transform viewTransform;
        bool isWxF = false;
        Transform worldTransform;
        Transform transform; // what the provider was last given
        // The font as the caller set it, before any scaling for the provider.
        Font font;
        bool hasFont = false;
    };

    Painter(IPaintProviderPtr provider, const std::string& name);
    Painter(QPaintDevice* dp, const std::string& name);
    Painter(QPainter* qp, const std::string& name, bool ownsQPainter = false);
    ~Painter();

    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    // A second provider that sees every mirrored call; empty unless someone sets it.
    static IPaintProviderPtr extended;

    IPaintProviderPtr provider() const { return m_provider; }
    // The old provider is not ended.
    void setProvider(const IPaintProviderPtr& provider, bool reinit = true);

    bool isActive() const;
    bool endTarget(bool endDraw = false);
    bool endDraw() { return endTarget(true); }

    void beginObject(const std::string& name);
    void endObject();

    void setAntialiasing(bool arg);
    void setCompositionMode(CompositionMode mode);

    // The font as set through this painter, unscaled; the provider's font when none was set.
    void setFont(const Font& font);
    Font font() const;

    void setPen(const Pen& pen);
    // The plain pen of a colour (black when the colour is invalid): width 1, solid, square
    // caps, bevel joins.
    void setPen(const Color& color);
    void setNoPen();
    const Pen& pen() const;

    void setBrush(const Brush& brush);
    const Brush& brush() const;

    void setWorldTransform(const Transform& matrix, bool combine = false);
    const Transform& worldTransform() const;
    void scale(double sx, double sy);
    void rotate(double angle);
    void translate(double dx, double dy);
    void translate(const PointF& offset) { translate(offset.x(), offset.y()); }

    RectF window() const;
    void setWindow(const RectF& window);
    RectF viewport() const;
    void setViewport(const RectF& viewport);

    // A restore without a matching save keeps the base state and is reported.
    void save();
    void restore();

    const State& state() const;
    State& editableState();

    double deviceLogicalDpi() const;

    // Drawing
    void fillPath(const PainterPath& path, const Brush& brush);
    void strokePath(const PainterPath& path, const Pen& pen);
    void drawPath(const PainterPath& path);

    void drawLines(const LineF* lines, size_t lineCount);
    // Each consecutive pair of points is one line.
    void drawLines(const PointF* pointPairs, size_t lineCount);
    void drawLine(const LineF& line) { drawLines(&line, 1); }
    void drawLine(double x1, double y1, double x2, double y2) { drawLine(LineF(x1, y1, x2, y2)); }
    void drawLine(const PointF& p1, const PointF& p2) { drawLine(LineF(p1, p2)); }

    void drawRects(const RectF* rects, size_t rectCount);
    void drawRect(const RectF& rect) { drawRects(&rect, 1); }
    void drawRect(double x, double y, double w, double h) { drawRect(RectF(x, y, w, h)); }

    void drawEllipse(const RectF& rect);
    void drawEllipse(const PointF& center, double rx, double ry)
    {
        drawEllipse(RectF(center.x() - rx, center.y() - ry, 2 * rx, 2 * ry));
    }

    void drawPolyline(const PointF* points, size_t pointCount);
    void drawPolygon(const PointF* points, size_t pointCount, FillRule fillRule = FillRule::OddEvenFill);
    void drawConvexPolygon(const PointF* points, size_t pointCount);

    // Angles in 1/16 degree.
    void drawArc(const RectF& rect, int a, int alen);
    void drawRoundedRect(const RectF& rect, double xRadius, double yRadius);

    void fillRect(const RectF& rect, const Brush& brush);

    void drawText(const PointF& point, const String& text);
    void drawText(double x, double y, const String& text) { drawText(PointF(x, y), text); }
    void drawText(const RectF& rect, int flags, const String& text);
    void drawTextWorkaround(const PointF& point, const String& text);

    void drawSymbol(const PointF& point, char32_t ucs4Code);

    void drawPixmap(const PointF& point, const Pixmap& pm);
    void drawTiledPixmap(const RectF& rect, const Pixmap& pm, const PointF& offset = PointF());
    void drawPixmap(const PointF& point, const QPixmap& pm);
    void drawTiledPixmap(const RectF& rect, const QPixmap& pm, const PointF& offset = PointF());

    // Clipping reaches the provider only.
    bool hasClipping() const;
    void setClipRect(const RectF& rect);
    void setMask(const RectF& background, const std::vector<RectF>& maskRects);
    void setClipping(bool enable);

private:
    void init();
    void updateViewTransform();
    void updateMatrix();
    // Sets the caller's font, scaled for the provider's resolution.
    void applyScaledFont();

    IPaintProviderPtr m_provider;
    std::string m_name;
    std::deque<State> m_states;
};
}
