/*
 * Tests how SingleDraw draws items on their own, and SingleLayout where a test needs it, against
 * what TDraw draws for the same item in a score. The tests record paint calls with DrawRecorder
 * and check their count, pen, brush, colour and text positions. The fixture lays out a small score
 * so that its measures, segments, notes and header clef exist, and new items are parented to the
 * root's dummy system. Each test puts back the staff types, configuration and links it changes, so
 * later tests see the score as laid out.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engraving/dom/bagpipeembellishment.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/clef.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/fermata.h"
#include "engraving/dom/fretdiagram.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/spacer.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stafftype.h"
#include "engraving/dom/glissando.h"
#include "engraving/dom/ledgerline.h"
#include "engraving/dom/note.h"
#include "engraving/dom/slur.h"
#include "engraving/dom/system.h"
#include "engraving/dom/tests/debuglog_testsupport.h"
#include "engraving/dom/tie.h"
#include "engraving/rendering/score/tdraw.h"
#include "engraving/rendering/score/tests/drawrecord_testsupport.h"
#include "engraving/rendering/score/tests/engravingconfiguration_testsupport.h"
#include "engraving/rendering/score/tests/layout_testscore.h"
#include "engraving/rendering/single/singledraw.h"
#include "engraving/rendering/single/singlelayout.h"
#include "engraving/rw/compat/dummyelement.h"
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
        // The score is laid out once before each test, so that lookups by segment and tick find
        // real chords and the header clef.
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
    // The log recorder starts after layout, so only messages from drawItem are checked.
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
    // A straight glissando laid out alone must yield exactly one segment to draw.
    ASSERT_EQ(gl->spannerSegments().size(), 1u);
    const EngravingItem* seg = gl->frontSegment();
    DrawRecorder rec;
    SingleDraw::drawItem(seg, rec.painter(), PaintOptions());
    const std::vector<DrawRecord> recs = rec.records();
    ASSERT_EQ(recs.size(), 1u);
    // Although the line style is dotted, the lone segment is drawn with a solid pen and no dash
    // pattern.
    EXPECT_TRUE(recs.front().pen.storedDashPattern().empty());
    EXPECT_EQ(recs.front().pen.style(), PenStyle::SolidLine);
    delete gl;
}

TEST_F(SingleDrawTests, tie_on_its_own_is_never_faded_and_slur_takes_the_style_widths)
{
    Tie* tie = Factory::createTie(dummy);
    TieSegment* tseg = new TieSegment(dummy);
    tie->add(tseg);
    // The segment's path is built by hand, with every jump point inactive, so no layout runs
    // before drawing.
    auto* tld = static_cast<TieSegment::LayoutData*>(tseg->mutldata());
    tld->path.moveTo(0.0, 0.0);
    tld->path.lineTo(10.0, 0.0);
    tld->allJumpPointsInactive = true;
    {
        DrawRecorder rec;
        SingleDraw::drawItem(tseg, rec.painter(), PaintOptions());
        const std::vector<DrawRecord> recs = rec.records();
        ASSERT_EQ(recs.size(), 1u);
        // An alpha of 255 means the lone tie is drawn fully opaque.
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
    // A dashed slur on its own takes the dotted-width style as its pen width and a 3, 3 dash
    // pattern.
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
            // Beam lines are told apart from other strokes as non-text records whose pen width is
            // 0.3 spaces.
            if (r.kind != DrawRecord::Text && std::abs(r.pen.width() - 0.3 * sp) < 1e-9) {
                ++beamLines;
            }
        }
        EXPECT_EQ(beamLines, c.beam ? 3u : 0u) << c.type;
        delete b;
    }
}

namespace {
//! What a drawn tablature note left: the fret texts with their pen colour, and filled masks.
struct FretDrawing {
    size_t texts = 0;
    orva::Color textColor;
    size_t masks = 0;
};

// The last text record's colour is the one kept. Any non-text record with a solid brush counts as
// a mask.
FretDrawing fretDrawing(const std::vector<DrawRecord>& recs)
{
    FretDrawing d;
    for (const DrawRecord& r : recs) {
        if (r.kind == DrawRecord::Text) {
            ++d.texts;
            d.textColor = r.pen.color();
        } else if (r.brush.style() == BrushStyle::SolidPattern) {
            ++d.masks;
        }
    }
    return d;
}
}

// On its own a tablature note masks the lines behind its fret unless they run through it, may
// leave out a back-tied fret, and shows a negative fret in the critical colour even on screen.
TEST_F(SingleDrawTests, tablature_notes_on_their_own_mask_their_fret_and_skip_back_tied_frets)
{
    TestEngravingConfiguration config;
    config.allowNegativeFrets = true;
    // The configuration is a local object, so the end of the test puts the score's configuration
    // back to null.
    score->setConfiguration(&config);
    Staff* staff = score->staff(0);
    Measure* m = score->firstMeasure();
    Chord* first = static_cast<Chord*>(m->findSegmentR(SegmentType::ChordRest, Fraction(0, 1))->element(0));
    Chord* second = static_cast<Chord*>(m->findSegmentR(SegmentType::ChordRest, Fraction(1, 4))->element(0));
    ASSERT_TRUE(first && second);
    Note* from = first->notes().front();
    Note* note = second->notes().front();
    // The fret text and bbox are set by hand, so the note has a size to mask without being laid
    // out.
    note->mutldata()->fretString = u"5";
    note->mutldata()->setBbox(orva::RectF(0.0, -5.0, 8.0, 10.0));
    // This tie from the first chord's note becomes the second note's back tie in the tied cases.
    Tie* tie = Factory::createTie(from);
    tie->setStartNote(from);
    tie->setEndNote(note);

    struct Case {
        const char* name;
        bool linesThrough;
        bool showBackTied;
        bool tied;
        int fret;
        size_t texts;
        size_t masks;
        bool critical;
    };
    const Case cases[] = {
        { "plain fret, masked", false, true, false, 5, 1, 1, false },
        { "lines through the fret", true, true, false, 5, 1, 0, false },
        { "back-tied fret left out", false, false, true, 5, 0, 0, false },
        { "back-tied fret shown by the staff type", false, true, true, 5, 1, 1, false },
        { "negative fret", true, true, false, -2, 1, 0, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh copy of the six-line tablature preset and sets it on the
        // staff from tick 0.
        StaffType st = *StaffType::preset(StaffTypes::TAB_6COMMON);
        st.setLinesThrough(c.linesThrough);
        st.setShowBackTied(c.showBackTied);
        staff->setStaffType(Fraction(0, 1), st);
        note->setFret(c.fret);
        note->setString(2);
        note->setTieBack(c.tied ? tie : nullptr);
        DrawRecorder rec;
        SingleDraw::drawItem(note, rec.painter(), PaintOptions());
        const FretDrawing d = fretDrawing(rec.records());
        EXPECT_EQ(d.texts, c.texts);
        EXPECT_EQ(d.masks, c.masks);
        // The colour is only checked when a fret text was drawn.
        if (c.texts) {
            EXPECT_EQ(d.textColor == config.criticalColor(), c.critical);
        }
    }
    // The back tie is cleared before the tie is deleted.
    note->setTieBack(nullptr);
    delete tie;
    score->setConfiguration(nullptr);
}

// A ledger line of a chord continuing a value across the bar line is left to the first chord on
// a page, but drawn on its own.
TEST_F(SingleDrawTests, a_ledger_line_of_a_continuation_chord_is_drawn_only_on_its_own)
{
    Chord* chord = static_cast<Chord*>(score->firstMeasure()->findSegmentR(SegmentType::ChordRest,
                                                                             Fraction(0, 1))->element(0));
    ASSERT_TRUE(chord);
    LedgerLine* line = new LedgerLine(chord);
    line->setParent(chord);
    line->setLen(10.0);
    line->mutldata()->lineWidth = 1.0;
    // Marking the chord as the second of a cross-measure pair is what makes the page drawing skip
    // the line.
    chord->setCrossMeasure(CrossMeasure::SECOND);
    DrawRecorder onPage;
    tes::engraving::rendering::score::TDraw::drawItem(line, onPage.painter(), PaintOptions());
    EXPECT_TRUE(onPage.records().empty());
    DrawRecorder alone;
    SingleDraw::drawItem(line, alone.painter(), PaintOptions());
    EXPECT_EQ(alone.records().size(), 1u);
    // The cross-measure state is put back so later tests see the chord unchanged.
    chord->setCrossMeasure(CrossMeasure::UNKNOWN);
    delete line;
}

TEST_F(SingleDrawTests, items_drawn_alone_drop_the_page_rules_they_do_not_need)
{
    using tes::engraving::rendering::score::TDraw;
    // Picks the single renderer or the page renderer for the same item and options.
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
    // When printing, the page renderer draws nothing for the spacer, while the lone renderer still
    // does.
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
    // The lone fermata's text starts half its bbox width further left than on the page.
    EXPECT_NEAR(alone.front().textRect.x() - onPage.front().textRect.x(), -fermata->ldata()->bbox().width() / 2, 1e-9);
    delete fermata;

    // A clef on a staff whose type shows no clefs: hidden on the page, shown on its own.
    Clef* clef = static_cast<Clef*>(score->firstMeasure()->findSegmentR(SegmentType::HeaderClef, Fraction(0, 1))
                                    ->element(0));
    ASSERT_TRUE(clef);
    StaffType* st = score->staff(0)->staffType(Fraction(0, 1));
    // The staff type is shared with the score, so clef generation is switched back on after the
    // check.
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
    // The grid is drawn at two string widths to show that the pen follows the layout data and not
    // the style.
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
