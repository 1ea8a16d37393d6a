// What a part's playback context records from the score: dynamic levels per track and tick
// from marks and hairpins, sound flags, playing techniques and syllables, over the repeat list.

#include <gtest/gtest.h>

#include <string>

#include "engraving/dom/dynamic.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/hairpin.h"
#include "engraving/dom/part.h"
#include "engraving/dom/playtechannotation.h"
#include "engraving/dom/score.h"
#include "engraving/dom/soundflag.h"
#include "engraving/dom/spanner.h"
#include "engraving/dom/stafftext.h"
#include "engraving/playback/dynamiclevels.h"
#include "engraving/playback/playbackcontext.h"
#include "engraving/playback/renderingcontext.h"

#include "playbacktestscore.h"

using namespace orva::mpe;
using namespace tes::engraving;
using namespace tes::engraving::playbacktests;

namespace {
// Duration name passed to chordXml for every quarter chord; a quarter spans 480 ticks in the tick
// values the tests query.
const std::string kPcQuarter = "quarter";

// One full 4/4 bar in a single voice: quarter chords of pitch 60, 62, 64 and 65 at ticks 0, 480,
// 960 and 1440, after any prefix such as a dynamic mark, which then belongs to the first chord's
// segment.
std::string pcBar(const std::string& prefix = std::string())
{
    return prefix + chordXml(kPcQuarter, { 60 }) + chordXml(kPcQuarter, { 62 }) + chordXml(kPcQuarter, { 64 }) + chordXml(kPcQuarter, { 65 });
}

// Annotations are scanned in order and only type and track are compared, so with two marks on one
// track the earlier one is returned; null when none matches.
Dynamic* pcDynamic(const Segment* segment, track_idx_t track = 0)
{
    for (EngravingItem* e : segment->annotations()) {
        if (e->type() == ElementType::DYNAMIC && e->track() == track) {
            return static_cast<Dynamic*>(e);
        }
    }
    return nullptr;
}

// Returns whichever hairpin the spanner map yields first; every score in these tests that calls it
// holds a single hairpin.
Hairpin* pcHairpin(const Score* score)
{
    for (const auto& entry : score->spannerMap().map()) {
        if (entry.second->type() == ElementType::HAIRPIN) {
            return static_cast<Hairpin*>(entry.second);
        }
    }
    return nullptr;
}

// Builds the context afresh for the score's first part, so each call reflects the edits made to
// the score before it.
PlaybackContext pcUpdated(const PlaybackTestScore& test)
{
    PlaybackContext ctx;
    ctx.update(test.score()->parts().front()->id(), test.score(), true);
    return ctx;
}

// A hairpin over the first two beats of a measure, after a mark.
std::string pcHairpinBar(const std::string& mark, int subtype, int lengthQuarters)
{
    // The hairpin's length as a quarter-note fraction, e.g. 2 gives "2/4"; the start spanner
    // points forward by it and the end marker points back by its negation.
    const std::string fraction = std::to_string(lengthQuarters) + "/4";
    std::string voice = dynamicXml(mark) + "<Spanner type=\"HairPin\"><HairPin><subtype>" + std::to_string(subtype)
                        + "</subtype></HairPin><next><location><fractions>" + fraction
                        + "</fractions></location></next></Spanner>";
    // The end marker goes in just before chord i == lengthQuarters: with 2 it precedes the third
    // chord, so the hairpin spans ticks 0 to 960; with 4 or more no end marker is written in this
    // bar.
    for (int i = 0; i < 4; ++i) {
        if (i == lengthQuarters) {
            voice += "<Spanner type=\"HairPin\"><prev><location><fractions>-" + fraction
                     + "</fractions></location></prev></Spanner>";
        }
        voice += chordXml(kPcQuarter, { 60 + i });
    }
    return voice;
}
}

