// Spanners: time range, end tracks, segments and their pool, unmanaged time shifts, and what
// segments hand to their spanner.

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "engraving/dom/chord.h"
#include "engraving/dom/factory.h"
#include "engraving/editing/undo.h"
#include "engraving/dom/hairpin.h"
#include "engraving/dom/hairpinsegment.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/slur.h"
#include "engraving/dom/textline.h"
#include "engraving/dom/volta.h"
#include "engraving/rw/compat/dummyelement.h"

#include "engraving/dom/lyrics.h"
#include "engraving/dom/lyricsline.h"

#include "debuglog_testsupport.h"
#include "scoreops_testscore.h"
#include "item_testscore.h"

using namespace tes::engraving;

namespace {
// Spanners the tests create are put in owned, so they are freed in TearDown even when an assertion
// ends a test early.
class SpannerFixtureTests : public tests::ItemTestScoreFixture
{
protected:
    Hairpin* makeHairpin(int tick, int len)
    {
        // The hairpin is built on the fixture's segment. tick and len are raw ticks; here a
        // quarter is 480 and a bar is 1920.
        auto* h = new Hairpin(segment);
        h->setTrack(0);
        h->setTick(Fraction::fromTicks(tick));
        h->setTicks(Fraction::fromTicks(len));
        owned.emplace_back(h);
        return h;
    }

    System* dummySystem() const { return score->rootItem()->dummy()->system(); }

    void TearDown() override { owned.clear(); }

    std::vector<std::unique_ptr<Spanner> > owned;
};
}

TEST_F(SpannerFixtureTests, negative_length_is_reported_and_stored_as_its_absolute_value)
{
    Hairpin* h = makeHairpin(0, 480);
    // The recorder captures log output while it exists, so the failed-assertion message can be
    // checked.
    tes::engraving::testing::DebugLogRecorder log;
    // A negative length logs a failed assertion and is stored as its absolute value, 3/4.
    h->setTicks(Fraction(-3, 4));
    EXPECT_EQ(h->ticks(), Fraction(3, 4));
    EXPECT_TRUE(log.contains("ASSERT FAILED:    f.positive()    "));
}

TEST_F(SpannerFixtureTests, same_length_in_another_form_does_not_mark_the_map)
{
    Hairpin* h = makeHairpin(0, 480);
    // update() clears the dirty flag, so the checks below see only what setTicks does.
    score->spannerMap().update();
    ASSERT_FALSE(score->spannerMap().dirty());
    // 2/8 equals the existing 480 ticks, so the map stays clean; 1/2 is a real change and marks
    // the map dirty.
    h->setTicks(Fraction(2, 8));
    EXPECT_FALSE(score->spannerMap().dirty());
    h->setTicks(Fraction(1, 2));
    EXPECT_TRUE(score->spannerMap().dirty());
}

TEST_F(SpannerFixtureTests, end_before_start_reverses_the_spanner)
{
    // The hairpin starts at 1920 ticks with zero length.
    Hairpin* h = makeHairpin(1920, 0);
    tes::engraving::testing::DebugLogRecorder log;
    // An end at 2/4 (960) lies before the start, so the check is logged and the ends swap: the
    // start becomes 960, and the length becomes the 960 ticks up to 1920.
    h->setTick2(Fraction(2, 4));
    EXPECT_EQ(h->tick(), Fraction(2, 4));
    EXPECT_EQ(h->ticks(), Fraction(2, 4));
    EXPECT_TRUE(log.contains("f >= m_tick"));
}

