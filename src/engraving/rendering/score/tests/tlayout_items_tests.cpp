/*
 * Unit tests that lay out single notation items through the TLayout functions and compare the
 * resulting layout data with values derived from spatium, style settings and glyph boxes. Most
 * tests build their item on the first measure of the ItemLayoutTestBase score, add it to a segment
 * when layout reads its surroundings, call one layout function, then check boxes, symbol lists or
 * positions. Items made inside a loop are removed from their segment and deleted before the next
 * case, so each case starts from an empty segment. The bend label check needs no score and calls
 * Bend::label directly.
 */
#include <gtest/gtest.h>

#include "draw/types/fontmetrics.h"

#include "engraving/dom/bend.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/deadslapped.h"
#include "engraving/dom/image.h"
#include "engraving/dom/measurerepeat.h"
#include "engraving/dom/mmrest.h"
#include "engraving/dom/note.h"
#include "engraving/dom/rest.h"
#include "engraving/dom/spacer.h"
#include "engraving/dom/stafflines.h"
#include "engraving/dom/stafftype.h"
#include "engraving/dom/tremolobar.h"
#include "engraving/dom/vbox.h"

#include "textmetrics_testsupport.h"
#include "tlayout_testsupport.h"

#include "engraving/rendering/score/tlayout_marks.h"
#include "engraving/rendering/score/tlayout_measure.h"
#include "engraving/rendering/score/tlayout_notes.h"
#include "engraving/rendering/score/tlayout_rests.h"

using namespace tes::engraving;
using tes::engraving::layouttests::TextMetricsScope;
using namespace tes::engraving::tests;
namespace TLayout = tes::engraving::rendering::score::TLayout;
using orva::RectF;

// Adds nothing to ItemLayoutTestBase; the tests use its score, measures, staff0(), sp() and ctx.
class TLayoutItemsTests : public ItemLayoutTestBase
{
};

TEST(TLayoutBendLabelTests, bend_labels_name_quarter_steps_and_nothing_outside)
{
    // One row of the label table: a bend pitch and the text Bend::label must give for it.
    struct Case {
        int pitch;
        const char16_t* label;
    };
    // Values close to a step get that step's name: 90 gives "full" and 310 gives "3". Rows 325 and
    // 1000, zero and the negative values get no label at all.
    const Case cases[] = {
        { 0, u"" }, { 25, u"1/4" }, { 50, u"1/2" }, { 100, u"full" }, { 90, u"full" }, { 150, u"1 1/2" },
        { 300, u"3" }, { 310, u"3" }, { 325, u"" }, { 1000, u"" }, { -100, u"" }, { -13, u"" },
    };
    for (const Case& c : cases) {
        // Streaming the pitch names the failing row in the gtest output.
        EXPECT_EQ(Bend::label(c.pitch), orva::String(c.label)) << c.pitch;
    }
}

TEST_F(TLayoutItemsTests, bend_box_holds_curve_arrow_and_label)
{
    // The chord must sit in a real ChordRest segment of track 0 so the note, and then the bend,
    // have a staff and a spatium to lay out against.
    Segment* s = measures[0]->getSegmentR(SegmentType::ChordRest, Fraction(0, 1));
    Chord* chord = Factory::createChord(s);
    chord->setTrack(0);
    s->add(chord);
    Note* note = Factory::createNote(chord);
    chord->add(note);
    Bend* bend = Factory::createBend(note);
    note->add(bend);

    // Two points at the same pitch form a single flat stretch with no rise or fall.
    bend->setPoints({ PitchValue(0, 0), PitchValue(60, 0) });
    TLayout::layoutBend(bend, bend->mutldata());
    // lineWidth() is in spaces; multiplying by sp() turns it into the raw units of the bbox.
    const double lw = bend->lineWidth().val() * sp();
    // One flat stretch and no more: nothing but the line width.
    EXPECT_NEAR(bend->ldata()->bbox().width(), 2 * lw, 1e-9);

    // Rises to pitch 100 at time 15 and falls back to 0 at time 60, giving a bend followed by a
    // release.
    bend->setPoints({ PitchValue(0, 0), PitchValue(15, 100), PitchValue(60, 0) });
    TLayout::layoutBend(bend, bend->mutldata());
    const RectF up = bend->ldata()->bbox();
    EXPECT_TRUE(up.isValid());
    // The release falls three spaces below the top of the bend.
    EXPECT_GE(up.height(), 3 * sp());
}

