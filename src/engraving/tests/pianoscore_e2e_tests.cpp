// One small piano score carried through every stage the engine has: built in
// code, then looked up by tick, walked segment by segment and restructured by
// staff. Later stages (layout, painting, reading) extend this same score.

#include <gtest/gtest.h>

#include <vector>

#include "engraving/dom/bracketitem.h"
#include "engraving/dom/clef.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/instrtemplate.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/part.h"
#include "engraving/dom/rest.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stafftype.h"
#include "engraving/dom/timesig.h"
#include "engraving/dom/vbox.h"
#include "engraving/rw/compat/dummyelement.h"

using namespace tes::engraving;

namespace {
constexpr int MEASURES = 4;
constexpr int BEATS = 4;

//! A title frame and four 4/4 measures for a piano (two staves), a rest on
//! every beat of both staves.
class PianoScore : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { StaffType::initStaffTypes(orva::Color::BLACK); }

    void SetUp() override
    {
        score = std::make_unique<MasterScore>();
        Part* piano = new Part(score.get());
        score->appendPart(piano);
        // The piano of the instrument list: two staves joined by a brace, treble and bass.
        pianoTemplate.id = u"piano";
        pianoTemplate.staffCount = 2;
        pianoTemplate.bracket[0] = BracketType::BRACE;
        pianoTemplate.bracketSpan[0] = 2;
        pianoTemplate.barlineSpan[0] = true;
        pianoTemplate.clefTypes[1] = ClefTypeList(ClefType::F);
        for (int i = 0; i < 2; ++i) {
            Staff* staff = Factory::createStaff(piano);
            staff->setPart(piano);
            piano->appendStaff(staff);
            score->appendStaff(staff);
            staff->init(&pianoTemplate, nullptr, i);
        }

        System* dummySystem = score->rootItem()->dummy()->system();
        title = Factory::createTitleVBox(dummySystem);
        score->measures()->append(title);

        for (int m = 0; m < MEASURES; ++m) {
            Measure* measure = Factory::createMeasure(dummySystem);
            measure->setTick(Fraction(m, 1));
            measure->setTicks(Fraction(4, 4));
            measure->setTimesig(Fraction(4, 4));
            for (int beat = 0; beat < BEATS; ++beat) {
                Segment* s = measure->getSegmentR(SegmentType::ChordRest, Fraction(beat, 4));
                for (track_idx_t track : { track_idx_t(0), track_idx_t(4) }) {
                    Rest* rest = Factory::createRest(s);
                    rest->setTrack(track);
                    rest->setTicks(Fraction(1, 4));
                    s->add(rest);
                }
            }
            measure->getSegmentR(SegmentType::EndBarLine, Fraction(4, 4));
            measures.push_back(measure);
            score->measures()->append(measure);
        }
    }

    std::vector<SegmentType> segmentTypes(const Measure* m) const
    {
        std::vector<SegmentType> types;
        for (const Segment* s = m->first(); s; s = s->next()) {
            types.push_back(s->segmentType());
        }
        return types;
    }

    InstrumentTemplate pianoTemplate;
    std::unique_ptr<MasterScore> score;
    VBox* title = nullptr;
    std::vector<Measure*> measures;
};
}

TEST_F(PianoScore, title_frame_and_first_measure_are_found_at_tick_zero_in_order)
{
    const std::vector<MeasureBase*> atZero = score->measures()->measureBasesAtTick(0);
    ASSERT_EQ(atZero.size(), 2u);
    EXPECT_EQ(atZero[0], title);
    EXPECT_EQ(atZero[1], measures[0]);
    EXPECT_EQ(score->first(), title);
    EXPECT_EQ(score->firstMeasure(), measures[0]);
    EXPECT_EQ(score->tick2measure(Fraction(0, 1)), measures[0]);
    // A frame has no length, so only the measure covers tick 0.
    EXPECT_EQ(score->tick2measureBase(Fraction(0, 1)), measures[0]);
    EXPECT_TRUE(title->isBefore(measures[0]));
    EXPECT_FALSE(measures[0]->isBefore(title));
}

TEST_F(PianoScore, every_tick_finds_its_measure_and_segment)
{
    for (int m = 0; m < MEASURES; ++m) {
        for (int beat = 0; beat < BEATS; ++beat) {
            const Fraction tick = Fraction(m, 1) + Fraction(beat, 4);
            SCOPED_TRACE(tick.ticks());
            EXPECT_EQ(score->tick2measure(tick), measures[m]);
            Segment* s = score->tick2segment(tick, true, SegmentType::ChordRest);
            ASSERT_NE(s, nullptr);
            EXPECT_EQ(s->tick(), tick);
            EXPECT_EQ(s->measure(), measures[m]);
            EXPECT_NE(s->element(0), nullptr);
            EXPECT_NE(s->element(4), nullptr);
        }
    }
    // The end of the score still finds the last measure and its end bar line.
    EXPECT_EQ(score->tick2measure(Fraction(MEASURES, 1)), measures.back());
    Segment* end = score->tick2segment(Fraction(MEASURES, 1));
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(end->segmentType(), SegmentType::EndBarLine);
    EXPECT_EQ(score->tick2measure(Fraction(MEASURES, 1) + Fraction(1, 1920)), nullptr);
}