TEST_F(SpannerFixtureTests, only_cross_staff_types_store_an_end_track)
{
    Hairpin* h = makeHairpin(0, 480);
    // For a hairpin, setting track2 to 9 is ignored, and both end-track reads return the start
    // track, 4.
    h->setTrack(4);
    h->setTrack2(9);
    EXPECT_EQ(h->track2(), 4u);
    EXPECT_EQ(h->effectiveTrack2(), 4u);

    auto slur = std::unique_ptr<Slur>(Factory::createSlur(segment));
    slur->setTrack(4);
    // A slur keeps nidx until its end track is set, and effectiveTrack2 falls back to the start
    // track.
    EXPECT_EQ(slur->track2(), orva::nidx);
    EXPECT_EQ(slur->effectiveTrack2(), 4u);
    slur->setTrack2(9);
    EXPECT_EQ(slur->track2(), 9u);
    EXPECT_EQ(slur->effectiveTrack2(), 9u);

    // The property clears the end element for every type but stores only for slurs.
    h->setEndElement(segment);
    h->setProperty(Pid::TRACK2, size_t(8));
    EXPECT_EQ(h->track2(), 4u);
    EXPECT_EQ(h->endElement(), nullptr);
}

TEST_F(SpannerFixtureTests, tick_property_moves_a_spanner_to_its_new_key_in_the_map)
{
    Hairpin* inMap = makeHairpin(0, 480);
    Hairpin* outside = makeHairpin(0, 480);
    // Only inMap goes into the spanner map. outside receives the same tick property to show that
    // the map holds nothing it was not given.
    score->spannerMap().addSpanner(inMap);

    inMap->setProperty(Pid::TICK, Fraction(1, 1));
    outside->setProperty(Pid::TICK, Fraction(1, 1));
    const auto& m = score->spannerMap().map();
    ASSERT_EQ(m.size(), 1u);
    // One bar of 1/1 is 1920 ticks, which becomes the new key.
    EXPECT_EQ(m.begin()->first, 1920);
    EXPECT_EQ(m.begin()->second, inMap);

    // setTick alone leaves the key but the trees follow.
    inMap->setTick(Fraction(2, 1));
    EXPECT_EQ(m.begin()->first, 1920);
    // findOverlapping at 3840, two bars, finds the spanner at its new tick even though the key is
    // still 1920.
    EXPECT_EQ(score->spannerMap().findOverlapping(3840, 3840).size(), 1u);
    EXPECT_TRUE(score->spannerMap().removeSpanner(inMap));
}

TEST_F(SpannerFixtureTests, unset_tick_asks_for_no_layout)
{
    auto h = std::make_unique<Hairpin>(segment);
    // A layout start tick of -1 means no layout request has been made yet.
    ASSERT_EQ(score->layoutStartTick(), Fraction(-1, 1));
    h->triggerLayout();
    // With no tick set, triggerLayout leaves the request at -1.
    EXPECT_EQ(score->layoutStartTick(), Fraction(-1, 1));
    h->setTick(Fraction(1, 4));
    h->setTicks(Fraction(1, 4));
    h->triggerLayout();
    // Once tick and length are set, the request starts at the spanner's tick, 1/4.
    EXPECT_EQ(score->layoutStartTick(), Fraction(1, 4));
}

// ---------------------------------------------------------------------------------------------
// Time inserted or removed under an unmanaged spanner
// ---------------------------------------------------------------------------------------------

