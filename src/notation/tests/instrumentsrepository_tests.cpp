/*
 * Tests the instruments repository: string tuning presets from the shipped resource and from JSON
 * files, user instrument templates from the configured folder, shared default objects for unknown
 * ids, and templates built from sampler instruments. The helpers write test files, publish a fresh
 * notation configuration in the global IoC for the repository to read paths from, and find a
 * preset list by family key and string count. A sampler info stub returns a fixed instrument list.
 * The two tests that load templates call clearInstrumentTemplates after all their checks.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "global/modularity/ioc.h"
#include "global/orvasampler/iorvasamplerinfo.h"

#include "engraving/dom/clef.h"
#include "engraving/dom/instrtemplate.h"
#include "engraving/dom/scoreorder.h"

#include "notation/internal/instrumentsrepository.h"
#include "notation/internal/notationconfiguration.h"

#include "mocks/notationtestenv.h"

using namespace orva;
using namespace tes::engraving;
using namespace tes::notation;
using namespace tes::notation::testing;

namespace {
// WriteOnly truncates an existing file. A failed open only returns from this helper; the test goes
// on and fails later.
void writeFile(const QString& path, const char* text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// The repository reads its paths from the published notation configuration.
std::shared_ptr<NotationConfiguration> publishConfiguration()
{
    // Registered and initialised before any repository is created, so the repository finds the
    // configuration when it starts.
    auto conf = std::make_shared<NotationConfiguration>();
    ivra::modularity::globalIoc()->registerService("notation_tests", INotationConfiguration::modularity_interfaceInfo(), conf);
    conf->init();
    return conf;
}

// Returns a pointer into the map's own vector, valid only while the map is unchanged. It gives
// null when the key is missing or no entry has that string count. For example, ("guitars", 6)
// finds the six-string list.
const StringTuningsInfo* findStrings(const StringTuningsMap& map, const std::string& key, size_t number)
{
    auto it = map.find(key);
    if (it == map.end()) {
        return nullptr;
    }
    for (const StringTuningsInfo& info : it->second) {
        if (info.number == number) {
            return &info;
        }
    }
    return nullptr;
}

// Answers instrumentList with whatever the test put in list.
class SamplerInfoStub : public orvasampler::IOrvaSamplerInfo
{
public:
    std::vector<orvasampler::InstrumentInfo> instrumentList() const override { return list; }
    std::vector<orvasampler::InstrumentInfo> list;
};
}

TEST(InstrumentsRepositoryTests, shipped_string_tunings_presets_are_loaded)
{
    // No context is needed: this test only loads presets directly.
    InstrumentsRepository repo(nullptr);
    // The ":/" prefix reads the file from the Qt resource system.
    ASSERT_TRUE(repo.loadStringTuningsPresets(io::path_t(":/engraving/instruments/string_tunings_presets.json")));
    const StringTuningsMap& presets = repo.stringTuningsPresets();

    std::vector<std::string> keys;
    for (const auto& pair : presets) {
        keys.push_back(pair.first);
    }
    // Keys are expected in alphabetical order, as the map yields them.
    EXPECT_EQ(keys, std::vector<std::string>({ "banjos", "contrabass", "guitars", "mandolins", "orchestral-strings",
                                                "shamisens", "ukuleles" }));

    const StringTuningsInfo* six = findStrings(presets, "guitars", 6);
    ASSERT_TRUE(six);
    // The six-string guitar list holds 34 presets, and "Standard" comes first.
    ASSERT_EQ(six->presets.size(), 34u);
    EXPECT_EQ(six->presets.front().name, "Standard");
    EXPECT_EQ(six->presets.front().value, std::vector<int>({ 40, 45, 50, 55, 59, 64 }));
    EXPECT_TRUE(six->presets.front().useFlats);

    const StringTuningsInfo* five = findStrings(presets, "guitars", 5);
    ASSERT_TRUE(five);
    EXPECT_EQ(five->presets.front().value, std::vector<int>({ 40, 45, 50, 55, 59 }));
    // The five-string "Standard" is expected without flats, unlike the six-string one.
    EXPECT_FALSE(five->presets.front().useFlats);

    size_t flats = 0;
    size_t total = 0;
    for (const auto& [key, infos] : presets) {
        for (const StringTuningsInfo& info : infos) {
            for (const StringTuningPreset& p : info.presets) {
                // Every preset must have one value per string; the streamed key and name show
                // which preset failed.
                EXPECT_EQ(p.value.size(), info.number) << key << " " << p.name;
                flats += p.useFlats ? 1 : 0;
                ++total;
            }
        }
    }
    EXPECT_EQ(flats, 9u);
    // 9 of the 67 shipped presets use flats.
    EXPECT_EQ(total, 67u);
}

TEST(InstrumentsRepositoryTests, presets_file_rules_for_keys_bad_presets_and_reloads)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/presets.json";
    // For three strings only "Good" has three values, so "Short" and "Long" should be dropped. The
    // psaltery entry has no familyId.
    writeFile(path, R"([
        { "familyId": "lutes", "instrumentId": "lute",
          "strings": [ { "number": 3, "presets": [
              { "name": "Short", "value": [40, 45] },
              { "name": "Good", "value": [40, 45, 50], "useFlats": true },
              { "name": "Long", "value": [40, 45, 50, 55] } ] } ] },
        { "instrumentId": "psaltery", "strings": [ { "number": 1, "presets": [ { "name": "One", "value": [60] } ] } ] }
    ])");

    InstrumentsRepository repo(nullptr);
    ASSERT_TRUE(repo.loadStringTuningsPresets(io::path_t(path)));

    // Filed under the family although an instrument id is given too.
    const StringTuningsInfo* lutes = findStrings(repo.stringTuningsPresets(), "lutes", 3);
    ASSERT_TRUE(lutes);
    // "Short" has 2 values and "Long" has 4, against a string count of 3, so only "Good" is kept.
    ASSERT_EQ(lutes->presets.size(), 1u);
    EXPECT_EQ(lutes->presets.front().name, "Good");
    EXPECT_TRUE(lutes->presets.front().useFlats);
    // With no familyId the entry is filed under its instrumentId.
    EXPECT_TRUE(findStrings(repo.stringTuningsPresets(), "psaltery", 1));

    // A second file with the same key does not replace the first list.
    const QString second = dir.path() + "/second.json";
    writeFile(second, R"([ { "familyId": "lutes", "strings": [] } ])");
    // The load succeeds, but the existing "lutes" list with its three-string entry stays.
    ASSERT_TRUE(repo.loadStringTuningsPresets(io::path_t(second)));
    ASSERT_TRUE(findStrings(repo.stringTuningsPresets(), "lutes", 3));

    // Files that cannot be used leave what was loaded.
    const QString broken = dir.path() + "/broken.json";
    writeFile(broken, "[ { \"familyId\": ");
    // A truncated JSON file and a missing file both return false.
    EXPECT_FALSE(repo.loadStringTuningsPresets(io::path_t(broken)));
    EXPECT_FALSE(repo.loadStringTuningsPresets(io::path_t(dir.path() + "/missing.json")));
    // Still the two keys from the first file: "lutes" and "psaltery".
    EXPECT_EQ(repo.stringTuningsPresets().size(), 2u);
}

TEST(InstrumentsRepositoryTests, templates_without_names_are_left_out_and_unknown_ids_answer_default_objects)
{
    runWithFreshSettings([](const QString& folder) {
        auto conf = publishConfiguration();
        const QString userFolder = folder + "/instruments";
        QDir().mkpath(userFolder);
        // Three instruments: one with only a description, one with only a trackName, one with a
        // longName. Only the last is expected to become a template.
        writeFile(userFolder + "/mine.xml", R"(<?xml version="1.0" encoding="UTF-8"?>
<tessiva version="4.60">
  <InstrumentGroup id="mine">
    <name>Mine</name>
    <Instrument id="nameless"><description>Nothing to call it</description></Instrument>
    <Instrument id="tracked-only"><trackName>Tracked</trackName></Instrument>
    <Instrument id="my-flute"><longName>My Flute</longName></Instrument>
  </InstrumentGroup>
</tessiva>)");
        // Set before repo.init(), so the first load already includes this folder.
        conf->setUserInstrumentsFolder(io::path_t(userFolder));

        InstrumentsRepository repo(nullptr);
        repo.init();

        bool mine = false;
        for (const InstrumentTemplate* t : repo.instrumentTemplates()) {
            EXPECT_NE(t->id, String(u"nameless"));
            EXPECT_NE(t->id, String(u"tracked-only"));
            mine |= t->id == u"my-flute";
        }
        EXPECT_TRUE(mine);
        // No trackName is given, so it is expected to come from the longName; groupId comes from
        // the enclosing group.
        EXPECT_EQ(repo.instrumentTemplate(String(u"my-flute")).trackName, String(u"My Flute"));
        EXPECT_EQ(repo.instrumentTemplate(String(u"my-flute")).groupId, String(u"mine"));

        // Unknown ids answer one default object, never null.
        const InstrumentTemplate& none = repo.instrumentTemplate(String(u"no-such-instrument"));
        EXPECT_FALSE(none.isValid());
        // Two different unknown ids return the same address: one shared invalid object.
        EXPECT_EQ(&none, &repo.instrumentTemplate(String(u"another-missing-one")));
        const ScoreOrder& noOrder = repo.order(String(u"no-such-order"));
        EXPECT_FALSE(noOrder.isValid());
        // An empty id also returns the shared invalid order.
        EXPECT_EQ(&noOrder, &repo.order(String()));
        EXPECT_FALSE(repo.orders().empty());
        // A known id returns the stored element itself, not a copy.
        EXPECT_EQ(&repo.order(repo.orders().front().id), &repo.orders().front());

        // Changing the folder reloads: the user's templates are gone with it.
        conf->setUserInstrumentsFolder(io::path_t());
        EXPECT_FALSE(repo.instrumentTemplate(String(u"my-flute")).isValid());
        EXPECT_TRUE(repo.instrumentTemplate(String(u"flute")).isValid());
        EXPECT_FALSE(repo.stringTuningsPresets().empty());

        clearInstrumentTemplates();
    });
}

// The sampler's instruments become templates only where the shipped ones do not already
// describe their sound.
TEST(InstrumentsRepositoryTests, sampler_instruments_with_sounds_of_their_own_become_templates)
{
    // The folder is not used; fresh settings alone are needed here.
    runWithFreshSettings([](const QString&) {
        publishConfiguration();

        // A context of its own lets the sampler export be registered there and removed at the end
        // without touching the global IoC.
        auto ctx = std::make_shared<ivra::modularity::Context>(ivra::modularity::Context { 4711 });
        auto sampler = new SamplerInfoStub();
        ivra::modularity::ioc(ctx)->registerExport<orvasampler::IOrvaSamplerInfo>("notation_tests", sampler);

        // Name and short name repeat the id, and every entry has 5 staff lines; only the layout
        // and clef codes vary between cases.
        auto entry = [](const char* id, const char* sound, int layout, int clef, const char* mxml = "") {
            orvasampler::InstrumentInfo info;
            info.id = String::fromAscii(id);
            info.soundDescription = String::fromAscii(sound);
            info.musicXmlId = String::fromAscii(mxml);
            info.name = String::fromAscii(id);
            info.shortName = String::fromAscii(id);
            info.staffLines = 5;
            info.staffLayout = layout;
            info.clef = clef;
            return info;
        };
        sampler->list = {
            entry("plain-piano", "keyboards.piano", 0, 0),                 // known sound: no template
            entry("bad", "piano", 0, 0),                                   // not a sound description
            entry("grand-felt", "keyboards.piano.felted", 1, 0),           // unknown subcategory
            entry("kit", "percussions.special_kit", 0, 5),                 // unknown sound id
            entry("flute-ish", "winds.flute.breathy", 0, 14, "wind.flutes.flute"),
        };

        // Built with the context so the repository finds the sampler stub during init.
        InstrumentsRepository repo(ctx);
        repo.init();

        EXPECT_FALSE(repo.instrumentTemplate(String(u"plain-piano")).isValid());
        // A known sound and a malformed sound description both produce no template.
        EXPECT_FALSE(repo.instrumentTemplate(String(u"bad")).isValid());

        // Layout code 1 is expected to give two braced staves with one barline spanning both, an F
        // clef on the second staff, and the group "other_group".
        const InstrumentTemplate& grand = repo.instrumentTemplate(String(u"grand-felt"));
        ASSERT_TRUE(grand.isValid());
        EXPECT_EQ(grand.staffCount, 2u);
        EXPECT_EQ(grand.bracket[0], BracketType::BRACE);
        EXPECT_EQ(grand.bracket[1], BracketType::BRACE);
        EXPECT_EQ(grand.bracketSpan[0], 2);
        EXPECT_TRUE(grand.barlineSpan[0]);
        EXPECT_EQ(grand.clefTypes[1].concertClef, ClefType::F);
        EXPECT_EQ(grand.groupId, String(u"other_group"));

        const InstrumentTemplate& kit = repo.instrumentTemplate(String(u"kit"));
        ASSERT_TRUE(kit.isValid());
        EXPECT_EQ(kit.staffCount, 1u);
        // Clef code 5 is expected to give the percussion clef.
        EXPECT_EQ(kit.clefTypes[0].concertClef, ClefType::PERC);

        // A shipped template with the same MusicXML id lends its group and genres; clef
        // code 14 is outside the table and gives the treble clef.
        const InstrumentTemplate& fluteIsh = repo.instrumentTemplate(String(u"flute-ish"));
        ASSERT_TRUE(fluteIsh.isValid());
        EXPECT_EQ(fluteIsh.groupId, String(u"woodwinds"));
        EXPECT_FALSE(fluteIsh.genres.empty());
        EXPECT_EQ(fluteIsh.clefTypes[0].concertClef, ClefType::G);

        size_t otherGroups = 0;
        for (const InstrumentGroup* g : repo.groups()) {
            otherGroups += g->id == u"other_group" ? 1 : 0;
        }
        // All sampler templates without a shipped group share a single "other_group".
        EXPECT_EQ(otherGroups, 1u);

        // Drops the context's IoC, and with it the sampler export registered there.
        ivra::modularity::removeIoC(ctx);
        clearInstrumentTemplates();
    });
}
