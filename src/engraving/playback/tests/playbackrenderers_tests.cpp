// Chords into note events: ties, ornaments, tremolos, arpeggios and grace notes, the metronome
// and count-in clicks, and the pitch curve of a bend.

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engraving/dom/arpeggio.h"
#include "engraving/dom/articulation.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/glissando.h"
#include "engraving/dom/guitarbend.h"
#include "engraving/dom/note.h"
#include "engraving/dom/ornament.h"
#include "engraving/dom/part.h"
#include "engraving/dom/score.h"
#include "engraving/dom/tempo.h"
#include "engraving/dom/tremolosinglechord.h"
#include "engraving/playback/playbackeventsrenderer.h"
#include "engraving/playback/renderers/bendsrenderer.h"
#include "engraving/playback/renderers/noterenderer.h"
#include "engraving/playback/renderers/ornamentsrenderer.h"
#include "engraving/types/symid.h"

#include "playbacktestscore.h"
#include "testprofilesrepository.h"

using namespace orva::mpe;
using namespace tes::engraving;
using namespace tes::engraving::playbacktests;

namespace {
// The duration type of a quarter in the score XML.
const std::string kPrQ = "quarter";

// The tempo is written in quarters per second, so 1.0 is 60 bpm and a quarter then lasts 1000000.
// std::to_string writes it with six decimals.
std::string prTempo(double bps)
{
    return "<Tempo><tempo>" + std::to_string(bps) + "</tempo><followText>1</followText><text>T</text></Tempo>";
}

struct PrEvent {
    // The actual start of the note event, not its nominal one.
    timestamp_t timestamp = 0;
    // The actual length of the note event.
    duration_t duration = 0;
    // The nominal pitch level, before any curve.
    pitch_level_t pitch = 0;
};

class PlaybackRenderTests : public ::testing::Test
{
protected:
    // Replaces any earlier score and builds a new context updated for the first part of the new
    // score. Later renders use that part's context.
    void load(const std::string& xml)
    {
        test = std::make_unique<PlaybackTestScore>(xml);
        ctx = std::make_shared<PlaybackContext>();
        ctx->update(test->score()->parts().front()->id(), test->score(), true);
    }

    //! The note events of the chord, in the order rendered, with their actual timing.
    std::vector<PrEvent> render(const Chord* chord)
    {
        PlaybackEventsMap events;
        // Renders into an empty map. The result follows map order, with timestamps ascending and
        // events within one timestamp in the order they were added.
        PlaybackEventsRenderer().render(chord, 0, profile, ctx, events);
        std::vector<PrEvent> result;
        for (const auto& entry : events) {
            for (const PlaybackEvent& e : entry.second) {
                if (const orva::mpe::NoteEvent* n = std::get_if<orva::mpe::NoteEvent>(&e)) {
                    result.push_back({ n->arrangementCtx().actualTimestamp, n->arrangementCtx().actualDuration,
                                       n->pitchCtx().nominalPitchLevel });
                }
            }
        }
        return result;
    }

    // Renders the clicks of one measure. Every event in the map is read as a NoteEvent, and
    // std::get throws on any other alternative.
    std::vector<orva::mpe::NoteEvent> metronome(const Measure* measure)
    {
        PlaybackEventsMap events;
        PlaybackEventsRenderer().renderMetronome(test->score(), measure, 0, profile, events);
        std::vector<orva::mpe::NoteEvent> result;
        for (const auto& entry : events) {
            for (const PlaybackEvent& e : entry.second) {
                result.push_back(std::get<orva::mpe::NoteEvent>(e));
            }
        }
        return result;
    }

    std::unique_ptr<PlaybackTestScore> test;
    PlaybackContextPtr ctx;
    // The articulations profile from the test support, shared by every render in the fixture.
    ArticulationsProfilePtr profile = makeTestProfile();
};
}