TEST_F(TLayoutItemsTests, staff_lines_and_spacers_have_their_boxes)
{
    Measure* m = measures[0];
    StaffLines* lines = Factory::createStaffLines(m);
    lines->setTrack(0);
    // The style's staff line width is in spaces; lw is the same width in raw units, as the box is
    // measured.
    const double lw = score->style().value(Sid::staffLineWidth).toReal() * sp();
    struct Case {
        int lines;
        bool invisible;
        double height;
    };
    // The expected height is (lines - 1) spaces plus one line width. Five lines give 4 * sp() +
    // lw, one line gives lw, and three invisible lines still get 2 * sp() + lw.
    const Case cases[] = {
        { 5, false, 4 * sp() + lw },
        { 1, false, lw },
        { 3, true, 2 * sp() + lw },
    };
    for (const Case& c : cases) {
        // The staff type is copied, changed and set back at tick 0, because the line count and
        // visibility are read from the staff rather than from the StaffLines item.
        StaffType st = *staff0()->staffType(Fraction(0, 1));
        st.setLines(c.lines);
        st.setInvisible(c.invisible);
        staff0()->setStaffType(Fraction(0, 1), st);
        // The width is passed in directly; 20 spaces is also the width the box must report.
        TLayout::layoutForWidth(lines, 20 * sp(), *ctx);
        EXPECT_NEAR(lines->ldata()->bbox().height(), c.height, 1e-9);
        EXPECT_NEAR(lines->ldata()->bbox().width(), 20 * sp(), 1e-9);
        // The box starts half a line width above zero, so the stroke of the top line falls inside
        // it.
        EXPECT_NEAR(lines->ldata()->bbox().top(), -lw / 2, 1e-9);
        EXPECT_EQ(lines->lines().size(), static_cast<size_t>(c.lines));
        EXPECT_EQ(lines->visible(), !c.invisible);
    }
    // The StaffLines item was never added to the measure, so it is deleted directly.
    delete lines;

    struct SpacerCase {
        SpacerType type;
        double gap;
        bool parented;
        double height;
    };
    // The gap sets the figure's height except for the unparented DOWN spacer, which gets 4 spaces
    // instead of 8. The unparented FIXED spacer keeps its 2.
    const SpacerCase spacers[] = {
        { SpacerType::UP, 3.0, true, 3 * sp() },
        { SpacerType::DOWN, 8.0, true, 8 * sp() },
        // In a palette the figure stays short.
        { SpacerType::DOWN, 8.0, false, 4 * sp() },
        { SpacerType::FIXED, 2.0, false, 2 * sp() },
    };
    for (const SpacerCase& c : spacers) {
        Spacer* spacer = Factory::createSpacer(m);
        spacer->setTrack(0);
        spacer->setSpacerType(c.type);
        spacer->setGap(Spatium(c.gap));
        // A null parent is what turns a case into the palette case.
        spacer->setParent(c.parented ? m : nullptr);
        TLayout::layoutSpacer(spacer, *ctx);
        const RectF r = spacer->ldata()->bbox();
        // The box adds 0.4 spaces above and below the figure, for example an UP gap of 3 gives a
        // height of 3.8 spaces from a top at -0.4 spaces. The width stays 1.8 spaces in every
        // case.
        EXPECT_NEAR(r.height(), c.height + 0.8 * sp(), 1e-9);
        EXPECT_NEAR(r.width(), 1.8 * sp(), 1e-9);
        EXPECT_NEAR(r.top(), -0.4 * sp(), 1e-9);
        EXPECT_FALSE(spacer->ldata()->path.isEmpty());
        delete spacer;
    }
}

