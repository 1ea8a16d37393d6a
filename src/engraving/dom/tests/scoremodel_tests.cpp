/*
 * Unit tests for score data, queries and editing that run without a layout pass: default settings,
 * part-score styles, meta tags, measure lookup and creation, part and staff ids, brackets and
 * spanner tracks as staves move, key lists, element removal, hit testing, input pads and side
 * effects of adding items. Two helpers build scores of one-staff parts and append 4/4 measures.
 * Page, system, segment and bounding-box geometry is set by hand with Factory calls and explicit
 * positions, so the position searches see fixed, known coordinates. Each test builds its own
 * score, and items the score does not own are deleted by the test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "global/tests/log_testsupport.h"

#include "engraving/dom/bracketitem.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/instrumentchange.h"
#include "engraving/dom/note.h"
#include "engraving/dom/excerpt.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/hairpin.h"
#include "engraving/dom/slur.h"
#include "engraving/dom/hbox.h"
#include "engraving/dom/instrument.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/page.h"
#include "engraving/dom/part.h"
#include "engraving/dom/rest.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stafftype.h"
#include "engraving/dom/noteentry.h"
#include "engraving/dom/utils.h"
#include "engraving/dom/system.h"
#include "engraving/dom/vbox.h"
#include "engraving/rw/compat/dummyelement.h"
#include "engraving/style/defaultstyle.h"
#include "engraving/style/style.h"

#include "item_testscore.h"

using namespace tes::engraving;
using tes::engraving::tests::makeTestScore;
using LogRecorder = ivra::logger::testing::LineRecorder;

namespace {
//! A master score with parts of one staff each.
std::unique_ptr<MasterScore> makeScoreOfParts(size_t nparts)
{
    // Each part gets exactly one staff, and setPart links the staff back to its part before the
    // score appends it.
    auto score = std::make_unique<MasterScore>();
    for (size_t i = 0; i < nparts; ++i) {
        Part* part = new Part(score.get());
        score->appendPart(part);
        Staff* staff = new Staff(part);
        staff->setPart(part);
        score->appendStaff(staff);
    }
    return score;
}

// Both the actual length and the time signature are set to 4/4, so callers pass ticks one whole
// note apart (0, then 1) to get measures that sit end to end.
Measure* appendMeasure(Score* score, Fraction tick)
{
    Measure* m = Factory::createMeasure(score->rootItem()->dummy()->system());
    m->setTick(tick);
    m->setTicks(Fraction(4, 4));
    m->setTimesig(Fraction(4, 4));
    score->measures()->append(m);
    return m;
}
}

// These are the values of a score built with no arguments. The numbers are compared as they stand.
TEST(ScoreDataTests, a_new_score_has_the_documented_defaults)
{
    MasterScore score;
    EXPECT_TRUE(score.showInvisible());
    EXPECT_TRUE(score.showUnprintable());
    EXPECT_TRUE(score.showFrames());
    EXPECT_TRUE(score.showSoundFlags());
    EXPECT_TRUE(score.markIrregularMeasures());
    EXPECT_TRUE(score.showInstrumentNames());
    EXPECT_TRUE(score.showVBox());
    EXPECT_FALSE(score.showPageborders());
    EXPECT_FALSE(score.printing());
    EXPECT_EQ(score.layoutMode(), LayoutMode::PAGE);
    EXPECT_EQ(score.fileDivision(), 480);
    EXPECT_EQ(score.mscVersion(), 470);
    EXPECT_FALSE(score.inputState().noteEntryMode());
    EXPECT_EQ(score.inputState().duration().type(), DurationType::V_INVALID);
    // isValidScore is true for a live score; the test below shows it turning false once the score
    // is destroyed.
    EXPECT_TRUE(Score::isValidScore(&score));
}

TEST(ScoreDataTests, a_part_score_takes_the_page_settings_of_the_default_style)
{
    // The expectations below hold only when no default part style is installed, so the test skips
    // otherwise.
    if (DefaultStyle::defaultStyleForParts()) {
        GTEST_SKIP() << "a default part style is installed";
    }
    MasterScore master;
    master.style().set(Sid::spatium, 2.5 * master.style().value(Sid::spatium).toReal());
    master.style().set(Sid::pageWidth, 99.0);
    master.style().set(Sid::concertPitch, true);
    master.style().set(Sid::dividerLeft, true);
    master.style().set(Sid::createMultiMeasureRests, false);
    const MStyle& def = DefaultStyle::defaultStyle();

    // Either way, page width and spatium come from the default style, not from the master's
    // changed values. concertPitch and dividerLeft keep the master's true only when force is
    // false. createMultiMeasureRests, which the master set to false, reads true only when force is
    // true.
    for (bool force : { false, true }) {
        SCOPED_TRACE(force);
        Score part(&master, force);
        EXPECT_EQ(part.masterScore(), &master);
        EXPECT_EQ(part.style().value(Sid::pageWidth), def.value(Sid::pageWidth));
        EXPECT_EQ(part.style().value(Sid::spatium), def.value(Sid::spatium));
        EXPECT_EQ(part.style().value(Sid::concertPitch).value<bool>(), !force);
        EXPECT_EQ(part.style().value(Sid::dividerLeft).value<bool>(), !force);
        EXPECT_EQ(part.style().value(Sid::createMultiMeasureRests).value<bool>(), force);
    }
}

// An item deleted while its score lives emits elementDestroyed once and leaves the selection. An
// item deleted after its score is gone emits nothing, so the count stays 1.
TEST(ScoreDataTests, an_item_outliving_its_score_tells_nobody)
{
    auto score = makeTestScore(1);
    Segment* seg = score->rootItem()->dummy()->segment();
    Rest* early = Factory::createRest(seg);
    // Held outside the score's tree, so the score does not take it along.
    auto holder = std::make_unique<Segment>(nullptr, SegmentType::ChordRest, Fraction(0, 1));
    // late lives under holder but names the score as its own through setScore, so deleting it
    // would reach that score if the score still existed.
    Rest* late = new Rest(holder.get());
    late->setScore(score.get());
    int destroyed = 0;
    ivra::async::Asyncable receiver;
    score->elementDestroyed().onReceive(&receiver, [&destroyed](EngravingItem*) { ++destroyed; });
    // Selecting early first lets the test check that deleting it also empties the selection.
    score->select(early);
    delete early;
    EXPECT_EQ(destroyed, 1);
    EXPECT_TRUE(score->selection().elements().empty());

    const Score* gone = score.get();
    // After reset the old address no longer counts as a valid score.
    score.reset();
    EXPECT_FALSE(Score::isValidScore(gone));
    // Its score pointer dangles now; the destructor must not follow it.
    delete late;
    EXPECT_EQ(destroyed, 1);
}

// A part score's own entry wins even when it is empty (title). A tag the part lacks falls back to
// the master (composer), and a tag in neither reads as empty (lyricist).
TEST(ScoreDataTests, meta_tags_fall_back_to_the_master_only_without_an_own_entry)
{
    MasterScore master;
    master.setMetaTag(u"composer", u"Anna");
    master.setMetaTag(u"title", u"Suite");
    Score* part = master.createPartScore();
    // Setting an empty title creates an own entry, and that entry blocks the fallback to the
    // master's title.
    part->setMetaTag(u"title", u"");
    EXPECT_EQ(part->metaTag(u"composer"), u"Anna");
    EXPECT_EQ(part->metaTag(u"title"), u"");
    EXPECT_EQ(part->metaTag(u"lyricist"), u"");
}

// The first call sets the value the score already has, so no full layout is requested; only the
// change to false requests one.
TEST(ScoreDataTests, showing_sound_flags_lays_out_only_on_a_change)
{
    MasterScore score;
    score.setShowSoundFlags(true);
    EXPECT_FALSE(score.layoutAllRequested());
    score.setShowSoundFlags(false);
    EXPECT_TRUE(score.layoutAllRequested());
}

// measure(i) counts frames too, so index 0 is the title VBox, while crMeasure counts only real
// measures. endTick adds up the measure lengths: 0 with no measures, and 2/1 after two 4/4
// measures, since the title frame adds nothing.
TEST(ScoreQueryTests, measures_are_counted_with_or_without_frames)
{
    MasterScore score;
    EXPECT_EQ(score.measure(0), nullptr);
    EXPECT_EQ(score.measure(3), nullptr);
    EXPECT_EQ(score.endTick(), Fraction(0, 1));
    VBox* title = Factory::createTitleVBox(score.rootItem()->dummy()->system());
    score.measures()->append(title);
    Measure* m0 = appendMeasure(&score, Fraction(0, 1));
    Measure* m1 = appendMeasure(&score, Fraction(1, 1));

    // A negative index gives the first item, the same as index 0.
    EXPECT_EQ(score.measure(-2), title);
    EXPECT_EQ(score.measure(0), title);
    EXPECT_EQ(score.measure(2), m1);
    EXPECT_EQ(score.measure(3), nullptr);
    EXPECT_EQ(score.crMeasure(0), m0);
    EXPECT_EQ(score.crMeasure(1), m1);
    EXPECT_EQ(score.crMeasure(2), nullptr);
    EXPECT_EQ(score.firstMM(), title);
    EXPECT_EQ(score.endTick(), Fraction(2, 1));
}

// The score starts with one measure covering [0, 1). A tick inside it returns that measure. Tick 1
// appends [1, 2). Tick 5/2 appends [1, 2) and [2, 3), giving three measures, and the last one
// holds the tick.
TEST(ScoreQueryTests, get_create_measure_appends_up_to_the_tick)
{
    struct Case {
        const char* name;
        Fraction tick;
        int measuresAfter;
    };
    const Case cases[] = {
        { "inside the last measure", Fraction(1, 2), 1 },
        { "exactly at the end", Fraction(1, 1), 2 },
        { "two bars beyond", Fraction(5, 2), 3 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MasterScore score;
        // The time signature map is what getCreateMeasure reads for the length of each measure it
        // appends.
        score.sigmap()->add(0, SigEvent(Fraction(4, 4)));
        appendMeasure(&score, Fraction(0, 1));
        Measure* m = score.getCreateMeasure(c.tick);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(score.measures()->size(), c.measuresAfter);
        EXPECT_TRUE(m->tick() <= c.tick && c.tick < m->tick() + m->ticks());
    }
}

// A 0/4 signature would give measures of zero length. The call returns null and adds no measure,
// and the recorder takes whatever is logged meanwhile.
TEST(ScoreQueryTests, get_create_measure_stops_on_a_time_signature_without_length)
{
    MasterScore score;
    score.sigmap()->add(0, SigEvent(Fraction(0, 4)));
    LogRecorder log;
    EXPECT_EQ(score.getCreateMeasure(Fraction(1, 1)), nullptr);
    EXPECT_EQ(score.measures()->size(), 0);
    // A negative tick on an empty score creates nothing.
    EXPECT_EQ(score.getCreateMeasure(Fraction(-1, 4)), nullptr);
}

// Parts with the same id alternate: the violins at 0, 1 and 3 come out true, false, true. The
// viola, the first of its id, is true.
TEST(ScorePartTests, every_other_part_with_the_same_instrument_is_primary)
{
    auto score = makeScoreOfParts(4);
    const char16_t* ids[] = { u"violin", u"violin", u"viola", u"violin" };
    for (size_t i = 0; i < 4; ++i) {
        score->parts()[i]->instrument()->setId(ids[i]);
    }
    markInstrumentsAsPrimary(score->parts());
    const bool expected[] = { true, false, true, true };
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(score->parts()[i]->instrument()->isPrimary(), expected[i]) << i;
    }
}

// An empty score gives id 1. After a part with id 7 exists, a part inserted without an id gets 8,
// one past the largest. insertPart at 0 puts it first. Staff ids are counted separately, so the
// first staff gets 1. staffIdx of a part is the index of its first staff: a's only staff is staff
// 0, and b has no staves and also reads 0.
TEST(ScorePartTests, new_ids_follow_the_largest_in_use)
{
    MasterScore score;
    EXPECT_EQ(score.newPartId(), orva::ID(1));
    Part* a = new Part(&score);
    a->setId(orva::ID(7));
    score.appendPart(a);
    Part* b = new Part(&score);
    score.insertPart(b, 0);
    EXPECT_EQ(b->id(), orva::ID(8));
    EXPECT_EQ(score.parts().front(), b);

    Staff* s1 = new Staff(a);
    s1->setPart(a);
    score.appendStaff(s1);
    EXPECT_EQ(s1->id(), orva::ID(1));
    EXPECT_EQ(a->staves().size(), 1u);
    EXPECT_EQ(score.staffById(orva::ID(1)), s1);
    EXPECT_EQ(score.staffIdx(a), 0u);
    EXPECT_EQ(score.staffIdx(b), 0u);
}

// removePart matches by id, not by pointer. A copy carrying drop's id removes drop from the part
// score and every occurrence of drop from the excerpt's list. A part with an id not in use changes
// nothing.
TEST(ScorePartTests, remove_part_finds_the_part_by_id_and_drops_it_from_the_excerpt)
{
    auto score = makeScoreOfParts(2);
    Part* keep = score->parts()[0];
    Part* drop = score->parts()[1];
    Score* partScore = score->createPartScore();
    Excerpt* ex = new Excerpt(score.get());
    // drop is listed twice, so the check after removal shows that every occurrence goes.
    ex->setParts({ keep, drop, drop });
    partScore->setExcerpt(ex);
    score->addExcerpt(ex);
    partScore->appendPart(keep);
    partScore->appendPart(drop);
    // A copy with the same id stands for the part.
    Part copy(*drop);
    copy.setId(drop->id());
    partScore->removePart(&copy);
    EXPECT_EQ(partScore->parts(), std::vector<Part*>({ keep }));
    EXPECT_EQ(ex->parts(), std::vector<Part*>({ keep }));
    EXPECT_EQ(partScore->staffIdx(drop), 1u);

    Part stranger(score.get());
    stranger.setId(orva::ID(99));
    partScore->removePart(&stranger);
    EXPECT_EQ(partScore->parts().size(), 1u);
    partScore->removePart(keep);
}

TEST(ScorePartTests, brackets_follow_deleted_and_inserted_staves)
{
    struct Case {
        const char* name;
        bool insert;
        size_t bracketStaff;
        int span;
        int expectedSpan;           // of the original bracket
        size_t movedTo;             // a staff that receives the remainder (0: none)
        int movedSpan;
    };
    // The six staves lose or gain the staves [2, 4). A span of 5 from staff 0 loses the two
    // deleted staves inside it and becomes 3. A span of 3 (staves 0 to 2) loses only staff 2 and
    // becomes 2. A bracket on the deleted staff 2 spanning 2 to 4 keeps its own span of 3, while
    // the surviving staff 4 gets a new bracket of span 1. A span of 4 with two staves inserted at
    // 2 grows to 6, and a span of 1 on staff 0 is left alone.
    const Case cases[] = {
        { "deletion inside a wide bracket", false, 0, 5, 3, 0, 0 },
        { "deletion at the end of a bracket", false, 0, 3, 2, 0, 0 },
        { "a bracket on a deleted staff moves on", false, 2, 3, 3, 4, 1 },
        { "insertion inside a bracket widens it", true, 0, 4, 6, 0, 0 },
        { "insertion below a bracket leaves it", true, 0, 1, 1, 0, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto score = makeTestScore(6);
        Staff* holder = score->staff(c.bracketStaff);
        BracketItem* bi = Factory::createBracketItem(holder, BracketType::NORMAL, c.span);
        holder->addBracket(bi);
        if (c.insert) {
            score->adjustBracketsIns(2, 4);
        } else {
            score->adjustBracketsDel(2, 4);
        }
        EXPECT_EQ(bi->bracketSpan(), c.expectedSpan);
        if (c.movedTo) {
            ASSERT_EQ(score->staff(c.movedTo)->brackets().size(), 1u);
            EXPECT_EQ(score->staff(c.movedTo)->brackets()[0]->bracketSpan(), c.movedSpan);
        }
    }
}

// Both calls are refused: (1, 1) is an empty range and (0, 3) runs past the two staves. The log
// records the failed condition.
TEST(ScorePartTests, bracket_deletion_with_an_invalid_range_is_refused)
{
    auto score = makeTestScore(2);
    LogRecorder log;
    score->adjustBracketsDel(1, 1);
    score->adjustBracketsDel(0, 3);
    EXPECT_TRUE(log.contains("sidx < eidx && eidx <= m_staves.size()"));
}

TEST(ScorePartTests, removing_a_staff_moves_spanners_below_it_up)
{
    auto score = makeTestScore(3);
    // A slur can end on another staff: its end track moves too.
    Slur* below = Factory::createSlur(score->rootItem()->dummy());
    below->setTick(Fraction(0, 1));
    below->setTrack(9);
    below->setTrack2(10);
    Hairpin* above = Factory::createHairpin(score->rootItem()->dummy());
    above->setTick(Fraction(0, 1));
    above->setTrack(1);
    score->addSpanner(below);
    score->addSpanner(above);

    Staff* first = score->staff(0);
    // Removing staff 0 shifts the slur on the later staff up one staff at both ends, from 9 and 10
    // to 5 and 6, so one staff is four tracks here. The hairpin, which was on the removed staff,
    // keeps track 1.
    score->removeStaff(first);
    EXPECT_EQ(below->track(), 5u);
    EXPECT_EQ(below->track2(), 6u);
    EXPECT_EQ(above->track(), 1u);
    EXPECT_EQ(score->nstaves(), 2u);

    // Reinserting at 0 shifts both spanners down one staff: the slur back to 9 and the hairpin
    // from 1 to 5.
    score->insertStaff(first, 0);
    EXPECT_EQ(score->staff(0), first);
    EXPECT_EQ(below->track(), 9u);
    EXPECT_EQ(above->track(), 5u);
    // The score still holds both spanners, so they are taken out before the test frees them.
    score->removeSpanner(below);
    score->removeSpanner(above);
    delete below;
    delete above;
}

// Both staves start in G and change to D at tick 2/1. Because they agree, the list has those two
// entries.
TEST(ScorePartTests, key_list_keeps_the_changes_common_to_pitched_staves)
{
    auto score = makeTestScore(2);
    KeySigEvent g;
    g.setConcertKey(Key::G);
    KeySigEvent d;
    d.setConcertKey(Key::D);
    score->staff(0)->setKey(Fraction(0, 1), g);
    score->staff(0)->setKey(Fraction(2, 1), d);
    score->staff(1)->setKey(Fraction(0, 1), g);
    score->staff(1)->setKey(Fraction(2, 1), d);
    KeyList both = score->keyList();
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both.key(0).concertKey(), Key::G);

    // Without staff 1's start key, the key at 0 is no longer common, so the entry there reads C.
    // The D at 3840 is still shared: 3840 ticks is 2/1, at 1920 ticks per whole note, the value
    // the next test uses for tick 1/1.
    score->staff(1)->removeKey(Fraction(0, 1));
    KeyList common = score->keyList();
    ASSERT_EQ(common.size(), 2u);
    EXPECT_EQ(common.key(0).concertKey(), Key::C);
    EXPECT_EQ(common.key(3840).concertKey(), Key::D);
}

TEST(ScorePartTests, key_list_of_a_transposing_first_staff_gives_sounding_keys)
{
    auto score = makeTestScore(1);
    // A B-flat instrument: written D major sounds C major.
    score->parts().front()->instrument()->setTranspose(Interval(-1, -2));
    KeySigEvent written;
    written.setConcertKey(Key::C);
    written.setKey(Key::D);
    // The only key change is written D at tick 1/1 (1920 ticks). Nothing is set at 0, so the start
    // key in the list is one that keyList adds itself.
    score->staff(0)->setKey(Fraction(1, 1), written);

    struct Case {
        bool concert;
        Key atChange;
        Key atStart;
    };
    // Out of concert pitch the written keys become sounding keys, and the added start
    // key is C moved by the instrument's transposition.
    for (const Case& c : { Case { false, Key::C, Key::B_B }, Case { true, Key::D, Key::C } }) {
        // The same score is reused across both cases; each keyList call reads the concertPitch
        // style in force at that moment.
        score->style().set(Sid::concertPitch, c.concert);
        const KeyList keys = score->keyList();
        EXPECT_EQ(keys.key(1920).key(), c.atChange) << c.concert;
        EXPECT_EQ(keys.key(0).concertKey(), c.atStart) << c.concert;
    }
}

// Each of the three pages holds one system with one VBox. Removing the middle frame also removes
// its system and page. The last page is renumbered to 1 and takes the removed page's position, y
// 1000. The dropped system and page wait in postponedDeletions until deletePostponed, and the
// frame itself is freed by the test.
TEST(ScoreElementTests, removing_the_only_frame_of_a_system_removes_system_and_page)
{
    MasterScore score;
    std::vector<Page*> pages;
    std::vector<VBox*> frames;
    for (int i = 0; i < 3; ++i) {
        Page* page = Factory::createPage(score.rootItem());
        page->setNo(i);
        page->setPos(0.0, 1000.0 * i);
        score.pages().push_back(page);
        System* sys = Factory::createSystem(page);
        score.systems().push_back(sys);
        page->appendSystem(sys);
        VBox* frame = Factory::createVBox(sys);
        sys->appendMeasure(frame);
        score.measures()->append(frame);
        pages.push_back(page);
        frames.push_back(frame);
    }
    score.removeElement(frames[1]);
    EXPECT_EQ(score.measures()->size(), 2);
    EXPECT_EQ(score.systems().size(), 2u);
    ASSERT_EQ(score.pages().size(), 2u);
    EXPECT_EQ(score.pages()[1], pages[2]);
    EXPECT_EQ(pages[2]->no(), 1);
    EXPECT_DOUBLE_EQ(pages[2]->pos().y(), 1000.0);
    EXPECT_EQ(score.postponedDeletions().size(), 2u);
    score.deletePostponed();
    delete frames[1];
}

// Unlike the frame case, removing the only measure keeps its system and postpones nothing.
// addElement then returns the measure to the list as its first measure.
TEST(ScoreElementTests, removing_a_measure_keeps_its_system)
{
    MasterScore score;
    Page* page = Factory::createPage(score.rootItem());
    score.pages().push_back(page);
    System* sys = Factory::createSystem(page);
    score.systems().push_back(sys);
    page->appendSystem(sys);
    Measure* m = Factory::createMeasure(sys);
    sys->appendMeasure(m);
    score.measures()->append(m);
    score.removeElement(m);
    EXPECT_EQ(score.systems().size(), 1u);
    EXPECT_TRUE(score.postponedDeletions().empty());
    // Re-adding puts it back into the measure list.
    score.addElement(m);
    EXPECT_EQ(score.firstMeasure(), m);
}

// An HBox whose parent is a VBox is attached to that frame, so the measure list stays at one entry
// both when it is added and when it is removed. The test frees the box afterwards.
TEST(ScoreElementTests, an_hbox_inside_a_vbox_stays_out_of_the_measure_list)
{
    MasterScore score;
    VBox* v = Factory::createVBox(score.rootItem()->dummy()->system());
    score.measures()->append(v);
    HBox* h = Factory::createHBox(score.rootItem()->dummy()->system());
    h->setParent(v);
    score.addElement(h);
    EXPECT_EQ(score.measures()->size(), 1);
    EXPECT_EQ(h->parent(), v);
    score.removeElement(h);
    EXPECT_EQ(score.measures()->size(), 1);
    delete h;
}

// A hairpin with a tick and a length enters the spanner map through addElement and leaves it
// through removeElement; the test deletes it itself.
TEST(ScoreElementTests, line_spanners_enter_and_leave_the_spanner_map)
{
    auto score = makeTestScore(1);
    Hairpin* hp = Factory::createHairpin(score->rootItem()->dummy());
    hp->setTick(Fraction(0, 1));
    hp->setTicks(Fraction(1, 1));
    hp->setTrack(0);
    score->addElement(hp);
    EXPECT_EQ(score->spannerMap().size(), 1u);
    score->removeElement(hp);
    EXPECT_TRUE(score->spannerMap().empty());
    delete hp;
}

TEST(ScoreSortTests, swapping_staves_swaps_parts_and_moves_spanners)
{
    auto score = makeScoreOfParts(3);
    std::vector<Part*> parts = score->parts();
    std::vector<Staff*> staves = score->staves();
    Slur* hp = Factory::createSlur(score->rootItem()->dummy());
    hp->setTick(Fraction(0, 1));
    hp->setTrack(6);
    hp->setTrack2(7);
    score->addSpanner(hp);

    // A rotation, not a swap: the old staff 1 goes first.
    std::vector<staff_idx_t> dst { 1, 2, 0 };
    // The parts move with their staves. The slur on old staff 1 (tracks 6 and 7) lands on new
    // staff 0 (tracks 2 and 3). The system list ends up empty.
    score->sortStaves(dst);
    EXPECT_EQ(score->parts(), std::vector<Part*>({ parts[1], parts[2], parts[0] }));
    EXPECT_EQ(score->staves(), std::vector<Staff*>({ staves[1], staves[2], staves[0] }));
    EXPECT_EQ(hp->track(), 2u);
    EXPECT_EQ(hp->track2(), 3u);
    EXPECT_TRUE(score->systems().empty());
    score->removeSpanner(hp);
    delete hp;
}

namespace {
//! Two pages of 1000 x 1400 side by side with a gap of 100; the first holds a title-frame
//! system at y 0, two systems beside each other at y 200 and one at y 600, each 200 high.
class PositionSearchTests : public ::testing::Test
{
protected:
    // Pages stand at x 0 and x 1100, so x 1000 to 1100 is the gap between them. All four systems
    // go on page 0, each 500 by 200.
    void SetUp() override
    {
        for (int i = 0; i < 2; ++i) {
            Page* page = Factory::createPage(score.rootItem());
            page->setPos(i * 1100.0, 0.0);
            page->mutldata()->setBbox(0.0, 0.0, 1000.0, 1400.0);
            score.pages().push_back(page);
            pages.push_back(page);
        }
        addSystem(0.0, 0.0, false);
        addSystem(0.0, 200.0, true);
        addSystem(500.0, 200.0, true);
        addSystem(0.0, 600.0, true);
    }

    // A system with a measure gets one measure 250 wide at the system's origin, covering its left
    // half. The other kind gets a VBox, which is what makes the first system a title frame for
    // searchSystem.
    System* addSystem(double x, double y, bool withMeasure)
    {
        System* sys = Factory::createSystem(pages[0]);
        sys->setPos(x, y);
        sys->mutldata()->setBbox(0.0, 0.0, 500.0, 200.0);
        score.systems().push_back(sys);
        pages[0]->appendSystem(sys);
        if (withMeasure) {
            Measure* m = Factory::createMeasure(sys);
            m->setPos(0.0, 0.0);
            m->mutldata()->setBbox(0.0, 0.0, 250.0, 200.0);
            sys->appendMeasure(m);
            score.measures()->append(m);
        } else {
            VBox* v = Factory::createVBox(sys);
            sys->appendMeasure(v);
            score.measures()->append(v);
        }
        systems.push_back(sys);
        return sys;
    }

    MasterScore score;
    std::vector<Page*> pages;
    std::vector<System*> systems;
};
}

// The page's right and bottom edges count as inside (1000, 1400). x 1050 falls in the gap and
// finds nothing, and x 1100 is page 1's left edge. In LINE mode any point returns the first page.
TEST_F(PositionSearchTests, pages_are_found_edges_included_and_gaps_are_empty)
{
    EXPECT_EQ(score.searchPage(orva::PointF(1000.0, 1400.0)), pages[0]);
    EXPECT_EQ(score.searchPage(orva::PointF(1050.0, 10.0)), nullptr);
    EXPECT_EQ(score.searchPage(orva::PointF(1100.0, 0.0)), pages[1]);
    score.setLayoutMode(LayoutMode::LINE);
    EXPECT_EQ(score.searchPage(orva::PointF(5000.0, 5000.0)), pages[0]);
}

TEST_F(PositionSearchTests, systems_are_split_by_the_gap_factor_and_the_preference)
{
    struct Case {
        const char* name;
        double y;
        const System* preferred;
        double factor;
        double preferredFactor;
        size_t expectedFirst; // index into systems; 99: none
    };
    // The gap between the systems at 200 and 600 runs from 400 to 600.
    const Case cases[] = {
        { "a title frame is never the answer", 50, nullptr, 0.5, 1.0, 1 },
        { "upper half of the gap", 490, nullptr, 0.5, 1.0, 1 },
        { "lower half of the gap", 510, nullptr, 0.5, 1.0, 3 },
        { "upper one preferred: three quarters", 540, systems[1], 0.5, 0.75, 1 },
        { "lower one preferred: one quarter", 460, systems[3], 0.5, 0.75, 3 },
        { "below the last system down to the foot", 1390, nullptr, 0.5, 1.0, 3 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<System*> found = score.searchSystem(orva::PointF(100.0, c.y), c.preferred, c.factor, c.preferredFactor);
        ASSERT_FALSE(found.empty());
        EXPECT_EQ(found.front(), systems[c.expectedFirst]);
    }
    // Systems beside each other come together, in page order.
    const std::vector<System*> pair = score.searchSystem(orva::PointF(100.0, 300.0));
    EXPECT_EQ(pair, std::vector<System*>({ systems[1], systems[2] }));
    EXPECT_TRUE(score.searchSystem(orva::PointF(1050.0, 300.0)).empty());
}

TEST_F(PositionSearchTests, the_measure_is_the_first_whose_right_edge_lies_right_of_the_point)
{
    // x 100 lies inside systems[1]'s measure (0 to 250). At x 600 that measure's right edge, 250,
    // lies left of the point. systems[2]'s measure spans 500 to 750, so its right edge is the
    // first to pass 600. At x 900 every right edge lies left of the point.
    EXPECT_EQ(score.searchMeasure(orva::PointF(100.0, 300.0)), systems[1]->measures().front());
    // Right of the first system's measure: the system beside it has the next one.
    EXPECT_EQ(score.searchMeasure(orva::PointF(600.0, 300.0)), systems[2]->measures().front());
    EXPECT_EQ(score.searchMeasure(orva::PointF(900.0, 300.0)), nullptr);
}

TEST(ScoreInputTests, the_next_input_segment_of_an_upper_voice_is_where_that_voice_is_free)
{
    auto score = makeTestScore(1);
    Measure* m = appendMeasure(score.get(), Fraction(0, 1));
    Segment* segs[4];
    for (int beat = 0; beat < 4; ++beat) {
        segs[beat] = m->getSegmentR(SegmentType::ChordRest, Fraction(beat, 4));
        Rest* r = Factory::createRest(segs[beat]);
        r->setTrack(0);
        r->setTicks(Fraction(1, 4));
        segs[beat]->add(r);
    }
    // A half rest in voice 2 on beat 1 leaves voice 2 free from beat 3 on.
    Rest* half = Factory::createRest(segs[0]);
    half->setTrack(2);
    half->setTicks(Fraction(1, 2));
    segs[0]->add(half);

    // The staff is 0, so the last argument is compared against tracks 0 and 2 here. Track 0 holds
    // a quarter rest at segs[1], so segs[1] comes back itself. Track 2's half rest covers ticks 0
    // to 1/2, so the search from segs[1] moves on to segs[2]. A null start gives null.
    EXPECT_EQ(score->getNextValidInputSegment(segs[1], 0, 0), segs[1]);
    EXPECT_EQ(score->getNextValidInputSegment(segs[1], 0, 2), segs[2]);
    EXPECT_EQ(score->getNextValidInputSegment(nullptr, 0, 2), nullptr);
    EXPECT_EQ(score->getNextValidInputSegment(segs[3], 0, 1), nullptr);
}

TEST(ScoreInputTests, pads_set_note_values_dots_and_rests)
{
    struct Case {
        const char* name;
        bool noteEntry;
        NoteEntryMethod method;
        DurationType startType;
        int startDots;
        bool startRest;
        std::vector<Pad> pads;
        DurationType type;
        int dots;
        bool rest;
    };
    // The dot rules shown: a 1024th takes no dot, and a 128th takes no four dots. A second DOT
    // press removes the dot. DOT on a measure or invalid duration starts from a quarter. A value
    // too short for the current dots drops them. Rhythm input keeps the dots when the value
    // changes.
    const Case cases[] = {
        { "a 1024th takes no dot", false, NoteEntryMethod::BY_NOTE_NAME, DurationType::V_1024TH, 0, false, { Pad::DOT },
          DurationType::V_1024TH, 0, false },
        { "a second dot press takes the dot off", false, NoteEntryMethod::BY_NOTE_NAME, DurationType::V_QUARTER, 0, false,
          { Pad::DOT, Pad::DOT }, DurationType::V_QUARTER, 0, false },
        { "a 128th takes no four dots", false, NoteEntryMethod::BY_NOTE_NAME, DurationType::V_128TH, 0, false, { Pad::DOT4 },
          DurationType::V_128TH, 0, false },
        { "a dot on a measure duration makes a dotted quarter", false, NoteEntryMethod::BY_NOTE_NAME, DurationType::V_MEASURE, 0,
          false, { Pad::DOTDOT }, DurationType::V_QUARTER, 2, false },
        { "a dot on no duration makes a dotted quarter", false, NoteEntryMethod::BY_NOTE_NAME, DurationType::V_INVALID, 0, false,
          { Pad::DOT }, DurationType::V_QUARTER, 1, false },
        { "rhythm input keeps the dots for a new value", true, NoteEntryMethod::RHYTHM, DurationType::V_QUARTER, 1, false,
          { Pad::NOTE8 }, DurationType::V_EIGHTH, 1, false },
        { "a value too short for the dots drops them", true, NoteEntryMethod::BY_DURATION, DurationType::V_QUARTER, 1, false,
          { Pad::NOTE1024 }, DurationType::V_1024TH, 0, false },
        { "note-name input turns rest mode off", true, NoteEntryMethod::BY_NOTE_NAME, DurationType::V_QUARTER, 1, true,
          { Pad::NOTE2 }, DurationType::V_HALF, 0, false },
        { "rest pad in note entry flips rest mode", true, NoteEntryMethod::BY_NOTE_NAME, DurationType::V_QUARTER, 0, false,
          { Pad::REST }, DurationType::V_QUARTER, 0, true },
        { "rest pad without selection sets a quarter rest", false, NoteEntryMethod::BY_NOTE_NAME, DurationType::V_HALF, 1, false,
          { Pad::REST }, DurationType::V_QUARTER, 0, true },
    };
    // Each case gets a fresh score, so no input state carries over, and the pads are applied in
    // the listed order.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MasterScore score;
        InputState& is = score.inputState();
        is.setNoteEntryMode(c.noteEntry);
        is.setNoteEntryMethod(c.method);
        TDuration d(c.startType);
        d.setDots(c.startDots);
        is.setDuration(d);
        is.setRest(c.startRest);
        for (Pad p : c.pads) {
            score.padToggle(p);
        }
        EXPECT_EQ(is.duration().type(), c.type);
        EXPECT_EQ(is.duration().dots(), c.dots);
        EXPECT_EQ(is.rest(), c.rest);
    }
}

// For each of these three pads, padToggle with true leaves the duration, dots, rest flag and
// accidental as they were before the call.
TEST(ScoreInputTests, a_toggling_pad_puts_the_input_settings_back)
{
    MasterScore score;
    InputState& is = score.inputState();
    is.setDuration(TDuration(DurationType::V_EIGHTH));
    // Any accidental but none.
    const AccidentalType chosen = AccidentalType(3);
    is.setAccidentalType(chosen);
    for (Pad p : { Pad::NOTE2, Pad::DOT, Pad::REST }) {
        score.padToggle(p, true);
        EXPECT_EQ(is.duration().type(), DurationType::V_EIGHTH);
        EXPECT_EQ(is.duration().dots(), 0);
        EXPECT_FALSE(is.rest());
        EXPECT_EQ(is.accidentalType(), chosen);
    }
}

namespace {
//! One tall page with one system at y 500 of two staves (tops at 0 and 10 spaces, system
//! coordinates) and one measure 800 wide with quarter rests on both staves at x 100, 300, 500
//! and 700.
class NoteInputPositionSearchTests : public ::testing::Test
{
protected:
    // The staff type presets are built once for the suite; the tablature test takes TAB_6SIMPLE
    // from them.
    static void SetUpTestSuite() { StaffType::initStaffTypes(orva::Color::BLACK); }

    // Staff 0 spans system y 0 to 4 spaces and staff 1 spans 10 to 14 spaces, so the page y is 500
    // plus those values. The segments sit at x 100, 300, 500 and 700, and each holds quarter rests
    // on tracks 0 and 4.
    void SetUp() override
    {
        score = makeTestScore(2);
        page = Factory::createPage(score->rootItem());
        page->mutldata()->setBbox(0.0, 0.0, 1000.0, 20000.0);
        score->pages().push_back(page);
        sys = Factory::createSystem(page);
        sys->setPos(0.0, 500.0);
        score->systems().push_back(sys);
        page->appendSystem(sys);
        sp = score->style().value(Sid::spatium).toReal();
        for (size_t i = 0; i < 2; ++i) {
            SysStaff* ss = sys->insertStaff(i);
            ss->setbbox(orva::RectF(0.0, i * 10.0 * sp, 800.0, 4.0 * sp));
        }
        sys->mutldata()->setBbox(0.0, 0.0, 800.0, 14.0 * sp);
        m = Factory::createMeasure(sys);
        m->setTick(Fraction(0, 1));
        m->setTicks(Fraction(1, 1));
        m->mutldata()->setBbox(0.0, 0.0, 800.0, 14.0 * sp);
        sys->appendMeasure(m);
        score->measures()->append(m);
        for (int beat = 0; beat < 4; ++beat) {
            Segment* s = m->getSegmentR(SegmentType::ChordRest, Fraction(beat, 4));
            s->setPos(100.0 + beat * 200.0, 0.0);
            for (track_idx_t track : { track_idx_t(0), track_idx_t(4) }) {
                Rest* r = Factory::createRest(s);
                r->setTrack(track);
                r->setTicks(Fraction(1, 4));
                s->add(r);
            }
            segs.push_back(s);
        }
    }

    // Canvas y of a line (half spaces) of a staff.
    double lineY(size_t staff, double line) const { return 500.0 + staff * 10.0 * sp + line * sp / 2.0; }

    std::unique_ptr<MasterScore> score;
    Page* page = nullptr;
    System* sys = nullptr;
    Measure* m = nullptr;
    std::vector<Segment*> segs;
    double sp = 0.0;
};
}

TEST_F(NoteInputPositionSearchTests, a_point_gives_the_staff_segment_and_line_of_the_note_to_enter)
{
    // The gap below staff 0 (from 4 spaces down to 10) is split a quarter of the way down.
    const double boundary = 500.0 + 4.0 * sp + 6.0 * sp * 0.25;
    struct Case {
        const char* name;
        double x;
        double y;
        bool ok;
        size_t staff;
        size_t seg;
        int line;
    };
    const Case cases[] = {
        { "top line of the first staff", 110.0, lineY(0, 0), true, 0, 0, 0 },
        { "third line: rounded to the nearest half space", 110.0, lineY(0, 4.4), true, 0, 0, 4 },
        { "left of the midpoint keeps the first segment", 199.0, lineY(0, 2), true, 0, 0, 2 },
        { "at the midpoint the next segment wins", 200.0, lineY(0, 2), true, 0, 1, 2 },
        { "just above the quarter boundary", 110.0, boundary - 1.0, true, 0, 0, -1 },
        { "just below it: the lower staff", 110.0, boundary + 1.0, true, 1, 0, -1 },
        { "second staff, second line", 510.0, lineY(1, 2), true, 1, 2, 2 },
        { "right of every measure", 900.0, lineY(0, 0), false, 0, 0, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Position pos;
        const bool ok = score->getPosition(&pos, orva::PointF(c.x, c.y), 0);
        ASSERT_EQ(ok, c.ok);
        if (!ok) {
            continue;
        }
        EXPECT_EQ(pos.staffIdx, c.staff);
        EXPECT_EQ(pos.segment, segs[c.seg]);
        EXPECT_EQ(pos.fret, -1);
        // The returned point snaps to the segment's x and to the line's y.
        if (c.line >= 0) {
            EXPECT_EQ(pos.line, c.line);
            EXPECT_DOUBLE_EQ(pos.pos.x(), segs[c.seg]->x());
            EXPECT_DOUBLE_EQ(pos.pos.y(), lineY(c.staff, c.line));
        }
    }
    Position none;
    EXPECT_FALSE(score->getPosition(&none, orva::PointF(110.0, lineY(0, 0)), 4));
}

TEST_F(NoteInputPositionSearchTests, a_tablature_line_just_outside_the_staff_is_pulled_in_and_further_out_refused)
{
    score->staff(0)->setStaffType(Fraction(0, 1), *StaffType::preset(StaffTypes::TAB_6SIMPLE));
    const StaffType* tab = score->staff(0)->staffType(Fraction(0, 1));
    ASSERT_TRUE(tab && tab->group() == StaffGroup::TAB);
    const int lines = tab->lines();
    // step is the tablature line distance in page units: line distance in spaces, times the
    // spatium, times the staff's magnification.
    const double step = tab->lineDistance().val() * sp * score->staff(0)->staffMag(Fraction(0, 1));
    // Room for the taller staff: the second staff goes far down.
    sys->staff(0)->setbbox(orva::RectF(0.0, 0.0, 800.0, (lines - 1) * step));
    sys->staff(1)->setbbox(orva::RectF(0.0, 40.0 * sp, 800.0, 4.0 * sp));
    struct Case {
        int line;
        bool ok;
        int expected;
    };
    // One step outside the staff on either side, at line -1 or at line count lines, the point is
    // pulled onto the nearest line, 0 or lines - 1. Two steps out, at -2 or lines + 2, it is
    // refused.
    const Case cases[] = {
        { -2, false, 0 }, { -1, true, 0 }, { 2, true, 2 }, { lines, true, lines - 1 }, { lines + 2, false, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Position pos;
        const bool ok = score->getPosition(&pos, orva::PointF(110.0, 500.0 + c.line * step), 0);
        ASSERT_EQ(ok, c.ok);
        if (ok) {
            EXPECT_EQ(pos.staffIdx, 0u);
            EXPECT_EQ(pos.line, c.expected);
        }
    }
}

TEST_F(NoteInputPositionSearchTests, pos2measure_and_drag_position_find_measure_staff_and_segment)
{
    staff_idx_t staffIdx = orva::nidx;
    int pitch = -1;
    Segment* seg = nullptr;
    orva::PointF offset;
    const orva::PointF onSecondStaff(310.0, lineY(1, 3));
    EXPECT_EQ(score->pos2measure(onSecondStaff, &staffIdx, &pitch, &seg, &offset), m);
    EXPECT_EQ(staffIdx, 1u);
    EXPECT_EQ(seg, segs[1]);
    EXPECT_DOUBLE_EQ(offset.x(), 10.0);
    EXPECT_DOUBLE_EQ(offset.y(), 3 * sp / 2.0);
    EXPECT_EQ(pitch, y2pitch(offset.y(), score->staff(1)->clef(segs[1]->tick()), score->staff(1)->spatium(segs[1]->tick())));
    // x 900 lies right of the only measure, which is 800 wide, so no measure is found.
    EXPECT_EQ(score->pos2measure(orva::PointF(900.0, 600.0)), nullptr);

    staff_idx_t dragStaff = 0;
    Segment* dragSeg = nullptr;
    EXPECT_TRUE(score->dragPosition(orva::PointF(700.0, lineY(1, 2)), &dragStaff, &dragSeg));
    EXPECT_EQ(dragStaff, 1u);
    EXPECT_EQ(dragSeg, segs[3]);
    staff_idx_t unchanged = 0;
    Segment* unchangedSeg = nullptr;
    EXPECT_FALSE(score->dragPosition(orva::PointF(900.0, lineY(0, 0)), &unchanged, &unchangedSeg));
    EXPECT_EQ(unchanged, 0u);
    EXPECT_EQ(unchangedSeg, nullptr);
}

TEST(ScoreElementTests, added_items_bring_their_playback_and_anchor_duties)
{
    auto score = makeTestScore(1);
    std::vector<Measure*> ms = tests::appendTestMeasures(score.get(), 1);
    Segment* s0 = ms[0]->getSegmentR(SegmentType::ChordRest, Fraction(0, 1));
    Segment* s1 = ms[0]->getSegmentR(SegmentType::ChordRest, Fraction(1, 2));

    // An instrument change asks for a new MIDI mapping and marks the instruments changed.
    InstrumentChange* ic = Factory::createInstrumentChange(s1, Instrument(u"clarinet"));
    ic->setParent(s1);
    ic->setTrack(0);
    // The command state and the instruments flag are cleared first, so the flags checked below can
    // only come from this addElement.
    score->cmdState().reset();
    score->setInstrumentsChanged(false);
    // After adding the instrument change at s1, the part reports the clarinet as its instrument at
    // s1's tick.
    score->addElement(ic);
    EXPECT_TRUE(score->cmdState().layoutFlags & LayoutFlag::REBUILD_MIDI_MAPPING);
    EXPECT_TRUE(score->cmdState().instrumentsChanged);
    EXPECT_EQ(score->parts().front()->instrument(s1->tick())->id(), u"clarinet");

    // A slur waiting for its end takes the chord added where it ends.
    Slur* slur = Factory::createSlur(score->rootItem()->dummy());
    slur->setTrack(0);
    slur->setTrack2(0);
    slur->setTick(s0->tick());
    slur->setTicks(s1->tick() - s0->tick());
    score->addSpanner(slur, false);
    // The chord goes on the slur's end track at the slur's end tick, s0 plus its length, which is
    // s1's tick; adding it links it as the end element. Nothing is added at s0, so the start stays
    // null.
    Chord* chord = Factory::createChord(s1);
    chord->setParent(s1);
    chord->setTrack(0);
    chord->setTicks(Fraction(1, 2));
    chord->add(Factory::createNote(chord));
    score->addElement(chord);
    EXPECT_EQ(slur->endElement(), chord);
    EXPECT_EQ(slur->startElement(), nullptr);
}
