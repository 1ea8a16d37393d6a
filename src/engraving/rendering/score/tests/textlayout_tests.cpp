/*
 * Checks TextLayout::layoutBaseTextBase on Text items built from markup: line count and spacing,
 * horizontal alignment and justification, superscript and subscript offsets, placement between
 * page margins, the per-character high-resolution shape, and a text without a parent. Measurements
 * come from TextMetricsScope, and each expectation is computed from FontMetrics of the laid-out
 * fragments rather than from fixed numbers, so the tests hold whichever font provider answers.
 * Texts are made by makeText under a holder page and deleted by the fixture after each test.
 */
#include <gtest/gtest.h>

#include <memory>

#include "draw/types/fontmetrics.h"

#include "engraving/dom/factory.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/page.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/text.h"
#include "engraving/rendering/score/textlayout.h"

#include "textmetrics_testsupport.h"

using namespace orva;
using namespace orva::draw;
using namespace tes::engraving;
using namespace tes::engraving::rendering::score;
using namespace tes::engraving::layouttests;

namespace {
// Owns a master score, a page used as the default parent, and every text made by makeText.
class TextLayoutTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_score = std::make_unique<MasterScore>();
        m_holder = Factory::createPage(m_score->rootItem(), false);
    }

    void TearDown() override
    {
        // Texts are deleted first, then the holder page they may hang from, and last the score
        // that owns the root item.
        for (Text* t : m_texts) {
            delete t;
        }
        m_texts.clear();
        delete m_holder;
        m_score.reset();
    }

    //! A text with an explicit parent that it is not laid out to the width of.
    Text* makeText(const String& xml, EngravingItem* parent = nullptr)
    {
        // With no parent given, texts hang from the holder page; setParent repeats the parent
        // already passed to the factory.
        EngravingItem* p = parent ? parent : m_holder;
        Text* t = Factory::createText(p, TextStyleType::DEFAULT, false);
        t->setParent(p);
        t->setXmlText(xml);
        m_texts.push_back(t);
        return t;
    }

    // Metrics of the fragment's font as resolved for text t, from which the expectations below are
    // derived.
    static FontMetrics metricsOf(const Text* t, const TextFragment& f) { return FontMetrics(f.font(t)); }

    // Declared first, so the proportional metrics switch on before the score exists and switch off
    // only after the score and texts are gone.
    TextMetricsScope m_metrics;
    std::unique_ptr<MasterScore> m_score;
    Page* m_holder = nullptr;
    std::vector<Text*> m_texts;
};
}

TEST_F(TextLayoutTests, empty_text_still_occupies_one_line)
{
    Text* t = makeText(u"");
    TextLayout::layoutBaseTextBase(t, t->mutldata());

    const Text::LayoutData* ld = t->ldata();
    ASSERT_EQ(ld->blocks.size(), 1u);
    const FontMetrics fm = t->fontMetrics();
    ASSERT_GT(fm.lineSpacing(), 0.0);
    const TextBlock& b = ld->blocks.front();
    // An empty text still gets one shape element 1.0 wide and the font's line spacing, which gives
    // its box a positive height.
    ASSERT_EQ(b.shape().size(), 1u);
    EXPECT_DOUBLE_EQ(b.shape().elements().front().width(), 1.0);
    EXPECT_DOUBLE_EQ(b.lineSpacing(), fm.lineSpacing());
    EXPECT_GT(ld->bbox().height(), 0.0);
}

TEST_F(TextLayoutTests, lines_are_one_line_spacing_apart_scaled_by_text_line_spacing)
{
    struct Case {
        double factor;
    };
    for (const Case& c : { Case { 1.0 }, Case { 1.5 } }) {
        SCOPED_TRACE(c.factor);
        // The middle line is larger, so its spacing differs from its neighbours'.
        Text* t = makeText(u"abc\n<font size=\"20\"/>def\n<font size=\"10\"/>gh");
        t->setTextLineSpacing(c.factor);
        TextLayout::layoutBaseTextBase(t, t->mutldata());

        const std::vector<TextBlock>& blocks = t->ldata()->blocks;
        ASSERT_EQ(blocks.size(), 3u);
        const double s1 = metricsOf(t, blocks[1].fragments().front()).lineSpacing() * c.factor;
        const double s2 = metricsOf(t, blocks[2].fragments().front()).lineSpacing() * c.factor;
        ASSERT_GT(s1, 0.0);
        EXPECT_DOUBLE_EQ(blocks[1].lineSpacing(), s1);
        EXPECT_NEAR(blocks[1].y() - blocks[0].y(), s1, 1e-9);
        EXPECT_NEAR(blocks[2].y() - blocks[1].y(), s2, 1e-9);
    }
}

