// End bar lines set on a measure and the horizontal packing of its segments.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "engraving/dom/barline.h"
#include "engraving/dom/clef.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/page.h"
#include "engraving/dom/part.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/system.h"
#include "engraving/rw/compat/dummyelement.h"
#include "engraving/style/style.h"

using namespace tes::engraving;

namespace {
//! A piano (two staves) and a flute (one staff), one 4/4 measure.
class BarLineScoreTests : public ::testing::Test
{
protected:
    // The piano gets staves 0 and 1 (tracks 0 and 4) and the flute gets staff 2 (track 8). Each
    // staff is appended both to its part and to the score.
    void SetUp() override
    {
        score = std::make_unique<MasterScore>();
        for (size_t staves : { size_t(2), size_t(1) }) {
            Part* part = new Part(score.get());
            score->appendPart(part);
            for (size_t i = 0; i < staves; ++i) {
                Staff* st = Factory::createStaff(part);
                st->setPart(part);
                part->appendStaff(st);
                score->appendStaff(st);
            }
        }
        // A single measure at tick 0 with a whole-note length is the only measure in the score.
        measure = Factory::createMeasure(score->rootItem()->dummy()->system());
        measure->setTick(Fraction(0, 1));
        measure->setTicks(Fraction(1, 1));
        score->measures()->append(measure);
    }

    // The end bar line segment is found at the measure's length as a relative tick. The result is
    // null when that segment does not exist, and the element on the track is taken to be a
    // BarLine.
    BarLine* barLineOn(track_idx_t track) const
    {
        const Segment* s = measure->findSegmentR(SegmentType::EndBarLine, measure->ticks());
        return s ? static_cast<BarLine*>(s->element(track)) : nullptr;
    }

    std::unique_ptr<MasterScore> score;
    Measure* measure = nullptr;
};
}

TEST_F(BarLineScoreTests, end_bar_line_spans_only_in_a_part_of_several_staves)
{
    // The piano is set on track 0 and shown; the flute is set on track 8 and hidden. Spanning
    // follows the number of staves in the part, not visibility.
    measure->setEndBarLineType(BarLineType::END, 0, true);
    measure->setEndBarLineType(BarLineType::END, 8, false);
    BarLine* piano = barLineOn(0);
    BarLine* flute = barLineOn(8);
    ASSERT_NE(piano, nullptr);
    ASSERT_NE(flute, nullptr);
    EXPECT_TRUE(piano->spanStaff());
    EXPECT_FALSE(flute->spanStaff());
    EXPECT_FALSE(flute->visible());
    EXPECT_EQ(measure->endBarLineType(), BarLineType::END);

    // A second call changes the existing bar line in place.
    piano->setGenerated(true);
    measure->setEndBarLineType(BarLineType::DOUBLE, 0, true, orva::Color(255, 0, 0));
    EXPECT_EQ(barLineOn(0), piano);
    EXPECT_EQ(piano->barLineType(), BarLineType::DOUBLE);
    EXPECT_FALSE(piano->generated());
    EXPECT_EQ(piano->color(), orva::Color(255, 0, 0));
}

// Respacing places each enabled, shown segment right after the previous one. a stays at 5 with
// width 10, so b lands at 15. The hidden segment also lands at 25, because it adds no width, so c
// is at 25 too. The time tick keeps its 99. The measure width becomes 25 + 10 = 35.
TEST_F(BarLineScoreTests, respacing_packs_shown_segments_and_skips_time_ticks)
{
    Segment* a = measure->getSegmentR(SegmentType::ChordRest, Fraction(0, 1));
    Segment* tt = measure->getSegmentR(SegmentType::TimeTick, Fraction(1, 8));
    Segment* b = measure->getSegmentR(SegmentType::ChordRest, Fraction(1, 4));
    Segment* hidden = measure->getSegmentR(SegmentType::ChordRest, Fraction(2, 4));
    Segment* c = measure->getSegmentR(SegmentType::ChordRest, Fraction(3, 4));
    // The time tick segment is left out of this loop, so it has no bounding box and is not
    // enabled.
    for (Segment* s : { a, b, hidden, c }) {
        s->setEnabled(true);
        s->mutldata()->setBbox(0, 0, 10, 10);
    }
    hidden->setVisible(false);
    a->mutldata()->setPosX(5.0);
    tt->mutldata()->setPosX(99.0);

    measure->respaceSegments();
    EXPECT_DOUBLE_EQ(a->ldata()->pos().x(), 5.0);
    EXPECT_DOUBLE_EQ(b->ldata()->pos().x(), 15.0);
    EXPECT_DOUBLE_EQ(hidden->ldata()->pos().x(), 25.0);
    EXPECT_DOUBLE_EQ(c->ldata()->pos().x(), 25.0);
    EXPECT_DOUBLE_EQ(tt->ldata()->pos().x(), 99.0);
    EXPECT_DOUBLE_EQ(measure->ldata()->bbox(LD_ACCESS::MAYBE_NOTINITED).width(), 35.0);
}

// The measure sits at x 10, so each segment x below is shifted by 10 when it is turned into a line
// position.
TEST_F(BarLineScoreTests, open_lines_stop_before_the_last_bar_line_and_start_after_the_header)
{
    const double endGap = score->style().valueMM(Sid::lineEndToBarlineDistance);
    const double headGap = score->style().valueMM(Sid::headerToLineStartDistance);
    measure->mutldata()->setPosX(10.0);

    // No chord-rest segment: the header distance; no bar line: the system's end.
    EXPECT_DOUBLE_EQ(measure->firstNoteRestSegmentX(true), headGap);

    // Three segments are enabled: a header clef at 0, a chord-rest at 50 and an end bar line at
    // the measure's end.
    Segment* clef = measure->getSegmentR(SegmentType::HeaderClef, Fraction(0, 1));
    Segment* cr = measure->getSegmentR(SegmentType::ChordRest, Fraction(0, 1));
    Segment* bar = measure->getSegmentR(SegmentType::EndBarLine, Fraction(1, 1));
    for (Segment* s : { clef, cr, bar }) {
        s->setEnabled(true);
    }
    clef->mutldata()->setPosX(0.0);
    cr->mutldata()->setPosX(50.0);
    bar->mutldata()->setPosX(80.0);
    // The bar line at 80 plus the measure's 10 gives 90, and open lines stop the end gap before
    // it.
    EXPECT_DOUBLE_EQ(measure->endingXForOpenEndedLines(), 90.0 - endGap);
    // The chord-rest segment at 50 plus the measure's 10 gives 60.
    EXPECT_DOUBLE_EQ(measure->firstNoteRestSegmentX(false), 60.0);

    // A clef 12 wide in front on a shown staff: lines start the header distance
    // after it, unless the chord-rest column is nearer.
    Page* page = Factory::createPage(score->rootItem());
    page->setParent(score->rootItem());
    score->pages().push_back(page);
    System* sys = Factory::createSystem(page);
    score->systems().push_back(sys);
    page->appendSystem(sys);
    sys->adjustStavesNumber(score->nstaves());
    sys->appendMeasure(measure);
    Clef* c = Factory::createClef(clef);
    c->setTrack(0);
    clef->add(c);
    c->mutldata()->setBbox(0, -5, 12, 10);
    // A clef 12 wide plus the measure's 10 puts the line start at headGap + 22, and the smaller of
    // that and the chord-rest column at 60 is expected.
    EXPECT_DOUBLE_EQ(measure->firstNoteRestSegmentX(true), std::min(60.0, headGap + 12.0 + 10.0));
}
