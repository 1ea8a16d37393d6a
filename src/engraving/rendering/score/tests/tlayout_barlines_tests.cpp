/*
 * Checks bar line and bracket layout. Each test builds single items on the first measure of the
 * fixture's score, runs TLayout::layoutBarLine or TLayout::layoutBracket on them, and compares the
 * resulting layout data with values derived from the score's style. Bar lines go into real
 * segments, and each case removes and deletes its bar line before the next one starts. Brackets
 * are local BracketItem and Bracket pairs whose bracketHeight is set by hand before each layout.
 * Style and staff settings changed by one case stay in force for the later cases of the same loop.
 */
#include <gtest/gtest.h>

#include "engraving/dom/barline.h"
#include "engraving/dom/bracket.h"
#include "engraving/dom/bracketitem.h"
#include "engraving/dom/stafftype.h"
#include "engraving/iengravingfont.h"

#include "tlayout_testsupport.h"

#include "engraving/rendering/score/tlayout_barlines.h"

using namespace tes::engraving;
using namespace tes::engraving::tests;
namespace TLayout = tes::engraving::rendering::score::TLayout;

// Adds bar-line and style helpers on top of ItemLayoutTestBase, which supplies score, measures,
// ctx, staff0() and sp().
class TLayoutBarLinesTests : public ItemLayoutTestBase
{
protected:
    // Builds a bar line on track 0 in a segment of the first measure. An EndBarLine segment is
    // taken at the measure's tick length, and any other kind at tick 0. The caller must remove the
    // returned item from its segment and delete it.
    BarLine* addBarLine(SegmentType st, BarLineType type)
    {
        Segment* s = measures[0]->getSegmentR(st, st == SegmentType::EndBarLine ? measures[0]->ticks() : Fraction(0, 1));
        BarLine* bl = Factory::createBarLine(s);
        bl->setTrack(0);
        bl->setBarLineType(type);
        s->add(bl);
        return bl;
    }

    // Reads a style value converted by valueMM, so expected widths are in the same units as the
    // laid-out box.
    double mm(Sid id) const { return score->style().valueMM(id); }
};

TEST_F(TLayoutBarLinesTests, bar_line_width_follows_its_type)
{
    // With repeat tips off, the repeat types' expected widths are only dots, strokes and gaps.
    score->style().set(Sid::repeatBarTips, false);
    // Width of one repeat dot glyph at scale 1.0, counted once for each dotted side.
    const double dot = score->engravingFont()->width(SymId::repeatDot, 1.0);
    struct Case {
        BarLineType type;
        double width;
    };
    // Each expected width sums strokes and gaps. A double bar is two double-bar strokes and one
    // gap, and an end bar is one thick stroke, one thin stroke and one gap. A repeat side adds a
    // dot and its separation, so END_START_REPEAT doubles every term except the single thick
    // stroke.
    const Case cases[] = {
        { BarLineType::NORMAL, mm(Sid::barWidth) },
        { BarLineType::DASHED, mm(Sid::barWidth) },
        { BarLineType::DOUBLE, 2 * mm(Sid::doubleBarWidth) + mm(Sid::doubleBarDistance) },
        { BarLineType::END, mm(Sid::endBarWidth) + mm(Sid::barWidth) + mm(Sid::endBarDistance) },
        { BarLineType::HEAVY, mm(Sid::endBarWidth) },
        { BarLineType::DOUBLE_HEAVY, 2 * mm(Sid::endBarWidth) + mm(Sid::endBarDistance) },
        { BarLineType::END_REPEAT, dot + mm(Sid::endBarWidth) + mm(Sid::barWidth) + mm(Sid::endBarDistance)
          + mm(Sid::repeatBarlineDotSeparation) },
        { BarLineType::END_START_REPEAT, 2 * dot + mm(Sid::endBarWidth) + 2 * mm(Sid::barWidth)
          + 2 * mm(Sid::endBarDistance) + 2 * mm(Sid::repeatBarlineDotSeparation) },
        // A value outside the table takes no room.
        { static_cast<BarLineType>(3), 0.0 },
    };
    for (const Case& c : cases) {
        // Tags any failure with the numeric bar line type.
        SCOPED_TRACE(static_cast<int>(c.type));
        BarLine* bl = addBarLine(SegmentType::EndBarLine, c.type);
        TLayout::layoutBarLine(bl, bl->mutldata(), *ctx);
        EXPECT_NEAR(bl->ldata()->bbox().width(), c.width, 1e-9);
        EXPECT_FALSE(bl->ldata()->isSkipDraw());
        // The spacing outline covers the staff: four spaces from the top line.
        EXPECT_NEAR(bl->ldata()->bbox().top(), 0.0, 1e-9);
        EXPECT_NEAR(bl->ldata()->bbox().height(), 4 * sp(), 1e-9);
        // Removing and deleting the bar line here leaves at most one test bar line in the end
        // segment at any time.
        bl->segment()->remove(bl);
        delete bl;
    }
}

