// The playback order of a score: repeats, voltas, jumps and markers unwound into runs
// of measures, and the conversions between score ticks, unrolled ticks and time.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engraving/dom/factory.h"
#include "engraving/dom/jump.h"
#include "engraving/dom/layoutbreak.h"
#include "engraving/dom/marker.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/part.h"
#include "engraving/dom/repeatlist.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stafftext.h"
#include "engraving/dom/tempo.h"
#include "engraving/dom/volta.h"
#include "engraving/rw/compat/dummyelement.h"

#include "debuglog_testsupport.h"

using namespace tes::engraving;

namespace {
constexpr int kBar = 1920;

//! A master score of 4/4 measures (numbered from 1 in the helpers) with the
//! repeat structure a test gives it.
class RepeatScore
{
public:
    explicit RepeatScore(int measureCount)
        : score(std::make_unique<MasterScore>())
    {
        for (int i = 0; i < measureCount; ++i) {
            Measure* m = Factory::createMeasure(score->rootItem()->dummy()->system());
            m->setTick(Fraction(i, 1));
            m->setTicks(Fraction(1, 1));
            m->setTimesig(Fraction(4, 4));
            score->measures()->append(m);
            measures.push_back(m);
        }
    }

    ~RepeatScore()
    {
        // The spanner map does not own its voltas; the score must not see them after.
        for (auto& v : voltas) {
            score->spannerMap().removeSpanner(v.get());
        }
    }

    Measure* m(int n) const { return measures.at(size_t(n - 1)); }

    void endRepeat(int n, int count = 2)
    {
        m(n)->setRepeatEnd(true);
        m(n)->setRepeatCount(count);
    }

    void startRepeat(int n) { m(n)->setRepeatStart(true); }

    //! Staves, and chord-and-rest positions in every measure (16ths from its start).
    void fill(size_t staves, int positions)
    {
        Part* part = new Part(score.get());
        score->appendPart(part);
        for (size_t i = 0; i < staves; ++i) {
            Staff* st = new Staff(part);
            st->setPart(part);
            part->appendStaff(st);
            score->appendStaff(st);
        }
        for (Measure* mm : measures) {
            for (int i = 0; i < positions; ++i) {
                mm->getSegmentR(SegmentType::ChordRest, Fraction(i, 16));
            }
        }
    }

    void volta(int first, int last, std::vector<int> endings, bool closed)
    {
        auto v = std::make_unique<Volta>(score->rootItem()->dummy());
        v->setTick(m(first)->tick());
        v->setTicks(m(last)->endTick() - m(first)->tick());
        v->setStartElement(m(first));
        v->setEndElement(m(last));
        v->setEndings(endings);
        v->setEndHookType(closed ? HookType::HOOK_90 : HookType::NONE);
        score->spannerMap().addSpanner(v.get());
        voltas.push_back(std::move(v));
    }

    void marker(int n, MarkerType type, const char* label)
    {
        Marker* mk = Factory::createMarker(m(n));
        mk->setMarkerType(type);
        mk->setLabel(orva::String::fromUtf8(label));
        mk->setTrack(0);
        m(n)->add(mk);
    }

    void jump(int n, const char* to, const char* until, const char* cont, bool playRepeats = false)
    {
        Jump* j = Factory::createJump(m(n));
        j->setJumpTo(orva::String::fromUtf8(to));
        j->setPlayUntil(orva::String::fromUtf8(until));
        j->setContinueAt(orva::String::fromUtf8(cont));
        j->setPlayRepeats(playRepeats);
        j->setTrack(0);
        m(n)->add(j);
    }

    void sectionBreak(int n, double pause)
    {
        LayoutBreak* lb = Factory::createLayoutBreak(m(n));
        lb->setLayoutBreakType(LayoutBreakType::SECTION);
        lb->setPause(pause);
        m(n)->add(lb);
    }