TEST_F(SpannerFixtureTests, inserting_and_removing_time_shifts_an_unparented_spanner)
{
    struct Case {
        const char* name;
        int tick, len;       // the spanner
        int from, delta;     // the change
        int newTick, newLen; // expected
    };
    // Each row is a spanner from 960 to 1920. Inserting 480 at 1200 lengthens it to 1440. Removing
    // 960 from 480 covers 480 to 1440, so the start moves to 480 and the 480 ticks cut from the
    // inside leave a length of 480. Removing 960 from 1440 cuts off 1440 to 1920, leaving 480.
    const Case cases[] = {
        { "insert at the start moves it", 960, 960, 960, 480, 1440, 960 },
        { "insert at the end does not lengthen it", 960, 960, 1920, 480, 960, 960 },
        { "insert inside lengthens it", 960, 960, 1200, 480, 960, 1440 },
        { "insert before moves it", 960, 960, 0, 480, 1440, 960 },
        { "removal before moves it back", 960, 960, 0, -480, 480, 960 },
        { "removal over the start moves the start to the range start", 960, 960, 480, -960, 480, 480 },
        { "removal over the end cuts it", 960, 960, 1440, -960, 960, 480 },
        { "removal of the whole leaves it unchanged", 960, 960, 480, -1920, 960, 960 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Hairpin* h = makeHairpin(c.tick, c.len);
        // The shift is applied to a hairpin that has no parent.
        h->resetExplicitParent();
        h->insertTimeUnmanaged(Fraction::fromTicks(c.from), Fraction::fromTicks(c.delta));
        EXPECT_EQ(h->tick().ticks(), c.newTick);
        EXPECT_EQ(h->ticks().ticks(), c.newLen);
    }
}

// ---------------------------------------------------------------------------------------------
// Segments and their pool
// ---------------------------------------------------------------------------------------------

TEST_F(SpannerFixtureTests, fixup_takes_pooled_segments_first_and_returns_surplus_to_the_pool)
{
    Hairpin* h = makeHairpin(0, 1920);
    int made = 0;
    // create counts its calls so the test can tell newly made segments from reused ones.
    auto create = [&](System* sys) {
        ++made;
        return static_cast<SpannerSegment*>(h->createLineSegment(sys));
    };
    h->fixupSegments(2, create);
    ASSERT_EQ(h->nsegments(), 2u);
    SpannerSegment* pooled = h->backSegment();
    // Shrinking to one segment moves the back segment into the unused pool instead of deleting it.
    h->fixupSegments(1, create);
    ASSERT_EQ(h->unusedSegments().size(), 1u);
    EXPECT_EQ(h->unusedSegments().front(), pooled);

    made = 0;
    // Growing to three takes the pooled segment first, so only one new segment is made.
    h->fixupSegments(3, create);
    EXPECT_EQ(h->nsegments(), 3u);
    EXPECT_EQ(made, 1);
    // The reused segment takes the middle place, after the front segment that was kept.
    EXPECT_EQ(h->spannerSegments()[1], pooled);
    EXPECT_TRUE(h->unusedSegments().empty());

    // Shrinking to one again puts two segments in the pool, and the next growth to three reuses
    // both.
    h->fixupSegments(1, create);
    EXPECT_EQ(h->nsegments(), 1u);
    EXPECT_EQ(h->unusedSegments().size(), 2u);
    // A second pass over the same number of systems makes nothing new.
    made = 0;
    h->fixupSegments(3, create);
    EXPECT_EQ(made, 0);
}

TEST_F(SpannerFixtureTests, spanner_deletes_pooled_segments_it_still_holds)
{
    // Run under the address sanitizer: a leaked or doubly deleted segment fails here.
    auto* h = new Hairpin(segment);
    h->fixupSegments(3, [h](System* sys) { return static_cast<SpannerSegment*>(h->createLineSegment(sys)); });
    // Shrinking to zero pools all three segments; no creator is passed for this shrink.
    h->fixupSegments(0, nullptr);
    EXPECT_EQ(h->unusedSegments().size(), 3u);
    // Deleting the hairpin must free the three pooled segments it still holds.
    delete h;
}

TEST_F(SpannerFixtureTests, segment_settings_reach_the_spanner_and_every_segment)
{
    Hairpin* h = makeHairpin(0, 1920);
    h->fixupSegments(3, [h](System* sys) { return static_cast<SpannerSegment*>(h->createLineSegment(sys)); });
    SpannerSegment* middle = h->spannerSegments()[1];

    // Selecting one segment selects the spanner and each of its segments.
    middle->setSelected(true);
    EXPECT_TRUE(h->selected());
    for (SpannerSegment* s : h->spannerSegments()) {
        EXPECT_TRUE(s->selected());
    }

    // A colour set on the middle segment is read back from the spanner and from the front segment.
    middle->setProperty(Pid::COLOR, orva::Color(255, 0, 0));
    EXPECT_EQ(h->getProperty(Pid::COLOR).value<orva::Color>(), orva::Color(255, 0, 0));
    EXPECT_EQ(h->frontSegment()->getProperty(Pid::COLOR).value<orva::Color>(), orva::Color(255, 0, 0));

    // Hiding the middle segment hides the spanner and the back segment as well.
    middle->setVisible(false);
    EXPECT_FALSE(h->visible());
    EXPECT_FALSE(h->backSegment()->visible());
    // An invisible segment counts as changed by the user.
    EXPECT_TRUE(h->backSegment()->isUserModified());
}

TEST_F(SpannerFixtureTests, end_offset_alone_counts_as_user_change_only_when_offset_is_unstyled)
{
    Hairpin* h = makeHairpin(0, 1920);
    h->fixupSegments(1, [h](System* sys) { return static_cast<SpannerSegment*>(h->createLineSegment(sys)); });
    SpannerSegment* seg = h->frontSegment();
    // setOffset2 moves only the end point. While OFFSET is still styled, this does not count as a
    // user change.
    seg->setOffset2(orva::PointF(0.5, 0.0));
    ASSERT_TRUE(seg->isStyled(Pid::OFFSET));
    EXPECT_FALSE(seg->isUserModified());
    // After OFFSET is marked unstyled, the same end offset does count.
    seg->setPropertyFlags(Pid::OFFSET, PropertyFlags::UNSTYLED);
    EXPECT_TRUE(seg->isUserModified());
}

TEST_F(SpannerFixtureTests, end_point_ignores_non_finite_parts_and_end_offset_scales_with_the_spatium)
{
    Hairpin* h = makeHairpin(0, 1920);
    h->fixupSegments(1, [h](System* sys) { return static_cast<SpannerSegment*>(h->createLineSegment(sys)); });
    SpannerSegment* seg = h->frontSegment();
    // An infinite x is replaced by 0, while the finite y of 2.0 is kept.
    seg->setPos2(orva::PointF(std::numeric_limits<double>::infinity(), 2.0));
    EXPECT_EQ(seg->pos2(), orva::PointF(0.0, 2.0));

    seg->setOffset2(orva::PointF(3.0, 0.0));
    // The end offset of 3.0 is scaled by 2.0 / 1.5, giving 4.0.
    seg->spatiumChanged(1.5, 2.0);
    EXPECT_DOUBLE_EQ(seg->offset2().x(), 4.0);
}

TEST_F(SpannerFixtureTests, mime_data_of_a_segment_copies_the_whole_spanner_only_without_a_drag_offset)
{
    Hairpin* h = makeHairpin(0, 1920);
    h->fixupSegments(1, [h](System* sys) { return static_cast<SpannerSegment*>(h->createLineSegment(sys)); });
    SpannerSegment* seg = h->frontSegment();
    // The cast calls the hairpin's EngravingItem version. With a zero drag offset, the segment's
    // mime data equals the whole hairpin's.
    EXPECT_EQ(seg->mimeData(orva::PointF()), static_cast<EngravingItem*>(h)->mimeData(orva::PointF()));
    // A nonzero drag offset gives data that differs from the whole hairpin's.
    EXPECT_NE(seg->mimeData(orva::PointF(3.0, 0.0)), static_cast<EngravingItem*>(h)->mimeData(orva::PointF()));
}

TEST_F(SpannerFixtureTests, property_propagation_of_a_middle_segment_stays_on_the_segment)
{
    Hairpin* h = makeHairpin(0, 1920);
    h->fixupSegments(3, [h](System* sys) { return static_cast<SpannerSegment*>(h->createLineSegment(sys)); });
    // The linked clone also gets three segments. The fixture owns it, so it is freed with the
    // original.
    Hairpin* linked = static_cast<Hairpin*>(h->linkedClone());
    owned.emplace_back(linked);
    ASSERT_EQ(linked->nsegments(), 3u);
    // As layout types them on three systems.
    for (Hairpin* hp : { h, linked }) {
        hp->spannerSegments()[0]->setSpannerSegmentType(SpannerSegmentType::BEGIN);
        hp->spannerSegments()[1]->setSpannerSegmentType(SpannerSegmentType::MIDDLE);
        hp->spannerSegments()[2]->setSpannerSegmentType(SpannerSegmentType::END);
    }

    // The middle segment's propagation list holds only itself.
    EXPECT_EQ(h->spannerSegments()[1]->linkListForPropertyPropagation().size(), 1u);
    // The front segment's list holds itself and, second, the linked hairpin's front segment.
    const EngravingObjectList first = h->frontSegment()->linkListForPropertyPropagation();
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[1], linked->frontSegment());

    // Putting the linked hairpin on the other side of the staff from h removes its segment from
    // the list.
    linked->setPlacement(h->placeAbove() ? PlacementV::BELOW : PlacementV::ABOVE);
    EXPECT_EQ(h->frontSegment()->linkListForPropertyPropagation().size(), 1u);
}

