/*
 * Tests the key model. KeySigEvent clamps, compares and classifies key signatures and shifts
 * accidental symbols by the accidentals of its key. AccidentalState keeps a per-line accidental
 * table that is filled from a key or from an event. KeyList maps ticks to the events in force at
 * them. calculateInterval and Interval turn keys and semitone counts into diatonic and chromatic
 * steps. The helpers build an event with its concert key set and find the degree that lands on a
 * step, so checks can name the steps C, F, G and B.
 */
#include <gtest/gtest.h>

#include "engraving/dom/key.h"
#include "engraving/types/symid.h"
#include "engraving/types/tests/propertyvalue_testlog.h"

#include "debuglog_testsupport.h"

using namespace tes::engraving;
using LogRecorder = tes::engraving::testing::LogRecorder;

namespace {
// The degree of a key whose step is the given one (C = 0 ... B = 6).
int degreeOfStep(const KeySigEvent& ev, int step)
{
    // Tries each of the seven degrees in turn and returns the first whose step matches; -1 means
    // no degree of this key sits on that step.
    for (int d = 0; d < 7; ++d) {
        if (ev.degInKey(d) == step) {
            return d;
        }
    }
    return -1;
}

// Only the concert key is set, so key() reads whatever that setter leaves for the written key; the
// tests below expect the two to agree for the keys used here.
KeySigEvent eventInKey(Key k)
{
    KeySigEvent ev;
    ev.setConcertKey(k);
    return ev;
}

// Step numbers within an octave, so line % 7 and the degree lookup can be compared with named
// notes.
constexpr int kStepC = 0;
constexpr int kStepF = 3;
constexpr int kStepG = 4;
constexpr int kStepB = 6;
}

TEST(KeySigEventTests, keys_are_limited_to_seven_accidentals)
{
    tes::engraving::testing::DebugLogRecorder log;
    KeySigEvent ev;
    // A default-constructed event holds no key and reports itself invalid.
    EXPECT_FALSE(ev.isValid());
    ev.setKey(Key(9));
    // Nine sharps are clamped to seven, which is C sharp, and the clamp is logged.
    EXPECT_EQ(ev.key(), Key::C_S);
    EXPECT_TRUE(log.contains("key > 7"));
    EXPECT_EQ(ev.concertKey(), Key::INVALID); // only the written key is limited

    // The concert-key setter clamps as well, and it sets the written key to the same clamped
    // value.
    ev.setConcertKey(Key(-9));
    EXPECT_EQ(ev.key(), Key::C_B);
    EXPECT_EQ(ev.concertKey(), Key::C_B);
    EXPECT_TRUE(log.contains("key < -7"));
}

TEST(KeySigEventTests, custom_on_an_invalid_key_makes_it_c_major)
{
    KeySigEvent ev;
    ev.setCustom(true);
    // Turning on custom for an event with no key gives it C major in both the written and concert
    // key, so a custom signature always has a key to fall back on.
    EXPECT_EQ(ev.key(), Key::C);
    EXPECT_EQ(ev.concertKey(), Key::C);

    KeySigEvent d = eventInKey(Key::D);
    d.setCustom(true);
    // A key that is already valid is kept when custom is turned on.
    EXPECT_EQ(d.key(), Key::D);
}

TEST(KeySigEventTests, init_from_subtype_reads_key_and_custom_bits)
{
    LogRecorder log;
    KeySigEvent ev;
    ev.initFromSubtype(0xd); // -3
    EXPECT_EQ(ev.key(), Key::E_B);
    EXPECT_EQ(ev.concertKey(), Key::E_B);
    EXPECT_FALSE(ev.custom());
    // Bit 24 carries the custom flag, and the low bits still give the key, here 2 (D).
    ev.initFromSubtype(2 | (1 << 24));
    EXPECT_EQ(ev.key(), Key::D);
    EXPECT_TRUE(ev.custom());
    ev.initFromSubtype(1 << 25); // the invalid key is limited to seven flats
    EXPECT_EQ(ev.key(), Key::C_B);
}

TEST(KeySigEventTests, equality_compares_custom_symbols_or_keys)
{
    KeySigEvent a = eventInKey(Key::G);
    KeySigEvent b = eventInKey(Key::G);
    EXPECT_TRUE(a == b);
    // Without custom, equality depends on the keys, so changing b's key from G to A breaks it.
    b.setKey(Key::A);
    EXPECT_FALSE(a == b);

    a.setCustom(true);
    b.setCustom(true);
    a.setMode(KeyMode::MAJOR);
    b.setMode(KeyMode::MAJOR);
    EXPECT_TRUE(a == b); // custom: the keys no longer count
    a.customKeyDefs().push_back({ 1, SymId::accidentalSharp, 0.5, 0 });
    EXPECT_FALSE(a == b);
    b.customKeyDefs().push_back({ 1, SymId::accidentalSharp, 2.0, 1 });
    EXPECT_TRUE(a == b); // offsets are not compared
    // The instrument-change flag takes part in equality even when the symbols match.
    b.setForInstrumentChange(true);
    EXPECT_FALSE(a == b);
}

