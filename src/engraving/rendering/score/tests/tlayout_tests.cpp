/*
 * Checks that TLayout::layoutItem either lays out each element type the Factory can make, or
 * reports it once as not found. Types in undispatchedTypes must log exactly one "not found" line
 * naming the type, plus an assert failure; every other type must log none. Further tests check
 * items the dispatch must leave alone: ties, laissez-vibs and tapping half slurs keep their
 * position and box silently, and an unknown type logs nothing once logging is off. They also cover
 * a hairpin reset to its origin, a system divider that keeps a set box, and when item_cast logs a
 * bad cast. Every item hangs off the segment of the score's root dummy element.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "global/tests/log_testsupport.h"

#include "engraving/dom/chord.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/hairpin.h"
#include "engraving/dom/hammeronpulloff.h"
#include "engraving/dom/itemcast.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/rest.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/systemdivider.h"
#include "engraving/rendering/score/tlayout.h"
#include "engraving/rendering/score/layoutcontext.h"
#include "engraving/rw/compat/dummyelement.h"

#include "layout_testscore.h"

using namespace tes::engraving;
using namespace tes::engraving::layouttests;
using namespace tes::engraving::rendering::score;
using ivra::logger::testing::LoggerSandbox;

namespace tlayout_tests_detail {

// The element types that the dispatch does not lay out: their items are laid out by
// their parents, by the driver, or never.
const std::set<ElementType>& undispatchedTypes()
{
    // Built once, on the first call. A type that the dispatch stops handling, or starts handling,
    // has to be added to or taken out of this set, or the dispatch test fails for that type.
    static const std::set<ElementType> types {
        ElementType::INVALID, ElementType::BRACKET_ITEM, ElementType::PART, ElementType::STAFF, ElementType::SCORE,
        ElementType::STAFF_LINES, ElementType::SLUR_SEGMENT, ElementType::TIE_SEGMENT,
        ElementType::LAISSEZ_VIB_SEGMENT, ElementType::PARTIAL_TIE, ElementType::PARTIAL_TIE_SEGMENT,
        ElementType::FIGURED_BASS_ITEM, ElementType::RASGUEADO, ElementType::HARMONIC_MARK, ElementType::PICK_SCRAPE,
        ElementType::LYRICSLINE, ElementType::PARTIAL_LYRICSLINE, ElementType::STAFF_VISIBILITY_INDICATOR,
        ElementType::MEASURE, ElementType::SELECTION, ElementType::LASSO, ElementType::TAB_DURATION_SYMBOL,
        ElementType::PAGE, ElementType::TEXTLINE_BASE, ElementType::SEGMENT, ElementType::SYSTEM,
        ElementType::BAGPIPE_EMBELLISHMENT, ElementType::GRACE_NOTES_GROUP, ElementType::GUITAR_BEND_HOLD,
        ElementType::GUITAR_BEND_TEXT, ElementType::TAPPING_HALF_SLUR_SEGMENT, ElementType::TAPPING_TEXT,
        ElementType::ROOT_ITEM, ElementType::DUMMY,
    };
    return types;
}

// SetUp makes a fresh score for each test. The dummy is borrowed from that score's root item, so
// it is only used while the score is alive.
class TLayoutDispatchTests : public LayoutTestScore
{
protected:
    void SetUp() override
    {
        score = makeScore();
        dummy = score->rootItem()->dummy();
    }

    std::unique_ptr<MasterScore> score;
    compat::DummyElement* dummy = nullptr;
};

// Goes through every value below MAXTYPE and skips the types the Factory cannot create for a
// segment parent.
TEST_F(TLayoutDispatchTests, every_type_is_dispatched_or_reported_as_not_found)
{
    LayoutContext ctx(score.get());
    int made = 0;
    for (int t = 0; t < static_cast<int>(ElementType::MAXTYPE); ++t) {
        const ElementType type = static_cast<ElementType>(t);
        EngravingItem* item = Factory::createItem(type, dummy->segment());
        if (!item) {
            continue;
        }
        ++made;
        // Puts the type's name on any failure raised inside this iteration.
        SCOPED_TRACE(item->typeName());
        const bool undispatched = undispatchedTypes().count(type) > 0;
        {
            // The sandbox closes before the delete, so only lines logged by the layout call are
            // counted.
            LoggerSandbox log;
            TLayout::layoutItem(item, ctx);
            // The general count separates the two cases. The second check, with the type name
            // appended, shows the message was about this item and not about some other type.
            EXPECT_EQ(log.recorder.count("not found in layout types item: "), undispatched ? 1u : 0u);
            if (undispatched) {
                EXPECT_GE(log.recorder.count("ASSERT FAILED:"), 1u);
                EXPECT_EQ(log.recorder.count(std::string("not found in layout types item: ") + item->typeName()), 1u);
            }
        }
        delete item;
    }
    // Guards against the loop passing only because most types came back null.
    EXPECT_GT(made, 90);
}

TEST_F(TLayoutDispatchTests, ties_and_tapping_half_slurs_change_nothing_and_stay_silent)
{
    LayoutContext ctx(score.get());
    // The two spanners come from the Factory. The tapping half slur is built directly with the
    // dummy as parent.
    std::vector<EngravingItem*> items {
        Factory::createItem(ElementType::TIE, dummy->segment()),
        Factory::createItem(ElementType::LAISSEZ_VIB, dummy->segment()),
        new TappingHalfSlur(dummy),
    };
    for (EngravingItem* item : items) {
        ASSERT_NE(item, nullptr);
        SCOPED_TRACE(item->typeName());
        // A known, non-default position and box make any change by the layout show up.
        item->mutldata()->setPos(3.0, 4.0);
        item->mutldata()->setBbox(0.0, 0.0, 2.0, 2.0);
        LoggerSandbox log;
        TLayout::layoutItem(item, ctx);
        // Not even a debug line may be logged for these types.
        EXPECT_TRUE(log.recorder.lines.empty());
        EXPECT_EQ(item->ldata()->pos(), orva::PointF(3.0, 4.0));
        EXPECT_EQ(item->ldata()->bbox(), orva::RectF(0.0, 0.0, 2.0, 2.0));
        delete item;
    }
}

TEST_F(TLayoutDispatchTests, unknown_type_with_logging_off_leaves_no_trace)
{
    LayoutContext ctx(score.get());
    // A spanner whose segments are laid out, not the spanner itself.
    EngravingItem* item = Factory::createItem(ElementType::RASGUEADO, dummy->segment());
    ASSERT_NE(item, nullptr);
    item->mutldata()->setPos(1.0, 2.0);
    LoggerSandbox log;
    // Set after the sandbox is made, so it applies to the layout call below.
    ivra::logger::Logger::instance()->setLevel(ivra::logger::Level::Off);
    TLayout::layoutItem(item, ctx);
    EXPECT_TRUE(log.recorder.lines.empty());
    // The unchanged position shows that the dispatch also changed nothing.
    EXPECT_EQ(item->ldata()->pos(), orva::PointF(1.0, 2.0));
    delete item;
}

TEST_F(TLayoutDispatchTests, a_whole_hairpin_starts_from_its_own_origin)
{
    LayoutContext ctx(score.get());
    Hairpin* hairpin = Factory::createHairpin(dummy->segment());
    // Started away from the origin, so the reset to (0, 0) is visible.
    hairpin->mutldata()->setPos(40.0, -12.0);
    TLayout::layoutItem(hairpin, ctx);
    EXPECT_EQ(hairpin->ldata()->pos(), orva::PointF(0.0, 0.0));
    delete hairpin;
}

TEST_F(TLayoutDispatchTests, a_system_divider_with_a_valid_box_is_not_laid_out_again)
{
    LayoutContext ctx(score.get());
    auto* divider = static_cast<SystemDivider*>(Factory::createItem(ElementType::SYSTEM_DIVIDER, dummy->segment()));
    ASSERT_NE(divider, nullptr);
    // The divider needs a symbol, so a fresh layout would have something to measure. An unchanged
    // box therefore shows the layout was skipped, not that it produced the same empty result.
    ASSERT_NE(divider->sym(), SymId::noSym);

    const orva::RectF kept(1.0, 1.0, 3.0, 3.0);
    divider->mutldata()->setBbox(kept);
    TLayout::layoutItem(divider, ctx);
    EXPECT_EQ(divider->ldata()->bbox(), kept);
    delete divider;
}

TEST_F(TLayoutDispatchTests, checked_cast_reports_a_mismatch_and_yields_null)
{
    // A rest is a ChordRest but not a Chord, so a cast to Chord must fail.
    Rest* rest = Factory::createRest(dummy->segment());
    EngravingItem* item = rest;
    {
        LoggerSandbox log;
        EXPECT_EQ(item_cast<Chord*>(item), nullptr);
        // The default cast mode logs one bad-cast line holding both the source and target names.
        ASSERT_EQ(log.recorder.count("[BAD CAST] from: "), 1u);
        EXPECT_EQ(log.recorder.count(", to: "), 1u);
    }
    {
        LoggerSandbox log;
        // MAYBE_BAD fails silently. The upcast to ChordRest returns the same pointer, and a null
        // input gives null without logging.
        EXPECT_EQ(item_cast<Chord*>(item, CastMode::MAYBE_BAD), nullptr);
        EXPECT_EQ(item_cast<ChordRest*>(item), rest);
        EXPECT_EQ(item_cast<Chord*>(static_cast<EngravingItem*>(nullptr)), nullptr);
        EXPECT_TRUE(log.recorder.lines.empty());
    }
    delete rest;
}

} // namespace tlayout_tests_detail
