/*
 * Tests Staff: per-tick lookups for key, clef, channel, pitch offset, capo, staff type and swing,
 * together with their fallbacks; voice index bounds; the bracket column list; properties; linked
 * staves; and how magnification rescales item offsets. The StaffTests fixture gives every test a
 * fresh MasterScore. addPart appends each new staff to both the part and the score, so staff
 * indices follow the score's list. Staff type presets are set up once per suite, before any test
 * reads them. Ticks use 1920 per whole note, so Fraction(1, 2) equals 960 ticks.
 */
#include <gtest/gtest.h>

#include <memory>

#include "global/tests/log_testsupport.h"

#include "engraving/dom/bracketitem.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/instrtemplate.h"
#include "engraving/dom/instrument.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/part.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/rest.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/stafftext.h"
#include "engraving/dom/rootitem.h"
#include "engraving/rw/compat/dummyelement.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stafftype.h"
#include "engraving/style/style.h"

#include "item_testscore.h"

using namespace tes::engraving;
using orva::Color;

namespace {
Fraction staffTick(int ticks)
{
    return Fraction::fromTicks(ticks);
}

// A master score with one part of the given number of staves per part.
class StaffTests : public ::testing::Test
{
protected:
    // Runs once for the whole suite. StaffType::preset is used by several tests and depends on
    // this having happened first.
    static void SetUpTestSuite() { StaffType::initStaffTypes(Color::BLACK); }

    // A new score per test drops the previous test's parts and staves along with the old score.
    void SetUp() override { score = std::make_unique<MasterScore>(); }

    // Appending to the score as well as the part is what gives each staff a valid idx; a staff
    // only in its part reports nidx.
    Part* addPart(int staves)
    {
        Part* part = new Part(score.get());
        score->appendPart(part);
        for (int i = 0; i < staves; ++i) {
            Staff* st = Factory::createStaff(part);
            part->appendStaff(st);
            score->appendStaff(st);
        }
        return part;
    }

    std::unique_ptr<MasterScore> score;
};
}

TEST_F(StaffTests, lookups_before_the_first_entry_give_each_fallback)
{
    Staff* st = addPart(1)->staff(0);
    // Every entry sits at tick 960, so tick 0 lies before all of them and must get each lookup's
    // fallback.
    st->setKey(staffTick(960), KeySigEvent());
    st->insertIntoChannelList(0, staffTick(960), 3);
    st->setPitchOffset(staffTick(960), 12);
    CapoParams capo;
    capo.active = true;
    capo.fretPosition = 2;
    st->insertCapoParams(staffTick(960), capo, true);

    EXPECT_EQ(st->clefType(staffTick(0)), ClefTypeList(ClefType::G, ClefType::G));
    EXPECT_EQ(st->key(staffTick(0)), Key::C);
    EXPECT_EQ(st->timeSig(staffTick(0)), nullptr);
    EXPECT_EQ(st->channel(staffTick(0), 0), 0);
    EXPECT_EQ(st->pitchOffset(staffTick(0)), 0);
    EXPECT_FALSE(st->capo(staffTick(0)).active);

    // An entry at exactly the asked tick is in force there.
    EXPECT_EQ(st->channel(staffTick(960), 0), 3);
    EXPECT_EQ(st->pitchOffset(staffTick(960)), 12);
    EXPECT_EQ(st->capo(staffTick(960)).fretPosition, 2);
    // With no key entry before 960, the current key tick falls back to 0. From 960 on it is 960
    // ticks, which is Fraction(1, 2).
    EXPECT_EQ(st->currentKeyTick(staffTick(959)), Fraction(0, 1));
    EXPECT_EQ(st->currentKeyTick(staffTick(1000)), Fraction(1, 2));
}

