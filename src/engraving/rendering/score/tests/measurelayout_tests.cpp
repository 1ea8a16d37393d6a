// Measure layout: the cursor, numbering, placing in time, system headers, end bar
// lines, courtesy signatures and multimeasure rests, on small scores built in code.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engraving/style/style.h"
#include "engraving/dom/ambitus.h"
#include "engraving/dom/barline.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/clef.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/fermata.h"
#include "engraving/dom/instrument.h"
#include "engraving/dom/keysig.h"
#include "engraving/dom/layoutbreak.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/measurenumber.h"
#include "engraving/dom/mmrestrange.h"
#include "engraving/dom/note.h"
#include "engraving/dom/parenthesis.h"
#include "engraving/dom/page.h"
#include "engraving/dom/part.h"
#include "engraving/dom/rehearsalmark.h"
#include "engraving/dom/rest.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stafflines.h"
#include "engraving/dom/stafftype.h"
#include "engraving/dom/system.h"
#include "engraving/dom/timesig.h"
#include "engraving/rw/compat/dummyelement.h"

#include "engraving/rendering/score/layoutcontext.h"
#include "engraving/rendering/score/tests/layout_testscore.h"
#include "engraving/rendering/score/measurelayout.h"
#include "engraving/rendering/score/segmentlayout.h"
#include "engraving/rendering/score/tlayout_measure.h"
#include "engraving/rendering/score/tlayout_signatures.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;

namespace {
// Builds scores from scratch for each test or case: one part, a set number of staves and 4/4
// measures. Also has helpers to lay out the measure cursor, make systems, and find end bar lines.
// The member vectors and page are reset by build, since the objects they point to belong to the
// score being replaced.
class MeasureLayoutTests : public layouttests::LayoutTestScore
{
protected:
    //! One part with the given number of staves and that many 4/4 measures of
    //! full-measure rests.
    void build(int staves, int count)
    {
        // build may run several times in one test (once per case), so pointers into the previous
        // score are dropped before that score is replaced.
        measures.clear();
        systems.clear();
        page = nullptr;
        score = std::make_unique<MasterScore>();
        // prepare runs on the empty score before any part or staff is added.
        prepare(score.get());
        Part* part = new Part(score.get());
        score->appendPart(part);
        for (int i = 0; i < staves; ++i) {
            // Each staff is added to both its part and the score, and all of them exist before
            // measures are appended, because appendMeasure sizes each measure by score->nstaves().
            Staff* staff = Factory::createStaff(part);
            staff->setPart(part);
            part->appendStaff(staff);
            score->appendStaff(staff);
        }
        for (int i = 0; i < count; ++i) {
            appendMeasure();
        }
    }

    //! Puts a one-note chord of the whole measure in place of the first measure's rest
    //! on the first staff.
    Chord* chordInsteadOfFirstRest()
    {
        // The first measure's chord-rest segment at tick 0; element 0 is the rest on the first
        // staff's first track, which is removed and deleted before a chord takes its place.
        Segment* s = measures[0]->findSegmentR(SegmentType::ChordRest, Fraction(0, 1));
        EngravingItem* rest = s->element(0);
        s->remove(rest);
        delete rest;
        Chord* chord = Factory::createChord(s);
        chord->setTrack(0);
        // The chord lasts 1/1, the whole 4/4 measure, so it fills exactly the duration the rest
        // had.
        chord->setTicks(Fraction(1, 1));
        chord->add(Factory::createNote(chord));
        s->add(chord);
        return chord;
    }

    Measure* appendMeasure(const Fraction& len = Fraction(4, 4))
    {
        // New measures are created on the root item's dummy system; real systems are only assigned
        // later by makeSystem or a full layout.
        System* dummySystem = score->rootItem()->dummy()->system();
        Measure* m = Factory::createMeasure(dummySystem);
        const Measure* last = score->lastMeasure();
        // Each new measure starts at the end tick of the last one, so 4/4 measures chain at ticks
        // 0, 1, 2 and so on.
        m->setTick(last ? last->endTick() : Fraction(0, 1));
        m->setTicks(len);
        m->setTimesig(Fraction(4, 4));
        // Called with nstaves() - 1, so the measure's staves match the staves that build added
        // before it.
        m->createStaves(score->nstaves() - 1);
        Segment* s = m->getSegmentR(SegmentType::ChordRest, Fraction(0, 1));
        for (staff_idx_t i = 0; i < score->nstaves(); ++i) {
            Rest* rest = Factory::createRest(s);
            // Rest i goes on track i * kVoices, the first voice of staff i, and lasts the
            // measure's length as a measure rest.
            rest->setTrack(i * kVoices);
            rest->setDurationType(DurationType::V_MEASURE);
            rest->setTicks(len);
            s->add(rest);
        }
        score->measures()->append(m);
        measures.push_back(m);
        return m;
    }

    //! Runs the cursor over the whole score the way the page view primes it.
    void layoutAllMeasures(LayoutContext& ctx)
    {
        // Priming the cursor: nextMeasure is the score's first item and curMeasure is null. Each
        // getNextMeasure advances one step, and the loop ends when curMeasure becomes null again
        // past the last measure.
        ctx.mutState().nextMeasure = score->first();
        ctx.mutState().curMeasure = nullptr;
        MeasureLayout::getNextMeasure(ctx);
        while (ctx.state().curMeasure) {
            MeasureLayout::getNextMeasure(ctx);
        }
    }

    //! A system on a page of its own holding the measures, every staff shown.
    System* makeSystem(const std::vector<Measure*>& ms)
    {
        // A new page is made only when there is none or it belongs to an earlier score; the system
        // list is cleared with it since those systems were on the old page.
        if (!page || page->score() != score.get()) {
            page = Factory::createPage(score->rootItem());
            score->pages().push_back(page);
            systems.clear();
        }
        // Each system is added to the score's list and to the page, and gets one system staff per
        // score staff before the measures go in.
        System* system = Factory::createSystem(page);
        score->systems().push_back(system);
        page->appendSystem(system);
        system->adjustStavesNumber(score->nstaves());
        for (Measure* m : ms) {
            system->appendMeasure(m);
        }
        systems.push_back(system);
        return system;
    }

    BarLine* endBarLine(const Measure* m, staff_idx_t staffIdx = 0) const
    {
        // The end bar line segment sits at the measure's length as relative tick; staff staffIdx's
        // bar line is on its first track. Returns null when the segment does not exist.
        const Segment* s = m->findSegmentR(SegmentType::EndBarLine, m->ticks());
        return s ? static_cast<BarLine*>(s->element(staffIdx * kVoices)) : nullptr;
    }

    // With startWithMeasureOne set, the next measure is numbered from the start again; without it,
    // numbering carries on across the break.
    void addSectionBreak(Measure* m, bool startWithMeasureOne)
    {
        LayoutBreak* lb = Factory::createLayoutBreak(m);
        lb->setLayoutBreakType(LayoutBreakType::SECTION);
        lb->setStartWithMeasureOne(startWithMeasureOne);
        m->add(lb);
    }

    std::unique_ptr<MasterScore> score;
    std::vector<Measure*> measures;
    Page* page = nullptr;
    std::vector<System*> systems;
};
}

// ---------------------------------------------------------------------------
// Cursor, numbering, time
// ---------------------------------------------------------------------------

TEST_F(MeasureLayoutTests, measure_numbers_follow_irregular_measures_offsets_and_section_breaks)
{
    // Seven measures, numbered from 0: measure 1 is irregular so measure 2 repeats its number 1;
    // measure 3 gets 2 + 5 = 7 and measure 4 gets 8. The restarting break after measure 4 gives
    // measure 5 the number 0, and the plain break after it lets measure 6 continue at 1.
    build(1, 7);
    measures[1]->setIrregular(true);     // shares its number with the next measure
    measures[3]->setNoOffset(5);         // jumps ahead by five
    addSectionBreak(measures[4], true);  // the next section starts again at one
    addSectionBreak(measures[5], false); // a plain section break keeps counting

    LayoutContext ctx(score.get());
    layoutAllMeasures(ctx);

    std::vector<int> numbers;
    for (const Measure* m : measures) {
        numbers.push_back(m->no());
    }
    EXPECT_EQ(numbers, (std::vector<int> { 0, 1, 1, 7, 8, 0, 1 }));
}