TEST_F(SpannerFixtureTests, measure_anchored_spanner_ends_in_the_measure_holding_its_last_tick)
{
    const std::vector<Measure*> ms = tests::appendTestMeasures(score.get(), 3);
    Volta* v = new Volta(segment);
    owned.emplace_back(v);
    // The volta covers ticks 0 to 1920, so its last tick lies inside the first measure, even
    // though its end tick is where the second measure starts.
    v->setTick(Fraction(0, 1));
    v->setTicks(Fraction(1, 1));
    v->computeStartElement();
    v->computeEndElement();
    EXPECT_EQ(v->startMeasure(), ms[0]);
    EXPECT_EQ(v->endMeasure(), ms[0]);

    // At two bars, the last tick falls in the second measure.
    v->setTicks(Fraction(2, 1));
    v->computeEndElement();
    EXPECT_EQ(v->endMeasure(), ms[1]);
}

TEST_F(SpannerFixtureTests, palette_spanners_have_no_end_element)
{
    // Palette mode is on only for this test and is switched off again at its end.
    score->setPaletteMode(true);
    Hairpin* h = makeHairpin(0, 1920);
    h->setEndElement(segment);
    // In palette mode, computeEndElement clears the end element that was set just before.
    h->computeEndElement();
    EXPECT_EQ(h->endElement(), nullptr);
    score->setPaletteMode(false);
}