TEST_F(PianoScore, segment_walk_crosses_measures_in_tick_order)
{
    Segment* s = measures[0]->first(SegmentType::ChordRest);
    int count = 0;
    Fraction last(-1, 1);
    for (; s; s = s->next1(SegmentType::ChordRest)) {
        EXPECT_TRUE(last < s->tick());
        last = s->tick();
        ++count;
    }
    EXPECT_EQ(count, MEASURES * BEATS);
    EXPECT_EQ(score->tick2rightSegment(Fraction(3, 8))->tick(), Fraction(2, 4));
    EXPECT_EQ(score->tick2leftSegment(Fraction(3, 8))->tick(), Fraction(1, 4));
}

TEST_F(PianoScore, segments_keep_their_kinds_in_order_within_a_measure)
{
    Measure* m = measures[0];
    m->getSegmentR(SegmentType::TimeSig, Fraction(0, 1));
    m->getSegmentR(SegmentType::HeaderClef, Fraction(0, 1));
    m->getSegmentR(SegmentType::KeySig, Fraction(0, 1));
    const std::vector<SegmentType> types = segmentTypes(m);
    const std::vector<SegmentType> expected {
        SegmentType::HeaderClef, SegmentType::KeySig, SegmentType::TimeSig, SegmentType::ChordRest,
        SegmentType::ChordRest, SegmentType::ChordRest, SegmentType::ChordRest, SegmentType::EndBarLine,
    };
    EXPECT_EQ(types, expected);
    EXPECT_TRUE(m->segments().check());
    // The first segment at tick 0 is the clef, the last is the chord-rest column.
    EXPECT_EQ(score->tick2segment(Fraction(0, 1), true)->segmentType(), SegmentType::HeaderClef);
    EXPECT_EQ(score->tick2segment(Fraction(0, 1), false)->segmentType(), SegmentType::ChordRest);
}

TEST_F(PianoScore, staff_slots_follow_staff_insertion_removal_and_sorting)
{
    Segment* s = measures[1]->first(SegmentType::ChordRest);
    EngravingItem* upper = s->element(0);
    EngravingItem* lower = s->element(4);

    // A staff between the two: the lower staff's items move to track 8. The
    // score's own staff list grows with the score's staff operations; here it
    // only needs room for the third staff's tracks.
    Staff* extra = Factory::createStaff(score->parts().front());
    extra->setPart(score->parts().front());
    score->appendStaff(extra);
    for (Measure* m : measures) {
        m->insertStaff(nullptr, 1);
    }
    EXPECT_EQ(s->elist().size(), 12u);
    EXPECT_EQ(s->element(0), upper);
    EXPECT_EQ(s->element(8), lower);
    EXPECT_EQ(lower->track(), 8u);
    EXPECT_EQ(measures[1]->staffCount(), 3u);

    // Reversed order: the old staff 2 comes first.
    std::vector<staff_idx_t> order { 2, 1, 0 };
    for (Measure* m : measures) {
        m->sortStaves(order);
    }
    EXPECT_EQ(s->element(0), lower);
    EXPECT_EQ(s->element(8), upper);
    EXPECT_EQ(upper->track(), 8u);

    // Removing the middle staff closes the gap again.
    for (Measure* m : measures) {
        MStaff* ms = m->mstaff(1);
        m->removeStaves(1, 2);
        m->removeMStaff(ms, 1);
        delete ms;
    }
    EXPECT_EQ(s->elist().size(), 8u);
    EXPECT_EQ(s->element(0), lower);
    EXPECT_EQ(s->element(4), upper);
    EXPECT_EQ(upper->track(), 4u);
    // The tick index is untouched by staff changes.
    EXPECT_EQ(score->tick2measure(Fraction(5, 2)), measures[2]);
}

TEST_F(PianoScore, tick_index_is_rebuilt_after_inserting_a_measure)
{
    // A measure put in front of the second one; ticks are reassigned, the index
    // rebuilt once.
    Measure* added = Factory::createMeasure(score->rootItem()->dummy()->system());
    added->setTicks(Fraction(4, 4));
    added->setNext(measures[1]);
    score->measures()->add(added);
    Fraction tick(0, 1);
    for (MeasureBase* mb = score->first(); mb; mb = mb->next()) {
        mb->setTick(tick);
        tick += mb->ticks();
    }
    score->measures()->updateTickIndex();
    EXPECT_EQ(score->measures()->size(), MEASURES + 2);
    EXPECT_EQ(score->tick2measure(Fraction(1, 1)), added);
    EXPECT_EQ(score->tick2measure(Fraction(2, 1)), measures[1]);
    EXPECT_EQ(added->index(), 2);
    EXPECT_EQ(measures[1]->first(SegmentType::ChordRest)->tick(), Fraction(2, 1));
}

