// The playback model over a loaded score: which tracks exist, what a build puts into them with
// and without an articulation-profiles repository, and how a change rebuilds only what it
// reaches.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "global/async/asyncable.h"
#include "global/tests/log_testsupport.h"

#include "engraving/dom/dynamic.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/harmony.h"
#include "engraving/dom/note.h"
#include "engraving/dom/part.h"
#include "engraving/dom/stafftext.h"
#include "engraving/editing/undo.h"
#include "engraving/playback/playbackmodel.h"
#include "engraving/playback/renderingcontext.h"

#include "playbacktestscore.h"
#include "testprofilesrepository.h"

using namespace orva::mpe;
using namespace tes::engraving;
using namespace tes::engraving::playbacktests;

namespace {
// Ten chords and some rests on the two staves of a piano.
std::string pmPianoScore()
{
    const std::string q = "quarter";
    // The outer list holds the staves of one part and each inner list holds that staff's measures.
    // The upper staff has 4 + 2 chords and the lower staff 2 + 2, which gives the ten note events
    // the profile tests expect.
    return scoreXml({
        { measureXml(chordXml(q, { 60 }) + chordXml(q, { 62 }) + chordXml(q, { 64 }) + chordXml(q, { 65 })),
          measureXml(chordXml(q, { 67 }) + chordXml(q, { 69 }) + restXml("half")) },
        { measureXml(chordXml("half", { 48 }) + chordXml("half", { 43 })),
          measureXml(chordXml(q, { 45 }) + chordXml(q, { 47 }) + restXml("half")) },
    });
}

// Counts only the NoteEvent alternatives across every timestamp of the map, so syllables and other
// event kinds sharing a timestamp with a note are left out. An empty map gives 0.
size_t pmNoteEventCount(const PlaybackEventsMap& events)
{
    size_t n = 0;
    for (const auto& entry : events) {
        // count_if returns a signed difference type, so each per-timestamp count is cast before it
        // is summed.
        n += static_cast<size_t>(std::count_if(entry.second.begin(), entry.second.end(), [](const PlaybackEvent& e) {
            return std::holds_alternative<orva::mpe::NoteEvent>(e);
        }));
    }
    return n;
}

// How many recorded log lines contain the text.
size_t pmCount(const ivra::logger::testing::RecordingLogDest& recorder, const std::string& text)
{
    // This is a substring match, so a prefix such as "ERROR|" counts every line at that level. A
    // line holding the text twice still counts once.
    return static_cast<size_t>(std::count_if(recorder.lines.begin(), recorder.lines.end(),
                                             [&text](const std::string& l) { return l.find(text) != std::string::npos; }));
}

// The fixture is an Asyncable so that it can stand as the receiver `this` for the model's and
// data's channels. Its subscriptions therefore belong to the fixture object.
class PlaybackModelTests : public ::testing::Test, public ivra::async::Asyncable
{
protected:
    // Builds a track id from the part at that index and the instrument id "piano", which every
    // score built in these tests uses. The at() call throws when the index is past the last part.
    InstrumentTrackId pianoTrack(const Score* score, size_t part = 0) const
    {
        return { score->parts().at(part)->id(), orva::String(u"piano") };
    }
};
}

TEST_F(PlaybackModelTests, the_preview_road_builds_tracks_contexts_and_dynamics_and_says_what_it_cannot_render)
{
    PlaybackTestScore test(pmPianoScore());
    // The context has no articulation-profiles repository, so nothing can be rendered. The test
    // checks what the model still builds without it.
    PlaybackModel model(makeContextWithoutRepository());
    model.setIsMetronomeEnabled(false);

    // The sandbox is created before the load so that the lines the load logs are recorded.
    ivra::logger::testing::LoggerSandbox sandbox;
    model.load(test.score());

    const InstrumentTrackId piano = pianoTrack(test.score());
    const InstrumentTrackIdSet tracks = model.existingTrackIdSet();
    // The metronome track exists even with the metronome switched off.
    EXPECT_EQ(tracks, (InstrumentTrackIdSet { piano, PlaybackModel::METRONOME_TRACK_ID }));

    // The logged message names the part by its id written as a decimal integer, so the expected
    // text is built the same way.
    const std::string partId = std::to_string(piano.partId.toUint64());
    EXPECT_EQ(pmCount(sandbox.recorder, "ERROR|PlaybackModel::processSegment|unsupported instrument family: " + partId),
              1u);
    // Since exactly one line at error level appears, the unsupported-family message is the only
    // error the load produced.
    EXPECT_EQ(pmCount(sandbox.recorder, "ERROR|"), 1u);

    const PlaybackData& data = model.resolveTrackPlaybackData(piano);
    EXPECT_TRUE(data.originEvents.empty());
    // The dynamics are built without a profile: there are eight layers, each holding a single
    // level at timestamp 0. The value 5000 is the one a later test calls the natural level.
    ASSERT_EQ(data.dynamics.size(), 8u);
    for (const auto& layer : data.dynamics) {
        EXPECT_EQ(layer.second.data(), (std::map<timestamp_t, dynamic_level_t> { { 0, 5000 } })) << layer.first;
    }
    // The metronome is disabled, so its track holds no events even though it exists.
    EXPECT_TRUE(model.resolveTrackPlaybackData(PlaybackModel::METRONOME_TRACK_ID).originEvents.empty());
}