TEST_F(PlaybackRenderTests, a_measure_clicks_on_each_beat_with_the_downbeat_higher)
{
    // The default 4/4 at 120 bpm, with one whole rest, so the clicks come from the measure alone.
    load(scoreXml({ { measureXml(restXml("whole")) } }));
    const std::vector<orva::mpe::NoteEvent> clicks = metronome(test->measure(0));
    ASSERT_EQ(clicks.size(), 4u);
    // Each beat is 500000 at 120 bpm, so the clicks start at 0, 0.5, 1 and 1.5 s.
    const timestamp_t expectedStart[] = { 0, 500000, 1000000, 1500000 };
    // The first click has a pitch level of its own, and the other three share one.
    const pitch_level_t expectedPitch[] = { 3200, 3250, 3250, 3250 };
    for (size_t i = 0; i < clicks.size(); ++i) {
        EXPECT_EQ(clicks[i].arrangementCtx().nominalTimestamp, expectedStart[i]);
        EXPECT_EQ(clicks[i].arrangementCtx().nominalDuration, 500000);
        EXPECT_EQ(clicks[i].pitchCtx().nominalPitchLevel, expectedPitch[i]);
        EXPECT_EQ(clicks[i].expressionCtx().nominalDynamicLevel, 5250);
    }
}

TEST_F(PlaybackRenderTests, a_compound_metre_clicks_on_its_dotted_beats_only_when_they_come_fast_enough)
{
    struct Case {
        const char* timeSig;
        double bps;
        size_t clicks;
    };
    // 1.5 quarters per second is a dotted quarter at 60.
    const Case cases[] = { { "6/8", 1.5, 2 }, { "6/8", 1.0, 6 }, { "3/8", 1.5, 3 }, { "3/8", 3.0, 3 } };
    for (const Case& c : cases) {
        const std::string ts = c.timeSig;
        // Only the first character is taken as the numerator, so the cases keep to one-digit
        // numerators.
        const std::string n = ts.substr(0, 1);
        // A measure rest that fills the whole bar of the given signature.
        const std::string rest = "<Rest><durationType>measure</durationType><duration>" + ts + "</duration></Rest>";
        // The third argument sets the time signature the score starts with.
        load(scoreXml({ { measureXml(prTempo(c.bps) + rest) } }, std::string(),
                      "<TimeSig><sigN>" + n + "</sigN><sigD>8</sigD></TimeSig>"));
        EXPECT_EQ(metronome(test->measure(0)).size(), c.clicks) << c.timeSig << " at " << c.bps;
    }
}

TEST_F(PlaybackRenderTests, the_count_in_before_the_first_beat_is_one_measure_of_clicks)
{
    load(scoreXml({ { measureXml(restXml("whole")) } }));
    PlaybackEventsMap events;
    // A value of -1 shows whether the renderer wrote a length.
    duration_t total = -1;
    PlaybackEventsRenderer().renderCountIn(test->score(), 0, 0, profile, events, total);
    EXPECT_EQ(events.size(), 4u);
    // One 4/4 measure at 120 bpm is 4 × 500000.
    EXPECT_EQ(total, 2000000);
}

TEST_F(PlaybackRenderTests, a_tempo_that_cannot_place_a_click_gives_no_clicks_and_no_count_in)
{
    // The tempo map takes an infinite tempo; nothing else reaches it below zero.
    load(scoreXml({ { measureXml(restXml("whole")) } }));
    // The tempo at tick 0 is made infinite, so no click can be placed.
    test->score()->tempomap()->setTempo(0, BeatsPerSecond(std::numeric_limits<double>::infinity()));
    EXPECT_TRUE(metronome(test->measure(0)).empty());

    PlaybackEventsMap events;
    duration_t total = -1;
    PlaybackEventsRenderer().renderCountIn(test->score(), 0, 0, profile, events, total);
    EXPECT_TRUE(events.empty());
    // The length stays at its sentinel, because nothing was written.
    EXPECT_EQ(total, -1);
}

