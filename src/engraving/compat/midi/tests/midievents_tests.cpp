// The score-independent pieces of the compatibility MIDI path: play events and their holder,
// velocity maps, the pitch wheel and the shared constant tables it reads.

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <set>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engraving/compat/midi/compatmidirender.h"
#include "engraving/compat/midi/pitchwheelrenderer.h"
#include "engraving/compat/midi/velocitymap.h"
#include "engraving/dom/ottava.h"
#include "engraving/dom/sig.h"
#include "engraving/playback/event.h"
#include "engraving/types/constants.h"

using namespace tes::engraving;

namespace {
// Builds the Fraction ticks that the VelocityMap calls take from plain integer tick counts.
Fraction ticks(int t)
{
    return Fraction::fromTicks(t);
}

// Collects one channel's keys in iteration order, with equal ticks appearing once per event, which
// is how the merge test sees two events at 100.
std::vector<int> eventTicks(const EventMap& events)
{
    std::vector<int> result;
    for (const auto& [tick, e] : events) {
        result.push_back(tick);
    }
    return result;
}
}

// Each beat type, cast from 0 to 6, is checked against the table row of the same index: the first
// field is the expected event type and the second the velocity. Streaming b names the failing
// beat.
TEST(MidiEventsTests, metronome_clicks_weigh_the_beat)
{
    const std::pair<uint8_t, uint8_t> expected[] = { { 3, 127 }, { 4, 127 }, { 4, 127 }, { 4, 80 },
                                                     { 4, 80 }, { 4, 25 }, { 4, 15 } };
    for (int b = 0; b <= 6; ++b) {
        const NPlayEvent e(static_cast<BeatType>(b));
        EXPECT_EQ(e.type, expected[b].first) << b;
        EXPECT_EQ(e.velocity, expected[b].second) << b;
    }
}

// The cases cover a plain conversion, a result large enough to hit the 32767 cap, and zero,
// negative, NaN and infinite first arguments, each of which must give 0.
TEST(MidiEventsTests, milliseconds_are_capped_and_bad_tempos_give_nothing)
{
    EXPECT_EQ(toMilliseconds(2.0f, 960.0f), 1000);
    EXPECT_EQ(toMilliseconds(0.5f, 1e6f), 32767);
    EXPECT_EQ(toMilliseconds(0.0f, 960.0f), 0);
    EXPECT_EQ(toMilliseconds(-1.0f, 960.0f), 0);
    EXPECT_EQ(toMilliseconds(std::numeric_limits<float>::quiet_NaN(), 960.0f), 0);
    EXPECT_EQ(toMilliseconds(std::numeric_limits<float>::infinity(), 960.0f), 0);
}

// Marks 1 to 5 go in at ticks 10, 0, 10, 5, 10. Tick order puts mark 2 (tick 0) and mark 4 (tick
// 5) first, then the three tick-10 events in insertion order: 1, 3, 5.
TEST(MidiEventsTests, event_list_inserts_after_events_of_the_same_tick)
{
    EventList list;
    for (auto [tick, mark] : { std::pair { 10, 1 }, { 0, 2 }, { 10, 3 }, { 5, 4 }, { 10, 5 } }) {
        Event e(kMeController);
        e.onTick = tick;
        e.dataB = uint8_t(mark);
        list.insert(e);
    }
    std::vector<int> marks;
    for (const Event& e : list) {
        marks.push_back(e.dataB);
    }
    EXPECT_EQ(marks, (std::vector<int> { 2, 4, 1, 3, 5 }));
}