    //! Each run as its measure numbers and its pass, e.g. "1 2 3 (1)".
    std::vector<std::string> runs(RepeatList* rl) const
    {
        std::vector<std::string> out;
        for (const RepeatSegment* s : *rl) {
            std::string text;
            for (const Measure* mm : s->measureList()) {
                for (size_t i = 0; i < measures.size(); ++i) {
                    if (measures[i] == mm) {
                        text += std::to_string(i + 1) + " ";
                    }
                }
            }
            out.push_back(text + "(" + std::to_string(s->playbackCount) + ")");
        }
        return out;
    }

    std::unique_ptr<MasterScore> score;
    std::vector<Measure*> measures;
    std::vector<std::unique_ptr<Volta> > voltas;
};
}

TEST(RepeatListTests, repeat_structures_unwind_into_runs_in_playing_order)
{
    struct Case {
        const char* label;
        int measures;
        std::function<void(RepeatScore&)> build;
        std::vector<std::string> runs;
    };
    const Case cases[] = {
        { "no repeats", 3, [](RepeatScore&) {}, { "1 2 3 (1)" } },
        { "end repeat played twice", 3, [](RepeatScore& r) { r.endRepeat(2); }, { "1 2 (1)", "1 2 3 (2)" } },
        { "end repeat played three times", 3, [](RepeatScore& r) { r.endRepeat(2, 3); },
          { "1 2 (1)", "1 2 (2)", "1 2 3 (3)" } },
        { "start repeat in the middle", 4, [](RepeatScore& r) { r.startRepeat(2); r.endRepeat(3); },
          { "1 2 3 (1)", "2 3 4 (2)" } },
        { "first and second ending", 5, [](RepeatScore& r) {
              r.volta(3, 3, { 1 }, true);
              r.endRepeat(3);
              r.volta(4, 4, { 2 }, false);
          }, { "1 2 3 (1)", "1 2 (2)", "4 5 (2)" } },
        { "da capo al fine", 3, [](RepeatScore& r) {
              r.marker(2, MarkerType::FINE, "fine");
              r.jump(3, "start", "fine", "");
          }, { "1 2 3 (1)", "1 2 (1)" } },
        { "dal segno al coda", 5, [](RepeatScore& r) {
              r.marker(2, MarkerType::SEGNO, "segno");
              r.marker(3, MarkerType::TOCODA, "coda");
              r.marker(5, MarkerType::CODA, "codab");
              r.jump(4, "segno", "coda", "codab");
          }, { "1 2 3 4 (1)", "2 3 (1)", "5 (1)" } },
        { "jump inside a repeat waits for the last pass", 3, [](RepeatScore& r) {
              r.endRepeat(2);
              r.marker(1, MarkerType::FINE, "fine");
              r.jump(2, "start", "fine", "");
          }, { "1 2 (1)", "1 2 (2)", "1 (2)" } },
        { "da capo without repeats plays the repeat once", 3, [](RepeatScore& r) {
              r.endRepeat(2);
              r.jump(3, "start", "end", "", false);
          }, { "1 2 (1)", "1 2 3 (2)", "1 2 3 (2)" } },
        { "da capo with repeats plays the repeat again", 3, [](RepeatScore& r) {
              r.endRepeat(2);
              r.jump(3, "start", "end", "", true);
          }, { "1 2 (1)", "1 2 3 (2)", "1 2 (1)", "1 2 3 (2)" } },
        { "jump to a missing marker is not followed", 2, [](RepeatScore& r) { r.jump(1, "nowhere", "", ""); },
          { "1 2 (1)" } },
        { "two sections", 4, [](RepeatScore& r) {
              r.endRepeat(1);
              r.sectionBreak(2, 0.0);
              r.endRepeat(4);
          }, { "1 (1)", "1 2 (2)", "3 4 (1)", "3 4 (2)" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        RepeatScore r(c.measures);
        c.build(r);
        EXPECT_EQ(r.runs(r.score->repeatList()), c.runs);
    }
}

TEST(RepeatListTests, unrolled_ticks_and_times_follow_the_runs)
{
    RepeatScore r(3);
    r.endRepeat(2);
    r.score->tempomap()->setTempo(0, 2.0);
    RepeatList* rl = r.score->repeatList();
    ASSERT_EQ(rl->size(), 2u);
    EXPECT_EQ(rl->at(1)->utick, 2 * kBar);
    EXPECT_EQ(rl->ticks(), 5 * kBar);

    // The second pass of measure 1 is utick 2 bars; score tick 0 answers its first pass.
    EXPECT_EQ(rl->utick2tick(2 * kBar), 0);
    EXPECT_EQ(rl->utick2tick(2 * kBar + 100), 100);
    EXPECT_EQ(rl->utick2tick(4 * kBar + 5), 2 * kBar + 5);
    EXPECT_EQ(rl->tick2utick(100), 100);
    EXPECT_EQ(rl->tick2utick(2 * kBar + 5), 4 * kBar + 5);
    EXPECT_EQ(rl->utick2tick(-5), 0);

    // 120 quarters a minute: a 4/4 bar lasts two seconds.
    EXPECT_DOUBLE_EQ(rl->utick2utime(2 * kBar), 4.0);
    EXPECT_DOUBLE_EQ(r.score->utick2utime(5 * kBar), 10.0);
    EXPECT_EQ(rl->utime2utick(4.0), 2 * kBar);
    EXPECT_EQ(r.score->utime2utick(9.0), 4 * kBar + kBar / 2);
    // A falling lookup after a rising one still finds its run.
    EXPECT_EQ(rl->utime2utick(1.0), kBar / 2);
    EXPECT_EQ(rl->utick2tick(kBar), kBar);
}

TEST(RepeatListTests, section_break_pause_is_counted_once_at_the_end_of_the_section)
{
    RepeatScore r(3);
    r.endRepeat(2);
    r.sectionBreak(2, 1.5);
    r.score->tempomap()->setTempo(0, 2.0);
    r.score->setPause(r.m(2)->endTick(), 1.5);
    RepeatList* rl = r.score->repeatList();
    ASSERT_EQ(r.runs(rl), (std::vector<std::string> { "1 2 (1)", "1 2 (2)", "3 (1)" }));
    EXPECT_DOUBLE_EQ(rl->at(0)->pause, 0.0);
    EXPECT_DOUBLE_EQ(rl->at(1)->pause, 1.5);
    // The first pass ends where the pause stands but does not wait.
    EXPECT_DOUBLE_EQ(rl->at(1)->utime, 4.0);
    EXPECT_DOUBLE_EQ(rl->at(2)->utime, 4.0 + 4.0 + 1.5);
}

TEST(RepeatListTests, overlapping_voltas_share_the_common_endings)
{
    RepeatScore r(6);
    r.volta(1, 4, { 1, 2 }, true);
    r.volta(3, 6, { 2 }, true);
    RepeatList* rl = r.score->repeatList();
    auto number = [&r](const Measure* m) {
        return std::to_string(std::find(r.measures.begin(), r.measures.end(), m) - r.measures.begin() + 1);
    };
    std::vector<std::string> found;
    for (const auto& section : rl->sections()) {
        for (const RepeatListElement* e : section) {
            if (e->kind != RepeatElementKind::VoltaStart) {
                continue;
            }
            const Volta* v = static_cast<const Volta*>(e->element);
            std::string text = number(v->startMeasure()) + "-" + number(v->endMeasure()) + ":";
            for (int ending : v->endings()) {
                text += " " + std::to_string(ending);
            }
            found.push_back(text);
        }
    }
    EXPECT_EQ(found, (std::vector<std::string> { "1-2: 1 2", "3-4: 2", "5-6: 2" }));
}

TEST(RepeatListTests, lists_rebuild_only_when_marked_or_switched)
{
    RepeatScore r(3);
    r.endRepeat(2);
    MasterScore* s = r.score.get();
    RepeatList* expanded = s->repeatList(true, false);
    EXPECT_FALSE(expanded->scoreChanged());
    EXPECT_EQ(expanded->size(), 2u);
    const RepeatSegment* first = expanded->front();
    // A second request with nothing changed keeps the very same runs.
    EXPECT_EQ(s->repeatList(true, false)->front(), first);

    s->setExpandRepeats(false);
    RepeatList* plain = s->repeatList();
    EXPECT_NE(plain, expanded);
    EXPECT_EQ(r.runs(plain), (std::vector<std::string> { "1 2 3 (1)" }));
    EXPECT_TRUE(expanded->scoreChanged());

    // Setting the same value again marks nothing.
    s->setExpandRepeats(false);
    EXPECT_FALSE(plain->scoreChanged());
}

TEST(RepeatListTests, empty_score_gives_an_empty_list_whose_conversions_pass_through)
{
    MasterScore score;
    RepeatList* rl = score.repeatList();
    EXPECT_TRUE(rl->empty());
    EXPECT_EQ(rl->ticks(), 0);
    EXPECT_EQ(rl->utick2tick(100), 100);
    EXPECT_EQ(rl->tick2utick(100), 0);
    EXPECT_EQ(rl->utime2utick(3.0), 0);
    EXPECT_DOUBLE_EQ(rl->utick2utime(100), 0.0);
}

TEST(RepeatListTests, huge_repeat_count_from_a_file_is_bounded_and_logged)
{
    RepeatScore r(2);
    r.endRepeat(1, 2000000000);
    tes::engraving::testing::DebugLogRecorder log;
    RepeatList* rl = r.score->repeatList(true, false);
    EXPECT_TRUE(rl->truncated());
    EXPECT_LE(rl->ticks(), RepeatList::kDefaultMaxUnrolledTicks + kBar);
    EXPECT_TRUE(log.contains("repeats are played up to"));
}

// Playback plays no more measures than the largest score a file may give: a score of that size
// plays whole, a repeat that asks for more is cut mid-pass at the bound.
TEST(RepeatListTests, unrolling_stops_at_the_measures_a_score_may_hold)
{
    struct Case {
        int measures;
        int repeatCount;   // of a repeat over every measure; 0 for none
        bool truncated;
        int playedMeasures;
        const char* label;
    };
    const Case cases[] = {
        { int(RepeatList::kMaxUnrolledMeasures), 0, false, int(RepeatList::kMaxUnrolledMeasures), "a score at the limit" },
        { 3, 6666, false, 19998, "a repeat just within" },
        { 3, 10000, true, int(RepeatList::kMaxUnrolledMeasures), "a repeat beyond, cut mid-pass" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        RepeatScore r(c.measures);
        if (c.repeatCount > 0) {
            r.endRepeat(c.measures, c.repeatCount);
        }
        RepeatList* rl = r.score->repeatList(true, false);
        EXPECT_EQ(rl->truncated(), c.truncated);
        int played = 0;
        for (const RepeatSegment* s : *rl) {
            played += int(s->measureList().size());
        }
        EXPECT_EQ(played, c.playedMeasures);
        EXPECT_EQ(rl->ticks(), c.playedMeasures * kBar);
        // The file's count stays for writing it back.
        EXPECT_EQ(r.m(c.measures)->repeatCount(), c.repeatCount > 0 ? c.repeatCount : 2);
    }
}

// What playback walks grows with staves x chords x passes: a repeat over many staves is cut after
// fewer passes than one over a single staff (80 staves of 16 chords repeated 20000 times took
// minutes), while a score played once straight through is never cut, however large.
TEST(RepeatListTests, unrolling_stops_at_the_playback_work_a_score_may_hold)
{
    struct Case {
        size_t staves;
        int measures;
        int repeatCount;   // of a repeat over every measure; 0 for none
        bool truncated;
        int playedMeasures;
        const char* warning;
        const char* label;
        int staffTexts = 0;   // on the first position of the first measure
    };
    const int64_t bound = RepeatList::kMaxUnrolledCost;
    const Case cases[] = {
        { 1, 1, 20000, false, 20000, nullptr, "one staff: up to the measures a score may hold" },
        { 80, 1, 20000, true, int(bound / (80 * 16)),
          "repeats are played up to 3125 measures (6000000 ticks): the repeat counts over 80 staves ask for more", "80 staves" },
        { 80, 2, 20000, true, int(bound / (80 * 16)), "repeats are played up to 3125 measures", "cut mid-pass" },
        { 80, 4000, 0, false, 4000, nullptr, "a score larger than the bound played once" },
        { 80, 4000, 2, true, 4000, "repeats are played up to 4000 measures", "...and its repeat cut at once" },
        // Each pass reads the marks too: 16 positions and 984 staff texts cost 1000 a pass.
        { 1, 1, 20000, true, 4000, "repeats are played up to 4000 measures", "staff texts under the repeat", 984 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        RepeatScore r(c.measures);
        r.fill(c.staves, 16);
        Segment* first = r.m(1)->first(SegmentType::ChordRest);
        for (int i = 0; i < c.staffTexts; ++i) {
            StaffText* text = Factory::createStaffText(first);
            text->setTrack(0);
            first->add(text);
        }
        if (c.repeatCount > 0) {
            r.endRepeat(c.measures, c.repeatCount);
        }
        tes::engraving::testing::DebugLogRecorder log;
        RepeatList* rl = r.score->repeatList(true, false);
        EXPECT_EQ(rl->truncated(), c.truncated);
        int played = 0;
        for (const RepeatSegment* s : *rl) {
            played += int(s->measureList().size());
        }
        EXPECT_EQ(played, c.playedMeasures);
        EXPECT_EQ(rl->ticks(), c.playedMeasures * kBar);
        EXPECT_LE(rl->unrolledCost(), std::max<int64_t>(bound, int64_t(c.staves) * 16 * c.measures));
        EXPECT_EQ(log.contains("repeats are played up to"), c.warning != nullptr);
        if (c.warning) {
            EXPECT_TRUE(log.contains(c.warning));
        }
    }
}

// The list is expanded again after every edit; the same cut is told once, a different one again.
TEST(RepeatListTests, a_repeat_cut_is_told_once_however_often_the_list_is_expanded)
{
    RepeatScore r(1);
    r.fill(80, 16);
    r.endRepeat(1, 20000);
    tes::engraving::testing::DebugLogRecorder log;
    for (int i = 0; i < 3; ++i) {
        r.score->setPlaylistDirty();
        ASSERT_TRUE(r.score->repeatList(true, false)->truncated());
    }
    EXPECT_EQ(log.count("repeats are played up to 3125 measures"), 1u);

    r.fill(80, 16);   // twice the staves: cut after half the passes
    r.score->setPlaylistDirty();
    ASSERT_TRUE(r.score->repeatList(true, false)->truncated());
    EXPECT_EQ(log.count("repeats are played up to 1562 measures"), 1u);
    EXPECT_EQ(log.count("repeats are played up to"), 2u);
}

TEST(RepeatListTests, repeat_counts_at_the_ends_of_the_int_unroll_without_overflow)
{
    for (int count : { std::numeric_limits<int>::min(), -1, 0, std::numeric_limits<int>::max() }) {
        SCOPED_TRACE(count);
        RepeatScore r(3);
        r.startRepeat(2);
        r.endRepeat(2, count);
        r.endRepeat(3, count);
        RepeatList* rl = r.score->repeatList(true, false);
        ASSERT_FALSE(rl->empty());
        // Every measure is played, and no more than a score may hold.
        EXPECT_GE(rl->ticks(), 3 * kBar);
        EXPECT_LE(rl->ticks(), RepeatList::kDefaultMaxUnrolledTicks + kBar);
        EXPECT_EQ(r.m(2)->repeatCount(), count);
    }
}

TEST(RepeatListTests, utick_outside_every_run_logs_and_answers_zero)
{
    RepeatScore r(2);
    RepeatList* rl = r.score->repeatList();
    // The last run stretches to the end of time; only a list with a gap misses.
    EXPECT_EQ(rl->utick2tick(100 * kBar), 100 * kBar);
    rl->front()->utick = kBar;
    tes::engraving::testing::DebugLogRecorder log;
    EXPECT_EQ(rl->utick2tick(10), 0);
    EXPECT_TRUE(log.contains("tick 10 not found in RepeatList"));
}