// A track that cannot be rendered is said once: not once per chord of every pass of its repeats,
// which filled a disk with log lines, nor again at each rebuild.
TEST_F(PlaybackModelTests, a_track_without_a_profile_is_said_once_whatever_its_chords_passes_and_rebuilds)
{
    // Eighth + eighth + half + quarter makes four quarters, which fills one 4/4 measure with four
    // chords.
    const std::string bar = chordXml("eighth", { 60 }) + chordXml("eighth", { 62 }) + chordXml("half", { 64 })
                            + chordXml("quarter", { 65 });
    // The first measure repeats fifty times, so each part plays that bar's four chords on every
    // pass.
    const PartStaves part = { { "<Measure><startRepeat/><endRepeat>50</endRepeat><voice>" + bar + "</voice></Measure>\n",
                                measureXml(bar) } };
    // There are three identical parts, so three distinct part ids must each be reported.
    PlaybackTestScore test(partsScoreXml({ part, part, part }));
    PlaybackModel model(makeContextWithoutRepository());
    model.setIsMetronomeEnabled(false);

    ivra::logger::testing::LoggerSandbox sandbox;
    model.load(test.score());
    for (size_t i = 0; i < 3; ++i) {
        const std::string partId = std::to_string(pianoTrack(test.score(), i).partId.toUint64());
        // Each part id appears in exactly one line, whatever the number of chords and passes.
        EXPECT_EQ(pmCount(sandbox.recorder, "|unsupported instrument family: " + partId), 1u) << partId;
    }
    // Neither a reload nor a request for an instrument the part lacks may add a line: the totals
    // must still be three.
    model.reload();
    model.resolveTrackPlaybackData(pianoTrack(test.score(), 1).partId, orva::String(u"other"));
    EXPECT_EQ(pmCount(sandbox.recorder, "unsupported instrument family: "), 3u);
    EXPECT_EQ(pmCount(sandbox.recorder, "ERROR|"), 3u);
}

TEST_F(PlaybackModelTests, with_a_profile_every_chord_becomes_note_events_and_the_metronome_clicks)
{
    PlaybackTestScore test(pmPianoScore());
    PlaybackModel model(makeContextWithTestRepository());

    InstrumentTrackIdSet added;
    // The subscription is made before the load so that every track the load adds is caught.
    model.trackAdded().onReceive(this, [&added](const InstrumentTrackId& id) { added.insert(id); });
    model.load(test.score());

    const InstrumentTrackId piano = pianoTrack(test.score());
    EXPECT_EQ(added, (InstrumentTrackIdSet { piano, PlaybackModel::METRONOME_TRACK_ID }));

    const PlaybackData& data = model.resolveTrackPlaybackData(piano);
    // Each of the ten chords has one note, so the count must be ten.
    EXPECT_EQ(pmNoteEventCount(data.originEvents), 10u);
    // Each chord's events sit at its nominal timestamp: beat 2 of the first measure at 120 bpm.
    ASSERT_TRUE(data.originEvents.contains(500000));
    // Two measures of 4/4: eight clicks.
    EXPECT_EQ(pmNoteEventCount(model.resolveTrackPlaybackData(PlaybackModel::METRONOME_TRACK_ID).originEvents), 8u);

    // A second load starts from empty tracks: nothing comes twice.
    model.load(test.score());
    // A count of ten after the second load shows that the events of the first build were not kept
    // alongside the new ones.
    EXPECT_EQ(pmNoteEventCount(model.resolveTrackPlaybackData(piano).originEvents), 10u);
    EXPECT_EQ(pmNoteEventCount(model.resolveTrackPlaybackData(PlaybackModel::METRONOME_TRACK_ID).originEvents), 8u);
}

