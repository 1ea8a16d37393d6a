// Screen-only marks of a staff: the halo of a selected system lock.

#include <gtest/gtest.h>

#include <vector>

#include "engraving/dom/measure.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/systemlockindicator.h"
#include "engraving/dom/systemlock.h"
#include "engraving/rendering/score/tdraw.h"
#include "engraving/rendering/score/tlayout_measure.h"
#include "engraving/rw/compat/dummyelement.h"

#include "drawrecord_testsupport.h"
#include "engravingconfiguration_testsupport.h"
#include "tlayout_testsupport.h"

using namespace tes::engraving;
using namespace tes::engraving::tests;
using namespace tes::engraving::drawtests;
using tes::engraving::rendering::PaintOptions;
using tes::engraving::rendering::score::TDraw;
namespace TLayout = tes::engraving::rendering::score::TLayout;

namespace {
// A configuration of a program with a user interface: its icons are laid out.
class IconsConfiguration : public layouttests::TestEngravingConfiguration
{
public:
    bool canLayoutIcons() const override { return true; }
    orva::String iconsFontFamily() const override { return orva::String(u"Bravura"); }
};
}

class TDrawStaffMarksTests : public ItemLayoutTestBase
{
protected:
    void SetUp() override
    {
        ItemLayoutTestBase::SetUp();
        score->setConfiguration(&config);
    }

    void TearDown() override
    {
        score->setConfiguration(nullptr);
        ItemLayoutTestBase::TearDown();
    }

    IconsConfiguration config;
};

// The halo of a selected lock covers the locked measures; where the icon stands apart from
// them (left of a narrow first measure), the halo must not grow to take the icon in.
TEST_F(TDrawStaffMarksTests, selected_system_lock_is_haloed_over_its_measures_only)
{
    const double widths[] = { 0.2 * sp(), 20.0 * sp(), 20.0 * sp() };
    double x = 10.0 * sp();
    for (size_t i = 0; i < 3; ++i) {
        measures[i]->mutldata()->setPos(x, 0.0);
        measures[i]->mutldata()->setBbox(orva::RectF(0.0, 0.0, widths[i], 4.0 * sp()));
        x += widths[i];
    }
    SystemLock lock(measures[0], measures[2]);
    SystemLockIndicator indicator(score->rootItem()->dummy()->system(), &lock);
    TLayout::layoutIndicatorIcon(&indicator, indicator.mutldata());
    indicator.EngravingItem::setSelected(true);
    TLayout::layoutIndicatorIcon(&indicator, indicator.mutldata());

    const orva::RectF range = indicator.ldata()->rangeRect;
    EXPECT_NEAR(range.x() + indicator.x(), measures[0]->x(), 1e-9);
    EXPECT_NEAR(range.width(), x - measures[0]->x(), 1e-9);
    // The icon's glyph (the test fonts have none) left of the first locked measure.
    indicator.mutldata()->addBbox(orva::RectF(range.x() - 2.0 * sp(), -sp(), sp(), sp()));
    ASSERT_LT(indicator.ldata()->bbox().x(), range.x());

    DrawRecorder rec;
    TDraw::drawItem(&indicator, rec.painter(), PaintOptions());
    const std::vector<DrawRecord> recs = rec.records();
    ASSERT_EQ(DrawRecorder::count(recs, DrawRecord::Path), 1u);
    for (const DrawRecord& r : recs) {
        if (r.kind == DrawRecord::Path) {
            const orva::RectF halo = r.path.boundingRect();
            EXPECT_NEAR(halo.x(), range.x(), 1e-6);
            EXPECT_NEAR(halo.width(), range.width(), 1e-6);
            EXPECT_EQ(r.brush.color().alpha(), 38);
        }
    }

    // Unselected, the lock is only its icon.
    indicator.EngravingItem::setSelected(false);
    TLayout::layoutIndicatorIcon(&indicator, indicator.mutldata());
    EXPECT_TRUE(indicator.ldata()->rangeRect.isNull());
}
