// Figured bass lines (glyph text, centring, stacking, duration lines) and harp pedal diagrams.

#include <gtest/gtest.h>

#include <algorithm>

#include "draw/types/font.h"
#include "draw/types/fontmetrics.h"

#include "engraving/dom/figuredbass.h"
#include "engraving/dom/figuredbassitem.h"
#include "engraving/dom/harppedaldiagram.h"
#include "engraving/dom/parenthesis.h"
#include "engraving/dom/rest.h"
#include "engraving/dom/segment.h"
#include "engraving/rendering/score/tdraw.h"
#include "engraving/rendering/score/tlayout_text.h"
#include "engraving/style/style.h"

#include "drawrecord_testsupport.h"
#include "textmetrics_testsupport.h"
#include "tlayout_testsupport.h"

using namespace tes::engraving;
using namespace tes::engraving::tests;
using tes::engraving::layouttests::TextMetricsScope;
namespace TLayout = tes::engraving::rendering::score::TLayout;
using Mod = FiguredBassItem::Modifier;
using Par = FiguredBassItem::Parenthesis;

namespace tlayout_figuredbass_tests_detail {
// A font table whose glyphs are plain letters, so that the chosen glyphs can be read back.
FiguredBassFont testFont()
{
    FiguredBassFont f;
    f.family = u"Bravura";
    for (size_t i = 0; i < f.displayAccidental.size(); ++i) {
        f.displayAccidental[i] = static_cast<char16_t>(u'a' + i);
    }
    f.displayParenthesis = { 0, u'(', u')', u'[', u']' };
    for (int d = 0; d < 10; ++d) {
        f.displayDigit[0][d][0] = static_cast<char16_t>(u'0' + d);
        f.displayDigit[1][d][0] = static_cast<char16_t>(u'0' + d);
        for (int form = 1; form < 4; ++form) {
            // Combined digit and suffix: upper-case letter by digit, offset by the form.
            f.displayDigit[0][d][form] = static_cast<char16_t>(u'A' + d + 10 * (form - 1));
            f.displayDigit[1][d][form] = f.displayDigit[0][d][form];
        }
    }
    return f;
}

class FiguredBassLayoutTests : public ItemLayoutTestBase
{
protected:
    void SetUp() override
    {
        ItemLayoutTestBase::SetUp();
        FiguredBass::FBFonts().clear();
        FiguredBass::FBFonts().push_back(testFont());
        seg = measures[0]->getSegmentR(SegmentType::ChordRest, Fraction(0, 1));
        fb = Factory::createFiguredBass(seg);
        fb->setTrack(0);
        seg->add(fb);
    }

    void TearDown() override
    {
        FiguredBass::FBFonts().clear();
        ItemLayoutTestBase::TearDown();
    }

    FiguredBassItem* addLine(int digit, Mod prefix = Mod::NONE, Mod suffix = Mod::NONE)
    {
        FiguredBassItem* fi = new FiguredBassItem(fb, static_cast<int>(fb->items().size()));
        fi->setDigit(digit);
        fi->setPrefix(prefix);
        fi->setSuffix(suffix);
        fb->appendItem(fi);
        return fi;
    }

    void layout() { TLayout::layoutFiguredBass(fb, fb->mutldata(), *ctx); }