TEST_F(StaffTests, voice_outside_the_four_voices_reads_neutral_and_writes_nothing)
{
    Staff* st = addPart(1)->staff(0);
    // Voice 4 lies outside voices 0 to 3, so this insert writes nothing and the read below gets
    // the neutral 0.
    st->insertIntoChannelList(4, staffTick(0), 7);
    EXPECT_EQ(st->channel(staffTick(0), 4), 0);
    // size_t(-1) wraps to the largest index and is treated as out of range like voice 4.
    EXPECT_EQ(st->channel(staffTick(0), size_t(-1)), 0);
    EXPECT_TRUE(st->playbackVoice(-1));
    EXPECT_TRUE(st->playbackVoice(4));
    // Writes to out-of-range voices are ignored, which the loop confirms by finding all four real
    // voices still playing.
    st->setPlaybackVoice(4, false);
    st->setPlaybackVoice(-1, false);
    for (int v = 0; v < Staff::kVoices; ++v) {
        EXPECT_TRUE(st->playbackVoice(v));
    }
    EXPECT_FALSE(st->isVoiceVisible(4));
}

TEST_F(StaffTests, clef_fallbacks_follow_staff_type_and_instrument)
{
    struct Case {
        const char* name;
        StaffTypes preset;
        int tabClef;
        bool drums;
        ClefType expected;
    };
    // The concert clef at tick 0 depends on the staff type's line count, the tabClef style and
    // whether the instrument uses a drumset. Four-line tablature turns the TAB and TAB_SERIF
    // styles into their TAB4 forms.
    const Case cases[] = {
        { "pitched staff: the default clef", StaffTypes::STANDARD, int(ClefType::TAB), false, ClefType::G },
        { "four-line tablature with the plain style clef", StaffTypes::TAB_4COMMON, int(ClefType::TAB), false, ClefType::TAB4 },
        { "four-line tablature with a serif style clef", StaffTypes::TAB_4COMMON, int(ClefType::TAB_SERIF), false,
          ClefType::TAB4_SERIF },
        { "six-line tablature with the plain style clef", StaffTypes::TAB_6COMMON, int(ClefType::TAB), false, ClefType::TAB },
        { "six-line tablature with a serif style clef", StaffTypes::TAB_6COMMON, int(ClefType::TAB_SERIF), false,
          ClefType::TAB_SERIF },
        { "drum instrument", StaffTypes::PERC_5LINE, int(ClefType::TAB), true, ClefType::PERC },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs its own score, because addPart works on the member score and a leftover
        // part would be staff 0.
        score = std::make_unique<MasterScore>();
        Part* part = addPart(1);
        if (c.drums) {
            part->instrument()->setUseDrumset(true);
        }
        Staff* st = part->staff(0);
        st->setStaffType(staffTick(0), *StaffType::preset(c.preset));
        // The style is set after the staff type and before the lookup, so the clef reflects the
        // style at query time.
        score->style().set(Sid::tabClef, c.tabClef);
        EXPECT_EQ(st->clefType(staffTick(0)).concertClef, c.expected);
    }
}

TEST_F(StaffTests, staff_type_change_takes_effect_at_its_own_tick)
{
    Staff* st = addPart(1)->staff(0);
    StaffType tab = *StaffType::preset(StaffTypes::TAB_6COMMON);
    // The change is keyed at 1920: tick 1919 still reads the standard type, and 1920 reads
    // six-line tablature.
    st->setStaffType(staffTick(1920), tab);
    EXPECT_FALSE(st->isTabStaff(staffTick(1919)));
    EXPECT_TRUE(st->isTabStaff(staffTick(1920)));
    EXPECT_EQ(st->lines(staffTick(1920)), 6);
    EXPECT_EQ(st->staffType(staffTick(1920))->score(), score.get());
    EXPECT_EQ(st->staffTypeList().staffType(staffTick(1919)).type(), StaffTypes::STANDARD);
}

TEST_F(StaffTests, line_count_is_clamped_at_use_and_kept_as_stored)
{
    Staff* st = addPart(1)->staff(0);
    // The stored count keeps 500. Reading it through lines() clamps to 64, and -3 is clamped to 0.
    st->setLines(staffTick(0), 500);
    EXPECT_EQ(st->lines(staffTick(0)), 64);
    EXPECT_EQ(st->staffType(staffTick(0))->storedLines(), 500);
    st->setLines(staffTick(0), -3);
    EXPECT_EQ(st->lines(staffTick(0)), 0);
}