TEST_F(PlaybackRenderTests, tied_notes_sound_as_one_and_a_staccato_on_the_second_shortens_only_its_share)
{
    // The tie points one quarter forward to the next note, and the end points one quarter back.
    const std::string tieStart = "<Note><Spanner type=\"Tie\"><Tie/><next><location><fractions>1/4</fractions>"
                                 "</location></next></Spanner><pitch>60</pitch></Note>";
    const std::string tieEnd = "<Note><Spanner type=\"Tie\"><prev><location><fractions>-1/4</fractions></location>"
                               "</prev></Spanner><pitch>60</pitch></Note>";
    const std::string voice = "<Chord><durationType>quarter</durationType>" + tieStart + "</Chord>"
                              + "<Chord><durationType>quarter</durationType>" + tieEnd + "</Chord>" + restXml("half");
    load(scoreXml({ { measureXml(voice) } }));

    const std::vector<PrEvent> first = render(test->chord(0, 0));
    ASSERT_EQ(first.size(), 1u);
    // The first note carries the tied note's time as well: two quarters at 120 bpm give 1000000.
    EXPECT_EQ(first[0].duration, 1000000);
    // The tied-to chord renders nothing of its own.
    EXPECT_TRUE(render(test->chord(0, 1)).empty());

    // A staccato on the tied note scales only the time it adds and is not taken over.
    Chord* second = test->chord(0, 1);
    Articulation* staccato = Factory::createArticulation(second);
    staccato->setSymId(SymId::articStaccatoAbove);
    second->add(staccato);
    const std::vector<PrEvent> shortened = render(test->chord(0, 0));
    ASSERT_EQ(shortened.size(), 1u);
    // The staccato halves only the 500000 the tied note adds, so 500000 + 250000 = 750000.
    EXPECT_EQ(shortened[0].duration, 750000);
}

TEST_F(PlaybackRenderTests, the_share_of_an_articulation_is_measured_from_the_note_own_start)
{
    ArticulationMap map;
    ArticulationMeta meta;
    meta.type = ArticulationType::Accent;
    meta.pattern = profile->pattern(ArticulationType::Accent);
    // The accent runs from 1 s for half a second.
    meta.timestamp = 1000000;
    meta.overallDuration = 500000;
    map.emplace(ArticulationType::Accent, ArticulationAppliedData(std::move(meta), 0, HUNDRED_PERCENT));

    // A note from 1 s that ties into a second half second: the accent covers its first half.
    NoteRenderer::updateArticulationBoundaries(1000000, 1000000, map);
    const ArticulationAppliedData& accent = map.find(ArticulationType::Accent)->second;
    EXPECT_EQ(accent.occupiedFrom, 0);
    EXPECT_EQ(accent.occupiedTo, 5000);
}

TEST_F(PlaybackRenderTests, ornament_sub_notes_follow_the_tempo_class)
{
    // Trill and mordent patterns come from static lookups, so no score is needed for the first
    // checks.
    const DisclosurePattern* trill = OrnamentsRenderer::disclosurePattern(ArticulationType::Trill);
    ASSERT_TRUE(trill);
    struct Case {
        double bps;
        float subNote;
    };
    for (const Case& c : { Case { 2.0, 60.f }, { 3.33, 120.f }, { 1.79, 24.f } }) {
        // The sub-note length in ticks depends on the tempo: 2.0 quarters per second gives 60,
        // 3.33 gives 120 and 1.79 gives 24.
        EXPECT_FLOAT_EQ(trill->subNoteDurationTicks(c.bps), c.subNote) << c.bps;
    }
    // A 480-tick quarter holds eight 60-tick sub-notes at 2.0 but four 120-tick ones at 3.33. The
    // expected alteration counts, 4 and 2, are half of those.
    EXPECT_EQ(OrnamentsRenderer::alterationsNumberByTempo(2.0, 480, *trill), 4);
    EXPECT_EQ(OrnamentsRenderer::alterationsNumberByTempo(3.33, 480, *trill), 2);
    // A type with no disclosure pattern gives a null pointer, not a pattern.
    EXPECT_FALSE(OrnamentsRenderer::disclosurePattern(static_cast<ArticulationType>(70)));

    load(scoreXml({ { measureXml(chordXml(kPrQ, { 60 }) + restXml("quarter") + restXml("half")) } }));
    const DisclosurePattern* mordent = OrnamentsRenderer::disclosurePattern(ArticulationType::Mordent);
    // A pattern is built for the C of a one-quarter chord at 1.0 quarters per second.
    const DisclosurePattern actual = mordent->buildActualPattern(test->chord(0, 0)->notes().front(), IntervalsInfo(),
                                                                 1.0);
    // A prefix of 60 ticks at 1.0 quarters per second.
    EXPECT_EQ(actual.prefixTicks, 60);
    // The lower neighbour of C in C major is a semitone away.
    EXPECT_EQ(actual.prefixOffsets, (std::vector<int16_t> { 0, -50 }));
}

