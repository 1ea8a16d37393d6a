// Notation projects over small hand-written piano scores: loading with the preview's
// options, the layout mode stored in a file, imports without a reader, backups, the file
// information and the meta information of a loaded score.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "global/io/buffer.h"
#include "global/io/file.h"
#include "global/modularity/ioc.h"

#include "engraving/dom/chord.h"
#include "engraving/dom/lyrics.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/part.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/stafftype.h"
#include "engraving/style/style.h"
#include "engraving/engravingproject.h"
#include "engraving/iengravingfontsprovider.h"
#include "engraving/infrastructure/tvxreader.h"
#include "engraving/infrastructure/tvxwriter.h"
#include "engraving/internal/tests/engravingfont_testsupport.h"
#include "engraving/rendering/iscorerenderer.h"
#include "engraving/rendering/score/scorerenderer.h"
#include "notation/imasternotation.h"
#include "notation/inotationsolomutestate.h"
#include "notation/inotationundostack.h"
#include "project/iprojectaudiosettings.h"
#include "project/internal/notationproject.h"
#include "project/internal/notationreadersregister.h"
#include "project/internal/projectcreator.h"
#include "project/internal/projectfileinfoprovider.h"
#include "project/projecterrors.h"

#include "support/projecttestenv.h"

using namespace orva;
using namespace tes::project;
using tes::engraving::LayoutMode;
using tes::engraving::MasterScore;

namespace {
// Root of the test files, with a trailing slash so that a file name can be appended directly, as
// in kProjectTestData + "piano.tvxs".
const std::string kProjectTestData = std::string(TES_PROJECT_TEST_DATA) + "/";

// The preview's open options.
OpenParams previewOpenParams()
{
    // Each field is checked by a test that changes only that field. Skipping audio settings leaves
    // the defaults (empty profile, 0 dB). Ignoring the stored layout mode turns a line-mode file
    // into page view. With unrolling off, repeats stay as written.
    OpenParams params;
    params.skipAudioSettings = true;
    params.forceLoad = true;
    params.ignoreStoredLayoutMode = true;
    params.unrollRepeats = false;
    return params;
}

// The font and service setup is static and shared by the whole suite. Each test builds its own
// projects through newProject and gets its own temporary folder.
class NotationProjectTests : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // This runs on every suite setup, outside the guard below, so staff types are ready before
        // any score is read.
        tes::engraving::StaffType::initStaffTypes(Color::BLACK);
        // The guard makes the font context and the project context get built and registered only
        // once per process. Neither pointer is released, so both stay valid for every later suite.
        if (!s_fonts) {
            s_fonts = new tes::engraving::fonttests::FontsContext();
            s_fonts->addBravuraAsFallback();
            // Scores find their music fonts in the global container, as in the application.
            ivra::modularity::globalIoc()->registerService("project_tests",
                                                           tes::engraving::IEngravingFontsProvider::modularity_interfaceInfo(),
                                                           s_fonts->provider);

            // The project's own context: the renderer and an empty readers register.
            s_ctx = std::make_shared<ivra::modularity::Context>();
            s_ctx->id = 35100;
            auto* ioc = ivra::modularity::ioc(s_ctx);
            ioc->registerService("project_tests", orva::draw::IFontProvider::modularity_interfaceInfo(),
                                 std::make_shared<orva::draw::QFontProvider>());
            ioc->registerExport<tes::engraving::rendering::IScoreRenderer>(
                "project_tests", new tes::engraving::rendering::score::ScoreRenderer());
            // No reader is registered here. That is why every suffix other than the native ones
            // fails at load with "Unknown filetype", as the test for files without a reader
            // expects.
            ioc->registerService("project_tests", INotationReadersRegister::modularity_interfaceInfo(),
                                 std::make_shared<NotationReadersRegister>());
        }
    }

    // The creator hands back the interface pointer. The cast reaches the concrete NotationProject
    // for load, setPath and the flags. It yields null if the creator made another type, which the
    // first test asserts against.
    static std::shared_ptr<NotationProject> newProject()
    {
        INotationProjectPtr project = ProjectCreator().newProject(s_ctx);
        return std::dynamic_pointer_cast<NotationProject>(project);
    }

    // A copy of a test file under another name in the temporary folder.
    std::string copied(const std::string& source, const std::string& name)
    {
        // An earlier file of that name is removed first because QFile::copy does not overwrite an
        // existing target. This lets a loop reuse a name.
        const QString target = m_dir.filePath(QString::fromStdString(name));
        QFile::remove(target);
        EXPECT_TRUE(QFile::copy(QString::fromStdString(kProjectTestData + source), target));
        return target.toStdString();
    }

    // A ZIP container holding the score of a test file, and audio settings when given.
    std::string zipped(const std::string& source, const std::string& name, const QByteArray& audioSettings = {})
    {
        // The score XML is read out of the plain-text test file with a reader in XmlFile mode,
        // then written as the score entry of a new container at the target path.
        const io::path_t sourcePath = kProjectTestData + source;
        tes::engraving::TvxReader::Params rp;
        rp.filePath = sourcePath;
        rp.mode = tes::engraving::TvxIoMode::XmlFile;
        tes::engraving::TvxReader reader(rp);
        EXPECT_TRUE(reader.open().success());
        const ByteArray score = reader.readScoreFile();

        const std::string target = m_dir.filePath(QString::fromStdString(name)).toStdString();
        io::File file(target);
        EXPECT_TRUE(file.open(io::IODevice::WriteOnly));
        tes::engraving::TvxWriter::Params wp;
        wp.device = &file;
        wp.filePath = target;
        tes::engraving::TvxWriter writer(wp);
        EXPECT_TRUE(writer.open().success());
        writer.writeScoreFile(score);
        // An empty array, the default, writes no audio settings entry. The resulting container
        // then has none of its own.
        if (!audioSettings.isEmpty()) {
            writer.writeAudioSettingsJsonFile(ByteArray(audioSettings.constData(), size_t(audioSettings.size())));
        }
        // The writer is closed before the device it writes to, so the container is complete before
        // the file closes.
        writer.close();
        file.close();
        return target;
    }

    // A new temporary folder for every test, because the fixture is built per test. Names given to
    // copied and zipped therefore never collide across tests.
    QTemporaryDir m_dir;

    static inline tes::engraving::fonttests::FontsContext* s_fonts = nullptr;
    static inline ivra::modularity::ContextPtr s_ctx;
};
}

