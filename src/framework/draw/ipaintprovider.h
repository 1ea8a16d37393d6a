#pragma once

#include <memory>
#include <string>
#include <vector>

#include "global/types/geometry.h"
#include "global/types/string.h"

#include "types/brush.h"
#include "types/drawtypes.h"
#include "types/font.h"
#include "types/painterpath.h"
#include "types/pen.h"
#include "types/pixmap.h"
#include "types/transform.h"

class QPixmap;

namespace orva::draw {
class Painter;

// The back end behind the painter: it draws, records or ignores what the painter sends.
class IPaintProvider
{
public:
    virtual ~IPaintProvider() = default;

    virtual bool isActive() const = 0;
    virtual void beginTarget(const std::string& name) = 0;
    virtual void beforeEndTargetHook(Painter* painter) = 0;
    // endDraw: drawing on the target is finished (not just this painter).
    virtual bool endTarget(bool endDraw = false) = 0;

    virtual void beginObject(const std::string& name) = 0;
    virtual void endObject() = 0;

    virtual void setAntialiasing(bool arg) = 0;
    virtual void setCompositionMode(CompositionMode mode) = 0;

    // Informational: the painter has already folded window and viewport into the transform.
    virtual void setWindow(const RectF& window) = 0;
    virtual void setViewport(const RectF& viewport) = 0;

    virtual void setFont(const Font& font) = 0;
    virtual const Font& font() const = 0;

    virtual void setPen(const Pen& pen) = 0;
    virtual void setNoPen() = 0;
    virtual const Pen& pen() const = 0;

    virtual void setBrush(const Brush& brush) = 0;
    virtual const Brush& brush() const = 0;

    virtual void save() = 0;
    virtual void restore() = 0;

    // Dots per inch of the target; never 0.
    virtual double deviceLogicalDpi() const = 0;

    virtual void setTransform(const Transform& transform) = 0;
    virtual const Transform& transform() const = 0;

    virtual void drawPath(const PainterPath& path) = 0;
    virtual void drawPolygon(const PointF* points, size_t pointCount, PolygonMode mode) = 0;

    virtual void drawText(const PointF& point, const String& text) = 0;
    virtual void drawText(const RectF& rect, int flags, const String& text) = 0;
    virtual void drawTextWorkaround(const Font& f, const PointF& pos, const String& text) = 0;

    virtual void drawSymbol(const PointF& point, char32_t ucs4Code) = 0;

    virtual void drawPixmap(const PointF& point, const Pixmap& pm) = 0;
    virtual void drawTiledPixmap(const RectF& rect, const Pixmap& pm, const PointF& offset = PointF()) = 0;

    virtual void drawPixmap(const PointF& point, const QPixmap& pm) = 0;
    virtual void drawTiledPixmap(const RectF& rect, const QPixmap& pm, const PointF& offset = PointF()) = 0;

    virtual bool hasClipping() const = 0;
    virtual void setClipRect(const RectF& rect) = 0;
    // Clips to the background minus the cut-outs; no cut-outs removes the clip.
    virtual void setMask(const RectF& background, const std::vector<RectF>& maskRects) = 0;
    virtual void setClipping(bool enable) = 0;
};

using IPaintProviderPtr = std::shared_ptr<IPaintProvider>;
}
