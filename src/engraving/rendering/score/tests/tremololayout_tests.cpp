// Strokes of a two-chord tremolo: their inset from the stems and the step between them.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engraving/dom/chord.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/tremolotwochord.h"
#include "engraving/dom/tests/item_testscore.h"
#include "engraving/rendering/score/layoutcontext.h"
#include "engraving/rendering/score/tremololayout.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;

namespace {
class TremoloStrokeTests : public tes::engraving::tests::ItemTestScoreFixture
{
protected:
    //! Two half notes with a three-stroke tremolo whose anchors lie `distance` spaces apart, flat.
    TremoloTwoChord* makeTremolo(double distance, int strokeStyle, bool up)
    {
        Chord* c1 = Factory::createChord(segment, false);
        Chord* c2 = Factory::createChord(segment, false);
        c1->setDurationType(DurationType::V_HALF);
        c2->setDurationType(DurationType::V_HALF);
        m_items.emplace_back(c1);
        m_items.emplace_back(c2);
        TremoloTwoChord* t = Factory::createTremoloTwoChord(c1, false);
        m_items.emplace_back(t);
        t->setTremoloType(TremoloType::C32);
        t->setChord1(c1);
        t->setChord2(c2);
        t->setDurationType(TDuration(DurationType::V_HALF));
        t->setProperty(Pid::STROKE_STYLE, strokeStyle);
        t->setUp(up);
        BeamBase::LayoutData* ld = t->mutldata();
        const double y = t->pagePos().y();
        ld->startAnchor = orva::PointF(0.0, y);
        ld->endAnchor = orva::PointF(distance * t->spatium(), y);
        return t;
    }

    // Last made, first gone: the tremolo lets go of its chords before they go.
    void TearDown() override
    {
        while (!m_items.empty()) {
            m_items.pop_back();
        }
    }

    std::vector<std::unique_ptr<EngravingItem>> m_items;
};
}

TEST_F(TremoloStrokeTests, stroke_inset_and_step_by_distance_and_style)
{
    struct Case {
        double distance;
        int style;
        bool up;
        double firstInset;
        double innerInset;
        double step;
        const char* label;
    };
    const Case cases[] = {
        { 4.0, 0, true, 1.0, 1.0, 0.75, "far apart: one space in from each stem" },
        { 2.3, 0, true, 0.85, 0.85, 0.75, "close together: the inset shrinks" },
        { 2.0, 0, true, 0.7, 0.7, 0.75, "closer still" },
        { 1.0, 0, true, 0.4, 0.4, 0.75, "the inset never goes below 0.4" },
        { 4.0, 1, true, 0.0, 0.0, 0.75, "traditional style reaches the stems" },
        { 4.0, 2, true, 0.0, 1.0, 0.75, "alternate style: only the first stroke reaches the stems" },
        { 4.0, 0, false, 1.0, 1.0, -0.75, "a tremolo below its notes stacks upwards" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TremoloTwoChord* t = makeTremolo(c.distance, c.style, c.up);
        LayoutContext ctx(score.get());
        TremoloLayout::createBeamSegments(t, ctx);
        const double sp = t->spatium();
        const std::vector<BeamSegment*>& segs = t->beamSegments();
        ASSERT_EQ(segs.size(), 3u);
        EXPECT_NEAR(segs[0]->line.x1(), c.firstInset * sp, 1e-9);
        EXPECT_NEAR(segs[0]->line.x2(), (c.distance - c.firstInset) * sp, 1e-9);
        EXPECT_NEAR(segs[1]->line.x1(), c.innerInset * sp, 1e-9);
        EXPECT_NEAR(segs[2]->line.y1() - segs[1]->line.y1(), c.step * sp, 1e-9);
        EXPECT_NEAR(segs[1]->line.y1() - segs[0]->line.y1(), c.step * sp, 1e-9);
        EXPECT_GT(t->ldata()->bbox().height(), 0.0);
    }
}