TEST(PlaybackLevelTests, the_dynamic_tables_give_each_mark_its_level_and_leave_out_the_rest)
{
    struct Case {
        DynamicType type;
        dynamic_level_t ordinary;
        dynamic_level_t singleNote;
    };
    // -1 marks a type absent from a table, so each row checks presence and level in both the
    // ordinary and the single-note table at once.
    constexpr dynamic_level_t kNone = -1;
    // Adjacent ordinary levels differ by 500: p 4250, mp 4750, mf 5250, f 5750, with the natural
    // level 5000 between mp and mf; accent marks such as sfz appear only in the single-note table.
    const Case cases[] = {
        { DynamicType::PPPPPP, 1750, kNone }, { DynamicType::P, 4250, kNone }, { DynamicType::MP, 4750, kNone },
        { DynamicType::MF, 5250, kNone }, { DynamicType::F, 5750, kNone }, { DynamicType::FFFFFF, 8250, kNone },
        { DynamicType::N, 0, kNone }, { DynamicType::SFZ, kNone, 5750 }, { DynamicType::SFFZ, kNone, 6250 },
        { DynamicType::SFFFZ, kNone, 6750 }, { DynamicType::RF, kNone, 5750 },
    };
    for (const Case& c : cases) {
        const auto ordinary = ordinaryDynamicLevels().find(c.type);
        const auto single = singleNoteDynamicLevels().find(c.type);
        EXPECT_EQ(ordinary != ordinaryDynamicLevels().end() ? ordinary->second : kNone, c.ordinary) << int(c.type);
        EXPECT_EQ(single != singleNoteDynamicLevels().end() ? single->second : kNone, c.singleNote) << int(c.type);
    }

    // at() throws if SFPP has no compound entry, which fails the test; the compound splits into f
    // followed by pp.
    const CompoundDynamic sfpp = compoundDynamics().at(DynamicType::SFPP);
    EXPECT_EQ(sfpp.firstType, DynamicType::F);
    EXPECT_EQ(sfpp.secondType, DynamicType::PP);

    // Bare letters and fz have no level in any table, and a hairpin starting after such a mark
    // starts from the natural level.
    for (DynamicType none : { DynamicType::FZ, DynamicType::M, DynamicType::R, DynamicType::S, DynamicType::Z,
                              DynamicType::OTHER }) {
        EXPECT_EQ(ordinaryDynamicLevels().count(none), 0u) << int(none);
        EXPECT_EQ(singleNoteDynamicLevels().count(none), 0u) << int(none);
        EXPECT_EQ(compoundDynamics().count(none), 0u) << int(none);
        EXPECT_EQ(hairpinStartLevel(none), kNaturalDynamicLevel) << int(none);
    }

    // A compound mark hands a hairpin the level it ends on and is approached by the one it starts with.
    EXPECT_EQ(hairpinStartLevel(DynamicType::FP), 4250);
    EXPECT_EQ(hairpinEndLevel(DynamicType::FP), 5750);
}

TEST(PlaybackLevelTests, pitch_levels_follow_the_spelling_and_the_octave_of_the_sounding_pitch)
{
    struct PitchClassCase {
        int tpc;
        int pitchClass;
    };
    // Consecutive spellings lie a fifth apart with 14 as pitch class 0: 15 gives 7, 7 gives -7×7 =
    // -49 ≡ 11, and -8 gives -7×22 = -154 ≡ 2 (mod 12); -9 and 41 fall outside and give -1.
    for (const PitchClassCase& c : { PitchClassCase { -8, 2 }, { 7, 11 }, { 14, 0 }, { 15, 7 }, { 41, -1 },
                                     { -9, -1 } }) {
        EXPECT_EQ(pitchClassFromTpc(c.tpc), c.pitchClass) << c.tpc;
    }

    struct LevelCase {
        int tpc;
        int octave;
        double cents;
        pitch_level_t level;
    };
    // The levels fit 600 per octave and 50 per semitone: 14 in octave 4 is 2400; 26, twelve fifths
    // up and class 0 again, sounds an octave higher at 3000; 7, class 11 in octave 5, gives 2400 +
    // 11×50 = 2950; 50 cents add 25.
    for (const LevelCase& c : { LevelCase { 14, 4, 0.0, 2400 }, { 26, 4, 0.0, 3000 }, { 7, 5, 0.0, 2950 },
                                { 14, 4, 50.0, 2425 } }) {
        EXPECT_EQ(notePitchLevel(c.tpc, c.octave, c.cents), c.level) << c.tpc << " " << c.octave << " " << c.cents;
    }
}