TEST_F(PlaybackModelTests, a_repeated_section_plays_twice_unless_repeats_are_off)
{
    const std::string q = "quarter";
    const std::string bar = chordXml(q, { 60 }) + chordXml(q, { 62 }) + chordXml(q, { 64 }) + chordXml(q, { 65 });
    // The end repeat's count of 2 plays both measures twice, at four chords a measure.
    PlaybackTestScore test(scoreXml({ { "<Measure><startRepeat/><voice>" + bar + "</voice></Measure>\n",
                                        "<Measure><endRepeat>2</endRepeat><voice>" + bar + "</voice></Measure>\n" } }));

    // A fresh model is built for each setting, so no state of the previous build carries over.
    for (const bool repeats : { true, false }) {
        PlaybackModel model(makeContextWithTestRepository());
        model.setIsMetronomeEnabled(false);
        // The repeat setting is applied before the load, because the load is what builds the
        // events.
        model.setPlayRepeats(repeats);
        model.load(test.score());
        const PlaybackData& data = model.resolveTrackPlaybackData(pianoTrack(test.score()));
        // With repeats there are two measures times two passes times four chords, which is 16;
        // without them there are 8.
        EXPECT_EQ(pmNoteEventCount(data.originEvents), repeats ? 16u : 8u) << repeats;
        // The second pass starts two measures (4 s) later.
        EXPECT_EQ(data.originEvents.contains(4000000), repeats) << repeats;
    }
}

TEST_F(PlaybackModelTests, a_chain_of_measure_repeats_replays_the_measure_at_its_start)
{
    const std::string q = "quarter";
    const std::string bar = chordXml(q, { 60 }) + chordXml(q, { 62 }) + chordXml(q, { 64 }) + chordXml(q, { 65 });
    // A one-measure repeat lasting the whole 4/4 measure.
    const std::string repeat = "<MeasureRepeat><subtype>1</subtype><durationType>measure</durationType>"
                               "<duration>4/4</duration></MeasureRepeat>";
    // The first measure is written out and the second and third are repeats, which gives three
    // measures of four chords and the twelve events below.
    PlaybackTestScore test(scoreXml({ { measureXml(bar), measureXml(repeat), measureXml(repeat) } }));
    PlaybackModel model(makeContextWithTestRepository());
    model.setIsMetronomeEnabled(false);
    model.load(test.score());

    const PlaybackEventsMap& events = model.resolveTrackPlaybackData(pianoTrack(test.score())).originEvents;
    EXPECT_EQ(pmNoteEventCount(events), 12u);
    // The third measure replays the second, which replays the first: C at 4 s, F at 5.5 s.
    for (const auto& [timestamp, pitch] : { std::pair<timestamp_t, pitch_level_t> { 4000000, 2400 }, { 5500000, 2650 } }) {
        const auto it = events.find(timestamp);
        ASSERT_NE(it, events.end()) << timestamp;
        // std::get throws if the first event at that timestamp is not a NoteEvent, so the test
        // also demands that a note comes first there.
        EXPECT_EQ(std::get<orva::mpe::NoteEvent>(it->second.front()).pitchCtx().nominalPitchLevel, pitch) << timestamp;
    }
}

TEST_F(PlaybackModelTests, a_part_not_in_the_score_gets_the_shared_empty_data_and_adds_no_track)
{
    PlaybackTestScore test(pmPianoScore());
    PlaybackModel model(makeContextWithTestRepository());
    model.load(test.score());
    const InstrumentTrackIdSet before = model.existingTrackIdSet();

    // The id 123456 names no part of this score. Asking for it must neither fail nor create a
    // track.
    const PlaybackData& none = model.resolveTrackPlaybackData(orva::ID(123456), orva::String(u"violin"));
    EXPECT_TRUE(none.originEvents.empty());
    EXPECT_EQ(model.existingTrackIdSet(), before);

    // An instrument the part does not have: an empty entry, and the part's own track is not
    // rendered a second time.
    const InstrumentTrackId piano = pianoTrack(test.score());
    const PlaybackData& other = model.resolveTrackPlaybackData(piano.partId, orva::String(u"organ"));
    EXPECT_TRUE(other.originEvents.empty());
    // The piano track still holds its ten events, so the request for "organ" did not rebuild it or
    // add to it.
    EXPECT_EQ(pmNoteEventCount(model.resolveTrackPlaybackData(piano).originEvents), 10u);
}