TEST_F(MeasureLayoutTests, cursor_past_the_last_measure_has_no_current_measure_and_restarts_at_the_first)
{
    // After the loop the cursor stands past the end: no current measure, the last one as previous,
    // and nextMeasure back at the first measure.
    build(1, 2);
    LayoutContext ctx(score.get());
    layoutAllMeasures(ctx);
    EXPECT_EQ(ctx.state().curMeasure, nullptr);
    EXPECT_EQ(ctx.state().prevMeasure, measures[1]);
    EXPECT_EQ(ctx.state().nextMeasure, measures[0]);
}

TEST_F(MeasureLayoutTests, measures_are_moved_to_the_running_tick)
{
    // The first measure is shortened to 3/4 while the others keep their old ticks, so only layout
    // can fix their starts.
    build(1, 3);
    // As after an edit that changed the length of the first measure.
    measures[0]->setTicks(Fraction(3, 4));
    LayoutContext ctx(score.get());
    layoutAllMeasures(ctx);
    // Traced: measure 1 starts at 3/4, measure 2 at 3/4 + 1 = 7/4, and the running tick ends at
    // 7/4 + 1 = 11/4.
    EXPECT_EQ(measures[1]->tick(), Fraction(3, 4));
    EXPECT_EQ(measures[2]->tick(), Fraction(7, 4));
    EXPECT_EQ(ctx.state().tick, Fraction(11, 4));
}

TEST_F(MeasureLayoutTests, a_measure_other_than_the_current_one_is_not_laid_out)
{
    build(1, 3);
    // The number 42 is a marker: it must survive, and measureNo must stay 0, because the measure
    // is not the cursor's current one.
    measures[2]->setNo(42);
    LayoutContext ctx(score.get());
    ctx.mutState().curMeasure = measures[0];
    MeasureLayout::layoutMeasure(measures[2], ctx);
    EXPECT_EQ(measures[2]->no(), 42);
    EXPECT_EQ(ctx.state().measureNo, 0);
}

TEST_F(MeasureLayoutTests, start_repeat_segment_follows_the_measure_flag)
{
    build(2, 2);
    // Two staves, so the generated start-repeat bar line is checked on each staff's first track.
    measures[1]->setRepeatStart(true);
    LayoutContext ctx(score.get());
    layoutAllMeasures(ctx);
    const Segment* s = measures[1]->findSegmentR(SegmentType::StartRepeatBarLine, Fraction(0, 1));
    ASSERT_NE(s, nullptr);
    for (staff_idx_t i = 0; i < 2; ++i) {
        const EngravingItem* e = s->element(i * kVoices);
        ASSERT_TRUE(e && e->isBarLine());
        EXPECT_EQ(static_cast<const BarLine*>(e)->barLineType(), BarLineType::START_REPEAT);
        EXPECT_TRUE(e->generated());
    }

    // After the flag is cleared a fresh layout must remove the whole start-repeat segment, not
    // just disable it.
    measures[1]->setRepeatStart(false);
    LayoutContext again(score.get());
    layoutAllMeasures(again);
    EXPECT_EQ(measures[1]->findSegmentR(SegmentType::StartRepeatBarLine, Fraction(0, 1)), nullptr);
}

// ---------------------------------------------------------------------------
// End bar lines
// ---------------------------------------------------------------------------

TEST_F(MeasureLayoutTests, end_bar_line_type_follows_the_measure_and_its_neighbour)
{
    // Each case sets which measure, whether it ends a system, its repeat-end flag, the next
    // measure's repeat-start flag, and the expected end bar line.
    struct Case {
        const char* label;
        int measure;
        bool lastInSystem;
        bool repeatEnd;
        bool nextRepeatStart;
        bool enabled;
        BarLineType type;
    };
    // Before a start repeat in the same system the end bar segment is absent or disabled; at a
    // system end the same measure gets a normal bar line instead.
    const Case cases[] = {
        { "inside the score", 0, false, false, false, true, BarLineType::NORMAL },
        { "last measure of the score", 2, true, false, false, true, BarLineType::END },
        { "end of a repeat", 0, false, true, false, true, BarLineType::END_REPEAT },
        { "before a start repeat in the same system", 0, false, false, true, false, BarLineType::NORMAL },
        { "before a start repeat at the end of a system", 0, true, false, true, true, BarLineType::NORMAL },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case gets a new two-staff score, so flags set by an earlier case do not carry over.
        build(2, 3);
        LayoutContext ctx(score.get());
        Measure* m = measures[c.measure];
        m->setRepeatEnd(c.repeatEnd);
        if (m->nextMeasure()) {
            m->nextMeasure()->setRepeatStart(c.nextRepeatStart);
        }
        // The end bar lines are checked on both staves; each must be a generated line of the
        // case's type.
        MeasureLayout::createEndBarLines(m, c.lastInSystem, ctx);
        const Segment* s = m->findSegmentR(SegmentType::EndBarLine, m->ticks());
        if (!c.enabled) {
            EXPECT_TRUE(!s || !s->enabled());
            continue;
        }
        ASSERT_NE(s, nullptr);
        EXPECT_TRUE(s->enabled());
        for (staff_idx_t i = 0; i < 2; ++i) {
            ASSERT_NE(endBarLine(m, i), nullptr);
            EXPECT_EQ(endBarLine(m, i)->barLineType(), c.type);
            EXPECT_TRUE(endBarLine(m, i)->generated());
        }
    }
}

TEST_F(MeasureLayoutTests, user_bar_line_of_a_repeat_end_becomes_a_generated_end_repeat_and_keeps_its_place)
{
    build(1, 2);
    {
        LayoutContext ctx(score.get());
        Measure* m = measures[0];
        // A user DOUBLE bar line is put in the end bar segment before the repeat end is set on the
        // measure.
        Segment* s = m->getSegmentR(SegmentType::EndBarLine, m->ticks());
        BarLine* user = Factory::createBarLine(s);
        user->setTrack(0);
        user->setBarLineType(BarLineType::DOUBLE);
        s->add(user);
        m->setRepeatEnd(true);

        MeasureLayout::createEndBarLines(m, false, ctx);
        // The same object is kept: its type becomes END_REPEAT and it is marked generated rather
        // than replaced by a new bar line.
        ASSERT_EQ(endBarLine(m), user);
        EXPECT_EQ(user->barLineType(), BarLineType::END_REPEAT);
        EXPECT_TRUE(user->generated());
        // The repeat itself lives in the measure, which a writer stores whatever the bar line.
        EXPECT_TRUE(m->repeatEnd());
    }

    // Without the repeat the user's bar line keeps whatever type it has.
    build(1, 2);
    LayoutContext ctx2(score.get());
    Segment* s2 = measures[0]->getSegmentR(SegmentType::EndBarLine, measures[0]->ticks());
    BarLine* user2 = Factory::createBarLine(s2);
    user2->setTrack(0);
    user2->setBarLineType(BarLineType::DOUBLE);
    s2->add(user2);
    MeasureLayout::createEndBarLines(measures[0], false, ctx2);
    EXPECT_EQ(user2->barLineType(), BarLineType::DOUBLE);
    EXPECT_FALSE(user2->generated());
}

