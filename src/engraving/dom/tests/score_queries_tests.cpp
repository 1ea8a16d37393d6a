/*
 * Tests of Score's read-only queries and small setters: score lists, unique staves, spanner start
 * and end lookup, keys, properties, staff and part lookup, system-object staves, text-style names,
 * style overlaying, system dividers and visibility counts. ScoreQueriesTests builds two parts of
 * two and one staves over two measures, and keeps the slurs it adds alive in its own vector.
 * ScoreLayoutRangeTests registers a recording renderer in a fresh IoC context bound to the test
 * score, so each doLayoutRange call can be checked by the range it passes on. The remaining tests
 * cover spatium fitting, durations with repeats, insertTime moving keys and automation, and
 * checkHasMeasures.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "global/modularity/ioc.h"

#include "engraving/automation/iautomation.h"

#include "engraving/dom/excerpt.h"
#include "engraving/dom/key.h"
#include "engraving/dom/page.h"
#include "engraving/dom/slur.h"
#include "engraving/dom/spanner.h"
#include "engraving/dom/system.h"
#include "engraving/dom/systemdivider.h"
#include "engraving/rendering/iscorerenderer.h"
#include "engraving/style/defaultstyle.h"
#include "engraving/style/style.h"

#include "debuglog_testsupport.h"
#include "scoreops_testscore.h"

using namespace tes::engraving;

// ---------------------------------------------------------------------------
// Scores, staves and spanners
// ---------------------------------------------------------------------------

class ScoreQueriesTests : public scoreopstest::ScoreOpsFixture
{
protected:
    void SetUp() override { build({ 2, 1 }, 2); }

    // The slur is registered in the score's spanner map, and the fixture's vector keeps it alive
    // for the rest of the test.
    Slur* addSlur(const Fraction& tick, const Fraction& len, track_idx_t track)
    {
        Slur* slur = Factory::createSlur(score->rootItem()->dummy());
        slur->setTick(tick);
        slur->setTicks(len);
        slur->setTrack(track);
        score->spannerMap().addSpanner(slur);
        slurs.emplace_back(slur);
        return slur;
    }

    std::vector<std::unique_ptr<Slur> > slurs;
};

TEST_F(ScoreQueriesTests, score_list_holds_the_master_and_the_part_scores_that_exist)
{
    // Only the first excerpt gets a score. The second one has none and must not appear in the
    // list.
    Excerpt* withScore = new Excerpt(score.get());
    withScore->setExcerptScore(score->createPartScore());
    score->addExcerpt(withScore);
    score->addExcerpt(new Excerpt(score.get()));

    const std::vector<Score*> list = score->scoreList();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0], score.get());
    EXPECT_EQ(list[1], withScore->excerptScore());
    // A part score answers with the same list as its master.
    EXPECT_EQ(withScore->excerptScore()->scoreList(), list);
}

TEST_F(ScoreQueriesTests, a_linked_copy_of_a_listed_staff_is_not_unique)
{
    // Staff 2 (the second part's staff) becomes a linked copy of staff 0, so only the first part's
    // staves remain unique.
    score->staff(2)->linkTo(score->staff(0));
    const std::vector<staff_idx_t> unique = score->uniqueStaves();
    EXPECT_EQ(unique, (std::vector<staff_idx_t> { 0, 1 }));
}

TEST_F(ScoreQueriesTests, a_spanner_starts_and_ends_only_in_its_own_track)
{
    // Track 4 is staff 1, voice 0. The slur covers ticks 480 to 1440 (480 + 960) at 1920 ticks per
    // whole note.
    addSlur(Fraction(480, 1920), Fraction(960, 1920), 4);

    struct Case {
        Fraction tick;
        track_idx_t track;
        bool expected;
    };
    // The start and end ticks match on track 4. The middle tick and the same start tick on track 0
    // do not.
    const Case cases[] = {
        { Fraction(480, 1920), 4, true },
        { Fraction(1440, 1920), 4, true },
        { Fraction(960, 1920), 4, false },
        { Fraction(480, 1920), 0, false },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(score->isSpannerStartEnd(c.tick, c.track), c.expected) << c.tick.ticks() << " track " << c.track;
    }
    EXPECT_EQ(score->spannerList().size(), 1u);
}

TEST_F(ScoreQueriesTests, an_unmanaged_spanner_is_kept_once)
{
    Slur* slur = addSlur(Fraction(0, 1), Fraction(1, 4), 0);
    // Adding the same spanner twice must leave one entry. The second remove must do nothing
    // harmful.
    score->addUnmanagedSpanner(slur);
    score->addUnmanagedSpanner(slur);
    EXPECT_EQ(score->unmanagedSpanners().size(), 1u);
    score->removeUnmanagedSpanner(slur);
    score->removeUnmanagedSpanner(slur);
    EXPECT_TRUE(score->unmanagedSpanners().empty());
}

TEST_F(ScoreQueriesTests, the_key_is_the_first_pitched_staffs_concert_key)
{
    // The key is written to staff 0, the first pitched staff.
    KeySigEvent eflat;
    eflat.setConcertKey(Key::E_B);
    eflat.setKey(Key::E_B);
    eflat.setMode(KeyMode::MAJOR);
    score->staff(0)->setKey(Fraction(0, 1), eflat);
    EXPECT_EQ(score->keysig(), Key::E_B);

    // With staff 0 in mode NONE, the query moves on to staff 1.
    KeySigEvent atonal = eflat;
    atonal.setMode(KeyMode::NONE);
    score->staff(0)->setKey(Fraction(0, 1), atonal);
    score->staff(1)->setKey(Fraction(0, 1), eflat);
    EXPECT_EQ(score->keysig(), Key::E_B) << "an atonal staff is passed over";

    // Once every staff is percussion, no staff supplies a key and the result is C.
    for (Staff* st : score->staves()) {
        st->staffType(Fraction(0, 1))->setGroup(StaffGroup::PERCUSSION);
    }
    EXPECT_EQ(score->keysig(), Key::C) << "percussion staves have no key";
}

// ---------------------------------------------------------------------------
// Properties, style and lookups
// ---------------------------------------------------------------------------

TEST_F(ScoreQueriesTests, setting_a_property_reports_success_and_asks_for_full_layout)
{
    // Score itself has no COLOR value or default, yet setProperty still returns true and asks for
    // a full layout.
    EXPECT_FALSE(score->getProperty(Pid::COLOR).isValid());
    EXPECT_FALSE(score->propertyDefault(Pid::COLOR).isValid());
    EXPECT_TRUE(score->setProperty(Pid::COLOR, PropertyValue(1)));
    EXPECT_TRUE(score->layoutAllRequested());
}

TEST_F(ScoreQueriesTests, a_staff_of_another_score_has_the_staff_count_as_index)
{
    // A staff appended to a different score. The query returns this score's staff count (3) for a
    // staff it does not hold.
    auto otherScore = std::make_unique<MasterScore>();
    Part* part = new Part(otherScore.get());
    otherScore->appendPart(part);
    Staff* foreign = Factory::createStaff(part);
    part->appendStaff(foreign);
    otherScore->appendStaff(foreign);

    EXPECT_EQ(score->staffIdx(score->staff(1)), 1u);
    EXPECT_EQ(score->staffIdx(foreign), 3u);
    // Parts get explicit ids so that one lookup hits and one misses.
    score->parts()[0]->setId(orva::ID(11));
    score->parts()[1]->setId(orva::ID(12));
    EXPECT_EQ(score->partById(orva::ID(12)), score->parts()[1]);
    EXPECT_EQ(score->partById(orva::ID(13)), nullptr);
}

TEST_F(ScoreQueriesTests, system_object_staves_follow_the_top_staff_and_lose_every_copy)
{
    // Staff 2 is added twice and then removed once. The result shows that removal drops every
    // copy, and that the top staff 0 is put in front of the remaining staff 1.
    score->addSystemObjectStaff(score->staff(2));
    score->addSystemObjectStaff(score->staff(1));
    score->addSystemObjectStaff(score->staff(2));
    score->removeSystemObjectStaff(score->staff(2));
    EXPECT_EQ(score->systemObjectStavesWithTopStaff(), (std::vector<Staff*> { score->staff(0), score->staff(1) }));

    MasterScore empty;
    // A score with no staves has no top staff to add, so only the registered staff is returned.
    empty.addSystemObjectStaff(score->staff(1));
    EXPECT_EQ(empty.systemObjectStavesWithTopStaff(), (std::vector<Staff*> { score->staff(1) }));
}

TEST_F(ScoreQueriesTests, staff_sets_come_from_the_parts_a_track_range_touches)
{
    // Tracks 0–3 are staff 0, so the whole first part (staves 0 and 1) is returned. Tracks 4–9
    // reach staff 1 and staff 2 (track 8), so both parts are returned. The filter then drops staff
    // 1. Tracks 40–50 lie beyond every staff.
    EXPECT_EQ(score->staffIdxSetFromRange(0, 3), (std::set<staff_idx_t> { 0, 1 }));
    EXPECT_EQ(score->staffIdxSetFromRange(4, 9), (std::set<staff_idx_t> { 0, 1, 2 }));
    EXPECT_EQ(score->staffIdxSetFromRange(4, 9, [](const Staff& s) { return s.idx() != 1; }),
              (std::set<staff_idx_t> { 0, 2 }));
    EXPECT_TRUE(score->staffIdxSetFromRange(40, 50).empty());
}

TEST_F(ScoreQueriesTests, user_text_styles_are_named_by_the_style_or_by_their_number)
{
    // With no name in the style, the name falls back to the style's number.
    EXPECT_EQ(score->getTextStyleUserName(TextStyleType::USER3).str, orva::String(u"User-3"));
    score->style().set(Sid::user3Name, PropertyValue(orva::String(u"Cues")));
    const orva::TranslatableString named = score->getTextStyleUserName(TextStyleType::USER3);
    EXPECT_EQ(named.str, orva::String(u"Cues"));
    // A name taken from the style carries no translation context.
    EXPECT_EQ(named.context, nullptr);
}

TEST_F(ScoreQueriesTests, overlapping_with_the_default_style_changes_nothing)
{
    score->style().set(Sid::user3Name, PropertyValue(orva::String(u"Cues")));
    // With the overlap flag, setting the default style keeps values already changed in the score.
    score->setStyle(DefaultStyle::defaultStyle(), true);
    EXPECT_EQ(score->style().value(Sid::user3Name).value<orva::String>(), orva::String(u"Cues"));

    MStyle other = DefaultStyle::defaultStyle();
    other.set(Sid::user4Name, PropertyValue(orva::String(u"Lead")));
    // Overlapping a style that differs from the default takes its changes and still keeps the
    // score's earlier ones.
    score->setStyle(other, true);
    EXPECT_EQ(score->style().value(Sid::user3Name).value<orva::String>(), orva::String(u"Cues"));
    EXPECT_EQ(score->style().value(Sid::user4Name).value<orva::String>(), orva::String(u"Lead"));

    // Without the overlap flag, the default style replaces the score's own settings, so the Cues
    // name is gone.
    score->setStyle(DefaultStyle::defaultStyle(), false);
    EXPECT_TRUE(score->style().value(Sid::user3Name).value<orva::String>().empty());
}

TEST_F(ScoreQueriesTests, system_dividers_are_kept_per_staff_and_side)
{
    EXPECT_EQ(score->systemDivider(0, 0), nullptr);
    // The unique_ptr owns the divider for the test. The score only gets the pointer.
    SystemDivider* left = new SystemDivider(score->rootItem()->dummy()->system());
    std::unique_ptr<SystemDivider> owner(left);
    score->addSystemDivider(1, left);
    EXPECT_EQ(score->systemDivider(1, left->dividerType()), left);
    // Dividers are stored per staff and per type. The other type (1 − type) and an out-of-range
    // type 7 both give null.
    EXPECT_EQ(score->systemDivider(1, 1 - left->dividerType()), nullptr);
    EXPECT_EQ(score->systemDivider(1, 7), nullptr);
}

TEST_F(ScoreQueriesTests, shown_parts_and_staves_are_counted)
{
    EXPECT_EQ(score->visiblePartCount(), 2u);
    EXPECT_EQ(score->visibleStavesCount(), 3u);
    // Hiding the first part leaves one visible part. The staff count is checked only to drop below
    // three.
    score->parts()[0]->setShow(false);
    score->staff(2)->setHidden(true);
    EXPECT_EQ(score->visiblePartCount(), 1u);
    EXPECT_LT(score->visibleStavesCount(), 3u);
}

// ---------------------------------------------------------------------------
// Layout range
// ---------------------------------------------------------------------------

namespace {
// Records each start/end pair passed to layoutScore. The vector is mutable because the overridden
// method is const.
struct RecordingRenderer : public rendering::IScoreRenderer {
    mutable std::vector<std::pair<Fraction, Fraction> > calls;
    void layoutScore(Score*, const Fraction& st, const Fraction& et) const override { calls.emplace_back(st, et); }
};
}

class ScoreLayoutRangeTests : public ScoreQueriesTests
{
protected:
    void SetUp() override
    {
        ScoreQueriesTests::SetUp();
        // A context of this test's own, so the renderer is found for this score only.
        static int s_nextContext = 7000;
        auto ctx = std::make_shared<ivra::modularity::Context>();
        ctx->id = ++s_nextContext;
        renderer = new RecordingRenderer();
        ivra::modularity::ioc(ctx)->registerExport<rendering::IScoreRenderer>("engraving_tests", renderer);
        score->setIocContext(ctx);
    }

    RecordingRenderer* renderer = nullptr;
};

TEST_F(ScoreLayoutRangeTests, overlapping_spanners_widen_the_range_unless_their_staff_is_hidden)
{
    // With no spanners, the range reaches the renderer unchanged: 1/1 to 3/2.
    score->doLayoutRange(Fraction(1, 1), Fraction(3, 2));
    // This slur runs from 1/2 to 2/1 (1/2 + 3/2) and overlaps the range, so the second call is
    // widened to 1/2..2/1.
    addSlur(Fraction(1, 2), Fraction(3, 2), 0);
    score->doLayoutRange(Fraction(1, 1), Fraction(3, 2));
    // This slur is on track 8 (staff 2), spans 1/4 to 13/4 and would widen the range further.
    // Because staff 2 is made invisible, the third call matches the second.
    Slur* hidden = addSlur(Fraction(1, 4), Fraction(3, 1), 8);
    score->staff(2)->setFlag(ElementFlag::INVISIBLE, true);
    score->doLayoutRange(Fraction(1, 1), Fraction(3, 2));
    (void)hidden;

    ASSERT_EQ(renderer->calls.size(), 3u);
    EXPECT_EQ(renderer->calls[0], std::make_pair(Fraction(1, 1), Fraction(3, 2)));
    EXPECT_EQ(renderer->calls[1], std::make_pair(Fraction(1, 2), Fraction(2, 1)));
    EXPECT_EQ(renderer->calls[2], std::make_pair(Fraction(1, 2), Fraction(2, 1)));
}

TEST_F(ScoreLayoutRangeTests, an_open_end_is_never_closed_by_a_spanner)
{
    addSlur(Fraction(1, 2), Fraction(3, 2), 0);
    // An end of −1 stands for an open end. The slur moves the start back to 1/2 but leaves the end
    // open.
    score->doLayoutRange(Fraction(1, 1), Fraction(-1, 1));
    score->doLayoutRange(Fraction(0, 1), Fraction(-1, 1));
    ASSERT_EQ(renderer->calls.size(), 2u);
    EXPECT_EQ(renderer->calls[0].second, Fraction(-1, 1));
    EXPECT_EQ(renderer->calls[1], std::make_pair(Fraction(0, 1), Fraction(-1, 1)));
}

TEST_F(ScoreQueriesTests, the_staff_size_is_fitted_to_the_page_within_its_limits)
{
    // Each case sets the page height in inches and checks whether autoUpdateSpatium rewrites the
    // spatium, and to what.
    struct Case {
        double pageHeightInches;
        bool changes;
        double spatium;
    };
    // Three staves, margins of zero: s = round(10 * h_mm * 4 / 30) / 10 quarter-millimetres.
    const Case cases[] = {
        { 10.0, false, 0.0 },                       // far above 7
        { 7.0 * 30.0 / 4.0 / 25.4, true, 7.0 },     // exactly 7
        { 1.4 * 30.0 / 4.0 / 25.4, true, 2.0 },     // 1.4 is raised to 2
    };
    // Every case resets the margins, the height and a spatium of 1.0, so an unchanged spatium can
    // be recognised.
    for (const Case& c : cases) {
        score->style().set(Sid::pageOddTopMargin, PropertyValue(0.0));
        score->style().set(Sid::pageOddBottomMargin, PropertyValue(0.0));
        score->style().set(Sid::pageHeight, PropertyValue(c.pageHeightInches));
        score->style().set(Sid::spatium, PropertyValue(1.0));
        // For the 10-inch page, 254 mm × 4 / 30 ≈ 33.9 is far above 7, so the spatium stays at
        // 1.0.
        score->autoUpdateSpatium();
        const double sp = score->style().value(Sid::spatium).value<double>();
        if (c.changes) {
            // The expected value converts s quarter-millimetres into style units, at 0.25 mm each
            // and 1200 units per 25.4 mm.
            EXPECT_NEAR(sp, c.spatium * 0.25 * 1200.0 / 25.4, 1e-9) << c.pageHeightInches;
        } else {
            EXPECT_DOUBLE_EQ(sp, 1.0) << c.pageHeightInches;
        }
    }
    // A score with no staves or measures must keep its spatium.
    MasterScore empty;
    const double before = empty.style().value(Sid::spatium).value<double>();
    empty.autoUpdateSpatium();
    EXPECT_DOUBLE_EQ(empty.style().value(Sid::spatium).value<double>(), before);
}

TEST_F(ScoreQueriesTests, a_part_score_is_named_by_its_excerpt)
{
    // The excerpt and its part score are linked both ways before the part's name is read.
    Excerpt* ex = new Excerpt(score.get());
    ex->setName(u"Violin");
    score->addExcerpt(ex);
    Score* part = score->createPartScore();
    ex->setExcerptScore(part);
    part->setExcerpt(ex);

    EXPECT_EQ(part->name(), orva::String(u"Violin"));
    // The cast calls Score's name() on the master, which has no excerpt and so no excerpt name.
    EXPECT_TRUE(static_cast<Score*>(score.get())->name().empty());
}

TEST_F(ScoreQueriesTests, a_repeat_played_twice_doubles_the_playing_time)
{
    // Two 4/4 measures at the default two beats per second: four seconds.
    EXPECT_EQ(score->durationWithoutRepeats(), 4);
    EXPECT_EQ(score->duration(), 4);

    // The repeat end on the last measure with a count of 2 plays both measures twice: four
    // measures of two seconds each, 8 in all. setPlaylistDirty lets duration() see the change,
    // while durationWithoutRepeats stays at 4.
    measure(1)->setRepeatEnd(true);
    measure(1)->setRepeatCount(2);
    score->setPlaylistDirty();
    EXPECT_EQ(score->durationWithoutRepeats(), 4);
    EXPECT_EQ(score->duration(), 8);
}

TEST_F(ScoreQueriesTests, inserted_time_moves_the_staves_keys_and_clefs)
{
    // The score now has four measures, starting at ticks 0, 1920, 3840 and 5760.
    appendMeasure(true);
    appendMeasure(true);
    KeySigEvent g;
    g.setConcertKey(Key::G);
    Staff* st = score->staff(0);
    st->setKey(Fraction(1, 1), g);

    // Inserting a whole measure at 1/1 moves the G key from tick 1920 to 3840. Tick 3000 therefore
    // still falls under the key at 0.
    score->insertTime(Fraction(1, 1), Fraction(1, 1));
    EXPECT_EQ(st->keyList()->currentKeyTick(3000), 0);
    EXPECT_EQ(st->keyList()->currentKeyTick(3840), 3840);
    EXPECT_EQ(st->key(Fraction(2, 1)), Key::G);

    // Removing a whole note (-1/1, a length and not the tick -1) drops a key inside it.
    KeySigEvent d;
    d.setConcertKey(Key::D);
    st->setKey(Fraction(5, 4), d);
    // This removes ticks 1920–3840 again. D at 2400 (5/4) lies inside that stretch and is dropped,
    // and G moves back from 3840 to 1920.
    score->insertTime(Fraction(1, 1), Fraction(-1, 1));
    EXPECT_EQ(st->keyList()->currentKeyTick(1920), 1920);
    EXPECT_EQ(st->key(Fraction(1, 1)), Key::G);
    EXPECT_EQ(st->key(Fraction(1, 4)), Key::C);
}

TEST_F(ScoreQueriesTests, inserted_or_removed_time_moves_the_master_scores_automation_from_the_tick_on)
{
    appendMeasure(true);
    appendMeasure(true);
    score->setUpTempoMap();
    // The automation is read from the master score and checked to exist before points are added.
    IAutomation* curves = score->automation();
    ASSERT_NE(curves, nullptr);
    const AutomationCurveKey key { AutomationType::Dynamics, score->staff(0)->id(), std::nullopt };
    // The points at 0, 1920, 2880 and 3840 each store their tick as their value.
    for (int tick : { 0, 1920, 2880, 3840 }) {
        AutomationPoint point;
        point.inValue = point.outValue = double(tick);
        curves->addPoint(key, tick, point);
    }
    // Collects the ticks of the curve in map order.
    auto ticks = [&]() {
        std::vector<int> out;
        for (const auto& [t, point] : curves->curve(key)) {
            out.push_back(t);
        }
        return out;
    };

    // A part score holds no automation: its time changes leave the master's alone.
    Excerpt* ex = new Excerpt(score.get());
    ex->setExcerptScore(score->createPartScore());
    score->addExcerpt(ex);
    EXPECT_EQ(ex->excerptScore()->automation(), curves);
    // The part score returns the same automation object, yet its insertTime leaves the points
    // where they were.
    ex->excerptScore()->insertTime(Fraction(1, 1), Fraction(1, 1));
    EXPECT_EQ(ticks(), (std::vector<int> { 0, 1920, 2880, 3840 }));

    // Points at or after 1920 move by 1920: 1920 → 3840, 2880 → 4800 and 3840 → 5760. The point at
    // 0 stays.
    score->insertTime(Fraction(1, 1), Fraction(1, 1));
    EXPECT_EQ(ticks(), (std::vector<int> { 0, 3840, 4800, 5760 }));

    // Removing the measure at 1920 again takes the points that lay in it and moves the rest back.
    curves->addPoint(key, 2400, AutomationPoint {});
    // The point at 2400 lies in the removed 1920–3840 stretch and disappears. 3840, 4800 and 5760
    // move back by 1920.
    score->insertTime(Fraction(1, 1), Fraction(-1, 1));
    EXPECT_EQ(ticks(), (std::vector<int> { 0, 1920, 2880, 3840 }));
}

TEST_F(ScoreQueriesTests, a_score_has_measures_once_its_first_page_shows_a_system_with_one)
{
    {
        // The recorder is scoped to this block, so the message is checked only for the call with
        // no pages.
        tes::engraving::testing::DebugLogRecorder log;
        EXPECT_FALSE(score->checkHasMeasures()) << "no page";
        EXPECT_TRUE(log.contains("first create measure, then repeat operation"));
    }

    // Each step adds one more piece (page, then system, then measure). checkHasMeasures stays
    // false until the first page's system holds a measure.
    Page* page = Factory::createPage(score->rootItem());
    score->pages().push_back(page);
    EXPECT_FALSE(score->checkHasMeasures()) << "a page without systems";
    System* system = Factory::createSystem(page);
    score->systems().push_back(system);
    page->appendSystem(system);
    EXPECT_FALSE(score->checkHasMeasures()) << "an empty system";

    system->appendMeasure(measure(0));
    // A new recorder shows that the successful check logs no warning.
    tes::engraving::testing::DebugLogRecorder log;
    EXPECT_TRUE(score->checkHasMeasures());
    EXPECT_FALSE(log.contains("first create measure"));
}