TEST_F(PlaybackRenderTests, a_trill_alternates_with_the_upper_neighbour_across_the_note)
{
    struct Case {
        double bps;
        size_t events;
    };
    // At 2.0 quarters per second the trill gives eight events over the quarter, and at 3.33 it
    // gives four.
    for (const Case& c : { Case { 2.0, 8 }, { 3.33, 4 } }) {
        load(scoreXml({ { measureXml(prTempo(c.bps) + chordXml(kPrQ, { 60 }) + restXml("quarter") + restXml("half")) } }));
        Chord* chord = test->chord(0, 0);
        Ornament* trill = Factory::createOrnament(chord);
        trill->setSymId(SymId::ornamentTrill);
        chord->add(trill);

        const std::vector<PrEvent> events = render(chord);
        ASSERT_EQ(events.size(), c.events) << c.bps;
        // A quarter lasts 1000000 divided by the tempo, for example 500000 at 2.0, so each of
        // eight events lasts about 62500.
        const duration_t quarter = static_cast<duration_t>(1000000.0 / c.bps);
        for (size_t i = 0; i < events.size(); ++i) {
            // The events alternate, starting on the written note and then going to its upper
            // neighbour.
            EXPECT_EQ(events[i].pitch, i % 2 == 0 ? 2400 : 2500) << c.bps << " " << i;
            // Integer rounding of the shares allows a difference of up to 2.
            EXPECT_NEAR(static_cast<double>(events[i].duration), static_cast<double>(quarter) / c.events, 2.0);
        }
    }
}

TEST_F(PlaybackRenderTests, an_ornament_without_room_for_its_body_never_plays_a_negative_length)
{
    // A dotted 32nd (90 ticks) under an up-prall: prefix and suffix, no cycle of the body.
    load(scoreXml({ { measureXml("<Chord><dots>1</dots><durationType>32nd</durationType><Note><pitch>60</pitch>"
                                 "</Note></Chord>" + restXml("32nd") + restXml("16th") + restXml("eighth")
                                 + restXml("quarter") + restXml("half")) } }));
    Chord* chord = test->chord(0, 0);
    ASSERT_TRUE(chord);
    Ornament* ornament = Factory::createOrnament(chord);
    ornament->setSymId(SymId::ornamentUpPrall);
    chord->add(ornament);

    const std::vector<PrEvent> events = render(chord);
    // Without room for the body's cycle, only the prefix and suffix sound, which makes four events
    // of positive length.
    EXPECT_EQ(events.size(), 4u);
    for (const PrEvent& e : events) {
        EXPECT_GT(e.duration, 0);
    }
}

