/*
 * Checks beam-grouping rules: the default break nodes Groups::endings builds for each time
 * signature, their caching per exact signature across threads, how beamMode and addStop read and
 * write the per-duration fields of a node's action, how a staff looks up time signatures, groups
 * and keys by tick, and how Groups::actualBeamMode beams the chords and rests of a measure. A
 * node's pos is in units of 60 ticks, so tick 480 is pos 8. Its action holds one hex digit per
 * duration: the low digit for eighths, the next for sixteenths, the next for 32nds. In each digit
 * 1 means BEGIN, 2 BEGIN16 and 3 BEGIN32.
 */
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "engraving/dom/chord.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/groups.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/rest.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/timesig.h"
#include "engraving/rw/compat/dummyelement.h"

#include "item_testscore.h"

using namespace tes::engraving;

namespace {
// Collects node positions and checks every default node has action 0x111, a BEGIN in each of the
// three duration fields.
std::vector<int> positions(const Groups& g)
{
    std::vector<int> p;
    for (const GroupNode& n : g) {
        p.push_back(n.pos);
        EXPECT_EQ(n.action, 0x111);
    }
    return p;
}
}

TEST(GroupsTests, endings_break_beams_at_every_unit)
{
    // One node per beat unit after the first, numerator minus one in all: 4/4 breaks at ticks 480,
    // 960 and 1440 (pos 8, 16, 24), 6/8 at each eighth, 3/2 at each half.
    EXPECT_EQ(positions(Groups::endings(Fraction(4, 4))), (std::vector<int> { 8, 16, 24 }));
    EXPECT_EQ(positions(Groups::endings(Fraction(6, 8))), (std::vector<int> { 4, 8, 12, 16, 20 }));
    EXPECT_EQ(positions(Groups::endings(Fraction(3, 2))), (std::vector<int> { 16, 32 }));
    EXPECT_TRUE(Groups::endings(Fraction(1, 4)).empty());
    // No unit for the denominator: no rules rather than a pile of nodes at position 0.
    EXPECT_TRUE(Groups::endings(Fraction(5, 3)).empty());
    EXPECT_TRUE(Groups::endings(Fraction(4, 0)).empty());
    // A numerator too large to build is refused with an empty rule set.
    EXPECT_TRUE(Groups::endings(Fraction(2000000000, 4)).empty());
}

TEST(GroupsTests, endings_are_cached_per_written_signature)
{
    const Groups& a = Groups::endings(Fraction(4, 4));
    EXPECT_EQ(&a, &Groups::endings(Fraction(4, 4)));
    // The cache key is the written signature, so 2/4 and 4/8 get different objects although they
    // span the same length.
    EXPECT_NE(&Groups::endings(Fraction(2, 4)), &Groups::endings(Fraction(4, 8)));
}

TEST(GroupsTests, endings_cache_is_safe_from_several_threads)
{
    std::vector<std::thread> threads;
    std::vector<const Groups*> seen(4 * 50);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t, &seen]() {
            for (int i = 0; i < 50; ++i) {
                // Signatures (i + 100)/8 give every thread the same 50 keys, so concurrent first
                // requests for one key must all end with the same cached object.
                seen[t * 50 + i] = &Groups::endings(Fraction(i + 100, 8));
            }
        });
    }
    for (std::thread& th : threads) {
        th.join();
    }
    for (int i = 0; i < 50; ++i) {
        const Groups* g = seen[i];
        for (int t = 1; t < 4; ++t) {
            EXPECT_EQ(seen[t * 50 + i], g);
        }
        // n/8 has n - 1 nodes, so (i + 100)/8 has i + 99.
        EXPECT_EQ(g->size(), static_cast<size_t>(i + 99));
    }
}

TEST(GroupsTests, beam_mode_reads_the_field_of_the_duration)
{
    const Groups& g = Groups::endings(Fraction(4, 4));
    // Tick 960 is pos 16 with action 0x111, so an eighth reads digit 1, BEGIN; the 1024th also
    // reads BEGIN there.
    EXPECT_EQ(g.beamMode(960, DurationType::V_EIGHTH), BeamMode::BEGIN);
    EXPECT_EQ(g.beamMode(960, DurationType::V_1024TH), BeamMode::BEGIN);
    // 900 is pos 15 with no node, and 910 is not a multiple of 60, so both fall back to AUTO;
    // quarters, whole-measure values and an empty Groups have no field and give AUTO too.
    EXPECT_EQ(g.beamMode(900, DurationType::V_EIGHTH), BeamMode::AUTO);
    EXPECT_EQ(g.beamMode(910, DurationType::V_EIGHTH), BeamMode::AUTO);
    EXPECT_EQ(g.beamMode(960, DurationType::V_QUARTER), BeamMode::AUTO);
    EXPECT_EQ(g.beamMode(960, DurationType::V_MEASURE), BeamMode::AUTO);
    EXPECT_EQ(Groups().beamMode(960, DurationType::V_EIGHTH), BeamMode::AUTO);

    const Groups odd({ GroupNode { 8, 0x3f2 } });
    // In 0x3f2 the eighth digit is 2 (BEGIN16), the sixteenth digit is 0xf and reads as AUTO, and
    // the 64th reads the 32nd digit 3 (BEGIN32).
    EXPECT_EQ(odd.beamMode(480, DurationType::V_EIGHTH), BeamMode::BEGIN16);
    EXPECT_EQ(odd.beamMode(480, DurationType::V_16TH), BeamMode::AUTO); // 0xf: a bad action
    EXPECT_EQ(odd.beamMode(480, DurationType::V_64TH), BeamMode::BEGIN32);
}

