#pragma once

#include "ipaintprovider.h"
#include "types/drawdata.h"

namespace orva::draw {
// Draws nothing: records every drawing call, with the state it was drawn in, into a
// DrawData tree of named objects.
class BufferedPaintProvider : public IPaintProvider
{
public:
    BufferedPaintProvider();

    // A new empty drawing; the state id and the flags stay.
    void clear();
    // The drawing itself, shared.
    DrawDataPtr drawData() const;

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

    // Fonts reach the recorder scaled for 360 dots per inch.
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
    const DrawData::State& currentState() const;
    DrawData::State& editableState();
    DrawData::Item& currentItem();
    DrawData::Data& currentData();

    DrawDataPtr m_buf;
    int m_itemLevel = -1;
    bool m_stateUsed = false; // something was recorded since the current state was started
    int m_currentStateNo = 0;
    bool m_isActive = false;
};
}