TEST(KeySigEventTests, sym_in_key_follows_the_key_accidentals)
{
    const KeySigEvent c = eventInKey(Key::C);
    const KeySigEvent g = eventInKey(Key::G);
    const KeySigEvent d = eventInKey(Key::D);
    const KeySigEvent f = eventInKey(Key::F);

    // In D, a natural written on the F degree reads as a sharp, because the key already sharpens
    // F; on G the key adds nothing, so the natural stays.
    EXPECT_EQ(d.symInKey(SymId::accidentalNatural, degreeOfStep(d, kStepF)), SymId::accidentalSharp);
    EXPECT_EQ(d.symInKey(SymId::accidentalNatural, degreeOfStep(d, kStepG)), SymId::accidentalNatural);
    EXPECT_EQ(g.symInKey(SymId::accidentalNatural, degreeOfStep(g, kStepF)), SymId::accidentalSharp);
    // In F, a flat on the B degree becomes a double flat, because the key's own flat is added to
    // it.
    EXPECT_EQ(f.symInKey(SymId::accidentalFlat, degreeOfStep(f, kStepB)), SymId::accidentalDoubleFlat);
    EXPECT_EQ(c.symInKey(SymId::accidentalNatural, 3), SymId::accidentalNatural);
    EXPECT_EQ(c.symInKey(SymId::accidentalBakiyeFlat, 3), SymId::accidentalBakiyeFlat);
    // The test expects no symbol for a bakiye flat on degree 0 of D.
    EXPECT_EQ(d.symInKey(SymId::accidentalBakiyeFlat, 0), SymId::noSym);

    // Nothing lies before the first position of the table.
    EXPECT_EQ(f.symInKey(SymId::noSym, degreeOfStep(f, kStepB)), SymId::noSym);
    // A repeated symbol is found at its first position.
    EXPECT_EQ(d.symInKey(SymId::accidentalFiveQuarterTonesFlatArrowDown, degreeOfStep(d, kStepC)),
              SymId::accidentalThreeQuarterTonesFlatArrowDown);
}

TEST(AccidentalStateTests, init_from_a_key_alters_its_steps_in_every_octave)
{
    AccidentalState as;
    as.init(Key::A);
    // Each of the kLines lines must match its step in every octave: with A's three sharps, only F,
    // C and G lines read SHARP and every other line reads NATURAL.
    for (int line = 0; line < AccidentalState::kLines; ++line) {
        const int step = line % 7;
        const bool sharp = step == kStepF || step == kStepC || step == kStepG;
        EXPECT_EQ(as.accidentalVal(line), sharp ? AccidentalVal::SHARP : AccidentalVal::NATURAL) << line;
    }
    as.init(Key::B_B);
    EXPECT_EQ(as.accidentalVal(kStepB + 70 - 7), AccidentalVal::FLAT);
    EXPECT_EQ(as.accidentalVal(2 + 35), AccidentalVal::FLAT); // E
    EXPECT_EQ(as.accidentalVal(5 + 35), AccidentalVal::NATURAL); // A
}

TEST(AccidentalStateTests, lines_outside_the_table_read_natural_and_ignore_writes)
{
    LogRecorder log;
    AccidentalState as;
    as.init(Key::C_S);
    bool error = false;
    EXPECT_EQ(as.accidentalVal(75, error), AccidentalVal::NATURAL);
    EXPECT_TRUE(error);
    error = false;
    EXPECT_EQ(as.accidentalVal(74, error), AccidentalVal::SHARP);
    EXPECT_FALSE(error);

    // Every setter and getter on lines below zero or past the table is expected to log an
    // assertion and leave nothing stored.
    for (int line : { -1, 75, 1000 }) {
        as.setAccidentalVal(line, AccidentalVal::FLAT2, true);
        as.setForceRestateAccidental(line, true);
        EXPECT_EQ(as.accidentalVal(line), AccidentalVal::NATURAL);
        EXPECT_FALSE(as.tieContext(line));
        EXPECT_FALSE(as.forceRestateAccidental(line));
    }
    // The three bad lines, with five calls each, are expected to raise at least twelve assertion
    // messages in total.
    EXPECT_GE(log.count("ASSERT FAILED"), 12u);
}

TEST(AccidentalStateTests, values_and_flags_are_stored_per_line)
{
    AccidentalState as;
    as.setAccidentalVal(10, AccidentalVal::FLAT3, true);
    as.setAccidentalVal(11, AccidentalVal::SHARP3);
    as.setForceRestateAccidental(12, true);
    EXPECT_EQ(as.accidentalVal(10), AccidentalVal::FLAT3);
    EXPECT_TRUE(as.tieContext(10));
    EXPECT_EQ(as.accidentalVal(11), AccidentalVal::SHARP3);
    EXPECT_FALSE(as.tieContext(11));
    EXPECT_TRUE(as.forceRestateAccidental(12));

    as.init(Key::C); // a key leaves the restate flags alone
    EXPECT_TRUE(as.forceRestateAccidental(12));
    // Seeding from a bare key clears the tie context even though it keeps the restate flags.
    EXPECT_FALSE(as.tieContext(10));
    as.init(eventInKey(Key::C)); // an event clears them
    EXPECT_FALSE(as.forceRestateAccidental(12));
}