TEST_F(NotationProjectTests, a_created_project_loaded_with_the_preview_options_has_pages)
{
    auto project = newProject();
    ASSERT_TRUE(project);
    // A created project has no master notation until a load succeeds.
    EXPECT_EQ(project->masterNotation(), nullptr);

    const Ret ret = project->load(kProjectTestData + "piano.tvxs", previewOpenParams());
    ASSERT_TRUE(ret.success()) << ret.toString();

    MasterScore* score = project->masterNotation()->masterScore();
    ASSERT_TRUE(score);
    EXPECT_GT(score->npages(), 0u);
    // The notation's element view points at the same master score that the project loaded, not at
    // a copy.
    EXPECT_EQ(project->masterNotation()->notation()->elements()->msScore(), score);
    // Audio settings exist even though the preview options skip the stored ones.
    EXPECT_TRUE(project->audioSettings());

    // A current native file opens as saved.
    EXPECT_FALSE(project->isNewlyCreated());
    EXPECT_FALSE(project->isImported());
    EXPECT_FALSE(project->needSave().val);
    EXPECT_EQ(project->path(), io::path_t(kProjectTestData + "piano.tvxs"));
}

TEST_F(NotationProjectTests, a_file_stored_in_line_mode_keeps_page_view_only_when_asked)
{
    struct Case {
        bool ignoreStoredLayoutMode;
        LayoutMode expected;
    };
    // piano_line.tvxs stores line mode. Ignoring the stored mode gives PAGE; honouring it keeps
    // LINE. Either way, the layout produces at least one page.
    for (const Case& c : { Case { true, LayoutMode::PAGE }, Case { false, LayoutMode::LINE } }) {
        auto project = newProject();
        OpenParams params = previewOpenParams();
        params.ignoreStoredLayoutMode = c.ignoreStoredLayoutMode;
        ASSERT_TRUE(project->load(kProjectTestData + "piano_line.tvxs", params).success());
        MasterScore* score = project->masterNotation()->masterScore();
        EXPECT_EQ(score->layoutMode(), c.expected) << c.ignoreStoredLayoutMode;
        EXPECT_GT(score->npages(), 0u);
    }
}