TEST_F(PlaybackRenderTests, a_tremolo_repeats_the_chord_in_strokes_of_its_kind)
{
    struct Case {
        TremoloType type;
        size_t strokes;
    };
    // R8 splits a quarter into 2 strokes, R32 into 8, and a buzz roll sounds as one stroke.
    for (const Case& c : { Case { TremoloType::R8, 2 }, { TremoloType::R32, 8 }, { TremoloType::BUZZ_ROLL, 1 } }) {
        load(scoreXml({ { measureXml(chordXml(kPrQ, { 60, 64 }) + restXml("quarter") + restXml("half")) } }));
        Chord* chord = test->chord(0, 0);
        TremoloSingleChord* tremolo = Factory::createTremoloSingleChord(chord);
        tremolo->setTremoloType(c.type);
        // The tremolo is given its parent and track before it is attached to the chord.
        tremolo->setParent(chord);
        tremolo->setTrack(chord->track());
        chord->setTremoloSingleChord(tremolo);

        const std::vector<PrEvent> events = render(chord);
        // Each stroke repeats both notes of the chord.
        ASSERT_EQ(events.size(), c.strokes * 2) << int(c.type);
        // Strokes are an equal share of the 500000 quarter apart. For R8 the last starts at
        // 250000, for R32 at 437500, and for a buzz roll at 0.
        EXPECT_EQ(events.back().timestamp, static_cast<timestamp_t>(500000 / c.strokes * (c.strokes - 1)));
    }
}

TEST_F(PlaybackRenderTests, an_arpeggio_spreads_the_notes_from_the_lowest_and_all_end_with_the_chord)
{
    // At 1.0 quarters per second a half note lasts 2000000.
    load(scoreXml({ { measureXml(prTempo(1.0) + chordXml("half", { 60, 64, 67, 72 }) + restXml("half")) } }));
    Chord* chord = test->chord(0, 0);
    Arpeggio* arpeggio = Factory::createArpeggio(chord);
    arpeggio->setArpeggioType(ArpeggioType::UP);
    arpeggio->setTrack(chord->track());
    chord->add(arpeggio);

    const std::vector<PrEvent> events = render(chord);
    ASSERT_EQ(events.size(), 4u);
    for (size_t k = 0; k < events.size(); ++k) {
        // Each note starts 60000 after the one below it.
        EXPECT_EQ(events[k].timestamp, static_cast<timestamp_t>(60000 * k));
        // Every note is shortened from the front, so all of them end when the chord ends.
        EXPECT_EQ(events[k].timestamp + events[k].duration, 2000000);
    }
    // The first event is the lowest pitch.
    EXPECT_LT(events.front().pitch, events.back().pitch);
}

TEST_F(PlaybackRenderTests, an_acciaccatura_takes_a_64th_of_the_principal_note_at_most)
{
    const std::string voice = "<Chord><acciaccatura/><durationType>eighth</durationType><Note><pitch>62</pitch>"
                              "</Note></Chord>" + chordXml(kPrQ, { 60 }) + restXml("quarter") + restXml("half");
    load(scoreXml({ { measureXml(voice) } }));

    const std::vector<PrEvent> events = render(test->chord(0, 0));
    ASSERT_EQ(events.size(), 2u);
    // The grace note first, a 64th at 120 bpm; the principal after it, that much shorter.
    EXPECT_EQ(events[0].timestamp, 0);
    // A quarter at 120 bpm is 500000, and a 64th is 1/16 of it: 31250.
    EXPECT_EQ(events[0].duration, 31250);
    EXPECT_EQ(events[0].pitch, 2500);
    EXPECT_EQ(events[1].timestamp, 31250);
    // The principal starts where the grace note ends and loses the same 31250.
    EXPECT_EQ(events[1].duration, 500000 - 31250);
}