TEST_F(PlaybackModelTests, the_metronome_switch_empties_and_fills_its_track_and_sends_it)
{
    PlaybackTestScore test(pmPianoScore());
    PlaybackModel model(makeContextWithTestRepository());
    model.load(test.score());

    // The test subscribes on a copy of the track data and expects the model's sends to reach it
    // through that copy's stream.
    PlaybackData metronome = model.resolveTrackPlaybackData(PlaybackModel::METRONOME_TRACK_ID);
    std::vector<size_t> sent;
    metronome.mainStream.onReceive(this, [&sent](const PlaybackEventsMap& events, const DynamicLevelLayers&) {
        sent.push_back(pmNoteEventCount(events));
    });

    model.setIsMetronomeEnabled(false);
    // The repeated switch to the same value must send nothing, so exactly one send comes from the
    // two calls.
    model.setIsMetronomeEnabled(false);
    model.setIsMetronomeEnabled(true);
    // Switching off sends an empty set of events, and switching back on sends the eight clicks
    // again.
    EXPECT_EQ(sent, (std::vector<size_t> { 0, 8 }));
}

// ---------------------------------------------------------------------------------------
// Sounds on request

namespace {
// What one off-stream send carried.
struct PmOffStreamSend {
    // The number of note events in the send.
    size_t notes = 0;
    // The nominal dynamic level of each note event, in map order.
    std::vector<dynamic_level_t> noteLevels;
    // The dynamics layers sent with the events, flattened to plain maps so they can be compared.
    std::map<layer_idx_t, std::map<timestamp_t, dynamic_level_t> > dynamics;
    // The boolean the model passes along with the send.
    bool flag = false;
};

// Subscribes on a copy of the data's off-stream channel and records every send into the caller's
// vector. The lambda holds a reference to that vector, so the vector must outlive any send the
// model can still make. The same vector is returned so the call can be used inline.
std::vector<PmOffStreamSend>& pmListenOffStream(const PlaybackData& data, ivra::async::Asyncable* receiver,
                                                std::vector<PmOffStreamSend>& sends)
{
    PlaybackData copy = data;
    copy.offStream.onReceive(receiver, [&sends](const PlaybackEventsMap& events, const DynamicLevelLayers& dynamics,
                                                bool flag) {
        PmOffStreamSend s;
        s.notes = pmNoteEventCount(events);
        for (const auto& entry : events) {
            for (const PlaybackEvent& e : entry.second) {
                if (const auto* note = std::get_if<orva::mpe::NoteEvent>(&e)) {
                    s.noteLevels.push_back(note->expressionCtx().nominalDynamicLevel);
                }
            }
        }
        for (const auto& layer : dynamics) {
            s.dynamics[layer.first] = layer.second.data();
        }
        s.flag = flag;
        sends.push_back(s);
    });
    return sends;
}

// A soft first measure: a two-note chord and two single notes under p.
std::string pmSoftScore()
{
    const std::string q = "quarter";
    // The p comes before the first chord, so the score's dynamics make the whole measure soft.
    return scoreXml({ { measureXml(dynamicXml("p") + chordXml(q, { 60, 64 }) + chordXml(q, { 62 }) + chordXml(q, { 64 })
                                   + chordXml(q, { 65 })) } });
}

// Walks the chord-rest segments of the first measure and returns the element on track 0. The index
// must fall inside that measure and name a segment holding a chord, because the pointer is cast
// without a check.
const Chord* pmChordAt(const Score* score, int index)
{
    const Segment* seg = score->firstMeasure()->first(SegmentType::ChordRest);
    for (int i = 0; i < index; ++i) {
        seg = seg->next(SegmentType::ChordRest);
    }
    return static_cast<const Chord*>(seg->element(0));
}
}