TEST_F(MeasureLayoutTests, key_change_gets_a_double_bar_line_only_where_its_courtesy_shows)
{
    // Each round builds a new score in which the second measure changes to G major, both as a
    // staff key and as a user key signature.
    for (bool lastInSystem : { true, false }) {
        SCOPED_TRACE(lastInSystem ? "end of system" : "inside a system");
        build(1, 2);
        LayoutContext ctx(score.get());
        Staff* staff = score->staff(0);
        KeySigEvent g;
        g.setConcertKey(Key::G);
        g.setKey(Key::G);
        staff->setKey(measures[1]->tick(), g);
        Segment* ks = measures[1]->getSegmentR(SegmentType::KeySig, Fraction(0, 1));
        KeySig* k = Factory::createKeySig(ks);
        k->setTrack(0);
        k->setKeySigEvent(g);
        ks->add(k);

        // Only at a system end does the first measure get a courtesy key signature, and then its
        // end bar line is DOUBLE; inside a system it stays NORMAL.
        MeasureLayout::createEndBarLines(measures[0], lastInSystem, ctx);
        EXPECT_EQ(measures[0]->hasCourtesyKeySig(), lastInSystem);
        ASSERT_NE(endBarLine(measures[0]), nullptr);
        EXPECT_EQ(endBarLine(measures[0])->barLineType(), lastInSystem ? BarLineType::DOUBLE : BarLineType::NORMAL);
    }
}

TEST_F(MeasureLayoutTests, clef_change_at_a_bar_line_is_drawn_inside_a_system_and_as_a_courtesy_at_its_end)
{
    struct Case {
        const char* label;
        int measure;
        bool lastInSystem;
        bool genCourtesyClef;
        bool sectionBreakWithoutCourtesy;
        bool visible;
    };
    // Visible only inside a system or at a system end with courtesy clefs on. It is hidden when
    // courtesy clefs are off, before a section break without courtesies, or at the score's end.
    const Case cases[] = {
        { "inside a system", 0, false, false, false, true },
        { "end of a system", 0, true, true, false, true },
        { "end of a system without courtesy clefs", 0, true, false, false, false },
        { "before a section break without courtesies", 0, true, true, true, false },
        { "end of the score", 1, true, true, false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        build(1, 2);
        score->style().set(Sid::genCourtesyClef, c.genCourtesyClef);
        Measure* m = measures[size_t(c.measure)];
        if (c.sectionBreakWithoutCourtesy) {
            addSectionBreak(m, false);
        }
        // The F clef sits at the measure's length as relative tick, that is at its closing bar
        // line, which is where setClefSegVisibility decides whether it shows.
        Segment* s = m->getSegmentR(SegmentType::Clef, m->ticks());
        Clef* clef = Factory::createClef(s);
        clef->setTrack(0);
        clef->setClefType(ClefType::F);
        s->add(clef);
        LayoutContext ctx(score.get());
        // The result is read from the segment's visibility, not from the clef itself.
        MeasureLayout::setClefSegVisibility(m, c.lastInSystem, ctx);
        EXPECT_EQ(s->visible(), c.visible);
    }
}

TEST_F(MeasureLayoutTests, courtesy_key_signature_needs_a_pitched_staff_and_no_section_break_without_courtesies)
{
    struct Case {
        const char* label;
        bool percussion;
        bool sectionBreakWithoutCourtesy;
        bool shown;
    };
    // A courtesy needs a pitched staff; a percussion staff using a drumset gets none, and so does
    // a measure followed by a section break without courtesies.
    const Case cases[] = {
        { "pitched staff", false, false, true },
        { "percussion staff", true, false, false },
        { "before a section break without courtesies", false, true, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        build(1, 2);
        if (c.percussion) {
            // The staff is switched to the default percussion preset and the instrument to a
            // drumset together, so both settings agree.
            score->staff(0)->setStaffType(Fraction(0, 1), *StaffType::getDefaultPreset(StaffGroup::PERCUSSION));
            score->staff(0)->part()->instrument()->setUseDrumset(true);
        }
        if (c.sectionBreakWithoutCourtesy) {
            addSectionBreak(measures[0], false);
        }
        KeySigEvent e;
        e.setConcertKey(Key::B_B);
        e.setKey(Key::B_B);
        score->staff(0)->setKey(measures[1]->tick(), e);
        LayoutContext ctx(score.get());
        // addSystemTrailer gets the measure ending the system and the one after it; the B-flat key
        // set at the second measure's tick is what may be announced.
        MeasureLayout::addSystemTrailer(measures[0], measures[1], ctx);
        const Segment* s = measures[0]->findSegmentR(SegmentType::KeySigCourtesy, measures[0]->ticks());
        // Shown means an enabled courtesy key segment with an element on the first track, and the
        // measure's trailer flag must agree with it.
        EXPECT_EQ(s && s->enabled() && s->element(0), c.shown);
        EXPECT_EQ(measures[0]->trailer(), c.shown);
    }
}

// ---------------------------------------------------------------------------
// System header
// ---------------------------------------------------------------------------

TEST_F(MeasureLayoutTests, first_system_header_has_generated_clef_key_and_start_bar_line)
{
    // A two-staff, two-measure score with only the first measure in a system; true marks it as the
    // score's first system.
    build(2, 2);
    LayoutContext ctx(score.get());
    makeSystem({ measures[0] });
    MeasureLayout::addSystemHeader(measures[0], true, ctx);

    // The header clef, key and begin bar line segments at tick 0 must each be enabled, marked as
    // header, and hold a generated element on every staff.
    for (SegmentType t : { SegmentType::HeaderClef, SegmentType::KeySig, SegmentType::BeginBarLine }) {
        const Segment* s = measures[0]->findSegmentR(t, Fraction(0, 1));
        ASSERT_NE(s, nullptr) << Segment::subTypeName(t);
        EXPECT_TRUE(s->enabled());
        EXPECT_TRUE(s->header());
        for (staff_idx_t i = 0; i < 2; ++i) {
            const EngravingItem* e = s->element(i * kVoices);
            ASSERT_NE(e, nullptr);
            EXPECT_TRUE(e->generated());
        }
    }
    EXPECT_TRUE(measures[0]->header());
    // Header segments come before the music, in the order of their kinds.
    const Segment* first = measures[0]->first();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->segmentType(), SegmentType::BeginBarLine);

    // Removing the header clears the measure's header flag and disables the clef and key segments;
    // they still exist, since they are dereferenced right after.
    MeasureLayout::removeSystemHeader(measures[0]);
    EXPECT_FALSE(measures[0]->header());
    EXPECT_FALSE(measures[0]->findSegmentR(SegmentType::HeaderClef, Fraction(0, 1))->enabled());
    EXPECT_FALSE(measures[0]->findSegmentR(SegmentType::KeySig, Fraction(0, 1))->enabled());
}

TEST_F(MeasureLayoutTests, start_bar_line_depends_on_the_number_of_shown_staves)
{
    struct Case {
        int staves;
        int hidden;
        bool single;
        bool multiple;
        bool wanted;
    };
    // startBarlineSingle applies when one staff is shown and startBarlineMultiple when more are.
    // Hidden staves lower the count, and with none shown there is no bar line whatever the style.
    const Case cases[] = {
        { 2, 0, false, true, true },
        { 2, 0, false, false, false },
        { 1, 0, false, true, false },
        { 1, 0, true, true, true },
        { 2, 1, false, true, false },  // one staff left shown
        { 2, 2, true, true, false },   // no staff shown
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.staves << " staves, " << c.hidden << " hidden");
        build(c.staves, 1);
        score->style().set(Sid::startBarlineSingle, c.single);
        score->style().set(Sid::startBarlineMultiple, c.multiple);
        LayoutContext ctx(score.get());
        System* system = makeSystem({ measures[0] });
        for (int i = 0; i < c.hidden; ++i) {
            // Staves are hidden in the system only; the score's staves are untouched.
            system->staff(size_t(i))->setShow(false);
        }
        MeasureLayout::createSystemBeginBarLine(measures[0], ctx);
        const Segment* s = measures[0]->findSegmentR(SegmentType::BeginBarLine, Fraction(0, 1));
        EXPECT_EQ(s && s->enabled(), c.wanted);
    }
}