TEST_F(TLayoutItemsTests, dead_slapped_cross_is_two_spaces_wide_and_staff_high)
{
    Segment* s = measures[0]->getSegmentR(SegmentType::ChordRest, Fraction(0, 1));
    Rest* rest = Factory::createRest(s);
    rest->setTrack(0);
    s->add(rest);
    // The cross is built with the rest as its parent but is not added to it, and is deleted at the
    // end.
    DeadSlapped* ds = new DeadSlapped(rest);
    ds->setTrack(0);
    TLayout::layoutDeadSlapped(ds, ds->mutldata());
    // The box starts at the item's origin and spans the full height of the staff at tick 0,
    // whatever the rest's own size.
    EXPECT_EQ(ds->ldata()->bbox(), RectF(0.0, 0.0, 2 * sp(), staff0()->staffHeight(Fraction(0, 1))));
    EXPECT_FALSE(ds->ldata()->path1.isEmpty());
    delete ds;
}

TEST_F(TLayoutItemsTests, tremolo_bar_points_scale_by_pitch)
{
    Segment* s = measures[0]->getSegmentR(SegmentType::ChordRest, Fraction(0, 1));
    Chord* chord = Factory::createChord(s);
    chord->setTrack(0);
    s->add(chord);
    TremoloBar* bar = new TremoloBar(chord);
    // The middle point dips to pitch -100, half way along the 60-unit span.
    bar->setPoints({ PitchValue(0, 0), PitchValue(30, -100), PitchValue(60, 0) });
    TLayout::layoutTremoloBar(bar, bar->mutldata());
    ASSERT_EQ(bar->ldata()->polygon.size(), 3u);
    // Pitch -100 becomes a point 2 spaces down, since y grows downward; the end points at pitch 0
    // stay on the zero line.
    EXPECT_NEAR(bar->ldata()->polygon[1].y(), 2 * sp(), 1e-9);
    // The bar as a whole is placed 3 spaces above its origin.
    EXPECT_NEAR(bar->ldata()->pos().y(), -3 * sp(), 1e-9);
    delete bar;
}

// A separate fixture over the same base, grouping the rest and measure-repeat tests.
class TLayoutRestItemsTests : public ItemLayoutTestBase
{
};

TEST_F(TLayoutRestItemsTests, old_style_multimeasure_rest_glyph_runs)
{
    // Old-style rests are capped at 9 measures, so each count below is drawn as a run of rest
    // glyphs rather than an H-bar.
    score->style().set(Sid::oldStyleMultiMeasureRests, true);
    score->style().set(Sid::mmRestOldStyleMaxMeasures, 9);
    // The gap the layout leaves between neighbouring glyphs in the run, read from the style as a
    // length.
    const double spacing = score->style().valueMM(Sid::mmRestOldStyleSpacing);
    struct Case {
        int count;
        std::vector<SymId> syms;
    };
    // Each count is built greedily from longa (4), double whole (2) and whole (1) rests. 7 gives 4
    // + 2 + 1 and 9 gives 4 + 4 + 1.
    const Case cases[] = {
        { 1, { SymId::restWhole } },
        { 3, { SymId::restDoubleWhole, SymId::restWhole } },
        { 4, { SymId::restLonga } },
        { 7, { SymId::restLonga, SymId::restDoubleWhole, SymId::restWhole } },
        { 9, { SymId::restLonga, SymId::restLonga, SymId::restWhole } },
    };
    Measure* m = measures[0];
    Segment* s = m->getSegmentR(SegmentType::ChordRest, Fraction(0, 1));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        // The count is set on both the measure and the rest's layout data before layout, so the
        // measure and the rest agree.
        m->setMMRestCount(c.count);
        MMRest* rest = Factory::createMMRest(s);
        rest->setTrack(0);
        s->add(rest);
        rest->mutldata()->measureCount = c.count;
        TLayout::layoutMMRest(rest, rest->mutldata(), *ctx);
        EXPECT_EQ(rest->ldata()->restSyms, c.syms);
        double width = 0.0;
        for (SymId sym : c.syms) {
            width += rest->symBbox(sym).width();
        }
        // There is one gap fewer than glyphs: three glyphs add two gaps, and a single whole rest
        // adds none.
        width += spacing * (c.syms.size() - 1);
        EXPECT_NEAR(rest->ldata()->symsWidth, width, 1e-9);
        // Every case also gets its number glyphs, even in old style.
        EXPECT_EQ(rest->ldata()->numberSym.empty(), false);
        s->remove(rest);
        delete rest;
    }
}

