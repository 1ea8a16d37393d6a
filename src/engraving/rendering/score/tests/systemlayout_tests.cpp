/*
 * Tests system layout on generated piano scores. The tests cover breaking measures into systems
 * within the printable width, squeezing measures joined by no-break, justification and its fill
 * rule, and the rules for hiding empty staves. They also cover bracket room and columns, time
 * signatures above the staves, vertical staff distances from skylines, cross-staff beams, fixed
 * spacers and frame gaps, instrument names, centring between staves, system dividers, and figured
 * bass lines. Most tests build a score with makeSpacedScore, run layoutScore, then read the music
 * systems through musicSystems. Some tests then change state and call one SystemLayout or
 * PageLayout function directly with a fresh LayoutContext.
 */
#include <cmath>
#include <limits>
#include <memory>

#include <gtest/gtest.h>

#include "engraving/dom/beam.h"
#include "engraving/dom/bracket.h"
#include "engraving/dom/bracketitem.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/dynamic.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/figuredbass.h"
#include "engraving/dom/figuredbassitem.h"
#include "engraving/dom/hairpin.h"
#include "engraving/dom/instrument.h"
#include "engraving/dom/instrumentname.h"
#include "engraving/dom/measurebase.h"
#include "engraving/dom/part.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/note.h"
#include "engraving/dom/parenthesis.h"
#include "engraving/dom/quenor.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/slur.h"
#include "engraving/dom/spacer.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/system.h"
#include "engraving/dom/systemdivider.h"
#include "engraving/dom/timesig.h"
#include "engraving/dom/vbox.h"
#include "engraving/rendering/score/beamtremololayout.h"
#include "engraving/rendering/score/layoutcontext.h"
#include "engraving/rendering/score/pagelayout.h"
#include "engraving/rendering/score/parenthesislayout.h"
#include "engraving/rendering/score/systemlayout.h"
#include "engraving/rendering/score/tlayout.h"
#include "engraving/style/style.h"

#include "global/tests/log_testsupport.h"
#include "layout_pianoscore.h"
#include "textmetrics_testsupport.h"
#include "layout_testscore.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;
using namespace tes::engraving::layouttests;
using ivra::logger::testing::LoggerSandbox;
using orva::RectF;