TEST(PlaybackContextTests, a_part_without_dynamics_plays_every_track_at_the_natural_level)
{
    PlaybackTestScore test(scoreXml({ { measureXml(pcBar()) }, { measureXml(pcBar()) } }));
    const PlaybackContext ctx = pcUpdated(test);

    // Two staves of four voices each make tracks 0 to 7, so the part ends at track 8; each track's
    // single layer holds the natural level 5000 at timestamp 0.
    EXPECT_EQ(ctx.partStartTrack(), 0u);
    EXPECT_EQ(ctx.partEndTrack(), 8u);
    EXPECT_EQ(ctx.appliableDynamicLevel(5, 1000), kNaturalDynamicLevel);
    EXPECT_EQ(ctx.nominalDynamicLevel(0, 0), kNaturalDynamicLevel);
    const DynamicLevelLayers layers = ctx.dynamicLevelLayers(test.score());
    ASSERT_EQ(layers.size(), 8u);
    for (const auto& layer : layers) {
        EXPECT_EQ(layer.second.data(), (std::map<timestamp_t, dynamic_level_t> { { 0, 5000 } }));
    }
    // Only voice 0 holds chords.
    EXPECT_FALSE(ctx.shouldSkipTrack(4));
    // Track 4 is voice 0 of the second staff and track 5 its voice 1.
    EXPECT_TRUE(ctx.shouldSkipTrack(5));
}

TEST(PlaybackContextTests, a_mark_for_fewer_voices_wins_over_one_for_more_on_the_same_tick)
{
    // Closes voice 0 inside measureXml's voice and opens voice 1, so the p mark sits on track 1 at
    // tick 0 beside the mf on track 0.
    const std::string voice1 = "</voice><voice>" + dynamicXml("p") + pcBar();
    PlaybackTestScore test(scoreXml({ { measureXml(dynamicXml("mf") + pcBar() + voice1) } }));
    const Segment* first = test.chord(0, 0)->segment();
    Dynamic* mf = pcDynamic(first, 0);
    Dynamic* p = pcDynamic(first, 1);
    ASSERT_TRUE(mf && p);
    // The mf covers every voice of the instrument while the p covers only its own voice; track 1
    // takes the narrower p (4250), and track 2, with no mark of its own, takes the mf's 5250.
    mf->setProperty(Pid::VOICE_ASSIGNMENT, PropertyValue(VoiceAssignment::ALL_VOICE_IN_INSTRUMENT));
    p->setProperty(Pid::VOICE_ASSIGNMENT, PropertyValue(VoiceAssignment::CURRENT_VOICE_ONLY));

    const PlaybackContext ctx = pcUpdated(test);
    EXPECT_EQ(ctx.appliableDynamicLevel(0, 0), 5250);
    EXPECT_EQ(ctx.appliableDynamicLevel(1, 0), 4250);
    EXPECT_EQ(ctx.appliableDynamicLevel(2, 960), 5250);
}

TEST(PlaybackContextTests, an_accent_mark_lasts_one_segment_unless_it_ends_the_measure)
{
    // "p", then "sfz" on beat 2 and on beat 4 (the measure's last segment).
    const std::string voice = dynamicXml("p") + chordXml(kPcQuarter, { 60 }) + dynamicXml("sfz") + chordXml(kPcQuarter, { 62 })
                              + chordXml(kPcQuarter, { 64 }) + dynamicXml("sfz") + chordXml(kPcQuarter, { 65 });
    PlaybackTestScore test(scoreXml({ { measureXml(voice), measureXml(pcBar()) } }));
    const PlaybackContext ctx = pcUpdated(test);

    // The sfz on beat 2 (tick 480) holds its 5750 up to tick 959; at 960, the next segment, the p
    // level 4250 returns.
    EXPECT_EQ(ctx.appliableDynamicLevel(0, 480), 5750);
    EXPECT_EQ(ctx.appliableDynamicLevel(0, 959), 5750);
    EXPECT_EQ(ctx.appliableDynamicLevel(0, 960), 4250);
    // On the last segment nothing puts the previous level back.
    EXPECT_EQ(ctx.appliableDynamicLevel(0, 1440), 5750);
    // Tick 2400 is beat 2 of the second measure, which has no marks, so the second sfz's level is
    // still in force.
    EXPECT_EQ(ctx.appliableDynamicLevel(0, 2400), 5750);
}