TEST(AccidentalStateTests, custom_symbols_set_their_steps)
{
    KeySigEvent ev = eventInKey(Key::C);
    ev.setCustom(true);
    ev.customKeyDefs().push_back({ 3, SymId::accidentalSharp, 0.0, 0 }); // F
    ev.customKeyDefs().push_back({ 6, SymId::accidentalFlat, 0.0, 0 });  // B
    AccidentalState as;
    as.init(ev);
    EXPECT_EQ(as.accidentalVal(35 + kStepF), AccidentalVal::SHARP);
    EXPECT_EQ(as.accidentalVal(kStepB), AccidentalVal::FLAT);
    EXPECT_EQ(as.accidentalVal(35 + kStepG), AccidentalVal::NATURAL);
}

TEST(KeyListTests, keys_in_force_and_their_neighbours)
{
    KeyList kl;
    // An empty list answers every tick with C major of unknown mode, reports tick 0 as the current
    // key tick, and has no next key.
    EXPECT_EQ(kl.key(100).key(), Key::C);
    EXPECT_EQ(kl.key(100).concertKey(), Key::C);
    EXPECT_EQ(kl.key(100).mode(), KeyMode::UNKNOWN);
    EXPECT_EQ(kl.currentKeyTick(100), 0);
    EXPECT_EQ(kl.nextKeyTick(0), -1);

    kl.setKey(480, eventInKey(Key::G));
    kl.setKey(1920, eventInKey(Key::D));
    // Events at 1920 and 1921 lie one tick apart, which the nextKeyTick checks below depend on.
    kl.setKey(1921, eventInKey(Key::A));
    EXPECT_EQ(kl.key(479).key(), Key::C);
    EXPECT_EQ(kl.key(480).key(), Key::G);
    EXPECT_EQ(kl.key(5000).key(), Key::A);
    // The current key tick is the tick of the latest event at or before the asked tick. Before the
    // first event it is 0.
    EXPECT_EQ(kl.currentKeyTick(2000), 1921);
    EXPECT_EQ(kl.currentKeyTick(10), 0);
    EXPECT_EQ(kl.nextKeyTick(479), 1920); // 480 is only tick + 1
    // From 1920, the only later event is at 1921, which is tick + 1 and is skipped like 480 on the
    // line above, so no next key is found.
    EXPECT_EQ(kl.nextKeyTick(1920), -1);
    // prevKey gives the event before the one in force: at 1920 D is in force, so the previous one
    // is G.
    EXPECT_EQ(kl.prevKey(1920).key(), Key::G);
    EXPECT_EQ(kl.prevKey(600).key(), Key::C); // the first event has none before it
    EXPECT_EQ(kl.prevKey(0).key(), Key::C);

    KeySigEvent e = eventInKey(Key::E);
    e.setCustom(true);
    e.customKeyDefs().push_back({ 2, SymId::accidentalFlat, 0.0, 0 });
    // Setting a key at a tick that already has one replaces it, so the count stays at three and
    // the new event's custom symbols are what key() returns.
    kl.setKey(480, e);
    EXPECT_EQ(kl.size(), 3u);
    EXPECT_EQ(kl.key(480).customKeyDefs().size(), 1u);
}

TEST(KeyTests, calculate_interval_goes_up_by_fifths)
{
    // A key one fifth higher is four diatonic steps and seven semitones up; one fifth lower, F,
    // comes out as three steps and five semitones, within the octave above.
    EXPECT_EQ(calculateInterval(Key::C, Key::G), Interval(4, 7));
    EXPECT_EQ(calculateInterval(Key::C, Key::F), Interval(3, 5));
    EXPECT_EQ(calculateInterval(Key::D, Key::D), Interval(0, 0));
    EXPECT_EQ(calculateInterval(Key::C_B, Key::C_S), Interval(1, 2)); // 14 fifths up, within an octave
}

TEST(IntervalTests, chromatic_to_diatonic_keeps_sign_and_octaves)
{
    // A single number is a chromatic count, and the diatonic count is derived from it: 6 semitones
    // give 3 steps.
    EXPECT_EQ(Interval(6), Interval(3, 6));
    // The sign is kept and octaves count in full: -14 semitones give -8 steps, the mirror of 12 →
    // 7 plus 2 → 1.
    EXPECT_EQ(Interval(-14), Interval(-8, -14));
    EXPECT_EQ(Interval::chromatic2diatonic(12), 7);
    EXPECT_EQ(Interval::chromatic2diatonic(11), 6);
    Interval i(2, 3);
    // flip negates both counts.
    i.flip();
    EXPECT_EQ(i, Interval(-2, -3));
    EXPECT_FALSE(i.isZero());
    EXPECT_TRUE(Interval().isZero());
}