TEST_F(PlaybackRenderTests, a_chain_of_bends_sounds_as_one_note_up_to_a_bend_that_does_not_play)
{
    // A, B and C sharp, each bent into the next; D alone.
    load(scoreXml({ { measureXml(chordXml(kPrQ, { 69 }) + chordXml(kPrQ, { 71 }) + chordXml(kPrQ, { 73 }) + chordXml(kPrQ, { 74 })) } }));
    Score* score = test->score();
    Note* a = test->chord(0, 0)->notes()[0];
    Note* b = test->chord(0, 1)->notes()[0];
    Note* c = test->chord(0, 2)->notes()[0];
    score->startCmd(orva::TranslatableString("undoableAction", "Add bends"));
    // The bends are added inside a command, so the score links A to B and B to C.
    GuitarBend* first = score->addGuitarBend(GuitarBendType::BEND, a, b);
    GuitarBend* second = score->addGuitarBend(GuitarBendType::BEND, b, c);
    score->endCmd(false, false);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);

    struct Case {
        const char* label;
        bool secondPlays;
        duration_t duration;
        std::map<percentage_t, short> curve;
    };
    // Both cases run on the same score, and the second one changes the play flag of the second
    // bend.
    const Case cases[] = {
        // Each bend point at its note's start, in whole percents of the event: two semitones a bend.
        { "both bends play", true, 1500000, { { 0, 0 }, { 3300, 100 }, { 6600, 200 } } },
        { "the second bend is silent", false, 1000000, { { 0, 0 }, { 5000, 100 } } },
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.label);
        // The flag is set each case, so the second case does not depend on the first's value.
        second->setPlaySpanner(cs.secondPlays);
        PlaybackEventsMap events;
        PlaybackEventsRenderer().render(test->chord(0, 0), 0, profile, ctx, events);
        std::vector<orva::mpe::NoteEvent> notes;
        for (const auto& entry : events) {
            for (const PlaybackEvent& e : entry.second) {
                if (const auto* n = std::get_if<orva::mpe::NoteEvent>(&e)) {
                    notes.push_back(*n);
                }
            }
        }
        ASSERT_EQ(notes.size(), 1u);
        EXPECT_EQ(notes[0].arrangementCtx().actualTimestamp, 0);
        EXPECT_EQ(notes[0].arrangementCtx().actualDuration, cs.duration);
        EXPECT_EQ(notes[0].pitchCtx().pitchCurve.data(), cs.curve);

        // The bent-to notes sound inside the chain, not on their own; the end of a silent
        // bend does not start a chain of its own either.
        EXPECT_TRUE(render(test->chord(0, 1)).empty());
        EXPECT_TRUE(render(test->chord(0, 2)).empty());
        // D has no bend, so it sounds on its own as one event.
        EXPECT_EQ(render(test->chord(0, 3)).size(), 1u);
    }
}

TEST_F(PlaybackRenderTests, bend_time_factors_out_of_order_fall_back_to_the_whole_note)
{
    load(scoreXml({ { measureXml(chordXml(kPrQ, { 69 }) + restXml("half") + restXml(kPrQ)) } }));
    Note* note = test->chord(0, 0)->notes()[0];
    struct Case {
        float start;
        float end;
        std::optional<float> target;
        BendsRenderer::BendTimeFactors expected;
    };
    // Each case gives the start and end factors, the target factor if one is set, and the start,
    // target and end factors the renderer must return.
    const Case cases[] = {
        { 0.25f, 0.75f, std::nullopt, { 0.25f, 0.75f, 0.75f } },
        { 0.25f, 0.75f, 0.5f, { 0.25f, 0.5f, 0.75f } },
        { -1.f, 2.f, std::nullopt, { 0.f, 1.f, 1.f } },   // clamped into the note
        { 0.8f, 0.9f, 0.5f, { 0.f, 1.f, 1.f } },          // starts after its target
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + " " + std::to_string(c.end));
        // The bend is built on the stack for the note and is never added to the score. Only its
        // factors are read.
        GuitarBend bend(note);
        bend.setStartTimeFactor(c.start);
        bend.setEndTimeFactor(c.end);
        if (c.target) {
            bend.setTargetTimeFactor(*c.target);
        }
        // With no target set, the target takes the end factor. Factors outside 0 to 1 are clamped,
        // and a start after its target gives the whole note.
        const BendsRenderer::BendTimeFactors f = BendsRenderer::timeFactors(&bend);
        EXPECT_FLOAT_EQ(f.startFactor, c.expected.startFactor);
        EXPECT_FLOAT_EQ(f.targetFactor, c.expected.targetFactor);
        EXPECT_FLOAT_EQ(f.endFactor, c.expected.endFactor);
    }
}