TEST(PlaybackContextTests, a_compound_mark_moves_from_its_first_level_to_its_second)
{
    PlaybackTestScore test(scoreXml({ { measureXml(dynamicXml("fp") + pcBar()) } }));
    const Dynamic* fp = pcDynamic(test.chord(0, 0)->segment());
    ASSERT_TRUE(fp);
    // The length of the move from f to p, read from the mark itself; zero means no move.
    const int length = fractionToTicks(fp->velocityChangeLength());

    const PlaybackContext ctx = pcUpdated(test);
    EXPECT_EQ(ctx.nominalDynamicLevel(0, 0), 5750);
    // With a move, the level has reached p's 4250 at its end and is still above it halfway;
    // without one, f's 5750 simply stays.
    if (length > 0) {
        EXPECT_EQ(ctx.appliableDynamicLevel(0, length), 4250);
        EXPECT_GT(ctx.appliableDynamicLevel(0, length / 2), 4250);
    } else {
        EXPECT_EQ(ctx.appliableDynamicLevel(0, 1000), 5750);
    }
}

TEST(PlaybackContextTests, hairpins_ramp_from_the_level_in_force_to_their_target)
{
    struct Case {
        const char* label;
        const char* mark;
        int subtype;
        int lengthQuarters;
        const char* endText;
        dynamic_level_t atEnd;
        int stepTicks;
    };
    const Case cases[] = {
        // A crescendo without an end mark rises one step; 960 ticks take 24 steps of 40.
        { "crescendo", "p", 0, 2, "", 4750, 40 },
        // Two measures, 3840 ticks: one step per sixteenth, 32 steps of 120.
        { "long crescendo", "p", 0, 8, "", 4750, 120 },
        // A diminuendo whose end text names a louder mark moves one step down, then the mark sounds.
        { "diminuendo to f", "p", 1, 2, "<sym>dynamicForte</sym>", 5750, 40 },
    };
    for (const Case& c : cases) {
        std::string xml;
        // Up to four quarters the hairpin fits in the first bar; a longer one is anchored by
        // measure count, starting in measure 1 and ending at the start of measure 3, 3840 ticks
        // later.
        if (c.lengthQuarters <= 4) {
            xml = scoreXml({ { measureXml(pcHairpinBar(c.mark, c.subtype, c.lengthQuarters)), measureXml(pcBar()),
                               measureXml(pcBar()) } });
        } else {
            const std::string start = dynamicXml(c.mark) + "<Spanner type=\"HairPin\"><HairPin><subtype>"
                                      + std::to_string(c.subtype) + "</subtype></HairPin><next><location>"
                                      "<measures>2</measures></location></next></Spanner>" + pcBar();
            const std::string end = "<Spanner type=\"HairPin\"><prev><location><measures>-2</measures></location>"
                                    "</prev></Spanner>" + pcBar();
            xml = scoreXml({ { measureXml(start), measureXml(pcBar()), measureXml(end) } });
        }
        PlaybackTestScore test(xml);
        Hairpin* hairpin = pcHairpin(test.score());
        ASSERT_TRUE(hairpin) << c.label;
        // An empty end text leaves the hairpin without a target mark, so it moves one step from p;
        // the diminuendo's symbol text names the mark it ends on.
        hairpin->setEndText(orva::String::fromAscii(c.endText));
        // tick2 is the hairpin's end: 960 for the short cases and 3840 for the long one.
        const int end = fractionToTicks(hairpin->tick2());

        const PlaybackContext ctx = pcUpdated(test);
        // At tick 0 only the p mark applies; the hairpin's first change comes one step later.
        EXPECT_EQ(ctx.appliableDynamicLevel(0, 0), 4250) << c.label;
        EXPECT_EQ(ctx.appliableDynamicLevel(0, end), c.atEnd) << c.label;
        // At stepTicks, the first step, the nominal level is no longer natural and the applied
        // level has left 4250.
        EXPECT_NE(ctx.nominalDynamicLevel(0, c.stepTicks), kNaturalDynamicLevel) << c.label;
        EXPECT_NE(ctx.appliableDynamicLevel(0, c.stepTicks), 4250) << c.label;
        // One step down from p's 4250 is 3750, so just before the end tick the diminuendo lies
        // below 3800; at the end the forte mark brings 5750.
        if (c.subtype == 1) {
            EXPECT_LT(ctx.appliableDynamicLevel(0, end - 1), 3800) << c.label;
        }
    }
}