TEST_F(NotationProjectTests, a_file_without_a_reader_fails_as_an_unknown_filetype)
{
    // Each copy holds a valid native score, so only the name decides the outcome: a foreign suffix
    // or no suffix finds no reader, because the register is empty.
    for (const char* name : { "piano.mid", "piano.pdf", "piano" }) {
        const std::string path = copied("piano.tvxs", name);
        auto project = newProject();
        const Ret ret = project->load(path, previewOpenParams());
        // The numeric code is compared as it stands, next to its message.
        EXPECT_EQ(ret.code(), 2005) << name;
        EXPECT_EQ(ret.text(), "Unknown filetype") << name;
        // A failed load leaves neither the imported nor the newly-created flag set.
        EXPECT_FALSE(project->isImported());
        EXPECT_FALSE(project->isNewlyCreated());
    }
}

TEST_F(NotationProjectTests, a_native_suffix_in_capitals_loads_as_a_native_file)
{
    // The native suffix is recognised whatever its case, so the file is not treated as an import.
    const std::string path = copied("piano.tvxs", "PIANO.TVXS");
    auto project = newProject();
    const Ret ret = project->load(path, previewOpenParams());
    ASSERT_TRUE(ret.success()) << ret.toString();
    EXPECT_GT(project->masterNotation()->masterScore()->npages(), 0u);
    EXPECT_FALSE(project->isImported());
}

TEST_F(NotationProjectTests, a_backup_file_opens_as_a_new_unsaved_copy_and_the_same_score_as_tvxz_as_saved)
{
    struct Case {
        const char* name;
        bool asNewCopy;
    };
    // Both cases hold the same score in a container. Only the trailing "~" differs, and it alone
    // turns all four flags on: newly created, imported, needing a save and an autosave.
    for (const Case& c : { Case { "piano.tvxz~", true }, Case { "piano.tvxz", false } }) {
        const std::string path = zipped("piano.tvxs", c.name);
        auto project = newProject();
        const Ret ret = project->load(path, previewOpenParams());
        ASSERT_TRUE(ret.success()) << c.name << " " << ret.toString();
        EXPECT_EQ(project->isNewlyCreated(), c.asNewCopy) << c.name;
        EXPECT_EQ(project->isImported(), c.asNewCopy) << c.name;
        EXPECT_EQ(project->needSave().val, c.asNewCopy) << c.name;
        EXPECT_EQ(project->needAutoSave(), c.asNewCopy) << c.name;
    }
}

TEST_F(NotationProjectTests, a_score_older_than_version_four_opens_as_a_new_unsaved_copy)
{
    struct Case {
        const char* source;
        int version;
        bool asNewCopy;
    };
    // The score at version 302 opens as a new unsaved copy. The one at 400 opens as saved.
    for (const Case& c : { Case { "hostile/base302.tvx", 302, true }, Case { "hostile/base400.tvx", 400, false } }) {
        SCOPED_TRACE(c.source);
        QFile source(QString::fromStdString(kProjectTestData + c.source));
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        const std::string path = m_dir.filePath("old.tvxz").toStdString();
        // The raw file bytes are packed into a container under the .tvxz name, so the native
        // container path reads them. Both cases reuse this one path.
        ASSERT_TRUE(tests::writeTestContainer(path, source.readAll()));
        auto project = newProject();
        const Ret ret = project->load(path, previewOpenParams());
        ASSERT_TRUE(ret.success()) << ret.toString();
        // The version is asserted before the flags, so a test file with an unexpected version
        // stops the case instead of producing misleading flag failures.
        ASSERT_EQ(project->masterNotation()->tvxVersion(), c.version);
        EXPECT_EQ(project->isNewlyCreated(), c.asNewCopy);
        EXPECT_EQ(project->isImported(), c.asNewCopy);
        EXPECT_EQ(project->needSave().val, c.asNewCopy);
    }
}

