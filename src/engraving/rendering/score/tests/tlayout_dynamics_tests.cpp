/*
 * Tests dynamic and marker layout through DynamicsLayout and MarkerLayout on items placed in
 * segments or measures of the fixture's score. Each case creates its item with new, sets parent,
 * track and the settings under test, runs layout, reads pos and bbox from the layout data, and
 * deletes the item. Settings changed on the staff or style stay in force for the later cases of a
 * loop.
 */
#include <gtest/gtest.h>

#include "engraving/dom/dynamic.h"
#include "engraving/dom/marker.h"
#include "engraving/dom/stafftype.h"

#include "engraving/rendering/score/dynamicslayout.h"
#include "engraving/rendering/score/markerlayout.h"
#include "engraving/rendering/score/textlayout.h"

#include "tlayout_testsupport.h"

using namespace tes::engraving;
using namespace tes::engraving::tests;
using tes::engraving::rendering::score::DynamicsLayout;
using tes::engraving::rendering::score::MarkerLayout;

// Adds nothing to ItemLayoutTestBase and only groups these tests.
class DynamicsLayoutTests : public ItemLayoutTestBase
{
};

TEST_F(DynamicsLayoutTests, dynamic_hidden_on_tablature_or_measured_with_a_private_copy)
{
    Segment* s = measures[0]->getSegmentR(SegmentType::ChordRest, Fraction(0, 1));
    struct Case {
        bool tab;
        const char16_t* text;
        bool skipped;
    };
    const Case cases[] = {
        { false, u"<sym>dynamicPiano</sym>", false },
        // A custom text around the glyph is measured against a copy that is never kept.
        { false, u"molto <sym>dynamicPiano</sym>", false },
        { true, u"<sym>dynamicPiano</sym>", true },
    };
    // The tab case comes last because switching the staff to tablature is never undone.
    for (const Case& c : cases) {
        if (c.tab) {
            staff0()->setStaffType(Fraction(0, 1), *StaffType::preset(StaffTypes::TAB_6COMMON));
            // Turning off dynamicsShowTabCommon on a tab staff makes the dynamic skip drawing.
            score->style().set(Sid::dynamicsShowTabCommon, false);
        }
        Dynamic* dyn = new Dynamic(s);
        dyn->setParent(s);
        dyn->setTrack(0);
        dyn->setDynamicType(DynamicType::P);
        dyn->setCenterOnNotehead(true);
        dyn->setXmlText(orva::String(c.text));
        DynamicsLayout::layoutDynamic(dyn, dyn->mutldata(), ctx->conf());
        EXPECT_EQ(dyn->ldata()->isSkipDraw(), c.skipped);
        // Even a skipped dynamic must end with a finite x position.
        EXPECT_TRUE(std::isfinite(dyn->ldata()->pos().x()));
        delete dyn;
    }
}

TEST_F(DynamicsLayoutTests, marker_without_a_measure_is_left_in_place)
{
    Segment* s = measures[0]->getSegmentR(SegmentType::ChordRest, Fraction(0, 1));
    Marker* marker = new Marker(s);
    marker->setParent(s);
    marker->setMarkerType(MarkerType::CODA);
    // Only the text layout moves it: no bar-line offsets, no autoplacement.
    tes::engraving::rendering::score::TextLayout::layoutBaseTextBase(marker, marker->mutldata());
    const double x = marker->ldata()->pos().x();
    MarkerLayout::layoutMarker(marker, marker->mutldata(), *ctx);
    EXPECT_DOUBLE_EQ(marker->ldata()->pos().x(), x);
    delete marker;
}

TEST_F(DynamicsLayoutTests, a_dynamic_anchored_to_the_end_of_the_previous_item_ends_half_a_space_before_it)
{
    // The segment at 1/4 in the second measure leaves an earlier item for the dynamic to anchor
    // to.
    Segment* s = measures[1]->getSegmentR(SegmentType::ChordRest, Fraction(1, 4));
    struct Case {
        bool centred;
        AlignH position;
        bool anchored;
    };
    // Left-aligned text that is not centred on the note stays where the text layout put it.
    const Case cases[] = {
        { true, AlignH::HCENTER, true },
        { false, AlignH::RIGHT, true },
        { false, AlignH::LEFT, false },
    };
    for (const Case& c : cases) {
        Dynamic* dyn = new Dynamic(s);
        dyn->setParent(s);
        dyn->setTrack(0);
        dyn->setDynamicType(DynamicType::MF);
        dyn->setCenterOnNotehead(c.centred);
        dyn->setPosition(c.position);
        dyn->setAnchorToEndOfPrevious(true);
        DynamicsLayout::layoutDynamic(dyn, dyn->mutldata(), ctx->conf());
        // Right edge in the segment's coordinates: position plus the box's right side.
        const double right = dyn->ldata()->pos().x() + dyn->ldata()->bbox().right();
        if (c.anchored) {
            // When anchored, the right edge sits half a space left of the segment's origin,
            // whatever the horizontal position.
            EXPECT_NEAR(right, -0.5 * dyn->spatium(), 1e-6) << int(c.position);
        } else {
            EXPECT_GT(right, 0.0);
        }
        delete dyn;
    }
}

TEST_F(DynamicsLayoutTests, a_coda_after_an_end_repeat_moves_left_by_the_end_bar_width)
{
    // Measured without autoplacement: only the bar-line offsets differ between the cases.
    auto codaX = [&](bool repeatEnd, MarkerType type) {
        // Both measures get the flag, so a start marker checking the previous measure and an end
        // marker checking its own both see it.
        measures[0]->setRepeatEnd(repeatEnd);
        measures[1]->setRepeatEnd(repeatEnd);
        Marker* marker = new Marker(measures[1]);
        marker->setParent(measures[1]);
        marker->setTrack(0);
        marker->setMarkerType(type);
        marker->setPosition(AlignH::LEFT);
        marker->setCenterOnSymbol(false);
        // doLayoutMarker is used, so autoplacement cannot hide the bar-line offset.
        MarkerLayout::doLayoutMarker(marker, marker->mutldata(), *ctx);
        const double x = marker->ldata()->pos().x();
        delete marker;
        return x;
    };
    // endBarWidth is a value in spaces, so it is multiplied by sp() to give canvas units.
    const double endBar = score->style().value(Sid::endBarWidth).toReal() * sp();
    // A start marker looks at the previous measure's repeat, an end marker at its own.
    for (MarkerType type : { MarkerType::CODA, MarkerType::FINE }) {
        // For both marker types, the x with a repeat end is exactly one end bar width to the left.
        EXPECT_NEAR(codaX(true, type) - codaX(false, type), -endBar, 1e-9) << int(type);
    }
}
