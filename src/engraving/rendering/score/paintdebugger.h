#pragma once

// A paint provider that wraps another and can force one pen colour on everything drawn
// through it, to show which items a piece of drawing code paints.

#include <memory>

#include "draw/ipaintprovider.h"

namespace tes::engraving::rendering::score {
class PaintDebugger : public orva::draw::IPaintProvider
{
public:
    explicit PaintDebugger(std::shared_ptr<orva::draw::IPaintProvider> real);

    std::shared_ptr<orva::draw::IPaintProvider> realProvider() const { return m_real; }
    //! Every pen set from now on draws in this colour.
    void setDebugPenColor(const orva::Color& c);
    //! Back to the pen colour that was current when the debug colour was set.
    void restorePenColor();

    bool isActive() const override;
    void beginTarget(const std::string& name) override;
    void beforeEndTargetHook(orva::draw::Painter* painter) override;
    bool endTarget(bool endDraw = false) override;
    void beginObject(const std::string& name) override;
    void endObject() override;
    void setAntialiasing(bool arg) override;
    void setCompositionMode(orva::draw::CompositionMode mode) override;
    void setWindow(const orva::RectF& window) override;
    void setViewport(const orva::RectF& viewport) override;
    void setFont(const orva::draw::Font& font) override;
    const orva::draw::Font& font() const override;
    void setPen(const orva::draw::Pen& pen) override;
    void setNoPen() override;
    const orva::draw::Pen& pen() const override;
    void setBrush(const orva::draw::Brush& brush) override;
    const orva::draw::Brush& brush() const override;
    void save() override;
    void restore() override;
    double deviceLogicalDpi() const override;
    void setTransform(const orva::draw::Transform& transform) override;
    const orva::draw::Transform& transform() const override;
    void drawPath(const orva::draw::PainterPath& path) override;
    void drawPolygon(const orva::PointF* points, size_t pointCount, orva::draw::PolygonMode mode) override;
    void drawText(const orva::PointF& point, const orva::String& text) override;
    void drawText(const orva::RectF& rect, int flags, const orva::String& text) override;
    //! Not provided by the debugger: nothing is drawn.
    void drawTextWorkaround(const orva::draw::Font& f, const orva::PointF& pos, const orva::String& text) override;
    void drawSymbol(const orva::PointF& point, char32_t ucs4Code) override;
    void drawPixmap(const orva::PointF& point, const orva::draw::Pixmap& pm) override;
    void drawTiledPixmap(const orva::RectF& rect, const orva::draw::Pixmap& pm, const orva::PointF& offset) override;
    void drawPixmap(const orva::PointF& point, const QPixmap& pm) override;
    void drawTiledPixmap(const orva::RectF& rect, const QPixmap& pm, const orva::PointF& offset) override;
    bool hasClipping() const override;
    void setClipRect(const orva::RectF& rect) override;
    void setMask(const orva::RectF& background, const std::vector<orva::RectF>& maskRects) override;
    void setClipping(bool enable) override;

private:
    std::shared_ptr<orva::draw::IPaintProvider> m_real;
    orva::Color m_originalPenColor;
    orva::Color m_debugPenColor;
};
}
