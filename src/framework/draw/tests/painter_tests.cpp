/*
 * Checks how Painter passes drawing on to a paint provider, using a SpyPaintProvider that records
 * each call name and the pens, brushes, fonts, paths and polygons it receives. Each test builds a
 * spy (1200 dpi unless another resolution is given), wraps it in a Painter, drives the painter and
 * then inspects the recorded calls or the spy's current state. The tests cover the begin/end
 * bracket around the target, how world, window and viewport transforms combine, save/restore
 * balance with the provider, shapes and lines arriving as paths and polygons, pen and brush being
 * put back after one-off fills, and fonts being scaled once for the provider's resolution. The
 * static Painter::extended mirror is shared by every painter, so the test that sets it resets it
 * afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "draw/painter.h"

#include "spypaintprovider.h"

using namespace orva;
using namespace orva::draw;
using orva::draw::tests::SpyPaintProvider;

namespace {
// The default of 1200 dpi is the resolution at which the font tests expect no scaling.
std::shared_ptr<SpyPaintProvider> makeSpy(double dpi = 1200.0)
{
    return std::make_shared<SpyPaintProvider>(dpi);
}

// Builds a text-type font whose size is set in points, so only the point size differs between the
// fonts the tests compare.
Font pointFont(double points)
{
    Font f(Font::FontFamily(u"FreeSerif"), Font::Type::Text);
    f.setPointSizeF(points);
    return f;
}
}

TEST(PainterTests, lifecycle_brackets_the_target)
{
    auto spy = makeSpy();
    {
        // Constructing the painter begins the target at once, before any drawing call.
        Painter painter(spy, "page");
        EXPECT_EQ(spy->calls, (std::vector<std::string> { "beginTarget" }));
        // The destructor at the end of this block ends the target a second time, so two end pairs
        // are expected below, each preceded by the hook.
        EXPECT_TRUE(painter.endDraw());
    }
    // endDraw ends with true; destruction still ends with false.
    EXPECT_EQ(spy->calls, (std::vector<std::string> { "beginTarget", "beforeEndTargetHook", "endTarget(true)",
                                                      "beforeEndTargetHook", "endTarget(false)" }));
}

TEST(PainterTests, world_transform_starts_from_the_provider)
{
    auto spy = makeSpy();
    // The provider starts translated 10 to the right, and the painter must adopt this rather than
    // overwrite it.
    spy->currentTransform = Transform(1, 0, 0, 1, 10, 0);
    Painter painter(spy, "p");
    EXPECT_EQ(painter.worldTransform(), spy->currentTransform);
    EXPECT_EQ(spy->count("setTransform"), 0u);

    // Scaling is applied before the existing translation: (1, 0) becomes (2, 0) and then moves to
    // (12, 0), not (2 + 20, 0).
    painter.scale(2, 2);
    const PointF p = spy->currentTransform.map(PointF(1, 0));
    EXPECT_DOUBLE_EQ(p.x(), 12.0);
    EXPECT_DOUBLE_EQ(p.y(), 0.0);
}

TEST(PainterTests, view_transform_maps_the_window_onto_the_viewport)
{
    // The same result is expected in both orders, so the view transform is rebuilt whenever either
    // the window or the viewport changes.
    for (bool viewportFirst : { true, false }) {
        SCOPED_TRACE(viewportFirst ? "viewport first" : "window first");
        auto spy = makeSpy();
        Painter painter(spy, "p");
        if (viewportFirst) {
            painter.setViewport(RectF(0, 0, 200, 100));
            painter.setWindow(RectF(0, 0, 100, 100));
        } else {
            painter.setWindow(RectF(0, 0, 100, 100));
            painter.setViewport(RectF(0, 0, 200, 100));
        }
        // A 100 x 100 window on a 200 x 100 viewport scales x by 2 and y by 1, so (10, 10) maps to
        // (20, 10).
        const PointF p = spy->currentTransform.map(PointF(10, 10));
        EXPECT_DOUBLE_EQ(p.x(), 20.0);
        EXPECT_DOUBLE_EQ(p.y(), 10.0);
        // The transform is sent before the window or viewport itself.
        const auto& c = spy->calls;
        // Indexing from the end assumes at least two calls were recorded, which the window and
        // viewport calls above provide.
        EXPECT_EQ(c[c.size() - 2], "setTransform");
    }
}

TEST(PainterTests, degenerate_window_gives_a_finite_transform)
{
    auto spy = makeSpy();
    Painter painter(spy, "p");
    painter.setViewport(RectF(0, 0, 200, 100));
    // A zero-width window would make the x scale a division by zero, and the painter must keep
    // that out of the transform.
    painter.setWindow(RectF(0, 0, 0, 100));
    const Transform& t = spy->currentTransform;
    for (double v : { t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy() }) {
        EXPECT_TRUE(std::isfinite(v));
    }
    // The y scale is unaffected: a height of 100 maps onto a height of 100, giving 1.
    EXPECT_DOUBLE_EQ(t.m22(), 1.0);
}

TEST(PainterTests, save_and_restore)
{
    auto spy = makeSpy();
    Painter painter(spy, "p");
    painter.translate(1, 1);
    const Transform saved = painter.worldTransform();

    painter.save();
    painter.translate(5, 5);
    // The count is taken after the inner translate so that only calls made by restore itself are
    // compared.
    const size_t transformsBefore = spy->count("setTransform");
    painter.restore();
    EXPECT_EQ(painter.worldTransform(), saved);
    EXPECT_EQ(spy->count("setTransform"), transformsBefore); // the provider restores its own

    Transform t;
    t.rotate(90);
    const Transform w = painter.worldTransform();
    // Combining puts the new transform before the current one, so a point is rotated first and
    // then translated by (1, 1).
    painter.setWorldTransform(t, true);
    EXPECT_EQ(painter.worldTransform(), t * w);
}

TEST(PainterTests, restore_without_save_keeps_the_base_state)
{
    auto spy = makeSpy();
    Painter painter(spy, "p");
    // Unbalanced restores must not reach the provider, since that would pop state the painter
    // never pushed.
    painter.restore();
    painter.restore();
    EXPECT_EQ(spy->count("restore"), 0u);

    // State-dependent calls still work.
    painter.translate(3, 4);
    EXPECT_DOUBLE_EQ(painter.worldTransform().dx(), 3.0);
    painter.setViewport(RectF(0, 0, 10, 10));
    EXPECT_EQ(painter.viewport(), RectF(0, 0, 10, 10));
}

TEST(PainterTests, shapes_become_paths)
{
    auto spy = makeSpy();
    Painter painter(spy, "p");

    // Every side of this rectangle is zero, so it is the empty case for each shape call below.
    const RectF empty(0, 0, 0, 0);
    painter.drawRects(&empty, 1);
    // An empty rectangle is skipped entirely, whereas the empty ellipse below still sends a path,
    // only one with no elements.
    EXPECT_EQ(spy->count("drawPath"), 0u);

    painter.drawEllipse(empty);
    ASSERT_EQ(spy->paths.size(), 1u);
    EXPECT_TRUE(spy->paths.back().isEmpty());

    // A zero x radius turns the rounded rectangle into a plain one: one move and four lines.
    painter.drawRoundedRect(RectF(0, 0, 10, 10), 0, 3);
    ASSERT_EQ(spy->paths.size(), 2u);
    EXPECT_EQ(spy->paths.back().elementCount(), 5u);

    // With both radii non-zero the corners become curves, adding elements beyond the five of a
    // plain rectangle.
    painter.drawRoundedRect(RectF(0, 0, 10, 10), 2, 3);
    EXPECT_GT(spy->paths.back().elementCount(), 5u);
}

TEST(PainterTests, arc_is_stroked_never_filled)
{
    auto spy = makeSpy();
    spy->currentBrush = Brush(Color::RED);
    Painter painter(spy, "p");
    // The angles are in sixteenths of a degree, so 90 * 16 is a quarter turn from the right middle
    // (100, 50) up to the top middle, where y is 0.
    painter.drawArc(RectF(0, 0, 100, 100), 0, 90 * 16);

    ASSERT_EQ(spy->paths.size(), 1u);
    const PainterPath& path = spy->paths.back();
    EXPECT_NEAR(path.elementAt(0).x, 100, 1e-9);
    EXPECT_NEAR(path.elementAt(0).y, 50, 1e-9);
    EXPECT_NEAR(path.elementAt(path.elementCount() - 1).y, 0, 1e-9);

    // The last five calls show the pen and brush being set just for the arc's path and then set
    // back, which the final brush check confirms.
    const std::vector<std::string> tail(spy->calls.end() - 5, spy->calls.end());
    EXPECT_EQ(tail, (std::vector<std::string> { "setPen", "setBrush", "drawPath", "setPen", "setBrush" }));
    EXPECT_EQ(spy->currentBrush, Brush(Color::RED));
}

TEST(PainterTests, fills_and_strokes_put_the_pen_and_brush_back)
{
    const Pen pen(Color::RED, 3);
    const Brush brush(Color::WHITE, BrushStyle::BDiagPattern);

    PainterPath path;
    path.addRect(RectF(0, 0, 5, 5));

    // Each case draws with a pen or brush of its own, different from the painter's, so any failure
    // to restore shows in the checks below.
    struct Case {
        std::function<void(Painter&)> draw;
        const char* label;
    };
    const Case cases[] = {
        { [&](Painter& p) { p.fillRect(RectF(0, 0, 5, 5), Brush(Color::BLACK)); }, "fillRect" },
        { [&](Painter& p) { p.fillPath(path, Brush(Color::BLACK)); }, "fillPath" },
        { [&](Painter& p) { p.strokePath(path, Pen(Color::BLACK, 7)); }, "strokePath" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto spy = makeSpy();
        Painter painter(spy, "p");
        painter.setPen(pen);
        painter.setBrush(brush);
        c.draw(painter);
        EXPECT_EQ(spy->count("drawPath"), 1u);
        EXPECT_EQ(spy->currentPen, pen);
        EXPECT_EQ(spy->currentBrush, brush);
    }
}

TEST(PainterTests, lines_are_polylines)
{
    auto spy = makeSpy();
    Painter painter(spy, "p");
    // The second line starts and ends at the same point.
    const LineF lines[] = { LineF(0, 0, 10, 0), LineF(5, 5, 5, 5) };
    painter.drawLines(lines, 2);

    ASSERT_EQ(spy->polygons.size(), 2u);
    EXPECT_EQ(spy->polygons[1].size(), 2u); // a zero-length line is still sent
    // Each line is sent as its own two-point polyline rather than being merged into one polygon.
    EXPECT_EQ(spy->polygonModes[0], PolygonMode::PolylineMode);

    const PointF pts[] = { PointF(0, 0), PointF(1, 0), PointF(1, 1) };
    painter.drawPolygon(pts, 3, FillRule::WindingFill);
    EXPECT_EQ(spy->polygonModes.back(), PolygonMode::WindingMode);
    painter.drawPolygon(pts, 3, FillRule::OddEvenFill);
    EXPECT_EQ(spy->polygonModes.back(), PolygonMode::OddEvenMode);
    painter.drawConvexPolygon(pts, 3);
    EXPECT_EQ(spy->polygonModes.back(), PolygonMode::ConvexMode);
}

TEST(PainterTests, font_is_scaled_to_the_provider_resolution)
{
    struct Case {
        double dpi;
        double expected;
        const char* label;
    };
    // The sent size is the point size times 1200 / dpi: 10 stays 10 at 1200 dpi, becomes 40 at 300
    // dpi and about 33.33 at 360 dpi.
    const Case cases[] = { { 1200, 10, "1200 dpi" }, { 300, 40, "300 dpi" }, { 360, 10 * 1200.0 / 360, "360 dpi" } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto spy = makeSpy(c.dpi);
        Painter painter(spy, "p");
        painter.setFont(pointFont(10));
        painter.drawText(PointF(0, 0), u"a");
        EXPECT_DOUBLE_EQ(spy->textFonts.back().pointSizeF(), c.expected);
    }
}

TEST(PainterTests, font_scaling_never_compounds)
{
    auto spy = makeSpy(300);
    Painter painter(spy, "p");
    painter.setFont(pointFont(10));

    // Each text entry point below goes through the same scaling, and every one must send 40 rather
    // than a size scaled again from an earlier result.
    painter.drawText(PointF(0, 0), u"a");
    painter.drawText(RectF(0, 0, 10, 10), AlignLeft, u"b");
    painter.drawSymbol(PointF(0, 0), U'\uE050');
    painter.drawTextWorkaround(PointF(0, 0), u"c");
    for (const Font& f : spy->textFonts) {
        EXPECT_DOUBLE_EQ(f.pointSizeF(), 40.0);
    }

    // The caller's font stays unscaled, so setting it back changes nothing either.
    EXPECT_DOUBLE_EQ(painter.font().pointSizeF(), 10.0);
    painter.setFont(painter.font());
    painter.drawText(PointF(0, 0), u"d");
    EXPECT_DOUBLE_EQ(spy->textFonts.back().pointSizeF(), 40.0);

    // A font the provider already had is taken as the caller's once.
    auto spy2 = makeSpy(300);
    // At construction the painter reads the provider's 12-point font as the caller's font, so each
    // draw sends 12 * 4 = 48 and never 48 * 4.
    spy2->currentFont = pointFont(12);
    Painter painter2(spy2, "p2");
    painter2.drawText(PointF(0, 0), u"a");
    painter2.drawText(PointF(0, 0), u"a");
    EXPECT_DOUBLE_EQ(spy2->textFonts.back().pointSizeF(), 48.0);
}

TEST(PainterTests, restore_brings_back_the_callers_font)
{
    // At 600 dpi the factor is 2, so 20 comes from the saved 10-point font scaled once, not from
    // the 20-point font set after save.
    auto spy = makeSpy(600);
    Painter painter(spy, "p");
    painter.setFont(pointFont(10));
    painter.save();
    painter.setFont(pointFont(20));
    painter.restore();
    painter.drawText(PointF(0, 0), u"a");
    EXPECT_DOUBLE_EQ(spy->textFonts.back().pointSizeF(), 20.0);
}

TEST(PainterTests, extended_provider_mirrors_drawing_but_not_clipping)
{
    auto spy = makeSpy();
    auto mirror = makeSpy();
    // The mirror is set before the painter is built so that it also sees beginTarget and both end
    // calls.
    Painter::extended = mirror;
    {
        Painter painter(spy, "p");
        painter.setPen(Pen(Color::RED));
        painter.drawLine(LineF(0, 0, 1, 1));
        painter.setClipRect(RectF(0, 0, 1, 1));
        painter.fillRect(RectF(0, 0, 1, 1), Brush(Color::BLACK));
    }
    // Clearing the shared mirror keeps it from receiving calls from painters in later tests.
    Painter::extended.reset();

    EXPECT_EQ(mirror->count("setClipRect"), 0u);
    EXPECT_EQ(spy->count("setClipRect"), 1u);
    std::vector<std::string> spyCalls = spy->calls;
    // Apart from clipping, the mirror must receive exactly the same call sequence as the main
    // provider.
    spyCalls.erase(std::remove(spyCalls.begin(), spyCalls.end(), "setClipRect"), spyCalls.end());
    EXPECT_EQ(mirror->calls, spyCalls);
    // The mirror got the provider's saved pen back, not its own.
    EXPECT_EQ(mirror->currentPen.color(), Color::RED);
}