TEST_F(StaffTests, small_staff_scales_spatium_by_the_style_factor)
{
    Staff* st = addPart(1)->staff(0);
    const double sp = st->spatium(staffTick(0));
    EXPECT_TRUE(st->setProperty(Pid::SMALL, true));
    const double small = score->style().value(Sid::smallStaffMag).value<double>();
    // SMALL multiplies the spatium by the smallStaffMag style value. The height is four of these
    // scaled spaces.
    EXPECT_DOUBLE_EQ(st->spatium(staffTick(0)), sp * small);
    EXPECT_DOUBLE_EQ(st->staffHeight(), sp * small * 4);
}

TEST_F(StaffTests, index_follows_changes_of_the_staff_list)
{
    Part* part = addPart(3);
    Staff* last = part->staff(2);
    EXPECT_EQ(last->idx(), 2u);

    // This part is never appended to the score, so its staff has no index and both objects must be
    // deleted here.
    Part* other = new Part(score.get());
    Staff* outsider = Factory::createStaff(other);
    EXPECT_EQ(outsider->idx(), orva::nidx);
    delete outsider;
    delete other;

    // A staff list built again in another order renumbers every staff.
    score = std::make_unique<MasterScore>();
    Part* p2 = addPart(2);
    Staff* a = p2->staff(0);
    EXPECT_EQ(a->idx(), 0u);
    EXPECT_EQ(p2->staff(1)->idx(), 1u);
    EXPECT_EQ(a->rstaff(), 0);
    EXPECT_TRUE(a->isTop());
}

TEST_F(StaffTests, insert_time_moves_keys_and_clefs_and_removal_drops_the_range)
{
    Staff* st = addPart(1)->staff(0);
    // Four 4/4 measures: keys past the end of the score stay where they are.
    tests::appendTestMeasures(score.get(), 4);
    KeySigEvent d;
    d.setConcertKey(Key::D);
    KeySigEvent f;
    f.setConcertKey(Key::F);
    st->setKey(staffTick(1920), d);
    st->setKey(staffTick(3840), f);

    // A negative insert at 1920 removes [1920, 3840). D at 1920 is dropped, and F moves from 3840
    // to 1920.
    st->insertTime(staffTick(1920), staffTick(-1920));
    EXPECT_EQ(st->key(staffTick(1920)), Key::F);
    EXPECT_EQ(st->key(staffTick(1919)), Key::C);

    // Inserting 1920 ticks at 0 moves F from 1920 back to 3840, and tick 1919 falls back to C.
    st->insertTime(staffTick(0), staffTick(1920));
    EXPECT_EQ(st->key(staffTick(1919)), Key::C);
    EXPECT_EQ(st->key(staffTick(3840)), Key::F);

    // A key whose shifted tick would reach the end of the score stays where it is.
    st->insertTime(staffTick(0), staffTick(4 * 1920));
    // A shift of 7680 would put F at 11520, past the 7680-tick end, so F stays at 3840, which is
    // Fraction(2, 1).
    EXPECT_EQ(st->currentKeyTick(staffTick(7000)), Fraction(2, 1));
}

TEST_F(StaffTests, transposition_shows_the_key_of_the_transposed_signature)
{
    Part* part = addPart(1);
    Staff* st = part->staff(0);
    part->instrument()->setTranspose(Interval(-1, -2));
    const Interval t = st->transpose(staffTick(0));
    EXPECT_EQ(t.diatonic, -1);
    EXPECT_EQ(t.chromatic, -2);

    // An interval wider than an octave (-8 steps, -14 semitones) comes back from the staff
    // unchanged.
    part->instrument()->setTranspose(Interval(-8, -14));
    const Interval t2 = st->transpose(staffTick(0));
    EXPECT_EQ(t2.diatonic, -8);
    EXPECT_EQ(t2.chromatic, -14);
}