TEST_F(SpannerFixtureTests, time_inserted_under_unmanaged_spanners_is_undone_with_the_command)
{
    Hairpin* h = makeHairpin(960, 960);
    // The hairpin has no parent and is registered as unmanaged, which is what the score's
    // time-insertion command works on.
    h->resetExplicitParent();
    score->addUnmanagedSpanner(h);
    UndoStack* stack = score->undoStack();
    ASSERT_NE(stack, nullptr);
    // The command runs inside a macro, so a single undo and redo cover it.
    stack->beginMacro();
    // Inserting a quarter (480 ticks) at tick 0 moves the start from 960 to 1440.
    score->undo(new InsertTimeUnmanagedSpanner(score.get(), Fraction(0, 1), Fraction(1, 4)));
    stack->endMacro();
    EXPECT_EQ(h->tick(), Fraction::fromTicks(1440));

    stack->undo(nullptr);
    EXPECT_EQ(h->tick(), Fraction::fromTicks(960));
    stack->redo(nullptr);
    EXPECT_EQ(h->tick(), Fraction::fromTicks(1440));
    // The hairpin is unregistered before the fixture frees it.
    score->removeUnmanagedSpanner(h);
}

TEST_F(SpannerFixtureTests, changing_start_and_end_elements_is_undoable)
{
    Hairpin* h = makeHairpin(0, 1920);
    EngravingItem* oldStart = dummy->chord();
    h->setStartElement(oldStart);
    h->setEndElement(nullptr);
    UndoStack* stack = score->undoStack();
    stack->beginMacro();
    // Both ends are set to the fixture's segment through the undo stack. A single undo restores
    // the old chord as the start and null as the end.
    score->undoChangeSpannerElements(h, segment, segment);
    stack->endMacro();
    EXPECT_EQ(h->startElement(), segment);
    EXPECT_EQ(h->endElement(), segment);
    stack->undo(nullptr);
    EXPECT_EQ(h->startElement(), oldStart);
    EXPECT_EQ(h->endElement(), nullptr);
}