TEST(PlaybackContextTests, a_hairpin_longer_than_the_score_ends_with_it)
{
    PlaybackTestScore test(scoreXml({ { measureXml(pcHairpinBar("p", 0, 2)), measureXml(pcBar()) } }));
    Hairpin* hairpin = pcHairpin(test.score());
    ASSERT_TRUE(hairpin);
    // A million whole notes, far past the score's two measures.
    hairpin->setTicks(Fraction(1000000, 1));

    const PlaybackContext ctx = pcUpdated(test);
    const int scoreEnd = fractionToTicks(test.score()->endTick());
    // The crescendo reaches 4750, one step above p, at the score's end and stays there for any
    // later tick.
    EXPECT_EQ(ctx.appliableDynamicLevel(0, scoreEnd), 4750);
    EXPECT_EQ(ctx.appliableDynamicLevel(0, scoreEnd * 100), 4750);
    // Cut at the score end, the hairpin covers 3840 ticks, the same span as the long crescendo's
    // 32 steps of 120.
    const DynamicLevelLayers layers = ctx.dynamicLevelLayers(test.score());
    // Every point lies within the score: 32 steps over the two measures.
    EXPECT_EQ(layers.find(0)->second.size(), 33u);
}

TEST(PlaybackContextTests, sound_flags_reach_every_staff_of_the_part_unless_a_staff_has_its_own)
{
    PlaybackTestScore test(scoreXml({ { measureXml(pcBar()) }, { measureXml(pcBar()) } }));
    Segment* segment = test.chord(0, 1)->segment();
    // Puts a staff text on voice 0 of the given staff (track staff × kVoices, so 0 or 4) at the
    // second chord, tick 480, carrying a sound flag with the given presets and technique, marked
    // to apply to all staves.
    auto addFlag = [segment](staff_idx_t staff, const orva::StringList& presets, const char16_t* technique) {
        StaffText* text = Factory::createStaffText(segment);
        text->setTrack(staff * kVoices);
        text->setXmlText(u"flag");
        SoundFlag* flag = Factory::createSoundFlag(text);
        flag->setSoundPresets(presets);
        flag->setPlayingTechnique(orva::String(technique));
        flag->setApplyToAllStaves(true);
        text->add(flag);
        segment->add(text);
    };
    addFlag(0, { u"preset.a", u"preset.b" }, u"mute");

    {
        const PlaybackContext ctx = pcUpdated(test);
        EXPECT_TRUE(ctx.hasSoundFlags());
        // The flag of staff 0 reaches all eight tracks of both staves, and each preset records the
        // track it is asked for as its layer index.
        for (size_t track = 0; track < 8; ++track) {
            const auto presets = ctx.soundPresets(track, 480);
            ASSERT_EQ(presets.size(), 2u) << track;
            EXPECT_EQ(presets[0].layerIndex, track);
            EXPECT_EQ(ctx.textArticulation(track, 480).text, u"mute");
        }
        // Asked at the flag's tick, bit 0 is set; later, clear.
        EXPECT_EQ(ctx.textArticulation(0, 480).flags & 1u, 1u);
        EXPECT_EQ(ctx.textArticulation(0, 600).flags & 1u, 0u);
        // Tick 100 comes before the flag at 480, so no technique is in force there.
        EXPECT_TRUE(ctx.textArticulation(0, 100).text.empty());
    }

    // A flag on staff 1 at the same tick replaces the part-wide flag for that staff's tracks 4 to
    // 7 only.
    addFlag(1, { u"preset.c" }, u"");
    const PlaybackContext ctx = pcUpdated(test);
    EXPECT_EQ(ctx.soundPresets(1, 480).size(), 2u);
    ASSERT_EQ(ctx.soundPresets(5, 480).size(), 1u);
    EXPECT_EQ(ctx.soundPresets(5, 480).front().code, u"preset.c");
    // Only voice 0 plays, so the score-wide lists hold the presets of tracks 0 and 4.
    const auto byTimestamp = ctx.soundPresets(test.score());
    ASSERT_EQ(byTimestamp.size(), 1u);
    // Tick 480 maps to timestamp 500000; the list holds the 2 presets of track 0 plus the 1 of
    // track 4.
    EXPECT_EQ(byTimestamp.begin()->first, 500000);
    EXPECT_EQ(byTimestamp.begin()->second.size(), 3u);
}