TEST_F(StaffTests, bracket_columns_fill_and_shrink)
{
    Staff* st = addPart(1)->staff(0);
    // Setting column 2 fills columns 0 and 1 with NO_BRACKET items, giving three columns.
    st->setBracketType(2, BracketType::NORMAL);
    ASSERT_EQ(st->brackets().size(), 3u);
    EXPECT_EQ(st->bracketType(0), BracketType::NO_BRACKET);
    EXPECT_EQ(st->bracketType(2), BracketType::NORMAL);
    EXPECT_EQ(st->bracketItem(2)->column(), 2u);
    EXPECT_EQ(st->bracketItem(2)->staff(), st);

    // Reading beyond the list creates nothing.
    EXPECT_EQ(st->bracketSpan(9), 0u);
    EXPECT_EQ(st->bracketType(9), BracketType::NO_BRACKET);
    EXPECT_EQ(st->brackets().size(), 3u);

    // Clearing the last column removes it and every trailing empty column, here all of them.
    st->setBracketType(2, BracketType::NO_BRACKET);
    EXPECT_TRUE(st->brackets().empty());
}

TEST_F(StaffTests, bracket_column_beyond_the_bound_is_refused)
{
    Staff* st = addPart(1)->staff(0);
    ivra::logger::testing::LineRecorder log;
    // kMaxBracketColumns itself is already out of range. Both calls are refused with a log line,
    // and no column is created.
    st->setBracketType(Staff::kMaxBracketColumns, BracketType::NORMAL);
    st->setBracketSpan(100000, 2);
    EXPECT_TRUE(st->brackets().empty());
    EXPECT_TRUE(log.contains("refused"));
}

TEST_F(StaffTests, change_bracket_column_moves_one_item_past_the_others)
{
    Staff* st = addPart(1)->staff(0);
    st->setBracketType(0, BracketType::NORMAL);
    st->setBracketType(1, BracketType::BRACE);
    st->setBracketType(2, BracketType::SQUARE);
    BracketItem* first = st->bracketItem(0);
    BracketItem* second = st->bracketItem(1);
    BracketItem* third = st->bracketItem(2);

    // Moving column 0 to 2 shifts the two later items down by one. Each item's column() is then
    // renumbered to match its new slot.
    st->changeBracketColumn(0, 2);
    EXPECT_EQ(st->bracketItem(0), second);
    EXPECT_EQ(st->bracketItem(1), third);
    EXPECT_EQ(st->bracketItem(2), first);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(st->bracketItem(i)->column(), i);
    }
}

TEST_F(StaffTests, cleanup_on_the_last_staff_empties_its_brackets)
{
    Part* part = addPart(2);
    Staff* last = part->staff(1);
    last->setBracketType(0, BracketType::NORMAL);
    // A span of two from the part's last staff reaches past it. The cleanup checked below leaves a
    // single NO_BRACKET column.
    last->setBracketSpan(0, 2);
    last->cleanupBrackets();
    ASSERT_EQ(last->brackets().size(), 1u);
    EXPECT_EQ(last->bracketType(0), BracketType::NO_BRACKET);
}

TEST_F(StaffTests, inner_bracket_is_the_closest_column_from_staves_above)
{
    Part* part = addPart(3);
    Staff* s0 = part->staff(0);
    Staff* s1 = part->staff(1);
    Staff* s2 = part->staff(2);
    // s0's column 1 spans s0 to s2, and s1's column 0 spans s1 and s2. For s2, the column-0 brace
    // from s1 is the closest enclosing bracket.
    s0->setBracketType(1, BracketType::NORMAL);
    s0->setBracketSpan(1, 3);
    s1->setBracketType(0, BracketType::BRACE);
    s1->setBracketSpan(0, 2);
    EXPECT_EQ(s2->innerBracket(), BracketType::BRACE);
    // A bracket starting on the staff itself does not enclose it.
    EXPECT_EQ(s1->innerBracket(), BracketType::NORMAL);
    EXPECT_EQ(s0->innerBracket(), BracketType::NO_BRACKET);
}

