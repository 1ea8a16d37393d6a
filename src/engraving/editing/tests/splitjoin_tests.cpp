// Cutting a measure in two and merging measures into one: the lengths and signatures that result,
// the refusals, repeat marks and time signatures that move, and one undo step for everything.

#include <gtest/gtest.h>

#include "engraving/dom/barline.h"
#include "engraving/dom/quenor.h"
#include "engraving/dom/tests/scoreops_testscore.h"
#include "engraving/dom/timesig.h"
#include "engraving/editing/splitjoin.h"
#include "engraving/editing/undo.h"

using namespace tes::engraving;
using namespace tes::engraving::scoreopstest;

namespace {
class SplitJoinTests : public ScoreOpsFixture
{
protected:
    //! One staff; each measure given by its nominal signature, its actual length and the grid of
    //! its chords (one chord per step, each a step long).
    struct MeasureSpec {
        Fraction nominal;
        Fraction actual;
        Fraction step;
    };

    void buildMeasures(const std::vector<MeasureSpec>& specs)
    {
        build({ 1 }, 0);
        System* dummySystem = score->rootItem()->dummy()->system();
        for (const MeasureSpec& spec : specs) {
            Measure* m = Factory::createMeasure(dummySystem);
            const Measure* last = score->lastMeasure();
            m->setTick(last ? last->endTick() : Fraction(0, 1));
            m->setTicks(spec.actual);
            m->setTimesig(spec.nominal);
            m->createStaves(0);
            for (Fraction at(0, 1); at < spec.actual; at += spec.step) {
                Segment* s = m->getSegmentR(SegmentType::ChordRest, at);
                addChord(s, 0, spec.step)->setDurationType(TDuration(spec.step, true));
            }
            m->getSegmentR(SegmentType::EndBarLine, spec.actual);
            score->measures()->append(m);
        }
        score->setUpTempoMap();
    }

    void buildQuarters(int measures)
    {
        std::vector<MeasureSpec> specs(size_t(measures), { Fraction(4, 4), Fraction(4, 4), Fraction(1, 4) });
        buildMeasures(specs);
    }

    void split(const Fraction& tick)
    {
        score->startCmd();
        SplitJoinMeasure::splitMeasure(score.get(), tick);
        score->endCmd();
    }

    void join(const Fraction& tick1, const Fraction& tick2)
    {
        score->startCmd();
        SplitJoinMeasure::joinMeasures(score.get(), tick1, tick2);
        score->endCmd();
    }

    //! Actual length and nominal signature of every measure, in order.
    std::vector<std::pair<Fraction, Fraction> > shape() const
    {
        std::vector<std::pair<Fraction, Fraction> > out;
        for (const Measure* m = score->firstMeasure(); m; m = m->nextMeasure()) {
            out.emplace_back(m->ticks(), m->timesig());
        }
        return out;
    }

    //! The absolute ticks of the chords on track 0, over the whole score.
    std::vector<Fraction> chordTicks() const
    {
        std::vector<Fraction> out;
        for (const Measure* m = score->firstMeasure(); m; m = m->nextMeasure()) {
            for (Segment* s = m->first(SegmentType::ChordRest); s; s = s->next(SegmentType::ChordRest)) {
                if (ChordRest* c = s->cr(0); c && c->isChord()) {
                    out.push_back(s->tick());
                }
            }
        }
        return out;
    }

    static void expectSameLengths(const std::vector<std::pair<Fraction, Fraction> >& got,
                                  const std::vector<std::pair<Fraction, Fraction> >& want)
    {
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < got.size(); ++i) {
            // Compared as written: 2/8 must not come out as 1/4.
            EXPECT_TRUE(got[i].first.identical(want[i].first)) << i << ": " << got[i].first.toString().toStdString();
            EXPECT_TRUE(got[i].second.identical(want[i].second)) << i << ": " << got[i].second.toString().toStdString();
        }
    }
};
}