namespace systemlayout_tests_detail {

// Adds the measure's x position in its system to its bounding-box width, giving the right edge
// that the tests compare with targetWidth.
double rightEdge(const MeasureBase* mb)
{
    return mb->ldata()->pos().x() + mb->ldata()->bbox(LD_ACCESS::MAYBE_NOTINITED).width();
}

// Scales the pagePrintableWidth style value by 1200.0. That gives the bound every system's right
// edge must stay within, or match when justified. The tests allow 1e-6 of slack.
double targetWidth(const Score* score)
{
    return score->style().value(Sid::pagePrintableWidth).toReal() * 1200.0;
}

// Skips frame systems and systems without measures, so index 0 is always the first line of music,
// even when a frame comes first.
std::vector<System*> musicSystems(const Score* score)
{
    std::vector<System*> out;
    for (System* s : score->systems()) {
        if (!s->vbox() && !s->measures().empty()) {
            out.push_back(s);
        }
    }
    return out;
}

// Adds a score builder to LayoutTestScore, which supplies makeScore and layoutScore to every test
// here.
class SystemLayoutTests : public LayoutTestScore
{
protected:
    //! A piano score whose segments know their durations, as a read score does.
    std::unique_ptr<MasterScore> makeSpacedScore(const PianoScoreSpec& spec = {}) const
    {
        std::unique_ptr<MasterScore> score = makeScore(spec);
        // Walks nextMeasure until it returns null, so every measure gets computeTicks before any
        // test lays the score out.
        for (Measure* m = score->firstMeasure(); m; m = m->nextMeasure()) {
            m->computeTicks();
        }
        return score;
    }
};

TEST_F(SystemLayoutTests, measures_break_into_systems_that_fit_the_printable_width)
{
    PianoScoreSpec spec;
    spec.measures = 40;
    std::unique_ptr<MasterScore> score = makeSpacedScore(spec);
    layoutScore(score.get());

    const std::vector<System*> systems = musicSystems(score.get());
    // Forty measures must not fit on one line, or the width check below would not test breaking at
    // all.
    ASSERT_GT(systems.size(), 1u);
    size_t measureCount = 0;
    for (const System* s : systems) {
        measureCount += s->measures().size();
        EXPECT_LE(rightEdge(s->measures().back()), targetWidth(score.get()) + 1e-6);
    }
    // The per-system counts must add up to 40, so no measure is dropped or placed twice.
    EXPECT_EQ(measureCount, 40u);
}

TEST_F(SystemLayoutTests, measures_joined_by_no_break_stay_together_while_squeezing_can_fit_them)
{
    // How many measures a system holds at their natural spacing.
    PianoScoreSpec spec;
    spec.measures = 40;
    // The baseline score has no no-break marks, so its first system shows how many measures fit at
    // natural spacing.
    std::unique_ptr<MasterScore> natural = makeSpacedScore(spec);
    layoutScore(natural.get());
    const size_t perSystem = musicSystems(natural.get()).front()->measures().size();
    // At least two are needed, so the group of perSystem + 1 in the first case is a real overflow
    // of a line that already holds several measures.
    ASSERT_GE(perSystem, 2u);

    struct Case {
        size_t joined; // measures from the first on joined by no-break
        bool oneSystem; // they all stand on the first system
        const char* label;
    };
    const Case cases[] = {
        { perSystem + 1, true, "one measure more than fits: squeezed onto the line" },
        { 40, false, "far more than the tightest squeeze holds: the line breaks where it is full" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::unique_ptr<MasterScore> score = makeSpacedScore(spec);
        size_t i = 0;
        // The loop marks the first joined - 1 measures. Each mark joins a measure to the next one,
        // so the group covers exactly joined measures. With perSystem = 4, measures 0 to 3 are
        // marked and 0 to 4 stay together.
        for (Measure* m = score->firstMeasure(); m && i + 1 < c.joined; m = m->nextMeasure(), ++i) {
            m->setNoBreak(true);
        }
        layoutScore(score.get());
        const std::vector<System*> systems = musicSystems(score.get());
        ASSERT_FALSE(systems.empty());
        size_t measureCount = 0;
        for (const System* sys : systems) {
            measureCount += sys->measures().size();
            // Never wider than the line: nothing is drawn over anything to make it fit.
            EXPECT_LE(rightEdge(sys->measures().back()), targetWidth(score.get()) + 1e-6);
        }
        EXPECT_EQ(measureCount, 40u);
        if (c.oneSystem) {
            EXPECT_EQ(systems.front()->measures().size(), c.joined);
        } else {
            // With 40 joined, the first line must hold more than the natural count, since it was
            // squeezed, but fewer than 40, since it still broke.
            EXPECT_GT(systems.front()->measures().size(), perSystem);
            EXPECT_LT(systems.front()->measures().size(), c.joined);
            // Every note head keeps white before the next one of its voice.
            for (const System* sys : systems) {
                // prev restarts for each system, so gaps are checked only between chords on the
                // same line.
                const Chord* prev = nullptr;
                for (const MeasureBase* mb : sys->measures()) {
                    const Measure* m = static_cast<const Measure*>(mb);
                    for (const Segment* seg = m->first(SegmentType::ChordRest); seg; seg = seg->next(SegmentType::ChordRest)) {
                        // Only the element on track 0 is checked, so this covers the top voice of
                        // the upper staff; rests and empty tracks are skipped.
                        const EngravingItem* e = seg->element(0);
                        if (!e || !e->isChord()) {
                            continue;
                        }
                        const Chord* chord = static_cast<const Chord*>(e);
                        if (prev) {
                            // Each x is relative to its parent, so segment, measure, chord and
                            // note offsets are summed to reach system coordinates. prev uses its
                            // own segment's measure because it may lie in an earlier measure of
                            // the system.
                            const double prevRight = prev->segment()->x() + prev->segment()->measure()->x() + prev->x()
                                                     + prev->upNote()->x() + prev->upNote()->ldata()->bbox().right();
                            const double left = seg->x() + m->x() + chord->x() + chord->upNote()->x()
                                                + chord->upNote()->ldata()->bbox().left();
                            // The required white is 0.09 spatium between the right edge of one
                            // note head and the left edge of the next.
                            EXPECT_GE(left - prevRight, 0.09 * chord->spatium());
                        }
                        prev = chord;
                    }
                }
            }
        }
    }
}

TEST_F(SystemLayoutTests, full_systems_are_justified_and_a_short_last_system_is_not)
{
    PianoScoreSpec spec;
    spec.measures = 40;
    std::unique_ptr<MasterScore> score = makeSpacedScore(spec);
    layoutScore(score.get());
    std::vector<System*> systems = musicSystems(score.get());
    ASSERT_GT(systems.size(), 1u);
    const double w = targetWidth(score.get());
    // Every system except the last must end exactly at the target width, within 1e-6.
    for (size_t i = 0; i + 1 < systems.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(rightEdge(systems[i]->measures().back()), w, 1e-6);
    }

    // One measure after a line break fills far less than the limit.
    PianoScoreSpec shortSpec;
    shortSpec.measures = 3;
    std::unique_ptr<MasterScore> shortScore = makeSpacedScore(shortSpec);
    // A line break on the second measure leaves measures 1 and 2 on the first line and measure 3
    // alone on the second.
    shortScore->firstMeasure()->nextMeasure()->setLineBreak(true);
    layoutScore(shortScore.get());
    systems = musicSystems(shortScore.get());
    ASSERT_EQ(systems.size(), 2u);
    EXPECT_EQ(systems[0]->measures().size(), 2u);
    EXPECT_NEAR(rightEdge(systems[0]->measures().back()), w, 1e-6);
    // The lone measure must stay below 30 percent of the width. That is only possible if the short
    // last system is not stretched.
    EXPECT_LT(rightEdge(systems[1]->measures().back()), 0.3 * w);
}

TEST_F(SystemLayoutTests, fill_rule_decides_justification_of_a_system)
{
    PianoScoreSpec spec;
    spec.measures = 3;
    std::unique_ptr<MasterScore> score = makeSpacedScore(spec);
    layoutScore(score.get());
    System* system = musicSystems(score.get()).front();
    Measure* last = system->lastMeasure();

    struct Case {
        double fill;
        bool followingMeasure;
        bool sectionBreak;
        bool noStretch;
        bool expected;
        const char* label;
    };
    // Each case calls shouldBeJustified with a fill of c.fill * 1000 out of 1000. At 300 of 1000
    // the system is justified, and at 290 it is not, unless a measure follows. A following measure
    // is overruled by a section break on the system's last measure and by the global no-stretch
    // flag, even at 900.
    const Case cases[] = {
        { 0.30, false, false, false, true, "at the fill limit" },
        { 0.29, false, false, false, false, "last system below the limit" },
        { 0.29, true, false, false, true, "a measure follows" },
        { 0.29, true, true, false, false, "the system ends a section" },
        { 0.90, true, false, true, false, "stretching switched off" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        LayoutContext ctx(score.get());
        // A non-null curMeasure is how a case says that layout continues past this system; nullptr
        // makes it the last system.
        ctx.mutState().curMeasure = c.followingMeasure ? last : nullptr;
        last->setSectionBreak(c.sectionBreak);
        // Quenor::noHorizontalStretch is static and shared by every test. It is reset after the
        // loop, along with the section break, so later tests see the defaults.
        Quenor::noHorizontalStretch = c.noStretch;
        EXPECT_EQ(SystemLayout::shouldBeJustified(system, c.fill * 1000.0, 1000.0, ctx), c.expected);
    }
    Quenor::noHorizontalStretch = false;
    last->setSectionBreak(false);
}

TEST_F(SystemLayoutTests, empty_staff_is_hidden_after_the_first_system_when_the_style_asks)
{
    PianoScoreSpec spec;
    spec.measures = 40;
    // One extra staff makes staff 2 the candidate for hiding, while staves 0 and 1 belong to the
    // piano.
    spec.extraStaves = 1;
    std::unique_ptr<MasterScore> score = makeSpacedScore(spec);
    score->style().set(Sid::hideEmptyStaves, true);
    layoutScore(score.get());
    const std::vector<System*> systems = musicSystems(score.get());
    ASSERT_GT(systems.size(), 1u);
    // The first system keeps the empty staff. The second hides it but keeps staff 0, and it gains
    // a visibility indicator once a staff is hidden.
    EXPECT_TRUE(systems[0]->staff(2)->show());
    EXPECT_FALSE(systems[1]->staff(2)->show());
    EXPECT_TRUE(systems[1]->staff(0)->show());
    EXPECT_TRUE(systems[1]->staffVisibilityIndicator() != nullptr);

    // One measure saying "never hide" keeps the staff in its whole system.
    systems[1]->firstMeasure()->setHideStaffIfEmpty(2, AutoOnOff::OFF);
    LayoutContext ctx(score.get());
    // Only the second system is recomputed, so the AutoOnOff::OFF setting on its first measure
    // decides the result without a full layout.
    SystemLayout::hideEmptyStaves(systems[1], ctx, false);
    EXPECT_TRUE(systems[1]->staff(2)->show());
}

// What keeps an empty staff in a later system when the style hides empty staves: the other
// staves of its part (unless the part hides its staves one by one), a chord of its part moved
// onto it, a line on it, and, when the whole system is empty, the staff that asks to be shown
// then, else the first staff.
TEST_F(SystemLayoutTests, the_rules_that_keep_an_empty_staff_shown)
{
    // HairpinOver starts at the system's first tick. The two EndingAtStart lines start one whole
    // note earlier and last one whole note, so they end exactly where the system begins.
    enum class Line { None, HairpinOver, HairpinEndingAtStart, SlurEndingAtStart };
    struct Case {
        const char* name;
        bool chords;                // treble chords; otherwise every staff holds rests only
        bool pianoStavesOneByOne;   // the piano hides its staves individually
        bool trebleChordOnBass;     // a treble chord drawn on the bass staff
        Line lineOnExtraStaff;
        bool extraShownIfAllEmpty;  // the extra staff asks to be shown in an empty system
        std::vector<bool> shown;    // treble, bass, extra
    };
    const Case cases[] = {
        { "the bass stays with its part", true, false, false, Line::None, false, { true, true, false } },
        { "the bass hides alone", true, true, false, Line::None, false, { true, false, false } },
        { "a treble chord on the bass", true, true, true, Line::None, false, { true, true, false } },
        { "a hairpin over the system", true, true, false, Line::HairpinOver, false, { true, false, true } },
        { "a hairpin ending at the start", true, true, false, Line::HairpinEndingAtStart, false, { true, false, false } },
        { "a slur ending at the start", true, true, false, Line::SlurEndingAtStart, false, { true, false, true } },
        { "an empty system keeps its first staff", false, true, false, Line::None, false, { true, false, false } },
        { "or the staff that asks", false, true, false, Line::None, true, { false, false, true } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PianoScoreSpec spec;
        spec.measures = 40;
        spec.extraStaves = 1;
        spec.chords = c.chords;
        std::unique_ptr<MasterScore> score = makeSpacedScore(spec);
        score->style().set(Sid::hideEmptyStaves, true);
        layoutScore(score.get());
        // The second system is used because the first keeps empty staves anyway, as the test above
        // shows.
        System* system = musicSystems(score.get())[1];
        const Fraction start = system->firstMeasure()->tick();

        // These settings are changed after layout and take effect only through the direct
        // hideEmptyStaves call below.
        score->staff(0)->part()->setHideStavesWhenIndividuallyEmpty(c.pianoStavesOneByOne);
        score->staff(2)->setShowIfEntireSystemEmpty(c.extraShownIfAllEmpty);
        if (c.trebleChordOnBass) {
            Segment* seg = system->firstMeasure()->first(SegmentType::ChordRest);
            ASSERT_TRUE(seg->element(0) && seg->element(0)->isChord());
            // A staff move of 1 draws the treble chord on the staff below, the bass, which must
            // then stay shown.
            static_cast<Chord*>(seg->element(0))->setStaffMove(1);
        }
        Spanner* line = nullptr;
        if (c.lineOnExtraStaff == Line::SlurEndingAtStart) {
            // The line is parented to the root item's dummy objects, since it is added to the
            // score only through addSpanner.
            line = Factory::createSlur(score->rootItem()->dummy());
        } else if (c.lineOnExtraStaff != Line::None) {
            line = Factory::createHairpin(score->rootItem()->dummy()->segment());
        }
        if (line) {
            const bool over = c.lineOnExtraStaff == Line::HairpinOver;
            line->setTrack(8);
            line->setTrack2(8);
            // For HairpinOver, tick = start and ticks = 1, so the hairpin covers the system's
            // first whole note. Otherwise it covers the whole note before start and ends on it.
            // Per the table, an ending hairpin does not keep the staff, but an ending slur does.
            line->setTick(over ? start : start - Fraction(1, 1));
            line->setTicks(Fraction(1, 1));
            score->addSpanner(line);
        }

        LayoutContext ctx(score.get());
        SystemLayout::hideEmptyStaves(system, ctx, false);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(system->staff(i)->show(), c.shown[i]) << "staff " << i;
        }
        if (line) {
            // The spanner is removed from the score before it is deleted, so the score keeps no
            // pointer to it.
            score->removeSpanner(line);
            delete line;
        }
    }
}

TEST_F(SystemLayoutTests, default_style_hides_nothing)
{
    PianoScoreSpec spec;
    spec.extraStaves = 1;
    std::unique_ptr<MasterScore> score = makeSpacedScore(spec);
    layoutScore(score.get());
    System* system = musicSystems(score.get()).front();
    LayoutContext ctx(score.get());
    SystemLayout::hideEmptyStaves(system, ctx, false);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(system->staff(i)->show());
    }
    // Under the default style, visibility can be changed for the extra staff 2 but not for piano
    // staff 0.
    EXPECT_FALSE(SystemLayout::canChangeSysStaffVisibility(system, 0));
    EXPECT_TRUE(SystemLayout::canChangeSysStaffVisibility(system, 2));
}

TEST_F(SystemLayoutTests, brace_reserves_room_once_per_run_and_clamps_wild_spans)
{
    std::unique_ptr<MasterScore> score = makeSpacedScore();
    LayoutContext ctx(score.get());
    // The first call computes the offset and stores it in the context state as totalBracketsWidth.
    const double offset = SystemLayout::totalBracketOffset(ctx);
    EXPECT_GE(offset, 0.0);
    EXPECT_DOUBLE_EQ(ctx.state().totalBracketsWidth, offset);
    // Later systems of the run read the cached value.
    ctx.mutState().totalBracketsWidth = 5.0;
    EXPECT_DOUBLE_EQ(SystemLayout::totalBracketOffset(ctx), 5.0);

    // A span and column from a damaged file stay within the score's staves.
    BracketItem* bi = score->staff(0)->brackets().front();
    // Span and column of 1000 go far beyond the two staves. The layout must keep each bracket's
    // lastStaff below nstaves.
    bi->setBracketSpan(1000);
    bi->setColumn(1000);
    layoutScore(score.get());
    System* system = musicSystems(score.get()).front();
    for (const Bracket* b : system->brackets()) {
        EXPECT_LT(b->lastStaff(), score->nstaves());
    }
}

TEST_F(SystemLayoutTests, brackets_nest_in_more_columns_than_the_score_has_staves)
{
    // Two staves, a brace in column 0 and a square bracket of the upper staff in column 2:
    // columns count how deep brackets nest, not how many staves there are.
    std::unique_ptr<MasterScore> score = makeSpacedScore({ .measures = 2 });
    Staff* top = score->staff(0);
    // Column 2 holds the square bracket with a span of 1, so it covers the upper staff only, while
    // the brace stays in column 0.
    top->setBracketType(2, BracketType::SQUARE);
    top->setBracketSpan(2, 1);
    layoutScore(score.get());
    const System* system = musicSystems(score.get()).front();
    size_t braces = 0;
    size_t squares = 0;
    for (const Bracket* b : system->brackets()) {
        // The counts must be exactly one of each. A bracket in column 2 would be lost if columns
        // were capped at the number of staves.
        braces += b->bracketType() == BracketType::BRACE ? 1 : 0;
        squares += b->bracketType() == BracketType::SQUARE ? 1 : 0;
    }
    EXPECT_EQ(braces, 1u);
    EXPECT_EQ(squares, 1u);
}

TEST_F(SystemLayoutTests, time_signature_above_the_staves_aligns_by_its_parentheses)
{
    std::unique_ptr<MasterScore> score = makeSpacedScore({ .measures = 2 });
    score->style().set(Sid::timeSigPlacement, PropertyValue(TimeSigPlacement::ABOVE_STAVES));
    score->style().set(Sid::timeSigCenterOnBarline, false);
    Segment* seg = score->firstMeasure()->findSegmentR(SegmentType::TimeSig, Fraction(0, 1));
    ASSERT_NE(seg, nullptr);
    TimeSig* shown = static_cast<TimeSig*>(seg->element(0));
    // Track kVoices is the first track of the second staff, where the time signature is present
    // but not shown.
    TimeSig* hidden = static_cast<TimeSig*>(seg->element(kVoices));
    for (TimeSig* ts : { shown, hidden }) {
        ts->setParenthesesMode(ParenthesesMode::BOTH);
    }
    ASSERT_TRUE(shown->showOnThisStaff());
    ASSERT_FALSE(hidden->showOnThisStaff());
    layoutScore(score.get());
    System* system = musicSystems(score.get()).front();
    LayoutContext ctx(score.get());
    // Give both pairs a layout, as a courtesy step would have: placed around the shown one.
    for (TimeSig* ts : { shown, hidden }) {
        for (Parenthesis* p : { ts->leftParen(), ts->rightParen() }) {
            ASSERT_NE(p, nullptr);
            // Each parenthesis gets a height of four spatium before its own layout, so it has a
            // valid box to place.
            p->mutldata()->height = 4.0 * p->spatium();
            TLayout::layoutItem(p, ctx);
            ASSERT_TRUE(p->ldata()->isValid());
        }
    }
    // Places the shown time signature's pair around it; the hidden pair keeps the layout just
    // given.
    ParenthesisLayout::layoutParentheses(shown, ctx);

    // The left parenthesis, not the figures, starts at the segment's origin.
    const Parenthesis* left = shown->leftParen();
    const double before = shown->ldata()->pos().x();
    const double parenLeft = left->ldata()->pos().x() + left->ldata()->bbox().left();
    // The left parenthesis must sit away from the origin, or the shift checked below would be zero
    // and prove nothing.
    ASSERT_GT(std::abs(parenLeft), 1e-6);
    SystemLayout::updateTimeSigAboveStavesXPos(system, ctx);
    // The time signature moves by -parenLeft. With before = 10 and the parenthesis reaching to -2,
    // it ends at 12, putting the parenthesis at the segment origin.
    EXPECT_NEAR(shown->ldata()->pos().x(), before - parenLeft, 1e-6);
    // A time signature not shown on its staff takes its parentheses out of the picture.
    EXPECT_FALSE(hidden->leftParen()->ldata()->isValid());
    EXPECT_FALSE(hidden->rightParen()->ldata()->isValid());
}

TEST_F(SystemLayoutTests, staves_of_one_system_are_stacked_downwards_with_the_left_margin)
{
    std::unique_ptr<MasterScore> score = makeSpacedScore();
    // The page's vertical spread would move the lower staff after the second pass.
    score->style().set(Sid::enableVerticalSpread, PropertyValue(false));
    layoutScore(score.get());
    System* system = musicSystems(score.get()).front();
    const SysStaff* upper = system->staff(0);
    const SysStaff* lower = system->staff(1);
    EXPECT_DOUBLE_EQ(upper->bbox().y(), 0.0);
    // The lower staff must start at least one staff height plus minStaffSpread, in millimetres
    // from the style, below the upper staff.
    EXPECT_GE(lower->bbox().y(), upper->bbox().height() + score->style().valueMM(Sid::minStaffSpread) - 1e-6);
    EXPECT_DOUBLE_EQ(upper->bbox().x(), system->leftMargin());
    // The system height ends exactly at the bottom of its last staff.
    EXPECT_NEAR(system->systemHeight(), lower->bbox().bottom(), 1e-9);
}

TEST_F(SystemLayoutTests, staff_distance_grows_with_what_hangs_below_the_upper_staff)
{
    double plainGap = 0.0;
    double lowGap = 0.0;
    double sp = 0.0;
    // The plain score runs first and the score with the low note second; each gap is kept for the
    // comparison after the loop.
    for (bool low : { false, true }) {
        SCOPED_TRACE(low);
        std::unique_ptr<MasterScore> score = makeSpacedScore();
        score->style().set(Sid::enableVerticalSpread, PropertyValue(false));
        sp = score->style().spatium();
        if (low) {
            // A C two octaves below the treble staff, eight ledger lines down.
            Segment* seg = score->firstMeasure()->first(SegmentType::ChordRest);
            EngravingItem* old = seg->element(0);
            ASSERT_TRUE(old && old->isChord());
            // The new chord takes the old chord's length, so the measure keeps the same duration.
            const Fraction len = static_cast<ChordRest*>(old)->ticks();
            seg->remove(old);
            // The old chord is removed from the segment before it is deleted, so the segment holds
            // no freed pointer.
            delete old;
            PianoScoreBuilder::addChord(seg, 0, { 36 }, len);
        }
        layoutScore(score.get());
        System* system = musicSystems(score.get()).front();
        const SysStaff* upper = system->staff(0);
        const SysStaff* lower = system->staff(1);
        const double gap = lower->bbox().y() - upper->bbox().y();
        // The lower staff starts below everything the upper staff's skyline holds.
        EXPECT_GE(gap, upper->skyline().south().max() - 1e-6);
        (low ? lowGap : plainGap) = gap;
    }
    // Eight ledger lines must add more than two spatium of gap compared with the plain score.
    EXPECT_GT(lowGap, plainGap + 2.0 * sp);
}

// A beam between the piano staves with notes on both sides needs the room of the shortest stems
// on each side: the staves stand at least that far apart, and the beam learns its limiting chords.
TEST_F(SystemLayoutTests, a_beam_between_two_staves_reserves_the_room_of_its_stems)
{
    struct Case {
        bool crossStaff;
        bool reserves;
    };
    const Case cases[] = { { true, true }, { false, false } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.crossStaff);
        std::unique_ptr<MasterScore> score = makeSpacedScore();
        score->style().set(Sid::enableVerticalSpread, PropertyValue(false));
        Measure* m = score->firstMeasure();
        // The beamed eighths of beats 3 and 4: low G on the upper staff, high G moved to the lower one.
        std::vector<Chord*> chords;
        for (int i = 0; i < 4; ++i) {
            Segment* seg = m->findSegmentR(SegmentType::ChordRest, Fraction(4 + i, 8));
            ASSERT_TRUE(seg);
            EngravingItem* old = seg->element(0);
            seg->remove(old);
            delete old;
            // Odd-indexed chords, 1 and 3, get the high G and a move to the lower staff. Without
            // cross-staff, all four get the low G and stay on the upper staff.
            const bool moved = c.crossStaff && i % 2 == 1;
            Chord* chord = PianoScoreBuilder::addChord(seg, 0, { moved ? 67 : 55 }, Fraction(1, 8));
            chord->setStaffMove(moved ? 1 : 0);
            chords.push_back(chord);
        }
        layoutScore(score.get());
        Beam* beam = chords.front()->beam();
        ASSERT_TRUE(beam);
        System* system = m->system();
        LayoutContext ctx(score.get());
        const double need = SystemLayout::minVertSpaceForCrossStaffBeams(system, 0, 1, ctx);
        if (!c.reserves) {
            // The lowest double means no cross-staff beam asks for any room between these staves.
            EXPECT_EQ(need, -std::numeric_limits<double>::max());
            continue;
        }
        ASSERT_EQ(beam->ldata()->crossStaffBeamPos, BeamTremoloLayout::kCrossBetween);
        EXPECT_GT(need, score->staff(0)->staffHeight());
        // The first chord, on the upper staff, limits the room above the beam; the first moved
        // chord limits the room below.
        EXPECT_EQ(beam->ldata()->limitingChordAbove, chords[0]);
        EXPECT_EQ(beam->ldata()->limitingChordBelow, chords[1]);
        EXPECT_GE(system->staff(1)->bbox().y() - system->staff(0)->bbox().y(), need - 1e-6);
    }
}

TEST_F(SystemLayoutTests, fixed_spacer_sets_the_staff_distance_exactly)
{
    std::unique_ptr<MasterScore> score = makeSpacedScore();
    Measure* m = score->firstMeasure();
    Spacer* spacer = Factory::createSpacer(m);
    spacer->setSpacerType(SpacerType::FIXED);
    spacer->setTrack(0);
    spacer->setGap(Spatium(3.0));
    m->add(spacer);
    layoutScore(score.get());
    System* system = m->system();
    ASSERT_TRUE(system);
    // A fixed spacer of 3 spatium on staff 0 sets the gap below that staff's lines, so the staff
    // tops lie exactly one staff height plus three spatium apart.
    const double expected = score->staff(0)->staffHeight() + 3.0 * spacer->spatium();
    EXPECT_NEAR(system->staff(1)->bbox().y() - system->staff(0)->bbox().y(), expected, 1e-6);
}

TEST_F(SystemLayoutTests, distance_between_two_frames_uses_their_gaps)
{
    std::unique_ptr<MasterScore> score = makeSpacedScore();
    LayoutContext ctx(score.get());
    // Each frame gets its own system, so minDistance is measured between two frame systems.
    System* a = Factory::createSystem(score->rootItem()->dummy()->page());
    System* b = Factory::createSystem(score->rootItem()->dummy()->page());
    VBox* va = Factory::createVBox(a);
    VBox* vb = Factory::createVBox(b);
    a->appendMeasure(va);
    b->appendMeasure(vb);
    struct Case {
        double bottomGap;
        double topGap;
        double expected;
        const char* label;
    };
    // Two positive gaps give the larger one, so gaps of 2 and 3 give 3. A negative bottom gap is
    // added to the top gap instead, so 3 + (-1) gives 2.
    const Case cases[] = {
        { 2.0, 3.0, 3.0, "the larger gap" },
        { -1.0, 3.0, 2.0, "a negative gap is added" },
    };
    const double sp = va->spatium();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        va->setBottomGap(Spatium(c.bottomGap));
        vb->setTopGap(Spatium(c.topGap));
        EXPECT_NEAR(SystemLayout::minDistance(a, b, ctx), c.expected * sp, 1e-9);
    }
    // The systems drop their frames before the frames and systems are deleted one by one.
    a->clear();
    b->clear();
    delete va;
    delete vb;
    delete a;
    delete b;
}