TEST_F(PlaybackModelTests, items_sound_on_request_at_the_level_the_options_ask_for)
{
    PlaybackTestScore test(pmSoftScore());
    struct Case {
        const char* label;
        bool scoreDynamics;
        dynamic_level_t level;
    };
    // With the option off, notes sound at the natural level of 5000. With it on, they sound at the
    // level the score's p gives, which the test expects to be 4250.
    for (const Case& c : { Case { "natural level", false, 5000 }, Case { "the score's p", true, 4250 } }) {
        SCOPED_TRACE(c.label);
        PlaybackModel model(makeContextWithTestRepository());
        // The option is set before the load because the model builds what it needs for the option
        // at load time.
        model.setUseScoreDynamicsForOffstreamPlayback(c.scoreDynamics);
        model.load(test.score());
        std::vector<PmOffStreamSend> sends;
        pmListenOffStream(model.resolveTrackPlaybackData(pianoTrack(test.score())), this, sends);

        // The two notes of one chord: one send, both notes at timestamp 0, the flag passed on.
        const Chord* chord = pmChordAt(test.score(), 0);
        model.triggerEventsForItems({ chord->notes()[0], chord->notes()[1] }, 500000, true);
        ASSERT_EQ(sends.size(), 1u);
        EXPECT_EQ(sends[0].notes, 2u);
        // Both notes of the chord carry the same level, the one the option asks for.
        EXPECT_EQ(sends[0].noteLevels, (std::vector<dynamic_level_t> { c.level, c.level }));
        EXPECT_TRUE(sends[0].flag);
        // Dynamics travel with the send only when score dynamics are used, as a single level at
        // timestamp 0 on layer 0.
        if (c.scoreDynamics) {
            EXPECT_EQ(sends[0].dynamics, (std::map<layer_idx_t, std::map<timestamp_t, dynamic_level_t> > {
                { 0, { { 0, c.level } } } }));
        } else {
            EXPECT_TRUE(sends[0].dynamics.empty());
        }

        // A note with a velocity of its own keeps the level of the item before it.
        Note* loud = pmChordAt(test.score(), 1)->notes()[0];
        // The score is shared by both cases, so the user velocity is reset right after the
        // trigger. Without the reset the second case would see the changed note.
        loud->setUserVelocity(120);
        model.triggerEventsForItems({ pmChordAt(test.score(), 2)->notes()[0], loud }, 500000, false);
        loud->setUserVelocity(0);
        ASSERT_EQ(sends.size(), 2u);
        EXPECT_EQ(sends[1].notes, 2u);
        EXPECT_FALSE(sends[1].flag);
        ASSERT_EQ(sends[1].noteLevels.size(), 2u);
        // The note with its own velocity reports the same level as the item before it in the list.
        EXPECT_EQ(sends[1].noteLevels[1], sends[1].noteLevels[0]);
    }
}

TEST_F(PlaybackModelTests, items_of_two_tracks_or_without_a_profile_sound_nothing)
{
    PlaybackTestScore test(pmSoftScore());
    const Chord* chord = pmChordAt(test.score(), 0);
    // The segment is reached through a const chord, so the const is cast away to add the chord
    // symbol.
    Segment* seg = const_cast<Segment*>(chord->segment());
    Harmony* symbol = Factory::createHarmony(seg);
    // The symbol is put on the chord's own staff track, yet it still resolves to a different
    // playback track.
    symbol->setTrack(0);
    seg->add(symbol);

    PlaybackModel model(makeContextWithTestRepository());
    model.load(test.score());
    std::vector<PmOffStreamSend> sends;
    pmListenOffStream(model.resolveTrackPlaybackData(pianoTrack(test.score())), this, sends);
    {
        ivra::logger::testing::LoggerSandbox sandbox;
        // A chord symbol plays on its part's chord-symbol track, not on the chord's.
        model.triggerEventsForItems({ chord, symbol }, 500000, true);
        EXPECT_EQ(pmCount(sandbox.recorder, "Triggering events for elements with different tracks"), 1u);
        // An empty list of items must not send anything either.
        model.triggerEventsForItems({}, 500000, true);
    }
    // Neither call reached the stream.
    EXPECT_TRUE(sends.empty());

    // A model without a repository, loaded on the same score, to check a trigger on a track
    // without a profile.
    PlaybackModel bare(makeContextWithoutRepository());
    bare.load(test.score());
    pmListenOffStream(bare.resolveTrackPlaybackData(pianoTrack(test.score())), this, sends);
    // This sandbox is created after the bare model's load, so only the trigger's lines are
    // counted.
    ivra::logger::testing::LoggerSandbox sandbox;
    bare.triggerEventsForItems({ chord }, 500000, true);
    EXPECT_EQ(pmCount(sandbox.recorder, "unsupported instrument family: "), 1u);
    EXPECT_TRUE(sends.empty());
    // The symbol was added by hand, so it is taken out of the segment before it is freed.
    seg->remove(symbol);
    delete symbol;
}