TEST(PlaybackContextTests, a_return_to_natural_playing_ends_the_technique_of_a_sound_flag)
{
    PlaybackTestScore test(scoreXml({ { measureXml(pcBar()) } }));
    Segment* second = test.chord(0, 1)->segment();
    Segment* fourth = test.chord(0, 3)->segment();

    StaffText* text = Factory::createStaffText(second);
    text->setTrack(0);
    text->setXmlText(u"flag");
    SoundFlag* flag = Factory::createSoundFlag(text);
    flag->setPlayingTechnique(u"pizzicato");
    text->add(flag);
    second->add(text);

    // A return to natural playing on beat 4, tick 1440, on the same track as the pizzicato flag on
    // beat 2.
    PlayTechAnnotation* natural = Factory::createPlayTechAnnotation(fourth, PlayingTechniqueType::Natural,
                                                                    TextStyleType::STAFF);
    natural->setTrack(0);
    natural->setXmlText(u"nat.");
    fourth->add(natural);

    const PlaybackContext ctx = pcUpdated(test);
    // Tick 1000 lies between the flag at 480 and the natural mark at 1440.
    EXPECT_EQ(ctx.textArticulation(0, 1000).text, u"pizzicato");
    EXPECT_EQ(ctx.textArticulation(0, 1440).text, u"ordinary_technique");
    // Asked at tick 1500, the latest entry is the natural one from tick 1440, whose timestamp
    // 1500000 is three quarters of 500000.
    EXPECT_EQ(ctx.playingTechnique(test.score(), 1500).second, PlayingTechniqueType::Natural);
    EXPECT_EQ(ctx.playingTechnique(test.score(), 1500).first, 1500000);
    // A later entry of the same type is found; one at the tick itself is not.
    EXPECT_EQ(ctx.findPlayingTechniqueTimestamp(test.score(), PlayingTechniqueType::Natural, 0), 1500000);
    EXPECT_EQ(ctx.findPlayingTechniqueTimestamp(test.score(), PlayingTechniqueType::Natural, 1440), -1);
}

TEST(PlaybackContextTests, lyrics_become_syllables_that_say_whether_a_hyphen_follows)
{
    const std::string voice = chordXml(kPcQuarter, { 60 }, "<Lyrics><syllabic>begin</syllabic><text>glo</text></Lyrics>")
                              + chordXml(kPcQuarter, { 62 }, "<Lyrics><syllabic>end</syllabic><text>ria</text></Lyrics>")
                              + restXml("half");
    PlaybackTestScore test(scoreXml({ { measureXml(voice) } }));
    const PlaybackContext ctx = pcUpdated(test);

    const auto syllables = ctx.syllables(test.score());
    // One syllable per chord, glo at tick 0 and ria at tick 480; the half rest adds none.
    ASSERT_EQ(syllables.size(), 2u);
    EXPECT_EQ(syllables.begin()->second.front().text, u"glo");
    // glo's syllabic is begin, so its flags carry 2 for the hyphen after it; ria ends the word and
    // carries 0 in the list.
    EXPECT_EQ(syllables.begin()->second.front().flags, 2u);
    EXPECT_EQ(std::next(syllables.begin())->second.front().flags, 0u);
    // Every voice of the staff has the syllable.
    EXPECT_EQ(ctx.syllable(3, 480).text, u"ria");
    EXPECT_EQ(ctx.syllable(3, 480).flags, 1u);
}