namespace {
class LyricsLineChordsTests : public scoreopstest::ScoreOpsFixture
{
protected:
    // A lyric on the first chord with a melisma line to the third; the chords list the line.
    LyricsLine* lyricWithLine(Lyrics*& lyric)
    {
        build({ 1 }, 1);
        Chord* a = static_cast<Chord*>(cr(0, 0, 0));
        Chord* b = static_cast<Chord*>(cr(0, 2, 0));
        lyric = Factory::createLyrics(a);
        lyric->setTrack(0);
        a->add(lyric);
        LyricsLine* line = Factory::createLyricsLine(lyric);
        line->setTrack(0);
        line->setTick(a->tick());
        // The chords are at beats 0 and 2, so the length is two quarters, 960 ticks.
        line->setTicks(b->tick() - a->tick());
        lyric->add(line);
        line->setStartElement(a);
        line->setEndElement(b);
        // The line is listed in the start chord's starting spanners and the end chord's ending
        // spanners by hand, as score code would list it.
        a->startingSpanners().insert(line);
        b->endingSpanners().insert(line);
        return line;
    }
};
}

TEST_F(LyricsLineChordsTests, removing_a_lyrics_line_takes_it_out_of_both_chords_lists)
{
    Lyrics* lyric = nullptr;
    LyricsLine* line = lyricWithLine(lyric);
    Chord* a = static_cast<Chord*>(cr(0, 0, 0));
    Chord* b = static_cast<Chord*>(cr(0, 2, 0));
    // removeUnmanaged takes the line out of both chords' lists and detaches it from the lyric.
    line->removeUnmanaged();
    EXPECT_FALSE(a->startingSpanners().count(line));
    EXPECT_FALSE(b->endingSpanners().count(line));
    // The lyric has let go of it: the caller frees it.
    EXPECT_EQ(lyric->separator(), nullptr);
    delete line;
}

namespace {
class SpannerScoreTests : public scoreopstest::ScoreOpsFixture
{
};
}

TEST_F(SpannerScoreTests, a_slur_added_with_its_chords_already_set_is_listed_by_them_also_after_a_remove_and_readd)
{
    // The slur command and the undo of a removal give a slur its chords before the score adds it:
    // the chords must list it all the same, or layout never sees which chords start slurs.
    build({ 1 }, 1);
    Chord* a = static_cast<Chord*>(cr(0, 0, 0));
    Chord* b = static_cast<Chord*>(cr(0, 2, 0));
    // The slur gets its ticks and chords before addSpanner, so the test checks that adding it
    // still lists it in both chords.
    Slur* slur = Factory::createSlur(score->rootItem()->dummy());
    slur->setTrack(0);
    slur->setTrack2(0);
    slur->setTick(a->tick());
    slur->setTick2(b->tick());
    slur->setStartElement(a);
    slur->setEndElement(b);
    // The second pass adds the slur again after a removal, which is the path an undone removal
    // takes.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "added" : "removed and added again");
        score->addSpanner(slur);
        EXPECT_EQ(slur->startElement(), a);
        EXPECT_EQ(slur->endElement(), b);
        EXPECT_TRUE(a->startingSpanners().count(slur));
        EXPECT_TRUE(b->endingSpanners().count(slur));
        score->removeSpanner(slur);
        EXPECT_FALSE(a->startingSpanners().count(slur));
        EXPECT_FALSE(b->endingSpanners().count(slur));
    }
    // The second pass ends with the slur removed, so the test frees it.
    delete slur;
}

