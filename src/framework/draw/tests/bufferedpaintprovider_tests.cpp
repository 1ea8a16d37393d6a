/*
 * Checks what BufferedPaintProvider records into its DrawData. The provider is driven either
 * through a Painter or by calling it directly. The tests then read back the tree of named items,
 * the state id of each record and the map of recorded states. They cover how runs of setters
 * become states, how objects nest, how pen and brush pick the draw mode, and how non-finite points
 * are handled. They also cover use after clear and the font scaling the painter applies before
 * text reaches the provider.
 */
#include <gtest/gtest.h>

#include <limits>

#include "draw/bufferedpaintprovider.h"
#include "draw/painter.h"

using namespace orva;
using namespace orva::draw;

namespace {
// A closed 10 by 10 square; the first test expects five path elements from it.
PainterPath square()
{
    PainterPath p;
    p.addRect(RectF(0, 0, 10, 10));
    return p;
}
}

TEST(BufferedPaintProviderTests, one_path_recording)
{
    auto provider = std::make_shared<BufferedPaintProvider>();
    {
        // Constructing the painter begins the target, since the provider is active at once;
        // endDraw ends it.
        Painter painter(provider, "score");
        EXPECT_TRUE(provider->isActive());
        painter.drawPath(square());
        painter.endDraw();
    }
    EXPECT_FALSE(provider->isActive());

    const DrawDataPtr data = provider->drawData();
    EXPECT_EQ(data->name, "score");
    // The target item takes the painter's name with a "target_" prefix.
    EXPECT_EQ(data->item.name, "target_score");
    ASSERT_EQ(data->item.datas.size(), 1u);
    EXPECT_EQ(data->item.datas[0].state, 0);
    ASSERT_EQ(data->item.datas[0].paths.size(), 1u);
    EXPECT_EQ(data->item.datas[0].paths[0].path.elementCount(), 5u);
    EXPECT_EQ(data->states.size(), 1u);
    EXPECT_TRUE(data->item.children.empty());
}

TEST(BufferedPaintProviderTests, states_grow_one_per_run_of_setters)
{
    auto provider = std::make_shared<BufferedPaintProvider>();
    Painter painter(provider, "p");

    // Two setters with no drawing between them merge into one state, and the later pen wins. This
    // is why state 0 holds white below.
    painter.setPen(Pen(Color::RED));
    painter.setPen(Pen(Color::WHITE));
    painter.drawPath(square());
    painter.drawPath(square());

    // A setter after drawing opens state 1 and a new record for the following path.
    painter.setPen(Pen(Color::RED, 3));
    painter.drawPath(square());
    painter.endDraw();

    const DrawData& d = *provider->drawData();
    ASSERT_EQ(d.item.datas.size(), 2u);
    EXPECT_EQ(d.item.datas[0].state, 0);
    EXPECT_EQ(d.item.datas[0].paths.size(), 2u);
    EXPECT_EQ(d.item.datas[1].state, 1);
    EXPECT_EQ(d.item.datas[1].paths.size(), 1u);
    ASSERT_EQ(d.states.size(), 2u);
    EXPECT_EQ(d.states.at(0).pen.color(), Color::WHITE);
    EXPECT_EQ(d.states.at(1).pen.width(), 3.0);
    EXPECT_EQ(d.item.datas[1].paths[0].pen.width(), 3.0);
}

TEST(BufferedPaintProviderTests, objects_nest_as_child_items)
{
    auto provider = std::make_shared<BufferedPaintProvider>();
    Painter painter(provider, "p");

    // An object with nothing drawn in it is still kept as a child item with no records.
    painter.beginObject("empty");
    painter.endObject();

    painter.drawPath(square());
    painter.beginObject("page");
    painter.setPen(Pen(Color::RED));
    painter.drawPath(square());
    painter.endObject();

    // Back in the enclosing object, no setter: recorded in its last record.
    painter.drawPath(square());
    // The root record before "page" and the draw after it share state 0, giving two paths in one
    // record.
    painter.endDraw();

    const DrawData& d = *provider->drawData();
    ASSERT_EQ(d.item.children.size(), 2u);
    EXPECT_EQ(d.item.children[0].name, "empty");
    EXPECT_TRUE(d.item.children[0].datas.empty());

    const DrawData::Item& page = d.item.children[1];
    EXPECT_EQ(page.name, "page");
    ASSERT_EQ(page.datas.size(), 1u);
    // The pen set inside "page" produced the second state, so its record refers to id 1.
    EXPECT_EQ(page.datas[0].state, 1);

    ASSERT_EQ(d.item.datas.size(), 1u);
    EXPECT_EQ(d.item.datas[0].state, 0);
    EXPECT_EQ(d.item.datas[0].paths.size(), 2u);
}