TEST_F(TextLayoutTests, lines_align_within_the_widest_line)
{
    struct Case {
        AlignH align;
        double shareOfRoom;   // of the width difference, how much goes before the short line
    };
    const Case cases[] = { { AlignH::LEFT, 0.0 }, { AlignH::HCENTER, 0.5 }, { AlignH::RIGHT, 1.0 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.align));
        Text* t = makeText(u"ab\nabcdef");
        Align a = t->align();
        a.horizontal = c.align;
        t->setAlign(a);
        TextLayout::layoutBaseTextBase(t, t->mutldata());

        const std::vector<TextBlock>& blocks = t->ldata()->blocks;
        ASSERT_EQ(blocks.size(), 2u);
        const RectF shortLine = blocks[0].shape().bbox();
        const RectF longLine = blocks[1].shape().bbox();
        ASSERT_GT(longLine.width(), shortLine.width());
        // room is the width difference: left alignment puts none of it before the short line,
        // centre puts half and right puts all, so room 12 gives offsets 0, 6 and 12.
        const double room = longLine.width() - shortLine.width();
        EXPECT_NEAR(shortLine.left() - longLine.left(), room * c.shareOfRoom, 1e-9);
        // The first fragment's x must shift by the same share as the line's shape.
        EXPECT_NEAR(blocks[0].fragments().front().pos.x() - longLine.left(), room * c.shareOfRoom, 1e-9);
    }
}

TEST_F(TextLayoutTests, justified_lines_but_the_last_stretch_to_the_widest_line)
{
    Text* t = makeText(u"a b\nabcdefgh\nab cd");
    Align a = t->align();
    a.horizontal = AlignH::JUSTIFY;
    t->setAlign(a);
    TextLayout::layoutBaseTextBase(t, t->mutldata());

    const std::vector<TextBlock>& blocks = t->ldata()->blocks;
    ASSERT_EQ(blocks.size(), 3u);
    // The unbroken middle line sets the target width for the justified lines.
    const double widest = blocks[1].shape().bbox().width();

    // The first line is cut into its words; the last word ends at the widest line's end.
    const std::list<TextFragment>& first = blocks[0].fragments();
    ASSERT_EQ(first.size(), 2u);
    const TextFragment& lastWord = first.back();
    // The last word ends at its x plus its measured advance, and the span from the first word's
    // start to that end must equal the widest line.
    const double lastWordEnd = lastWord.pos.x() + metricsOf(t, lastWord).width(lastWord.text);
    EXPECT_NEAR(lastWordEnd - first.front().pos.x(), widest, 1e-9);

    // The last line keeps its one run.
    EXPECT_EQ(blocks[2].fragments().size(), 1u);
}

TEST_F(TextLayoutTests, a_line_without_spaces_is_not_justified)
{
    Text* t = makeText(u"abc\nabcdefgh\nx");
    Align a = t->align();
    a.horizontal = AlignH::JUSTIFY;
    t->setAlign(a);
    TextLayout::layoutBaseTextBase(t, t->mutldata());

    const std::vector<TextBlock>& blocks = t->ldata()->blocks;
    ASSERT_EQ(blocks.size(), 3u);
    // abc has no space to widen, so it stays one fragment with its text intact.
    ASSERT_EQ(blocks[0].fragments().size(), 1u);
    EXPECT_EQ(blocks[0].fragments().front().text, String(u"abc"));
}

TEST_F(TextLayoutTests, superscript_and_subscript_sit_off_the_baseline_by_the_x_height)
{
    Text* t = makeText(u"a<sup>b</sup>c<sub>d</sub>");
    TextLayout::layoutBaseTextBase(t, t->mutldata());

    const std::list<TextFragment>& frags = t->ldata()->blocks.front().fragments();
    ASSERT_EQ(frags.size(), 4u);
    // Fragments come in the order a, superscript b, c, subscript d; c is skipped.
    auto it = frags.begin();
    const TextFragment& normal = *it++;
    const TextFragment& sup = *it++;
    ++it;
    const TextFragment& sub = *it;
    EXPECT_DOUBLE_EQ(normal.pos.y(), 0.0);
    const double xh = metricsOf(t, sup).xHeight();
    ASSERT_GT(xh, 0.0);
    // Superscript rises by 1.5 x-heights and subscript drops by x-height times 0.5 / 0.6, so an
    // x-height of 6 gives -9 and +5.
    EXPECT_NEAR(sup.pos.y(), -1.5 * xh, 1e-9);
    EXPECT_NEAR(sub.pos.y(), metricsOf(t, sub).xHeight() * 0.5 / 0.6, 1e-9);
}