TEST(PlaybackBendTests, a_bend_curve_holds_the_pitch_until_the_bend_starts)
{
    struct Case {
        float startFactor;
        std::map<percentage_t, short> expected;
    };
    const Case cases[] = {
        { 0.f, { { 0, 0 }, { 5000, 100 } } },
        { 0.5f, { { 0, 0 }, { 2500, 0 }, { 5000, 100 } } },
    };
    for (const Case& c : cases) {
        // Two quarters at 120 bpm; the second one two semitones up.
        BendsRenderer::BendTimeFactorMap factors;
        // The factors are keyed by the timestamp of the bent-to point, 500000, the start of the
        // second quarter.
        factors[500000] = { c.startFactor, 1.f, 1.f };
        const BendsRenderer::PitchPoints points = { { 0, 0 }, { 500000, 100 } };
        // The curve spans 0 to 1000000, so 500000 is 5000 in curve percent.
        const ValuesCurve<short> curve = BendsRenderer::buildPitchCurve(0, 1000000, points, factors);
        // A start factor of 0.5 holds the pitch until 0.5 × 500000 = 250000, which is 2500 of the
        // event.
        EXPECT_EQ(curve.data(), c.expected) << c.startFactor;
    }
}

// A downward arpeggio starts with its highest note; a pitch written twice sounds once.
TEST_F(PlaybackRenderTests, a_downward_arpeggio_starts_from_the_top_and_plays_each_pitch_once)
{
    load(scoreXml({ { measureXml(prTempo(1.0) + chordXml("half", { 60, 64, 67, 72 }) + restXml("half")) } }));
    Chord* chord = test->chord(0, 0);
    // A second note of the top pitch, as another voice's unison written into the chord.
    Note* unison = Factory::createNote(chord);
    unison->setTrack(chord->track());
    unison->setPitch(72);
    chord->add(unison);
    Arpeggio* arpeggio = Factory::createArpeggio(chord);
    arpeggio->setArpeggioType(ArpeggioType::DOWN);
    arpeggio->setTrack(chord->track());
    chord->add(arpeggio);

    const std::vector<PrEvent> events = render(chord);
    // The duplicate pitch is played once, so five notes give four events.
    ASSERT_EQ(events.size(), 4u);
    for (size_t k = 0; k < events.size(); ++k) {
        // Every note still ends with the chord, at 2000000.
        EXPECT_EQ(events[k].timestamp + events[k].duration, 2000000);
        if (k > 0) {
            EXPECT_GT(events[k].timestamp, events[k - 1].timestamp);
            EXPECT_LT(events[k].pitch, events[k - 1].pitch) << "from the top down";
        }
    }
}