TEST(GroupsTests, add_stop_sets_one_field_and_keeps_nodes_in_order)
{
    Groups g;
    // Tick 480 is pos 8; BEGIN16 in the sixteenth digit gives 0x020, and later calls at the same
    // tick change only their own digit.
    g.addStop(480, DurationType::V_16TH, BeamMode::BEGIN16);
    ASSERT_EQ(g.size(), 1u);
    EXPECT_EQ(g[0].pos, 8);
    EXPECT_EQ(g[0].action, 0x020);
    g.addStop(480, DurationType::V_EIGHTH, BeamMode::BEGIN);
    EXPECT_EQ(g[0].action, 0x021);
    g.addStop(480, DurationType::V_EIGHTH, BeamMode::BEGIN32);
    EXPECT_EQ(g[0].action, 0x023);
    // Tick 240 is pos 4, so the new node is inserted before the pos 8 node and becomes g[0].
    g.addStop(240, DurationType::V_32ND, BeamMode::BEGIN);
    ASSERT_EQ(g.size(), 2u);
    EXPECT_EQ(g[0].pos, 4);
    EXPECT_EQ(g[0].action, 0x100);

    const Groups before = g;
    // MID, a 64th and a quarter each leave the rules unchanged.
    g.addStop(480, DurationType::V_EIGHTH, BeamMode::MID);
    g.addStop(720, DurationType::V_64TH, BeamMode::BEGIN);
    g.addStop(720, DurationType::V_QUARTER, BeamMode::BEGIN);
    EXPECT_EQ(g, before);
}

TEST(StaffGroupTests, a_staff_answers_the_rules_of_its_time_signature)
{
    auto score = tests::makeTestScore(1);
    Staff* staff = score->staff(0);
    compat::DummyElement* dummy = score->rootItem()->dummy();

    // Without a time signature: 4/4.
    EXPECT_EQ(&staff->group(Fraction(0, 1)), &Groups::endings(Fraction(4, 4)));
    EXPECT_EQ(staff->timeStretch(Fraction(0, 1)), Fraction(1, 1));

    std::unique_ptr<Measure> m(Factory::createMeasure(dummy->system()));
    // The measure starts at tick 1/1, so the time signature applies from there; the unique_ptrs
    // keep ownership of the measure, segment and signature.
    m->setTick(Fraction(1, 1));
    std::unique_ptr<Segment> seg(Factory::createSegment(m.get(), SegmentType::TimeSig, Fraction(0, 1)));
    std::unique_ptr<TimeSig> ts(Factory::createTimeSig(seg.get()));
    seg->setParent(m.get());
    ts->setParent(seg.get());
    ts->setSig(Fraction(6, 8));
    ts->setStretch(Fraction(1, 2));
    staff->addTimeSig(ts.get());

    // Before tick 1/1 there is no signature; at 5/4 the staff finds ts, its stretch, its start
    // tick and the cached 6/8 defaults.
    EXPECT_EQ(staff->timeSig(Fraction(1, 2)), nullptr);
    EXPECT_EQ(staff->timeSig(Fraction(5, 4)), ts.get());
    EXPECT_EQ(staff->timeStretch(Fraction(5, 4)), Fraction(1, 2));
    EXPECT_EQ(staff->currentTimeSigTick(Fraction(5, 4)), Fraction(1, 1));
    EXPECT_EQ(&staff->group(Fraction(5, 4)), &Groups::endings(Fraction(6, 8)));

    Groups own;
    own.addStop(720, DurationType::V_EIGHTH, BeamMode::BEGIN);
    // Groups set on the signature replace the defaults for ticks it covers.
    ts->setGroups(own);
    EXPECT_EQ(staff->group(Fraction(2, 1)), own);

    // Only the recorded item leaves the map.
    std::unique_ptr<TimeSig> other(Factory::createTimeSig(seg.get()));
    other->setParent(seg.get());
    staff->removeTimeSig(other.get());
    EXPECT_EQ(staff->timeSig(Fraction(2, 1)), ts.get());
    // Removing the recorded signature before its unique_ptr frees it leaves the staff with none.
    staff->removeTimeSig(ts.get());
    EXPECT_EQ(staff->timeSig(Fraction(2, 1)), nullptr);

    // A time signature outside a time-signature segment is not recorded.
    std::unique_ptr<Segment> crSeg(Factory::createSegment(m.get(), SegmentType::ChordRest, Fraction(0, 1)));
    std::unique_ptr<TimeSig> loose(Factory::createTimeSig(crSeg.get()));
    crSeg->setParent(m.get());
    loose->setParent(crSeg.get());
    staff->addTimeSig(loose.get());
    EXPECT_EQ(staff->timeSig(Fraction(2, 1)), nullptr);
}