TEST_F(TextLayoutTests, page_text_is_placed_between_the_page_margins)
{
    Page* page = Factory::createPage(m_score->rootItem(), false);
    m_score->pages().push_back(page);
    // The page box is made large enough that its margins give a left edge at lm and a right edge
    // at width minus rm.
    page->mutldata()->setBbox(RectF(0.0, 0.0, 8.0 * 1200.0, 11.0 * 1200.0));
    const double lm = page->lm();
    const double right = page->width() - page->rm();

    struct Case {
        AlignH position;
    };
    // Each position is used both for setPosition and as the horizontal alignment, always with top
    // vertical alignment.
    for (const Case& c : { Case { AlignH::LEFT }, Case { AlignH::HCENTER }, Case { AlignH::RIGHT } }) {
        SCOPED_TRACE(int(c.position));
        Text* t = makeText(u"Page text", page);
        t->setWidthFromParent(true);
        t->setPosition(c.position);
        Align a;
        a.horizontal = c.position;
        a.vertical = AlignV::TOP;
        t->setAlign(a);
        TextLayout::layoutBaseTextBase(t, t->mutldata());

        const RectF box = t->ldata()->bbox();
        ASSERT_GT(box.width(), 0.0);
        // Left and right cases check the matching margin; the centre case checks the midpoint
        // between the margins.
        switch (c.position) {
        case AlignH::LEFT:
            EXPECT_NEAR(box.left(), lm, 1e-6);
            break;
        case AlignH::HCENTER:
            EXPECT_NEAR(box.center().x(), (lm + right) * 0.5, 1e-6);
            break;
        default:
            EXPECT_NEAR(box.right(), right, 1e-6);
            break;
        }
        // Top-aligned page texts start at the top margin.
        EXPECT_NEAR(box.top(), page->tm(), 1e-6);
    }
    // The page leaves the score's page list before it is deleted.
    m_score->pages().clear();
    delete page;
}

TEST_F(TextLayoutTests, high_resolution_shape_has_one_rectangle_per_character)
{
    // A surrogate pair is one character.
    Text* t = makeText(String(u"ab c\n") + String(u"x\U0001D11Ey"));
    TextLayout::layoutBaseTextBase(t, t->mutldata());

    const Shape& hr = t->ldata()->highResShape;
    // "ab c" gives four rectangles including the space and the newline gives none; x, the
    // surrogate pair and y give three, for seven in all.
    ASSERT_EQ(hr.size(), 7u);
    for (const ShapeElement& e : hr.elements()) {
        // No rectangle is tied to an item.
        EXPECT_EQ(e.item(), nullptr);
    }
    // Characters follow each other by their advance on the line's baseline.
    const FontMetrics fm = metricsOf(t, t->ldata()->blocks.front().fragments().front());
    EXPECT_NEAR(hr.elements()[1].left() - hr.elements()[0].left(), fm.horizontalAdvance(u"a"), 1e-9);
    // Element 4 is x, the first character of the second line, so its bottom is that block's
    // baseline y plus the glyph's tight bottom.
    EXPECT_NEAR(hr.elements()[4].bottom(), t->ldata()->blocks[1].y() + fm.tightBoundingRect(u"x").bottom(), 1e-9);
}

TEST_F(TextLayoutTests, text_without_parent_keeps_its_previous_layout)
{
    Text* t = makeText(u"abc");
    TextLayout::layoutBaseTextBase(t, t->mutldata());
    const RectF before = t->ldata()->bbox();
    // Without a parent, layout must leave the previous box unchanged, even though the text is now
    // longer.
    t->setParent(nullptr);
    t->setXmlText(u"a much longer text");
    TextLayout::layoutBaseTextBase(t, t->mutldata());
    EXPECT_EQ(t->ldata()->bbox(), before);
}