TEST_F(SystemLayoutTests, single_part_score_shows_no_instrument_names)
{
    std::unique_ptr<MasterScore> score = makeSpacedScore();
    layoutScore(score.get());
    for (const System* s : musicSystems(score.get())) {
        for (const SysStaff* ss : s->staves()) {
            EXPECT_TRUE(ss->instrumentNames().empty());
        }
    }
}

TEST_F(SystemLayoutTests, name_placed_on_a_staff_its_part_lacks_is_centred_on_its_own_staff)
{
    PianoScoreSpec spec;
    spec.extraStaves = 1;
    std::unique_ptr<MasterScore> score = makeSpacedScore(spec);
    Part* violin = score->parts().back();
    // Position 4 names the part's second and third staves; a one-staff part has neither.
    violin->setLongNames({ StaffName(u"Violin", 4) });
    layoutScore(score.get());
    System* system = musicSystems(score.get()).front();
    const SysStaff* ss = system->staff(2);
    ASSERT_EQ(ss->instrumentNames().size(), 1u);
    const InstrumentName* name = ss->instrumentNames().front();
    // The name is centred on the staff's vertical middle, plus its own y offset.
    EXPECT_NEAR(name->ldata()->pos().y(), ss->bbox().top() + ss->bbox().height() / 2 + name->offset().y(), 1e-9);
    // The name takes room at the left, so the system's left margin must be positive.
    EXPECT_GT(system->leftMargin(), 0.0);
}