// Channel 0 gets strikes of pitch 60 at 0 (staff 3) and 10 (staff 5) and releases at 20 and 30.
// Channel 1 gets a release with no strike before it, plus two events whose pitch or channel byte
// is out of range.
TEST(MidiEventsTests, fixup_marks_overlapping_strikes_and_orphan_releases)
{
    EventsHolder holder;
    // Returns a reference into the holder's map, so discard and staff can be read after fixupMIDI
    // changes them in place.
    auto note = [&holder](int tick, uint8_t channel, uint8_t pitch, uint8_t velocity, size_t staff) -> NPlayEvent& {
        NPlayEvent e(kMeNoteon, channel, pitch, velocity);
        e.originatingStaff = staff;
        return holder[channel].insert({ tick, e })->second;
    };
    NPlayEvent& first = note(0, 0, 60, 100, 3);
    NPlayEvent& second = note(10, 0, 60, 100, 5);
    NPlayEvent& firstRelease = note(20, 0, 60, 0, 3);
    NPlayEvent& secondRelease = note(30, 0, 60, 0, 3);
    NPlayEvent& orphan = note(0, 1, 62, 0, 0);
    // Bytes of a stored action that name no slot: left alone, not a crash.
    NPlayEvent& highPitch = note(5, 1, 200, 100, 0);
    NPlayEvent& foreignChannel = note(5, 1, 64, 100, 0);
    // The event stays in channel 1's map while its own channel byte says 250.
    foreignChannel.channel = 250;

    holder.fixupMIDI();
    EXPECT_EQ(first.discard, 0);
    // The restrike at 10 is flagged 4 and the first strike is kept. The release at 20 is flagged
    // 1, while the one at 30 is kept and takes staff 5 from the restrike.
    EXPECT_EQ(second.discard, 4);
    EXPECT_EQ(firstRelease.discard, 1);
    EXPECT_EQ(secondRelease.discard, 0);
    EXPECT_EQ(secondRelease.originatingStaff, 5u);
    // A release with no earlier strike of its pitch on its channel gets the same flag as the
    // surplus release.
    EXPECT_EQ(orphan.discard, 1);
    EXPECT_EQ(highPitch.discard, 0);
    EXPECT_EQ(foreignChannel.discard, 0);
}

TEST(MidiEventsTests, holder_reads_missing_channels_as_empty_and_merges_bends)
{
    const EventsHolder empty;
    // Reading channel 7 through the const operator[] must not create it, so the size stays 0.
    EXPECT_TRUE(empty[7].empty());
    EXPECT_EQ(empty.size(), 0u);

    EventsHolder notes;
    notes[0].insert({ 100, NPlayEvent(kMeNoteon, 0, 60, 90) });
    notes[0].insert({ 104, NPlayEvent(kMeNoteon, 0, 62, 90) });
    EventsHolder bends;
    bends[0].insert({ 50, NPlayEvent(kMePitchbend, 0, 0, 80) });
    bends[0].insert({ 100, NPlayEvent(kMePitchbend, 0, 0, 64) });
    notes.mergePitchWheelEvents(bends);

    // A centring ten ticks before the first note, halfway between bend and second note.
    EXPECT_EQ(eventTicks(notes[0]), (std::vector<int> { 50, 90, 100, 100, 102, 104 }));
    // The merge moves the bend events out, leaving channel 0 of bends empty.
    EXPECT_TRUE(bends[0].empty());
    const NPlayEvent& centring = notes[0].find(90)->second;
    EXPECT_EQ(centring.type, kMePitchbend);
    // 0x40 is the centre of the high byte: 64 × 128 = 8192, the same centre the pitch wheel tests
    // pass to the renderer.
    EXPECT_EQ(centring.velocity, 0x40);
}

