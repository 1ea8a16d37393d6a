/*
 * Tests the resolvers that turn an instrument into playback setup data. The per-family tables
 * (keyboards, strings, winds, percussions, voices) are checked for size, for ids that appear in
 * only one table, and for values that parse within the sound vocabulary. Instruments described by
 * SetupDataInstrument are built by makeSetupDataInstrument and resolved by resolveSetupDataOf
 * through PlaybackSetupDataResolver. Later tests cover unknown ids falling back with a warning, an
 * instrument's own sound text, single-family misses, and the chord-symbol and metronome sounds.
 * Log output is captured with LineRecorder or LoggerSandbox so warnings can be counted.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "global/tests/log_testsupport.h"

#include "engraving/dom/instrument.h"
#include "engraving/dom/stringdata.h"
#include "engraving/playback/keyboardssetupdataresolver.h"
#include "engraving/playback/percussionssetupdataresolver.h"
#include "engraving/playback/playbacksetupdataresolver.h"
#include "engraving/playback/stringssetupdataresolver.h"
#include "engraving/playback/voicessetupdataresolver.h"
#include "engraving/playback/windssetupdataresolver.h"

using namespace tes::engraving;
using namespace orva;
using namespace orva::mpe;

namespace {
// Brace initialisation fills the fields in order, so { u"x" } gives a non-primary, non-drum-set
// instrument, and soundId stays at its default unless a case sets it.
struct SetupDataInstrument {
    const char16_t* id = u"";
    bool primary = false;
    bool drumset = false;
    const char16_t* soundId = u"";
};

// Copies each field onto a new Instrument, which is returned by value so every case gets an
// independent instrument.
Instrument makeSetupDataInstrument(const SetupDataInstrument& s)
{
    Instrument instrument{ String(s.id) };
    instrument.setIsPrimary(s.primary);
    instrument.setUseDrumset(s.drumset);
    instrument.setSoundId(String(s.soundId));
    return instrument;
}

// Each call resolves into a freshly constructed record, so no result leaks from one case into the
// next.
PlaybackSetupData resolveSetupDataOf(const Instrument& instrument)
{
    PlaybackSetupData result;
    PlaybackSetupDataResolver().resolveSetupData(&instrument, result);
    return result;
}

// One row per family: a label for SCOPED_TRACE, the accessor of that family's static table, the
// category every row must carry, and the exact row count expected.
struct FamilyTable {
    const char* name;
    const SetupDataTable& (*table)();
    SoundCategory category;
    size_t rows;
};

// The counts pin each table's size, so adding or removing an instrument row in a family table
// means updating its number here.
const FamilyTable kFamilyTables[] = {
    { "keyboards", &KeyboardsSetupDataResolver::table, SoundCategory::Keyboards, 42 },
    { "strings", &StringsSetupDataResolver::table, SoundCategory::Strings, 121 },
    { "winds", &WindsSetupDataResolver::table, SoundCategory::Winds, 311 },
    { "percussions", &PercussionsSetupDataResolver::table, SoundCategory::Percussions, 154 },
    { "voices", &VoicesSetupDataResolver::table, SoundCategory::Voices, 17 },
};
}

TEST(SetupDataResolverTests, family_tables_hold_their_rows_in_the_sound_vocabulary)
{
    std::set<std::string> seen;
    for (const FamilyTable& f : kFamilyTables) {
        SCOPED_TRACE(f.name);
        const SetupDataTable& table = f.table();
        EXPECT_EQ(table.size(), f.rows);
        for (const auto& [id, entry] : table) {
            SCOPED_TRACE(id);
            // The set spans all five tables, so an id listed by two families fails here even when
            // each table is correct on its own.
            EXPECT_TRUE(seen.insert(id).second) << "an instrument id is in two tables";
            const PlaybackSetupData& d = entry.setupData;
            EXPECT_EQ(d.category, f.category);
            EXPECT_FALSE(d.supportsSingleNoteDynamics);
            EXPECT_FALSE(d.scoreId.has_value());
            EXPECT_FALSE(d.musicXmlSoundId.has_value());
            // The parsed sound must lie strictly between 0 and SoundId::Last.
            const SoundId sound = soundIdFromString(d.id);
            EXPECT_GT(static_cast<int>(sound), 0);
            EXPECT_LT(sound, SoundId::Last);
            // Subcategories must come in strictly increasing enum order. Duplicates and reordering
            // both fail: values 5 then 5 fail because 5 is not greater than 5.
            int previous = 0;
            for (const String& sub : d.subCategories) {
                const int value = static_cast<int>(soundSubCategoryFromString(sub));
                EXPECT_GT(value, previous) << sub.toStdString();
                EXPECT_LT(value, static_cast<int>(SoundSubCategory::Last));
                previous = value;
            }
        }
    }
}

TEST(SetupDataResolverTests, instruments_resolve_through_the_first_family_that_knows_them)
{
    struct Case {
        SetupDataInstrument instrument;
        const char16_t* expected;
    };
    // Expected text is category.id followed by colon-joined subcategories. Only some rows
    // distinguish the primary flag: violin gains primary or secondary, while viola shows neither.
    const Case cases[] = {
        { { u"violins", false }, u"strings.violin.orchestral:secondary:section" },
        { { u"violins", true }, u"strings.violin.orchestral:primary:section" },
        { { u"violin", true }, u"strings.violin.orchestral:primary" },
        { { u"violin", false }, u"strings.violin.orchestral:secondary" },
        { { u"viola", true }, u"strings.viola.orchestral" },
        { { u"contrabasses", true }, u"strings.contrabass.orchestral:section" },
        { { u"ren.-tenor-lute-5-course" }, u"strings.lute.plucked:tenor" },
        { { u"12-string-guitar" }, u"strings.guitar.plucked:twelve_string:acoustic:steel" },
        { { u"irish-flute", true }, u"winds.flute.irish:primary" },
        { { u"flute", false }, u"winds.flute.secondary" },
        { { u"treble-flute", true }, u"winds.flute.treble:primary" },
        { { u"piccolo", true }, u"winds.piccolo" },
        { { u"pan-flute", false }, u"winds.pan_flute" },
        { { u"bb-clarinet" }, u"winds.clarinet.soprano:in_b_flat" },
        { { u"clarinet" }, u"winds.clarinet.soprano:in_b_flat" },
        { { u"cromorne" }, u"winds.cromorne.french:baroque:reed" },
        { { u"oboe-d'amore" }, u"winds.oboe" },
        { { u"string-synthesizer" }, u"keyboards.synthesizer.string:electric" },
        { { u"effect-synth" },
          u"keyboards.synthesizer.electric:fx_goblins:fx_atmosphere:fx_brightness:fx_crystal:fx_echoes:fx_rain" },
        { { u"harmonium" }, u"keyboards.organ.reed" },
        { { u"marching-cymbals" }, u"percussions.cymbal.marching:crash:metal" },
        { { u"tenor-bass-steel-drums" }, u"percussions.steel_drums.steel:metal:tenor:bass" },
        { { u"percussion" }, u"percussions.drumset.orchestral" },
        { { u"glass-harmonica" }, u"percussions.harmonica.glass" },
        // A listed percussion id takes its row whether or not it uses a drum set.
        { { u"snare-drum", false, true }, u"percussions.drum.snare" },
        { { u"boy-soprano" }, u"voices.choir.boy:soprano" },
        { { u"mezzo-soprano" }, u"voices.choir.soprano" },
        { { u"women" }, u"voices.choir.female" },
    };
    // No warning may appear, which shows that every case was answered by a table row rather than
    // by the fallback.
    ivra::logger::testing::LineRecorder log;
    for (const Case& c : cases) {
        SCOPED_TRACE(String(c.instrument.id).toStdString());
        const PlaybackSetupData d = resolveSetupDataOf(makeSetupDataInstrument(c.instrument));
        EXPECT_EQ(d.toString(), String(c.expected));
        EXPECT_TRUE(d.isValid());
    }
    EXPECT_EQ(log.count("WARN"), 0u);
}

TEST(SetupDataResolverTests, unknown_instruments_fall_back_with_one_warning)
{
    ivra::logger::testing::LoggerSandbox sandbox;
    // The sandbox replaces the logger for this test, and the Normal level makes warnings reach its
    // recorder.
    ivra::logger::Logger::instance()->setLevel(ivra::logger::Level::Normal);
    // Counts the recorded lines that contain the text, so a test can check how many times a
    // message appeared.
    auto warnings = [&sandbox](const std::string& text) {
        size_t n = 0;
        for (const std::string& l : sandbox.recorder.lines) {
            n += l.find(text) != std::string::npos ? 1 : 0;
        }
        return n;
    };

    Instrument unknown = makeSetupDataInstrument({ u"xyz-unknown" });
    unknown.setSingleNoteDynamics(true);
    unknown.setMusicXmlId(String(u"keyboard.piano"));
    // With no table row, the fallback is plain piano, and the instrument's single-note-dynamics
    // flag and MusicXML id are not carried over. Compare the own-sound-text test, where both are.
    PlaybackSetupData d = resolveSetupDataOf(unknown);
    EXPECT_EQ(d.toString(), String(u"keyboards.piano"));
    EXPECT_FALSE(d.musicXmlSoundId.has_value());
    EXPECT_FALSE(d.supportsSingleNoteDynamics);
    EXPECT_EQ(warnings("WARN|PlaybackSetupDataResolver::resolveSetupData|"
                       "Unable to resolve setup data for instrument, id: xyz-unknown, family: ; fallback to piano"), 1u);
    // Exactly one line in total: the fallback logs a single warning and nothing else.
    EXPECT_EQ(sandbox.recorder.lines.size(), 1u);

    // A drum-set instrument stops at the percussion table, even when the voice table lists it.
    for (const char16_t* id : { u"xyz-unknown", u"soprano", u"Snare-drum" }) {
        // Each drum-set fallback is logged by the percussion resolver, not by the top-level
        // resolver.
        const std::string text = "Unable to resolve setup data for instrument, id: " + String(id).toStdString()
                                  + ", family: ; fallback to drumset";
        d = resolveSetupDataOf(makeSetupDataInstrument({ id, false, true }));
        EXPECT_EQ(d.toString(), String(u"percussions.drumset"));
        EXPECT_EQ(warnings("WARN|PercussionsSetupDataResolver::doResolve|" + text), 1u) << text;
    }
    // Still only the first piano warning, so a drum-set fallback does not also take or log the
    // piano fallback.
    EXPECT_EQ(warnings("fallback to piano"), 1u);

    // Control characters of a file's id cannot break the log line.
    resolveSetupDataOf(makeSetupDataInstrument({ u"bad\nWARN|forged\x1b" }));
    // The newline and escape character appear as \x0A and \x1B, so the id stays on one log line
    // and cannot start a line of its own.
    EXPECT_EQ(warnings("id: bad\\x0AWARN|forged\\x1B, family: ; fallback to piano"), 1u);

    const size_t before = sandbox.recorder.lines.size();
    // With logging off, the fallbacks still resolve the same way, but the recorder gains no lines.
    ivra::logger::Logger::instance()->setLevel(ivra::logger::Level::Off);
    EXPECT_EQ(resolveSetupDataOf(makeSetupDataInstrument({ u"xyz-unknown" })).toString(), String(u"keyboards.piano"));
    EXPECT_EQ(resolveSetupDataOf(makeSetupDataInstrument({ u"xyz-unknown", false, true })).toString(),
              String(u"percussions.drumset"));
    EXPECT_EQ(sandbox.recorder.lines.size(), before);
}

TEST(SetupDataResolverTests, own_sound_text_wins_and_carries_the_instrument_flags)
{
    ivra::logger::testing::LineRecorder log;

    // The own sound text keyboards.piano overrides the violin id, and the instrument's flags are
    // copied into the result.
    Instrument own = makeSetupDataInstrument({ u"violin", true, false, u"keyboards.piano" });
    own.setSingleNoteDynamics(true);
    own.setMusicXmlId(String(u"keyboard.piano"));
    PlaybackSetupData d = resolveSetupDataOf(own);
    EXPECT_EQ(d.toString(), String(u"keyboards.piano"));
    EXPECT_TRUE(d.supportsSingleNoteDynamics);
    EXPECT_EQ(d.musicXmlSoundId, std::optional<std::string>("keyboard.piano"));

    // Malformed text: an invalid record, no table, no fallback, nothing logged.
    Instrument malformed = makeSetupDataInstrument({ u"violin", true, false, u"piano" });
    // "piano" has no category part, so parsing yields an invalid record. No table is tried and no
    // fallback is logged, yet musicXmlSoundId is present and empty because the instrument's unset
    // MusicXML id is still copied.
    d = resolveSetupDataOf(malformed);
    EXPECT_FALSE(d.isValid());
    EXPECT_EQ(d.category, SoundCategory::Undefined);
    EXPECT_TRUE(d.id.empty());
    EXPECT_EQ(d.musicXmlSoundId, std::optional<std::string>(""));

    // A table answer takes the instrument's flag whatever the row says.
    Instrument flute = makeSetupDataInstrument({ u"flute", true });
    flute.setSingleNoteDynamics(true);
    // Table rows hold no MusicXML id (checked in the first test), so the present-but-empty value
    // comes from the instrument, and so does the true flag.
    d = resolveSetupDataOf(flute);
    EXPECT_TRUE(d.supportsSingleNoteDynamics);
    EXPECT_EQ(d.musicXmlSoundId, std::optional<std::string>(""));
    EXPECT_FALSE(d.scoreId.has_value());
    EXPECT_EQ(log.count("WARN"), 0u);
}

TEST(SetupDataResolverTests, family_steps_miss_without_touching_other_families)
{
    // The record starts valid, so a call that leaves it unchanged can be detected.
    PlaybackSetupData d(SoundId::Piano, SoundCategory::Keyboards, {}, false);
    EXPECT_FALSE(StringsSetupDataResolver::resolve(nullptr, d));
    EXPECT_EQ(d.toString(), String(u"keyboards.piano")) << "a null instrument leaves the record";

    struct Case {
        const char16_t* id;
        bool (*resolve)(const Instrument*, PlaybackSetupData&);
    };
    // Misses include case changes ("Piano", "Violin"), a near spelling of a listed id, an empty
    // id, and ids from another family.
    const Case misses[] = {
        { u"Piano", &KeyboardsSetupDataResolver::resolve },
        { u"harp", &KeyboardsSetupDataResolver::resolve },
        { u"Violin", &StringsSetupDataResolver::resolve },
        { u"ren.-tenor-lute-5course", &StringsSetupDataResolver::resolve },
        { u"piano", &WindsSetupDataResolver::resolve },
        { u"", &PercussionsSetupDataResolver::resolve },
        { u"flute", &VoicesSetupDataResolver::resolve },
    };
    for (const Case& c : misses) {
        SCOPED_TRACE(String(c.id).toStdString());
        const Instrument instrument = makeSetupDataInstrument({ c.id, true });
        // The record is reused across cases, and every miss leaves it invalid with no
        // subcategories. Unlike the null case, a miss with a real instrument does not keep the
        // earlier record.
        EXPECT_FALSE(c.resolve(&instrument, d));
        EXPECT_FALSE(d.isValid());
        EXPECT_TRUE(d.subCategories.empty());
    }
}

TEST(SetupDataResolverTests, chord_symbols_and_metronome_have_fixed_sounds)
{
    PlaybackSetupDataResolver resolver;
    Instrument piano = makeSetupDataInstrument({ u"piano" });
    Instrument guitar = makeSetupDataInstrument({ u"guitar-nylon" });
    // Custom string data and single-note dynamics are set so the checks below show that
    // chord-symbol resolution does not carry the dynamics flag or a MusicXML id into the result.
    guitar.setStringData(StringData(19, 6, std::vector<int>{ 40, 45, 50, 55, 59, 64 }.data()));
    guitar.setSingleNoteDynamics(true);

    PlaybackSetupData d;
    resolver.resolveChordSymbolsSetupData(&piano, d);
    EXPECT_EQ(d.toString(), String(u"keyboards.piano"));
    resolver.resolveChordSymbolsSetupData(&guitar, d);
    EXPECT_EQ(d.toString(), String(u"strings.guitar.plucked:acoustic:nylon"));
    EXPECT_FALSE(d.supportsSingleNoteDynamics);
    EXPECT_FALSE(d.musicXmlSoundId.has_value());
    // Running twice, after the record held a guitar sound, shows the metronome result does not
    // depend on what the record held before.
    for (int i = 0; i < 2; ++i) {
        resolver.resolveMetronomeSetupData(d);
        EXPECT_EQ(d.toString(), String(u"percussions.block.wooden"));
        EXPECT_TRUE(d.isValid());
    }
}