TEST_F(TLayoutRestItemsTests, one_measure_repeats_are_numbered_in_series)
{
    score->style().set(Sid::mrNumberSeries, true);
    score->style().set(Sid::mrNumberEveryXMeasures, 2);
    score->style().set(Sid::mrNumberSeriesWithParentheses, true);
    std::vector<Measure*> all = measures;
    // Four more measures are appended so the series from measure 2 to measure 6 has measures to
    // stand in.
    for (Measure* m : appendTestMeasures(score.get(), 4)) {
        all.push_back(m);
    }
    // Measure 1 holds the music; measures 2 to 6 repeat it.
    std::vector<MeasureRepeat*> repeats;
    for (size_t i = 1; i < 6; ++i) {
        Segment* s = all[i]->getSegmentR(SegmentType::ChordRest, Fraction(0, 1));
        MeasureRepeat* mr = Factory::createMeasureRepeat(s);
        mr->setTrack(0);
        mr->setNumMeasures(1);
        s->add(mr);
        // Marks each repeating measure as carrying a one-measure repeat on the first staff, as
        // well as holding the repeat element.
        all[i]->setMeasureRepeatCount(1, 0);
        repeats.push_back(mr);
    }
    // Measure 1 counts as the first in the series, so the repeat in measure 2 is number 2. With a
    // number every 2 measures, only measures 2, 4 and 6 show one, in parentheses; measures 3 and 5
    // show none.
    const std::vector<std::vector<SymId> > expected = {
        { SymId::timeSigParensLeftSmall, SymId::timeSig2, SymId::timeSigParensRightSmall },
        {},
        { SymId::timeSigParensLeftSmall, SymId::timeSig4, SymId::timeSigParensRightSmall },
        {},
        { SymId::timeSigParensLeftSmall, SymId::timeSig6, SymId::timeSigParensRightSmall },
    };
    for (size_t i = 0; i < repeats.size(); ++i) {
        TLayout::layoutMeasureRepeat(repeats[i], repeats[i]->mutldata(), *ctx);
        // One-measure repeats get the same sign whatever their place in the series.
        EXPECT_EQ(repeats[i]->ldata()->symId, SymId::repeat1Bar);
        EXPECT_EQ(repeats[i]->ldata()->numberSym, expected[i]) << i;
    }
}

TEST_F(TLayoutRestItemsTests, multi_measure_repeats_show_their_count)
{
    Segment* s = measures[0]->getSegmentR(SegmentType::ChordRest, Fraction(0, 1));
    struct Case {
        int n;
        SymId sym;
        std::vector<SymId> number;
    };
    // Two and four measures have their own sign and a single count glyph. Three has no sign, so
    // neither sign nor number is drawn.
    const Case cases[] = {
        { 2, SymId::repeat2Bars, { SymId::timeSig2 } },
        { 4, SymId::repeat4Bars, { SymId::timeSig4 } },
        { 3, SymId::noSym, {} },
    };
    for (const Case& c : cases) {
        MeasureRepeat* mr = Factory::createMeasureRepeat(s);
        mr->setTrack(0);
        mr->setNumMeasures(c.n);
        s->add(mr);
        TLayout::layoutMeasureRepeat(mr, mr->mutldata(), *ctx);
        EXPECT_EQ(mr->ldata()->symId, c.sym);
        EXPECT_EQ(mr->ldata()->numberSym, c.number);
        s->remove(mr);
        delete mr;
    }
}