TEST_F(MeasureLayoutTests, later_system_shows_a_header_clef_without_gen_clef_only_for_an_unseen_change)
{
    build(1, 4);
    // With genClef off, a later system shows no header clef unless the clef would otherwise never
    // have been seen.
    score->style().set(Sid::genClef, false);
    LayoutContext ctx(score.get());
    // Two systems of two measures each; systems[0] is the first one made.
    makeSystem({ measures[0], measures[1] });
    makeSystem({ measures[2], measures[3] });
    MeasureLayout::addSystemHeader(measures[0], true, ctx);
    // The first system always has its clef.
    ASSERT_NE(measures[0]->findSegmentR(SegmentType::HeaderClef, Fraction(0, 1)), nullptr);
    EXPECT_NE(measures[0]->findSegmentR(SegmentType::HeaderClef, Fraction(0, 1))->element(0), nullptr);

    MeasureLayout::addSystemHeader(measures[2], false, ctx);
    const Segment* s = measures[2]->findSegmentR(SegmentType::HeaderClef, Fraction(0, 1));
    EXPECT_TRUE(!s || !s->element(0));

    // With the first system's staff hidden the clef was never seen: the next header shows it.
    systems[0]->staff(0)->setShow(false);
    MeasureLayout::addSystemHeader(measures[2], false, ctx);
    s = measures[2]->findSegmentR(SegmentType::HeaderClef, Fraction(0, 1));
    ASSERT_NE(s, nullptr);
    EXPECT_NE(s->element(0), nullptr);
}

// ---------------------------------------------------------------------------
// Courtesy signatures
// ---------------------------------------------------------------------------

TEST_F(MeasureLayoutTests, key_change_after_a_system_end_gets_a_courtesy_key_signature)
{
    build(1, 2);
    LayoutContext ctx(score.get());
    KeySigEvent d;
    d.setConcertKey(Key::D);
    d.setKey(Key::D);
    score->staff(0)->setKey(measures[1]->tick(), d);

    // setCourtesyKeySig is given the measure, the tick whose key is announced, the measure's end
    // tick and the segment type to fill.
    MeasureLayout::setCourtesyKeySig(measures[0], measures[1]->tick(), measures[0]->endTick(), SegmentType::KeySigCourtesy, ctx);
    const Segment* s = measures[0]->findSegmentR(SegmentType::KeySigCourtesy, measures[0]->ticks());
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->enabled());
    // The courtesy segment is a trailer segment, and its key signature is generated, marked as
    // courtesy, and shows D.
    EXPECT_TRUE(s->trailer());
    ASSERT_TRUE(s->element(0) && s->element(0)->isKeySig());
    const KeySig* courtesy = static_cast<const KeySig*>(s->element(0));
    EXPECT_TRUE(courtesy->generated());
    EXPECT_TRUE(courtesy->isCourtesy());
    EXPECT_EQ(courtesy->key(), Key::D);
    EXPECT_TRUE(measures[0]->hasCourtesyKeySig());

    // Without the change the courtesy goes and its segment is disabled.
    score->staff(0)->removeKey(measures[1]->tick());
    MeasureLayout::setCourtesyKeySig(measures[0], measures[1]->tick(), measures[0]->endTick(), SegmentType::KeySigCourtesy, ctx);
    EXPECT_FALSE(s->enabled());
    EXPECT_FALSE(measures[0]->hasCourtesyKeySig());
}