TEST_F(PlaybackModelTests, a_click_and_the_count_in_sound_on_request_whatever_the_metronome_switch)
{
    PlaybackTestScore test(pmSoftScore());
    PlaybackModel fresh(makeContextWithTestRepository());
    // A length of 7 is a sentinel value: it shows whether triggerCountIn wrote a length at all.
    orva::mpe::duration_t length = 7;
    fresh.triggerMetronome(0);
    fresh.triggerCountIn(0, length);
    // A model that was never loaded has no metronome track, so both triggers do nothing and leave
    // the length untouched.
    EXPECT_EQ(length, 7) << "no metronome track before a load";

    PlaybackModel model(makeContextWithTestRepository());
    // The switch is off, and the on-request clicks below must still be sent.
    model.setIsMetronomeEnabled(false);
    model.load(test.score());
    std::vector<PmOffStreamSend> sends;
    pmListenOffStream(model.resolveTrackPlaybackData(PlaybackModel::METRONOME_TRACK_ID), this, sends);

    model.triggerMetronome(480);
    ASSERT_EQ(sends.size(), 1u);
    EXPECT_EQ(sends[0].notes, 1u);
    EXPECT_TRUE(sends[0].flag);
    // A single click carries no dynamics layers.
    EXPECT_TRUE(sends[0].dynamics.empty());

    model.triggerCountIn(0, length);
    ASSERT_EQ(sends.size(), 2u);
    // The count-in sends a whole measure in one send.
    EXPECT_EQ(sends[1].notes, 4u) << "one measure of 4/4";
    EXPECT_TRUE(sends[1].flag);
    // At 120 bpm a beat lasts 500000, so four beats make 2000000.
    EXPECT_EQ(length, 2000000) << "four beats at 120 bpm";
}

// ---------------------------------------------------------------------------------------
// Changes

namespace {
// Three one-staff parts, two measures of quarter chords each.
std::string pmThreePartScore()
{
    // Each part has two measures of four quarter chords, so every part holds eight note events.
    const std::string q = "quarter";
    const std::string bar = chordXml(q, { 60 }) + chordXml(q, { 62 }) + chordXml(q, { 64 }) + chordXml(q, { 65 });
    const PartStaves part = { { measureXml(bar), measureXml(bar) } };
    return partsScoreXml({ part, part, part });
}

class PlaybackChangesTests : public PlaybackModelTests
{
protected:
    void SetUp() override
    {
        // Each test gets its own score and model.
        test = std::make_unique<PlaybackTestScore>(pmThreePartScore());
        model = std::make_unique<PlaybackModel>(makeContextWithTestRepository());
        model->setIsMetronomeEnabled(false);
        model->load(test->score());
        // The subscription comes after the load, so the load's own reports are not recorded. Only
        // changes made by the test appear in `changes`.
        model->tracksDataChanged().onReceive(this, [this](const InstrumentTrackIdSet& ids) {
            changes.push_back(ids);
        });
    }

    // Destroys the model while the score it listens to and the vector it reports into still exist.
    void TearDown() override { model.reset(); }

    // Turns part indices into the set of piano track ids the model is expected to report.
    InstrumentTrackIdSet parts(std::initializer_list<size_t> indices) const
    {
        InstrumentTrackIdSet result;
        for (size_t i : indices) {
            result.insert(pianoTrack(test->score(), i));
        }
        return result;
    }

    // Pushes a hand-built change straight into the score's changes channel, which the model
    // listens to, with no command or undo step around it.
    void send(const ScoreChanges& c) { test->score()->changesChannel().send(c); }

    std::unique_ptr<PlaybackTestScore> test;
    std::unique_ptr<PlaybackModel> model;
    std::vector<InstrumentTrackIdSet> changes;
};
}

