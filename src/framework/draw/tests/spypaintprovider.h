/*
 * A test double for IPaintProvider that draws nothing. Each drawing, target, object, save/restore
 * and setter call appends its name to calls. The pen, brush, font and transform setters also store
 * their value in a current field that the matching getter returns. Some calls also keep their
 * arguments in vectors of their own kind. Tests drive a Painter against it and then read calls,
 * count and those vectors to check what reached the provider and in what order.
 */
#pragma once

#include <string>
#include <vector>

#include "draw/ipaintprovider.h"

namespace orva::draw::tests {
// Records the calls a painter makes, by name, and keeps what was set.
class SpyPaintProvider : public IPaintProvider
{
public:
    // The value deviceLogicalDpi reports. The default of 1200 equals the resolution setUpTestPdf
    // gives the test documents.
    explicit SpyPaintProvider(double dpi = 1200.0)
        : m_dpi(dpi) {}

    // Names of recorded calls in call order. Overloads get distinct names such as drawTextRect and
    // drawQPixmap, and endTarget records its argument in the name.
    std::vector<std::string> calls;
    std::vector<PainterPath> paths;
    std::vector<std::vector<PointF> > polygons;
    // Parallel to polygons: entry i is the mode of polygon i.
    std::vector<PolygonMode> polygonModes;
    // Filled by both drawText overloads, drawSymbol and drawTextWorkaround, so it can be longer
    // than textPoints, which only the point overload fills. drawTextWorkaround stores the font
    // passed to it; the others store currentFont.
    std::vector<Font> textFonts;
    // Every transform set, in order; currentTransform holds only the last one.
    std::vector<Transform> transforms;
    std::vector<PointF> textPoints;   // of texts drawn at a point
    std::vector<PointF> pixmapPoints; // of pixmaps drawn at a point

    Pen currentPen;
    Brush currentBrush;
    Font currentFont;
    Transform currentTransform;
    double m_dpi = 1200.0;

    // Counts exact matches only, so the endTarget(true) and endTarget(false) spellings are counted
    // separately.
    size_t count(const std::string& name) const
    {
        size_t n = 0;
        for (const std::string& c : calls) {
            n += c == name ? 1 : 0;
        }
        return n;
    }

    // isActive always returns true, endTarget always reports success and hasClipping always
    // reports false, so the painter under test always sees an active, unclipped provider.
    bool isActive() const override { return true; }
    void beginTarget(const std::string&) override { calls.push_back("beginTarget"); }
    void beforeEndTargetHook(Painter*) override { calls.push_back("beforeEndTargetHook"); }
    bool endTarget(bool endDraw) override
    {
        calls.push_back(endDraw ? "endTarget(true)" : "endTarget(false)");
        return true;
    }
    void beginObject(const std::string&) override { calls.push_back("beginObject"); }
    void endObject() override { calls.push_back("endObject"); }
    void setAntialiasing(bool) override { calls.push_back("setAntialiasing"); }
    void setCompositionMode(CompositionMode) override { calls.push_back("setCompositionMode"); }
    void setWindow(const RectF&) override { calls.push_back("setWindow"); }
    void setViewport(const RectF&) override { calls.push_back("setViewport"); }
    void setFont(const Font& f) override
    {
        calls.push_back("setFont");
        currentFont = f;
    }
    const Font& font() const override { return currentFont; }
    void setPen(const Pen& p) override
    {
        calls.push_back("setPen");
        currentPen = p;
    }
    void setNoPen() override { calls.push_back("setNoPen"); }
    const Pen& pen() const override { return currentPen; }
    void setBrush(const Brush& b) override
    {
        calls.push_back("setBrush");
        currentBrush = b;
    }
    const Brush& brush() const override { return currentBrush; }
    // save and restore are only recorded; the current pen, brush, font and transform are neither
    // stacked nor brought back.
    void save() override { calls.push_back("save"); }
    void restore() override { calls.push_back("restore"); }
    double deviceLogicalDpi() const override { return m_dpi; }
    void setTransform(const Transform& t) override
    {
        calls.push_back("setTransform");
        currentTransform = t;
        transforms.push_back(t);
    }
    const Transform& transform() const override { return currentTransform; }
    void drawPath(const PainterPath& path) override
    {
        calls.push_back("drawPath");
        paths.push_back(path);
    }
    void drawPolygon(const PointF* points, size_t count, PolygonMode mode) override
    {
        calls.push_back("drawPolygon");
        // Copies count points starting at points; a count of 0 records an empty polygon.
        polygons.emplace_back(points, points + count);
        polygonModes.push_back(mode);
    }
    void drawText(const PointF& p, const String&) override
    {
        calls.push_back("drawText");
        textPoints.push_back(p);
        textFonts.push_back(currentFont);
    }
    void drawText(const RectF&, int, const String&) override
    {
        calls.push_back("drawTextRect");
        textFonts.push_back(currentFont);
    }
    void drawTextWorkaround(const Font& f, const PointF&, const String&) override
    {
        calls.push_back("drawTextWorkaround");
        textFonts.push_back(f);
    }
    void drawSymbol(const PointF&, char32_t) override
    {
        calls.push_back("drawSymbol");
        textFonts.push_back(currentFont);
    }
    void drawPixmap(const PointF& p, const Pixmap&) override
    {
        calls.push_back("drawPixmap");
        pixmapPoints.push_back(p);
    }
    void drawTiledPixmap(const RectF&, const Pixmap&, const PointF&) override { calls.push_back("drawTiledPixmap"); }
    void drawPixmap(const PointF&, const QPixmap&) override { calls.push_back("drawQPixmap"); }
    void drawTiledPixmap(const RectF&, const QPixmap&, const PointF&) override { calls.push_back("drawTiledQPixmap"); }
    bool hasClipping() const override { return false; }
    void setClipRect(const RectF&) override { calls.push_back("setClipRect"); }
    void setMask(const RectF&, const std::vector<RectF>&) override { calls.push_back("setMask"); }
    void setClipping(bool) override { calls.push_back("setClipping"); }
};
}