// The parts keep the grid of the measure they came from where it is a multiple of the nominal
// signature's; the music stays where it was, and one undo gives the old measure back.
TEST_F(SplitJoinTests, split_lengths_keep_the_measure_grid_and_undo_restores_the_measure)
{
    struct Case {
        const char* name;
        MeasureSpec measure;
        Fraction at;
        Fraction len1;
        Fraction len2;
    };
    const Case cases[] = {
        { "4/4 at beat 3", { Fraction(4, 4), Fraction(4, 4), Fraction(1, 4) }, Fraction(2, 4), Fraction(2, 4), Fraction(2, 4) },
        { "6/8 after two eighths", { Fraction(6, 8), Fraction(6, 8), Fraction(1, 8) }, Fraction(2, 8), Fraction(2, 8),
          Fraction(4, 8) },
        { "3/4 under 6/8", { Fraction(6, 8), Fraction(3, 4), Fraction(1, 4) }, Fraction(1, 4), Fraction(1, 4), Fraction(1, 2) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        buildMeasures({ c.measure, { Fraction(4, 4), Fraction(4, 4), Fraction(1, 4) } });
        const std::vector<Fraction> before = chordTicks();
        const auto oldShape = shape();
        Quenor::_error = TsError::TS_NO_ERROR;

        split(c.at);
        EXPECT_EQ(Quenor::_error, TsError::TS_NO_ERROR);
        expectSameLengths(shape(), { { c.len1, c.measure.nominal }, { c.len2, c.measure.nominal },
                              { Fraction(4, 4), Fraction(4, 4) } });
        EXPECT_EQ(measure(1)->tick(), c.at);
        EXPECT_EQ(chordTicks(), before);

        score->undoStack()->undo(nullptr);
        expectSameLengths(shape(), oldShape);
        EXPECT_EQ(chordTicks(), before);
    }
}

TEST_F(SplitJoinTests, refused_splits_set_the_error_and_change_nothing)
{
    struct Case {
        const char* name;
        std::vector<MeasureSpec> measures;
        Fraction at;
        bool repeatGroup;
        TsError error;
    };
    const MeasureSpec quarters { Fraction(4, 4), Fraction(4, 4), Fraction(1, 4) };
    const MeasureSpec fine { Fraction(4, 4), Fraction(4, 4), Fraction(1, 160) };
    const Case cases[] = {
        { "first beat", { quarters, quarters }, Fraction(1, 1), false, TsError::CANNOT_SPLIT_MEASURE_FIRST_BEAT },
        { "measure repeat group", { quarters, quarters }, Fraction(1, 4), true, TsError::CANNOT_SPLIT_MEASURE_REPEAT },
        { "finer than 1/128", { fine }, Fraction(1, 160), false, TsError::CANNOT_SPLIT_MEASURE_TOO_SHORT },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        buildMeasures(c.measures);
        if (c.repeatGroup) {
            score->firstMeasure()->setMeasureRepeatCount(1, 0);
        }
        const auto oldShape = shape();
        const size_t oldSize = score->measures()->size();
        Quenor::_error = TsError::TS_NO_ERROR;
        Quenor::_errorIsWarning = true;

        split(c.at);
        EXPECT_EQ(Quenor::_error, c.error);
        EXPECT_FALSE(Quenor::_errorIsWarning);
        EXPECT_EQ(score->measures()->size(), oldSize);
        expectSameLengths(shape(), oldShape);
    }
    Quenor::_error = TsError::TS_NO_ERROR;
}

// A start repeat stays with the first part, an end repeat goes to the second.
TEST_F(SplitJoinTests, split_repeat_marks_go_to_the_matching_part)
{
    buildQuarters(2);
    score->firstMeasure()->setRepeatStart(true);
    score->firstMeasure()->setRepeatEnd(true);
    score->firstMeasure()->setEndBarLineType(BarLineType::END_REPEAT, 0, true);

    split(Fraction(2, 4));
    ASSERT_EQ(score->measures()->size(), 3);
    EXPECT_TRUE(measure(0)->repeatStart());
    EXPECT_FALSE(measure(1)->repeatStart());
    EXPECT_TRUE(measure(1)->repeatEnd());
    EXPECT_FALSE(measure(0)->repeatEnd());
}

// Two measures become one of their summed length under the first one's signature; undo splits
// them again.
TEST_F(SplitJoinTests, join_sums_the_lengths_keeps_the_music_and_undoes)
{
    buildQuarters(3);
    const std::vector<Fraction> before = chordTicks();

    join(Fraction(0, 1), Fraction(1, 1));
    ASSERT_EQ(score->measures()->size(), 2);
    EXPECT_EQ(score->firstMeasure()->ticks(), Fraction(8, 4));
    EXPECT_EQ(score->firstMeasure()->timesig(), Fraction(4, 4));
    EXPECT_EQ(measure(1)->tick(), Fraction(2, 1));
    EXPECT_EQ(chordTicks(), before);

    score->undoStack()->undo(nullptr);
    ASSERT_EQ(score->measures()->size(), 3);
    EXPECT_EQ(score->firstMeasure()->ticks(), Fraction(4, 4));
    EXPECT_EQ(chordTicks(), before);
}

TEST_F(SplitJoinTests, join_into_a_continuing_measure_repeat_group_is_refused)
{
    buildQuarters(3);
    measure(1)->setMeasureRepeatCount(1, 0);
    measure(2)->setMeasureRepeatCount(2, 0);
    Quenor::_error = TsError::TS_NO_ERROR;

    join(Fraction(0, 1), Fraction(1, 1));
    EXPECT_EQ(Quenor::_error, TsError::CANNOT_SPLIT_MEASURE_REPEAT);
    EXPECT_EQ(score->measures()->size(), 3);
    Quenor::_error = TsError::TS_NO_ERROR;
}

// A time signature that would stand inside the joined measure moves to the measure after it.
TEST_F(SplitJoinTests, join_moves_an_inner_time_signature_to_the_next_measure)
{
    buildQuarters(3);
    Segment* seg = measure(1)->getSegmentR(SegmentType::TimeSig, Fraction(0, 1));
    TimeSig* ts = Factory::createTimeSig(seg);
    ts->setTrack(0);
    ts->setSig(Fraction(4, 4));
    seg->add(ts);
    score->setUpTempoMap();

    join(Fraction(0, 1), Fraction(1, 1));
    ASSERT_EQ(score->measures()->size(), 2);
    const Measure* joined = score->firstMeasure();
    for (Segment* s = joined->first(SegmentType::TimeSig); s; s = s->next(SegmentType::TimeSig)) {
        EXPECT_EQ(s->rtick(), Fraction(0, 1)) << "a time signature was left inside the joined measure";
    }
    Segment* moved = measure(1)->findSegmentR(SegmentType::TimeSig, Fraction(0, 1));
    ASSERT_NE(moved, nullptr);
    EXPECT_NE(moved->element(0), nullptr);
}