TEST(VelocityMapTests, hairpins_interpolate_between_dynamics)
{
    // An empty map has no event at or before any tick and falls back to 80.
    EXPECT_EQ(VelocityMap().val(ticks(0)), 80);

    VelocityMap map;
    map.addDynamic(ticks(0), 60);
    map.addHairpin(ticks(0), ticks(1920), 0, ChangeMethod::NORMAL, ChangeDirection::INCREASING);
    map.addDynamic(ticks(1920), 90);
    // val reads the start and end velocities that setup caches in each hairpin, so setup must come
    // first.
    map.setup();
    EXPECT_EQ(map.val(ticks(0)), 60);
    // The hairpin's change is 0, so its end comes from the dynamic 90 at 1920. Halfway, trunc(960
    // / 1920 × 30) = 15 is added to 60.
    EXPECT_EQ(map.val(ticks(960)), 75);
    EXPECT_EQ(map.val(ticks(1920)), 90);

    // No end dynamic: one is made 16 above the start.
    VelocityMap open;
    open.addDynamic(ticks(0), 60);
    open.addHairpin(ticks(0), ticks(1920), 0, ChangeMethod::NORMAL, ChangeDirection::INCREASING);
    open.setup();
    EXPECT_TRUE(open.dynamicExistsOnTick(ticks(1920)));
    EXPECT_EQ(open.val(ticks(1920)), 76);

    VelocityMap later;
    // With no dynamic at or before tick 0, no end dynamic is added, and the dynamic at 2400 lies
    // past the hairpin's end, so the hairpin is not cut.
    later.addHairpin(ticks(0), ticks(1920), 0, ChangeMethod::NORMAL, ChangeDirection::INCREASING);
    later.addDynamic(ticks(2400), 90);
    later.setup();
    const std::vector<std::pair<Fraction, Fraction> > expected {
        { ticks(960), ticks(960) }, { ticks(2400), ticks(2400) }, { ticks(960), ticks(1920) }
    };
    // The list starts with (960, 960), then the dynamic at 2400, and last the hairpin from 0 that
    // is still running at 960, given from 960 to its end at 1920.
    EXPECT_EQ(later.changesInRange(ticks(960), ticks(2880)), expected);
}