TEST_F(TLayoutRestItemsTests, measure_repeat_shape_is_the_number_box_and_the_sign_box)
{
    Segment* s = measures[0]->getSegmentR(SegmentType::ChordRest, Fraction(0, 1));
    const double sp = score->style().spatium();
    // measureRepeatNumberPos is in spaces and is scaled by sp in the check below.
    const double numberOffset = score->style().value(Sid::measureRepeatNumberPos).value<Spatium>().val();
    for (int n : { 2, 4, 3 }) {
        SCOPED_TRACE(n);
        MeasureRepeat* mr = Factory::createMeasureRepeat(s);
        mr->setTrack(0);
        mr->setNumMeasures(n);
        s->add(mr);
        TLayout::layoutMeasureRepeat(mr, mr->mutldata(), *ctx);
        const MeasureRepeat::LayoutData* ld = mr->ldata();
        const RectF sign = mr->symBbox(ld->symId);
        const RectF box = mr->symBbox(ld->numberSym);

        // Centred over the sign and, on a five-line staff, above its middle or the staff top.
        const orva::PointF at = mr->numberPosition(box);
        // top is the item's final vertical placement, layout position plus user offset, negated.
        const double top = -(ld->pos().y() + mr->offset().y());
        EXPECT_NEAR(at.x(), (mr->symWidth(ld->symId) - box.width()) / 2.0, 1e-9);
        // The number's centre goes at half the sign's height above the origin, or at top when that
        // is higher, moved down by the style offset. For example a sign 2 spaces tall gives -1
        // space before the offset, unless top is smaller.
        EXPECT_NEAR(at.y(), std::min(-mr->symHeight(ld->symId) / 2.0, top) + sp * numberOffset - box.height() / 2.0, 1e-9);
        // numberRect must be the glyph box of the number moved to that position, since the shape
        // below is compared with it.
        EXPECT_EQ(mr->numberRect(), box.translated(at));

        const Shape shape = ld->shape(LD_ACCESS::MAYBE_NOTINITED);
        // For three measures the number list is empty, so the shape holds only the sign. Otherwise
        // the number box comes first and the sign box second.
        if (ld->numberSym.empty()) {
            ASSERT_EQ(shape.elements().size(), 1u);
            EXPECT_EQ(shape.elements()[0].rect(), sign);
        } else {
            ASSERT_EQ(shape.elements().size(), 2u);
            EXPECT_EQ(shape.elements()[0].rect(), mr->numberRect());
            EXPECT_EQ(shape.elements()[1].rect(), sign);
        }
        // Each element points back to the repeat, so anything that hits the shape finds this item.
        for (const ShapeElement& e : shape.elements()) {
            EXPECT_EQ(e.item(), mr);
        }
        s->remove(mr);
        delete mr;
    }
}