// A dynamic between the piano staves whose lower side faces nothing (the lower staff's
// skyline holds nothing under it) has no room to share: it must not move, and both
// rooms are 0, instead of a move of half the largest double.
TEST_F(SystemLayoutTests, centring_with_nothing_facing_one_side_does_not_move_the_item)
{
    std::unique_ptr<MasterScore> score = makeSpacedScore();
    layoutScore(score.get());
    const std::vector<System*> systems = musicSystems(score.get());
    ASSERT_FALSE(systems.empty());
    System* system = systems.front();
    ASSERT_GE(system->staves().size(), 2u);
    Measure* measure = system->firstMeasure();
    ASSERT_TRUE(measure);
    Segment* seg = measure->first(SegmentType::ChordRest);
    ASSERT_TRUE(seg);

    Dynamic* dyn = Factory::createDynamic(seg);
    dyn->setTrack(0);
    dyn->setPlacement(PlacementV::BELOW);
    const double sp = dyn->spatium();
    // The box runs from one spatium above to one spatium below the dynamic's origin and is two
    // spatium wide.
    const RectF box(0.0, -sp, 2.0 * sp, 2.0 * sp);
    dyn->mutldata()->setBbox(box);
    dyn->mutldata()->setShape(Shape(box, dyn));
    const double y = 8.0 * sp;
    dyn->mutldata()->setPos(0.0, y);
    // Non-zero starting values make it visible when centring resets both rooms to 0.
    dyn->mutldata()->setStaffCenteringInfo(7.0, 7.0);

    // The upper staff's lines lie above the dynamic; the lower staff only has something far right.
    SysStaff* upper = system->staff(0);
    SysStaff* lower = system->staff(1);
    upper->skyline().south().clear();
    // The upper staff's south skyline covers the whole width. The lower staff's north skyline only
    // has a small block near x = 1e6, far from the dynamic.
    upper->skyline().south().add(ShapeElement(RectF(-1000.0, 0.0, 100000.0, 4.0 * sp)));
    lower->skyline().north().clear();
    lower->skyline().north().add(ShapeElement(RectF(1.0e6, 0.0, 10.0, 4.0 * sp)));

    SystemLayout::centerElementBetweenStaves(dyn, system);
    EXPECT_DOUBLE_EQ(dyn->ldata()->pos().y(), y);
    EXPECT_DOUBLE_EQ(dyn->ldata()->staffCenteringInfoUp(), 0.0);
    EXPECT_DOUBLE_EQ(dyn->ldata()->staffCenteringInfoDown(), 0.0);

    // With the lower staff facing it, the same dynamic moves to the middle of the gap.
    lower->skyline().north().clear();
    lower->skyline().north().add(ShapeElement(RectF(-1000.0, 0.0, 100000.0, 4.0 * sp)));
    SystemLayout::centerElementBetweenStaves(dyn, system);
    // A finite position rules out a move based on the empty side's extreme value.
    EXPECT_TRUE(std::isfinite(dyn->ldata()->pos().y()));
    EXPECT_NE(dyn->ldata()->pos().y(), y);
    EXPECT_NEAR(dyn->ldata()->staffCenteringInfoUp(), dyn->ldata()->staffCenteringInfoDown(), 1e-6);
    delete dyn;
}

