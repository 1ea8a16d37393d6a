/*
 * Tests for the layout context and the layout call tracer. A context built on a test score takes
 * its starting state and readings from the score's style, while a context without a score answers
 * fallback values and logs each access. Other tests check staff lookup at the upper bound, which
 * style sets the largest system distance, how style values convert between types, which additions
 * through the context are undoable, and when registered views are told about a finished layout.
 * The tracer tests build nested calls on the shared LayoutDebug instance, clearing it before and
 * after so that one test's tree never shows up in another's dump.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "global/tests/log_testsupport.h"

#include "engraving/dom/factory.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/page.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/stafftext.h"
#include "engraving/dom/tessivaview.h"
#include "engraving/editing/undo.h"
#include "engraving/rendering/score/layoutcontext.h"
#include "engraving/rw/compat/dummyelement.h"
#include "engraving/style/defaultstyle.h"
#include "engraving/style/style.h"

#include "engraving/dom/tests/item_testscore.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;
using ivra::logger::testing::LoggerSandbox;

namespace layoutcontext_tests_detail {
// Counts layoutChanged calls so a test can tell whether, and how often, a view was told.
class CountingView : public TessivaView
{
public:
    void layoutChanged() override { ++calls; }
    int calls = 0;
};

TEST(LayoutContextTests, first_system_indent_follows_the_style_and_the_other_flags_start_true)
{
    // A fresh score for each value, so the style set in one pass never carries into the other.
    for (bool indent : { true, false }) {
        SCOPED_TRACE(indent);
        auto score = tes::engraving::tests::makeTestScore();
        score->style().set(Sid::enableIndentationOnFirstSystem, PropertyValue(indent));
        LayoutContext ctx(score.get());
        EXPECT_TRUE(ctx.isValid());
        EXPECT_EQ(ctx.state().firstSystemIndent, indent);
        EXPECT_TRUE(ctx.state().firstSystem);
        EXPECT_TRUE(ctx.state().startWithLongNames);
        // A new context starts totalBracketsWidth at -1.0, whatever the indentation style says.
        EXPECT_DOUBLE_EQ(ctx.state().totalBracketsWidth, -1.0);
    }
}

// Without a score every getter falls back: zero counts, empty lists, null pointers and the default
// style. The recorder lines naming score() and m_score show that the fallbacks were logged.
TEST(LayoutContextTests, context_without_score_answers_neutral_values_and_reports_each_call)
{
    LoggerSandbox log;
    LayoutContext ctx(nullptr);
    EXPECT_FALSE(ctx.isValid());
    EXPECT_TRUE(ctx.state().firstSystem);
    EXPECT_TRUE(ctx.state().firstSystemIndent);
    EXPECT_TRUE(ctx.state().startWithLongNames);

    EXPECT_EQ(ctx.dom().nstaves(), 0u);
    EXPECT_EQ(ctx.dom().ntracks(), 0u);
    EXPECT_TRUE(ctx.dom().pages().empty());
    EXPECT_EQ(ctx.dom().first(), nullptr);
    EXPECT_EQ(ctx.dom().dummyParent(), nullptr);
    EXPECT_EQ(&ctx.conf().style(), &DefaultStyle::defaultStyle());
    EXPECT_FALSE(ctx.conf().isPrintingMode());
    EXPECT_EQ(ctx.conf().pageNumberOffset(), 0);
    EXPECT_EQ(ctx.engravingFont(), nullptr);
    EXPECT_TRUE(ctx.selection().elements().empty());
    // Only a lower bound: the test needs at least four matching lines, not an exact count.
    EXPECT_GE(log.recorder.count("score()"), 4u);
    EXPECT_GE(log.recorder.count("m_score"), 1u);
}

// A null-score context hands out lists whose contents do not last: anything pushed is gone at the
// next call and is never seen by another context.
TEST(LayoutContextTests, mutable_lists_of_a_context_without_score_are_never_shared)
{
    LoggerSandbox log;
    LayoutContext ctx(nullptr);
    std::vector<Page*>& pages = ctx.mutDom().pages();
    pages.push_back(nullptr);
    std::vector<System*>& systems = ctx.mutDom().systems();
    systems.push_back(nullptr);
    // What one caller left in a fallback list is gone for the next one.
    EXPECT_TRUE(ctx.mutDom().pages().empty());
    EXPECT_TRUE(ctx.mutDom().systems().empty());
    LayoutContext other(nullptr);
    EXPECT_TRUE(other.mutDom().pages().empty());
}

TEST(LayoutContextTests, staff_lookup_past_the_last_staff_is_null_without_a_message)
{
    // Three staves give 3 × 4 = 12 tracks, so staff(3) is one past the last one.
    auto score = tes::engraving::tests::makeTestScore(3);
    LayoutContext ctx(score.get());
    // The sandbox opens after the context is built, so only the lookups below are checked for
    // messages.
    LoggerSandbox log;
    EXPECT_EQ(ctx.dom().ntracks(), 12u);
    EXPECT_NE(ctx.dom().staff(2), nullptr);
    EXPECT_EQ(ctx.dom().staff(3), nullptr);
    EXPECT_TRUE(log.recorder.lines.empty());
}

// Vertical spread counts only outside SYSTEM mode: with spread on in SYSTEM mode, and with spread
// off in PAGE mode, the limit is maxSystemDistance; only PAGE with spread on uses maxSystemSpread.
TEST(LayoutContextTests, max_system_distance_follows_vertical_spread_and_mode)
{
    struct Case {
        LayoutMode mode;
        bool spread;
        Sid expected;
    };
    const Case cases[] = {
        { LayoutMode::PAGE, true, Sid::maxSystemSpread },
        { LayoutMode::SYSTEM, true, Sid::maxSystemDistance },
        { LayoutMode::PAGE, false, Sid::maxSystemDistance },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        auto score = tes::engraving::tests::makeTestScore();
        score->setLayoutMode(c.mode);
        score->style().set(Sid::enableVerticalSpread, PropertyValue(c.spread));
        LayoutContext ctx(score.get());
        EXPECT_EQ(ctx.conf().isVerticalSpreadEnabled(), c.spread && c.mode != LayoutMode::SYSTEM);
        EXPECT_DOUBLE_EQ(ctx.conf().maxSystemDistance(), score->style().valueMM(c.expected));
    }
}

// The context reads the score's style when asked, so values set after it was built are seen. A
// spatium of 7.5 reads as 7.5 both as a double and as a spatium, while a bool reads as 0.0 both
// ways.
TEST(LayoutContextTests, style_readers_convert_by_value_type)
{
    auto score = tes::engraving::tests::makeTestScore();
    LayoutContext ctx(score.get());
    // A spatium value reads as a double and as spatium; a bool is no double.
    score->style().set(Sid::maxSystemSpread, PropertyValue(Spatium(7.5)));
    EXPECT_DOUBLE_EQ(ctx.conf().styleD(Sid::maxSystemSpread), 7.5);
    EXPECT_DOUBLE_EQ(ctx.conf().styleS(Sid::maxSystemSpread).val(), 7.5);
    EXPECT_DOUBLE_EQ(ctx.conf().styleD(Sid::enableVerticalSpread), 0.0);
    EXPECT_DOUBLE_EQ(ctx.conf().styleS(Sid::enableVerticalSpread).val(), 0.0);
    score->style().set(Sid::enableVerticalSpread, PropertyValue(true));
    EXPECT_TRUE(ctx.conf().styleB(Sid::enableVerticalSpread));
}

TEST(LayoutContextTests, adding_through_the_dom_is_undoable_only_for_user_items)
{
    auto score = tes::engraving::tests::makeTestScore();
    tes::engraving::tests::appendTestMeasures(score.get(), 1);
    Segment* seg = score->firstMeasure()->getSegmentR(SegmentType::ChordRest, Fraction(0, 1));
    UndoStack* stack = score->undoStack();
    ASSERT_NE(stack, nullptr);
    // The open macro gives an active command, so each undoable add shows up as one more child of
    // it.
    stack->beginMacro();
    LayoutContext ctx(score.get());

    // A generated item is added without an undo entry (no child); the user item below adds exactly
    // one AddElement child.
    StaffText* generated = Factory::createStaffText(seg);
    generated->setTrack(0);
    generated->setGenerated(true);
    ctx.mutDom().doUndoAddElement(generated);
    EXPECT_EQ(stack->activeCommand()->childCount(), 0u);

    StaffText* user = Factory::createStaffText(seg);
    user->setTrack(0);
    ctx.mutDom().doUndoAddElement(user);
    ASSERT_EQ(stack->activeCommand()->childCount(), 1u);
    EXPECT_EQ(stack->activeCommand()->commands().front()->type(), CommandType::AddElement);
    stack->endMacro();
}

// Views hear only from a context marked as a layout run, and only when that context is destroyed:
// nothing on marking, and nothing from an unmarked one.
TEST(LayoutContextTests, ending_a_context_tells_every_registered_view)
{
    auto score = tes::engraving::tests::makeTestScore();
    CountingView a;
    CountingView b;
    score->addViewer(&a);
    score->addViewer(&b);
    {
        // A context for one item stays silent.
        LayoutContext single(score.get());
    }
    EXPECT_EQ(a.calls, 0);
    {
        LayoutContext ctx(score.get());
        ctx.markAsLayoutRun();
        EXPECT_EQ(a.calls, 0);
    }
    EXPECT_EQ(a.calls, 1);
    EXPECT_EQ(b.calls, 1);
    score->removeViewer(&a);
    score->removeViewer(&b);
}

// The dump puts each call on a new line and indents it by two spaces per level of nesting; it is
// empty after a clear.
TEST(LayoutDebugTests, nested_calls_dump_as_an_indented_tree)
{
    LayoutDebug* d = LayoutDebug::instance();
    d->callClear();
    EXPECT_EQ(d->callDump(), "");
    d->callBegin("a", "1");
    d->callBegin("b", "2");
    d->callEnd();
    d->callBegin("c", "3");
    d->callEnd();
    d->callEnd();
    EXPECT_EQ(d->callDump(), "\na 1\n  b 2\n  c 3");
    d->callClear();
}

// Twenty children, each opening a leaf while the root stays open, check that the last child still
// holds its leaf however long the root's list of children grows.
TEST(LayoutDebugTests, open_calls_survive_siblings_being_added_under_their_parent)
{
    LayoutDebug* d = LayoutDebug::instance();
    d->callClear();
    d->callBegin("root", "");
    for (int i = 0; i < 20; ++i) {
        d->callBegin("child", std::to_string(i));
        d->callBegin("leaf", "x");
        d->callEnd();
        d->callEnd();
    }
    d->callEnd();
    const std::string dump = d->callDump();
    EXPECT_NE(dump.find("\n  child 19\n    leaf x"), std::string::npos);
    d->callClear();
}

// One callEnd too many logs exactly one line naming m_currentCall and leaves the dump as it was.
TEST(LayoutDebugTests, ending_with_nothing_open_is_reported_and_changes_nothing)
{
    LayoutDebug* d = LayoutDebug::instance();
    d->callClear();
    d->callBegin("a", "i");
    d->callEnd();
    LoggerSandbox log;
    d->callEnd();
    EXPECT_EQ(log.recorder.count("m_currentCall"), 1u);
    EXPECT_EQ(d->callDump(), "\na i");
    d->callClear();
}
} // namespace layoutcontext_tests_detail
