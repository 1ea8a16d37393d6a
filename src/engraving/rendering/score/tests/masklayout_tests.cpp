/*
 * Tests how bar lines and tablature string lines get masks where text or fret marks cross them.
 * The fixture builds a two-measure piano score and puts both measures in one system on a page. It
 * adds a bar line spanning the staves at the end of the first measure. It also creates a staff
 * text whose character shapes are set directly in its layout data, so no font is needed. Each test
 * calls placeText to set the text's characters and frame, then runs a MaskLayout call and checks
 * the resulting mask shape. TearDown undoes SetUp in reverse order: text, measures, page's system
 * list, system, page, score.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engraving/dom/barline.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/note.h"
#include "engraving/dom/parenthesis.h"
#include "engraving/dom/stafflines.h"
#include "engraving/dom/stafftype.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/page.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/stafftext.h"
#include "engraving/dom/system.h"
#include "engraving/rendering/score/layoutcontext.h"
#include "engraving/rendering/score/masklayout.h"
#include "engraving/style/style.h"

#include "layout_pianoscore.h"
#include "layout_testscore.h"

using namespace orva;
using namespace tes::engraving;
using namespace tes::engraving::rendering::score;
using namespace tes::engraving::layouttests;

namespace {
// Two measures of a piano score in one system on a page; a spanning bar line between
// them and a staff text whose characters are given by hand (no font needed).
class MaskLayoutTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PianoScoreSpec spec;
        spec.measures = 2;
        spec.titleFrame = false;
        // The score comes from the piano builder without a title frame; the page and system below
        // are made by hand instead of by a full layout.
        m_score = PianoScoreBuilder::build(spec);
        m_page = Factory::createPage(m_score->rootItem(), false);
        m_system = Factory::createSystem(m_page, false);
        m_system->setParent(m_page);
        m_system->adjustStavesNumber(m_score->nstaves());
        m_page->appendSystem(m_system);
        // Each measure is placed 500 units right of the one before, so the first starts at x 0 and
        // the second at x 500 inside the system.
        double x = 0.0;
        for (Measure* m = m_score->firstMeasure(); m; m = m->nextMeasure()) {
            m->setParent(m_system);
            m->setPos(x, 0.0);
            m_system->appendMeasure(m);
            x += 500.0;
        }
        Measure* first = m_score->firstMeasure();
        m_sp = m_score->style().spatium();

        // The bar line segment sits at tick 4/4 of the first measure, its end, and is moved to x
        // 400 inside the measure, 100 before the second measure begins.
        Segment* barSeg = first->getSegmentR(SegmentType::BarLine, Fraction(4, 4));
        barSeg->setPos(400.0, 0.0);
        m_barline = Factory::createBarLine(barSeg, false);
        m_barline->setParent(barSeg);
        m_barline->setTrack(0);
        m_barline->setSpanStaff(true);
        // The bar line's box is 2 units wide and 12 spaces tall, so text placed 5 to 6 spaces down
        // lies within its height.
        m_barline->mutldata()->setBbox(RectF(0.0, 0.0, 2.0, 12.0 * m_sp));
        barSeg->add(m_barline);
        m_barSegment = barSeg;

        Segment* crSeg = first->first(SegmentType::ChordRest);
        // The text only gets a parent here and is not added to the segment; a test that needs it
        // found by a page-wide pass adds it and sets m_textAdded.
        m_text = Factory::createStaffText(crSeg, TextStyleType::STAFF, false);
        m_text->setParent(crSeg);
        m_text->setTrack(0);
    }

    void TearDown() override
    {
        // A text that was added is removed from its segment before it is deleted, so the segment
        // keeps no pointer to it.
        if (m_textAdded) {
            static_cast<Segment*>(m_text->explicitParent())->remove(m_text);
        }
        delete m_text;
        // Measures are belong to the score, so they are only detached from the system here and
        // freed when the score is reset.
        for (Measure* m = m_score->firstMeasure(); m; m = m->nextMeasure()) {
            m_system->removeMeasure(m);
            m->setParent(nullptr);
        }
        // The page's system list is emptied before the system is deleted, so the page holds no
        // pointer to it.
        m_page->systems().clear();
        delete m_system;
        delete m_page;
        m_score.reset();
    }

    //! Puts the text so that its characters lie at the given x ranges (page coordinates), 6 spaces down.
    void placeText(const std::vector<std::pair<double, double> >& chars, bool framed)
    {
        // Character ranges are given in page coordinates; subtracting the parent segment's page
        // position makes them relative to the text, whose own position is zeroed below.
        const PointF base = static_cast<EngravingItem*>(m_text->explicitParent())->pagePos();
        Shape hr;
        RectF all;
        for (const auto& c : chars) {
            // Each character becomes a rectangle one space tall, from 5 to 6 spaces down; for
            // example the range barX-10..barX+10 gives a box 20 wide centred on the bar line.
            const RectF r(c.first - base.x(), 6.0 * m_sp - m_sp, c.second - c.first, m_sp);
            hr.add(ShapeElement(r, nullptr));
            // The first rectangle starts the union instead of being united with the null
            // rectangle; the text's bounding box is the span of all its characters.
            all = all.isNull() ? r : all.united(r);
        }
        m_text->mutldata()->setPos(PointF());
        m_text->mutldata()->setBbox(all);
        m_text->mutldata()->highResShape = hr;
        // Frame type 1 puts a frame around the text and 0 leaves it without one.
        m_text->setFrameType(framed ? 1 : 0);
    }

    // The mask is stored relative to the bar line, so it is moved by the bar line's page position
    // to compare with the page-coordinate character ranges.
    RectF maskBox() const { return m_barline->ldata()->mask().bbox().translated(m_barline->pagePos()); }

    std::unique_ptr<MasterScore> m_score;
    Page* m_page = nullptr;
    System* m_system = nullptr;
    Segment* m_barSegment = nullptr;
    BarLine* m_barline = nullptr;
    StaffText* m_text = nullptr;
    double m_sp = 0.0;
    // Set only by a test that adds the text to its segment; TearDown uses it to decide whether to
    // remove the text first.
    bool m_textAdded = false;
};
}

// The text has three characters: one 20 wide over the bar line and two 50 wide, 250 to 300 units
// away on either side.
TEST_F(MaskLayoutTests, text_across_a_bar_line_masks_only_the_characters_near_it)
{
    const double barX = m_barline->pagePos().x();
    struct Case {
        const char* what;
        bool framed;
        bool wholeText;
    };
    const Case cases[] = {
        { "unframed: only the glyph over the bar line", false, false },
        { "framed: the whole frame, without padding", true, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        placeText({ { barX - 300.0, barX - 250.0 }, { barX - 10.0, barX + 10.0 }, { barX + 250.0, barX + 300.0 } },
                  c.framed);
        // The call fills the bar line's mask from the texts passed in; it is rerun for each case
        // after placeText has rewritten the text.
        MaskLayout::maskBarlineForText(m_barline, { m_text });

        ASSERT_FALSE(m_barline->ldata()->mask().empty());
        const RectF box = maskBox();
        // Framed: the mask reaches both outer edges, barX-300 and barX+300, within 1e-6, so it
        // covers the whole text.
        if (c.wholeText) {
            EXPECT_LE(box.left(), barX - 300.0 + 1e-6);
            EXPECT_GE(box.right(), barX + 300.0 - 1e-6);
        } else {
            EXPECT_GT(box.left(), barX - 250.0);
            EXPECT_LT(box.right(), barX + 250.0);
            EXPECT_LT(box.left(), barX - 10.0);
            EXPECT_GT(box.right(), barX + 10.0);
        }
    }
}

TEST_F(MaskLayoutTests, text_away_from_the_bar_line_leaves_no_mask)
{
    const double barX = m_barline->pagePos().x();
    // One character 200 to 300 units left of the bar line, too far away to touch it.
    placeText({ { barX - 300.0, barX - 200.0 } }, false);
    // A 1×1 mask set in advance shows that the call clears an old mask rather than leaving it in
    // place.
    m_barline->mutldata()->setMask(Shape(RectF(0.0, 0.0, 1.0, 1.0)));
    MaskLayout::maskBarlineForText(m_barline, { m_text });
    EXPECT_TRUE(m_barline->ldata()->mask().empty());
}

TEST_F(MaskLayoutTests, mask_near_a_bar_line_end_is_stretched_over_it_and_close_gaps_join)
{
    // A bar line from y 0 to 100 with two mask rectangles: one from 3 to 23 and one from 30 to 40;
    // the last argument, 10, is the distance used for both checks below.
    const Shape bar(RectF(0.0, 0.0, 2.0, 100.0));
    Shape mask;
    mask.add(ShapeElement(RectF(-5.0, 3.0, 12.0, 20.0), nullptr));
    mask.add(ShapeElement(RectF(-5.0, 30.0, 12.0, 10.0), nullptr));
    // The first rectangle starts 3 below the bar line's top, closer than 10, so it is extended
    // past that end to -7; the second ends 60 above the bar line's bottom and keeps its edge at
    // 40.
    MaskLayout::cleanupMask(bar, mask, 10.0);

    const std::vector<ShapeElement>& r = mask.elements();
    ASSERT_EQ(r.size(), 2u);
    // No stub of less than 10 remains above the first rectangle.
    EXPECT_DOUBLE_EQ(r[0].top(), -7.0);
    // The 7 units between the two are closed.
    EXPECT_GE(r[0].bottom(), r[1].top());
    // Far from the bar line's bottom: not stretched.
    EXPECT_DOUBLE_EQ(r[1].bottom(), 40.0);
}

TEST_F(MaskLayoutTests, bar_line_ending_the_system_is_never_masked)
{
    // The end bar line of the system's last measure, built like the fixture's bar line: spanning,
    // 12 spaces tall.
    Measure* last = m_system->lastMeasure();
    Segment* endSeg = last->getSegmentR(SegmentType::EndBarLine, Fraction(4, 4));
    BarLine* end = Factory::createBarLine(endSeg, false);
    end->setParent(endSeg);
    end->setTrack(0);
    end->setSpanStaff(true);
    end->mutldata()->setBbox(RectF(0.0, 0.0, 2.0, 12.0 * m_sp));
    endSeg->add(end);
    // The 1×1 sentinel mask must survive: a mask size of 1 afterwards shows computeBarlineMasks
    // did not touch this bar line even though the text crosses it.
    const Shape sentinel(RectF(0.0, 0.0, 1.0, 1.0));
    end->mutldata()->setMask(sentinel);

    placeText({ { end->pagePos().x() - 10.0, end->pagePos().x() + 10.0 } }, false);
    LayoutContext ctx(m_score.get());
    MaskLayout::computeBarlineMasks(endSeg, m_system, { m_text }, ctx);
    EXPECT_EQ(end->ldata()->mask().size(), 1u);
}

TEST_F(MaskLayoutTests, page_masks_follow_the_style_switch)
{
    const double barX = m_barline->pagePos().x();
    // One character 20 wide centred on the bar line; the text is then added to its segment so the
    // page-wide pass can find it.
    placeText({ { barX - 10.0, barX + 10.0 } }, false);
    Segment* crSeg = static_cast<Segment*>(m_text->explicitParent());
    crSeg->add(m_text);
    m_textAdded = true;
    const Shape sentinel(RectF(0.0, 0.0, 1.0, 1.0));
    for (bool on : { false, true }) {
        SCOPED_TRACE(on);
        // The style flag is switched each round, and the sentinel mask is set again first, so each
        // round starts from the same state.
        m_score->style().set(Sid::maskBarlinesForText, PropertyValue(on));
        m_barline->mutldata()->setMask(sentinel);
        LayoutContext ctx(m_score.get());
        MaskLayout::computeMasks(ctx, m_page);
        // Off: the bar line is left alone; on: the text's glyph masks it.
        EXPECT_EQ(m_barline->ldata()->mask().bbox() == sentinel.bbox(), !on);
        EXPECT_FALSE(m_barline->ldata()->mask().empty());
    }
}

// On a tablature staff the string lines are masked behind fret marks and their parentheses;
// where the lines run through the frets only conflicting frets are masked, never parentheses.
TEST_F(MaskLayoutTests, tablature_string_lines_are_masked_behind_frets_unless_the_lines_run_through)
{
    // The staff type presets are set up here because preset(TAB_6COMMON) is read below.
    StaffType::initStaffTypes(orva::Color::BLACK);
    Measure* m = m_score->firstMeasure();
    // The fixture's first chord is expected to have two notes; the lower is given a box at y 0..8
    // and the upper one at -20..-12.
    Chord* chord = static_cast<Chord*>(m->first(SegmentType::ChordRest)->element(0));
    ASSERT_TRUE(chord && chord->notes().size() == 2);
    Note* lower = chord->notes()[0];
    Note* upper = chord->notes()[1];
    lower->mutldata()->setBbox(RectF(0.0, 0.0, 10.0, 8.0));
    upper->mutldata()->setBbox(RectF(0.0, -20.0, 10.0, 8.0));
    // Both parentheses enclose only the upper note, one left and one right of its box.
    auto* parens = new NoteParenthesisInfo(Factory::createParenthesis(chord), Factory::createParenthesis(chord), { upper });
    parens->leftParen->mutldata()->setBbox(RectF(-6.0, -20.0, 4.0, 8.0));
    parens->rightParen->mutldata()->setBbox(RectF(12.0, -20.0, 4.0, 8.0));
    chord->addNoteParenthesisInfo(parens);
    StaffLines* lines = m->staffLines(0);
    ASSERT_TRUE(lines);
    const double pad = m_score->style().valueMM(Sid::tabFretPadding);
    // Counts the notes of every chord in the first staff's first track across the first measure,
    // since with lines not running through every fret gets a mask rectangle.
    size_t notes = 0;
    for (const Segment* s = m->first(SegmentType::ChordRest); s; s = s->next(SegmentType::ChordRest)) {
        const EngravingItem* e = s->element(0);
        notes += e && e->isChord() ? static_cast<const Chord*>(e)->notes().size() : 0;
    }

    struct Case {
        bool through;
        bool conflict;
        size_t rects;
    };
    // Without lines running through: one rectangle per note plus the two parentheses; with them:
    // none, unless the lower fret conflicts, which gives that fret alone.
    const Case cases[] = {
        { false, false, notes + 2 },   // every fret and the two parentheses
        { true, false, 0 },
        { true, true, 1 },             // the conflicting fret alone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.through * 10 + c.conflict);
        // A fresh copy of the preset is taken each round so the lines-through setting of an
        // earlier round does not carry over.
        StaffType tab = *StaffType::preset(StaffTypes::TAB_6COMMON);
        tab.setLinesThrough(c.through);
        m_score->staff(0)->setStaffType(Fraction(0, 1), tab);
        lower->setFretConflict(c.conflict);
        LayoutContext ctx(m_score.get());
        // Each round makes a new context after the staff type and conflict flag are set, so the
        // call sees the round's values.
        MaskLayout::maskTABStringLinesForFrets(lines, ctx);
        const Shape& mask = lines->ldata()->mask();
        EXPECT_EQ(mask.elements().size(), c.rects);
        if (c.rects) {
            // The lower fret's box, padded, in the staff lines' own coordinates.
            const RectF expected = RectF(0.0, 0.0, 10.0, 8.0).translated(lower->pagePos() - lines->pagePos())
                                   .adjusted(-pad, -pad, pad, pad);
            bool found = false;
            for (const ShapeElement& e : mask.elements()) {
                found = found || (std::abs(e.left() - expected.left()) < 1e-6 && std::abs(e.bottom() - expected.bottom()) < 1e-6);
            }
            EXPECT_TRUE(found);
        }
    }
    // The conflict flag is cleared so the score is left as it was before the cases ran.
    lower->setFretConflict(false);
}