    TextMetricsScope metrics;
    Segment* seg = nullptr;
    FiguredBass* fb = nullptr;
};

TEST_F(FiguredBassLayoutTests, line_text_takes_combined_or_plain_glyphs_in_figure_order)
{
    struct Case {
        int digit;
        Mod prefix;
        Mod suffix;
        Par afterDigit;
        const char16_t* text;
    };
    const Case cases[] = {
        { 5, Mod::NONE, Mod::NONE, Par::NONE, u"5" },
        { 5, Mod::NONE, Mod::CROSS, Par::NONE, u"F" },      // digit and cross in one glyph
        { 6, Mod::NONE, Mod::SLASH, Par::NONE, u"[" },      // form 3: 'A' + 6 + 20
        { 5, Mod::NONE, Mod::CROSS, Par::ROUNDCLOSED, u"5)g" }, // a parenthesis splits them
        { 12, Mod::NONE, Mod::BACKSLASH, Par::NONE, u"12h" }, // two digits never combine
        { 6, Mod::FLAT, Mod::NONE, Par::NONE, u"c6" },
        { -1, Mod::SHARP, Mod::NONE, Par::NONE, u"e" },
        { 4, Mod::NONE, Mod::SHARP, Par::NONE, u"4e" },     // a plain suffix follows the digit
    };
    for (const Case& c : cases) {
        fb->clearItems();
        FiguredBassItem* fi = addLine(c.digit, c.prefix, c.suffix);
        fi->setParenth(2, c.afterDigit);
        layout();
        EXPECT_EQ(fi->ldata()->displayText, orva::String(c.text)) << c.digit;
    }
}

TEST_F(FiguredBassLayoutTests, digit_is_centred_on_a_black_head_and_bottom_alignment_stacks_upwards)
{
    FiguredBassItem* top = addLine(6, Mod::FLAT);
    FiguredBassItem* bottom = addLine(4);
    layout();
    orva::draw::Font f;
    f.setFamily(u"Bravura", orva::draw::Font::Type::Tablature);
    f.setPointSizeF(score->style().value(Sid::figuredBassFontSize).toReal() * sp() / MStyle::defaultSpatium());
    const orva::draw::FontMetrics fm(f);
    const double hw = top->symWidth(SymId::noteheadBlack);
    // The prefix stays left of the centred digit.
    EXPECT_NEAR(top->ldata()->pos().x(), hw / 2 - (fm.width(u"c") + fm.width(u"c6")) / 2, 1e-9);
    EXPECT_NEAR(bottom->ldata()->pos().x(), hw / 2 - fm.width(u"4") / 2, 1e-9);
    const double lh = fm.lineSpacing() * score->style().value(Sid::figuredBassLineHeight).toReal();
    EXPECT_NEAR(top->ldata()->pos().y(), 0.0, 1e-9);
    EXPECT_NEAR(bottom->ldata()->pos().y(), lh, 1e-9);

    score->style().set(Sid::figuredBassAlignment, 1);
    layout();
    EXPECT_NEAR(top->ldata()->pos().y(), -2 * lh, 1e-9);
    EXPECT_NEAR(bottom->ldata()->pos().y(), -lh, 1e-9);
    // The figured bass's box covers both lines.
    EXPECT_NEAR(fb->ldata()->bbox().height(), 2 * lh, 1e-9);
}

TEST_F(FiguredBassLayoutTests, duration_line_reaches_the_next_segment_and_the_printed_line_the_last_rest)
{
    addLine(6)->setContLine(FiguredBassItem::ContLine::SIMPLE);
    layout();
    ASSERT_EQ(fb->ldata()->lineLengths.size(), 1u);
    EXPECT_EQ(fb->ldata()->lineLengths.front(), 0.0);
    EXPECT_EQ(fb->ldata()->printedLineLength, 0.0);

    // Rests at 0 and 1/4, the end at 1/2: the printed continuation runs to the rest at 1/4.
    const Fraction ticks[] = { Fraction(0, 1), Fraction(1, 4), Fraction(1, 2) };
    const double xs[] = { 0.0, 20.0, 40.0 };
    for (size_t i = 0; i < 3; ++i) {
        Segment* s = measures[0]->getSegmentR(SegmentType::ChordRest, ticks[i]);
        s->mutldata()->setPosX(xs[i]);
        if (i < 2) {
            Rest* r = Factory::createRest(s);
            r->setTrack(0);
            r->setTicks(Fraction(1, 4));
            s->add(r);
        }
    }
    fb->setTicks(Fraction(1, 2));
    layout();
    // The measure lies in no laid-out system: the line ends at the next segment instead.
    ASSERT_EQ(fb->ldata()->lineLengths.size(), 1u);
    EXPECT_EQ(fb->ldata()->lineLengths.front(), 16.0);
    EXPECT_NEAR(fb->ldata()->printedLineLength, 20.0 + 1.5 * sp(), 1e-9);
    // A continuation line widens the line's box to the recorded length.
    EXPECT_GE(fb->items().front()->ldata()->bbox().width(), 16.0);
}

TEST_F(FiguredBassLayoutTests, line_without_font_lays_out_empty_with_an_assertion)
{
    FiguredBassItem* fi = addLine(6);
    FiguredBass::FBFonts().clear();
    layout();
    EXPECT_TRUE(fi->ldata()->displayText.empty());
    EXPECT_EQ(fi->ldata()->textWidth, 0.0);
}

TEST_F(FiguredBassLayoutTests, harp_pedal_diagram_rebuilds_its_text_from_the_pedals)
{
    HarpPedalDiagram* d = Factory::createHarpPedalDiagram(seg);
    d->setTrack(0);
    seg->add(d);
    d->setIsDiagram(false);
    d->setPedal(HarpStringType::D, PedalPosition::SHARP);
    d->setXmlText(u"stale");
    TLayout::layoutHarpPedalDiagram(d, d->mutldata());
    EXPECT_EQ(d->xmlText(), d->createDiagramText());
    EXPECT_NE(d->xmlText(), orva::String(u"stale"));
    EXPECT_GT(d->ldata()->bbox().width(), 0.0);
}

// A figure is drawn in the font its layout measured it with, and its continuation line and
// closing parenthesis stand where that measure puts them.
TEST_F(FiguredBassLayoutTests, figure_is_drawn_in_the_measured_font_with_line_and_parenthesis_after_it)
{
    FiguredBassItem* fi = addLine(6);
    fi->setContLine(FiguredBassItem::ContLine::SIMPLE);
    fi->setParenth(4, Par::ROUNDCLOSED);
    layout();
    // The printed line runs ten spaces from the figure's origin.
    const double e = 10.0 * sp();
    fb->mutldata()->printedLineLength = e;
    const double textWidth = fi->ldata()->textWidth;
    ASSERT_GT(textWidth, 0.0);

    drawtests::DrawRecorder rec;
    // The painter hands the device its font size scaled from canvas units to the device's resolution.
    const double deviceScale = 1200.0 / rec.painter()->provider()->deviceLogicalDpi();
    rendering::score::TDraw::drawItem(fb, rec.painter(), rendering::PaintOptions());
    const std::vector<drawtests::DrawRecord> recs = rec.records();
    std::vector<const drawtests::DrawRecord*> texts;
    std::vector<const drawtests::DrawRecord*> lines;
    for (const drawtests::DrawRecord& r : recs) {
        (r.kind == drawtests::DrawRecord::Text ? texts : lines).push_back(&r);
    }
    ASSERT_EQ(texts.size(), 2u);
    ASSERT_EQ(lines.size(), 1u);
    const orva::draw::Font& font = texts.front()->font;
    EXPECT_EQ(font.family(), orva::draw::Font::FontFamily(u"Bravura"));
    EXPECT_EQ(font.type(), orva::draw::Font::Type::Tablature);
    EXPECT_NEAR(font.pointSizeF(), deviceScale * score->style().value(Sid::figuredBassFontSize).toReal() * sp()
                / MStyle::defaultSpatium(), 1e-9);
    EXPECT_EQ(texts.front()->text, fi->ldata()->displayText);

    const double h = fi->ldata()->bbox().height();
    ASSERT_EQ(lines.front()->points.size(), 2u);
    EXPECT_NEAR(lines.front()->points[0].x(), textWidth + 0.1875 * sp(), 1e-9);
    EXPECT_NEAR(lines.front()->points[1].x(), e - fi->ldata()->pos().x(), 1e-9);
    EXPECT_NEAR(lines.front()->points[0].y(), 0.875 * h, 1e-9);
    EXPECT_EQ(texts.back()->text, orva::String(u")"));
    EXPECT_NEAR(texts.back()->textRect.x(), std::trunc(e), 1e-9);
}
} // namespace tlayout_figuredbass_tests_detail
