/*
 * Tests how project audio settings are read from and written to the audio settings entry of an
 * in-memory container, built by TvxWriter and read back by TvxReader through an io::Buffer. The
 * helpers write a given JSON text as that entry, read a container into settings, write settings
 * (optionally with a solo/mute state), and parse a written entry back into a QJsonObject. Tests
 * can therefore check values after a round trip and also the exact JSON layout. A one-track
 * solo/mute class decides which tracks get a state, and a playback configuration fake in the
 * global container supplies the profile names that reading falls back to or replaces. Other tests
 * check change notifications and the string tokens of the resource and source types.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "global/io/buffer.h"
#include "global/modularity/ioc.h"

#include "engraving/infrastructure/tvxreader.h"
#include "engraving/infrastructure/tvxwriter.h"
#include "playback/iplaybackconfiguration.h"
#include "project/internal/projectaudiosettings.h"
#include "support/playbackconfigurationfake.h"

using namespace orva;
using namespace orva::audio;
using namespace tes::project;
using tes::engraving::InstrumentTrackId;
using tes::engraving::TvxReader;
using tes::engraving::TvxWriter;

namespace {
// A solo/mute state that knows one track.
class AudioSettingsTestsSoloMuteState : public tes::notation::INotationSoloMuteState
{
public:
    // The one track this state knows; every other id is reported as absent.
    InstrumentTrackId known;
    // Returned for any id asked about, known or not.
    SoloMuteState state;

    // read and write return false and the setters change nothing, so the state stays what the test
    // puts in known and state.
    Ret read(const TvxReader&, const io::path_t&) override { return false; }
    Ret write(io::IODevice*) override { return false; }
    bool trackSoloMuteStateExists(const InstrumentTrackId& id) const override { return id == known; }
    const SoloMuteState& trackSoloMuteState(const InstrumentTrackId&) const override { return state; }
    void setTrackSoloMuteState(const InstrumentTrackId&, const SoloMuteState&) override {}
    void removeTrackSoloMuteState(const InstrumentTrackId&) override {}
    tes::engraving::InstrumentTrackIdSet trackIdSet() const override { return { known }; }
    // Nothing in this class sends on the channel it returns.
    ivra::async::Channel<InstrumentTrackId, SoloMuteState> trackSoloMuteStateChanged() const override { return m_changed; }

private:
    ivra::async::Channel<InstrumentTrackId, SoloMuteState> m_changed;
};

class ProjectAudioSettingsTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // One fake serves every test of the program (the first registration wins): give it
        // the names these tests expect.
        auto* ioc = ivra::modularity::globalIoc();
        // A configuration is registered only when none is found under this module, so one
        // registered by an earlier test is reused.
        if (!ioc->resolve<tes::playback::IPlaybackConfiguration>("project_tests", __func__)) {
            ioc->registerService("project_tests", tes::playback::IPlaybackConfiguration::modularity_interfaceInfo(),
                                 std::make_shared<tes::project::tests::PlaybackConfigurationFake>());
        }
        // The cast fails if the configuration found is not this fake, and the assert then stops
        // the test.
        auto fake = std::dynamic_pointer_cast<tes::project::tests::PlaybackConfigurationFake>(
            ioc->resolve<tes::playback::IPlaybackConfiguration>("project_tests", __func__));
        ASSERT_TRUE(fake);
        // newProjects is the profile expected when none is stored, replaced is the stored name
        // that gets swapped, and replacement is what it becomes; the profile tests trace each of
        // them.
        fake->newProjects = u"New Profile";
        fake->replaced = u"Old Profile";
        fake->replacement = u"Replacement Profile";
    }

    // A ZIP container holding the text as its audio settings (none for an empty text).
    static ByteArray containerWith(const QByteArray& json)
    {
        ByteArray bytes;
        // The writer writes into bytes through the buffer, so the container never touches the
        // disk.
        io::Buffer buf(&bytes);
        TvxWriter::Params params;
        params.device = &buf;
        params.filePath = "audio.tvxz";
        TvxWriter writer(params);
        EXPECT_TRUE(writer.open().success());
        // An empty text writes a container without the entry, which is how the missing-entry test
        // gets its failure.
        if (!json.isEmpty()) {
            writer.writeAudioSettingsJsonFile(ByteArray(json.constData(), size_t(json.size())));
        }
        writer.close();
        return bytes;
    }

    static Ret readInto(ProjectAudioSettings& settings, const ByteArray& container)
    {
        // The container is copied because the buffer is given a non-const byte array.
        ByteArray bytes = container;
        io::Buffer buf(&bytes);
        TvxReader::Params params;
        params.device = &buf;
        params.filePath = "audio.tvxz";
        TvxReader reader(params);
        EXPECT_TRUE(reader.open().success());
        // Returns the settings' own result, so tests can check its code.
        return settings.read(reader);
    }

    static ByteArray written(ProjectAudioSettings& settings,
                             tes::notation::INotationSoloMuteStatePtr soloMute = nullptr)
    {
        ByteArray bytes;
        io::Buffer buf(&bytes);
        TvxWriter::Params params;
        params.device = &buf;
        params.filePath = "audio.tvxz";
        TvxWriter writer(params);
        EXPECT_TRUE(writer.open().success());
        // With soloMute null, the default, the settings are written without any solo/mute state.
        EXPECT_TRUE(settings.write(writer, soloMute).success());
        writer.close();
        return bytes;
    }

    // The audio settings entry of a container as a JSON object.
    static QJsonObject entryOf(const ByteArray& container)
    {
        ByteArray bytes = container;
        io::Buffer buf(&bytes);
        TvxReader::Params params;
        params.device = &buf;
        params.filePath = "audio.tvxz";
        TvxReader reader(params);
        EXPECT_TRUE(reader.open().success());
        const ByteArray json = reader.readAudioSettingsJsonFile();
        // Text that is not a JSON object gives an empty QJsonObject, so lookups in it return
        // undefined values.
        return QJsonDocument::fromJson(QByteArray(reinterpret_cast<const char*>(json.constData()),
                                                  qsizetype(json.size()))).object();
    }

    static std::shared_ptr<ProjectAudioSettings> make()
    {
        return std::make_shared<ProjectAudioSettings>(nullptr);
    }

    // Indented JSON text of the object, the form containerWith stores in the entry.
    static QByteArray json(const QJsonObject& object) { return QJsonDocument(object).toJson(); }
};

// Only volume and balance are set; every other field keeps its default, so equality checks compare
// those against defaults too.
AudioOutputParams audioSettingsTestsOutput(float volume, float balance)
{
    AudioOutputParams params;
    params.volumeDb = volume;
    params.balance = balance;
    return params;
}
}

TEST_F(ProjectAudioSettingsTests, a_missing_entry_fails_and_changes_nothing)
{
    auto settings = make();
    settings->setActiveSoundProfile(u"Mine");
    // With no entry, read returns code 1 and the profile set before stays.
    EXPECT_EQ(readInto(*settings, containerWith(QByteArray())).code(), 1);
    EXPECT_EQ(settings->activeSoundProfile(), String(u"Mine"));
}

TEST_F(ProjectAudioSettingsTests, an_empty_object_or_malformed_text_reads_as_defaults_with_the_new_project_profile)
{
    // An empty object, invalid JSON, an array root, and members of the wrong types each read
    // successfully. Each leaves defaults and the new-project profile from the fake.
    for (const char* text : { "{}", "not json", "[1, 2]", "{\"master\": 5, \"aux\": {}, \"tracks\": \"x\"}" }) {
        SCOPED_TRACE(text);
        auto settings = make();
        EXPECT_TRUE(readInto(*settings, containerWith(QByteArray(text))).success());
        EXPECT_EQ(settings->masterAudioOutputParams(), AudioOutputParams());
        EXPECT_FALSE(settings->containsAuxOutputParams(0));
        EXPECT_TRUE(settings->allTrackInputParams().empty());
        EXPECT_EQ(settings->activeSoundProfile(), String(u"New Profile"));
    }
}

TEST_F(ProjectAudioSettingsTests, stored_profiles_are_read_back_or_replaced)
{
    struct Case {
        const char* stored;
        const char16_t* expected;
    };
    // An empty stored name gives newProjects, and the name in replaced gives replacement. Any
    // other name is kept, and the match is case-sensitive, since "old profile" stays as it is.
    const Case cases[] = {
        { "", u"New Profile" },
        { "Old Profile", u"Replacement Profile" },
        { "Orchestral", u"Orchestral" },
        { "old profile", u"old profile" },
    };
    for (const Case& c : cases) {
        auto settings = make();
        QJsonObject root;
        root["activeSoundProfile"] = QString::fromUtf8(c.stored);
        ASSERT_TRUE(readInto(*settings, containerWith(json(root))).success());
        EXPECT_EQ(settings->activeSoundProfile(), String(c.expected)) << c.stored;
    }
}

TEST_F(ProjectAudioSettingsTests, aux_outputs_with_a_gap_keep_their_indexes_through_a_round_trip)
{
    auto settings = make();
    // Aux 0 and aux 2 get output parameters and aux 4 only a solo/mute state. The highest index is
    // 4, so the written aux array has 5 entries, and index 1 reads back as defaults.
    settings->setAuxOutputParams(0, audioSettingsTestsOutput(-3.f, 0.f));
    settings->setAuxOutputParams(2, audioSettingsTestsOutput(-6.f, 0.5f));
    // { true, false } reads back as muted and { false, true } as solo, so the first member is mute
    // and the second is solo.
    settings->setAuxSoloMuteState(2, { true, false });
    // A state of its own is written without output parameters of the aux channel.
    settings->setAuxSoloMuteState(4, { false, true });

    const ByteArray container = written(*settings);
    EXPECT_EQ(entryOf(container).value("aux").toArray().size(), 5);

    auto reread = make();
    ASSERT_TRUE(readInto(*reread, container).success());
    EXPECT_EQ(reread->auxOutputParams(0), audioSettingsTestsOutput(-3.f, 0.f));
    EXPECT_EQ(reread->auxOutputParams(1), AudioOutputParams());
    EXPECT_EQ(reread->auxOutputParams(2), audioSettingsTestsOutput(-6.f, 0.5f));
    EXPECT_TRUE(reread->auxSoloMuteState(2).mute);
    // Aux 0 had no state of its own and reads back unmuted.
    EXPECT_FALSE(reread->auxSoloMuteState(0).mute);
    EXPECT_TRUE(reread->auxSoloMuteState(4).solo);
}

TEST_F(ProjectAudioSettingsTests, a_full_set_up_survives_a_round_trip)
{
    auto settings = make();
    // Piano gets input, output and a solo/mute state; strings gets input only; outputOnly gets
    // output only.
    const InstrumentTrackId piano { orva::ID(7), u"piano" };
    const InstrumentTrackId strings { orva::ID(9), u"violin" };
    const InstrumentTrackId outputOnly { orva::ID(11), u"flute" };

    AudioFxParams reverb;
    reverb.chainOrder = 0;
    reverb.active = true;
    reverb.resourceMeta.id = "reverb";
    reverb.resourceMeta.type = AudioResourceType::OrvaPlugin;
    reverb.resourceMeta.attributes[u"categories"] = u"Reverb|Fancy";
    reverb.categories = audioFxCategoriesFromString(u"Reverb|Fancy");
    // Opaque configuration bytes that are not UTF-8.
    reverb.unitConfiguration["state"] = std::string("\xff\xfe\x00\x80", 4);

    AudioOutputParams master = audioSettingsTestsOutput(-1.5f, -0.25f);
    // The effect sits at chain key -1, and the round trip must keep that key.
    master.fxChain.emplace(-1, reverb);
    // Two aux sends, so the master output gets an auxSends member.
    master.auxSends = { { 0.5f, true }, { 0.f, false } };
    settings->setMasterAudioOutputParams(master);

    AudioSourceParams pianoIn;
    pianoIn.resourceMeta.id = "Grand";
    pianoIn.resourceMeta.vendor = "Acme";
    pianoIn.resourceMeta.type = AudioResourceType::FluidSoundfont;
    pianoIn.resourceMeta.hasNativeEditorSupport = true;
    settings->setTrackInputParams(piano, pianoIn);
    settings->setTrackOutputParams(piano, audioSettingsTestsOutput(2.f, 0.1f));
    settings->setTrackInputParams(strings, AudioSourceParams());
    settings->setTrackOutputParams(outputOnly, audioSettingsTestsOutput(1.f, 0.f));
    settings->setActiveSoundProfile(u"Orchestral");

    auto soloMute = std::make_shared<AudioSettingsTestsSoloMuteState>();
    soloMute->known = piano;
    soloMute->state = { false, true };

    const ByteArray container = written(*settings, soloMute);
    auto reread = make();
    ASSERT_TRUE(readInto(*reread, container).success());

    // Equality of the whole master output covers the effect, its categories, the opaque bytes and
    // both aux sends.
    EXPECT_EQ(reread->masterAudioOutputParams(), master);
    EXPECT_EQ(reread->trackInputParams(piano), pianoIn);
    EXPECT_EQ(reread->trackOutputParams(piano), audioSettingsTestsOutput(2.f, 0.1f));
    EXPECT_EQ(reread->activeSoundProfile(), String(u"Orchestral"));

    // Every track read has both entries; a track without input parameters is not written.
    EXPECT_TRUE(reread->trackHasExistingOutputParams(strings));
    // Piano and strings are the two tracks with input parameters.
    EXPECT_EQ(reread->allTrackInputParams().size(), 2u);
    EXPECT_FALSE(reread->trackHasExistingOutputParams(outputOnly));

    // The solo/mute state goes only to the track the notation knows.
    for (const QJsonValue& track : entryOf(container).value("tracks").toArray()) {
        const QJsonObject object = track.toObject();
        // partId is written as the decimal text of the ID, so 7 becomes "7".
        const bool isPiano = object.value("partId").toString() == "7";
        EXPECT_EQ(object.contains("soloMuteState"), isPiano);
        if (isPiano) {
            EXPECT_TRUE(object.value("soloMuteState").toObject().value("solo").toBool());
        }
    }
}

TEST_F(ProjectAudioSettingsTests, a_track_muted_without_a_sound_of_its_own_is_written_with_its_state)
{
    auto settings = make();
    auto soloMute = std::make_shared<AudioSettingsTestsSoloMuteState>();
    soloMute->known = InstrumentTrackId { orva::ID(5), u"oboe" };
    soloMute->state = { true, false };

    // The track is written only because the solo/mute state knows it. It carries the IDs as text
    // and the state, but no "in" member.
    const QJsonArray tracks = entryOf(written(*settings, soloMute)).value("tracks").toArray();
    ASSERT_EQ(tracks.size(), 1);
    const QJsonObject track = tracks.at(0).toObject();
    EXPECT_EQ(track.value("partId").toString(), "5");
    EXPECT_EQ(track.value("instrumentId").toString(), "oboe");
    EXPECT_FALSE(track.contains("in"));
    EXPECT_TRUE(track.value("soloMuteState").toObject().value("mute").toBool());

    // Without a solo/mute state nothing stands for the track.
    EXPECT_TRUE(entryOf(written(*settings)).value("tracks").toArray().isEmpty());
}

TEST_F(ProjectAudioSettingsTests, output_objects_always_carry_levels_and_chain_but_aux_sends_only_when_present)
{
    auto settings = make();
    // Aux 0 has no sends and master has one, to show that auxSends appears only where sends exist.
    settings->setAuxOutputParams(0, audioSettingsTestsOutput(-2.f, 0.f));
    AudioOutputParams withSends;
    withSends.auxSends = { { 1.f, true } };
    settings->setMasterAudioOutputParams(withSends);

    const QJsonObject root = entryOf(written(*settings));
    const QJsonObject master = root.value("master").toObject();
    const QJsonObject aux = root.value("aux").toArray().at(0).toObject().value("out").toObject();
    for (const QJsonObject& out : { master, aux }) {
        EXPECT_TRUE(out.contains("fxChain"));
        EXPECT_TRUE(out.contains("balance"));
        EXPECT_TRUE(out.contains("volumeDb"));
    }
    EXPECT_TRUE(master.contains("auxSends"));
    EXPECT_FALSE(aux.contains("auxSends"));
    // The root always has the profile and a tracks array, empty here.
    EXPECT_TRUE(root.contains("activeSoundProfile"));
    EXPECT_TRUE(root.value("tracks").isArray());
}

TEST_F(ProjectAudioSettingsTests, out_of_range_levels_and_colliding_chain_positions_read_leniently)
{
    QJsonObject effectA;
    effectA["active"] = true;
    effectA["chainOrder"] = 1;
    QJsonObject effectB;
    effectB["active"] = false;
    effectB["chainOrder"] = 257;
    QJsonObject chain;
    chain["1"] = effectA;
    chain["257"] = effectB;   // the same position (low 8 bits): the key sorting first wins
    chain["x"] = effectB;     // not a number: position 0

    QJsonObject master;
    // 1e39 is above the largest float: volumeDb reads as 0 while balance reads as infinity.
    master["volumeDb"] = 1e39;
    master["balance"] = 1e39;
    master["fxChain"] = chain;
    QJsonObject root;
    root["master"] = master;

    auto settings = make();
    ASSERT_TRUE(readInto(*settings, containerWith(json(root))).success());
    const AudioOutputParams& read = settings->masterAudioOutputParams();
    EXPECT_EQ(read.volumeDb, 0.f);
    EXPECT_TRUE(std::isinf(read.balance));
    // Keys "1" and "257" share position 1 (257 is 256 + 1, whose low 8 bits are 1), and "1" sorts
    // first, so effectA stays at 1. "x" gives position 0 and holds effectB, whose chainOrder of
    // 257 is also cut to 1, leaving two entries in all.
    ASSERT_EQ(read.fxChain.size(), 2u);
    EXPECT_TRUE(read.fxChain.at(1).active);
    EXPECT_EQ(read.fxChain.at(1).chainOrder, 1);
    EXPECT_FALSE(read.fxChain.at(0).active);
    EXPECT_EQ(read.fxChain.at(0).chainOrder, 1);   // 257 cut to its low 8 bits
}

TEST_F(ProjectAudioSettingsTests, old_sampler_ids_are_replaced_by_their_stable_id)
{
    struct Case {
        const char* type;
        const char* id;
        const char* uid;   // null: no attribute
        const char* expected;
    };
    // Only the first case is replaced: a sampler sound pack whose id has a backslash and whose
    // orvaUID is non-empty. An empty or absent uid, an id without a backslash, or another type
    // keeps the id.
    const Case cases[] = {
        { "orva_sampler_sound_pack", "packs\\Strings", "uid-1", "uid-1" },
        { "orva_sampler_sound_pack", "packs\\Strings", "", "packs\\Strings" },
        { "orva_sampler_sound_pack", "packs\\Strings", nullptr, "packs\\Strings" },
        { "orva_sampler_sound_pack", "Strings", "uid-1", "Strings" },
        { "fluid_soundfont", "packs\\Strings", "uid-1", "packs\\Strings" },
    };
    for (const Case& c : cases) {
        QJsonObject resource;
        resource["type"] = c.type;
        resource["id"] = c.id;
        QJsonObject attributes;
        if (c.uid) {
            attributes["orvaUID"] = c.uid;
        }
        resource["attributes"] = attributes;
        QJsonObject in;
        in["resourceMeta"] = resource;
        QJsonObject track;
        track["partId"] = "3";
        track["instrumentId"] = "strings";
        track["in"] = in;
        QJsonObject root;
        root["tracks"] = QJsonArray { track };

        auto settings = make();
        ASSERT_TRUE(readInto(*settings, containerWith(json(root))).success());
        // The track key is built from the partId "3" and the instrumentId written in the JSON.
        const InstrumentTrackId id { orva::ID(3), u"strings" };
        EXPECT_EQ(settings->trackInputParams(id).resourceMeta.id, c.expected) << c.type << " " << c.id;
    }
}

TEST_F(ProjectAudioSettingsTests, setters_notify_only_on_a_change_that_the_settings_hold)
{
    auto settings = make();
    int changes = 0;
    ivra::async::Asyncable receiver;
    // changes counts settingsChanged notifications.
    settings->settingsChanged().onNotify(&receiver, [&changes]() { ++changes; });

    const InstrumentTrackId track { orva::ID(1), u"piano" };
    AudioOutputParams out = audioSettingsTestsOutput(1.f, 0.f);
    // A new track output is a change, so changes becomes 1.
    settings->setTrackOutputParams(track, out);
    EXPECT_EQ(changes, 1);

    // Mute and solo flags are stored but are not a change of these settings ...
    out.muted = true;
    settings->setTrackOutputParams(track, out);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(settings->trackOutputParams(track).muted);

    // ... while the master output compares them.
    settings->setMasterAudioOutputParams(out);
    EXPECT_EQ(changes, 2);
    settings->setMasterAudioOutputParams(out);
    EXPECT_EQ(changes, 2);

    settings->setActiveSoundProfile(u"A");
    // Setting the same profile twice notifies only once.
    settings->setActiveSoundProfile(u"A");
    EXPECT_EQ(changes, 3);

    // Removing a track with both entries reports twice.
    settings->setTrackInputParams(track, AudioSourceParams());
    EXPECT_EQ(changes, 4);
    settings->removeTrackParams(track);
    EXPECT_EQ(changes, 6);
    settings->removeTrackParams(track);
    EXPECT_EQ(changes, 6);
}

TEST_F(ProjectAudioSettingsTests, clearing_the_inputs_reports_each_track_and_one_change)
{
    auto settings = make();
    ivra::async::Asyncable receiver;
    int changes = 0;
    std::vector<InstrumentTrackId> cleared;
    settings->settingsChanged().onNotify(&receiver, [&changes]() { ++changes; });
    settings->trackInputParamsChanged().onReceive(&receiver, [&cleared](const InstrumentTrackId& id) {
        cleared.push_back(id);
    });

    // Clearing with no inputs sends nothing on either channel.
    settings->clearTrackInputParams();
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(cleared.empty());

    for (uint64_t i = 1; i <= 3; ++i) {
        settings->setTrackInputParams({ orva::ID(i), u"x" }, AudioSourceParams());
    }
    // Track 1 also gets output params, which clearing the inputs must keep.
    settings->setTrackOutputParams({ orva::ID(1), u"x" }, audioSettingsTestsOutput(1.f, 0.f));
    changes = 0;
    cleared.clear();

    // Three tracks are reported on trackInputParamsChanged, but only one settingsChanged is sent
    // for the whole clear.
    settings->clearTrackInputParams();
    EXPECT_EQ(cleared.size(), 3u);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(settings->allTrackInputParams().empty());
    EXPECT_TRUE(settings->trackHasExistingOutputParams({ orva::ID(1), u"x" }));
}

TEST_F(ProjectAudioSettingsTests, format_tokens_match_exactly)
{
    // Tokens are matched exactly, so the upper-case VST_PLUGIN and Fluid both give Undefined.
    EXPECT_EQ(ProjectAudioSettings::resourceTypeFromString("vst_plugin"), AudioResourceType::VstPlugin);
    EXPECT_EQ(ProjectAudioSettings::resourceTypeFromString("orva_sampler_sound_pack"),
              AudioResourceType::OrvaSamplerSoundPack);
    EXPECT_EQ(ProjectAudioSettings::resourceTypeFromString("VST_PLUGIN"), AudioResourceType::Undefined);
    EXPECT_EQ(ProjectAudioSettings::sourceTypeFromString("orvasampler"), AudioSourceType::OrvaSampler);
    EXPECT_EQ(ProjectAudioSettings::sourceTypeFromString("Fluid"), AudioSourceType::Undefined);
    EXPECT_EQ(ProjectAudioSettings::sourceTypeToString(AudioSourceType::Vsti), QString("vsti"));
}