TEST_F(TLayoutBarLinesTests, hidden_bar_lines_are_skipped_by_segment_kind)
{
    // Each case combines the staff type's bar line switch, the staff's system bar line switch, and
    // the segment kind the bar line is placed in.
    struct Case {
        bool staffTypeHidesBarLines;
        bool staffHidesSystemBarLine;
        SegmentType segment;
        bool skipped;
    };
    // Hiding bar lines on the staff type skips the end bar line but not a start repeat. Hiding the
    // system bar line skips the begin bar line but not the end bar line.
    const Case cases[] = {
        { true, false, SegmentType::EndBarLine, true },
        { true, false, SegmentType::StartRepeatBarLine, false },
        { false, true, SegmentType::BeginBarLine, true },
        { false, true, SegmentType::EndBarLine, false },
    };
    for (const Case& c : cases) {
        // The staff type is copied, edited and set back at tick 0, so each case replaces the
        // previous case's setting.
        StaffType st = *staff0()->staffType(Fraction(0, 1));
        st.setShowBarlines(!c.staffTypeHidesBarLines);
        staff0()->setStaffType(Fraction(0, 1), st);
        staff0()->setHideSystemBarLine(c.staffHidesSystemBarLine);
        BarLine* bl = addBarLine(c.segment, BarLineType::NORMAL);
        TLayout::layoutBarLine(bl, bl->mutldata(), *ctx);
        EXPECT_EQ(bl->ldata()->isSkipDraw(), c.skipped);
        // A skipped bar line also gets a null box, so it claims no space.
        EXPECT_EQ(bl->ldata()->bbox().isNull(), c.skipped);
        bl->segment()->remove(bl);
        delete bl;
    }
}

TEST_F(TLayoutBarLinesTests, one_line_staff_outline_reaches_two_spaces_each_side)
{
    StaffType st = *staff0()->staffType(Fraction(0, 1));
    // With a single staff line, the outline is measured around that line rather than down from a
    // top line.
    st.setLines(1);
    staff0()->setStaffType(Fraction(0, 1), st);
    for (bool span : { false, true }) {
        BarLine* bl = addBarLine(SegmentType::EndBarLine, BarLineType::NORMAL);
        // Spanning is tried both off and on, with span from and to both at 0.
        bl->setSpanStaff(span);
        bl->setSpanFrom(0);
        bl->setSpanTo(0);
        TLayout::layoutBarLine(bl, bl->mutldata(), *ctx);
        EXPECT_NEAR(bl->ldata()->bbox().top(), -2 * sp(), 1e-9);
        // With spanning on, the outline stops at the line itself; with it off, it also reaches two
        // spaces below.
        EXPECT_NEAR(bl->ldata()->bbox().bottom(), span ? 0.0 : 2 * sp(), 1e-9);
        bl->segment()->remove(bl);
        delete bl;
    }
}

TEST_F(TLayoutBarLinesTests, bracket_types_claim_their_width)
{
    const double bw = mm(Sid::bracketWidth);
    const double h = 10 * sp();
    struct Case {
        BracketType type;
        double width;
        SymId brace;
    };
    // Half the staff line width, added to the square bracket's half space.
    const double e = mm(Sid::staffLineWidth) / 2;
    const Case cases[] = {
        { BracketType::NORMAL, bw + mm(Sid::bracketDistance), SymId::noSym },
        { BracketType::SQUARE, sp() / 2 + e, SymId::noSym },
        { BracketType::LINE, 0.67 * bw + mm(Sid::bracketDistance), SymId::noSym },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        BracketItem bi(score->rootItem());
        bi.setBracketType(c.type);
        Bracket bracket(score->rootItem());
        bracket.setBracketItem(&bi);
        // The height is written straight into the layout data, since no system surrounds the
        // bracket to give one.
        bracket.mutldata()->bracketHeight = h;
        TLayout::layoutBracket(&bracket, bracket.mutldata(), ctx->conf());
        EXPECT_NEAR(bracket.ldata()->bracketWidth, c.width, 1e-9);
        // Only a lower bound is checked, so the box may be taller than the bracket height.
        EXPECT_GE(bracket.ldata()->bbox().height(), h);
    }
}

