/*
 * Tests for the DrawData tools: JSON writing and reading, comparison into a Diff, file reading and
 * writing, and replay through a Painter. Drawings come either from tests::drawTestPage recorded by
 * a BufferedPaintProvider or from records built by hand with the helpers below. The JSON stores
 * lengths as integer thousandths. Several tests check how that rounding, clamping and malformed
 * input behave. The comparison tests show that a Diff holds what the origin has and the drawing
 * lacks in dataAdded, and the reverse in dataRemoved.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>

#include <QImage>
#include <QTemporaryDir>

#include "global/io/file.h"

#include "draw/bufferedpaintprovider.h"
#include "draw/painter.h"
#include "draw/utils/drawdatacomp.h"
#include "draw/utils/drawdatajson.h"
#include "draw/utils/drawdatapaint.h"
#include "draw/utils/drawdatarw.h"

#include "logcapture.h"
#include "spypaintprovider.h"
#include "testdrawing.h"

using namespace orva;
using namespace orva::draw;

namespace {
// Records the shared test page on a viewport of 9921 by 14031 units. The painter ends drawing and
// is destroyed inside the block before the data is read.
DrawDataPtr recordTestPage()
{
    auto provider = std::make_shared<BufferedPaintProvider>();
    {
        Painter painter(provider, "test");
        painter.setViewport(RectF(0, 0, 9921, 14031));
        tests::drawTestPage(painter);
        painter.endDraw();
    }
    return provider->drawData();
}

// Copies with the explicit size, so bytes after a NUL are kept.
std::string text(const ByteArray& b)
{
    return std::string(b.constChar(), b.size());
}

// A failed read is a non-fatal expectation, so the pointer returned may be null.
DrawDataPtr fromJsonText(const std::string& json)
{
    RetVal<DrawDataPtr> rv = DrawDataJson::fromJson(ByteArray(json.c_str()));
    EXPECT_TRUE(rv.ret.success()) << rv.ret.toString();
    return rv.val;
}

// Builds a drawing with one default state under id 0 and one record filled by the callback. The
// default item name matches the target item of a painter named "x", which the comparison tests
// rely on.
DrawDataPtr oneRecord(const std::function<void(DrawData::Data&)>& fill, const std::string& itemName = "target_x")
{
    auto d = std::make_shared<DrawData>();
    d->name = "x";
    d->item.name = itemName;
    d->states[0] = DrawData::State();
    DrawData::Data data;
    fill(data);
    d->item.datas.push_back(data);
    return d;
}

// A two-element horizontal path, 10 long, starting at (x, y); different starts make paths that
// compare unequal.
DrawPath pathAt(double x, double y)
{
    DrawPath p;
    p.path.moveTo(PointF(x, y));
    p.path.lineTo(PointF(x + 10, y));
    return p;
}
}

TEST(DrawDataTests, recorded_drawing_survives_json)
{
    const DrawDataPtr recorded = recordTestPage();
    ASSERT_EQ(recorded->item.children.size(), 1u);
    EXPECT_EQ(recorded->viewport, RectF(0, 0, 9921, 14031));

    const ByteArray json = DrawDataJson::toJson(recorded, true);
    const RetVal<DrawDataPtr> back = DrawDataJson::fromJson(json);
    ASSERT_TRUE(back.ret.success());

    // With the default tolerance the read-back must match exactly; on failure the diff is printed
    // as JSON.
    const Diff diff = DrawDataComp::compare(back.val, recorded, DrawDataComp::Tolerance());
    EXPECT_TRUE(diff.empty()) << text(DrawDataJson::diffToJson(diff));

    // Write, read, write: the same bytes, in both forms.
    EXPECT_EQ(text(DrawDataJson::toJson(back.val, true)), text(json));
    EXPECT_EQ(text(DrawDataJson::toJson(back.val, false)), text(DrawDataJson::toJson(recorded, false)));
    // Same number of states, since state ids are written as text keys and read back as numbers.
    EXPECT_EQ(back.val->states.size(), recorded->states.size());
}

TEST(DrawDataTests, json_layout)
{
    auto d = std::make_shared<DrawData>();
    d->name = "n";
    d->viewport = RectF(0, 0, 12.3456, -0.0015);
    d->item.name = "root";
    d->states[2] = DrawData::State();
    d->states[10] = DrawData::State();
    DrawData::Data empty;
    d->item.datas.push_back(empty);

    const std::string json = text(DrawDataJson::toJson(d, false));
    // Lengths are written as thousandths cut toward zero: 12.3456 gives 12345 and -0.0015 gives
    // -1.
    EXPECT_NE(json.find("\"a_viewport\":[0,0,12345,-1]"), std::string::npos) << json;
    // A record with nothing in it is not written, so the item's datas list is empty in the JSON
    // and after reading back.
    EXPECT_NE(json.find("\"datas\":[]"), std::string::npos);
    // State keys are sorted as text, so "10" comes before "2".
    EXPECT_LT(json.find("\"10\""), json.find("\"2\"")); // keys sort as text
    // Offset 1 is just after the opening brace: the drawing's name is the first key.
    EXPECT_EQ(json.find("\"a_name\""), 1u);

    const DrawDataPtr back = fromJsonText(json);
    EXPECT_TRUE(back->item.datas.empty());
    EXPECT_EQ(back->states.size(), 2u);
    EXPECT_EQ(back->states.count(10), 1u);
    // Reading divides by 1000, so the width comes back as 12.345, not 12.3456.
    EXPECT_DOUBLE_EQ(back->viewport.width(), 12.345);
}

TEST(DrawDataTests, scaled_values_are_clamped_to_the_integer_range)
{
    // A coordinate of 1e12 times 1000 is far outside int, so it is clamped to INT_MAX, and -1e12
    // to INT_MIN.
    DrawDataPtr d = oneRecord([](DrawData::Data& data) {
        DrawPolygon pol;
        pol.polygon = { PointF(1e12, -1e12) };
        data.polygons.push_back(pol);
    });
    // The viewport width of 3e9 clamps the same way, while the height of 1 is written as 1000.
    d->viewport = RectF(0, 0, 3e9, 1);
    const std::string json = text(DrawDataJson::toJson(d, false));
    EXPECT_NE(json.find("[2147483647,-2147483648]"), std::string::npos) << json;
    EXPECT_NE(json.find("\"a_viewport\":[0,0,2147483647,1000]"), std::string::npos);
}

TEST(DrawDataTests, pen_font_and_path_details)
{
    DrawDataPtr d = oneRecord([](DrawData::Data& data) {
        DrawPath p;
        p.pen = Pen(Color::RED, 2.5, PenStyle::DashLine);
        p.brush = Brush(Color::transparent, BrushStyle::NoBrush);
        // A dashed pen with no pattern of its own is written with the default pattern, 4 and 2, in
        // thousandths.
        data.paths.push_back(p); // an empty path
        DrawPath solid = pathAt(1, 2);
        data.paths.push_back(solid);
    });
    Font f(Font::FontFamily(u"FreeSerif"), Font::Type::Text);
    f.setPointSizeF(11.5);
    f.setBold(true);
    f.setUnderline(true);
    // Weight 75 is set after bold. Below, bold and underline read back false while the weight and
    // point size survive.
    f.setWeight(static_cast<Font::Weight>(75));
    d->states[0].font = f;

    const std::string json = text(DrawDataJson::toJson(d, false));
    EXPECT_NE(json.find("\"dashPattern\":[4000,2000]"), std::string::npos) << json;
    EXPECT_NE(json.find("\"dashPattern\":[]"), std::string::npos);
    EXPECT_NE(json.find("\"path\":{\"elements\":[],\"fillRule\":0}"), std::string::npos);
    EXPECT_NE(json.find("\"color\":\"#FF0000\""), std::string::npos);

    const DrawDataPtr back = fromJsonText(json);
    const DrawData::Data& data = back->item.datas.at(0);
    // A dashed pen without its own pattern comes back as a custom dash of the default.
    EXPECT_EQ(data.paths[0].pen.style(), PenStyle::CustomDashLine);
    EXPECT_EQ(data.paths[0].pen.dashPattern(), (std::vector<double> { 4, 2 }));
    EXPECT_EQ(data.paths[0].pen.width(), 2.5);
    EXPECT_EQ(data.paths[0].brush.color(), Color::transparent);
    // The empty path comes back as a single move, still empty.
    EXPECT_EQ(data.paths[0].path.elementCount(), 1u);
    EXPECT_TRUE(data.paths[0].path.isEmpty());
    EXPECT_EQ(data.paths[1].pen.style(), PenStyle::SolidLine);

    const Font& bf = back->states.at(0).font;
    EXPECT_FALSE(bf.bold());
    EXPECT_FALSE(bf.underline());
    EXPECT_EQ(static_cast<int>(bf.weight()), 75);
    EXPECT_EQ(bf.pointSizeF(), 11.5);
    EXPECT_EQ(bf.pixelSize(), -1);
}

TEST(DrawDataTests, reading_odd_elements)
{
    // A dash pattern of three entries gets a gap appended; a curve missing its end is
    // dropped; a pixmap comes back with its size only; a point text at (NaN, 5) is (0, 5).
    const std::string json = R"({"a_name":"x","a_viewport":[0,0,0,0],"item":{"a_name":"r","children":[],"datas":[{"state":0,
        "paths":[{"brush":{"color":"#000000","style":1},"mode":2,
                  "path":{"elements":[[0,0,0],[1,1000,0],[2,5000,5000],[3,6000,6000]],"fillRule":1},
                  "pen":{"capStyle":16,"color":"#000000","dashPattern":[1000,2000,3000],"joinStyle":64,"style":1,"width":1}}],
        "pixmaps":[{"pmSize":[12,34],"point":[1000,2000]},{"offset":[1,2],"pmSize":[1],"rect":[0,0,10000,10000]}],
        "texts":[{"flags":0,"point":[0,5000],"text":"a"}]}]},
        "states":{"0":{"brush":{"color":"#000000","style":1},"compositionMode":0,"font":{"family":"","hinting":0,"italic":false,
        "no_merging":false,"pointSize":-1,"type":0,"weight":50},"isAntialiasing":false,
        "pen":{"capStyle":16,"color":"#000000","dashPattern":[],"joinStyle":64,"style":1,"width":1},"transform":[1,2,3]},
        "abc":{}}})";
    const DrawDataPtr d = fromJsonText(json);
    const DrawData::Data& data = d->item.datas.at(0);

    // The pattern is read as thousandths, 1, 2 and 3, and a gap is appended to give it an even
    // length.
    EXPECT_EQ(data.paths[0].pen.dashPattern(), (std::vector<double> { 1, 2, 3, 1 }));
    // The move and the line survive; the curve element without its end is dropped.
    EXPECT_EQ(data.paths[0].path.elementCount(), 2u);
    EXPECT_EQ(data.paths[0].path.fillRule(), PainterPath::FillRule::WindingFill);

    ASSERT_EQ(data.pixmaps.size(), 2u);
    EXPECT_EQ(data.pixmaps[0].pixmap.width(), 12);
    EXPECT_EQ(data.pixmaps[0].pixmap.height(), 34);
    EXPECT_TRUE(data.pixmaps[0].pixmap.data().empty());
    EXPECT_EQ(data.pixmaps[0].type, DrawPixmap::Single);
    // A pmSize with only one entry gives a pixmap of width 0.
    EXPECT_EQ(data.pixmaps[1].pixmap.width(), 0);
    EXPECT_EQ(data.pixmaps[1].type, DrawPixmap::Tiled);

    EXPECT_EQ(data.texts[0].rect, RectF(0, 5, 0, 0));

    // A transform of the wrong size stays the identity; a key that is no number is skipped.
    EXPECT_EQ(d->states.at(0).transform, Transform());
    EXPECT_EQ(d->states.size(), 1u);
}

TEST(DrawDataTests, malformed_path_elements_are_dropped_with_the_failed_check_named)
{
    struct Case {
        const char* elements;
        const char* check;        // the failed condition the log names
        size_t elementCount;      // of the path read
    };
    // Each path opens with a valid move and then breaks a different rule. Only the move is kept,
    // and the log names the check that failed.
    const Case cases[] = {
        { "[[0,0,0],[2,1000,0],[2,2000,0]]", "curveEls.empty()", 1 },
        { "[[0,0,0],[3,1000,0]]", "curveEls.size() == 2", 1 },
        { "[[0,0,0],[1,1000]]", "elArr.size() == 3", 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.elements);
        const std::string json = std::string(R"({"a_name":"x","a_viewport":[0,0,0,0],"item":{"a_name":"r","children":[],)")
                                 + R"("datas":[{"state":0,"paths":[{"brush":{"color":"#000000","style":1},"mode":2,)"
                                 + R"("path":{"elements":)" + c.elements + R"(,"fillRule":0},)"
                                 + R"("pen":{"color":"#000000","style":1,"width":1}}]}]},"states":{}})";
        // Captures log output during the read, so each case can require exactly one report of its
        // check.
        tests::LogCapture log;
        const DrawDataPtr d = fromJsonText(json);
        ASSERT_EQ(d->item.datas.size(), 1u);
        EXPECT_EQ(d->item.datas.at(0).paths.at(0).path.elementCount(), c.elementCount);
        EXPECT_EQ(log.countContaining(c.check), 1u);
    }
}

TEST(DrawDataTests, point_text_with_nan_is_written_at_zero)
{
    auto provider = std::make_shared<BufferedPaintProvider>();
    provider->beginTarget("x");
    provider->drawText(PointF(std::numeric_limits<double>::quiet_NaN(), 5), u"a");
    const std::string json = text(DrawDataJson::toJson(provider->drawData(), false));
    // The NaN x is written as 0; y of 5 is written as 5000 thousandths.
    EXPECT_NE(json.find("\"point\":[0,5000]"), std::string::npos) << json;
}

TEST(DrawDataTests, failures)
{
    // Nothing to write gives empty bytes, for a null drawing and for an empty Diff alike.
    EXPECT_TRUE(DrawDataJson::toJson(DrawDataPtr(), true).empty());
    EXPECT_TRUE(DrawDataJson::diffToJson(Diff()).empty());

    // Truncated JSON fails with code 1 and a message, and returns no drawing.
    const RetVal<DrawDataPtr> bad = DrawDataJson::fromJson(ByteArray("{\"a\": [1, 2"));
    EXPECT_EQ(bad.ret.code(), 1);
    EXPECT_FALSE(bad.ret.text().empty());
    EXPECT_FALSE(bad.val);

    // An object without the diff layout is refused with the same code.
    const RetVal<Diff> notDiff = DrawDataJson::diffFromJson(ByteArray("{}"));
    EXPECT_EQ(notDiff.ret.code(), 1);

    // Members of the wrong kind read as empty instead of failing.
    const DrawDataPtr odd = fromJsonText(R"({"item": 5, "states": [1, 2], "a_viewport": "x"})");
    EXPECT_TRUE(odd->item.datas.empty());
    EXPECT_TRUE(odd->states.empty());
}

TEST(DrawDataTests, diff_json_round_trip)
{
    const DrawDataPtr a = oneRecord([](DrawData::Data& d) { d.paths.push_back(pathAt(1, 1)); });
    const DrawDataPtr b = oneRecord([](DrawData::Data& d) { d.paths.push_back(pathAt(2, 2)); });
    const Diff diff = DrawDataComp::compare(a, b, DrawDataComp::Tolerance());
    ASSERT_FALSE(diff.empty());

    const ByteArray json = DrawDataJson::diffToJson(diff);
    // The diff JSON is written with spaces after colons and marks itself with a type field.
    EXPECT_NE(text(json).find("\"type\": \"diff\""), std::string::npos);
    const RetVal<Diff> back = DrawDataJson::diffFromJson(json);
    ASSERT_TRUE(back.ret.success());
    EXPECT_EQ(back.val.dataAdded->item.children.size(), 1u);
    EXPECT_EQ(back.val.dataRemoved->item.children.size(), 1u);
    // Read back and written again, the diff gives identical bytes.
    EXPECT_EQ(text(DrawDataJson::diffToJson(back.val)), text(json));
}

TEST(DrawDataCompTests, coordinate_comparison)
{
    struct Case {
        double a;
        double b;
        double tolerance;
        bool equal;
        const char* label;
    };
    // A tolerance of -1 compares values cut to thousandths. For example, 10.0009 gives 10000 and
    // 10.0011 gives 10001, so they differ. With 0.01 the raw difference of 0.0002 is within
    // tolerance.
    const Case cases[] = {
        { 10.0004, 10.0006, -1, true, "same thousandth" },
        { 10.0009, 10.0011, -1, false, "neighbouring thousandths" },
        { 10.0009, 10.0011, 0.01, true, "within an absolute tolerance" },
        { 0, 0.0005, -1, true, "zero and less than a thousandth" },
        { 0, 0.001, -1, false, "zero and a thousandth" },
        { -1.2345, -1.234, -1, true, "negative values cut toward zero, as stored" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(comp::isEqual(c.a, c.b, c.tolerance), c.equal);
    }
}

TEST(DrawDataCompTests, what_counts_as_a_difference)
{
    auto compare = [](const DrawDataPtr& data, const DrawDataPtr& origin) {
        return DrawDataComp::compare(data, origin, DrawDataComp::Tolerance());
    };

    // Two equal drawings: roots without children or records.
    const DrawDataPtr a = oneRecord([](DrawData::Data& d) { d.paths.push_back(pathAt(1, 1)); });
    // Comparing a drawing with itself yields roots with no children and no records.
    Diff same = compare(a, a);
    EXPECT_TRUE(same.dataAdded->item.children.empty());
    EXPECT_TRUE(same.dataRemoved->item.datas.empty());

    // A duplicate in the drawing matches the one element of the origin.
    const DrawDataPtr twice = oneRecord([](DrawData::Data& d) {
        d.paths.push_back(pathAt(1, 1));
        d.paths.push_back(pathAt(1, 1));
    });
    // Each element of the drawing only needs a match in the origin, so the duplicate path is not
    // reported.
    EXPECT_TRUE(compare(twice, a).empty());

    // Dash pattern, cap, join and fill rule are not compared.
    const DrawDataPtr styled = oneRecord([](DrawData::Data& d) {
        DrawPath p = pathAt(1, 1);
        p.pen.setCapStyle(PenCapStyle::RoundCap);
        p.pen.setJoinStyle(PenJoinStyle::RoundJoin);
        p.path.setFillRule(PainterPath::FillRule::WindingFill);
        d.paths.push_back(p);
    });
    EXPECT_TRUE(compare(styled, a).empty());

    // A changed text is reported on both sides.
    auto textRecord = [](const char16_t* s) {
        return oneRecord([s](DrawData::Data& d) {
            DrawText t;
            t.type = DrawText::Point;
            t.text = String(s);
            d.texts.push_back(t);
        });
    };
    // The origin's text lands in dataAdded and the drawing's text in dataRemoved.
    const Diff textDiff = compare(textRecord(u"new"), textRecord(u"old"));
    ASSERT_EQ(textDiff.dataAdded->item.children.size(), 1u);
    EXPECT_EQ(textDiff.dataAdded->item.children[0].datas[0].texts[0].text, String(u"old"));
    EXPECT_EQ(textDiff.dataRemoved->item.children[0].datas[0].texts[0].text, String(u"new"));

    // Located by item name and state id, not by place in the tree.
    const DrawDataPtr moved = oneRecord([](DrawData::Data&) {});
    DrawData::Item child("target_x");
    DrawData::Data rec;
    rec.paths.push_back(pathAt(1, 1));
    child.datas.push_back(rec);
    moved->item.children.push_back(child);
    // The path now sits in a child item named "target_x" rather than in the root record, yet it
    // still matches the origin.
    EXPECT_TRUE(compare(moved, a).empty());

    // A null drawing gives no dataAdded, and a null origin gives no dataRemoved.
    EXPECT_FALSE(compare(nullptr, a).dataAdded);
    EXPECT_FALSE(compare(a, nullptr).dataRemoved);
}

TEST(DrawDataCompTests, same_named_items_stay_separate)
{
    auto d = std::make_shared<DrawData>();
    for (int i = 0; i < 2; ++i) {
        DrawData::Item item("note");
        DrawData::Data rec;
        rec.state = 0;
        // Paths at x 0 and x 100 keep the two same-named items distinct.
        rec.paths.push_back(pathAt(i * 100, 0));
        item.datas.push_back(rec);
        d->item.children.push_back(item);
    }
    auto empty = std::make_shared<DrawData>();
    empty->name = "origin";
    empty->states[0] = DrawData::State();

    const Diff diff = DrawDataComp::compare(d, empty, DrawDataComp::Tolerance());
    ASSERT_EQ(diff.dataRemoved->item.children.size(), 2u);
    EXPECT_EQ(diff.dataRemoved->item.children[0].name, "note");
    EXPECT_EQ(diff.dataRemoved->item.children[1].name, "note");
    // dataRemoved takes the origin's name and its one state.
    EXPECT_EQ(diff.dataRemoved->name, "origin");
    EXPECT_EQ(diff.dataRemoved->states.size(), 1u);
}

TEST(DrawDataRWTests, files_round_trip)
{
    QTemporaryDir dir;
    const io::path_t dataPath = dir.filePath("page.json");
    const DrawDataPtr recorded = recordTestPage();

    ASSERT_TRUE(DrawDataRW::writeData(dataPath, recorded, true).success());
    const RetVal<DrawDataPtr> back = DrawDataRW::readData(dataPath);
    ASSERT_TRUE(back.ret.success());
    // The file read back must equal the recording after one JSON pass, written the same way.
    EXPECT_EQ(text(DrawDataJson::toJson(back.val, true)),
              text(DrawDataJson::toJson(DrawDataJson::fromJson(DrawDataJson::toJson(recorded)).val, true)));

    // A missing file fails and returns no drawing.
    const RetVal<DrawDataPtr> missing = DrawDataRW::readData(dir.filePath("none.json"));
    EXPECT_FALSE(missing.ret.success());
    EXPECT_FALSE(missing.val);

    // The full test page against a nearly empty origin must give a non-empty diff to write.
    const Diff diff = DrawDataComp::compare(recordTestPage(), oneRecord([](DrawData::Data&) {}), DrawDataComp::Tolerance());
    const io::path_t diffPath = dir.filePath("diff.json");
    ASSERT_TRUE(DrawDataRW::writeDiff(diffPath, diff).success());
    const RetVal<Diff> diffBack = DrawDataRW::readDiff(diffPath);
    ASSERT_TRUE(diffBack.ret.success());
    EXPECT_FALSE(diffBack.val.empty());
}

TEST(DrawDataRWTests, nothing_to_write_is_an_error)
{
    QTemporaryDir dir;
    const io::path_t dataPath = dir.filePath("empty.json");
    // A null drawing is refused and no file is created.
    EXPECT_FALSE(DrawDataRW::writeData(dataPath, nullptr).success());
    EXPECT_FALSE(io::File::exists(dataPath));

    const io::path_t diffPath = dir.filePath("diff.json");
    // An empty Diff is refused in the same way.
    EXPECT_FALSE(DrawDataRW::writeDiff(diffPath, Diff()).success());
    EXPECT_FALSE(io::File::exists(diffPath));
}

TEST(DrawDataPaintTests, replay_through_a_provider)
{
    const DrawDataPtr recorded = recordTestPage();

    // Replaying into a recorder gives the same elements back.
    auto replay = std::make_shared<BufferedPaintProvider>();
    {
        Painter painter(replay, "test");
        DrawDataPaint::paint(&painter, recorded);
        painter.endDraw();
    }
    // Everything lands in the replaying painter's target item: count what arrived.
    size_t recordedPaths = 0;
    size_t replayedPaths = 0;
    std::function<void(const DrawData::Item&, size_t&)> countPaths = [&](const DrawData::Item& item, size_t& n) {
        for (const auto& d : item.datas) {
            n += d.paths.size();
        }
        for (const auto& c : item.children) {
            countPaths(c, n);
        }
    };
    countPaths(recorded->item, recordedPaths);
    countPaths(replay->drawData()->item, replayedPaths);
    EXPECT_EQ(recordedPaths, replayedPaths);
    // Guards against the counts matching only because both are zero.
    EXPECT_GT(replayedPaths, 0u);
}

TEST(DrawDataPaintTests, overlay_colour_recolours_states_but_not_paths)
{
    const DrawDataPtr d = oneRecord([](DrawData::Data& data) {
        DrawPath p = pathAt(0, 0);
        p.pen = Pen(Color::BLACK, 1);
        data.paths.push_back(p);
        DrawPolygon pol;
        pol.polygon = { PointF(0, 0), PointF(1, 1) };
        pol.mode = PolygonMode::PolylineMode;
        data.polygons.push_back(pol);
        // An empty polygon is skipped, so only one drawPolygon call is expected.
        data.polygons.push_back(DrawPolygon()); // empty: not drawn
    });
    DrawData::Data textOnly;
    textOnly.state = 0;
    DrawText t;
    t.type = DrawText::Point;
    t.text = u"x";
    textOnly.texts.push_back(t);
    d->item.datas.push_back(textOnly);

    for (bool overlay : { true, false }) {
        SCOPED_TRACE(overlay ? "red overlay" : "no overlay");
        auto spy = std::make_shared<tests::SpyPaintProvider>();
        Painter painter(spy, "p");
        // An invalid Color means no overlay, so recorded colours are used.
        DrawDataPaint::paint(&painter, d, overlay ? Color::RED : Color());
        EXPECT_EQ(spy->count("drawPath"), 1u);
        EXPECT_EQ(spy->count("drawPolygon"), 1u);
        EXPECT_EQ(spy->count("drawText"), 1u);
        // The last record has no path: its text is drawn with the state's pen.
        EXPECT_EQ(spy->currentPen.color(), overlay ? Color::RED : Color::BLACK);
    }
}

TEST(DrawDataPaintTests, record_with_a_missing_state_is_skipped)
{
    const DrawDataPtr d = oneRecord([](DrawData::Data& data) {
        // Id 7 is not in the states map, so the whole record is skipped.
        data.state = 7;
        data.paths.push_back(pathAt(0, 0));
    });
    auto spy = std::make_shared<tests::SpyPaintProvider>();
    Painter painter(spy, "p");
    DrawDataPaint::paint(&painter, d);
    EXPECT_EQ(spy->count("drawPath"), 0u);
}

TEST(DrawDataPaintTests, non_finite_points_are_painted_at_zero)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const DrawDataPtr d = oneRecord([&](DrawData::Data& data) {
        DrawText t;
        t.type = DrawText::Point;
        t.rect = RectF(nan, 5, 0, 0);
        t.text = u"x";
        data.texts.push_back(t);
        DrawPixmap p;
        p.type = DrawPixmap::Single;
        p.rect = RectF(3, -inf, 0, 0);
        data.pixmaps.push_back(p);
    });
    auto spy = std::make_shared<tests::SpyPaintProvider>();
    Painter painter(spy, "p");
    DrawDataPaint::paint(&painter, d);
    // NaN is painted as 0 for texts, and -inf is painted as 0 for pixmaps.
    EXPECT_EQ(spy->textPoints, std::vector<PointF> { PointF(0, 5) });
    EXPECT_EQ(spy->pixmapPoints, std::vector<PointF> { PointF(3, 0) });
}

TEST(DrawDataPaintTests, paints_into_an_image)
{
    const DrawDataPtr d = oneRecord([](DrawData::Data& data) {
        DrawPath p;
        p.path.addRect(RectF(2, 2, 6, 6));
        // No pen, so only the red fill of the rectangle from 2 to 8 reaches the image.
        p.pen = Pen(Color::BLACK, 1, PenStyle::NoPen);
        p.brush = Brush(Color::RED);
        data.paths.push_back(p);
    });
    QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        Painter painter(&image, "image");
        DrawDataPaint::paint(&painter, d);
        painter.endDraw();
    }
    // The middle pixel is inside the filled rectangle, and the corner keeps the white fill.
    EXPECT_EQ(image.pixelColor(5, 5), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::white));
}