// How long a grace note before or after its principal sounds, and where: an appoggiatura takes
// up to two thirds of a principal in a compound metre and up to half elsewhere, never more
// than its own written value; an after-grace takes its time from the end of the principal.
TEST_F(PlaybackRenderTests, an_appoggiatura_and_an_after_grace_take_their_share_of_the_principal)
{
    struct Case {
        const char* name;
        const char* sigN;
        const char* sigD;
        std::string voice;
        timestamp_t graceAt;
        duration_t grace;
        timestamp_t principalAt;
        duration_t principal;
    };
    const std::string grace = "<Chord><appoggiatura/><durationType>eighth</durationType><Note><pitch>62</pitch></Note></Chord>";
    const std::string longGrace = "<Chord><appoggiatura/><durationType>quarter</durationType><Note><pitch>62</pitch></Note></Chord>";
    const std::string after = "<Chord><grace8after/><durationType>eighth</durationType><Note><pitch>62</pitch></Note></Chord>";
    const Case cases[] = {
        // A quarter lasts a second; the dotted quarter of 6/8 one and a half.
        { "an eighth before a 6/8 dotted quarter: its own value, a third", "6", "8",
          grace + "<Chord><dots>1</dots><durationType>quarter</durationType><Note><pitch>60</pitch></Note></Chord>",
          0, 500000, 500000, 1000000 },
        { "a quarter before a 6/8 dotted quarter: two thirds", "6", "8",
          longGrace + "<Chord><dots>1</dots><durationType>quarter</durationType><Note><pitch>60</pitch></Note></Chord>",
          0, 1000000, 1000000, 500000 },
        { "a quarter before a 2/4 quarter: half", "2", "4", longGrace + chordXml(kPrQ, { 60 }) + restXml("quarter"),
          0, 500000, 500000, 500000 },
        // Written with its principal, as grace notes are, but marked to come after it.
        { "an eighth after a 2/4 quarter: the second half", "2", "4", after + chordXml(kPrQ, { 60 }) + restXml("quarter"),
          500000, 500000, 0, 500000 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case loads its own score with its own time signature.
        load(scoreXml({ { measureXml(prTempo(1.0) + c.voice) } }, std::string(),
                      std::string("<TimeSig><sigN>") + c.sigN + "</sigN><sigD>" + c.sigD + "</sigD></TimeSig>"));
        const std::vector<PrEvent> events = render(test->chord(0, 0));
        ASSERT_EQ(events.size(), 2u);
        // The grace note is written a tone above the principal, so the higher event is the grace
        // note.
        const PrEvent& g = events[0].pitch > events[1].pitch ? events[0] : events[1];
        const PrEvent& p = events[0].pitch > events[1].pitch ? events[1] : events[0];
        EXPECT_EQ(g.timestamp, c.graceAt);
        EXPECT_EQ(g.duration, c.grace);
        EXPECT_EQ(p.timestamp, c.principalAt);
        EXPECT_EQ(p.duration, c.principal);
    }
}

// A glissando between two notes a major third apart, in semitones: the first note sounds as
// one event per step, each an equal share of it, each a semitone above the last.
TEST_F(PlaybackRenderTests, a_chromatic_glissando_plays_its_steps_in_equal_shares_of_the_note)
{
    load(scoreXml({ { measureXml(prTempo(1.0) + chordXml(kPrQ, { 60 }) + chordXml(kPrQ, { 64 }) + restXml("half")) } }));
    Chord* from = test->chord(0, 0);
    Chord* to = test->chord(0, 1);
    Glissando* gliss = Factory::createGlissando(from);
    gliss->setAnchor(Spanner::Anchor::NOTE);
    // The glissando is anchored to notes and runs from C to E.
    gliss->setNoteSpan(from->upNote(), to->upNote());
    gliss->setGlissandoStyle(GlissandoStyle::CHROMATIC);
    test->score()->addElement(gliss);
    std::vector<int> steps;
    // The steps of the slide come from the glissando itself, so the test follows whatever steps it
    // gives.
    ASSERT_TRUE(Glissando::pitchSteps(gliss, steps));
    ASSERT_GE(steps.size(), 2u);

    const std::vector<PrEvent> events = render(from);
    ASSERT_EQ(events.size(), steps.size());
    // The quarter lasts 1000000 at 1.0 quarters per second and is split evenly; integer division
    // drops any remainder.
    const duration_t share = 1000000 / static_cast<duration_t>(steps.size());
    for (size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].timestamp, static_cast<timestamp_t>(share * i)) << i;
        EXPECT_EQ(events[i].duration, share) << i;
        // Each step is 50 pitch-level units per semitone above the first.
        EXPECT_EQ(events[i].pitch - events[0].pitch, (steps[i] - steps[0]) * 50) << i;
        if (i > 0) {
            EXPECT_GT(events[i].pitch, events[i - 1].pitch) << i;
        }
    }
}
