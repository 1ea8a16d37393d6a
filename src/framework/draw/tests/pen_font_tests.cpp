/*
 * Checks Pen's dash pattern handling and Font's equality, size and weight rules, each with
 * conversions to and from QPen and QFont. Pens keep any pattern they store separately from the
 * pattern they report: a style's default pattern is reported without being stored, and a solid
 * style reports none. Font equality ignores the font type and the letter case of the family,
 * allows a tiny relative point size difference and ignores pixel size, while point and pixel sizes
 * clear each other when set.
 */
#include <gtest/gtest.h>

#include <QFont>
#include <QPen>

#include "draw/types/font.h"
#include "draw/types/pen.h"

using namespace orva;
using namespace orva::draw;

TEST(PenTests, dash_pattern_defaults_are_stored_and_dropped_with_the_style)
{
    struct Case {
        PenStyle style;
        std::vector<double> pattern;
        const char* label;
    };
    // Only the dashed styles report a default pattern; the custom style with nothing set reports
    // an empty one.
    const Case cases[] = {
        { PenStyle::NoPen, {}, "no pen" },
        { PenStyle::SolidLine, {}, "solid" },
        { PenStyle::DashLine, { 4, 2 }, "dash" },
        { PenStyle::DotLine, { 1, 2 }, "dot" },
        { PenStyle::DashDotLine, { 4, 2, 1, 2 }, "dash dot" },
        { PenStyle::DashDotDotLine, { 4, 2, 1, 2, 1, 2 }, "dash dot dot" },
        { PenStyle::CustomDashLine, {}, "custom without pattern" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Pen pen;
        pen.setStyle(c.style);
        EXPECT_EQ(pen.dashPattern(), c.pattern);
    }

    Pen pen(Color::BLACK, 1, PenStyle::DashLine);
    EXPECT_EQ(pen.dashPattern(), (std::vector<double> { 4, 2 }));
    // A pattern given through the constructor's style is also stored, but changing the style drops
    // it, and the new style's default is then reported instead.
    EXPECT_EQ(pen.storedDashPattern(), (std::vector<double> { 4, 2 }));
    pen.setStyle(PenStyle::DotLine);
    EXPECT_TRUE(pen.storedDashPattern().empty());
    EXPECT_EQ(pen.dashPattern(), (std::vector<double> { 1, 2 }));
}

TEST(PenTests, set_dash_pattern)
{
    Pen odd;
    // An odd-length pattern is padded with a gap of 1, and setting any pattern switches the style
    // to custom.
    odd.setDashPattern({ 3 });
    EXPECT_EQ(odd.style(), PenStyle::CustomDashLine);
    EXPECT_EQ(odd.dashPattern(), (std::vector<double> { 3, 1 }));

    Pen solid;
    // An empty pattern switches the pen back to solid.
    solid.setDashPattern({});
    EXPECT_EQ(solid.style(), PenStyle::SolidLine);

    // A solid pen never reports a pattern, even one it holds.
    Pen fromQt = Pen::fromQPen(QPen(Qt::black));
    fromQt.setDashPattern({ 5, 5 });
    fromQt.setStyle(PenStyle::SolidLine);
    EXPECT_TRUE(fromQt.dashPattern().empty());
}

TEST(PenTests, qt_conversion)
{
    Pen dashed(Color::RED, 2.5, PenStyle::DashLine, PenCapStyle::RoundCap, PenJoinStyle::MiterJoin);
    const QPen q = Pen::toQPen(dashed);
    EXPECT_EQ(q.style(), Qt::DashLine);
    EXPECT_EQ(q.capStyle(), Qt::RoundCap);
    EXPECT_EQ(q.joinStyle(), Qt::MiterJoin);
    EXPECT_EQ(q.widthF(), 2.5);
    EXPECT_EQ(q.color(), QColor(Qt::red));

    Pen custom;
    custom.setDashPattern({ 3, 1, 1, 1 });
    const QPen qc = Pen::toQPen(custom);
    EXPECT_EQ(qc.style(), Qt::CustomDashLine);
    // A custom pattern passes through to Qt unchanged.
    EXPECT_EQ(qc.dashPattern(), (QList<qreal> { 3, 1, 1, 1 }));

    const Pen back = Pen::fromQPen(q);
    EXPECT_EQ(back.color(), Color::RED);
    EXPECT_EQ(back.width(), 2.5);
    EXPECT_EQ(back.style(), PenStyle::DashLine);
    EXPECT_EQ(back.capStyle(), PenCapStyle::RoundCap);
}

TEST(FontTests, equality)
{
    Font base(Font::FontFamily(u"Serif"), Font::Type::Text);
    base.setPointSizeF(10);

    struct Case {
        Font other;
        bool equal;
        const char* label;
    };
    Font otherType = base;
    // Changing only the type and the letter case of the family still leaves the fonts equal.
    otherType.setFamily(Font::FontFamily(u"serif"), Font::Type::MusicSymbol);
    Font tiny = base;
    // A difference of 1e-9 on 10 points is within the tolerance, whereas 0.1 is not.
    tiny.setPointSizeF(10 + 1e-9);
    Font bigger = base;
    bigger.setPointSizeF(10.1);
    Font bold = base;
    bold.setBold(true);
    Font noMerging = base;
    noMerging.setNoFontMerging(true);
    Font hinted = base;
    hinted.setHinting(Font::Hinting::PreferVerticalHinting);
    Font weight = base;
    // The weight is set to a raw value and must differ from the base font's weight.
    weight.setWeight(static_cast<Font::Weight>(75));

    const Case cases[] = {
        { otherType, true, "type and letter case differ" },
        { tiny, true, "point size within the relative tolerance" },
        { bigger, false, "point size" },
        { bold, false, "bold bit" },
        { noMerging, false, "no merging" },
        { hinted, false, "hinting" },
        { weight, false, "weight" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(base == c.other, c.equal);
    }

    // Pixel size takes no part: two unset point sizes compare equal.
    Font px1(Font::FontFamily(u"Serif"), Font::Type::Text);
    // Setting a pixel size leaves the point size unset, so the two fonts below compare equal
    // despite different pixel sizes.
    px1.setPixelSize(20);
    Font px2 = px1;
    px2.setPixelSize(30);
    EXPECT_EQ(px1, px2);
}

TEST(FontTests, sizes_exclude_each_other)
{
    Font f;
    f.setPointSizeF(12);
    // Setting the pixel size resets the point size to -1, and setting the point size again resets
    // the pixel size to -1.
    f.setPixelSize(20);
    EXPECT_EQ(f.pointSizeF(), -1.0);
    EXPECT_EQ(f.pixelSize(), 20);
    f.setPointSizeF(12);
    EXPECT_EQ(f.pixelSize(), -1);
}

TEST(FontTests, qt_conversion)
{
    Font f(Font::FontFamily(u"FreeSerif"), Font::Type::Text);
    f.setPointSizeF(12);
    f.setBold(true);
    f.setItalic(true);
    f.setUnderline(true);
    f.setHinting(Font::Hinting::PreferVerticalHinting);

    QFont q = f.toQFont();
    EXPECT_EQ(q.family(), QString("FreeSerif"));
    EXPECT_EQ(q.pointSizeF(), 12.0);
    // The bold flag is converted to Qt's bold weight, and clearing it below gives the normal
    // weight.
    EXPECT_EQ(q.weight(), QFont::Bold);
    EXPECT_TRUE(q.italic());
    EXPECT_TRUE(q.underline());
    EXPECT_FALSE(q.strikeOut());
    EXPECT_EQ(q.hintingPreference(), QFont::PreferVerticalHinting);

    f.setBold(false);
    EXPECT_EQ(f.toQFont().weight(), QFont::Normal);

    // Neither size: Qt's default size.
    Font unsized(Font::FontFamily(u"FreeSerif"), Font::Type::Text);
    // With neither size set, no size is passed on, so Qt's default size applies and the pixel size
    // stays -1.
    EXPECT_EQ(unsized.toQFont().pointSizeF(), QFont("FreeSerif", -1).pointSizeF());
    EXPECT_EQ(unsized.toQFont().pixelSize(), -1);

    Font noMerge = unsized;
    noMerge.setNoFontMerging(true);
    EXPECT_TRUE(noMerge.toQFont().styleStrategy() & QFont::NoFontMerging);

    struct Case {
        int qtWeight;
        bool bold;
        const char* label;
    };
    // Weights above 500 read back as bold, 500 itself does not, and in each case the raw weight
    // value is kept.
    const Case cases[] = { { 501, true, "501" }, { 500, false, "500" }, { 700, true, "700" } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        QFont qf("FreeSerif");
        qf.setWeight(static_cast<QFont::Weight>(c.qtWeight));
        const Font back = Font::fromQFont(qf, Font::Type::Text);
        EXPECT_EQ(back.bold(), c.bold);
        EXPECT_EQ(static_cast<int>(back.weight()), c.qtWeight);
    }

    QFont px("FreeSerif");
    px.setPixelSize(33);
    // A pixel-sized Qt font keeps its pixel size, leaves the point size at -1 and takes the type
    // given here.
    const Font fromPx = Font::fromQFont(px, Font::Type::Unspecified);
    EXPECT_EQ(fromPx.pixelSize(), 33);
    EXPECT_EQ(fromPx.pointSizeF(), -1.0);
    EXPECT_EQ(fromPx.type(), Font::Type::Unspecified);
}