TEST_F(PlaybackChangesTests, changes_that_name_nothing_to_play_are_skipped)
{
    // A staff text with no text, created for the segment of the first chord. It is never added to
    // the score, so the test frees it at the end.
    StaffText* emptyText = Factory::createStaffText(test->chord(0, 0)->segment());

    struct Case {
        const char* label;
        ScoreChanges changes;
        bool handled;
    };
    // A change flagged as text editing, over the first beat of staff 0.
    ScoreChanges textEditing;
    textEditing.firstTick = 0;
    textEditing.lastTick = 480;
    textEditing.firstStaff = 0;
    textEditing.lastStaff = 0;
    textEditing.textEditing = true;

    // A default change, with no tick or staff range and no item types.
    ScoreChanges unset;

    ScoreChanges addedEmptyText = textEditing;
    addedEmptyText.textEditing = false;
    addedEmptyText.changedObjects[emptyText] = { CommandType::AddElement };
    addedEmptyText.changedItemTypes = { ElementType::STAFF_TEXT };

    // The same empty text, reported as removed instead of added.
    ScoreChanges removedEmptyText = addedEmptyText;
    removedEmptyText.changedObjects[emptyText] = { CommandType::RemoveElement };

    const Case cases[] = {
        { "text editing", textEditing, false },
        { "no range and no types", unset, false },
        { "an empty staff text added", addedEmptyText, false },
        { "an empty staff text removed", removedEmptyText, true },
    };
    // The vector is cleared for every case, so any report that follows belongs to that case.
    for (const Case& c : cases) {
        changes.clear();
        send(c.changes);
        EXPECT_EQ(!changes.empty(), c.handled) << c.label;
    }
    delete emptyText;
}

// A tempo or a repeat count changes the timing of every part, so all three are rebuilt. A dynamic
// only touches the staves its range reaches.
TEST_F(PlaybackChangesTests, a_tempo_or_a_repeat_property_rebuilds_every_part_and_a_dynamic_its_own_staves)
{
    const Score* score = test->score();
    struct Case {
        const char* label;
        ElementType type;
        Pid property;
        InstrumentTrackIdSet expected;
    };
    // Pid::END stands for no changed property in these cases.
    const Case cases[] = {
        { "tempo", ElementType::TEMPO_TEXT, Pid::END, parts({ 0, 1, 2 }) },
        { "repeat count", ElementType::INVALID, Pid::REPEAT_COUNT, parts({ 0, 1, 2 }) },
        // The track range ends one past the changed staff, which is where the next part starts.
        { "dynamic", ElementType::DYNAMIC, Pid::END, parts({ 0, 1 }) },
    };
    for (const Case& c : cases) {
        changes.clear();
        ScoreChanges sc;
        sc.firstTick = 480;
        sc.lastTick = 960;
        sc.firstStaff = 0;
        sc.lastStaff = 0;
        // The repeat-count case is marked with INVALID. It is sent as a changed measure together
        // with the REPEAT_COUNT property id.
        if (c.type != ElementType::INVALID) {
            sc.changedItemTypes = { c.type };
        } else {
            sc.changedItemTypes = { ElementType::MEASURE };
        }
        if (c.property != Pid::END) {
            sc.changedPropertyIds = { c.property };
        }
        send(sc);
        // Each change must be reported in one signal, not one per part.
        ASSERT_EQ(changes.size(), 1u) << c.label;
        EXPECT_EQ(changes.front(), c.expected) << c.label;
        // Whatever was rebuilt holds its eight chords once.
        for (size_t i = 0; i < score->parts().size(); ++i) {
            EXPECT_EQ(pmNoteEventCount(model->resolveTrackPlaybackData(pianoTrack(score, i)).originEvents), 8u)
                << c.label << " part " << i;
        }
    }
}

TEST_F(PlaybackChangesTests, a_pitch_change_rerenders_only_that_chord_and_reports_its_track_once)
{
    Score* score = test->score();
    // The third part, whose track alone should be reported.
    const InstrumentTrackId part3 = pianoTrack(score, 2);
    // The last part: no part after it is reached.
    Note* note = test->chord(1, 1, 8)->notes().front();
    // A copy of the events, because the reference would show the state after the update.
    const PlaybackEventsMap before = model->resolveTrackPlaybackData(part3).originEvents;

    // The change goes through a command, and ending the command is what sends the change the model
    // reacts to.
    score->startCmd(orva::TranslatableString("undoableAction", "Change pitch"));
    score->undoChangePitch(note, 70, note->tpc1default(70), note->tpc2default(70));
    score->endCmd(false, false);

    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes.front(), InstrumentTrackIdSet { part3 });

    const PlaybackEventsMap& after = model->resolveTrackPlaybackData(part3).originEvents;
    // The rerender may change pitches but not which timestamps exist.
    ASSERT_EQ(after.size(), before.size());
    auto a = after.begin();
    for (auto b = before.begin(); b != before.end(); ++a, ++b) {
        ASSERT_EQ(a->first, b->first);
        // Only the changed chord's list is new; the others are the lists the model had.
        const bool changedChord = a->first == 2500000;
        const orva::mpe::NoteEvent& event = std::get<orva::mpe::NoteEvent>(a->second.front());
        const orva::mpe::NoteEvent& old = std::get<orva::mpe::NoteEvent>(b->second.front());
        // The pitch differs at the changed chord's timestamp and is unchanged everywhere else.
        EXPECT_EQ(event.pitchCtx().nominalPitchLevel == old.pitchCtx().nominalPitchLevel, !changedChord) << a->first;
    }
}