TEST(PlaybackContextTests, a_measure_repeat_copies_the_levels_of_the_measure_it_replays)
{
    const std::string repeat = "<MeasureRepeat><subtype>1</subtype><durationType>measure</durationType>"
                               "<duration>4/4</duration></MeasureRepeat>";
    const std::string bar = chordXml(kPcQuarter, { 60 }) + dynamicXml("f") + chordXml(kPcQuarter, { 62 }) + chordXml(kPcQuarter, { 64 })
                            + chordXml(kPcQuarter, { 65 });
    PlaybackTestScore test(scoreXml({ { measureXml(bar), measureXml(repeat), measureXml(pcBar(dynamicXml("p"))) } }));

    const PlaybackContext ctx = pcUpdated(test);
    // The f on beat 2 of measure 1 (tick 480) gives 5750; measure 2 from 1920 replays it, so 1920
    // + 480 is 5750 too, and measure 3's p at 3840 brings 4250.
    EXPECT_EQ(ctx.nominalDynamicLevel(0, 480), 5750);
    EXPECT_EQ(ctx.nominalDynamicLevel(0, 1920 + 480), 5750);
    EXPECT_EQ(ctx.appliableDynamicLevel(0, 3840), 4250);
}

// A repeated passage with a chord of two verses sings the first verse on the first pass and the
// second on the next; a chord of one verse in that passage has nothing to sing the second time.
// A passage without a chord of several verses sings its one verse on every pass.
TEST(PlaybackContextTests, a_repeat_sings_the_next_verse_only_where_its_passage_has_more_verses)
{
    using Flags = SyllableEvent;
    // A lyric with the given verse number; verse 0 is the first verse.
    auto lyric = [](int verse, const std::string& text) {
        return "<Lyrics><no>" + std::to_string(verse) + "</no><text>" + text + "</text></Lyrics>";
    };
    const std::string rests = restXml("half");
    const std::string plain = "<Measure><startRepeat/><voice>" + chordXml(kPcQuarter, { 60 }, lyric(0, "la"))
                              + chordXml(kPcQuarter, { 62 }, lyric(0, "lo")) + rests + "</voice></Measure>\n";
    const std::string twoVerses = "<Measure><startRepeat/><voice>"
                                  + chordXml(kPcQuarter, { 60 }, lyric(0, "one") + lyric(1, "two"))
                                  + chordXml(kPcQuarter, { 62 }, lyric(0, "lo")) + rests + "</voice></Measure>\n";
    // The second measure ends the repeat with a count of 2 and holds a whole-measure rest, so one
    // pass is two measures, 3840 ticks.
    const std::string end = "<Measure><endRepeat>2</endRepeat><voice>" + restXml("measure") + "</voice></Measure>\n";

    struct Case {
        const char* name;
        std::string first;
        const char16_t* firstPass;
        const char16_t* secondPass;
        bool secondBeatSungAgain;
    };
    const Case cases[] = {
        { "two verses on the first chord", twoVerses, u"one", u"two", false },
        { "one verse everywhere", plain, u"la", u"la", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlaybackTestScore test(scoreXml({ { c.first, end } }));
        const PlaybackContext ctx = pcUpdated(test);
        EXPECT_EQ(ctx.syllable(0, 0).text, c.firstPass);
        EXPECT_EQ(ctx.syllable(0, 480).text, u"lo");
        // The second pass starts two measures later.
        const SyllableEvent again = ctx.syllable(0, 3840);
        EXPECT_EQ(again.text, c.secondPass);
        EXPECT_TRUE(again.flags & Flags::StartsAtQueriedTick);
        // Beat 2 of the second pass is 3840 + 480; its lo has one verse, so in the two-verse
        // passage nothing starts there, while the plain passage sings lo again.
        const SyllableEvent secondBeat = ctx.syllable(0, 3840 + 480);
        EXPECT_EQ(bool(secondBeat.flags & Flags::StartsAtQueriedTick), c.secondBeatSungAgain) << secondBeat.text.toStdString();
    }
}