// A divider asked for without a following system, or for a system that is not in the
// score's list, is reported once and nothing is added.
TEST_F(SystemLayoutTests, system_divider_without_a_next_or_listed_system_reports_and_adds_nothing)
{
    std::unique_ptr<MasterScore> score = makeSpacedScore();
    layoutScore(score.get());
    const std::vector<System*> systems = musicSystems(score.get());
    ASSERT_FALSE(systems.empty());
    System* system = systems.front();
    LayoutContext ctx(score.get());

    struct Case {
        const char* name;
        bool unlisted;
        SystemDividerType type;
    };
    const Case cases[] = {
        { "no next system, left", false, SystemDividerType::LEFT },
        { "no next system, right", false, SystemDividerType::RIGHT },
        { "system not in the list", true, SystemDividerType::LEFT },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each stray system is owned by the unique_ptr and freed when its iteration ends.
        std::unique_ptr<System> stray;
        System* target = system;
        System* next = nullptr;
        if (c.unlisted) {
            stray.reset(Factory::createSystem(score->rootItem()->dummy()->page()));
            target = stray.get();
            // A listed system is given as next, so only the missing entry in the score's list is
            // wrong.
            next = system;
        }
        // The sandbox records the log for this call only, so exactly one "ASSERT FAILED:" entry is
        // expected per case.
        LoggerSandbox log;
        PageLayout::updateSystemDivider(ctx, target, next, c.type, true);
        EXPECT_EQ(log.recorder.count("ASSERT FAILED:"), 1u);
        EXPECT_FALSE(target->systemDividerLeft());
        EXPECT_FALSE(target->systemDividerRight());
    }
}