TEST(VelocityMapTests, of_two_hairpins_on_one_tick_the_first_in_map_order_decides)
{
    struct Case {
        const char* label;
        bool longerFirst;
        size_t hairpins;
        int atEnd;
    };
    const Case cases[] = {
        // The shorter one lies wholly inside the longer one and is dropped.
        { "longer added first", true, 1, 80 },
        // The longer one then starts where the shorter one ends.
        { "shorter added first", false, 2, 90 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        VelocityMap map;
        map.addDynamic(ticks(0), 60);
        if (c.longerFirst) {
            map.addHairpin(ticks(0), ticks(1920), 20, ChangeMethod::NORMAL, ChangeDirection::INCREASING);
            map.addHairpin(ticks(0), ticks(960), 10, ChangeMethod::NORMAL, ChangeDirection::INCREASING);
        } else {
            map.addHairpin(ticks(0), ticks(960), 10, ChangeMethod::NORMAL, ChangeDirection::INCREASING);
            map.addHairpin(ticks(0), ticks(1920), 20, ChangeMethod::NORMAL, ChangeDirection::INCREASING);
        }
        map.setup();
        // Counting the hairpin entries that remain shows whether the copies made by sortHairpins
        // and the dropped hairpin were erased.
        size_t hairpins = 0;
        for (const auto& [tick, e] : map) {
            hairpins += e.type == VelocityEventType::HAIRPIN ? 1 : 0;
        }
        EXPECT_EQ(hairpins, c.hairpins);
        // Both layouts give 70 at 960: halfway through +20 from 60, or the end of +10 from 60,
        // where the moved hairpin starts and then rises to 90.
        EXPECT_EQ(map.val(ticks(960)), 70);
        EXPECT_EQ(map.val(ticks(1920)), c.atEnd);
    }
}

// A hairpin between two dynamics follows its change method: the exponential and ease-in curves
// start slowly, the ease-out curve fast, ease-in-out slowly at both ends; each starts exactly at
// the first dynamic, comes within one of the second just before the end and reaches it there.
TEST(VelocityMapTests, hairpin_curves_run_from_one_dynamic_to_the_next)
{
    struct Case {
        const char* name;
        ChangeMethod method;
        int from;
        int to;
        int quarter;        // at 480 of 1920
        int threeQuarters;  // at 1440
    };
    const Case cases[] = {
        { "normal", ChangeMethod::NORMAL, 40, 100, 55, 85 },
        { "exponential", ChangeMethod::EXPONENTIAL, 40, 100, 41, 60 },
        { "exponential down", ChangeMethod::EXPONENTIAL, 100, 40, 99, 80 },
        { "ease-in", ChangeMethod::EASE_IN, 40, 100, 44, 77 },
        { "ease-out", ChangeMethod::EASE_OUT, 40, 100, 62, 95 },
        { "ease-out down", ChangeMethod::EASE_OUT, 100, 40, 78, 45 },
        { "ease-in-out", ChangeMethod::EASE_IN_OUT, 40, 100, 48, 91 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The direction follows the two dynamics, so addMissingDynamicsAfterHairpins finds no end
        // dynamic against it and leaves the change at 0.
        const bool up = c.to > c.from;
        VelocityMap map;
        map.addDynamic(ticks(0), c.from);
        map.addHairpin(ticks(0), ticks(1920), 0, c.method, up ? ChangeDirection::INCREASING : ChangeDirection::DECREASING);
        map.addDynamic(ticks(1920), c.to);
        map.setup();
        EXPECT_EQ(map.val(ticks(0)), c.from);
        // For exponential 40 to 100 at 480, 61^(480/1920) − 1 ≈ 1.79, truncated to 1, gives 41.
        EXPECT_EQ(map.val(ticks(480)), c.quarter);
        EXPECT_EQ(map.val(ticks(1440)), c.threeQuarters);
        // Truncation toward zero leaves the last tick inside the hairpin one short: trunc(1919 /
        // 1920 × 60) = 59 on the normal curve.
        EXPECT_EQ(map.val(ticks(1919)), up ? c.to - 1 : c.to + 1);
        EXPECT_EQ(map.val(ticks(1920)), c.to);
        // Past the end, the last key is the dynamic at 1920, which holds no hairpin, so its value
        // is returned.
        EXPECT_EQ(map.val(ticks(3000)), c.to);
    }
}

TEST(PitchWheelTests, active_functions_add_to_the_centre_and_clamp)
{
    struct Case {
        int32_t offset;
        uint8_t low;
        uint8_t high;
    };
    const Case cases[] = { { 2048, 0, 80 }, { 9000, 127, 127 }, { -9000, 0, 0 } };
    for (const Case& c : cases) {
        // A fresh renderer per case means only one function shapes the rendered value.
        PitchWheelRenderer renderer({ 12, 8192, 10 });
        const int32_t offset = c.offset;
        // The function covers ticks 0 to 100 with a constant, and its event is read from map 0 and
        // must carry staff 2 as passed.
        renderer.addPitchWheelFunction({ 0, 100, [offset](int32_t) { return offset; } }, 0, 2, MidiInstrumentEffect::None);
        const EventsHolder events = renderer.renderPitchWheel();
        ASSERT_EQ(events[0].size(), 1u) << c.offset;
        const auto& [tick, e] = *events[0].begin();
        EXPECT_EQ(tick, 0);
        EXPECT_EQ(e.type, kMePitchbend);
        // The 14-bit value splits into its low 7 bits in pitch and high 7 bits in velocity: 8192 +
        // 2048 = 10240 = 80 × 128 + 0. 8192 + 9000 exceeds 16383 and clamps both bytes to 127, and
        // 8192 − 9000 is negative and clamps both to 0.
        EXPECT_EQ(e.pitch, c.low) << c.offset;
        EXPECT_EQ(e.velocity, c.high) << c.offset;
        EXPECT_EQ(e.originatingStaff, 2u);
    }

    PitchWheelRenderer two({ 12, 8192, 10 });
    two.addPitchWheelFunction({ 0, 50, [](int32_t) { return 100; } }, 0, 0, MidiInstrumentEffect::None);
    two.addPitchWheelFunction({ 0, 100, [](int32_t) { return 200; } }, 0, 0, MidiInstrumentEffect::None);
    // The two functions overlap on 0 to 50. From 50, where the first ends, events follow in steps
    // of 10 up to 90.
    EXPECT_EQ(eventTicks(two.renderPitchWheel()[0]), (std::vector<int> { 0, 50, 60, 70, 80, 90 }));
}

TEST(PitchWheelTests, a_longer_function_over_a_later_range_extends_it)
{
    std::map<int32_t, int32_t, std::greater<int32_t> > ranges;
    // The range 50 to 60 lies inside 0 to 100 and is absorbed, and the map, ordered by descending
    // start, keeps only 0 to 100.
    PitchWheelRenderer::generateRanges({ { 50, 60, {} }, { 0, 100, {} } }, ranges);
    EXPECT_EQ(ranges, (std::map<int32_t, int32_t, std::greater<int32_t> > { { 0, 100 } }));

    // The tail of the longer function is sampled.
    PitchWheelRenderer renderer({ 12, 8192, 10 });
    renderer.addPitchWheelFunction({ 50, 60, [](int32_t) { return 0; } }, 0, 0, MidiInstrumentEffect::None);
    renderer.addPitchWheelFunction({ 0, 100, [](int32_t t) { return t >= 80 ? 1000 : 0; } }, 0, 0,
                                   MidiInstrumentEffect::None);
    const EventMap events = renderer.renderPitchWheel()[0];
    auto at80 = events.find(80);
    ASSERT_NE(at80, events.end());
    // At 80 the function jumps to 1000, so pitch and velocity together give 8192 + 1000 = 9192.
    EXPECT_EQ(at80->second.pitch + 128 * at80->second.velocity, 9192);
}

TEST(SharedConstantsTests, ottava_defaults_and_ornament_excursions)
{
    // Row 3 of the ottava defaults is checked field by field, and its type equals its index.
    const auto& ottava = Ottava::ottavaDefault[3];
    EXPECT_EQ(static_cast<int>(ottava.type), 3);
    EXPECT_EQ(ottava.shift, -24);
    EXPECT_STREQ(ottava.name, "15mb");
    EXPECT_STREQ(ottava.userName, "15ma bassa");

    ASSERT_EQ(kOrnamentExcursions.size(), 20u);
    const OrnamentExcursion& baroqueTrill = kOrnamentExcursions[3];
    EXPECT_EQ(static_cast<int>(baroqueTrill.symbol), 2214);
    EXPECT_EQ(baroqueTrill.styles, std::set<OrnamentStyle> { OrnamentStyle::BAROQUE });
    EXPECT_EQ(baroqueTrill.prefix, (std::vector<int32_t> { 1, 0 }));
    EXPECT_EQ(baroqueTrill.body, (std::vector<int32_t> { 1, 0 }));
    EXPECT_TRUE(baroqueTrill.repeatBody);
    EXPECT_EQ(baroqueTrill.noteTicks, 60);
    // Rows 3 and 4 share a symbol. Only row 3 lists the baroque style, and its prefix and body
    // start on 1 where row 4's start on 0.
    const OrnamentExcursion& defaultTrill = kOrnamentExcursions[4];
    EXPECT_EQ(defaultTrill.prefix, (std::vector<int32_t> { 0, 1 }));
    EXPECT_EQ(defaultTrill.body, (std::vector<int32_t> { 0, 1 }));
    const OrnamentExcursion& turn = kOrnamentExcursions[0];
    EXPECT_EQ(static_cast<int>(turn.symbol), 2215);
    EXPECT_TRUE(turn.styles.empty());
    EXPECT_TRUE(turn.prefix.empty());
    EXPECT_EQ(turn.body, (std::vector<int32_t> { 1, 0, -1, 0 }));

    // Symbol numbers of the rows, in order.
    const int symbols[] = { 2215, 2216, 2217, 2214, 2214, 691, 2165, 2207, 2207, 2212,
                            691, 3041, 3047, 3042, 3043, 2185, 3045, 3046, 3044, 2187 };
    for (size_t i = 0; i < std::size(symbols); ++i) {
        EXPECT_EQ(static_cast<int>(kOrnamentExcursions[i].symbol), symbols[i]) << i;
        // Each of the 20 rows must also have sustainLast set.
        EXPECT_TRUE(kOrnamentExcursions[i].sustainLast) << i;
    }
    EXPECT_EQ(kOrnamentExcursions[18].suffix, (std::vector<int32_t> { -1, 0, 0, 0 }));
    EXPECT_EQ(kOrnamentExcursions[18].noteTicks, 120);

    // The ordinary technique code and the note-or-rest type set are compared whole.
    EXPECT_EQ(kOrdinaryPlayingTechniqueCode, orva::String(u"ordinary_technique"));
    EXPECT_EQ(kNoteOrRestTypes, (std::unordered_set<ElementType> { ElementType::NOTE, ElementType::REST }));
}