TEST_F(SpannerScoreTests, a_line_starting_between_chords_gets_an_anchor_placed_at_its_tick)
{
    // No chord starts on the second eighth: the line makes a time-tick anchor there, placed at
    // once between the chords around it, where the line then begins.
    build({ 1 }, 1);
    // Beat 0's segment is put at x 10 and beat 1's at x 30.
    crSegment(0, 0)->mutldata()->setPosX(10.0);
    crSegment(0, 1)->mutldata()->setPosX(30.0);
    Hairpin* h = Factory::createHairpin(score->rootItem()->dummy());
    h->setTrack(0);
    h->setTick(Fraction(1, 8));
    h->setTicks(Fraction(3, 8));
    Segment* start = h->startSegment();
    ASSERT_NE(start, nullptr);
    EXPECT_TRUE(start->isType(SegmentType::TimeTick));
    EXPECT_EQ(start->tick(), Fraction(1, 8));
    ASSERT_NE(start->element(0), nullptr);
    EXPECT_EQ(start->element(0)->type(), ElementType::TIME_TICK_ANCHOR);
    // Tick 1/8 lies halfway between beat 0 and beat 1, so the anchor is placed halfway between 10
    // and 30, at 20.
    EXPECT_DOUBLE_EQ(start->x(), 20.0);
    // Asked again, the anchor is found, not made a second time.
    EXPECT_EQ(h->startSegment(), start);
    delete h;
}

TEST_F(SpannerFixtureTests, a_readers_check_per_measure_reaches_every_spanner_that_ends_at_or_after_the_measure)
{
    // Eight 4/4 measures; the check starts at the last measure, as a reader's check after
    // appending it does. A spanner that ends after the score is cut back to its end, however
    // long ago it starts and whatever happened to it after it was filed; one that ends before
    // the measure is left alone.
    const std::vector<Measure*> ms = tests::appendTestMeasures(score.get(), 8);
    // A 4/4 bar is 1920 ticks, so eight bars end at 15360.
    const int bar = 1920;
    const int end = 8 * bar;
    struct Case {
        const char* what;
        int filedTick;
        int filedTicks;
        std::function<void(Spanner*)> change;
        int tick;
        int ticks;
    };
    // Each row is cut back to the score's end. The row moved to bar 4 (7680) keeps 15360 − 7680 =
    // 7680; the row lengthened from bar 1 keeps 15360 − 1920 = 13440; the row starting at bar 7
    // keeps one bar.
    const Case cases[] = {
        { "long, from the first measure", 0, 20 * bar, [](Spanner*) {}, 0, end },
        { "moved after it was filed", 0, 5 * bar, [bar](Spanner* v) { v->setTick(Fraction::fromTicks(4 * bar)); },
          4 * bar, end - 4 * bar },
        { "lengthened after it was filed", bar, bar, [bar](Spanner* v) { v->setTicks(Fraction::fromTicks(30 * bar)); },
          bar, end - bar },
        { "starts in the checked measure", 7 * bar, 3 * bar, [](Spanner*) {}, 7 * bar, bar },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each volta is added to the spanner map as a reader would file it, and the fixture owns
        // it.
        auto volta = [this](int tick, int len) {
            auto* v = new Volta(segment);
            owned.emplace_back(v);
            v->setTrack(0);
            v->setTick(Fraction::fromTicks(tick));
            v->setTicks(Fraction::fromTicks(len));
            score->spannerMap().addSpanner(v);
            return v;
        };
        // early covers only the first bar and ends before the checked measure, so it must keep its
        // one-bar length.
        Volta* early = volta(0, bar);
        Volta* v = volta(c.filedTick, c.filedTicks);
        c.change(v);
        // Twice: the first check may walk everything, the second starts where the reach allows.
        for (int pass = 0; pass < 2; ++pass) {
            // The check covers the last measure, from bar 7 to the score's end.
            score->checkSpanner(Fraction::fromTicks(7 * bar), Fraction::fromTicks(end), false);
            EXPECT_EQ(v->tick().ticks(), c.tick);
            EXPECT_EQ(v->ticks().ticks(), c.ticks);
            // After being cut back, each row ends in the last measure.
            EXPECT_EQ(v->endMeasure(), ms[7]);
            EXPECT_EQ(early->ticks().ticks(), bar);
        }
        // Both voltas are taken out of the map, so the next row does not see them.
        score->spannerMap().removeSpanner(v);
        score->spannerMap().removeSpanner(early);
    }
}
