/*
 * Builds a master score's measure ticks, time-signature map and tempo map from its measures and
 * annotations, then checks the result event by event. The fixture makes a score with one part and
 * one staff. It appends measures that carry a wrong tick on purpose and one quarter rest per beat,
 * and it places tempo texts on chord-rest segments. Each test then calls setUpTempoMap and reads
 * the maps back. Here a quarter is 480 ticks and a 4/4 measure is 1920, and tempi are in beats per
 * second, with 2.0 when no text sets one.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engraving/dom/breath.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/fermata.h"
#include "engraving/dom/gradualtempochange.h"
#include "engraving/dom/layoutbreak.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/part.h"
#include "engraving/dom/repeatlist.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/rest.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/sig.h"
#include "engraving/dom/tempo.h"
#include "engraving/dom/tempotext.h"
#include "engraving/dom/timesig.h"
#include "engraving/dom/vbox.h"
#include "engraving/rw/compat/dummyelement.h"

using namespace tes::engraving;

namespace {
// Makes an empty master score with one part that has one staff; it has no measures until a test
// appends them.
std::unique_ptr<MasterScore> tempoMapTestScore()
{
    auto score = std::make_unique<MasterScore>();
    Part* part = new Part(score.get());
    score->appendPart(part);
    Staff* staff = Factory::createStaff(part);
    staff->setPart(part);
    score->appendStaff(staff);
    return score;
}

//! One staff and a run of measures appended with stale ticks, as a reader leaves them
//! before the maps are built.
class TempoMapBuildTests : public ::testing::Test
{
protected:
    // Runs before each test and again inside the case loops. Reassigning score drops the previous
    // score, so the caller must clear any measure pointers taken from it.
    void SetUp() override
    {
        score = tempoMapTestScore();
        sys = score->rootItem()->dummy()->system();
    }

    // Appends a measure of length len with time signature timesig and fills it with one quarter
    // rest per beat on track 0, so each beat has a chord-rest segment for texts and fermatas. The
    // loop runs while beat × 480 is below the length in ticks: a 3/4 measure (1440 ticks) gets
    // beats 0, 1 and 2, and a 1/4 pick-up gets only beat 0.
    Measure* addMeasure(Fraction len = Fraction(4, 4), Fraction timesig = Fraction(4, 4))
    {
        Measure* m = Factory::createMeasure(sys);
        // A wrong tick on purpose: the build gives every measure its tick.
        m->setTick(Fraction(99, 1));
        m->setTicks(len);
        m->setTimesig(timesig);
        for (int beat = 0; beat * 480 < len.ticks(); ++beat) {
            Segment* s = m->getSegmentR(SegmentType::ChordRest, Fraction(beat, 4));
            Rest* r = Factory::createRest(s);
            r->setTrack(0);
            r->setTicks(Fraction(1, 4));
            s->add(r);
        }
        // The measure goes into the score's measure list, which the build walks, and into the
        // fixture vector, whose indices count measures only, so a frame appended earlier does not
        // shift them.
        score->measures()->append(m);
        measures.push_back(m);
        return m;
    }

    // Returns the chord-rest segment that lies beat quarters from the start of the measure at that
    // index in the fixture vector.
    Segment* crSeg(int measure, int beat)
    {
        return measures[measure]->getSegmentR(SegmentType::ChordRest, Fraction(beat, 4));
    }

    // Attaches a tempo text of bps beats per second at the given beat; the map sees it only after
    // the next setUpTempoMap.
    TempoText* addTempo(int measure, int beat, double bps)
    {
        Segment* s = crSeg(measure, beat);
        TempoText* t = Factory::createTempoText(s);
        t->setParent(s);
        t->setTempo(BeatsPerSecond(bps));
        s->add(t);
        return t;
    }

    // Lists the map's events that have the Fix bit as (tick, beats per second) pairs in map order,
    // so comparisons see fixed tempi only.
    std::vector<std::pair<int, double>> tempos() const
    {
        std::vector<std::pair<int, double>> out;
        for (const auto& [tick, ev] : *score->tempomap()) {
            if (ev.type & TempoType::Fix) {
                out.emplace_back(tick, ev.tempo.val());
            }
        }
        return out;
    }

    std::unique_ptr<MasterScore> score;
    System* sys = nullptr;
    // Measures in append order; SetUp does not empty this, so tests that call SetUp again clear it
    // by hand.
    std::vector<Measure*> measures;
};

using TempoList = std::vector<std::pair<int, double>>;
}

TEST_F(TempoMapBuildTests, measures_get_their_ticks_and_a_score_without_tempo_texts_has_one_tempo)
{
    // A frame before the first measure also gets tick 0.
    VBox* title = Factory::createTitleVBox(sys);
    score->measures()->append(title);
    addMeasure();
    addMeasure(Fraction(3, 4), Fraction(3, 4));
    addMeasure(Fraction(3, 4), Fraction(3, 4));
    // Marks the map as needing a build, so the check below that the flag is false shows that
    // setUpTempoMap clears it.
    score->setUpTempoMapLater();
    score->setUpTempoMap();

    EXPECT_EQ(title->tick(), Fraction(0, 1));
    EXPECT_EQ(measures[0]->tick(), Fraction(0, 1));
    // A 4/4 measure lasts one whole, so the second measure starts at 1; the first 3/4 adds 3/4,
    // giving 7/4 for the third.
    EXPECT_EQ(measures[1]->tick(), Fraction(1, 1));
    EXPECT_EQ(measures[2]->tick(), Fraction(7, 4));
    // The tick lookup finds the third measure at its new tick rather than at the stale 99.
    EXPECT_EQ(score->tick2measure(Fraction(7, 4)), measures[2]);
    EXPECT_EQ(tempos(), (TempoList { { 0, 2.0 } }));
    EXPECT_FALSE(score->needSetUpTempoMap());

    // 4/4 at 0 and 3/4 where the length changes; the repeated 3/4 adds nothing.
    const TimeSigMap* sig = score->sigmap();
    ASSERT_EQ(sig->size(), 2u);
    EXPECT_EQ(sig->timesig(0).timesig(), Fraction(4, 4));
    // Tick 1920 is the start of the first 3/4 measure; 3360 = 1920 + 1440 is the start of the
    // second, which reads 3/4 from the entry at 1920.
    EXPECT_EQ(sig->timesig(1920).timesig(), Fraction(3, 4));
    EXPECT_EQ(sig->timesig(3360).timesig(), Fraction(3, 4));
}

TEST_F(TempoMapBuildTests, an_empty_score_is_left_alone)
{
    score->setUpTempoMap();
    // With no measures the build does not even add the default tempo.
    EXPECT_TRUE(score->tempomap()->empty());
}

TEST_F(TempoMapBuildTests, tempo_texts_set_tempi_by_kind)
{
    struct Case {
        const char* name;
        double first;            // a normal text at measure 0 beat 0 (0: none)
        double change;           // a normal text at measure 1 (0: none)
        TempoTextType laterKind; // the text at measure 2
        // When false, the later text keeps the 2.5 it was given instead of taking its tempo from
        // its kind.
        bool follow;
        double expectedAtMeasure2;
    };
    const Case cases[] = {
        { "tempo primo restores the first tempo", 1.5, 3.0, TempoTextType::TEMPO_PRIMO, true, 1.5 },
        { "tempo primo without any normal text is 2.0", 0, 0, TempoTextType::TEMPO_PRIMO, true, 2.0 },
        { "the first normal text anywhere is the tempo primo", 0, 3.0, TempoTextType::TEMPO_PRIMO, true, 3.0 },
        { "a tempo keeps the tempo in force", 1.5, 3.0, TempoTextType::A_TEMPO, true, 3.0 },
        { "a text that does not follow sets its own tempo", 1.5, 3.0, TempoTextType::TEMPO_PRIMO, false, 2.5 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a new score: SetUp replaces the score, and the vector is emptied
        // before three measures are appended.
        SetUp();
        measures.clear();
        for (int i = 0; i < 3; ++i) {
            addMeasure();
        }
        if (c.first) {
            addTempo(0, 0, c.first);
        }
        if (c.change) {
            addTempo(1, 0, c.change);
        }
        // The later text always has 2.5 of its own, so the expected values show where the kind
        // takes the tempo from. Tempo primo with no normal text gives the default 2.0, and a tempo
        // gives the 3.0 in force from measure 1.
        TempoText* later = addTempo(2, 0, 2.5);
        later->setTempoTextType(c.laterKind);
        later->setFollowText(c.follow);
        score->setUpTempoMap();
        // 2 × 1920 = 3840 is the first tick of the third measure, where the later text stands.
        EXPECT_DOUBLE_EQ(score->tempomap()->tempo(2 * 1920).val(), c.expectedAtMeasure2);
    }
}

TEST_F(TempoMapBuildTests, a_tempo_text_that_does_not_play_changes_nothing_and_tempi_are_rounded)
{
    addMeasure();
    addMeasure();
    // Beat 2 of the first measure is tick 960, so the default 2.0 stays at tick 0.
    addTempo(0, 2, 1.23456789);
    TempoText* silent = addTempo(1, 0, 3.0);
    silent->setPlayTempoText(false);
    score->setUpTempoMap();
    // The silent text at 1920 leaves no event, and 1.23456789 is rounded to six decimals,
    // 1.234568.
    EXPECT_EQ(tempos(), (TempoList { { 0, 2.0 }, { 960, 1.234568 } }));
}

TEST_F(TempoMapBuildTests, a_fermata_stretches_its_segment_and_the_tempo_returns_before_the_next_chord)
{
    addMeasure();
    Segment* s = crSeg(0, 1);
    Fermata* f = Factory::createFermata(s);
    f->setParent(s);
    f->setTimeStretch(2.0);
    s->add(f);
    score->setUpTempoMap();
    // A stretch of 2.0 halves the tempo from 2.0 to 1.0 at the fermata's tick 480; 2.0 returns at
    // 959, one tick before the next chord at 960.
    EXPECT_EQ(tempos(), (TempoList { { 0, 2.0 }, { 480, 1.0 }, { 959, 2.0 } }));

    // A stretch of exactly 1 is no fermata for playback.
    f->setTimeStretch(1.0);
    score->setUpTempoMap();
    EXPECT_EQ(tempos(), (TempoList { { 0, 2.0 } }));
}

TEST_F(TempoMapBuildTests, section_break_and_breath_pauses_land_on_the_next_bar_line)
{
    for (int i = 0; i < 5; ++i) {
        addMeasure();
    }
    // The break on the fourth measure puts its pause at that measure's end, tick 4 × 1920 = 7680.
    LayoutBreak* lb = Factory::createLayoutBreak(measures[3]);
    lb->setLayoutBreakType(LayoutBreakType::SECTION);
    lb->setPause(3.0);
    measures[3]->add(lb);
    measures[3]->setSectionBreak(true);

    // A breath segment at 4/4 from the start of the second measure lies at its end, so its pause
    // is read at 2 × 1920.
    Segment* bs = measures[1]->getSegmentR(SegmentType::Breath, Fraction(4, 4));
    Breath* b = Factory::createBreath(bs);
    b->setParent(bs);
    b->setTrack(0);
    b->setPause(0.5);
    bs->add(b);

    score->setUpTempoMap();
    EXPECT_DOUBLE_EQ(score->tempomap()->pauseSecs(4 * 1920), 3.0);
    EXPECT_DOUBLE_EQ(score->tempomap()->pauseSecs(2 * 1920), 0.5);

    // A new pause of the section break asks for the map again.
    EXPECT_FALSE(score->needSetUpTempoMap());
    // Changing the pause through the property interface marks the map for a rebuild.
    lb->setProperty(Pid::PAUSE, 1.5);
    EXPECT_TRUE(score->needSetUpTempoMap());
    score->setUpTempoMap();
    EXPECT_DOUBLE_EQ(score->tempomap()->pauseSecs(4 * 1920), 1.5);
}

TEST_F(TempoMapBuildTests, a_gradual_tempo_change_sets_points_but_leaves_existing_tempi)
{
    addMeasure();
    addMeasure();
    addTempo(1, 0, 1.2);
    // The test owns this spanner: it adds it to the score, then removes it and deletes it at the
    // end.
    GradualTempoChange* rit = Factory::createGradualTempoChange(score->rootItem()->dummy());
    rit->setTick(Fraction(0, 1));
    // Spans the whole first measure, ticks 0 to 1920, and halves the tempo over it.
    rit->setTicks(Fraction(1, 1));
    rit->setTempoChangeFactor(0.5);
    score->addSpanner(rit);
    score->setUpTempoMap();

    const TempoList t = tempos();
    ASSERT_EQ(t.size(), 9u);
    EXPECT_EQ(t.front(), std::make_pair(0, 2.0));
    for (size_t i = 0; i < t.size(); ++i) {
        // Points come every 240 ticks: 0, 240, … 1920, nine in all, the first keeping 2.0.
        EXPECT_EQ(t[i].first, int(i) * 240);
    }
    // The tempo text at the end wins over the last curve point (1.0).
    EXPECT_DOUBLE_EQ(t.back().second, 1.2);

    rit->setPlaySpanner(false);
    score->setUpTempoMap();
    // With the spanner's playback off, only the default tempo and the text remain.
    EXPECT_EQ(tempos(), (TempoList { { 0, 2.0 }, { 1920, 1.2 } }));
    score->removeSpanner(rit);
    delete rit;
}

TEST_F(TempoMapBuildTests, a_pickup_without_tempo_takes_the_tempo_of_the_next_measure)
{
    addMeasure(Fraction(1, 4), Fraction(4, 4));
    addMeasure();
    // The pick-up spans ticks 0 to 480 with no text, and the text stands at 480, the start of the
    // full measure.
    addTempo(1, 0, 1.5);
    score->setUpTempoMap();
    EXPECT_DOUBLE_EQ(score->tempomap()->tempo(0).val(), 1.5);
    EXPECT_DOUBLE_EQ(score->tempomap()->tempo(480).val(), 1.5);
}

TEST_F(TempoMapBuildTests, playback_times_follow_a_rebuilt_map_pickup_tempo_included)
{
    // Pick-up 0 to 480, then measures at 480 to 2400 and 2400 to 4320. The last ends a repeat
    // played twice, which gives two passes in the repeat list.
    addMeasure(Fraction(1, 4), Fraction(4, 4));
    addMeasure();
    Measure* last = addMeasure();
    last->setRepeatEnd(true);
    last->setRepeatCount(2);
    TempoText* text = addTempo(1, 0, 1.5);
    score->setUpTempoMap();
    // The playback order is built now; the changes below do not rebuild it.
    const RepeatList* rl = score->repeatList();
    ASSERT_EQ(rl->size(), 2u);

    text->setTempo(BeatsPerSecond(3.0));
    score->setUpTempoMap();
    // The second pass starts when the first ends, at the new tempo, which the pick-up takes too.
    const RepeatSegment* pass = rl->front();
    const TempoMap* map = score->tempomap();
    EXPECT_DOUBLE_EQ(map->tempo(0).val(), 3.0);
    // The first pass's length in seconds is taken from its start and end ticks in the rebuilt map,
    // and the second pass must begin that many seconds in, to within 1e-9.
    EXPECT_NEAR(score->utick2utime(rl->at(1)->utick), map->tick2time(pass->tick + pass->len()) - map->tick2time(pass->tick),
                1e-9);
}

TEST_F(TempoMapBuildTests, a_part_score_re_ticks_and_collects_time_signatures_but_leaves_the_maps)
{
    addMeasure();
    score->setUpTempoMap();
    // Counted before the part score is built, so any event that the part's build added to the
    // master map would show here.
    const size_t masterEvents = score->tempomap()->size();

    Score* part = score->createPartScore();
    Part* p = new Part(part);
    part->appendPart(p);
    Staff* st = new Staff(p);
    st->setPart(p);
    part->appendStaff(st);
    // A stale tick of 5, with a time signature at segment tick 0 on track 0.
    Measure* m = Factory::createMeasure(sys);
    m->setTick(Fraction(5, 1));
    Segment* ts = m->getSegmentR(SegmentType::TimeSig, Fraction(0, 1));
    TimeSig* sig = Factory::createTimeSig(ts);
    sig->setParent(ts);
    sig->setTrack(0);
    ts->add(sig);
    part->measures()->append(m);
    part->setUpTempoMap();

    EXPECT_EQ(m->tick(), Fraction(0, 1));
    EXPECT_EQ(st->timeSig(Fraction(0, 1)), sig);
    // The part's build moves its one measure to tick 0 and gives the staff the time signature, but
    // the master map keeps its event count.
    EXPECT_EQ(score->tempomap()->size(), masterEvents);
}

TEST_F(TempoMapBuildTests, a_tempo_change_of_absurd_length_adds_a_bounded_number_of_tempi)
{
    addMeasure();
    GradualTempoChange* rit = Factory::createGradualTempoChange(score->rootItem()->dummy());
    rit->setTick(Fraction(0, 1));
    // 1 << 30 is 1,073,741,824 ticks, over half a million 4/4 measures, against a score of one
    // measure.
    rit->setTicks(Fraction::fromTicks(1 << 30));
    rit->setTempoChangeFactor(0.5);
    score->addSpanner(rit, false);
    score->setUpTempoMap();
    // However long the change, the number of events it adds stays within this bound.
    EXPECT_LE(score->tempomap()->size(), 4097u);
    score->removeSpanner(rit);
    delete rit;
}


// Each gradual change starts from the tempo the one before it left: four slowing by the least
// factor a file may give made a tempo of 0, four quickening by the largest one past any tempo.
TEST_F(TempoMapBuildTests, gradual_tempo_changes_in_a_row_keep_the_tempo_within_bounds)
{
    // One pass with the smallest factor and one with the largest; each pass calls SetUp again and
    // empties the vector so the passes share nothing.
    for (const double factor : { 0.01, 100.0 }) {
        SCOPED_TRACE(factor);
        SetUp();
        measures.clear();
        std::vector<GradualTempoChange*> changes;
        // Four changes back to back, the i-th from i wholes over one measure; the fifth measure
        // appended after the loop is where the last change ends.
        for (int i = 0; i < 4; ++i) {
            addMeasure();
            GradualTempoChange* change = Factory::createGradualTempoChange(score->rootItem()->dummy());
            change->setTick(Fraction(i, 1));
            change->setTicks(Fraction(1, 1));
            change->setTempoChangeFactor(factor);
            score->addSpanner(change);
            changes.push_back(change);
        }
        addMeasure();
        // Unbounded, four slowings by 0.01 from 2.0 would reach 2 × 10⁻⁸ beats a second, and four
        // speed-ups by 100 would reach 2 × 10⁸.
        score->setUpTempoMap();
        // Tempi are kept to millionths of a beat a second.
        for (const auto& [tick, tempo] : tempos()) {
            EXPECT_GE(tempo, TempoText::kMinTempo / 100.0 - 1e-6) << tick;
            EXPECT_LE(tempo, TempoText::kMaxTempo * 100.0 + 1e-6) << tick;
        }
        // Each change is removed from the score before it is deleted, and all of them before the
        // next SetUp replaces that score.
        for (GradualTempoChange* change : changes) {
            score->removeSpanner(change);
            delete change;
        }
    }
}