TEST(BufferedPaintProviderTests, draw_mode_follows_pen_and_brush)
{
    struct Case {
        PenStyle pen;
        BrushStyle brush;
        int mode;
        const char* label;
    };
    // With neither pen nor brush the mode is still FillOnly, the same as a fill with no outline.
    const Case cases[] = {
        { PenStyle::NoPen, BrushStyle::NoBrush, DrawPath::FillOnly, "no pen, no brush" },
        { PenStyle::NoPen, BrushStyle::SolidPattern, DrawPath::FillOnly, "fill only" },
        { PenStyle::SolidLine, BrushStyle::SolidPattern, DrawPath::OutlineAndFill, "both" },
        { PenStyle::SolidLine, BrushStyle::NoBrush, DrawPath::OutlineOnly, "outline only" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A fresh provider for each case, so the last recorded path is the one just drawn.
        auto provider = std::make_shared<BufferedPaintProvider>();
        Painter painter(provider, "p");
        painter.setPen(Pen(Color::BLACK, 1, c.pen));
        painter.setBrush(Brush(Color::BLACK, c.brush));
        painter.drawPath(square());
        EXPECT_EQ(provider->drawData()->item.datas.back().paths.back().mode, c.mode);
    }
}

TEST(BufferedPaintProviderTests, set_no_pen_keeps_colour_and_width)
{
    auto provider = std::make_shared<BufferedPaintProvider>();
    // Used without a Painter, the provider needs beginTarget before it records anything.
    provider->beginTarget("p");
    Pen dashed(Color::RED, 4, PenStyle::DashLine);
    dashed.setDashPattern({ 3, 3 });
    provider->setPen(dashed);
    // setNoPen changes only the style: colour and width stay, and the stored dash pattern is
    // dropped.
    provider->setNoPen();
    const Pen& pen = provider->pen();
    EXPECT_EQ(pen.style(), PenStyle::NoPen);
    EXPECT_EQ(pen.color(), Color::RED);
    EXPECT_EQ(pen.width(), 4.0);
    EXPECT_TRUE(pen.storedDashPattern().empty());
}

TEST(BufferedPaintProviderTests, non_finite_points_are_stored_as_zero)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    auto provider = std::make_shared<BufferedPaintProvider>();
    provider->beginTarget("p");
    // The painter's points are already finite; the provider guards its own input too.
    provider->drawText(PointF(nan, 5), u"x");
    // A symbol outside the Basic Multilingual Plane is stored as UTF-16.
    provider->drawSymbol(PointF(1, 2), U'\U0001D11E');
    const DrawData::Data& data = provider->drawData()->item.datas.back();
    ASSERT_EQ(data.texts.size(), 2u);
    EXPECT_EQ(data.texts[0].rect.x(), 0.0);
    EXPECT_EQ(data.texts[0].rect.y(), 5.0);
    EXPECT_EQ(data.texts[0].type, DrawText::Point);
    EXPECT_EQ(data.texts[1].text.size(), 2u); // a surrogate pair
}

TEST(BufferedPaintProviderTests, end_object_without_object_changes_nothing)
{
    auto provider = std::make_shared<BufferedPaintProvider>();
    // Ending an object on a provider that never began a target leaves its data untouched.
    provider->endObject();
    EXPECT_TRUE(provider->drawData()->item.datas.empty());
    EXPECT_TRUE(provider->drawData()->item.name.empty());
}

TEST(BufferedPaintProviderTests, use_after_clear_never_touches_a_missing_state)
{
    auto provider = std::make_shared<BufferedPaintProvider>();
    provider->beginTarget("p");
    provider->drawPath(square()); // the current state is now used
    // After clear, the current state id refers to a state that no longer exists.
    provider->clear();

    // No state exists under the current id: the getters answer defaults and drawing
    // and setting still work.
    EXPECT_EQ(provider->pen(), Pen());
    EXPECT_EQ(provider->transform(), Transform());
    provider->drawPath(square());
    provider->setPen(Pen(Color::RED));
    EXPECT_EQ(provider->pen().color(), Color::RED);
}

TEST(BufferedPaintProviderTests, fonts_arrive_scaled_for_360_dpi)
{
    auto provider = std::make_shared<BufferedPaintProvider>();
    Painter painter(provider, "p");
    Font f(Font::FontFamily(u"Bravura"), Font::Type::MusicSymbol);
    f.setPointSizeF(18);
    painter.setFont(f);
    painter.drawSymbol(PointF(0, 0), U'\uE050');
    // The painter scales 18 points by 1200 / 360 before the symbol reaches the provider: 18 × 1200
    // / 360 = 60.
    EXPECT_DOUBLE_EQ(provider->font().pointSizeF(), 60.0);
}
