/*
 * Tests the migration that moves the notes of recognised marching percussion instruments to new
 * pitches and rebuilds their drum sets. The pitch tables are probed directly. needToRemap is given
 * instruments built from a small spec, to see which ones are recognised and which drum set file
 * and map each selects. remapPercussion is run on a two-measure score that the fixture builds. The
 * fixture points the global configuration at a temporary directory, so a test can place drum set
 * files there with installDrumsetFile before migrating, and it restores the default folder
 * afterwards.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "testing/testpaths.h"

#include "engraving/dom/chord.h"
#include "engraving/dom/drumset.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/instrument.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/note.h"
#include "engraving/dom/part.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/staff.h"
#include "engraving/rw/compat/dummyelement.h"

#include "project/internal/mdlmigrator.h"

#include "support/projecttestenv.h"

using namespace tes::engraving;
using namespace tes::project;

namespace {
// Describes an instrument for mdltInstrument: its MusicXML id, the program and synthesizer of its
// first channel, and the pitches its drum set is filled with.
struct MdlInstrumentSpec {
    const char* musicXmlId;
    int program;
    const char* synthesizer;
    std::vector<int> drums;     // pitches with a drum in the instrument's set
};

Instrument* mdltInstrument(const MdlInstrumentSpec& spec)
{
    auto* instrument = new Instrument(orva::String(u"drums"));
    instrument->setMusicXmlId(orva::String::fromAscii(spec.musicXmlId));
    instrument->setUseDrumset(true);
    Drumset drums;
    // Clearing first means that only the spec's pitches are valid drums, whatever a new Drumset
    // holds.
    drums.clear();
    for (int pitch : spec.drums) {
        DrumInstrument* d = drums.drumForEdit(pitch);
        d->name = orva::String(u"Drum ") + orva::String::number(pitch);
        d->line = pitch % 5;
    }
    instrument->setDrumset(&drums);
    InstrChannel* channel = instrument->channels().empty() ? nullptr : instrument->channel(0);
    if (!channel) {
        channel = new InstrChannel();
        instrument->appendChannel(channel);
    }
    channel->setProgram(spec.program);
    channel->setSynti(orva::String::fromAscii(spec.synthesizer));
    return instrument;
}

// One part of one staff, two measures of 4/4 with one chord each (tick 0 and tick 1920);
// the second chord has a grace chord.
class MdlMigratorTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // With the configuration pointing at this empty directory, the migrator finds no drum set
        // file unless a test installs one.
        ASSERT_TRUE(m_dir.isValid());
        tests::testGlobalConfiguration().pointAt(m_dir.path());

        score = std::make_unique<MasterScore>();
        part = new Part(score.get());
        score->appendPart(part);
        Staff* staff = new Staff(part);
        staff->setPart(part);
        part->appendStaff(staff);
        score->appendStaff(staff);

        // Measure i starts at whole-note tick i and lasts one whole note. So the second measure
        // starts at Fraction(1, 1), which is the tick where one test changes instrument.
        for (int i = 0; i < 2; ++i) {
            Measure* m = Factory::createMeasure(score->rootItem()->dummy()->system());
            m->setTick(Fraction(i, 1));
            m->setTicks(Fraction(1, 1));
            score->measures()->append(m);
            Segment* seg = m->getSegment(SegmentType::ChordRest, Fraction(i, 1));
            Chord* chord = Factory::createChord(seg);
            chord->setTrack(0);
            chord->setDurationType(Fraction(1, 1));
            seg->add(chord);
            chords.push_back(chord);
        }
        // The grace chord hangs off the second chord, so the tests also check that notes in grace
        // chords are remapped.
        Chord* grace = Factory::createChord(chords[1]->segment());
        grace->setNoteType(NoteType::ACCIACCATURA);
        grace->setTrack(0);
        chords[1]->add(grace);
        graceChord = grace;
    }

    void TearDown() override
    {
        // Restores the default settings folder, so later tests do not read from the deleted
        // temporary directory.
        tests::testGlobalConfiguration().pointAt(tests::testSettingsFolder() + "/default");
    }

    Note* addNote(Chord* chord, int pitch)
    {
        Note* note = Factory::createNote(chord);
        note->setPitch(pitch, false);
        chord->add(note);
        return note;
    }

    void installDrumsetFile(const QString& name, const QByteArray& content)
    {
        // Opening with WriteOnly truncates the file, so installing the same name again replaces
        // the earlier content. The empty-file half of the drum-file test relies on this.
        QDir().mkpath(m_dir.path() + "/Resources/templates");
        QFile f(m_dir.path() + "/Resources/templates/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }

    QTemporaryDir m_dir;
    std::unique_ptr<MasterScore> score;
    Part* part = nullptr;
    std::vector<Chord*> chords;
    Chord* graceChord = nullptr;
};

// Recognised as marching snares. Its drums at 67 and 68 both map to 60, and 38 maps to 40.
const MdlInstrumentSpec kMdltSnare { "mdl.drum.snare-drum", 5, "Zerberus", { 38, 67, 68 } };
}

TEST(MdlMigratorMapTests, pitch_maps)
{
    struct Case {
        int (*map)(int);
        int from;
        int to;
        const char* label;
    };
    // Each case applies one map to one pitch. Pitches missing from a table come back unchanged,
    // including the extremes 0 and 127.
    const Case cases[] = {
        { &MdlMigrator::repitchMdlSnares, 23, 55, "snares first" },
        { &MdlMigrator::repitchMdlSnares, 38, 40, "snare hit" },
        { &MdlMigrator::repitchMdlSnares, 67, 60, "snares 67" },
        { &MdlMigrator::repitchMdlSnares, 68, 60, "snares 68 joins 67" },
        { &MdlMigrator::repitchMdlSnares, 77, 24, "snares last" },
        { &MdlMigrator::repitchMdlSnares, 37, 37, "snares unlisted" },
        { &MdlMigrator::repitchMdlTenors, 47, 40, "tenors first" },
        { &MdlMigrator::repitchMdlTenors, 77, 101, "tenors 77" },
        { &MdlMigrator::repitchMdlTenors, 107, 36, "tenors last" },
        { &MdlMigrator::repitchMdlTenors, 99, 99, "tenors unlisted" },
        { &MdlMigrator::repitchMdlBassline10, 60, 90, "bass10 first" },
        { &MdlMigrator::repitchMdlBassline10, 61, 37, "bass10 61" },
        { &MdlMigrator::repitchMdlBassline10, 71, 71, "bass10 leaves 71" },
        { &MdlMigrator::repitchMdlBassline10, 82, 87, "bass10 last" },
        { &MdlMigrator::repitchMdlBassline5, 61, 61, "bass5 leaves 61" },
        { &MdlMigrator::repitchMdlBassline5, 62, 37, "bass5 62" },
        { &MdlMigrator::repitchMdlBassline5, 82, 87, "bass5 last" },
        { &MdlMigrator::repitchMdlCymballine, 38, 72, "cymbals first" },
        { &MdlMigrator::repitchMdlCymballine, 99, 91, "cymbals last" },
        { &MdlMigrator::repitchMdlCymballine, 0, 0, "cymbals lowest pitch" },
        { &MdlMigrator::repitchMdlCymballine, 127, 127, "cymbals highest pitch" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.map(c.from), c.to);
    }

    // Every table entry moves a pitch; the number of moved pitches is each table's size.
    struct Size {
        int (*map)(int);
        int entries;
    };
    // Counts, over all 128 pitches, those that the map changes. An extra entry, or one that maps a
    // pitch onto itself, would shift the count, for example to 23 instead of 24 for the snares.
    for (const Size& s : { Size { &MdlMigrator::repitchMdlSnares, 24 }, Size { &MdlMigrator::repitchMdlTenors, 23 },
                           Size { &MdlMigrator::repitchMdlBassline10, 22 }, Size { &MdlMigrator::repitchMdlBassline5, 12 },
                           Size { &MdlMigrator::repitchMdlCymballine, 18 } }) {
        int moved = 0;
        for (int p = 0; p < 128; ++p) {
            moved += s.map(p) != p ? 1 : 0;
        }
        EXPECT_EQ(moved, s.entries);
    }
}

TEST(MdlMigratorMapTests, recognised_instruments)
{
    struct Case {
        MdlInstrumentSpec spec;
        const char* drumsetFile;    // null: not recognised
        int probeFrom;
        int probeTo;
        const char* label;
    };
    // Recognition depends on the MusicXML id, on the first channel's program and on the
    // synthesizer name, which is compared case-sensitively. Snares accept programs 5 and 6;
    // cymbals accept only 1. Both bass cases use the same file. Whether 61 or 62 is present
    // selects the bass map, which is seen from how the probe pitch moves.
    const Case cases[] = {
        { { "mdl.drum.snare-drum", 5, "Zerberus", { 38 } }, "Marching_Snare_Drums.drm", 38, 40, "snares, program 5" },
        { { "mdl.drum.snare-drum", 6, "Zerberus", { 38 } }, "Marching_Snare_Drums.drm", 38, 40, "snares, program 6" },
        { { "mdl.drum.snare-drum", 4, "Zerberus", { 38 } }, nullptr, 0, 0, "snares, wrong program" },
        { { "mdl.drum.snare-drum", 5, "Fluid", { 38 } }, nullptr, 0, 0, "another synthesizer" },
        { { "mdl.drum.snare-drum", 5, "zerberus", { 38 } }, nullptr, 0, 0, "synthesizer case matters" },
        { { "mdl.drum.tenor-drum", 8, "Zerberus", { 60 } }, "Marching_Tenors.drm", 60, 36, "tenors" },
        { { "mdl.drum.bass-drum", 0, "Zerberus", { 60, 61 } }, "Marching_Bass_Drums.drm", 62, 37, "ten bass drums" },
        { { "mdl.drum.bass-drum", 0, "Zerberus", { 60, 62 } }, "Marching_Bass_Drums.drm", 61, 61, "five bass drums" },
        { { "mdl.metal.cymbal.crash", 1, "Zerberus", { 38 } }, "Marching_Cymbals.drm", 38, 72, "cymbals" },
        { { "mdl.metal.cymbal.crash", 2, "Zerberus", { 38 } }, nullptr, 0, 0, "cymbals, wrong program" },
        { { "drum.snare-drum", 5, "Zerberus", { 38 } }, nullptr, 0, 0, "not a marching id" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::unique_ptr<Instrument> instrument(mdltInstrument(c.spec));
        MdlMigrator::PitchMap map;
        orva::io::path_t path("/data/templates/");
        // When needToRemap recognises the instrument, it fills in the map and appends the drum set
        // file name to the path. Otherwise the path is left exactly as it was passed.
        const bool recognised = MdlMigrator::needToRemap(*instrument, map, path);
        EXPECT_EQ(recognised, c.drumsetFile != nullptr);
        if (c.drumsetFile) {
            EXPECT_EQ(path, orva::io::path_t("/data/templates/") + c.drumsetFile);
            EXPECT_EQ(map(c.probeFrom), c.probeTo);
        } else {
            EXPECT_EQ(path, orva::io::path_t("/data/templates/"));
        }
    }
}

// With no drum set file installed, the new drum set is derived from the old one by moving each
// drum to its mapped pitch.
TEST_F(MdlMigratorTests, notes_and_grace_notes_move_and_the_old_drums_follow_without_a_file)
{
    part->setInstrument(mdltInstrument(kMdltSnare));
    Note* first = addNote(chords[0], 38);
    Note* second = addNote(chords[1], 67);
    Note* grace = addNote(graceChord, 68);

    // Every note in the instrument's range moves, grace notes included: 38 goes to 40, and 67 and
    // 68 both go to 60.
    MdlMigrator(score.get()).remapPercussion();

    EXPECT_EQ(first->pitch(), 40);
    EXPECT_EQ(second->pitch(), 60);
    EXPECT_EQ(grace->pitch(), 60);
    // Respelled from the new pitch: 40 is E (tpc 18), preferring sharps.
    EXPECT_EQ(first->tpc1(), 18);

    // Drums at 67 and 68 both map to 60: the later one wins.
    const Drumset* drums = part->instrument()->drumset();
    EXPECT_TRUE(drums->isValid(40));
    EXPECT_TRUE(drums->isValid(60));
    EXPECT_FALSE(drums->isValid(67));
    EXPECT_FALSE(drums->isValid(68));
    EXPECT_EQ(drums->name(60), orva::String(u"Drum 68"));
}

TEST_F(MdlMigratorTests, drums_come_from_the_file_and_an_empty_file_keeps_the_old_ones)
{
    part->setInstrument(mdltInstrument(kMdltSnare));
    addNote(chords[0], 38);
    // A file in the configured templates folder replaces the old drums entirely. Only its drum at
    // 40 exists afterwards, and the unknown Other element is skipped.
    installDrumsetFile("Marching_Snare_Drums.drm", "<tessiva version=\"4.70\"><Drum pitch=\"40\"><name>From file</name></Drum>"
                                                   "<Other/></tessiva>");
    MdlMigrator(score.get()).remapPercussion();
    const Drumset* drums = part->instrument()->drumset();
    EXPECT_EQ(drums->name(40), orva::String(u"From file"));
    EXPECT_FALSE(drums->isValid(60));

    // A file without any drum (here: a newer version, read all the same) must not leave the
    // instrument drumless.
    part->setInstrument(mdltInstrument(kMdltSnare));
    installDrumsetFile("Marching_Snare_Drums.drm", "<tessiva version=\"9.99\"/>");
    MdlMigrator(score.get()).remapPercussion();
    // The drum at 60 can only come from the old drums at 67 and 68, which shows the remapped old
    // set was kept.
    EXPECT_TRUE(part->instrument()->drumset()->isValid(60));
}

TEST_F(MdlMigratorTests, only_the_range_of_a_recognised_instrument_is_remapped)
{
    // An ordinary drum kit first, the marching snares from the second measure on.
    part->setInstrument(mdltInstrument({ "drum.group.set", 5, "Zerberus", { 38 } }));
    // This is an instrument change at the start of the second measure, so only notes from that
    // tick on fall in the snares' range.
    part->setInstrument(mdltInstrument(kMdltSnare), Fraction(1, 1));
    Note* before = addNote(chords[0], 38);
    Note* after = addNote(chords[1], 38);

    MdlMigrator(score.get()).remapPercussion();

    EXPECT_EQ(before->pitch(), 38);
    EXPECT_EQ(after->pitch(), 40);
}

// Every pitch a map can produce must exist as a drum in the file shipped for it; otherwise
// migrated notes would land on pitches that have no drum.
TEST(MdlMigratorDataTests, shipped_drum_sets_hold_every_pitch_their_map_gives)
{
    const QString dir = QString(testpaths::sourceDir()) + "/src/project/resources/templates/";
    struct Case {
        const char* file;
        int (*map)(int);
    };
    const Case cases[] = {
        { "Marching_Snare_Drums.drm", &MdlMigrator::repitchMdlSnares },
        { "Marching_Tenors.drm", &MdlMigrator::repitchMdlTenors },
        { "Marching_Bass_Drums.drm", &MdlMigrator::repitchMdlBassline10 },
        { "Marching_Bass_Drums.drm", &MdlMigrator::repitchMdlBassline5 },
        { "Marching_Cymbals.drm", &MdlMigrator::repitchMdlCymballine },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Drumset drums;
        // loadDrumset reports whether it read the file. Both bass maps are checked against the
        // same file.
        ASSERT_TRUE(MdlMigrator::loadDrumset(drums, orva::io::path_t(dir + c.file)));
        for (int p = 0; p < 128; ++p) {
            if (c.map(p) != p) {
                EXPECT_TRUE(drums.isValid(c.map(p))) << "pitch " << c.map(p);
            }
        }
    }

    Drumset untouched;
    untouched.drumForEdit(10)->name = u"kept";
    // A missing file returns false and leaves the drum set as it was, so its drum at 10 is still
    // valid.
    EXPECT_FALSE(MdlMigrator::loadDrumset(untouched, orva::io::path_t(dir + "missing.drm")));
    EXPECT_TRUE(untouched.isValid(10));
}