TEST_F(MeasureLayoutTests, repeat_courtesy_clef_follows_the_clef_that_set_the_clef_it_announces)
{
    // Three measures; the repeat courtesy at the end of the third announces the clef in
    // force at the start of the second, while the third ends in the treble clef. The clef
    // that set the announced clef decides, not an earlier clef of its measure.
    struct Case {
        const char* label;
        bool headerClef;          // a generated treble header clef at the start of the first
        Fraction announcerRTick;  // where the announcing clef stands in the first measure
        bool earlierBassClef;     // a user bass clef at half the first measure, before it
        bool announcerShowsCourtesy;
        ClefType expected;        // INVALID: no courtesy
    };
    // An INVALID expectation means no courtesy. The third case shows that an earlier bass clef
    // that does show courtesies does not decide when the bar-line clef that set the key's clef
    // does not.
    const Case cases[] = {
        { "mid-measure change after the header clef", true, Fraction(1, 2), false, true, ClefType::F },
        { "mid-measure change without courtesy after the header clef", true, Fraction(1, 2), false, false, ClefType::INVALID },
        { "bar-line change without courtesy after a mid-measure change", false, Fraction(1, 1), true, false, ClefType::INVALID },
        { "bar-line change after a mid-measure change", false, Fraction(1, 1), true, true, ClefType::C3 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        build(1, 3);
        // Adds a clef to measure m at the given segment type and relative tick, with its generated
        // and show-courtesy flags set as given.
        auto addClef = [](Measure* m, SegmentType type, const Fraction& rtick, ClefType ct, bool generated, bool courtesy) {
            Segment* s = m->getSegmentR(type, rtick);
            Clef* clef = Factory::createClef(s);
            clef->setTrack(0);
            clef->setGenerated(generated);
            clef->setClefType(ct);
            clef->setShowCourtesy(courtesy);
            s->add(clef);
        };
        if (c.headerClef) {
            addClef(measures[0], SegmentType::HeaderClef, Fraction(0, 1), ClefType::G, true, true);
        }
        if (c.earlierBassClef) {
            addClef(measures[0], SegmentType::Clef, Fraction(1, 2), ClefType::F, false, true);
        }
        // When no courtesy is expected the announcing clef still gets a type other than the
        // earlier clefs (C3 after a bass clef, else F), so only its courtesy flag can explain the
        // empty result.
        const ClefType announced = c.expected == ClefType::INVALID ? (c.earlierBassClef ? ClefType::C3 : ClefType::F)
                                   : c.expected;
        addClef(measures[0], SegmentType::Clef, c.announcerRTick, announced, false, c.announcerShowsCourtesy);
        // A treble clef at the end of the second measure, so the third measure runs in treble
        // while the courtesy announces the clef in force at the second's start.
        addClef(measures[1], SegmentType::Clef, measures[1]->ticks(), ClefType::G, false, true);

        LayoutContext ctx(score.get());
        Measure* m = measures[2];
        // The repeat courtesy is asked for the second measure's start tick, up to the third
        // measure's end.
        MeasureLayout::setCourtesyClef(m, measures[1]->tick(), m->endTick(), SegmentType::ClefRepeatCourtesy, ctx);
        const Segment* s = m->findSegmentR(SegmentType::ClefRepeatCourtesy, m->ticks());
        const EngravingItem* e = s && s->enabled() ? s->element(0) : nullptr;
        if (c.expected == ClefType::INVALID) {
            EXPECT_EQ(e, nullptr);
        } else {
            ASSERT_TRUE(e && e->isClef());
            EXPECT_EQ(static_cast<const Clef*>(e)->clefType(), c.expected);
        }
    }
}

// ---------------------------------------------------------------------------
// Multimeasure rests
// ---------------------------------------------------------------------------

TEST_F(MeasureLayoutTests, empty_measures_become_one_multimeasure_rest_of_at_least_the_minimum_length)
{
    struct Case {
        int minEmpty;
        int expectedCount;  // 0: no replacement
    };
    // A minimum below one from a file counts as one.
    const Case cases[] = { { 1, 4 }, { 4, 4 }, { 5, 0 }, { 0, 4 }, { -2, 4 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.minEmpty);
        build(1, 4);
        score->style().set(Sid::createMultiMeasureRests, true);
        score->style().set(Sid::minEmptyMeasures, c.minEmpty);
        LayoutContext ctx(score.get());
        // Only one cursor step is taken, so the state shows what that step consumed.
        ctx.mutState().nextMeasure = score->first();
        MeasureLayout::getNextMeasure(ctx);
        Measure* mmr = measures[0]->mmRest();
        // Without a replacement the cursor stands on the first measure and the next number is 1.
        if (!c.expectedCount) {
            EXPECT_EQ(mmr, nullptr);
            EXPECT_EQ(ctx.state().curMeasure, measures[0]);
            EXPECT_EQ(ctx.state().measureNo, 1);
            continue;
        }
        ASSERT_NE(mmr, nullptr);
        // With a replacement the cursor stands on the multimeasure rest. nextMeasure is null
        // because the run used every measure, and measureNo has moved on by the run's length.
        EXPECT_EQ(ctx.state().curMeasure, mmr);
        EXPECT_EQ(mmr->mmRestCount(), c.expectedCount);
        // Its length is the covered 4/4 measures added up; for four measures, 4/1.
        EXPECT_EQ(mmr->ticks(), Fraction(c.expectedCount, 1));
        EXPECT_EQ(ctx.state().nextMeasure, nullptr);
        EXPECT_EQ(ctx.state().measureNo, c.expectedCount);
        for (int i = 1; i < c.expectedCount; ++i) {
            // Each measure after the first in the run has a count of -1, marking it as covered by
            // the replacement.
            EXPECT_EQ(measures[size_t(i)]->mmRestCount(), -1);
        }
    }
}

TEST_F(MeasureLayoutTests, multimeasure_rest_run_stops_at_breaks)
{
    struct Case {
        const char* label;
        void (* setup)(std::vector<Measure*>&);
        int count;
    };
    // Each case marks one of four measures and expects the run's length. Irregular at index 2 or a
    // start repeat at 1 ends the run before that measure. An end repeat at 2 or a user break at 3
    // gives a run of 3. A hidden fermata at 2 gives a run of 2.
    const Case cases[] = {
        { "irregular measure", [](std::vector<Measure*>& m) { m[2]->setIrregular(true); }, 2 },
        { "start repeat", [](std::vector<Measure*>& m) { m[1]->setRepeatStart(true); }, 1 },
        { "end repeat", [](std::vector<Measure*>& m) { m[2]->setRepeatEnd(true); }, 3 },
        { "user break", [](std::vector<Measure*>& m) { m[3]->setBreakMultiMeasureRest(true); }, 3 },
        // A fermata on a rest is to be seen even when it is hidden in this part.
        { "invisible fermata", [](std::vector<Measure*>& m) {
              Segment* s = m[2]->findSegmentR(SegmentType::ChordRest, Fraction(0, 1));
              Fermata* f = Factory::createFermata(s);
              f->setTrack(0);
              f->setVisible(false);
              s->add(f);
          }, 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        build(1, 4);
        score->style().set(Sid::createMultiMeasureRests, true);
        c.setup(measures);
        LayoutContext ctx(score.get());
        ctx.mutState().nextMeasure = score->first();
        MeasureLayout::getNextMeasure(ctx);
        // Only the first run is checked; the cursor is advanced once.
        ASSERT_NE(measures[0]->mmRest(), nullptr);
        EXPECT_EQ(measures[0]->mmRest()->mmRestCount(), c.count);
    }
}

TEST_F(MeasureLayoutTests, multimeasure_rest_ambitus_follows_the_range_of_its_first_measure)
{
    build(1, 3);
    score->style().set(Sid::createMultiMeasureRests, true);
    // An ambitus from C4 (60) to C5 (72) in the first measure, which the multimeasure rest must
    // copy.
    Segment* s = measures[0]->getSegmentR(SegmentType::Ambitus, Fraction(0, 1));
    Ambitus* ambitus = Factory::createAmbitus(s);
    ambitus->setTrack(0);
    ambitus->setTopPitch(72, false);
    ambitus->setTopTpc(Tpc::TPC_C, false);
    ambitus->setBottomPitch(60, false);
    ambitus->setBottomTpc(Tpc::TPC_C, false);
    s->add(ambitus);

    auto layoutRun = [this]() {
        LayoutContext ctx(score.get());
        ctx.mutState().nextMeasure = score->first();
        MeasureLayout::getNextMeasure(ctx);
    };
    // Returns the ambitus in the replacement measure's ambitus segment at tick 0, or null if there
    // is no replacement, segment or ambitus there.
    auto copyInRest = [this]() -> const Ambitus* {
        const Measure* mmr = measures[0]->mmRest();
        const Segment* seg = mmr ? mmr->findSegmentR(SegmentType::Ambitus, Fraction(0, 1)) : nullptr;
        const EngravingItem* e = seg ? seg->element(0) : nullptr;
        return e && e->type() == ElementType::AMBITUS ? static_cast<const Ambitus*>(e) : nullptr;
    };
    layoutRun();
    const Ambitus* copy = copyInRest();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->topPitch(), 72);

    // The range changes after the replacement exists: the next layout brings it over.
    ambitus->setTopPitch(79, false);
    ambitus->setTopTpc(Tpc::TPC_G, false);
    ambitus->setBottomPitch(55, false);
    ambitus->setBottomTpc(Tpc::TPC_G, false);
    layoutRun();
    // The second layout updates the same copy object rather than making a new one.
    ASSERT_EQ(copyInRest(), copy);
    EXPECT_EQ(copy->topPitch(), 79);
    EXPECT_EQ(copy->bottomPitch(), 55);
}

TEST_F(MeasureLayoutTests, repeat_courtesy_parentheses_are_sized_to_what_they_enclose)
{
    // A key and a time signature courtesy at a repeat end share a pair; with a time
    // signature above the staves the time signature gets a pair of its own.
    struct Case {
        const char* label;
        bool smallParens;
        TimeSigPlacement placement;
    };
    // With small parentheses and normal placement the key and time signatures share one pair; with
    // the time signature above the staves each gets its own staff-high pair.
    const Case cases[] = {
        { "small pair around key and time", true, TimeSigPlacement::NORMAL },
        { "time signature above the staves, staff-high pairs", false, TimeSigPlacement::ABOVE_STAVES },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        build(1, 2);
        score->style().set(Sid::smallParens, c.smallParens);
        score->style().set(Sid::timeSigPlacement, PropertyValue(c.placement));
        LayoutContext ctx(score.get());
        Measure* m = measures[0];
        Segment* keySeg = m->getSegmentR(SegmentType::KeySigRepeatCourtesy, m->ticks());
        KeySig* key = Factory::createKeySig(keySeg);
        key->setTrack(0);
        KeySigEvent d;
        d.setConcertKey(Key::D);
        d.setKey(Key::D);
        key->setKeySigEvent(d);
        keySeg->add(key);
        Segment* timeSeg = m->getSegmentR(SegmentType::TimeSigRepeatCourtesy, m->ticks());
        TimeSig* time = Factory::createTimeSig(timeSeg);
        time->setTrack(0);
        time->setSig(Fraction(3, 4));
        timeSeg->add(time);
        // Both signatures are laid out first, because the parentheses are sized from their boxes.
        TLayout::layoutKeySig(key, key->mutldata(), ctx.conf());
        TLayout::layoutTimeSig(time, time->mutldata(), ctx);

        MeasureLayout::addRepeatCourtesyParentheses(m, false, ctx);
        const double sp = key->spatium();
        // Collects the vertical extent of an item's box, trimmed by a quarter space at top and
        // bottom, into top and bottom.
        auto inner = [sp](const EngravingItem* e, double& top, double& bottom) {
            const orva::RectF bb = e->ldata()->bbox();
            top = std::min(top, e->y() + bb.y() + 0.25 * sp);
            bottom = std::max(bottom, e->y() + bb.y() + bb.height() - 0.25 * sp);
        };
        // Shared pair: the left parenthesis belongs to the key, the right to the time signature,
        // and each is as tall as the trimmed extent of both.
        if (c.placement == TimeSigPlacement::NORMAL) {
            ASSERT_NE(key->leftParen(), nullptr);
            ASSERT_NE(time->rightParen(), nullptr);
            EXPECT_EQ(key->rightParen(), nullptr);
            EXPECT_EQ(time->leftParen(), nullptr);
            double top = 1e9;
            double bottom = -1e9;
            inner(key, top, bottom);
            inner(time, top, bottom);
            EXPECT_NEAR(key->leftParen()->ldata()->height, bottom - top, 1e-6);
            EXPECT_NEAR(time->rightParen()->ldata()->height, bottom - top, 1e-6);
        } else {
            ASSERT_NE(key->leftParen(), nullptr);
            ASSERT_NE(key->rightParen(), nullptr);
            ASSERT_NE(time->leftParen(), nullptr);
            ASSERT_NE(time->rightParen(), nullptr);
            // The key's pair spans the staff from a space above to a space below.
            EXPECT_NEAR(key->leftParen()->ldata()->height, score->staff(0)->staffHeight(m->tick())
                        + 2.0 * sp * key->leftParen()->ldata()->mag(), 1e-6);
            // The time signature's own pair: its extent, 1.25 spaces beyond at each end.
            double top = 1e9;
            double bottom = -1e9;
            inner(time, top, bottom);
            // The time signature's pair is its trimmed extent plus 2.5 spaces, 1.25 at each end.
            EXPECT_NEAR(time->leftParen()->ldata()->height, bottom - top + 2.5 * sp, 1e-6);
            EXPECT_NEAR(time->rightParen()->ldata()->height, bottom - top + 2.5 * sp, 1e-6);
        }
    }
}

TEST_F(MeasureLayoutTests, rehearsal_mark_at_the_start_of_a_later_measure_starts_a_new_run)
{
    build(1, 4);
    score->style().set(Sid::createMultiMeasureRests, true);
    // The rehearsal mark on the third measure's first chord-rest segment splits the four empty
    // measures into two runs.
    Segment* s = measures[2]->findSegmentR(SegmentType::ChordRest, Fraction(0, 1));
    RehearsalMark* mark = Factory::createRehearsalMark(s);
    mark->setTrack(0);
    s->add(mark);

    LayoutContext ctx(score.get());
    ctx.mutState().nextMeasure = score->first();
    // The first step gives a run of measures 0 and 1. The second step starts at measure 2 and
    // gives another run of 2, whose number is that of its first measure.
    MeasureLayout::getNextMeasure(ctx);
    ASSERT_NE(measures[0]->mmRest(), nullptr);
    EXPECT_EQ(measures[0]->mmRest()->mmRestCount(), 2);
    MeasureLayout::getNextMeasure(ctx);
    ASSERT_NE(measures[2]->mmRest(), nullptr);
    EXPECT_EQ(measures[2]->mmRest()->mmRestCount(), 2);
    EXPECT_EQ(measures[2]->mmRest()->no(), 2);
}

TEST_F(MeasureLayoutTests, multimeasure_rest_range_shows_the_covered_numbers)
{
    struct Case {
        int first;
        int count;
        bool show;
        const char16_t* text;  // null: no range item
    };
    // Numbers shown are one above the stored ones: a single measure numbered 0 shows [1], and
    // three from 4 show [5–7] with an en dash.
    const Case cases[] = {
        { 0, 1, true, u"[1]" },
        { 4, 3, true, u"[5\u20137]" },  // square brackets by default
        { 4, 3, false, nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        build(2, 1);
        score->style().set(Sid::mmRestShowMeasureNumberRange, c.show);
        LayoutContext ctx(score.get());
        Measure* m = measures[0];
        // The number and count are set by hand in place of a multimeasure rest layout; the range
        // text is made per staff.
        m->setNo(c.first);
        m->setMMRestCount(c.count);
        // A range left from an earlier layout goes when the style turns it off.
        MeasureLayout::layoutMMRestRange(m, ctx);
        if (!c.text) {
            EXPECT_EQ(m->mmRangeText(0), nullptr);
            continue;
        }
        for (staff_idx_t i = 0; i < 2; ++i) {
            ASSERT_NE(m->mmRangeText(i), nullptr);
            EXPECT_EQ(m->mmRangeText(i)->xmlText(), orva::String(c.text));
        }
        // Switching the style off and laying out again must remove the range made just before.
        score->style().set(Sid::mmRestShowMeasureNumberRange, false);
        MeasureLayout::layoutMMRestRange(m, ctx);
        EXPECT_EQ(m->mmRangeText(0), nullptr);
    }
}

TEST_F(MeasureLayoutTests, time_tick_anchor_lies_by_its_share_of_the_chord_duration)
{
    build(1, 1);
    Measure* m = measures[0];
    Segment* whole = m->findSegmentR(SegmentType::ChordRest, Fraction(0, 1));
    // Two half rests: chord-rest columns at 0 and 1/2, the bar line at 1.
    Rest* r0 = static_cast<Rest*>(whole->element(0));
    r0->setDurationType(DurationType::V_HALF);
    r0->setTicks(Fraction(1, 2));
    Segment* half = m->getSegmentR(SegmentType::ChordRest, Fraction(1, 2));
    Rest* r1 = Factory::createRest(half);
    r1->setTrack(0);
    r1->setDurationType(DurationType::V_HALF);
    r1->setTicks(Fraction(1, 2));
    half->add(r1);
    Segment* bar = m->getSegmentR(SegmentType::EndBarLine, Fraction(1, 1));
    // A system's first measure starts with a bar line of its own: only the one at the end of the
    // last column bounds it.
    Segment* begin = m->getSegmentR(SegmentType::BeginBarLine, Fraction(0, 1));
    // Two time-tick segments, each halfway through one of the half rests.
    Segment* t1 = m->getSegmentR(SegmentType::TimeTick, Fraction(1, 4));
    Segment* t2 = m->getSegmentR(SegmentType::TimeTick, Fraction(3, 4));
    // Ticks are recomputed after the segments are added, then the columns are placed at x 100, 300
    // and the end bar line at 500.
    m->computeTicks();
    whole->mutldata()->setPosX(100.0);
    half->mutldata()->setPosX(300.0);
    bar->mutldata()->setPosX(500.0);
    begin->mutldata()->setPosX(0.0);

    LayoutContext ctx(score.get());
    MeasureLayout::layoutTimeTickAnchors(m, ctx);
    // Traced: 1/4 is half of the first column's 1/2, so x = 100 + 0.5·(300−100) = 200; 3/4 is half
    // of the second, so x = 300 + 0.5·(500−300) = 400.
    EXPECT_DOUBLE_EQ(t1->x(), 200.0);  // halfway to the next chord-rest column
    EXPECT_DOUBLE_EQ(t2->x(), 400.0);  // halfway to the bar line
}

// ---------------------------------------------------------------------------
// Staff lines, measure numbers, segments
// ---------------------------------------------------------------------------

TEST_F(MeasureLayoutTests, partial_staff_lines_run_from_the_right_edge)
{
    build(1, 1);
    LayoutContext ctx(score.get());
    StaffLines* lines = measures[0]->staffLines(0);
    ASSERT_NE(lines, nullptr);
    const double sp = lines->spatium();
    MeasureLayout::layoutPartialWidth(lines, ctx, true, 20.0 * sp, 3.0);
    ASSERT_EQ(lines->lines().size(), 5u);
    for (const orva::LineF& l : lines->lines()) {
        EXPECT_DOUBLE_EQ(l.x1(), 17.0 * sp);
        EXPECT_DOUBLE_EQ(l.x2(), 20.0 * sp);
    }
    // The five lines are one space apart, 4 spaces from first to last, and the box keeps the full
    // 20-space width.
    EXPECT_DOUBLE_EQ(lines->lines()[4].y1() - lines->lines()[0].y1(), 4.0 * sp);
    EXPECT_DOUBLE_EQ(lines->ldata()->bbox().width(), 20.0 * sp);
}

TEST_F(MeasureLayoutTests, one_line_staff_box_grows_by_a_spatium_above_and_below)
{
    build(1, 1);
    score->staff(0)->setLines(Fraction(0, 1), 1);
    LayoutContext ctx(score.get());
    StaffLines* lines = measures[0]->staffLines(0);
    const double sp = lines->spatium();
    // A one-line staff: the box is the line width plus one space above and one below.
    MeasureLayout::layoutPartialWidth(lines, ctx, false, 10.0 * sp, 10.0);
    ASSERT_EQ(lines->lines().size(), 1u);
    const double lw = lines->lw();
    EXPECT_NEAR(lines->ldata()->bbox().height(), lw + 2.0 * sp, 1e-9);
}

TEST_F(MeasureLayoutTests, staff_lines_are_drawn_from_where_the_staff_places_its_music)
{
    // A one-line staff's box reaches two spaces above its line; the line itself lies where
    // notes, clefs and bar lines of the staff are placed, as the first line of any other staff.
    for (int n : { 1, 2, 3, 5 }) {
        SCOPED_TRACE(n);
        build(1, 1);
        score->staff(0)->setLines(Fraction(0, 1), n);
        layoutScore(score.get());
        const System* system = measures[0]->system();
        const StaffLines* lines = measures[0]->staffLines(0);
        ASSERT_TRUE(system && lines);
        ASSERT_EQ(lines->lines().size(), size_t(n));
        const double sp = lines->spatium();
        EXPECT_NEAR(lines->pagePos().y() + lines->lines().front().y1(), system->staffYpage(0), 1e-6 * sp);
        EXPECT_NEAR(lines->y1(), system->staffYpage(0) - system->y(), 1e-6 * sp);
    }
}

TEST_F(MeasureLayoutTests, measure_number_shows_the_number_plus_one_at_the_start_of_a_system)
{
    build(2, 2);
    LayoutContext ctx(score.get());
    // The cursor runs first so the measures have their numbers (0 and 1) before systems and number
    // layout.
    layoutAllMeasures(ctx);
    makeSystem({ measures[0], measures[1] });
    score->style().set(Sid::showMeasureNumberOne, true);
    for (Measure* m : measures) {
        MeasureLayout::layoutMeasureNumber(m, ctx);
    }
    // Shown on the first staff only, by the default placement above the system.
    ASSERT_NE(measures[0]->noText(0), nullptr);
    // With showMeasureNumberOne on, the first measure at the system's start shows its number plus
    // one, 1, as a generated text.
    EXPECT_EQ(measures[0]->noText(0)->xmlText(), u"1");
    EXPECT_TRUE(measures[0]->noText(0)->generated());
    EXPECT_EQ(measures[0]->noText(1), nullptr);
    EXPECT_EQ(measures[1]->noText(0), nullptr);
}

TEST_F(MeasureLayoutTests, staff_move_put_aside_for_a_hidden_staff_comes_back_when_it_is_shown)
{
    build(2, 1);
    Chord* chord = chordInsteadOfFirstRest();
    Segment* s = chord->segment();
    // The chord on the upper staff is moved one staff down, to the lower staff of the same part.
    chord->setStaffMove(1);

    Staff* lower = score->staff(1);
    lower->setFlag(ElementFlag::INVISIBLE, true);
    // Tracks 0 up to 2 * kVoices cover both staves. With the lower staff invisible the move is set
    // aside (read back as 0), and it comes back once the staff is visible again.
    SegmentLayout::checkStaffMoveValidity(*s, 0, 2 * kVoices);
    EXPECT_EQ(chord->staffMove(), 0);

    lower->setFlag(ElementFlag::INVISIBLE, false);
    SegmentLayout::checkStaffMoveValidity(*s, 0, 2 * kVoices);
    EXPECT_EQ(chord->staffMove(), 1);
}

TEST_F(MeasureLayoutTests, small_chords_and_grace_notes_take_the_style_magnifications)
{
    build(1, 1);
    Chord* chord = chordInsteadOfFirstRest();
    chord->setSmall(true);
    Segment* s = chord->segment();
    Chord* grace = Factory::createChord(s);
    grace->setNoteType(NoteType::ACCIACCATURA);
    grace->add(Factory::createNote(grace));
    chord->add(grace);

    LayoutContext ctx(score.get());
    SegmentLayout::setChordMag(score->staff(0), *s, 0, kVoices, ctx.conf());
    // A small chord takes magnification 0.7, and its grace note 0.7 × 0.7 = 0.49.
    EXPECT_NEAR(chord->ldata()->mag(), 0.7, 1e-9);
    EXPECT_NEAR(grace->ldata()->mag(), 0.49, 1e-9);

    // Only chord-rest segments are handled.
    Segment* end = measures[0]->getSegmentR(SegmentType::EndBarLine, Fraction(1, 1));
    // The call on the end bar line segment must return without touching anything.
    SegmentLayout::setChordMag(score->staff(0), *end, 0, kVoices, ctx.conf());
}

TEST_F(MeasureLayoutTests, free_range_of_a_missing_measure_or_segment_is_empty)
{
    build(1, 1);
    LayoutContext ctx(score.get());
    // Either a null measure or a null segment gives the range (0, 0).
    const auto none = std::make_pair(0.0, 0.0);
    EXPECT_EQ(MeasureLayout::getMeasureStartEndPos(nullptr, measures[0]->first(), 0, false, false, ctx), none);
    EXPECT_EQ(MeasureLayout::getMeasureStartEndPos(measures[0], nullptr, 0, false, false, ctx), none);
}

TEST_F(MeasureLayoutTests, after_graces_and_the_next_chords_before_graces_form_one_group_in_its_segment)
{
    build(1, 1);
    Measure* m = measures[0];
    // The measure rest is replaced by two half-note chords at 0 and 1/2. The first carries a grace
    // after it, the second an acciaccatura before it.
    Segment* s0 = m->findSegmentR(SegmentType::ChordRest, Fraction(0, 1));
    EngravingItem* rest = s0->element(0);
    s0->remove(rest);
    delete rest;
    Segment* s1 = m->getSegmentR(SegmentType::ChordRest, Fraction(1, 2));
    auto addChord = [](Segment* s, NoteType graceType) {
        Chord* chord = Factory::createChord(s);
        chord->setTrack(0);
        chord->setDurationType(DurationType::V_HALF);
        chord->setTicks(Fraction(1, 2));
        chord->add(Factory::createNote(chord));
        s->add(chord);
        Chord* grace = Factory::createChord(s);
        grace->setNoteType(graceType);
        grace->setDurationType(DurationType::V_EIGHTH);
        grace->add(Factory::createNote(grace));
        chord->add(grace);
        return std::make_pair(chord, grace);
    };
    const auto [first, afterGrace] = addChord(s0, NoteType::GRACE8_AFTER);
    const auto [second, beforeGrace] = addChord(s1, NoteType::ACCIACCATURA);

    LayoutContext ctx(score.get());
    layoutAllMeasures(ctx);
    // A second run, as when a line break is retried, must not duplicate the graces.
    for (int run = 0; run < 2; ++run) {
        MeasureLayout::updateGraceNotes(m, ctx);
        // The first segment's first slot stays empty; the group sits on the second segment with
        // the after-grace first, then the before-grace, and is attached to that segment.
        EXPECT_EQ(s0->preAppendedItems()[0], nullptr) << run;
        ASSERT_GT(s1->preAppendedItems().size(), 0u);
        EngravingItem* slot = s1->preAppendedItems()[0];
        ASSERT_TRUE(slot && slot->type() == ElementType::GRACE_NOTES_GROUP) << run;
        const GraceNotesGroup* group = static_cast<const GraceNotesGroup*>(slot);
        EXPECT_EQ(std::vector<Chord*>(group->begin(), group->end()), (std::vector<Chord*> { afterGrace, beforeGrace }))
            << run;
        EXPECT_EQ(group->appendedSegment(), s1);
    }
}

TEST_F(MeasureLayoutTests, attached_grace_notes_claim_room_on_their_own_staff_and_the_staff_they_are_moved_to)
{
    // The line is broken on the shapes that attaching grace notes leaves: a grace chord
    // moved to the other staff of its part claims the same room on both staves, placed as
    // on its own staff.
    struct Case {
        const char* label;
        int staffMove;
    };
    const Case cases[] = {
        { "grace chord on its own staff", 0 },
        { "grace chord moved to the staff below", 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        build(2, 1);
        Chord* chord = chordInsteadOfFirstRest();
        // A grace chord on the chord at tick 0, optionally moved to the lower staff of the
        // two-staff part.
        Chord* grace = Factory::createChord(chord->segment());
        grace->setNoteType(NoteType::ACCIACCATURA);
        grace->setDurationType(DurationType::V_EIGHTH);
        grace->add(Factory::createNote(grace));
        chord->add(grace);
        grace->setStaffMove(c.staffMove);

        LayoutContext ctx(score.get());
        layoutAllMeasures(ctx);
        MeasureLayout::updateGraceNotes(measures[0], ctx);

        const Segment* s = chord->segment();
        // Collects the staff shape rectangles of staffIdx that belong to the grace chord or to any
        // item under it, found by walking each element's parent chain.
        auto graceRects = [s, grace](staff_idx_t staffIdx) {
            std::vector<orva::RectF> rects;
            for (const ShapeElement& el : s->staffShape(staffIdx).elements()) {
                for (const EngravingItem* it = el.item(); it; it = it->parentItem()) {
                    if (it == grace) {
                        rects.push_back(el.rect());
                        break;
                    }
                }
            }
            return rects;
        };
        // ...and keeps it when the segment rebuilds its shapes, all staves in order or one alone.
        for (const char* rebuild : { "attached", "all staves", "own staff alone", "moved-to staff alone" }) {
            SCOPED_TRACE(rebuild);
            Segment* seg = chord->segment();
            // The rebuild name is a const char*, so it is compared as a std::string; comparing the
            // pointers would depend on how literals are stored.
            if (rebuild == std::string("all staves")) {
                seg->createShapes();
            } else if (rebuild == std::string("own staff alone")) {
                seg->createShape(0);
            } else if (rebuild == std::string("moved-to staff alone")) {
                seg->createShape(1);
            }
            const std::vector<orva::RectF> own = graceRects(0);
            EXPECT_FALSE(own.empty());
            if (c.staffMove) {
                // A moved grace chord must give the lower staff the same rectangles as its own
                // staff; an unmoved one gives the lower staff none.
                EXPECT_EQ(graceRects(1), own);
            } else {
                EXPECT_TRUE(graceRects(1).empty());
            }
        }
    }
}

// ---------------------------------------------------------------------------
// The piano score of the layout fixture
// ---------------------------------------------------------------------------

namespace {
class MeasureLayoutPianoTests : public layouttests::LayoutTestScore
{
protected:
    void SetUp() override
    {
        layouttests::PianoScoreSpec spec;
        spec.measures = 4;
        // A four-measure piano score from the shared fixture, with the measures collected in
        // order.
        score = makeScore(spec);
        for (Measure* m = score->firstMeasure(); m; m = m->nextMeasure()) {
            measures.push_back(m);
        }
    }

    //! Two systems of two measures each on one page, every staff shown.
    void makeSystems()
    {
        Page* page = Factory::createPage(score->rootItem());
        score->pages().push_back(page);
        for (int i = 0; i < 2; ++i) {
            // Two systems on one page, measures 0–1 in the first and 2–3 in the second.
            System* system = Factory::createSystem(page);
            score->systems().push_back(system);
            page->appendSystem(system);
            system->adjustStavesNumber(score->nstaves());
            system->appendMeasure(measures[size_t(i) * 2]);
            system->appendMeasure(measures[size_t(i) * 2 + 1]);
        }
    }

    // Lists the types of enabled segments in order, with consecutive segments of the same type
    // listed once.
    std::vector<SegmentType> enabledTypes(const Measure* m) const
    {
        std::vector<SegmentType> types;
        for (const Segment* s = m->first(); s; s = s->next()) {
            if (s->enabled() && (types.empty() || types.back() != s->segmentType())) {
                types.push_back(s->segmentType());
            }
        }
        return types;
    }

    std::unique_ptr<MasterScore> score;
    std::vector<Measure*> measures;
};
}

TEST_F(MeasureLayoutPianoTests, systems_start_with_clef_and_key_and_measures_end_with_bar_lines_in_segment_order)
{
    LayoutContext ctx(score.get());
    ctx.mutState().nextMeasure = score->first();
    MeasureLayout::getNextMeasure(ctx);
    while (ctx.state().curMeasure) {
        MeasureLayout::getNextMeasure(ctx);
    }
    makeSystems();
    for (size_t i = 0; i < measures.size(); ++i) {
        // Even indices start a system and get a header, the first-system flag only for measure 0.
        // Odd indices lose any header and end their system, which decides their end bar line.
        const bool firstInSystem = i % 2 == 0;
        if (firstInSystem) {
            MeasureLayout::addSystemHeader(measures[i], i == 0, ctx);
        } else {
            MeasureLayout::removeSystemHeader(measures[i]);
        }
        MeasureLayout::createEndBarLines(measures[i], !firstInSystem, ctx);
    }

    using ST = SegmentType;
    // The first measure keeps its time signature; the third, which starts the second system,
    // repeats only clef and key.
    EXPECT_EQ(enabledTypes(measures[0]),
              (std::vector<ST> { ST::BeginBarLine, ST::HeaderClef, ST::KeySig, ST::TimeSig, ST::ChordRest, ST::EndBarLine }));
    // The time signature stays in its measure; later systems repeat clef and key.
    EXPECT_EQ(enabledTypes(measures[2]),
              (std::vector<ST> { ST::BeginBarLine, ST::HeaderClef, ST::KeySig, ST::ChordRest, ST::EndBarLine }));
    EXPECT_EQ(enabledTypes(measures[1]), (std::vector<ST> { ST::ChordRest, ST::EndBarLine }));

    // The second system's header: generated clefs of both staves and the key in force.
    const Segment* clefs = measures[2]->findSegmentR(ST::HeaderClef, Fraction(0, 1));
    ASSERT_NE(clefs, nullptr);
    const Clef* treble = static_cast<const Clef*>(clefs->element(0));
    // Element 4 is read as the lower staff's header clef and key, next to element 0 for the upper
    // staff.
    const Clef* bass = static_cast<const Clef*>(clefs->element(4));
    ASSERT_TRUE(treble && bass);
    EXPECT_TRUE(treble->generated());
    EXPECT_EQ(treble->clefType(), ClefType::G);
    EXPECT_EQ(bass->clefType(), ClefType::F);
    const Segment* keys = measures[2]->findSegmentR(ST::KeySig, Fraction(0, 1));
    ASSERT_TRUE(keys && keys->element(4));
    EXPECT_EQ(static_cast<const KeySig*>(keys->element(4))->key(), Key::D);
    // The user's key signature of the first measure keeps its key.
    const Segment* firstKeys = measures[0]->findSegmentR(ST::KeySig, Fraction(0, 1));
    ASSERT_TRUE(firstKeys && firstKeys->element(0));
    EXPECT_FALSE(firstKeys->element(0)->generated());
    EXPECT_EQ(static_cast<const KeySig*>(firstKeys->element(0))->key(), Key::D);

    // The last measure ends in an END bar line, while the second, which ends only a system, has a
    // NORMAL one.
    EXPECT_EQ(static_cast<const BarLine*>(measures[3]->findSegmentR(ST::EndBarLine, Fraction(1, 1))->element(0))->barLineType(),
              BarLineType::END);
    EXPECT_EQ(static_cast<const BarLine*>(measures[1]->findSegmentR(ST::EndBarLine, Fraction(1, 1))->element(0))->barLineType(),
              BarLineType::NORMAL);
}

TEST_F(MeasureLayoutPianoTests, full_layout_gives_each_system_a_header_and_again_on_a_second_run)
{
    // Each measure must have a system, a header clef and header flag only when it begins that
    // system, and number i. The score must end with an END bar line.
    auto check = [this]() {
        ASSERT_FALSE(score->systems().empty());
        for (size_t i = 0; i < measures.size(); ++i) {
            const Measure* m = measures[i];
            SCOPED_TRACE(i);
            ASSERT_NE(m->system(), nullptr);
            const bool first = m->system()->firstMeasure() == m;
            const Segment* clefs = m->findSegmentR(SegmentType::HeaderClef, Fraction(0, 1));
            EXPECT_EQ(clefs && clefs->enabled(), first);
            EXPECT_EQ(m->header(), first);
            // Numbers run on through the systems.
            EXPECT_EQ(m->no(), int(i));
        }
        const Segment* end = measures.back()->findSegmentR(SegmentType::EndBarLine, Fraction(1, 1));
        ASSERT_TRUE(end && end->element(0));
        EXPECT_EQ(static_cast<const BarLine*>(end->element(0))->barLineType(), BarLineType::END);
    };
    // Laying out twice must give the same result, so a second run neither loses nor adds headers.
    layoutScore(score.get());
    check();
    layoutScore(score.get());
    check();
}