// A score whose channels still carry mute and solo, and that has no audio settings of its own,
// gives them to the tracks of the main notation.
TEST_F(NotationProjectTests, channel_mute_and_solo_reach_the_main_notation_only_without_audio_settings)
{
    QFile base(QString::fromStdString(kProjectTestData + "hostile/base460.tvx"));
    ASSERT_TRUE(base.open(QIODevice::ReadOnly));
    QByteArray xml = base.readAll();
    // Guards the replace below: without the expected text it would change nothing and every case
    // would pass or fail for the wrong reason. QByteArray::replace rewrites every matching
    // channel, each with mute and solo set to 1.
    ASSERT_TRUE(xml.contains("<Channel><program value=\"0\"/></Channel>"));
    xml.replace("<Channel><program value=\"0\"/></Channel>",
                "<Channel><program value=\"0\"/><mute>1</mute><solo>1</solo></Channel>");

    struct Case {
        const char* label;
        bool skipAudioSettings;
        QByteArray audioSettings;
        bool applied;
    };
    // Mute and solo reach the tracks only when the file has no audio settings and they are not
    // skipped. Skipping and stored settings both leave the track state absent.
    const Case cases[] = {
        { "no audio settings in the file", false, QByteArray(), true },
        { "audio settings skipped", true, QByteArray(), false },
        { "audio settings in the file", false, QByteArray(R"({"tracks": []})"), false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string path = m_dir.filePath("channels.tvxz").toStdString();
        // The same path serves all three cases, so the container from the previous case is removed
        // first.
        QFile::remove(QString::fromStdString(path));
        {
            io::File file(path);
            ASSERT_TRUE(file.open(io::IODevice::WriteOnly));
            tes::engraving::TvxWriter::Params wp;
            wp.device = &file;
            wp.filePath = path;
            tes::engraving::TvxWriter writer(wp);
            ASSERT_TRUE(writer.open().success());
            writer.writeScoreFile(ByteArray(xml.constData(), size_t(xml.size())));
            if (!c.audioSettings.isEmpty()) {
                writer.writeAudioSettingsJsonFile(ByteArray(c.audioSettings.constData(), size_t(c.audioSettings.size())));
            }
            writer.close();
        }

        auto project = newProject();
        OpenParams params = previewOpenParams();
        params.skipAudioSettings = c.skipAudioSettings;
        const Ret ret = project->load(path, params);
        ASSERT_TRUE(ret.success()) << ret.toString();

        const tes::engraving::Part* part = project->masterNotation()->masterScore()->parts().front();
        // The track is named by the first part's id together with the instrument id "piano".
        const tes::engraving::InstrumentTrackId track { part->id(), u"piano" };
        const auto state = project->masterNotation()->notation()->soloMuteState();
        // When nothing is applied, no state exists for the track, and the state returned for it
        // has mute and solo false.
        EXPECT_EQ(state->trackSoloMuteStateExists(track), c.applied);
        EXPECT_EQ(state->trackSoloMuteState(track).mute, c.applied);
        EXPECT_EQ(state->trackSoloMuteState(track).solo, c.applied);
    }
}

TEST_F(NotationProjectTests, loading_adds_the_cloud_tags_empty_and_reads_stored_audio_settings)
{
    // Stored values that differ from the defaults, so reading them is distinguishable from
    // skipping them.
    const QByteArray audio = R"({"activeSoundProfile": "Stored", "master": {"volumeDb": -3}})";
    const std::string path = zipped("piano.tvxs", "withaudio.tvxz", audio);

    for (bool skip : { true, false }) {
        auto project = newProject();
        OpenParams params = previewOpenParams();
        params.skipAudioSettings = skip;
        ASSERT_TRUE(project->load(path, params).success());

        const std::map<String, String>& tags = project->masterNotation()->masterScore()->metaTags();
        // After every load, skipped audio settings or not, the three tags exist with empty values.
        for (const char16_t* tag : { u"source", u"sourceRevisionId", u"sonvaraUrl" }) {
            auto it = tags.find(String(tag));
            ASSERT_NE(it, tags.end());
            EXPECT_TRUE(it->second.empty());
        }
        EXPECT_TRUE(project->cloudInfo().sourceUrl.isEmpty());
        EXPECT_EQ(project->cloudInfo().revisionId, 0);

        // Skipping leaves the default profile and 0 dB. Reading gives "Stored" and -3 dB.
        EXPECT_EQ(project->audioSettings()->activeSoundProfile(), skip ? String() : String(u"Stored")) << skip;
        EXPECT_EQ(project->audioSettings()->masterAudioOutputParams().volumeDb, skip ? 0.f : -3.f) << skip;
    }
}

TEST_F(NotationProjectTests, display_names_follow_the_path_rules)
{
    struct Case {
        const char* path;
        const char* expected;
    };
    // Only a .tvxz suffix, in any case, is dropped from the display name, and only the last
    // suffix: "a.b.tvxz" shows "a.b". Every other suffix, including the backup "~", stays.
    const Case cases[] = {
        { "/x/score.tvxz", "score" },
        { "/x/score.TVXZ", "score" },
        { "/x/score.tvxx", "score.tvxx" },
        { "/x/score.tvxs", "score.tvxs" },
        { "/x/score.tvxz~", "score.tvxz~" },
        { "/x/score.mid", "score.mid" },
        { "/x/a.b.tvxz", "a.b" },
    };
    for (const Case& c : cases) {
        auto project = newProject();
        project->setPath(c.path);
        EXPECT_EQ(project->displayName(), QString(c.expected)) << c.path;
    }
}

TEST_F(NotationProjectTests, a_newly_created_project_shows_its_file_name_or_its_title)
{
    const std::string path = zipped("piano.tvxs", "copy.tvxz~");
    auto project = newProject();
    ASSERT_TRUE(project->load(path, previewOpenParams()).success());
    ASSERT_TRUE(project->isNewlyCreated());
    // A project loaded from a backup shows its full file name, "~" included.
    EXPECT_EQ(project->displayName(), QString("copy.tvxz~"));

    // With no path, the display name falls back to the score's title.
    project->setPath(io::path_t());
    EXPECT_EQ(project->displayName(), QString("Project Piece"));

    // Marking as newly created replaces the path with the title. With the title tag emptied, it
    // becomes "Untitled score".
    project->markAsNewlyCreated();
    EXPECT_EQ(project->path(), io::path_t("Project Piece"));

    project->masterNotation()->masterScore()->setMetaTag(u"workTitle", String());
    project->markAsNewlyCreated();
    EXPECT_EQ(project->path(), io::path_t("Untitled score"));
}

TEST_F(NotationProjectTests, set_path_notifies_the_path_then_the_display_name_and_only_on_a_change)
{
    auto project = newProject();
    // The receiver owns both subscriptions and lives to the end of the test, so both callbacks can
    // still fire on either call.
    ivra::async::Asyncable receiver;
    std::vector<std::string> events;
    project->pathChanged().onNotify(&receiver, [&events]() { events.push_back("path"); });
    project->displayNameChanged().onNotify(&receiver, [&events]() { events.push_back("name"); });

    // The second call sets the same path and adds no events. The first sends the path notification
    // before the name notification.
    project->setPath("/a/b.tvxz");
    project->setPath("/a/b.tvxz");
    EXPECT_EQ(events, (std::vector<std::string> { "path", "name" }));
}

TEST_F(NotationProjectTests, the_file_information_is_asked_of_the_project_at_each_call)
{
    auto project = newProject();
    // The provider keeps the raw project pointer and asks the project on each call, so its answers
    // follow the setPath below. The provider is declared after the project, so it is destroyed
    // first.
    ProjectFileInfoProvider provider(project.get());
    project->setPath("/a/b/Song.tvxz");
    EXPECT_EQ(provider.path(), io::path_t("/a/b/Song.tvxz"));
    EXPECT_EQ(provider.fileName(true), io::path_t("Song.tvxz"));
    EXPECT_EQ(provider.fileName(false), io::path_t("Song"));
    EXPECT_EQ(provider.absoluteDirPath(), io::path_t("/a/b"));
    EXPECT_EQ(provider.displayName(), String(u"Song"));
    EXPECT_TRUE(provider.saved());
    EXPECT_FALSE(provider.isNewlyCreated());

    project->setPath("/c/Other.tvxx");
    EXPECT_EQ(provider.fileName(false), io::path_t("Other"));
    // The file name without suffix drops ".tvxx", while the display name keeps it, following the
    // display-name rules.
    EXPECT_EQ(provider.displayName(), String(u"Other.tvxx"));
}

TEST_F(NotationProjectTests, meta_information_is_read_from_the_score_tags_and_written_back)
{
    auto project = newProject();
    ASSERT_TRUE(project->load(kProjectTestData + "piano.tvxs", previewOpenParams()).success());
    MasterScore* score = project->masterNotation()->masterScore();
    // A tag set before reading the meta information, which must appear among the additional tags.
    score->setMetaTag(u"workNumber", u"Op. 1");

    ProjectMeta meta = project->metaInfo();
    EXPECT_EQ(meta.filePath, io::path_t(kProjectTestData + "piano.tvxs"));
    EXPECT_EQ(meta.title, QString("Project Piece"));
    EXPECT_EQ(meta.composer, QString("A. Composer"));
    EXPECT_TRUE(meta.arranger.isEmpty());
    // The file has no creation date: the score keeps the one it got when it was made.
    EXPECT_EQ(meta.creationDate, QDate::currentDate());
    EXPECT_EQ(meta.partsCount, 0u);
    // Version and program version come from what the file stores.
    EXPECT_EQ(meta.tvxVersion, 470);
    EXPECT_EQ(meta.programVersion, QString("4.7.0"));
    EXPECT_EQ(meta.additionalTags.at("workNumber").toString(), QString("Op. 1"));
    // Loading added the revision tag; the two URL tags have fields of their own.
    EXPECT_EQ(meta.additionalTags.count("sourceRevisionId"), 1u);
    EXPECT_EQ(meta.additionalTags.count("source"), 0u);

    // An additional tag named like a field wins over the field; tags that are in neither
    // the fields nor the additional tags are dropped.
    meta.composer = "Field";
    meta.additionalTags["composer"] = QString("Additional");
    // Dropping the revision tag from the additional tags removes it from the score on write-back.
    meta.additionalTags.erase("sourceRevisionId");
    // The date is written back as year-month-day. The leap day gives "2020-02-29".
    meta.creationDate = QDate(2020, 2, 29);
    project->setMetaInfo(meta);
    EXPECT_EQ(score->metaTag(u"composer"), String(u"Additional"));
    EXPECT_EQ(score->metaTag(u"workNumber"), String(u"Op. 1"));
    EXPECT_EQ(score->metaTag(u"creationDate"), String(u"2020-02-29"));
    EXPECT_EQ(score->metaTags().count(u"sourceRevisionId"), 0u);
}

TEST_F(NotationProjectTests, an_undoable_meta_change_is_undone_in_one_step)
{
    auto project = newProject();
    ASSERT_TRUE(project->load(kProjectTestData + "piano.tvxs", previewOpenParams()).success());
    MasterScore* score = project->masterNotation()->masterScore();
    const std::map<String, String> before = score->metaTags();

    ProjectMeta meta = project->metaInfo();
    meta.title = "New Title";
    meta.lyricist = "Someone";
    // The second argument makes the change undoable. Title and lyricist change together, and one
    // undo must restore the whole tag map, so the full map is compared.
    project->setMetaInfo(meta, true);
    EXPECT_EQ(score->metaTag(u"workTitle"), String(u"New Title"));

    auto undoStack = project->masterNotation()->notation()->undoStack();
    ASSERT_TRUE(undoStack);
    ASSERT_TRUE(undoStack->canUndo());
    undoStack->undo(nullptr);
    EXPECT_EQ(score->metaTags(), before);
}

TEST_F(NotationProjectTests, a_style_file_in_the_open_options_replaces_the_score_style)
{
    using tes::engraving::Sid;
    auto plain = newProject();
    ASSERT_TRUE(plain->load(kProjectTestData + "piano.tvxs", previewOpenParams()).success());
    // The spatium of a load without a style file is the baseline for both styled loads.
    const double plainSpatium = plain->masterNotation()->masterScore()->style().value(Sid::spatium).value<double>();

    auto styled = newProject();
    OpenParams params = previewOpenParams();
    params.stylePath = kProjectTestData + "wide.ksy";
    ASSERT_TRUE(styled->load(kProjectTestData + "piano.tvxs", params).success());
    MasterScore* score = styled->masterNotation()->masterScore();
    // wide.ksy is expected to raise the spatium, and the score must still lay out.
    EXPECT_GT(score->style().value(Sid::spatium).value<double>(), plainSpatium);
    EXPECT_GT(score->npages(), 0u);

    // A style file that cannot be read is ignored.
    auto broken = newProject();
    // The same options are reused with only the style path changed to a file that does not exist.
    // The load still succeeds and the spatium stays at the baseline.
    params.stylePath = kProjectTestData + "missing.ksy";
    ASSERT_TRUE(broken->load(kProjectTestData + "piano.tvxs", params).success());
    EXPECT_EQ(broken->masterNotation()->masterScore()->style().value(Sid::spatium).value<double>(), plainSpatium);
}

// A score whose second measure ends a repeat is replaced, when asked, by a laid-out copy with
// the repeated measures written out; without the option it keeps its repeat.
TEST_F(NotationProjectTests, loading_with_unrolled_repeats_writes_the_repeat_out)
{
    QFile source(QString::fromStdString(kProjectTestData + "piano.tvxs"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    QByteArray text = source.readAll();
    // The second measure is found by the opening of its first chord, a quarter note of pitch 61.
    // indexOf returns the first match, or -1 when the text is absent.
    const QByteArray second = "<Measure><voice><Chord><durationType>quarter</durationType><Note><pitch>61</pitch>";
    const qsizetype at = text.indexOf(second);
    ASSERT_GE(at, 0);
    // The end-repeat mark is inserted right after the "<Measure>" tag it found, making it the
    // measure's first child.
    text.insert(at + qsizetype(strlen("<Measure>")), "<endRepeat>2</endRepeat>");
    const QString path = m_dir.filePath("repeat.tvxs");
    QFile target(path);
    ASSERT_TRUE(target.open(QIODevice::WriteOnly));
    target.write(text);
    target.close();

    for (const bool unroll : { false, true }) {
        SCOPED_TRACE(unroll);
        auto project = newProject();
        OpenParams params = previewOpenParams();
        params.unrollRepeats = unroll;
        ASSERT_TRUE(project->load(path.toStdString(), params).success());
        MasterScore* score = project->masterNotation()->masterScore();
        ASSERT_TRUE(score);
        // Four written measures. Unrolling plays the first two again, giving 4 + 2 = 6 measures.
        EXPECT_EQ(score->nmeasures(), unroll ? 6 : 4);
        EXPECT_GT(score->npages(), 0u);
        bool anyRepeat = false;
        for (const tes::engraving::Measure* m = score->firstMeasure(); m; m = m->nextMeasure()) {
            // After unrolling, no measure may still end a repeat. Without unrolling, the inserted
            // one must remain.
            anyRepeat = anyRepeat || m->repeatEnd();
        }
        EXPECT_EQ(anyRepeat, !unroll);
    }
}

// The compatibility passes of a file older than 4.70 run once per load: the text-offset pass
// changes the score again each time it runs, so a second run would move the lyric twice.
TEST_F(NotationProjectTests, an_older_file_gets_its_compatibility_passes_once_on_the_project_road)
{
    // The offset of the first lyric on the chord in the first chord-rest segment, at track 0.
    auto firstLyricOffset = [](MasterScore* score) {
        tes::engraving::Segment* s = score->firstMeasure()->first(tes::engraving::SegmentType::ChordRest);
        const auto* chord = static_cast<const tes::engraving::Chord*>(s->element(0));
        return chord->lyrics().front()->offset();
    };

    // The offset as read, before any pass: the engraving project alone runs none.
    auto stored = tes::engraving::EngravingProject::create(s_ctx);
    tes::engraving::TvxReader::Params rp;
    rp.filePath = kProjectTestData + "lyrics410.tvxs";
    rp.mode = tes::engraving::TvxIoMode::XmlFile;
    tes::engraving::TvxReader reader(rp);
    ASSERT_TRUE(reader.open().success());
    // Reading the file through the engraving project directly gives the offset as stored, to
    // compare against the project's load.
    ASSERT_TRUE(stored->loadTvxz(reader, nullptr, true).success());
    ASSERT_TRUE(stored->setupMasterScore(true).success());
    ASSERT_EQ(stored->tvxVersion(), 410);
    const PointF read = firstLyricOffset(stored->masterScore());
    // A zero offset would stay zero however often it was scaled, so it could not show one pass
    // against two.
    ASSERT_NE(read, PointF());

    auto project = newProject();
    ASSERT_TRUE(project->load(kProjectTestData + "lyrics410.tvxs", previewOpenParams()).success());
    const PointF loaded = firstLyricOffset(project->masterNotation()->masterScore());

    // Once: divided by the score's spatium and scaled to 1200 units per inch (a second run
    // would scale it again).
    const double sp = stored->masterScore()->style().value(Sid::spatium).value<double>();
    ASSERT_GT(sp, 1.0);
    // For example, with a spatium of 5 the factor is 1200 / 25.4 / 5 ≈ 9.449. One pass turns a
    // stored x of 1 into about 9.449; a second pass would give about 89.3.
    const double once = 1200.0 / 25.4 / sp;
    EXPECT_NEAR(loaded.x(), read.x() * once, 1e-6);
    EXPECT_NEAR(loaded.y(), read.y() * once, 1e-6);
}