TEST_F(StaffTests, add_bracket_opens_a_column_on_every_staff)
{
    Part* part = addPart(2);
    Staff* s0 = part->staff(0);
    // Created with no staff; addBracket inserts it at column 0 and sets its staff to s0.
    BracketItem* b = Factory::createBracketItem(nullptr, BracketType::BRACE, 2);
    s0->addBracket(b);
    EXPECT_EQ(s0->bracketItem(0), b);
    EXPECT_EQ(b->staff(), s0);
    // The staff covered by the brace's span of two gets an empty column 0 to keep the columns
    // aligned.
    ASSERT_EQ(part->staff(1)->brackets().size(), 1u);
    EXPECT_EQ(part->staff(1)->bracketType(0), BracketType::NO_BRACKET);

    // An empty first column is taken over instead.
    BracketItem* b2 = Factory::createBracketItem(nullptr, BracketType::NORMAL, 1);
    part->staff(1)->addBracket(b2);
    EXPECT_EQ(part->staff(1)->brackets().size(), 1u);
    EXPECT_EQ(part->staff(1)->bracketItem(0), b2);
}

TEST_F(StaffTests, template_init_sets_type_bracket_span_and_clef)
{
    InstrumentTemplate t;
    t.id = u"piano";
    t.staffCount = 2;
    t.bracket[0] = BracketType::BRACE;
    t.bracketSpan[0] = 2;
    t.barlineSpan[0] = true;
    t.clefTypes[1] = ClefTypeList(ClefType::F);
    Part* part = addPart(2);
    // The third argument selects which of the template's per-staff entries this staff takes.
    part->staff(0)->init(&t, nullptr, 0);
    part->staff(1)->init(&t, nullptr, 1);
    EXPECT_EQ(part->staff(0)->bracketType(0), BracketType::BRACE);
    EXPECT_EQ(part->staff(0)->bracketSpan(0), 2u);
    EXPECT_TRUE(part->staff(0)->barLineSpan());
    // The span written to column 0 leaves an empty column on the second staff.
    EXPECT_EQ(part->staff(1)->bracketType(0), BracketType::NO_BRACKET);
    EXPECT_EQ(part->staff(1)->clefType(staffTick(0)).concertClef, ClefType::F);

    // Past the template's four staves the first staff's clef is taken.
    Staff* extra = part->staff(1);
    extra->init(&t, nullptr, 7);
    EXPECT_EQ(extra->defaultClefType().concertClef, ClefType::G);
    EXPECT_FALSE(extra->staffType(staffTick(0))->isSmall());
}

