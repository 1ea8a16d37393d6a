#include <gtest/gtest.h>

#include <cmath>

#include "engraving/dom/bagpipeembellishment.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/clef.h"
#include "engraving/dom/fermata.h"
#include "engraving/dom/fretdiagram.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/spacer.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stafftype.h"
#include "engraving/dom/glissando.h"
#include "engraving/dom/slur.h"
#include "engraving/dom/tests/debuglog_testsupport.h"
#include "engraving/dom/tie.h"
#include "engraving/rendering/score/tests/drawrecord_testsupport.h"
#include "engraving/rendering/score/tests/layout_testscore.h"
#include "engraving/rendering/score/tdraw.h"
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

TEST_F(SingleDrawTests, items_drawn_alone_drop_the_page_rules_they_do_not_need)
{
    using tes::engraving::rendering::score::TDraw;
    auto draw = [](const EngravingItem* item, bool single, const PaintOptions& opt) {
        DrawRecorder rec;
        if (single) {
            SingleDraw::drawItem(item, rec.painter(), opt);
        } else {
            TDraw::drawItem(item, rec.painter(), opt);
        }
        return rec.records();
    };
    PaintOptions print;
    print.forPrint = true;

    // A spacer is a screen-only mark on a page; on its own (a palette cell) it always shows.
    Spacer* spacer = Factory::createSpacer(score->firstMeasure());
    spacer->setGap(Spatium(4.0));
    SingleLayout::layoutItem(spacer);
    EXPECT_TRUE(draw(spacer, false, print).empty());
    EXPECT_FALSE(draw(spacer, true, print).empty());
    delete spacer;

    // A fermata on its own is centred on its origin; on a page its left edge is there.
    Segment* seg = score->firstMeasure()->findSegmentR(SegmentType::ChordRest, Fraction(0, 1));
    Fermata* fermata = Factory::createFermata(seg);
    fermata->setTrack(0);
    fermata->setSymId(SymId::fermataAbove);
    SingleLayout::layoutItem(fermata);
    const std::vector<DrawRecord> onPage = draw(fermata, false, PaintOptions());
    const std::vector<DrawRecord> alone = draw(fermata, true, PaintOptions());
    ASSERT_EQ(onPage.size(), 1u);
    ASSERT_EQ(alone.size(), 1u);
    EXPECT_NEAR(alone.front().textRect.x() - onPage.front().textRect.x(), -fermata->ldata()->bbox().width() / 2, 1e-9);
    delete fermata;

    // A clef on a staff whose type shows no clefs: hidden on the page, shown on its own.
    Clef* clef = static_cast<Clef*>(score->firstMeasure()->findSegmentR(SegmentType::HeaderClef, Fraction(0, 1))
                                    ->element(0));
    ASSERT_TRUE(clef);
    StaffType* st = score->staff(0)->staffType(Fraction(0, 1));
    st->setGenClef(false);
    EXPECT_TRUE(draw(clef, false, PaintOptions()).empty());
    EXPECT_FALSE(draw(clef, true, PaintOptions()).empty());
    st->setGenClef(true);
}

// Drawn alone, a diagram takes its grid from its layout data, so one the score laid out at
// another size keeps that size.
TEST_F(SingleDrawTests, fret_diagram_grid_lines_follow_its_layout_data)
{
    Segment* seg = score->firstMeasure()->findSegmentR(SegmentType::ChordRest, Fraction(0, 1));
    FretDiagram* fd = Factory::createFretDiagram(seg);
    fd->setParent(seg);
    fd->setStrings(4);
    fd->setFrets(3);
    SingleLayout::layoutItem(fd);
    const double sp = fd->spatium();
    FretDiagram::LayoutData* ld = static_cast<FretDiagram::LayoutData*>(fd->mutldata());
    for (double width : { 0.08 * sp, 0.15 * sp }) {
        ld->stringLineWidth = width;
        DrawRecorder rec;
        SingleDraw::drawItem(fd, rec.painter(), PaintOptions());
        size_t lines = 0;
        for (const DrawRecord& r : rec.records()) {
            lines += std::abs(r.pen.width() - width) < 1e-9 ? 1 : 0;
        }
        // Four strings and three frets.
        EXPECT_EQ(lines, 7u) << width;
    }
    delete fd;
}