TEST_F(TLayoutBarLinesTests, bracket_keeps_only_the_box_of_its_last_layout)
{
    // A system lays its brackets out several times a run, and again on every edit.
    for (BracketType type : { BracketType::BRACE, BracketType::SQUARE, BracketType::LINE }) {
        SCOPED_TRACE(static_cast<int>(type));
        BracketItem bi(score->rootItem());
        bi.setBracketType(type);
        Bracket bracket(score->rootItem());
        bracket.setBracketItem(&bi);
        // The height shrinks and then grows, and the last height repeats. A relayout at an
        // unchanged height must therefore not add a second element either.
        for (double h : { 8 * sp(), 20 * sp(), 20 * sp() }) {
            bracket.mutldata()->bracketHeight = h;
            TLayout::layoutBracket(&bracket, bracket.mutldata(), ctx->conf());
        }
        const Shape& kept = bracket.ldata()->bracketShape;
        // However many layouts ran, the kept shape has one element, and its box matches the item's
        // box.
        ASSERT_EQ(kept.elements().size(), 1u);
        EXPECT_EQ(kept.bbox(), bracket.ldata()->bbox());
    }
}

TEST_F(TLayoutBarLinesTests, invisible_bracket_item_hides_the_bracket_but_lays_it_out)
{
    BracketItem bi(score->rootItem());
    bi.setBracketType(BracketType::BRACE);
    bi.setVisible(false);
    Bracket bracket(score->rootItem());
    bracket.setBracketItem(&bi);
    bracket.mutldata()->bracketHeight = 8 * sp();
    TLayout::layoutBracket(&bracket, bracket.mutldata(), ctx->conf());
    // Visibility follows the invisible item, yet the symbol, width and height are still computed.
    EXPECT_FALSE(bracket.visible());
    EXPECT_EQ(bracket.ldata()->braceSymbol, SymId::brace);
    EXPECT_GT(bracket.ldata()->bracketWidth, 0.0);
    EXPECT_NEAR(bracket.ldata()->bbox().height(), 8 * sp(), 1e-9);
}

TEST_F(TLayoutBarLinesTests, drawn_brace_outline_spans_the_bracket_height)
{
    score->style().set(Sid::musicalSymbolFont, orva::String(u"Gonville"));
    BracketItem bi(score->rootItem());
    bi.setBracketType(BracketType::BRACE);
    Bracket bracket(score->rootItem());
    bracket.setBracketItem(&bi);
    // The box is expected to lie slightly inside this height at both ends, within a tolerance of
    // one unit.
    const double h = 14200.0;
    bracket.mutldata()->bracketHeight = h;
    TLayout::layoutBracket(&bracket, bracket.mutldata(), ctx->conf());
    // A drawn brace uses no symbol, and its width comes from akkoladeWidth plus
    // akkoladeBarDistance.
    EXPECT_EQ(bracket.ldata()->braceSymbol, SymId::noSym);
    const orva::RectF r = bracket.ldata()->bbox();
    EXPECT_NEAR(r.top(), 76.0, 1.0);
    EXPECT_NEAR(r.bottom(), 14124.0, 1.0);
    EXPECT_NEAR(bracket.ldata()->bracketWidth, mm(Sid::akkoladeWidth) + mm(Sid::akkoladeBarDistance), 1e-9);
}

// The drawn brace is chosen by the music font's registered name; Gonville's family name
// alone does not select it.
TEST_F(TLayoutBarLinesTests, drawn_brace_follows_the_registered_font_name_not_the_family)
{
    struct Case {
        const char16_t* font;
        bool drawn;
    };
    // A drawn case has no brace symbol and a non-empty path. Every other case keeps a symbol and
    // an empty path.
    const Case cases[] = {
        { u"Gonville", true },
        { u"Dadadezavo", true },
        { u"Gootville", false },
        { u"Bravura", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(orva::String(c.font).toStdString());
        // The font is set before each bracket is built and laid out, so each case sees only its
        // own font.
        score->style().set(Sid::musicalSymbolFont, orva::String(c.font));
        BracketItem bi(score->rootItem());
        bi.setBracketType(BracketType::BRACE);
        Bracket bracket(score->rootItem());
        bracket.setBracketItem(&bi);
        bracket.mutldata()->bracketHeight = 8 * sp();
        TLayout::layoutBracket(&bracket, bracket.mutldata(), ctx->conf());
        EXPECT_EQ(bracket.ldata()->braceSymbol == SymId::noSym, c.drawn);
        EXPECT_EQ(bracket.ldata()->path.isEmpty(), !c.drawn);
    }
}