TEST_F(PianoScore, staves_answer_clef_key_and_time_signature_at_ticks)
{
    Staff* upper = score->staff(0);
    Staff* lower = score->staff(1);
    score->setEndTick(Fraction(MEASURES, 1));

    // A key change and a clef change in the third measure, a time signature in the first.
    KeySigEvent d;
    d.setConcertKey(Key::D);
    upper->setKey(Fraction(2, 1), d);
    lower->setKey(Fraction(2, 1), d);
    Segment* clefSeg = measures[2]->getSegmentR(SegmentType::Clef, Fraction(0, 1));
    Clef* clef = Factory::createClef(clefSeg);
    clef->setTrack(4);
    clef->setClefType(ClefType::G);
    clefSeg->add(clef);
    lower->setClef(clef);
    Segment* tsSeg = measures[0]->getSegmentR(SegmentType::TimeSig, Fraction(0, 1));
    TimeSig* ts = Factory::createTimeSig(tsSeg);
    ts->setTrack(0);
    ts->setSig(Fraction(4, 4));
    tsSeg->add(ts);
    upper->addTimeSig(ts);

    for (int m = 0; m < MEASURES; ++m) {
        SCOPED_TRACE(m);
        const Fraction tick(m, 1);
        EXPECT_EQ(upper->clef(tick), ClefType::G);
        EXPECT_EQ(lower->clef(tick), m < 2 ? ClefType::F : ClefType::G);
        EXPECT_EQ(upper->key(tick), m < 2 ? Key::C : Key::D);
        EXPECT_EQ(upper->timeSig(tick), ts);
        EXPECT_EQ(lower->timeSig(tick), nullptr);
        EXPECT_EQ(lower->group(tick), Groups::endings(Fraction(4, 4)));
    }
    EXPECT_EQ(lower->nextClefTick(Fraction(0, 1)), Fraction(2, 1));

    // Two measures more in front: the key and clef changes follow.
    score->setEndTick(Fraction(MEASURES + 2, 1));
    lower->insertTime(Fraction(0, 1), Fraction(2, 1));
    EXPECT_EQ(lower->key(Fraction(3, 1)), Key::C);
    EXPECT_EQ(lower->key(Fraction(4, 1)), Key::D);
    EXPECT_EQ(lower->clef(Fraction(3, 1)), ClefType::F);
    EXPECT_EQ(lower->clef(Fraction(4, 1)), ClefType::G);
}

TEST_F(PianoScore, both_staves_share_the_piano_brace)
{
    Staff* upper = score->staff(0);
    Staff* lower = score->staff(1);
    EXPECT_EQ(upper->bracketType(0), BracketType::BRACE);
    EXPECT_EQ(upper->bracketSpan(0), 2u);
    EXPECT_TRUE(upper->barLineSpan());
    EXPECT_EQ(lower->bracketType(0), BracketType::NO_BRACKET);
    EXPECT_EQ(lower->innerBracket(), BracketType::BRACE);
    EXPECT_EQ(upper->innerBracket(), BracketType::NO_BRACKET);
    EXPECT_EQ(upper->idx(), 0u);
    EXPECT_EQ(lower->idx(), 1u);
}

TEST_F(PianoScore, midi_mapping_gives_the_piano_its_channel)
{
    Part* piano = score->parts().front();
    score->checkMidiMapping();
    ASSERT_EQ(score->midiMapping().size(), piano->instrument()->channels().size());
    EXPECT_EQ(score->midiMapping()[0].port(), 0);
    EXPECT_EQ(score->midiMapping()[0].channel(), 0);
    EXPECT_EQ(piano->instrument()->channel(0)->channel(), 0);
    EXPECT_TRUE(score->isSimpleMidiMapping());

    // A drum kit added later takes the drum channel.
    Part* drums = new Part(score.get());
    score->appendPart(drums);
    Instrument* kit = new Instrument(u"drumset");
    kit->setUseDrumset(true);
    drums->setInstrument(kit);
    score->rebuildMidiMapping();
    EXPECT_EQ(score->midiMapping().back().channel(), 9);
}

TEST_F(PianoScore, clef_at_the_end_of_a_measure_stays_when_time_is_inserted_after_it)
{
    Staff* lower = score->staff(1);
    score->setEndTick(Fraction(MEASURES, 1));
    auto clefAt = [&](Measure* m, const Fraction& rtick, ClefType type) {
        Segment* seg = m->getSegmentR(SegmentType::Clef, rtick);
        Clef* clef = Factory::createClef(seg);
        clef->setTrack(4);
        clef->setClefType(type);
        seg->add(clef);
        lower->setClef(clef);
    };
    // A treble clef closing the first measure, a tenor clef inside the third.
    clefAt(measures[0], Fraction(1, 1), ClefType::G);
    clefAt(measures[2], Fraction(1, 2), ClefType::C4);

    lower->insertTime(Fraction(1, 1), Fraction(1, 1));
    EXPECT_EQ(lower->clef(Fraction(1, 1)), ClefType::G);
    EXPECT_EQ(lower->clef(Fraction(5, 2)), ClefType::G);
    EXPECT_EQ(lower->clef(Fraction(7, 2)), ClefType::C4);
    EXPECT_EQ(lower->currentClefTick(Fraction(3, 1)), Fraction(1, 1));
}