TEST_F(TLayoutItemsTests, tablature_fret_texts_show_harmonics_and_dead_notes)
{
    TextMetricsScope metrics;
    // A six-string tablature staff makes note layout produce fret text instead of a notehead.
    staff0()->setStaffType(Fraction(0, 1), *StaffType::preset(StaffTypes::TAB_6COMMON));
    Segment* s = measures[0]->getSegmentR(SegmentType::ChordRest, Fraction(0, 1));
    Chord* chord = Factory::createChord(s);
    chord->setTrack(0);
    s->add(chord);
    Note* note = Factory::createNote(chord);
    chord->add(note);
    struct Case {
        int fret;
        int displayFret;
        double harmonicFret;
        bool dead;
        const char16_t* text;
    };
    // A plain note shows its fret. An artificial harmonic shows the fret followed by the harmonic
    // fret in angle brackets, and a natural harmonic shows only the bracketed harmonic fret. A
    // fractional harmonic fret such as 3.2 keeps its decimal.
    const Case cases[] = {
        { 5, 0, -1.0, false, u"5" },
        { 5, Note::kDisplayFretArtificialHarmonic, 17.0, false, u"5 <17>" },
        { 12, Note::kDisplayFretNaturalHarmonic, 12.0, false, u"<12>" },
        { 7, Note::kDisplayFretNaturalHarmonic, 3.2, false, u"<3.2>" },
    };
    for (const Case& c : cases) {
        note->setFret(c.fret);
        note->setString(0);
        note->setDisplayFret(c.displayFret);
        note->setHarmonicFret(c.harmonicFret);
        TLayout::layoutNote(note, note->mutldata());
        EXPECT_TRUE(note->ldata()->useTablature);
        EXPECT_EQ(note->ldata()->fretString, orva::String(c.text));
        // The fret text stands for the head: the box is as wide as the text in the fret font.
        const StaffType* tab = staff0()->staffTypeForElement(note);
        orva::draw::Font f = tab->fretFont();
        f.setPointSizeF(tab->fretFontSize());
        // Width of the expected text in the staff type's fret font at its fret size, scaled by the
        // note's magS, as the layout must scale it.
        const double textWidth = orva::draw::FontMetrics::width(f, orva::String(c.text)) * note->magS();
        EXPECT_GT(textWidth, 0.0);
        EXPECT_NEAR(note->ldata()->bbox().width(), textWidth, 1e-9) << orva::String(c.text).toStdString();
    }

    // A hidden fret keeps the box it had.
    const RectF before(1.0, 2.0, 3.0, 4.0);
    // A known box is set first so the hidden case can show it is left untouched.
    note->mutldata()->setBbox(before);
    note->setDisplayFret(Note::kDisplayFretHide);
    note->setFret(9);
    TLayout::layoutNote(note, note->mutldata());
    EXPECT_EQ(note->ldata()->bbox(), before);
    // The text also stays at the last case's "<3.2>": fret 9 is never written into it.
    EXPECT_EQ(note->ldata()->fretString, orva::String(u"<3.2>"));
}

TEST_F(TLayoutItemsTests, auto_scaled_image_fits_its_frame_or_keeps_its_size_without_a_picture)
{
    VBox* frame = Factory::createVBox(score->rootItem()->dummy()->system());
    // The frame is 4000 by 1000 raw units wide and high, which is the size an unlocked auto-scaled
    // image has to fill.
    frame->mutldata()->setBbox(RectF(0.0, 0.0, 4000.0, 1000.0));
    Image* image = Factory::createImage(frame);
    image->setParent(frame);
    image->setAutoScale(true);
    // Sizes are in spaces, so the stored 10 by 5 becomes a box of 10 * sp() by 5 * sp().
    image->setSizeIsSpatium(true);
    image->setSize(orva::SizeF(10.0, 5.0));

    // Locked proportions but no picture to take them from: the stored size stays.
    image->setLockAspectRatio(true);
    TLayout::layoutImage(image, image->mutldata());
    EXPECT_EQ(image->size(), orva::SizeF(10.0, 5.0));
    EXPECT_NEAR(image->ldata()->bbox().width(), 10.0 * sp(), 1e-9);
    EXPECT_NEAR(image->ldata()->bbox().height(), 5.0 * sp(), 1e-9);

    // Free proportions: the picture takes the whole frame.
    image->setLockAspectRatio(false);
    // With the aspect ratio free the box fills the frame exactly, and the stored size is rewritten
    // in spaces: 4000 / sp() wide.
    TLayout::layoutImage(image, image->mutldata());
    EXPECT_NEAR(image->ldata()->bbox().width(), 4000.0, 1e-6);
    EXPECT_NEAR(image->ldata()->bbox().height(), 1000.0, 1e-6);
    EXPECT_NEAR(image->size().width(), 4000.0 / sp(), 1e-9);
    // The image is deleted before the frame it was created in.
    delete image;
    delete frame;
}