TEST_F(SystemLayoutTests, figures_of_one_staff_stand_on_one_line_below_the_lowest_note)
{
    // Plain letters as glyphs: only the figures' height matters here.
    FiguredBassFont font;
    font.family = u"Bravura";
    for (int d = 0; d < 10; ++d) {
        // Each digit maps to its own character in the first display slot.
        font.displayDigit[0][d][0] = static_cast<char16_t>(u'0' + d);
    }
    // The font list is static and shared, so it is replaced here and cleared at the end of the
    // test.
    FiguredBass::FBFonts().clear();
    FiguredBass::FBFonts().push_back(font);
    const TextMetricsScope metrics;

    PianoScoreSpec spec;
    spec.measures = 2;
    // Without eighths, the second ChordRest segment sits at 1/4, which the lookup below depends
    // on.
    spec.eighths = false;
    std::unique_ptr<MasterScore> score = makeSpacedScore(spec);

    // One low note (two ledger lines below the treble staff) on the second beat.
    Segment* low = score->firstMeasure()->findSegmentR(SegmentType::ChordRest, Fraction(1, 4));
    ASSERT_TRUE(low && low->element(0) && low->element(0)->isChord());
    Chord* chord = static_cast<Chord*>(low->element(0));
    Note* n = Factory::createNote(chord);
    n->setPitch(57);
    chord->add(n);
    // The new note gets its pitch-dependent setup and staff line before layout, so its low
    // position counts.
    n->setupAfterRead(low->tick(), false);
    n->updateLine();

    // A figure under every beat of both staves.
    std::vector<FiguredBass*> figures[2];
    for (Measure* m = score->firstMeasure(); m; m = m->nextMeasure()) {
        for (Segment* s = m->first(SegmentType::ChordRest); s; s = s->next(SegmentType::ChordRest)) {
            for (staff_idx_t st = 0; st < 2; ++st) {
                FiguredBass* fb = Factory::createFiguredBass(s);
                // st * kVoices is the first track of staff st, so each staff gets one figure in
                // each segment.
                fb->setTrack(st * kVoices);
                FiguredBassItem* fi = new FiguredBassItem(fb, 0);
                fi->setDigit(6);
                fb->appendItem(fi);
                s->add(fb);
                figures[st].push_back(fb);
            }
        }
    }
    layoutScore(score.get());
    ASSERT_EQ(musicSystems(score.get()).size(), 1u);

    const double base = score->style().value(Sid::figuredBassYOffset).toReal() * score->style().spatium();
    // Index 1 is the second segment of the first measure, the one holding the low note, since
    // figures were added measure by measure.
    const double lowY = figures[0][1]->ldata()->pos().y();
    // The low note pushes this figure below the style's base offset.
    EXPECT_GT(lowY, base + 1e-6) << "the figure under the low note goes down";
    for (const FiguredBass* fb : figures[0]) {
        // Every figure of the upper staff shares that lowered y, not just the one under the low
        // note.
        EXPECT_NEAR(fb->ldata()->pos().y(), lowY, 1e-9) << "every figure of the staff stands on its line";
    }
    // The other staff has nothing low: its own line stays where the style puts it.
    for (const FiguredBass* fb : figures[1]) {
        // The lower staff has no low notes, so its figures stay exactly at the style offset,
        // figuredBassYOffset times spatium.
        EXPECT_NEAR(fb->ldata()->pos().y(), base, 1e-9);
    }
    FiguredBass::FBFonts().clear();
}

} // namespace systemlayout_tests_detail