// A change of notes alone keeps the contexts the model built: what they put into the track
// (the syllable at the changed chord, the dynamics) is there after the update as before, and a
// change of a mark still rebuilds them.
TEST_F(PlaybackModelTests, a_note_change_keeps_the_syllables_and_dynamics_of_its_range)
{
    const std::string q = "quarter";
    PlaybackTestScore test(scoreXml({ { measureXml(dynamicXml("p") + chordXml(q, { 60 }, "<Lyrics><text>la</text></Lyrics>")
                                                   + chordXml(q, { 62 }) + chordXml("half", { 64 })) } }));
    Score* score = test.score();
    PlaybackModel model(makeContextWithTestRepository());
    model.setIsMetronomeEnabled(false);
    model.load(score);
    const InstrumentTrackId track = pianoTrack(score);

    // Counts the SyllableEvents stored at that timestamp, or 0 when nothing is there.
    auto syllablesAt = [&](timestamp_t timestamp) {
        const PlaybackEventsMap& events = model.resolveTrackPlaybackData(track).originEvents;
        const auto it = events.find(timestamp);
        return it == events.end() ? size_t(0) : static_cast<size_t>(std::count_if(
                   it->second.begin(), it->second.end(), [](const PlaybackEvent& e) {
            return std::holds_alternative<SyllableEvent>(e);
        }));
    };
    // A copy of the dynamics layers, taken to compare against after the pitch change.
    const DynamicLevelLayers dynamicsBefore = model.resolveTrackPlaybackData(track).dynamics;
    // The lyric "la" on the first chord gives one syllable at timestamp 0.
    ASSERT_EQ(syllablesAt(0), 1u);

    Note* note = test.chord(0, 0)->notes().front();
    score->startCmd(orva::TranslatableString("undoableAction", "Change pitch"));
    score->undoChangePitch(note, 61, note->tpc1default(61), note->tpc2default(61));
    score->endCmd(false, false);

    const PlaybackData& data = model.resolveTrackPlaybackData(track);
    EXPECT_EQ(syllablesAt(0), 1u);
    // There are still three chords of one note each, so nothing was duplicated by the partial
    // rebuild.
    EXPECT_EQ(pmNoteEventCount(data.originEvents), 3u);
    ASSERT_EQ(data.dynamics.size(), dynamicsBefore.size());
    for (const auto& [layer, levels] : dynamicsBefore) {
        ASSERT_TRUE(data.dynamics.contains(layer)) << layer;
        EXPECT_EQ(data.dynamics.at(layer).data(), levels.data()) << layer;
    }
    // The note event at timestamp 0 is read from the back of the list there.
    const orva::mpe::NoteEvent& changed = std::get<orva::mpe::NoteEvent>(data.originEvents.find(0)->second.back());
    // The expected level is computed from the note's playing pitch, so it follows whatever the
    // change made the note sound.
    EXPECT_EQ(changed.pitchCtx().nominalPitchLevel,
              notePitchLevel(note->playingTpc(), note->playingOctave(), note->playingTuning()));

    // A mark changed is no note change: the contexts are built again and the level follows.
    Dynamic* dynamic = static_cast<Dynamic*>(test.chord(0, 0)->segment()->findAnnotation(ElementType::DYNAMIC, 0, 0));
    ASSERT_NE(dynamic, nullptr);
    score->startCmd(orva::TranslatableString("undoableAction", "Change dynamic"));
    dynamic->undoChangeProperty(Pid::DYNAMIC_TYPE, DynamicType::F);
    score->endCmd(false, false);
    // After the dynamic becomes f, layer 0 holds the level the test expects for f at timestamp 0.
    // This shows the contexts were built again.
    EXPECT_EQ(model.resolveTrackPlaybackData(track).dynamics.at(0).at(0), 5750);
    // Rebuilding the contexts keeps the syllable.
    EXPECT_EQ(syllablesAt(0), 1u);
}