TEST(StaffGroupTests, a_staff_keeps_its_keys_by_tick)
{
    auto score = tests::makeTestScore(1);
    Staff* staff = score->staff(0);
    // The key is set from tick 1/1; earlier ticks keep the default C and later ones find D until
    // it is removed.
    KeySigEvent d;
    d.setConcertKey(Key::D);
    staff->setKey(Fraction(1, 1), d);
    EXPECT_EQ(staff->keySigEvent(Fraction(0, 1)).key(), Key::C);
    EXPECT_EQ(staff->keySigEvent(Fraction(3, 2)).key(), Key::D);
    EXPECT_EQ(staff->currentKeyTick(Fraction(3, 2)), Fraction(1, 1));
    staff->removeKey(Fraction(1, 1));
    EXPECT_EQ(staff->keySigEvent(Fraction(3, 2)).key(), Key::C);
}

// ---------------------------------------------------------------------------------------------
// Beam modes of the chords and rests of a measure

namespace {
// One chord or rest to place in the test measure.
struct BeamedValue {
    // Offset from the start of the measure.
    Fraction tick;      // in the measure
    // Both the duration type and the tick length are set from this.
    Fraction len;
    bool rest = false;
    // Beam mode set on the item before the rules are applied.
    BeamMode own = BeamMode::AUTO;
};
}

// Without rules of its own a 4/4 measure breaks beams at each beat; values without hooks and rests
// stand alone; in the other voices a chord after a gap begins a new beam.
TEST(BeamModeTests, the_chords_of_a_measure_are_beamed_by_the_default_rules_of_its_signature)
{
    const Fraction e(1, 8);
    const Fraction s(1, 16);
    struct Case {
        const char* name;
        track_idx_t track;
        std::vector<BeamedValue> values;
        std::vector<BeamMode> expected;
    };
    // The sixteenth at 3/16 continues a beam, while 4/16 starts the second beat and begins a new
    // one; the quarter and the rest give NONE, and a preset NONE is kept.
    const Case cases[] = {
        { "eighths", 0, { { Fraction(0, 1), e }, { e, e }, { Fraction(2, 8), e }, { Fraction(3, 8), e } },
          { BeamMode::BEGIN, BeamMode::MID, BeamMode::BEGIN, BeamMode::MID } },
        { "sixteenths over the second beat", 0,
          { { Fraction(3, 16), s }, { Fraction(4, 16), s }, { Fraction(5, 16), s } },
          { BeamMode::MID, BeamMode::BEGIN, BeamMode::MID } },
        { "a quarter, a rest and an eighth", 0, { { Fraction(0, 1), Fraction(1, 4) }, { Fraction(2, 8), e, true },
                                                  { Fraction(3, 8), e } },
          { BeamMode::NONE, BeamMode::NONE, BeamMode::MID } },
        { "an eighth of its own mode", 0, { { Fraction(0, 1), e }, { e, e, false, BeamMode::NONE } },
          { BeamMode::BEGIN, BeamMode::NONE } },
        { "voice 1 after a gap", 0, { { Fraction(0, 1), e }, { Fraction(3, 8), e } }, { BeamMode::BEGIN, BeamMode::MID } },
        { "voice 2 after a gap", 1, { { Fraction(0, 1), e }, { Fraction(3, 8), e } }, { BeamMode::BEGIN, BeamMode::BEGIN } },
        { "voice 2 without a gap", 1, { { Fraction(2, 8), e }, { Fraction(3, 8), e } }, { BeamMode::BEGIN, BeamMode::MID } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto score = tests::makeTestScore(1);
        Measure* m = tests::appendTestMeasures(score.get(), 1).front();
        m->setTimesig(Fraction(4, 4));
        std::vector<ChordRest*> crs;
        for (const BeamedValue& v : c.values) {
            Segment* seg = m->getSegmentR(SegmentType::ChordRest, v.tick);
            ChordRest* cr = v.rest ? static_cast<ChordRest*>(Factory::createRest(seg))
                            : static_cast<ChordRest*>(Factory::createChord(seg));
            cr->setTrack(c.track);
            cr->setDurationType(TDuration(v.len));
            cr->setTicks(v.len);
            cr->setBeamMode(v.own);
            seg->add(cr);
            crs.push_back(cr);
        }
        std::vector<BeamMode> modes;
        for (size_t i = 0; i < crs.size(); ++i) {
            // Each item is judged with the previous item of the list, and the first with null.
            modes.push_back(Groups::actualBeamMode(crs[i], i ? crs[i - 1] : nullptr));
        }
        EXPECT_EQ(modes, c.expected);
    }
}