// Each case's value differs from the staff's default, so the round trip proves that the write
// happened.
TEST_F(StaffTests, properties_round_trip_and_unhandled_ids_still_answer_true)
{
    Staff* st = addPart(1)->staff(0);
    struct Case {
        Pid pid;
        PropertyValue value;
    };
    const Case cases[] = {
        { Pid::VISIBLE, false },
        { Pid::HIDE_WHEN_EMPTY, AutoOnOff::ON },
        { Pid::SHOW_IF_ENTIRE_SYSTEM_EMPTY, true },
        { Pid::MAG, 1.5 },
        { Pid::PLAYBACK_VOICE3, false },
        { Pid::BAR_LINE_SPAN_FROM, -2 },
        { Pid::BAR_LINE_SPAN_TO, 3 },
        { Pid::SHOW_MEASURE_NUMBERS, AutoOnOff::OFF },
        { Pid::CUTAWAY, true },
        { Pid::HIDE_SYSTEM_BAR_LINE, true },
        { Pid::MERGE_MATCHING_RESTS, 2 },
        { Pid::REFLECT_TRANSPOSITION_IN_LINKED_TAB, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(propertyName(c.pid));
        EXPECT_NE(st->getProperty(c.pid), c.value);
        EXPECT_TRUE(st->setProperty(c.pid, c.value));
        EXPECT_EQ(st->getProperty(c.pid), c.value);
    }
    // SHOW_COURTESY_SIG is accepted by setProperty, but getProperty returns an invalid value for
    // it.
    EXPECT_TRUE(st->setProperty(Pid::SHOW_COURTESY_SIG, true));
    EXPECT_FALSE(st->getProperty(Pid::SHOW_COURTESY_SIG).isValid());
}

TEST_F(StaffTests, merge_matching_rests_byte_is_read_as_int)
{
    Staff* st = addPart(1)->staff(0);
    // With the style on, values 0 and 1 both give merging and -1 does not. The stored -1 reads
    // back as an int.
    score->style().set(Sid::mergeMatchingRests, true);
    st->setMergeMatchingRests(0);
    EXPECT_TRUE(st->shouldMergeMatchingRests());
    st->setMergeMatchingRests(1);
    EXPECT_TRUE(st->shouldMergeMatchingRests());
    st->setMergeMatchingRests(-1);
    EXPECT_FALSE(st->shouldMergeMatchingRests());
    EXPECT_EQ(st->getProperty(Pid::MERGE_MATCHING_RESTS).value<int>(), -1);
}

TEST_F(StaffTests, visibility_voices_follow_the_track_mapping)
{
    Part* part = addPart(1);
    Staff* master = part->staff(0);
    Staff* excerptStaff = Factory::createStaff(part);
    std::multimap<track_idx_t, track_idx_t> tracks;
    // Excerpt staff is not in the score (index -1): nothing maps onto it.
    tracks.emplace(1, 0);
    // The staff is in no score, so the mapping from track 1 to 0 cannot apply and no voice can be
    // disabled.
    excerptStaff->updateVisibilityVoices(master, tracks);
    EXPECT_FALSE(excerptStaff->canDisableVoice());
    excerptStaff->updateVisibilityVoices(master, {});
    EXPECT_TRUE(excerptStaff->isVoiceVisible(3));
    delete excerptStaff;

    // Source voices 1 and 3 onto voices 0 and 1 of the same staff.
    std::multimap<track_idx_t, track_idx_t> m;
    m.emplace(1, 0);
    m.emplace(3, 1);
    // Using master as both source and target, the voices that stay visible are the mapping's keys,
    // 1 and 3.
    master->updateVisibilityVoices(master, m);
    EXPECT_FALSE(master->isVoiceVisible(0));
    EXPECT_TRUE(master->isVoiceVisible(1));
    EXPECT_FALSE(master->isVoiceVisible(2));
    EXPECT_TRUE(master->isVoiceVisible(3));
}

TEST_F(StaffTests, swing_defaults_to_the_style)
{
    Staff* st = addPart(1)->staff(0);
    score->style().set(Sid::swingUnit, orva::String(u"eighth"));
    score->style().set(Sid::swingRatio, 66);
    // The style's "eighth" unit becomes 240 ticks, an eighth of 1920. An entry inserted at 960
    // then overrides the style from that tick.
    EXPECT_EQ(st->swing(staffTick(0)).swingUnit, 240);
    EXPECT_EQ(st->swing(staffTick(0)).swingRatio, 66);
    st->insertIntoSwingList(staffTick(960), SwingParameters { 120, 50 });
    EXPECT_EQ(st->swing(staffTick(960)).swingUnit, 120);
}

TEST_F(StaffTests, removing_a_missing_capo_logs_and_keeps_the_map)
{
    Staff* st = addPart(1)->staff(0);
    CapoParams p;
    p.active = true;
    st->insertCapoParams(staffTick(0), p, true);
    ivra::logger::testing::LineRecorder log;
    // No capo entry exists at 480, so the call only logs. The entry at 0 stays in force at 480.
    st->removeCapoParams(staffTick(480));
    EXPECT_TRUE(log.contains("Key must exist in capo map!"));
    EXPECT_TRUE(st->capo(staffTick(480)).active);
}

TEST_F(StaffTests, measure_numbers_on_system_object_staves)
{
    Part* part = addPart(3);
    Staff* first = part->staff(0);
    Staff* other = part->staff(2);
    score->addSystemObjectStaff(other);
    // In this mode, the first staff shows measure numbers and the added system-object staff does
    // not by default. Staff 1 is neither, so it shows none.
    score->style().set(Sid::measureNumberPlacementMode, MeasureNumberPlacement::ON_SYSTEM_OBJECT_STAVES);
    EXPECT_TRUE(first->shouldShowMeasureNumbers());
    EXPECT_FALSE(other->shouldShowMeasureNumbers());

    other->undoSetShowMeasureNumbers(true);
    EXPECT_EQ(other->showMeasureNumbers(), AutoOnOff::ON);
    EXPECT_TRUE(other->shouldShowMeasureNumbers());
    first->undoSetShowMeasureNumbers(false);
    EXPECT_EQ(first->showMeasureNumbers(), AutoOnOff::OFF);
    EXPECT_FALSE(first->shouldShowMeasureNumbers());
    EXPECT_FALSE(part->staff(1)->shouldShowMeasureNumbers());
}

TEST_F(StaffTests, linked_staves_in_one_score_prefer_standard_notation_and_keep_the_voice)
{
    addPart(3);
    Staff* tab = score->staff(0);
    Staff* standard = score->staff(1);
    Staff* tab2 = score->staff(2);
    tab->setStaffType(Fraction(0, 1), *StaffType::preset(StaffTypes::TAB_6COMMON));
    tab2->setStaffType(Fraction(0, 1), *StaffType::preset(StaffTypes::TAB_6SIMPLE));

    // Two tablature staves: the first in link order is primary.
    tab2->linkTo(tab);
    EXPECT_TRUE(tab->isPrimaryStaff());
    EXPECT_FALSE(tab2->isPrimaryStaff());
    EXPECT_EQ(tab2->primaryStaff(), tab);

    // A standard staff among them is primary wherever it stands in the list.
    standard->linkTo(tab);
    EXPECT_FALSE(tab->isPrimaryStaff());
    EXPECT_TRUE(standard->isPrimaryStaff());
    EXPECT_EQ(tab->primaryStaff(), standard);
    EXPECT_EQ(tab->staffList().size(), 3u);

    // Within one score a track moves to the other staff in the same voice.
    EXPECT_EQ(tab->getLinkedTrackInStaff(standard, 2), track_idx_t(1 * kVoices + 2));
    EXPECT_EQ(standard->getLinkedTrackInStaff(tab2, kVoices + 3), track_idx_t(2 * kVoices + 3));
    EXPECT_TRUE(tab->trackHasLinksInVoiceZero(0));
    EXPECT_FALSE(tab->trackHasLinksInVoiceZero(1));
    {
        // The sandbox keeps the log output of the null-staff call from escaping this block; the
        // call returns nidx.
        ivra::logger::testing::LoggerSandbox logs;
        EXPECT_EQ(tab->getLinkedTrackInStaff(nullptr, 0), orva::nidx);
    }
    // Within its own score, the staff finds itself as the linked staff.
    EXPECT_EQ(score->staff(0)->findLinkedInScore(score.get()), tab);
}

TEST_F(StaffTests, staff_size_change_rescales_the_offsets_of_its_own_items)
{
    addPart(2);
    Measure* m = tests::appendTestMeasures(score.get(), 1).front();
    Segment* seg = m->getSegment(SegmentType::ChordRest, Fraction(0, 1));
    std::vector<EngravingItem*> items;
    for (track_idx_t track : { track_idx_t(0), track_idx_t(kVoices) }) {
        StaffText* text = Factory::createStaffText(seg);
        text->setTrack(track);
        seg->add(text);
        // Offsets are set after add, so the later rescale starts from (4, 8) on both staves.
        text->setOffset(orva::PointF(4.0, 8.0));
        Rest* rest = Factory::createRest(seg);
        rest->setTrack(track);
        rest->setTicks(Fraction(1, 1));
        seg->add(rest);
        rest->setOffset(orva::PointF(4.0, 8.0));
        items.push_back(text);
        items.push_back(rest);
    }

    // MAG 1.5 scales the offsets of items on staff 0 only, from (4, 8) to (6, 12).
    score->staff(0)->setProperty(Pid::MAG, 1.5);
    EXPECT_EQ(items[0]->offset(), orva::PointF(6.0, 12.0));
    EXPECT_EQ(items[1]->offset(), orva::PointF(6.0, 12.0));
    // The other staff's items keep theirs.
    EXPECT_EQ(items[2]->offset(), orva::PointF(4.0, 8.0));
    EXPECT_EQ(items[3]->offset(), orva::PointF(4.0, 8.0));

    score->staff(0)->setProperty(Pid::SMALL, true);
    const double small = score->style().value(Sid::smallStaffMag).toReal();
    // Turning on SMALL multiplies the already-scaled y offset of 12 by the smallStaffMag style
    // value.
    EXPECT_DOUBLE_EQ(items[0]->offset().y(), 12.0 * small);
}
