#include <gtest/gtest.h>

#include <cmath>

#include "engraving/dom/bagpipeembellishment.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/glissando.h"
#include "engraving/dom/slur.h"
#include "engraving/dom/tests/debuglog_testsupport.h"
#include "engraving/dom/tie.h"
#include "engraving/rendering/score/tests/drawrecord_testsupport.h"
#include "engraving/rendering/score/tests/layout_testscore.h"
#include "engraving/rendering/single/singledraw.h"
#include "engraving/rendering/single/singlelayout.h"
#include "engraving/style/style.h"

using namespace tes::engraving;
using namespace tes::engraving::layouttests;
using namespace tes::engraving::drawtests;
using namespace orva::draw;
using orva::PointF;
using tes::engraving::rendering::PaintOptions;
using tes::engraving::rendering::single::SingleDraw;
using tes::engraving::rendering::single::SingleLayout;

class SingleDrawTests : public LayoutTestScore
{
protected:
    void SetUp() override
    {
        score = makeScore({ 1, 0, false, true, false });
        layoutScore(score.get());
        dummy = score->rootItem()->dummy()->system();
    }

    std::unique_ptr<MasterScore> score;
    System* dummy = nullptr;
};

TEST_F(SingleDrawTests, chord_is_laid_out_on_its_own_but_not_drawn)
{
    Chord* chord = static_cast<Chord*>(score->firstMeasure()->findSegmentR(SegmentType::ChordRest,
                                                                             Fraction(0, 1))->element(0));
    ASSERT_TRUE(chord);
    SingleLayout::layoutItem(chord);
    tes::engraving::testing::DebugLogRecorder log;
    DrawRecorder rec;
    SingleDraw::drawItem(chord, rec.painter(), PaintOptions());
    EXPECT_TRUE(rec.records().empty());
    EXPECT_TRUE(log.contains("Not implemented!!"));
    EXPECT_TRUE(log.contains("UNREACHABLE"));
}

TEST_F(SingleDrawTests, dotted_straight_glissando_is_drawn_solid_on_its_own)
{
    Glissando* gl = Factory::createGlissando(dummy);
    gl->setParent(score->rootItem()->dummy());
    gl->setGlissandoType(GlissandoType::STRAIGHT);
    gl->setLineStyle(LineType::DOTTED);
    gl->setShowText(false);
    SingleLayout::layoutItem(gl);
    ASSERT_EQ(gl->spannerSegments().size(), 1u);
    const EngravingItem* seg = gl->frontSegment();
    DrawRecorder rec;
    SingleDraw::drawItem(seg, rec.painter(), PaintOptions());
    const std::vector<DrawRecord> recs = rec.records();
    ASSERT_EQ(recs.size(), 1u);
    EXPECT_TRUE(recs.front().pen.storedDashPattern().empty());
    EXPECT_EQ(recs.front().pen.style(), PenStyle::SolidLine);
    delete gl;
}

TEST_F(SingleDrawTests, tie_on_its_own_is_never_faded_and_slur_takes_the_style_widths)
{
    Tie* tie = Factory::createTie(dummy);
    TieSegment* tseg = new TieSegment(dummy);
    tie->add(tseg);
    auto* tld = static_cast<TieSegment::LayoutData*>(tseg->mutldata());
    tld->path.moveTo(0.0, 0.0);
    tld->path.lineTo(10.0, 0.0);
    tld->allJumpPointsInactive = true;
    {
        DrawRecorder rec;
        SingleDraw::drawItem(tseg, rec.painter(), PaintOptions());
        const std::vector<DrawRecord> recs = rec.records();
        ASSERT_EQ(recs.size(), 1u);
        EXPECT_EQ(recs.front().pen.color().alpha(), 255);
    }
    delete tie;

    Slur* slur = Factory::createSlur(dummy);
    slur->setStyleType(SlurStyleType::Dashed);
    SlurSegment* sseg = new SlurSegment(dummy);
    slur->add(sseg);
    static_cast<SlurTieSegment::LayoutData*>(sseg->mutldata())->path.lineTo(10.0, 0.0);
    DrawRecorder rec;
    SingleDraw::drawItem(sseg, rec.painter(), PaintOptions());
    const std::vector<DrawRecord> recs = rec.records();
    ASSERT_EQ(recs.size(), 1u);
    EXPECT_NEAR(recs.front().pen.width(), score->style().valueMM(Sid::slurDottedWidth), 1e-9);
    EXPECT_EQ(recs.front().pen.storedDashPattern(), (std::vector<double> { 3.0, 3.0 }));
    delete slur;
}

TEST_F(SingleDrawTests, bagpipe_embellishment_draws_a_flag_alone_and_three_beams_for_a_group)
{
    struct Case {
        int type;
        size_t notes;
        bool beam;
    };
    // Row 8 is the single high A (with its ledger line), row 31 the high A, low G double grace.
    const Case cases[] = { { 8, 1, false }, { 31, 2, true } };
    const double sp = score->style().spatium();
    for (const Case& c : cases) {
        BagpipeEmbellishment* b = new BagpipeEmbellishment(score->rootItem()->dummy());
        b->setEmbelType(EmbellishmentType(c.type));
        SingleLayout::layoutItem(b);
        const BagpipeEmbellishment::LayoutData* ld = b->ldata();
        ASSERT_EQ(ld->notesData.size(), c.notes) << c.type;
        EXPECT_EQ(ld->isDrawBeam, c.beam) << c.type;
        EXPECT_EQ(ld->isDrawFlag, !c.beam) << c.type;
        // High A (line -2) is the first note of both: it alone has a ledger line.
        EXPECT_GT(ld->notesData[0].ledgerLine.length(), 0.0) << c.type;
        if (c.notes > 1) {
            EXPECT_EQ(ld->notesData[1].ledgerLine.length(), 0.0);
        }
        EXPECT_TRUE(ld->bbox().isValid());

        DrawRecorder rec;
        SingleDraw::drawItem(b, rec.painter(), PaintOptions());
        const std::vector<DrawRecord> recs = rec.records();
        size_t beamLines = 0;
        for (const DrawRecord& r : recs) {
            if (r.kind != DrawRecord::Text && std::abs(r.pen.width() - 0.3 * sp) < 1e-9) {
                ++beamLines;
            }
        }
        EXPECT_EQ(beamLines, c.beam ? 3u : 0u) << c.type;
        delete b;
    }
}
