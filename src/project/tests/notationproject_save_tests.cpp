// The save road of notation projects over the hand-written piano score: the three container
// forms read back to the same model, the modes and their bookkeeping, backups, the
// temporary file, and the failures that must leave the user's file as it was.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QTemporaryDir>

#include "global/async/asyncable.h"
#include "global/io/buffer.h"
#include "global/io/ioretcodes.h"
#include "global/logger/logdest.h"
#include "global/logger/logger.h"
#include "global/modularity/ioc.h"
#include "global/settings.h"
#include "global/tests/filesizelimit_testsupport.h"

#include "draw/internal/qfontprovider.h"
#include "engraving/dom/audio.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/chordlist.h"
#include "engraving/dom/chordrest.h"
#include "engraving/dom/note.h"
#include "engraving/dom/page.h"
#include "engraving/dom/select.h"
#include "engraving/dom/rest.h"
#include "engraving/dom/spanner.h"
#include "engraving/dom/stafftext.h"
#include "engraving/dom/system.h"
#include "engraving/dom/tuplet.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/stafftype.h"
#include "engraving/iengravingfontsprovider.h"
#include "engraving/infrastructure/tvxreader.h"
#include "engraving/infrastructure/tvxsystem.h"
#include "engraving/infrastructure/tvxtypes.h"
#include "engraving/internal/tests/engravingfont_testsupport.h"
#include "engraving/rendering/score/scorerenderer.h"
#include "engraving/style/style.h"
#include "engraving/style/styledef.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/imagestore.h"
#include "engraving/dom/instrtemplate.h"
#include "engraving/dom/part.h"
#include "engraving/dom/staff.h"
#include "notation/iexcerptnotation.h"
#include "notation/imasternotation.h"
#include "notation/inotationinteraction.h"
#include "notation/inotationparts.h"
#include "notation/inotationsolomutestate.h"
#include "notation/inotationundostack.h"
#include "notation/inotationviewstate.h"
#include "notation/internal/notationinteraction.h"
#include "project/internal/folderscorereplacer.h"
#include "project/internal/notationproject.h"
#include "project/iprojectaudiosettings.h"
#include "project/internal/notationreadersregister.h"
#include "project/internal/notationwritersregister.h"
#include "project/internal/projectconfiguration.h"
#include "project/internal/projectcreator.h"
#include "project/projecterrors.h"

#include "support/projecttestenv.h"

using namespace orva;
using namespace tes::project;
using tes::engraving::MasterScore;

namespace {
const std::string kNpstData = std::string(TES_PROJECT_TEST_DATA) + "/";

// Writes a fixed text for any notation; counts its calls.
class NpstWriter : public INotationWriter
{
public:
    std::vector<UnitType> supportedUnitTypes() const override { return { UnitType::PER_PART }; }
    bool supportsUnitType(UnitType t) const override { return t == UnitType::PER_PART; }
    Ret write(tes::notation::INotationPtr, io::IODevice& device, const Options&) override
    {
        ++calls;
        device.write(ByteArray("exported"));
        return Ret(Ret::Ok);
    }

    Ret writeList(const tes::notation::INotationPtrList&, io::IODevice&, const Options&) override { return Ret(Ret::Ok); }
    int calls = 0;
};

// The warnings logged while it is installed.
class NpstWarnings : public ivra::logger::LogDest
{
public:
    NpstWarnings()
        : LogDest(ivra::logger::LogLayout("${message}"))
    {
        ivra::logger::Logger::instance()->addDest(this);
    }

    ~NpstWarnings() override { ivra::logger::Logger::instance()->removeDest(this); }

    std::string name() const override { return "NpstWarnings"; }
    void write(const ivra::logger::LogMsg& msg) override
    {
        if (msg.type == ivra::logger::Logger::WARN) {
            text += msg.message + "\n";
        } else if (msg.type == ivra::logger::Logger::ERRR) {
            errors += msg.message + "\n";
        }
    }

    std::string text;
    std::string errors;
};

// A PNG picture of the size, in one colour.
QByteArray npstPng(int size, Qt::GlobalColor colour)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(colour);
    image.save(&buffer, "PNG");
    return png;
}

// A picture's name as the image store gives it: the digest of its bytes.
QByteArray npstPictureName(const QByteArray& bytes)
{
    const ByteArray digest = tes::engraving::ImageStore::digest(ByteArray(bytes.constData(), size_t(bytes.size())));
    return QByteArray(digest.constChar(), qsizetype(digest.size())).toHex() + ".png";
}

struct NpstSaves : public ivra::async::Asyncable {
    std::vector<std::pair<io::path_t, SaveMode> > received;
};

class NotationProjectSaveTests : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (s_ctx) {
            return;
        }
        tes::engraving::StaffType::initStaffTypes(Color::BLACK);
        s_fonts = new tes::engraving::fonttests::FontsContext();
        s_fonts->addBravuraAsFallback();
        ivra::modularity::globalIoc()->registerService("project_tests",
                                                       tes::engraving::IEngravingFontsProvider::modularity_interfaceInfo(),
                                                       s_fonts->provider);
        ivra::modularity::globalIoc()->registerExport<IProjectConfiguration>("project_tests", new ProjectConfiguration(nullptr));
        tests::testGlobalConfiguration();

        s_ctx = std::make_shared<ivra::modularity::Context>();
        s_ctx->id = 35200;
        auto* ioc = ivra::modularity::ioc(s_ctx);
        ioc->registerService("project_tests", orva::draw::IFontProvider::modularity_interfaceInfo(),
                             std::make_shared<orva::draw::QFontProvider>());
        ioc->registerExport<tes::engraving::rendering::IScoreRenderer>(
            "project_tests", new tes::engraving::rendering::score::ScoreRenderer());
        ioc->registerService("project_tests", INotationReadersRegister::modularity_interfaceInfo(),
                             std::make_shared<NotationReadersRegister>());
        auto writers = std::make_shared<NotationWritersRegister>();
        s_writer = std::make_shared<NpstWriter>();
        writers->reg({ "pdf" }, s_writer);
        ioc->registerService("project_tests", INotationWritersRegister::modularity_interfaceInfo(), writers);
    }

    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        Settings::instance()->setSharedValue(Settings::Key("project", "project/createBackupBeforeSaving"), Val(true));
    }

    static std::shared_ptr<NotationProject> newProject()
    {
        return std::dynamic_pointer_cast<NotationProject>(ProjectCreator().newProject(s_ctx));
    }

    std::shared_ptr<NotationProject> loaded(const std::string& path)
    {
        auto project = newProject();
        const Ret ret = project->load(path);
        EXPECT_TRUE(ret.success()) << path << " " << ret.toString();
        return ret.success() ? project : nullptr;
    }

    std::shared_ptr<NotationProject> piano() { return loaded(kNpstData + "piano.tvxs"); }

    // The piano score titled "Old" and saved there as a new file; null when that failed.
    std::shared_ptr<NotationProject> savedAsOld(const std::string& scorePath)
    {
        auto project = piano();
        if (!project) {
            return nullptr;
        }
        project->masterNotation()->masterScore()->setMetaTag(u"workTitle", u"Old");
        const Ret saved = project->save(scorePath, SaveMode::SaveAs);
        EXPECT_TRUE(saved.success()) << saved.toString();
        return saved.success() ? project : nullptr;
    }

    std::string path(const QString& name) const { return m_dir.filePath(name).toStdString(); }

    static QByteArray contentOf(const std::string& file)
    {
        QFile f(QString::fromStdString(file));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    static void writeText(const std::string& file, const QByteArray& content)
    {
        QFile f(QString::fromStdString(file));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }

    // The score XML of a saved container.
    static ByteArray scoreEntry(const std::string& file, tes::engraving::TvxIoMode mode)
    {
        tes::engraving::TvxReader::Params params;
        params.filePath = file;
        params.mode = mode;
        tes::engraving::TvxReader reader(params);
        if (!reader.open().success()) {
            return ByteArray();
        }
        return reader.readScoreFile();
    }

    // Saved, read back by the current reader and saved again: the same score document.
    void expectSavedAsRead(const std::shared_ptr<NotationProject>& project)
    {
        OpenParams params;
        params.forceLoad = true;
        params.skipAudioSettings = true;
        QBuffer first;
        ASSERT_TRUE(first.open(QIODevice::WriteOnly));
        ASSERT_TRUE(project->writeToDevice(&first).success());
        const std::string saved = path("saved.tvxz");
        writeText(saved, first.data());
        auto reopened = newProject();
        const Ret again = reopened->load(saved, params);
        ASSERT_TRUE(again.success()) << again.toString();
        QBuffer second;
        ASSERT_TRUE(second.open(QIODevice::WriteOnly));
        ASSERT_TRUE(reopened->writeToDevice(&second).success());
        const std::string resaved = path("resaved.tvxz");
        writeText(resaved, second.data());
        const ByteArray a = scoreEntry(saved, tes::engraving::TvxIoMode::Zip);
        const ByteArray b = scoreEntry(resaved, tes::engraving::TvxIoMode::Zip);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.constData()), b.size()),
                  std::string(reinterpret_cast<const char*>(a.constData()), a.size()));
    }

    QTemporaryDir m_dir;

    static inline tes::engraving::fonttests::FontsContext* s_fonts = nullptr;
    static inline ivra::modularity::ContextPtr s_ctx;
    static inline std::shared_ptr<NpstWriter> s_writer;
};
}

TEST_F(NotationProjectSaveTests, every_container_form_reads_back_to_the_same_model)
{
    using tes::engraving::TvxIoMode;
    struct Case {
        QString name;
        TvxIoMode mode;
        const char* label;
    };
    const Case cases[] = {
        { "zip.tvxz", TvxIoMode::Zip, "ZIP container" },
        { "Folder/Folder.tvxx", TvxIoMode::Dir, "folder container" },
        { "single.tvxs", TvxIoMode::XmlFile, "single file" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto original = piano();
        ASSERT_TRUE(original);
        const std::string first = path(c.name);
        const Ret saved = original->save(first, SaveMode::SaveAs);
        ASSERT_TRUE(saved.success()) << saved.toString();
        EXPECT_EQ(original->path(), io::path_t(first));
        EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(first) + "_saving"));

        auto reopened = loaded(first);
        ASSERT_TRUE(reopened);
        MasterScore* a = original->masterNotation()->masterScore();
        MasterScore* b = reopened->masterNotation()->masterScore();
        EXPECT_EQ(b->nmeasures(), a->nmeasures());
        EXPECT_EQ(b->nstaves(), a->nstaves());
        EXPECT_EQ(b->metaTag(u"workTitle"), a->metaTag(u"workTitle"));

        // Written again, the reopened score gives the same score document.
        const std::string second = path("again-" + QFileInfo(c.name).fileName());
        ASSERT_TRUE(reopened->save(second, SaveMode::SaveCopy).success());
        EXPECT_EQ(scoreEntry(second, c.mode), scoreEntry(first, c.mode));
    }
}

TEST_F(NotationProjectSaveTests, modes_and_their_bookkeeping)
{
    auto project = piano();
    ASSERT_TRUE(project);
    NpstSaves saves;
    project->saveComplited().onReceive(&saves, [&saves](const io::path_t& p, SaveMode m) {
        saves.received.emplace_back(p, m);
    });
    project->markAsUnsaved();
    const io::path_t ownPath = project->path();

    const std::string copy = path("copy.tvxz");
    ASSERT_TRUE(project->save(copy, SaveMode::SaveCopy).success());
    EXPECT_EQ(project->path(), ownPath);
    EXPECT_TRUE(project->needSave().val);

    const std::string autosave = path("auto.tvxz.autosave");
    ASSERT_TRUE(project->save(autosave, SaveMode::AutoSave).success());
    EXPECT_FALSE(scoreEntry(autosave, tes::engraving::TvxIoMode::Zip).empty());
    EXPECT_TRUE(project->needSave().val);
    EXPECT_FALSE(QDir(m_dir.filePath(".tvxbackup")).exists());

    EXPECT_EQ(project->save(path("page.tvxz"), SaveMode::SavePage).code(), int(Ret::UnknownError));

    const std::string saved = path("saved.tvxz");
    ASSERT_TRUE(project->save(saved, SaveMode::Save).success());
    EXPECT_EQ(project->path(), io::path_t(saved));
    EXPECT_FALSE(project->needSave().val);
    EXPECT_FALSE(project->isNewlyCreated());

    ASSERT_EQ(saves.received.size(), 3u);
    EXPECT_EQ(saves.received[0], std::make_pair(io::path_t(copy), SaveMode::SaveCopy));
    EXPECT_EQ(saves.received[1], std::make_pair(io::path_t(autosave), SaveMode::AutoSave));
    EXPECT_EQ(saves.received[2], std::make_pair(io::path_t(saved), SaveMode::Save));

    // Without any path there is nothing to save to, and nothing is told.
    auto empty = newProject();
    NpstSaves none;
    empty->saveComplited().onReceive(&none, [&none](const io::path_t& p, SaveMode m) { none.received.emplace_back(p, m); });
    EXPECT_EQ(empty->save(io::path_t(), SaveMode::Save).code(), int(Ret::UnknownError));
    EXPECT_TRUE(none.received.empty());
}

TEST_F(NotationProjectSaveTests, the_old_file_is_backed_up_only_for_zip_containers)
{
    auto project = piano();
    ASSERT_TRUE(project);
    const std::string zip = path("Song.tvxz");
    writeText(zip, "old content");
    ASSERT_TRUE(project->save(zip, SaveMode::Save, true).success());
    EXPECT_EQ(contentOf(m_dir.filePath(".tvxbackup/.Song.tvxz~").toStdString()), QByteArray("old content"));

    const std::string single = path("Song.tvxs");
    writeText(single, "old single");
    ASSERT_TRUE(project->save(single, SaveMode::Save, true).success());
    EXPECT_FALSE(QFileInfo::exists(m_dir.filePath(".tvxbackup/.Song.tvxs~")));

    // The setting switched off: no backup.
    Settings::instance()->setSharedValue(Settings::Key("project", "project/createBackupBeforeSaving"), Val(false));
    const std::string other = path("Other.tvxz");
    writeText(other, "other old");
    ASSERT_TRUE(project->save(other, SaveMode::Save, true).success());
    EXPECT_FALSE(QFileInfo::exists(m_dir.filePath(".tvxbackup/.Other.tvxz~")));
}

TEST_F(NotationProjectSaveTests, failures_leave_the_target_as_it_was)
{
    auto project = piano();
    ASSERT_TRUE(project);

    if (geteuid() != 0) {
        const std::string readOnly = path("readonly.tvxz");
        writeText(readOnly, "keep me");
        QFile::setPermissions(QString::fromStdString(readOnly), QFile::ReadOwner);
        EXPECT_EQ(project->save(readOnly, SaveMode::Save).code(), 407);
        EXPECT_EQ(contentOf(readOnly), QByteArray("keep me"));
    }

    EXPECT_EQ(project->save(path("nosuffix"), SaveMode::SaveAs).code(), int(Ret::InternalError));

    // An unknown export format is refused before the file is opened.
    const std::string unknown = path("score.xyz");
    writeText(unknown, "untouched");
    EXPECT_EQ(project->save(unknown, SaveMode::SaveCopy).code(), int(Ret::UnknownError));
    EXPECT_EQ(contentOf(unknown), QByteArray("untouched"));

    const int before = s_writer->calls;
    const std::string pdf = path("score.pdf");
    EXPECT_TRUE(project->save(pdf, SaveMode::SaveCopy).success());
    EXPECT_EQ(s_writer->calls, before + 1);
    EXPECT_EQ(contentOf(pdf), QByteArray("exported"));
}

TEST_F(NotationProjectSaveTests, the_new_file_replaces_the_old_in_one_step_or_the_old_stays_alone)
{
    auto project = piano();
    ASSERT_TRUE(project);

    // Replaced: the old content lives on only in a link made to it before, nothing is left beside.
    const std::string target = path("Song.tvxz");
    writeText(target, "old content");
    ASSERT_EQ(::link(target.c_str(), path("hardlink").c_str()), 0);
    ASSERT_TRUE(project->save(target, SaveMode::SaveCopy).success());
    EXPECT_EQ(contentOf(path("hardlink")), QByteArray("old content"));
    EXPECT_FALSE(scoreEntry(target, tes::engraving::TvxIoMode::Zip).empty());
    QDir dir(m_dir.path());
    EXPECT_TRUE(dir.entryList({ "Song.tvxz?*" }, QDir::AllEntries | QDir::Hidden | QDir::System).isEmpty());

    // The last step fails (a folder holds the name): the folder stays and the temporary goes.
    const std::string folder = path("Folder.tvxz");
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder + "/inside")));
    EXPECT_FALSE(project->save(folder, SaveMode::SaveCopy).success());
    EXPECT_TRUE(QFileInfo(QString::fromStdString(folder + "/inside")).isDir());
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(folder + "_saving")));

    // A folder that takes no new file: the old file stays as it was, alone.
    if (geteuid() != 0) {
        const QString locked = m_dir.filePath("locked");
        ASSERT_TRUE(QDir().mkpath(locked));
        const std::string old = (locked + "/Old.tvxz").toStdString();
        writeText(old, "keep me");
        QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
        EXPECT_FALSE(project->save(old, SaveMode::SaveCopy).success());
        EXPECT_EQ(contentOf(old), QByteArray("keep me"));
        EXPECT_EQ(QDir(locked).entryList(QDir::Files | QDir::Hidden).size(), 1);
        QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
}

TEST_F(NotationProjectSaveTests, the_temporary_file_is_never_written_through_a_link)
{
    auto project = piano();
    ASSERT_TRUE(project);
    const std::string victim = path("victim.txt");
    writeText(victim, "not yours");
    const std::string target = path("linked.tvxz");
    ASSERT_TRUE(QFile::link(QString::fromStdString(victim), QString::fromStdString(target + "_saving")));

    ASSERT_TRUE(project->save(target, SaveMode::SaveCopy).success());
    EXPECT_EQ(contentOf(victim), QByteArray("not yours"));
    EXPECT_FALSE(scoreEntry(target, tes::engraving::TvxIoMode::Zip).empty());
    EXPECT_FALSE(QFileInfo(QString::fromStdString(target + "_saving")).isSymLink());
}

// A one-file save makes its temporary itself: whatever already bears a temporary's name (the
// user's own file, one that cannot be written, a folder) is kept as it was, the save still
// replaces the score in one step, and nothing of the save is left beside it, done or failed.
TEST_F(NotationProjectSaveTests, a_file_save_keeps_what_already_bears_its_temporary_name)
{
    enum class InTheWay { File, ReadOnlyFile, Folder, FileAndNextName };
    struct Case {
        InTheWay inTheWay;
        const char* label;
    };
    const Case cases[] = {
        { InTheWay::File, "the user's own file" },
        { InTheWay::ReadOnlyFile, "a file that cannot be written" },
        { InTheWay::Folder, "a folder with a file" },
        { InTheWay::FileAndNextName, "the user's files at the temporary's name and at the next one" },
    };
    auto project = piano();
    ASSERT_TRUE(project);
    for (const char* suffix : { "tvxz", "tvxs" }) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(suffix) + ": " + c.label);
            const QString parent = m_dir.filePath(QString("in-the-way-%1-%2").arg(suffix).arg(int(c.inTheWay)));
            ASSERT_TRUE(QDir().mkpath(parent));
            const QString target = parent + "/Song." + suffix;
            writeText(target.toStdString(), "old score");
            const QString saving = target + "_saving";
            switch (c.inTheWay) {
            case InTheWay::File:
                writeText(saving.toStdString(), "mine");
                break;
            case InTheWay::ReadOnlyFile:
                writeText(saving.toStdString(), "mine");
                ASSERT_TRUE(QFile::setPermissions(saving, QFile::ReadOwner));
                break;
            case InTheWay::Folder:
                ASSERT_TRUE(QDir().mkpath(saving));
                writeText((saving + "/notes.txt").toStdString(), "mine");
                break;
            case InTheWay::FileAndNextName:
                writeText(saving.toStdString(), "mine");
                writeText((saving + "-1").toStdString(), "mine too");
                break;
            }
            const QDir::Filters all = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
            const QStringList before = QDir(parent).entryList({ "Song*" }, all, QDir::Name);

            const Ret saved = project->save(target.toStdString(), SaveMode::SaveCopy);
            ASSERT_TRUE(saved.success()) << saved.toString();
            const tes::engraving::TvxIoMode mode = QString(suffix) == "tvxz" ? tes::engraving::TvxIoMode::Zip
                                                   : tes::engraving::TvxIoMode::XmlFile;
            EXPECT_FALSE(scoreEntry(target.toStdString(), mode).empty());
            EXPECT_EQ(QDir(parent).entryList({ "Song*" }, all, QDir::Name), before);
            if (c.inTheWay == InTheWay::Folder) {
                EXPECT_EQ(contentOf((saving + "/notes.txt").toStdString()), QByteArray("mine"));
            } else {
                QFile::setPermissions(saving, QFile::ReadOwner | QFile::WriteOwner);
                EXPECT_EQ(contentOf(saving.toStdString()), QByteArray("mine"));
            }
            if (c.inTheWay == InTheWay::FileAndNextName) {
                EXPECT_EQ(contentOf((saving + "-1").toStdString()), QByteArray("mine too"));
            }
        }

        {
            // The last step fails (a folder holds the score's name): the temporary it made goes,
            // the user's file at the temporary's name stays.
            SCOPED_TRACE(std::string(suffix) + ": the score's name taken by a folder");
            const QString target = m_dir.filePath(QString("Taken.%1").arg(suffix));
            ASSERT_TRUE(QDir().mkpath(target + "/inside"));
            writeText((target + "_saving").toStdString(), "mine");
            EXPECT_FALSE(project->save(target.toStdString(), SaveMode::SaveCopy).success());
            EXPECT_TRUE(QFileInfo(target + "/inside").isDir());
            EXPECT_EQ(contentOf((target + "_saving").toStdString()), QByteArray("mine"));
            EXPECT_FALSE(QFileInfo::exists(target + "_saving-1"));
        }
        {
            // Every name a temporary may take is someone's: refused, naming the first, the score
            // as it was.
            SCOPED_TRACE(std::string(suffix) + ": every temporary name taken");
            const QString parent = m_dir.filePath(QString("all-taken-%1").arg(suffix));
            ASSERT_TRUE(QDir().mkpath(parent));
            const QString target = parent + "/Song." + suffix;
            writeText(target.toStdString(), "old score");
            writeText((target + "_saving").toStdString(), "mine");
            for (int n = 1; n < 100; ++n) {
                writeText((target + "_saving-" + QString::number(n)).toStdString(), "mine");
            }
            const Ret saved = project->save(target.toStdString(), SaveMode::SaveCopy);
            EXPECT_EQ(saved.code(), int(io::Err::FileAlreadyExists));
            EXPECT_NE(saved.text().find((target + "_saving").toStdString()), std::string::npos) << saved.text();
            EXPECT_EQ(contentOf(target.toStdString()), QByteArray("old score"));
            EXPECT_EQ(QDir(parent).entryList({ "Song*" }, QDir::Files | QDir::Hidden).size(), 101);
        }
    }
}

TEST_F(NotationProjectSaveTests, a_save_keeps_the_permissions_of_the_file_it_replaces)
{
    auto project = piano();
    ASSERT_TRUE(project);
    const QString target = m_dir.filePath("private.tvxz");
    writeText(target.toStdString(), "old");
    const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;
    ASSERT_TRUE(QFile::setPermissions(target, ownerOnly));

    ASSERT_TRUE(project->save(target.toStdString(), SaveMode::Save).success());
    EXPECT_EQ(QFile::permissions(target) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
}

TEST_F(NotationProjectSaveTests, a_folder_save_replaces_the_score_files_and_keeps_other_entries)
{
    auto project = piano();
    ASSERT_TRUE(project);
    const QString folder = m_dir.filePath("Song");
    ASSERT_TRUE(QDir().mkpath(folder + "/takes"));
    writeText((folder + "/Song.tvxx").toStdString(), "old score");
    writeText((folder + "/notes.txt").toStdString(), "mine");
    writeText((folder + "/takes/a.wav").toStdString(), "take");
    ASSERT_TRUE(QFile::link("notes.txt", folder + "/notes.lnk"));
    // Parts of the old score that the new one no longer has.
    ASSERT_TRUE(QDir().mkpath(folder + "/Excerpts/0_Gone"));
    writeText((folder + "/Excerpts/0_Gone/0_Gone.tvxx").toStdString(), "<tessiva/>");

    ASSERT_TRUE(project->save((folder + "/Song.tvxx").toStdString(), SaveMode::Save).success());
    EXPECT_NE(contentOf((folder + "/Song.tvxx").toStdString()), QByteArray("old score"));
    EXPECT_EQ(contentOf((folder + "/notes.txt").toStdString()), QByteArray("mine"));
    EXPECT_EQ(contentOf((folder + "/takes/a.wav").toStdString()), QByteArray("take"));
    EXPECT_EQ(QFileInfo(folder + "/notes.lnk").symLinkTarget(), QFileInfo(folder + "/notes.txt").absoluteFilePath());
    EXPECT_FALSE(QFileInfo::exists(folder + "/Excerpts"));
    EXPECT_FALSE(QFileInfo::exists(folder + "_saving"));
    EXPECT_FALSE(QFileInfo::exists(folder + "_replaced"));
    EXPECT_FALSE(QFileInfo::exists(folder + "/" + tes::engraving::kTessivaDirSaveMark));
}

// A folder score is read as a container is: only regular files inside its folder, never through
// a link or from a pipe, and of its pictures only those its images show, within the caps.
TEST_F(NotationProjectSaveTests, a_folder_score_reads_only_its_own_regular_files_and_the_pictures_it_shows)
{
    const QString parent = m_dir.filePath("pictures");
    const QString folder = parent + "/Song";
    const std::string scorePath = (folder + "/Song.tvxx").toStdString();
    auto original = piano();
    ASSERT_TRUE(original);
    ASSERT_TRUE(original->save(scorePath, SaveMode::SaveAs).success());
    const double spatium = loaded(scorePath)->masterNotation()->masterScore()->style().value(
        tes::engraving::Sid::spatium).value<double>();

    // Pictures named as the store names them: by the digest of their bytes.
    const auto pictureName = npstPictureName;
    const QByteArray png = npstPng(2, Qt::red);
    const QByteArray shown = pictureName(png);
    const QByteArray tooLarge(100 * 1024, 'b');
    const QByteArray tooLargeName = pictureName(tooLarge);
    const QByteArray outsidePicture(40, 'o');
    const QByteArray linkedName = pictureName(outsidePicture);
    ASSERT_TRUE(QDir().mkpath(folder + "/Pictures"));
    writeText((folder + "/Pictures/" + shown).toStdString(), png);
    writeText((folder + "/Pictures/" + tooLargeName).toStdString(), tooLarge);
    writeText((folder + "/Pictures/unshown.png").toStdString(), QByteArray(100 * 1024, 'u'));

    // Links to files outside: a style, a picture; a pipe where the chord list would be.
    ASSERT_TRUE(QDir().mkpath(parent + "/outside"));
    writeText((parent + "/outside/style.ksy").toStdString(),
              "<tessiva version=\"4.70\"><Style><spatium>3.1</spatium></Style></tessiva>");
    writeText((parent + "/outside/picture.png").toStdString(), outsidePicture);
    ASSERT_TRUE(QFile::remove(folder + "/score_style.ksy"));
    ASSERT_TRUE(QFile::link(parent + "/outside/style.ksy", folder + "/score_style.ksy"));
    ASSERT_TRUE(QFile::link(parent + "/outside/picture.png", folder + "/Pictures/" + linkedName));
    ASSERT_EQ(::mkfifo((folder + "/chordlist.xml").toLocal8Bit().constData(), 0600), 0);

    QByteArray text = contentOf(scorePath);
    const qsizetype measure = text.indexOf("<Measure>");
    ASSERT_GE(measure, 0);
    text.insert(measure + 9, "<Image><path>" + shown + "</path></Image><Image><path>" + tooLargeName
                + "</path></Image><Image><path>" + linkedName + "</path></Image>");
    writeText(scorePath, text);

    const tes::engraving::TvxReader::Limits defaults = tes::engraving::TvxReader::defaultLimits();
    tes::engraving::TvxReader::Limits limits = defaults;
    limits.maxEntrySize = 64 * 1024;
    tes::engraving::TvxReader::setDefaultLimits(limits);
    NpstWarnings log;
    auto project = newProject();
    const Ret ret = project->load(scorePath);
    tes::engraving::TvxReader::setDefaultLimits(defaults);
    ASSERT_TRUE(ret.success()) << ret.toString();

    using tes::engraving::imageStore;
    EXPECT_NE(imageStore.getImage(String::fromUtf8(shown.constData())), nullptr);
    EXPECT_EQ(imageStore.getImage(String::fromUtf8(tooLargeName.constData())), nullptr);
    EXPECT_NE(log.errors.find("entry too large to read: Pictures/" + tooLargeName.toStdString()), std::string::npos)
        << log.errors;
    EXPECT_EQ(imageStore.getImage(String::fromUtf8(linkedName.constData())), nullptr);
    EXPECT_EQ(log.errors.find("unshown.png"), std::string::npos) << log.errors;
    EXPECT_DOUBLE_EQ(project->masterNotation()->masterScore()->style().value(tes::engraving::Sid::spatium).value<double>(),
                     spatium);
}

namespace {
// What a kill leaves of a folder score: the folders of its name and its temporaries, copied as
// they are at this moment (links as links).
void npstSnapshot(const QString& parent, const QString& name, const QString& to)
{
    QDir().mkpath(to);
    for (const QString& entry : QDir(parent).entryList({ name + "*" }, QDir::AllEntries | QDir::Hidden | QDir::System
                                                       | QDir::NoDotAndDotDot)) {
        std::error_code ec;
        std::filesystem::copy((parent + "/" + entry).toStdString(), (to + "/" + entry).toStdString(),
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::copy_symlinks, ec);
    }
}

QString npstTitleOf(const std::shared_ptr<NotationProject>& project)
{
    return project ? project->masterNotation()->masterScore()->metaTag(u"workTitle").toQString() : QString();
}
}

// A kill at any step of a folder save leaves under the score's name the old score or the new one,
// with the user's own files; the next open reads it and the next save clears what was left.
TEST_F(NotationProjectSaveTests, a_kill_at_any_step_of_a_folder_save_leaves_the_old_or_the_new_score)
{
    struct Case {
        bool withoutExchange;
        std::vector<std::string> steps;
        const char* label;
    };
    const Case cases[] = {
        { false, { "new folder written", "own files carried over", "old folder marked", "folders exchanged",
                   "old folder removed" }, "folders exchanged in one step" },
        { true, { "new folder written", "own files carried over", "old folder marked", "old folder moved aside",
                  "new folder moved in", "old folder removed" }, "file system without an exchange: two renames" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const QString parent = m_dir.filePath(c.withoutExchange ? "renames" : "exchange");
        const QString folder = parent + "/Song";
        const std::string scorePath = (folder + "/Song.tvxx").toStdString();
        auto project = savedAsOld(scorePath);
        ASSERT_TRUE(project);
        MasterScore* score = project->masterNotation()->masterScore();
        writeText((folder + "/notes.txt").toStdString(), "mine");
        score->setMetaTag(u"workTitle", u"New");

        std::vector<std::pair<std::string, QString> > snapshots;
        FolderScoreReplacer::TestHooks hooks;
        hooks.withoutExchange = c.withoutExchange;
        hooks.onStep = [&](const std::string& step) {
            const QString to = m_dir.filePath(QString("snap-%1-%2").arg(c.withoutExchange).arg(snapshots.size()));
            npstSnapshot(parent, "Song", to);
            snapshots.emplace_back(step, to);
        };
        FolderScoreReplacer::setTestHooks(hooks);
        const Ret saved = project->save(scorePath, SaveMode::Save);
        FolderScoreReplacer::setTestHooks({});
        ASSERT_TRUE(saved.success()) << saved.toString();
        EXPECT_EQ(npstTitleOf(loaded(scorePath)), "New");
        EXPECT_FALSE(QFileInfo::exists(folder + "/" + tes::engraving::kTessivaDirSaveMark));

        std::vector<std::string> steps;
        bool sawNew = false;
        for (const auto& [step, snap] : snapshots) {
            SCOPED_TRACE("killed after: " + step);
            steps.push_back(step);
            const std::string snapScore = (snap + "/Song/Song.tvxx").toStdString();

            // The next open: the old score or the new one, with the user's file.
            auto reopened = loaded(snapScore);
            ASSERT_TRUE(reopened);
            const QString title = npstTitleOf(reopened);
            EXPECT_TRUE(title == "Old" || title == "New") << title.toStdString();
            EXPECT_FALSE(sawNew && title == "Old");   // never back to the old once the new was in
            sawNew = sawNew || title == "New";
            EXPECT_EQ(contentOf((snap + "/Song/notes.txt").toStdString()), QByteArray("mine"));

            // The next save: done, nothing left beside nor the save's mark inside.
            const Ret again = reopened->save(snapScore, SaveMode::Save);
            ASSERT_TRUE(again.success()) << again.toString();
            EXPECT_FALSE(QFileInfo::exists(snap + "/Song_saving"));
            EXPECT_FALSE(QFileInfo::exists(snap + "/Song_replaced"));
            EXPECT_FALSE(QFileInfo::exists(snap + "/Song/" + tes::engraving::kTessivaDirSaveMark));
            EXPECT_EQ(npstTitleOf(loaded(snapScore)), title);
            EXPECT_EQ(contentOf((snap + "/Song/notes.txt").toStdString()), QByteArray("mine"));
        }
        EXPECT_EQ(steps, c.steps);
        EXPECT_TRUE(sawNew);
    }
}

// A save the system refuses, as on a full disk, says the system's reason and names the score, in
// every form ("[407] Unknown error" and, for a folder, "[1]" with no text before), and the old
// score stays as it was with nothing left beside it. Refused are the score's bytes (a file size
// limit, which the system treats as it treats a full disk), or the temporary the save begins with
// (a name that leaves no room for the temporary's suffix).
TEST_F(NotationProjectSaveTests, a_save_the_system_refuses_names_the_score_and_says_why)
{
    const std::string longName(250, 'n');
    struct Case {
        std::string score;
        int code;
        int reason;   // EFBIG: under the file size limit
    };
    const Case cases[] = {
        { "z/Song.tvxz", 407, EFBIG },
        { "s/Song.tvxs", 407, EFBIG },
        { "d/Song/Song.tvxx", int(Ret::UnknownError), EFBIG },
        { "lz/" + longName + ".tvxz", 407, ENAMETOOLONG },
        { "ls/" + longName + ".tvxs", 407, ENAMETOOLONG },
        { "ld/" + longName + "/" + longName + ".tvxx", 408, ENAMETOOLONG },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score.substr(0, 24));
        const std::string scorePath = path(QString::fromStdString(c.score));
        const QFileInfo score(QString::fromStdString(scorePath));
        const bool folder = score.suffix() == "tvxx";
        const QString container = folder ? score.path() : score.filePath();
        ASSERT_TRUE(QDir().mkpath(QFileInfo(container).path()));
        // Made under a short name, since a save to the long one cannot be, and then moved there.
        const QString oldContainer = QFileInfo(container).path() + (folder ? "/Old" : "/Old." + score.suffix());
        auto old = savedAsOld(folder ? (oldContainer + "/Old.tvxx").toStdString() : oldContainer.toStdString());
        ASSERT_TRUE(old);
        if (folder) {
            ASSERT_TRUE(QFile::rename(oldContainer + "/Old.tvxx", oldContainer + "/" + score.fileName()));
        }
        ASSERT_TRUE(QFile::rename(oldContainer, container));
        auto project = loaded(scorePath);
        ASSERT_TRUE(project);
        project->masterNotation()->masterScore()->setMetaTag(u"workTitle", u"New");

        Ret saved;
        if (c.reason == EFBIG) {
            // The score's files are larger than this: every one of them is refused.
            const orva::testing::FileSizeLimit full(1000);
            saved = project->save(scorePath, SaveMode::Save);
        } else {
            saved = project->save(scorePath, SaveMode::Save);
        }
        EXPECT_EQ(saved.code(), c.code);
        EXPECT_EQ(saved.text(), "File “" + scorePath + "” could not be saved: " + std::strerror(c.reason));
        EXPECT_EQ(npstTitleOf(loaded(scorePath)), "Old");
        EXPECT_EQ(QDir(QFileInfo(container).path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                              | QDir::NoDotAndDotDot),
                  QStringList { QFileInfo(container).fileName() });
    }
}

// What a stopped save of this or an earlier version left beside a folder score: the next open
// reads the old score, the next save succeeds and clears it, and nothing outside is touched.
// What no save made (the user's own folders or files at those names) is kept and the save is
// refused with the path, the score as it was.
TEST_F(NotationProjectSaveTests, a_folder_save_clears_only_what_a_stopped_save_left)
{
    enum class Left { HalfWritten, Empty, LinkAtTemporary, FolderAside, EntriesAside, UserFolders, UserFile };
    struct Case {
        Left left;
        const char* inTheWay;   // kept, and named by the refusal; null when the save clears all
        const char* label;
    };
    const Case cases[] = {
        { Left::HalfWritten, nullptr, "a marked temporary folder without its manifest" },
        { Left::Empty, nullptr, "an empty temporary folder (stopped before it was marked)" },
        { Left::LinkAtTemporary, nullptr, "a link at the temporary's name" },
        { Left::FolderAside, nullptr, "the old folder aside and the name missing" },
        { Left::EntriesAside, nullptr, "the old entries aside and the score file missing (earlier version)" },
        { Left::UserFolders, "Song_saving", "the user's own folders at both names" },
        { Left::UserFile, "Song_saving", "the user's own file at the temporary's name" },
    };
    const QString mark = QString::fromLatin1(tes::engraving::kTessivaDirSaveMark);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const QString parent = m_dir.filePath(QString("left-%1").arg(int(c.left)));
        const QString folder = parent + "/Song";
        const std::string scorePath = (folder + "/Song.tvxx").toStdString();
        auto project = savedAsOld(scorePath);
        ASSERT_TRUE(project);
        MasterScore* score = project->masterNotation()->masterScore();
        const QString victim = parent + "/outside/keep.txt";
        ASSERT_TRUE(QDir().mkpath(parent + "/outside"));
        writeText(victim.toStdString(), "keep");

        switch (c.left) {
        case Left::HalfWritten:
            ASSERT_TRUE(QDir().mkpath(folder + "_saving/Excerpts"));
            writeText((folder + "_saving/" + mark).toStdString(), "");
            writeText((folder + "_saving/Song.tvxx").toStdString(), "<tessiva version=\"4.70\"><Sco");
            break;
        case Left::Empty:
            ASSERT_TRUE(QDir().mkpath(folder + "_saving"));
            break;
        case Left::LinkAtTemporary:
            ASSERT_TRUE(QFile::link(parent + "/outside", folder + "_saving"));
            break;
        case Left::FolderAside:
            // As this version leaves it: both folders marked before the kill.
            writeText((folder + "/" + mark).toStdString(), "");
            ASSERT_TRUE(QDir().rename(folder, folder + "_replaced"));
            npstSnapshot(folder + "_replaced", "", folder + "_saving");
            break;
        case Left::EntriesAside:
            ASSERT_TRUE(QDir().mkpath(folder + "_replaced"));
            ASSERT_TRUE(QDir().rename(folder + "/Song.tvxx", folder + "_replaced/Song.tvxx"));
            ASSERT_TRUE(QDir().rename(folder + "/score_style.ksy", folder + "_replaced/score_style.ksy"));
            writeText((folder + "/score_style.ksy").toStdString(), "<tessiva version=\"4.70\"><Style/></tessiva>");
            break;
        case Left::UserFolders:
            ASSERT_TRUE(QDir().mkpath(folder + "_saving"));
            ASSERT_TRUE(QDir().mkpath(folder + "_replaced"));
            writeText((folder + "_saving/notes.txt").toStdString(), "notes");
            writeText((folder + "_replaced/mix.txt").toStdString(), "mix");
            break;
        case Left::UserFile:
            writeText((folder + "_saving").toStdString(), "mine");
            break;
        }

        auto reopened = loaded(scorePath);
        ASSERT_TRUE(reopened);
        EXPECT_EQ(npstTitleOf(reopened), "Old");

        score->setMetaTag(u"workTitle", u"New");
        const Ret saved = project->save(scorePath, SaveMode::Save);
        EXPECT_EQ(contentOf(victim.toStdString()), QByteArray("keep"));
        EXPECT_FALSE(QFileInfo::exists(folder + "/" + mark));
        if (!c.inTheWay) {
            ASSERT_TRUE(saved.success()) << saved.toString();
            EXPECT_EQ(npstTitleOf(loaded(scorePath)), "New");
            EXPECT_FALSE(QFileInfo::exists(folder + "_saving"));
            EXPECT_FALSE(QFileInfo::exists(folder + "_replaced"));
            continue;
        }

        EXPECT_EQ(saved.code(), int(io::Err::FileAlreadyExists));
        EXPECT_NE(saved.text().find((parent + "/" + c.inTheWay).toStdString()), std::string::npos) << saved.text();
        EXPECT_EQ(npstTitleOf(loaded(scorePath)), "Old");
        if (c.left == Left::UserFolders) {
            EXPECT_EQ(contentOf((folder + "_saving/notes.txt").toStdString()), QByteArray("notes"));
            EXPECT_EQ(contentOf((folder + "_replaced/mix.txt").toStdString()), QByteArray("mix"));
        } else {
            EXPECT_EQ(contentOf((folder + "_saving").toStdString()), QByteArray("mine"));
        }
    }
}

// A score opened through a link is saved to the file the link leads to, in one step as any save,
// and the link stays a link (a relative one, a chain, one to a file not made yet, a linked
// folder). A folder score's own score file is not saved through a link: the folder would no
// longer open, as its files are read only as files of the folder; the save is refused.
TEST_F(NotationProjectSaveTests, a_save_through_a_link_writes_the_file_it_leads_to_and_keeps_the_link)
{
    enum class Link { Absolute, RelativeChain, ToNoFileYet, Folder, FolderScoreFile, Circle };
    struct Case {
        Link link;
        QString file;   // the score as the link leads to it, in "store"
        const char* label;
    };
    const Case cases[] = {
        { Link::Absolute, "Song.tvxz", "ZIP container, absolute link" },
        { Link::RelativeChain, "Song.tvxs", "single file, chain of two relative links" },
        { Link::ToNoFileYet, "Song.tvxz", "ZIP container, link to a file not made yet" },
        { Link::Folder, "Song/Song.tvxx", "folder score whose folder is a link" },
        { Link::FolderScoreFile, "Song/Song.tvxx", "folder score whose score file is a link (refused)" },
        { Link::Circle, "Song.tvxz", "links that lead round in a circle (refused)" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const QString parent = m_dir.filePath(QString("linked-%1").arg(int(c.link)));
        const QString store = parent + "/store";
        const QString stored = store + "/" + c.file;
        ASSERT_TRUE(QDir().mkpath(QFileInfo(stored).absolutePath()));
        ASSERT_TRUE(QDir().mkpath(parent + "/work"));
        if (c.link != Link::ToNoFileYet && c.link != Link::Circle) {
            ASSERT_TRUE(savedAsOld(stored.toStdString()));
        }

        // What the user opens and saves, and the link as it was made.
        QString opened = parent + "/work/" + QFileInfo(c.file).fileName();
        QString linkPath = opened;
        QString linkText = stored;
        switch (c.link) {
        case Link::Absolute:
        case Link::ToNoFileYet:
            break;
        case Link::RelativeChain:
            ASSERT_TRUE(QFile::link("../store/" + c.file, parent + "/work/middle.tvxs"));
            linkText = "middle.tvxs";
            break;
        case Link::Folder:
            opened = parent + "/work/Song/Song.tvxx";
            linkPath = parent + "/work/Song";
            linkText = store + "/Song";
            break;
        case Link::Circle:
            ASSERT_TRUE(QFile::link(opened, parent + "/work/Other.tvxz"));
            linkText = parent + "/work/Other.tvxz";
            break;
        case Link::FolderScoreFile:
            opened = parent + "/work/Song/Song.tvxx";
            ASSERT_TRUE(savedAsOld(opened.toStdString()));
            ASSERT_TRUE(QFile::remove(opened));
            linkPath = opened;
            break;
        }
        ASSERT_TRUE(QFile::link(linkText, linkPath));

        auto project = piano();
        ASSERT_TRUE(project);
        project->masterNotation()->masterScore()->setMetaTag(u"workTitle", u"New");
        const Ret saved = project->save(opened.toStdString(), SaveMode::SaveAs);

        std::error_code ec;
        EXPECT_EQ(std::filesystem::read_symlink(linkPath.toStdString(), ec).string(), linkText.toStdString());
        for (const QString& beside : { store, parent + "/work" }) {
            EXPECT_TRUE(QDir(beside).entryList({ "*_saving", "*_replaced" }, QDir::AllEntries | QDir::Hidden | QDir::System)
                        .isEmpty()) << beside.toStdString();
        }
        if (c.link == Link::FolderScoreFile || c.link == Link::Circle) {
            EXPECT_EQ(saved.code(), int(io::Err::FileWriteError));
            EXPECT_NE(saved.text().find(opened.toStdString()), std::string::npos) << saved.text();
            if (c.link == Link::FolderScoreFile) {
                EXPECT_EQ(npstTitleOf(loaded(stored.toStdString())), "Old");
            }
            continue;
        }
        ASSERT_TRUE(saved.success()) << saved.toString();
        EXPECT_TRUE(QFileInfo(stored).isFile());
        EXPECT_EQ(npstTitleOf(loaded(stored.toStdString())), "New");
        EXPECT_EQ(npstTitleOf(loaded(opened.toStdString())), "New");
    }
}

TEST_F(NotationProjectSaveTests, partial_saves_refuse_what_names_nothing)
{
    auto project = piano();
    ASSERT_TRUE(project);
    MasterScore* score = project->masterNotation()->masterScore();
    const int pages = int(score->npages());

    EXPECT_EQ(project->savePage(path("page.tvxz"), -1).code(), 1000);
    EXPECT_EQ(project->savePage(path("page.tvxz"), pages).code(), 1000);
    EXPECT_EQ(project->savePage(project->path(), 0).code(), 1000);

    NpstSaves saves;
    project->saveComplited().onReceive(&saves, [&saves](const io::path_t& p, SaveMode m) { saves.received.emplace_back(p, m); });
    const Ret page = project->savePage(path("page.tvxz"), 0);
    ASSERT_TRUE(page.success()) << page.toString();
    ASSERT_EQ(saves.received.size(), 1u);
    EXPECT_EQ(saves.received[0].second, SaveMode::SavePage);
    EXPECT_FALSE(scoreEntry(path("page.tvxz"), tes::engraving::TvxIoMode::Zip).empty());

    const Ret selection = project->save(path("selection.tvxz"), SaveMode::SaveSelection);
    EXPECT_EQ(selection.code(), 1051);
    EXPECT_EQ(selection.text(), "The selection is empty");
}

namespace {
// Per staff, the measures and the pitches of their chords in time order ("-" for a rest): the
// music a partial save must keep.
std::string npstMusic(const MasterScore* score)
{
    using namespace tes::engraving;
    std::string out;
    for (staff_idx_t st = 0; st < score->nstaves(); ++st) {
        out += "staff " + std::to_string(st) + ":";
        for (const Measure* m = score->firstMeasure(); m; m = m->nextMeasure()) {
            out += " |";
            for (const Segment* s = m->first(SegmentType::ChordRest); s; s = s->next(SegmentType::ChordRest)) {
                const EngravingItem* e = s->element(st * kVoices);
                if (e && e->isChord()) {
                    for (const Note* n : static_cast<const Chord*>(e)->notes()) {
                        out += " " + std::to_string(n->pitch());
                    }
                } else if (e) {
                    out += " -";
                }
            }
        }
        out += "\n";
    }
    return out;
}
}

TEST_F(NotationProjectSaveTests, a_saved_selection_and_a_saved_page_read_back_with_their_music)
{
    using namespace tes::engraving;
    auto project = piano();
    ASSERT_TRUE(project);
    MasterScore* score = project->masterNotation()->masterScore();
    Measure* first = score->firstMeasure();
    ASSERT_TRUE(first && first->nextMeasure());

    // The first two measures of the upper staff, as a selection of measures makes them.
    score->selection().setRange(first->first(SegmentType::ChordRest), first->nextMeasure()->last(), 0, 1);
    const Ret selection = project->save(path("selection.tvxz"), SaveMode::SaveSelection);
    ASSERT_TRUE(selection.success()) << selection.toString();
    auto selected = loaded(path("selection.tvxz"));
    ASSERT_TRUE(selected);
    EXPECT_EQ(npstMusic(selected->masterNotation()->masterScore()), "staff 0: | 60 64 67 72 | 61 65 68 73\n");

    // A page holds every staff of its measures.
    ASSERT_TRUE(project->savePage(path("page.tvxz"), 0).success());
    auto page = loaded(path("page.tvxz"));
    ASSERT_TRUE(page);
    EXPECT_EQ(npstMusic(page->masterNotation()->masterScore()), npstMusic(score));
}

TEST_F(NotationProjectSaveTests, a_project_is_written_whole_into_a_device)
{
    auto project = piano();
    ASSERT_TRUE(project);

    QBuffer device;
    ASSERT_TRUE(device.open(QIODevice::WriteOnly));
    ASSERT_TRUE(project->writeToDevice(&device).success());
    device.close();

    io::Buffer bytes(reinterpret_cast<const uint8_t*>(device.data().constData()), size_t(device.data().size()));
    tes::engraving::TvxReader::Params params;
    params.device = &bytes;
    params.filePath = "device.tvxz";
    params.mode = tes::engraving::TvxIoMode::Zip;
    tes::engraving::TvxReader reader(params);
    ASSERT_TRUE(reader.open().success());
    EXPECT_FALSE(reader.readScoreFile().empty());
    EXPECT_FALSE(reader.readAudioSettingsJsonFile().empty());
    EXPECT_FALSE(reader.readViewSettingsJsonFile().empty());
    EXPECT_TRUE(reader.readThumbnailFile().empty());

    QBuffer unused;
    unused.open(QIODevice::WriteOnly);
    EXPECT_EQ(newProject()->writeToDevice(&unused).code(), 1000);
}

// What each notation of a project shows and plays (view mode, mute and solo) is kept in the
// container beside the score and comes back when the saved file is opened again.
TEST_F(NotationProjectSaveTests, the_view_and_solo_mute_states_of_every_notation_survive_a_save)
{
    using tes::engraving::LayoutMode;
    using SoloMute = tes::notation::INotationSoloMuteState::SoloMuteState;

    auto project = loaded(kNpstData + "duo.tvxs");
    ASSERT_TRUE(project);
    auto master = project->masterNotation();
    ASSERT_EQ(master->excerpts().size(), 2u);
    const std::vector<tes::engraving::Part*>& parts = master->masterScore()->parts();
    ASSERT_EQ(parts.size(), 2u);
    const tes::engraving::InstrumentTrackId flute = *parts[0]->instrumentTrackIdSet().begin();
    const tes::engraving::InstrumentTrackId oboe = *parts[1]->instrumentTrackIdSet().begin();

    master->notation()->viewState()->setViewMode(LayoutMode::LINE);
    master->excerpts()[0]->notation()->viewState()->setViewMode(LayoutMode::SYSTEM);
    // The master's states travel with the tracks' sound set-up.
    audio::AudioSourceParams sound;
    sound.resourceMeta.id = "flute-sound";
    project->audioSettings()->setTrackInputParams(flute, sound);
    master->notation()->soloMuteState()->setTrackSoloMuteState(flute, SoloMute { true, false });
    master->excerpts()[1]->notation()->soloMuteState()->setTrackSoloMuteState(oboe, SoloMute { false, true });

    const std::string saved = path("duo.tvxz");
    const Ret ret = project->save(saved, SaveMode::SaveAs);
    ASSERT_TRUE(ret.success()) << ret.toString();

    auto reopened = loaded(saved);
    ASSERT_TRUE(reopened);
    auto again = reopened->masterNotation();
    ASSERT_EQ(again->excerpts().size(), 2u);
    EXPECT_EQ(again->notation()->viewState()->viewMode(), LayoutMode::LINE);
    EXPECT_EQ(again->excerpts()[0]->notation()->viewState()->viewMode(), LayoutMode::SYSTEM);
    EXPECT_EQ(again->excerpts()[1]->notation()->viewState()->viewMode(), LayoutMode::PAGE);
    EXPECT_EQ(again->notation()->soloMuteState()->trackSoloMuteState(flute), (SoloMute { true, false }));
    EXPECT_EQ(again->excerpts()[1]->notation()->soloMuteState()->trackSoloMuteState(oboe), (SoloMute { false, true }));
    EXPECT_EQ(reopened->audioSettings()->trackInputParams(flute).resourceMeta.id, "flute-sound");
}

TEST_F(NotationProjectSaveTests, a_template_becomes_an_untitled_unsaved_score)
{
    struct Case {
        QString title;
        QString composer;
        QString expectedTitle;
        QString expectedComposer;
        const char* label;
    };
    const Case cases[] = {
        { "My Piece", "", "My Piece", "A. Composer", "the template's composer stays" },
        { "", "Me", "Project Piece", "Me", "the template's title stays" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto project = newProject();
        ProjectCreateOptions options;
        options.title = c.title;
        options.composer = c.composer;
        options.templatePath = kNpstData + "piano.tvxs";
        const Ret ret = project->createNew(options);
        ASSERT_TRUE(ret.success()) << ret.toString();

        MasterScore* score = project->masterNotation()->masterScore();
        EXPECT_EQ(score->metaTag(u"workTitle").toQString(), c.expectedTitle);
        EXPECT_EQ(score->metaTag(u"composer").toQString(), c.expectedComposer);
        EXPECT_EQ(score->metaTag(u"creationDate").toQString(), QDate::currentDate().toString(Qt::ISODate));
        EXPECT_EQ(project->path(), io::path_t(c.title.isEmpty() ? NotationProject::scoreDefaultTitle() : c.title));
        EXPECT_TRUE(project->isNewlyCreated());
        EXPECT_FALSE(project->needSave().val);
    }

    auto missing = newProject();
    ProjectCreateOptions options;
    options.templatePath = kNpstData + "missing.tvxs";
    EXPECT_FALSE(missing->createNew(options).success());
}

TEST_F(NotationProjectSaveTests, a_project_from_options_is_titled_before_the_score_is_set_up_and_keeps_its_new_date)
{
    auto project = newProject();
    ProjectCreateOptions options;
    options.subtitle = "Sub";
    const Ret ret = project->createNew(options);

    // Whatever the score set-up answers, the path is already the default title; the score
    // (once the set-up hands it to the master notation) has the title texts. The project
    // dates only scores made from a template: this one keeps the date it was made with.
    EXPECT_EQ(project->path(), io::path_t(NotationProject::scoreDefaultTitle()));
    if (MasterScore* score = project->masterNotation()->masterScore()) {
        EXPECT_EQ(score->metaTag(u"subtitle"), String(u"Sub"));
        EXPECT_TRUE(score->metaTag(u"workTitle").empty());
        EXPECT_EQ(score->metaTag(u"creationDate").toQString(), QDate::currentDate().toString(Qt::ISODate));
    }
    EXPECT_EQ(project->isNewlyCreated(), ret.success());
    EXPECT_EQ(project->needSave().val, ret.success());
}

TEST_F(NotationProjectSaveTests, a_corrupted_score_cannot_be_saved_and_tells_whether_it_was_so_when_opened)
{
    // Corrupted after opening: one chord of the first measure shortened in memory.
    auto clean = piano();
    ASSERT_TRUE(clean);
    EXPECT_TRUE(clean->canSave().success());
    MasterScore* score = clean->masterNotation()->masterScore();
    tes::engraving::ChordRest* cr = score->firstMeasure()->first(tes::engraving::SegmentType::ChordRest)->cr(0);
    ASSERT_NE(cr, nullptr);
    cr->setTicks(tes::engraving::Fraction(1, 8));
    const Ret afterEdit = clean->canSave();
    EXPECT_EQ(afterEdit.code(), int(Err::CorruptionError));
    EXPECT_FALSE(afterEdit.text().empty());

    // Corrupted in the file: the first measure holds a fifth quarter.
    QByteArray text = contentOf(kNpstData + "piano.tvxs");
    const QByteArray lastQuarter = "<Chord><durationType>quarter</durationType><Note><pitch>72</pitch></Note></Chord>";
    const qsizetype at = text.indexOf(lastQuarter);
    ASSERT_GE(at, 0);
    text.insert(at, lastQuarter);
    const std::string damaged = path("damaged.tvxs");
    writeText(damaged, text);
    auto project = newProject();
    OpenParams params;
    params.forceLoad = true;
    ASSERT_TRUE(project->load(damaged, params).success());
    EXPECT_EQ(project->canSave().code(), int(Err::CorruptionUponOpenningError));
}

namespace {
// The small scores of every format version the broken files below are made from.
QByteArray npstHostileBase(const std::string& version)
{
    QFile f(QString::fromStdString(kNpstData + "hostile/base" + version + ".tvx"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

const std::vector<std::string> kNpstAllVersions = { "114", "206", "302", "400", "410", "460" };
// The old readers repair a measure length they cannot take; the later ones share the current
// measure reader, which refuses it.
const std::vector<std::string> kNpstOldVersions = { "114", "206" };
const std::vector<std::string> kNpstLaterVersions = { "302", "400", "410", "460" };

}

// Each broken value in each reader generation: the file is refused with a message, or it loads
// repaired with a warning; what loads is saved, and the save reads back and saves the same.
TEST_F(NotationProjectSaveTests, broken_values_are_refused_or_repaired_alike_by_every_reader_and_saves_read_back)
{
    enum class Outcome { Clean, Refused, Repaired };
    struct Case {
        const char* label;
        std::vector<std::string> versions;
        const char* from;   // replaced wherever it stands in the base file
        const char* to;
        Outcome outcome;
        const char* message;   // part of the load error, or of a warning
        const char* kept = nullptr;   // what the first save still holds of the file
        int measures = 0;   // when given, the measures the score has after the read
    };
    const Case cases[] = {
        { "the base file", kNpstAllVersions, "", "", Outcome::Clean, "" },
        { "negative measure length", kNpstLaterVersions, "len=\"4/4\"", "len=\"-3/4\"", Outcome::Refused,
          "invalid measure length: -3/4" },
        { "measure length below 1/128", kNpstLaterVersions, "len=\"4/4\"", "len=\"1/2147483647\"",
          Outcome::Refused, "invalid measure length" },
        { "measure length beyond the score's positions", kNpstLaterVersions, "len=\"4/4\"", "len=\"2147483647/1\"",
          Outcome::Refused, "invalid measure length" },
        { "negative measure length", kNpstOldVersions, "len=\"4/4\"", "len=\"-3/4\"", Outcome::Repaired,
          "illegal measure size <-3/4>" },
        { "measure length below 1/128", kNpstOldVersions, "len=\"4/4\"", "len=\"1/2147483647\"",
          Outcome::Repaired, "illegal measure size" },
        { "measure length beyond the score's positions", kNpstOldVersions, "len=\"4/4\"", "len=\"2147483647/1\"",
          Outcome::Repaired, "illegal measure size" },
        { "position beyond the score", kNpstAllVersions, "<tick>0</tick>", "<tick>2147483647</tick>",
          Outcome::Refused, "invalid position" },
        { "negative position", kNpstAllVersions, "<tick>0</tick>", "<tick>-5</tick>", Outcome::Refused,
          "invalid position" },
        { "staff id of the lowest int", kNpstAllVersions, "<Staff id=\"1\">", "<Staff id=\"-2147483648\">",
          Outcome::Repaired, "Staff id out of range" },
        { "signature denominator of the lowest int", kNpstAllVersions, "<sigD>4</sigD>", "<sigD>-2147483648</sigD>",
          Outcome::Repaired, "time signature" },
        { "signature beyond any measure", kNpstAllVersions, "<sigN>4</sigN>", "<sigN>2147483647</sigN>",
          Outcome::Repaired, "time signature" },
        { "arpeggio span 0", kNpstAllVersions, "<span>1</span>", "<span>0</span>", Outcome::Repaired, "arpeggio span" },
        { "arpeggio span -1", kNpstAllVersions, "<span>1</span>", "<span>-1</span>", Outcome::Repaired,
          "arpeggio span" },
        { "arpeggio span of the highest int", kNpstAllVersions, "<span>1</span>", "<span>2147483647</span>",
          Outcome::Repaired, "arpeggio span" },
        { "pitch above the MIDI range", kNpstAllVersions, "<pitch>60</pitch>", "<pitch>200</pitch>",
          Outcome::Repaired, "note pitch" },
        { "pitch below the MIDI range", kNpstAllVersions, "<pitch>60</pitch>", "<pitch>-5</pitch>",
          Outcome::Repaired, "note pitch" },
        { "pitch beyond an int", kNpstAllVersions, "<pitch>60</pitch>", "<pitch>9223372036854775807</pitch>",
          Outcome::Repaired, "note pitch" },
        { "pitch that is no number", kNpstAllVersions, "<pitch>60</pitch>", "<pitch>c'</pitch>", Outcome::Repaired,
          "note pitch <c'> is no number" },
        { "part id of the lowest int", kNpstLaterVersions, "<Part id=\"1\">", "<Part id=\"-2147483648\">",
          Outcome::Repaired, "part id" },
        { "tie end with an empty location", kNpstLaterVersions,
          "<prev><location><measures>-1</measures><fractions>1/2</fractions></location></prev>",
          "<prev><location></location></prev>", Outcome::Repaired, "without their other end are dropped" },
        { "tie that ends on its own note", kNpstLaterVersions,
          "<next><location><measures>1</measures><fractions>-1/2</fractions></location></next></Spanner>",
          "<next><location></location></next></Spanner><Spanner type=\"Tie\"><prev><location></location></prev></Spanner>",
          Outcome::Repaired, "tie" },
        { "tie that ends on its own note", { "206" }, "<Tie id=\"1\"></Tie>", "<Tie id=\"1\"></Tie><endSpanner id=\"1\"/>",
          Outcome::Repaired, "tie" },
        // C spelled as C double-flat (B flat): every reader plays B flat, so a save reads back alike.
        { "spelling of another pitch class", { "206" }, "<pitch>60</pitch><tpc>14</tpc>",
          "<pitch>60</pitch><tpc>0</tpc>", Outcome::Repaired, "does not match its spelling" },
        { "spelling of another pitch class", { "114", "302", "400", "410", "460" }, "<pitch>60</pitch><tpc>14</tpc>",
          "<pitch>60</pitch><tpc>0</tpc>", Outcome::Clean, "" },
        // The list says 4/1 where the first measure shows 4/4: what the measure shows is written.
        { "signature list entry without a denominator", { "114" }, "<denom>4</denom>", "", Outcome::Repaired,
          "time signature list gives 4/1" },
        // G spelled as B at the top of the range: the pitch stays, the spelling goes.
        { "spelling that would move the pitch past 127", kNpstAllVersions, "<pitch>60</pitch><tpc>14</tpc>",
          "<pitch>127</pitch><tpc>19</tpc>", Outcome::Repaired, "worked out again" },
        // The clef is for no staff of the instrument and goes; its number is not counted from 0.
        { "instrument clef for staff number the lowest int", { "206", "302", "400", "410", "460" },
          "<longName>Piano</longName>", "<longName>Piano</longName><clef staff=\"-2147483648\">F</clef>",
          Outcome::Clean, "" },
        { "staff linked to staff number the lowest int", kNpstLaterVersions, "<name>stdNormal</name></StaffType>",
          "<name>stdNormal</name></StaffType><linkedTo>-2147483648</linkedTo>", Outcome::Clean, "" },
        // The second tie takes the place of the first, whose link list goes with it.
        { "line holding a second item of its type linked to the first", kNpstLaterVersions, "<Tie></Tie><next>",
          "<Tie><linkedMain/></Tie><Tie><linked/></Tie><next>", Outcome::Repaired, "replaces the first" },
        { "two notes of a chord end a line that never starts", kNpstOldVersions, "<tpc>14</tpc></Note><Note>",
          "<tpc>14</tpc><endSpanner id=\"9\"/></Note><Note><endSpanner id=\"9\"/>", Outcome::Repaired, "ends twice" },
        // The tied chord that follows would take its place.
        { "chord without a duration", kNpstLaterVersions, "<durationType>half</durationType>\n            <Arpeggio>",
          "<Arpeggio>", Outcome::Repaired, "chord without a duration" },
        // Back onto the first chord: the tied chord and its tie go.
        { "second chord at one place of a voice", kNpstLaterVersions, "<tpc>18</tpc></Note>\n          </Chord>",
          "<tpc>18</tpc></Note>\n          </Chord><location><fractions>-1/2</fractions></location>", Outcome::Repaired,
          "second chord or rest of a voice" },
        // Three eighths in a tuplet of 0:2, then one more: gap rests after the tuplet's quarter
        // took the place of its last eighth.
        { "tuplet with a ratio of 0", kNpstLaterVersions, "<Rest><durationType>half</durationType></Rest>",
          "<Tuplet><normalNotes>2</normalNotes><actualNotes>0</actualNotes><baseNote>eighth</baseNote></Tuplet>"
          "<Rest><durationType>eighth</durationType></Rest><Rest><durationType>eighth</durationType></Rest>"
          "<Rest><durationType>eighth</durationType></Rest><endTuplet/><Rest><durationType>eighth</durationType></Rest>",
          Outcome::Repaired, "kept without it" },
        { "duration of the lowest int", { "206", "302", "400", "410", "460" }, "<Rest><durationType>half</durationType></Rest>",
          "<Rest><durationType>half</durationType><duration>-2147483648/1</duration></Rest>", Outcome::Repaired,
          "out of range: ignored" },
        // Written with the name of its type and no text: read back without a text either.
        { "dynamic of no type", kNpstLaterVersions, "<TimeSig><sigN>4</sigN><sigD>4</sigD></TimeSig>",
          "<TimeSig><sigN>4</sigN><sigD>4</sigD></TimeSig><Dynamic><velocity>80</velocity></Dynamic>", Outcome::Clean,
          "" },
        // Four eighths in a triplet run past its quarter: no gap rest may cover the last one.
        { "tuplet holding more than its length", kNpstLaterVersions, "<Rest><durationType>half</durationType></Rest>",
          "<Tuplet><normalNotes>2</normalNotes><actualNotes>3</actualNotes><baseNote>eighth</baseNote></Tuplet>"
          "<Rest><durationType>eighth</durationType></Rest><Rest><durationType>eighth</durationType></Rest>"
          "<Rest><durationType>eighth</durationType></Rest><Rest><durationType>eighth</durationType></Rest><endTuplet/>",
          Outcome::Clean, "" },
        // Playback stops unrolling at the size limits; the count itself is the file's.
        { "repeat count of the highest int", kNpstLaterVersions, "<Measure len=\"4/4\">",
          "<Measure len=\"4/4\"><startRepeat/><endRepeat>2147483647</endRepeat>", Outcome::Clean, "",
          "<endRepeat>2147483647</endRepeat>" },
        { "location past the positions of a score", kNpstLaterVersions, "<Rest><durationType>half</durationType></Rest>",
          "<location><fractions>2147483647/1</fractions></location><Rest><durationType>half</durationType></Rest>",
          Outcome::Refused, "invalid position" },
        { "location far past its measure", kNpstLaterVersions, "<Rest><durationType>half</durationType></Rest>",
          "<location><fractions>500000/1</fractions></location><Rest><durationType>half</durationType></Rest>",
          Outcome::Refused, "invalid position" },
        { "position far past its measure", kNpstOldVersions, "<Rest><durationType>half</durationType></Rest>",
          "<tick>960000000</tick><Rest><durationType>half</durationType></Rest>", Outcome::Refused,
          "invalid position" },
        { "move far past its measure", kNpstOldVersions, "<Rest><durationType>half</durationType></Rest>",
          "<move>500000/1</move><Rest><durationType>half</durationType></Rest>", Outcome::Refused, "invalid position" },
        // A voice's location moves within its measure: the measure count is no move of it.
        { "location of 9999 measures", kNpstLaterVersions, "<Rest><durationType>half</durationType></Rest>",
          "<location><measures>9999</measures></location><Rest><durationType>half</durationType></Rest>",
          Outcome::Clean, "" },
        { "location before the start of the score", kNpstLaterVersions, "<Rest><durationType>half</durationType></Rest>",
          "<location><fractions>-2147483648/1</fractions></location><Rest><durationType>half</durationType></Rest>",
          Outcome::Refused, "invalid position" },
        { "page of no size", kNpstLaterVersions, "<Division>480</Division>",
          "<Division>480</Division><Style><pageWidth>0</pageWidth><pageHeight>0</pageHeight></Style>",
          Outcome::Repaired, "the default page is used" },
        { "page longer than a PDF page may be", kNpstLaterVersions, "<Division>480</Division>",
          "<Division>480</Division><Style><pageHeight>500</pageHeight></Style>", Outcome::Repaired,
          "the default page is used" },
        { "staff line count of the lowest int", { "114" }, "<cleflist>", "<lines>-2147483648</lines><cleflist>",
          Outcome::Repaired, "staff line count -2147483648 out of range" },
        { "staff line distance of 1e20", { "206", "302", "400", "410", "460" }, "<name>stdNormal</name></StaffType>",
          "<name>stdNormal</name><lineDistance>1e20</lineDistance></StaffType>", Outcome::Repaired,
          "staff line distance 1e+20 out of range", "<lineDistance>10</lineDistance>" },
        // Read again, the music would put a second chord and line on each place of the first.
        { "staff music given twice under one id", kNpstLaterVersions, "    </Staff>\n  </Score>",
          "    </Staff>\n    <Staff id=\"1\"><Measure><voice><Rest><durationType>measure</durationType></Rest></voice>"
          "</Measure></Staff>\n  </Score>", Outcome::Repaired, "Staff id 1 given twice" },
        // Style and staff-type numbers that stem and note layout multiply with positions.
        { "stem start location of the highest int", kNpstLaterVersions, "<Division>480</Division>",
          "<Division>480</Division><Style><shortStemStartLocation>2147483647</shortStemStartLocation>"
          "<stemLength>1e300</stemLength></Style>", Outcome::Repaired,
          "value out of range for style setting shortStemStartLocation: 2147483647" },
        { "staff step offset of the highest int", { "206", "302", "400", "410", "460" },
          "<name>stdNormal</name></StaffType>", "<name>stdNormal</name><stepOffset>2147483647</stepOffset></StaffType>",
          Outcome::Repaired, "staff step offset 2147483647 out of range" },
        // The members stay, outside it: an eighth and a dotted quarter fill the half.
        { "tuplet of the lowest int normal notes", kNpstLaterVersions, "<Rest><durationType>half</durationType></Rest>",
          "<Tuplet><normalNotes>-2147483648</normalNotes><actualNotes>3</actualNotes><baseNote>eighth</baseNote></Tuplet>"
          "<Rest><durationType>eighth</durationType></Rest><endTuplet/><Rest><durationType>quarter</durationType><dots>1</dots></Rest>",
          Outcome::Repaired, "tuplet of -2147483648 notes" },
        { "tuplet of the highest int actual notes", kNpstLaterVersions, "<Rest><durationType>half</durationType></Rest>",
          "<Tuplet><normalNotes>2</normalNotes><actualNotes>2147483647</actualNotes><baseNote>eighth</baseNote></Tuplet>"
          "<Rest><durationType>eighth</durationType></Rest><endTuplet/><Rest><durationType>quarter</durationType><dots>1</dots></Rest>",
          Outcome::Repaired, "tuplet of 2147483647 notes" },
        // Enumerated values out of their types' range: each read as its type's default (a figured
        // bass bracket of 207 indexed past the table of bracket characters).
        { "figured bass bracket, prefix and line of no kind", { "460" }, "<Rest><durationType>half</durationType></Rest>",
          "<FiguredBass><FiguredBassItem><brackets b0=\"0\" b1=\"0\" b2=\"0\" b3=\"207\" b4=\"0\"/><prefix>200</prefix>"
          "<digit>6</digit><continuationLine>9</continuationLine></FiguredBassItem></FiguredBass><Rest><durationType>half</durationType></Rest>",
          Outcome::Repaired, "figured bass bracket 207 out of range: 0 used" },
        { "figured bass prefix of no kind", { "460" }, "<Rest><durationType>half</durationType></Rest>",
          "<FiguredBass><FiguredBassItem><prefix>200</prefix><digit>6</digit></FiguredBassItem></FiguredBass><Rest><durationType>half</durationType></Rest>",
          Outcome::Repaired, "figured bass prefix 200 out of range: 0 used" },
        { "figured bass line of no kind", { "460" }, "<Rest><durationType>half</durationType></Rest>",
          "<FiguredBass><FiguredBassItem><digit>6</digit><continuationLine>9</continuationLine></FiguredBassItem>"
          "</FiguredBass><Rest><durationType>half</durationType></Rest>", Outcome::Repaired, "figured bass continuation line 9 out of range: 0 used" },
        { "chord symbol root case of no kind", { "460" }, "<Rest><durationType>half</durationType></Rest>",
          "<Harmony><rootCase>9</rootCase><name>m</name></Harmony><Rest><durationType>half</durationType></Rest>", Outcome::Repaired,
          "root note case 9 out of range: -1 used" },
        { "clef place of no kind", { "460" }, "<Clef><concertClefType>", "<Clef><clefToBarlinePos>9</clefToBarlinePos><concertClefType>",
          Outcome::Repaired, "clef to bar line position 9 out of range: 0 used" },
        { "time signature type of no kind", { "460" }, "<TimeSig><sigN>", "<TimeSig><subtype>99</subtype><sigN>",
          Outcome::Repaired, "time signature type 99 out of range: 0 used" },
        { "measure number mode of no kind", { "460" }, "<Measure len=\"4/4\">",
          "<Measure len=\"4/4\"><measureNumberMode>7</measureNumberMode>", Outcome::Repaired,
          "measure number mode 7 out of range: 0 used" },
        { "bracket of no kind", { "206", "460" }, "<name>stdNormal</name></StaffType>",
          "<name>stdNormal</name></StaffType><bracket type=\"9\" span=\"1\" col=\"0\"/>", Outcome::Repaired,
          "bracket type 9 out of range: -1 used" },
        { "tablature repeat and minim style of no kind", { "460" }, "<name>stdNormal</name></StaffType>",
          "<name>stdNormal</name><symbolRepeat>9</symbolRepeat><minimStyle>-9</minimStyle></StaffType>", Outcome::Repaired,
          "tablature minim style -9 out of range: 0 used" },
        // Tempi the tempo map cannot take: the tempo list of old files, a fermata that holds for
        // ever, a gradual change to no tempo at all.
        { "tempo list entry of no tempo", { "114" }, "<Division>480</Division>",
          "<Division>480</Division><tempolist fix=\"2\"><tempo tick=\"0\">0</tempo></tempolist>", Outcome::Repaired,
          "tempo 0 out of range: 0.0833333 used" },
        { "fermata that holds for ever", { "460" }, "<Rest><durationType>half</durationType></Rest>",
          "<Fermata><subtype>fermataAbove</subtype><timeStretch>1e20</timeStretch></Fermata><Rest><durationType>half</durationType></Rest>", Outcome::Repaired,
          "fermata time stretch 1e+20 out of range: 100 used" },
        { "gradual tempo change to no tempo", { "460" }, "<Rest><durationType>half</durationType></Rest>",
          "<Spanner type=\"GradualTempoChange\"><GradualTempoChange><tempoChangeFactor>0</tempoChangeFactor>"
          "</GradualTempoChange><next><location><fractions>1/2</fractions></location></next></Spanner><Rest><durationType>half</durationType></Rest>"
          "<Spanner type=\"GradualTempoChange\"><prev><location><fractions>-1/2</fractions></location></prev></Spanner>",
          Outcome::Repaired, "tempo change factor 0 out of range: 0.01 used" },
        // Triplets nested twenty deep: positions of 3^20 parts of a note (products past 64 bits).
        { "triplets nested twenty deep", kNpstLaterVersions, "<Rest><durationType>half</durationType></Rest>",
          "<Tuplet><normalNotes>2</normalNotes><actualNotes>3</actualNotes><baseNote>eighth</baseNote></Tuplet><Tuplet><normalNotes>2</normalNotes><actualNotes>3</actualNotes><baseNote>eighth</baseNote></Tuplet><Tuplet><normalNotes>2</normalNotes><actualNotes>3</actualNotes><baseNote>eighth</baseNote></Tuplet><Tuplet><normalNotes>2</normalNotes><actualNotes>3</actualNotes><baseNote>eighth</baseNote></Tuplet><Tuplet><normalNotes>2</normalNotes><actualNotes>3</actualNotes><baseNote>eighth</baseNote></Tuplet><Tuplet><normalNotes>2</normalNotes><actualNotes>3</actualNotes><baseNote>eighth</baseNote></Tuplet><Tuplet><normalNotes>2</normalNotes><actualNotes>3</actualNotes><baseNote>eighth</baseNote></Tuplet><Tuplet><normalNotes>2</normalNotes><actualNotes>3</actualNotes><baseNote>eighth</baseNote></Tuplet><Tuplet><normalNotes>2</normalNotes><actualNotes>3</actualNotes><baseNote>eighth</baseNote></Tuplet><Tuplet><normalNotes>2</normalNotes><actualNotes>3</actualNotes><baseNote>eighth</baseNote></Tuplet><Tuplet><normalNotes>2</normalNotes><actualNotes>3</actualNotes><baseNote>eighth</baseNote></Tuplet><Tuplet><normalNotes>2</normalNotes><actualNotes>3</actualNotes><baseNote>eighth</baseNote></Tuplet><Tuplet><normalNotes>2</normalNotes><actualNotes>3</actualNotes><baseNote>eighth</baseNote></Tuplet><Tuplet><normalNotes>2</normalNotes><actualNotes>3</actualNotes><baseNote>eighth</baseNote></Tuplet><Tuplet><normalNotes>2</normalNotes><actualNotes>3</actualNotes><baseNote>eighth</baseNote></Tuplet><Tuplet><normalNotes>2</normalNotes><actualNotes>3</actualNotes><baseNote>eighth</baseNote></Tuplet><Tuplet><normalNotes>2</normalNotes><actualNotes>3</actualNotes><baseNote>eighth</baseNote></Tuplet><Tuplet><normalNotes>2</normalNotes><actualNotes>3</actualNotes><baseNote>eighth</baseNote></Tuplet><Tuplet><normalNotes>2</normalNotes><actualNotes>3</actualNotes><baseNote>eighth</baseNote></Tuplet><Tuplet><normalNotes>2</normalNotes><actualNotes>3</actualNotes><baseNote>eighth</baseNote></Tuplet><Rest><durationType>eighth</durationType></Rest><endTuplet/><endTuplet/><endTuplet/><endTuplet/><endTuplet/><endTuplet/><endTuplet/><endTuplet/><endTuplet/><endTuplet/><endTuplet/><endTuplet/><endTuplet/><endTuplet/><endTuplet/><endTuplet/><endTuplet/><endTuplet/><endTuplet/><endTuplet/>", Outcome::Repaired,
          "tuplets nested to a ratio of 2187:128" },
        // A second staff's music before the first's builds the measures; the first staff's music
        // fills them (its second measure has none of the other staff), and the hairpin across
        // the bar line is written once.
        { "second staff's music before the first's", { "114" }, "  <Staff id=\"1\">\n    <tick>0</tick>",
          "  <Part><Staff><cleflist><clef tick=\"0\" idx=\"0\"/></cleflist></Staff><trackName>Bass</trackName>"
          "<Instrument><midiProgram>0</midiProgram></Instrument></Part>\n"
          "  <Staff id=\"2\"><Measure number=\"1\"><Chord><durationType>whole</durationType>"
          "<Note><pitch>48</pitch><tpc>14</tpc></Note></Chord></Measure></Staff>\n"
          "  <Staff id=\"1\">\n    <tick>0</tick>",
          Outcome::Repaired, "Staff id 2 read before the first staff", nullptr, 2 },
        // The signature shown by the staff that builds the measures wins over the list's.
        { "second staff's music before the first's, of another signature than the list", { "114" },
          "  <Staff id=\"1\">\n    <tick>0</tick>",
          "  <Part><Staff><cleflist><clef tick=\"0\" idx=\"0\"/></cleflist></Staff><trackName>Bass</trackName>"
          "<Instrument><midiProgram>0</midiProgram></Instrument></Part>\n"
          "  <Staff id=\"2\"><Measure number=\"1\"><TimeSig><subtype>0</subtype><sigN>3</sigN><sigD>4</sigD></TimeSig>"
          "<Chord><durationType>half</durationType><dots>1</dots><Note><pitch>48</pitch><tpc>14</tpc></Note></Chord>"
          "</Measure><Measure number=\"2\"><Rest><durationType>measure</durationType></Rest></Measure></Staff>\n"
          "  <Staff id=\"1\">\n    <tick>0</tick>",
          Outcome::Repaired, "time signature list gives 4/4 where the measure shows 3/4", nullptr, 2 },
        { "second staff's music before the first's", { "206" }, "    <Staff id=\"1\">\n      <tick>0</tick>",
          "    <Part><Staff id=\"2\"><StaffType group=\"pitched\"><name>stdNormal</name></StaffType></Staff>"
          "<trackName>Bass</trackName><Instrument><longName>Bass</longName><trackName>Bass</trackName>"
          "<Channel><program value=\"0\"/></Channel></Instrument></Part>\n"
          "    <Staff id=\"2\"><Measure number=\"1\" len=\"4/4\"><HairPin id=\"5\"><subtype>0</subtype></HairPin>"
          "<Chord><durationType>whole</durationType><Note><pitch>48</pitch><tpc>14</tpc></Note></Chord></Measure>"
          "<Measure number=\"2\"><Rest><durationType>half</durationType></Rest><endSpanner id=\"5\"/>"
          "<Rest><durationType>half</durationType></Rest></Measure></Staff>\n"
          "    <Staff id=\"1\">\n      <tick>0</tick>",
          Outcome::Repaired, "Staff id 2 read before the first staff", nullptr, 2 },
        { "second staff's music before the first's", kNpstLaterVersions, "    <Staff id=\"1\">\n      <tick>0</tick>",
          "    <Part id=\"2\"><Staff id=\"2\"><StaffType group=\"pitched\"><name>stdNormal</name></StaffType></Staff>"
          "<trackName>Bass</trackName><Instrument id=\"piano\"><longName>Bass</longName><trackName>Bass</trackName>"
          "<Channel><program value=\"0\"/></Channel></Instrument></Part>\n"
          "    <Staff id=\"2\"><Measure len=\"4/4\"><voice><Spanner type=\"HairPin\"><HairPin><subtype>0</subtype></HairPin>"
          "<next><location><measures>1</measures><fractions>1/2</fractions></location></next></Spanner>"
          "<Chord><durationType>whole</durationType><Note><pitch>48</pitch><tpc>14</tpc></Note></Chord></voice></Measure>"
          "<Measure><voice><Rest><durationType>half</durationType></Rest><Spanner type=\"HairPin\"><prev><location>"
          "<measures>-1</measures><fractions>-1/2</fractions></location></prev></Spanner>"
          "<Rest><durationType>half</durationType></Rest></voice></Measure></Staff>\n"
          "    <Staff id=\"1\">\n      <tick>0</tick>",
          Outcome::Repaired, "Staff id 2 read before the first staff", nullptr, 2 },
    };

    for (const Case& c : cases) {
        for (const std::string& version : c.versions) {
            SCOPED_TRACE(std::string(c.label) + ", format " + version);
            QByteArray text = npstHostileBase(version);
            ASSERT_FALSE(text.isEmpty());
            if (*c.from) {
                ASSERT_TRUE(text.contains(c.from));
                text.replace(c.from, c.to);
            }
            const std::string file = path(QString::fromStdString("broken-" + version + ".tvxz"));
            ASSERT_TRUE(tests::writeTestContainer(file, text));

            NpstWarnings warnings;
            auto project = newProject();
            OpenParams params;
            params.forceLoad = true;
            params.skipAudioSettings = true;
            const Ret ret = project->load(file, params);
            if (c.outcome == Outcome::Refused) {
                EXPECT_FALSE(ret.success());
                EXPECT_NE(ret.text().find(c.message), std::string::npos) << ret.text();
                continue;
            }
            ASSERT_TRUE(ret.success()) << ret.toString();
            if (c.outcome == Outcome::Repaired) {
                EXPECT_NE(warnings.text.find(c.message), std::string::npos) << warnings.text;
            }
            if (c.measures) {
                EXPECT_EQ(project->masterNotation()->masterScore()->measures()->size(), c.measures);
            }
            if (c.kept) {
                QBuffer saved;
                ASSERT_TRUE(saved.open(QIODevice::WriteOnly));
                ASSERT_TRUE(project->writeToDevice(&saved).success());
                const std::string file = path("kept.tvxz");
                writeText(file, saved.data());
                const ByteArray entry = scoreEntry(file, tes::engraving::TvxIoMode::Zip);
                EXPECT_NE(std::string(reinterpret_cast<const char*>(entry.constData()), entry.size()).find(c.kept),
                          std::string::npos);
            }
            expectSavedAsRead(project);
        }
    }
}

// Mute and solo that a score's channels carried become states of the main notation when it is
// opened; the save keeps them although no sound is set up for the track.
TEST_F(NotationProjectSaveTests, channel_mute_and_solo_taken_over_on_opening_survive_a_save)
{
    using SoloMute = tes::notation::INotationSoloMuteState::SoloMuteState;

    QByteArray xml = npstHostileBase("460");
    ASSERT_TRUE(xml.contains("<Channel><program value=\"0\"/></Channel>"));
    xml.replace("<Channel><program value=\"0\"/></Channel>", "<Channel><program value=\"0\"/><mute>1</mute></Channel>");
    const std::string old = path("channels.tvxz");
    ASSERT_TRUE(tests::writeTestContainer(old, xml));

    auto project = loaded(old);
    ASSERT_TRUE(project);
    const tes::engraving::Part* part = project->masterNotation()->masterScore()->parts().front();
    const tes::engraving::InstrumentTrackId piano { part->id(), u"piano" };
    ASSERT_EQ(project->masterNotation()->notation()->soloMuteState()->trackSoloMuteState(piano), (SoloMute { true, false }));

    const std::string saved = path("saved.tvxz");
    const Ret ret = project->save(saved, SaveMode::SaveAs);
    ASSERT_TRUE(ret.success()) << ret.toString();

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        auto reopened = loaded(saved);
        ASSERT_TRUE(reopened);
        const auto state = reopened->masterNotation()->notation()->soloMuteState();
        EXPECT_TRUE(state->trackSoloMuteStateExists(piano));
        EXPECT_EQ(state->trackSoloMuteState(piano), (SoloMute { true, false }));
        // Saved again as it was read, it keeps the state once more.
        ASSERT_TRUE(reopened->save(saved, SaveMode::Save).success());
    }
}

// Whatever a reader takes of the tests' scores and of the fuzzer's seeds and findings (each form
// of container, every format version), the writer writes and the current reader reads back to
// what the writer writes again; the rest is refused with a message.
TEST_F(NotationProjectSaveTests, every_test_and_fuzz_score_is_refused_or_saved_as_read)
{
    std::vector<QString> files;
    for (const QString& dir : { QString(TES_FUZZ_PREVIEW_CORPUS), QString::fromStdString(kNpstData + "hostile/found") }) {
        for (const QString& name : QDir(dir).entryList(QDir::Files, QDir::Name)) {
            files.push_back(dir + "/" + name);
        }
    }
    ASSERT_GT(files.size(), 40u);
    for (const QString& source : files) {
        SCOPED_TRACE(source.toStdString());
        const QByteArray bytes = contentOf(source.toStdString());
        // As the fuzzer hands its inputs to the load road.
        std::string file;
        if (bytes.startsWith("PK")) {
            file = path("input.tvxz");
            writeText(file, bytes);
        } else if (bytes.left(256).contains("<files")) {
            file = path("input.tvxs");
            writeText(file, bytes);
        } else {
            file = path("input-score.tvxz");
            ASSERT_TRUE(tests::writeTestContainer(file, bytes));
        }
        auto project = newProject();
        OpenParams params;
        params.forceLoad = true;
        params.skipAudioSettings = true;
        const Ret ret = project->load(file, params);
        if (!ret.success()) {
            EXPECT_FALSE(ret.text().empty()) << ret.code();
            continue;
        }
        expectSavedAsRead(project);
    }
}

namespace {
// What a reader sees of a score: its pages with the measures of each system, every hairpin with
// its place, its time-tick anchors, and per track every chord and rest (gap rests are not shown)
// with its tuplet; one line each, in score order.
std::string npstShown(const std::shared_ptr<NotationProject>& project)
{
    using namespace tes::engraving;
    const MasterScore* score = project->masterNotation()->masterScore();
    std::ostringstream out;
    for (const Page* page : score->pages()) {
        out << "page:";
        for (const System* system : page->systems()) {
            out << ' ' << system->measures().size();
        }
        out << '\n';
    }
    for (const auto& [tick, sp] : score->spannerMap().map()) {
        if (sp->type() == ElementType::HAIRPIN) {
            out << "hairpin track " << sp->track() << ' ' << sp->tick().ticks() << '-' << sp->tick2().ticks() << '\n';
        }
    }
    for (const Segment* s = score->firstSegment(SegmentType::TimeTick); s; s = s->next1(SegmentType::TimeTick)) {
        out << "time-tick anchor " << s->tick().ticks() << '\n';
    }
    for (track_idx_t track = 0; track < score->ntracks(); ++track) {
        for (const Segment* s = score->firstSegment(SegmentType::ChordRest); s; s = s->next1(SegmentType::ChordRest)) {
            const ChordRest* cr = s->cr(track);
            if (!cr || (cr->isRest() && static_cast<const Rest*>(cr)->isGap())) {
                continue;
            }
            out << "track " << track << ' ' << s->tick().ticks() << ' ' << cr->typeName() << ' ' << cr->ticks().ticks();
            if (const Tuplet* t = cr->tuplet()) {
                out << " in " << t->ratio().numerator() << ':' << t->ratio().denominator() << " tuplet from "
                    << t->tick().ticks();
            }
            out << '\n';
        }
    }
    return out.str();
}
}

// A voice-and-piano score with hairpins across bar lines and triplets, as written and with the
// voice's music out of place: what the read shows, its systems and pages too, is what the first
// save writes and reads back as, and every later save writes the same bytes.
TEST_F(NotationProjectSaveTests, a_voice_and_piano_score_saves_what_it_shows_and_then_the_same_bytes)
{
    const QByteArray voiceMusic = "    <Staff id=\"1\">\n      <Measure>";
    enum class Voice { AsWritten, Last, IdOutOfRange, IdZero };
    struct Case {
        Voice voice;
        int hairpins;
        const char* label;
    };
    // Wherever the voice's music is not first, the piano's first staff builds the measures.
    const Case cases[] = {
        { Voice::AsWritten, 13, "as written" },
        { Voice::Last, 13, "voice's music after the piano's" },
        { Voice::IdOutOfRange, 12, "voice's music under a staff id out of range (skipped)" },
        { Voice::IdZero, 12, "voice's music under staff id 0 (skipped)" },
    };
    QFile fixture(QString::fromStdString(kNpstData + "voice_piano470.tvx"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    const QByteArray original = fixture.readAll();
    const qsizetype voiceStart = original.indexOf(voiceMusic);
    const qsizetype voiceEnd = original.indexOf("    </Staff>\n", voiceStart) + qsizetype(strlen("    </Staff>\n"));
    ASSERT_GT(voiceStart, 0);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        QByteArray text = original;
        switch (c.voice) {
        case Voice::AsWritten:
            break;
        case Voice::Last:
            text.insert(text.indexOf("  </Score>"), original.mid(voiceStart, voiceEnd - voiceStart));
            text.remove(voiceStart, voiceEnd - voiceStart);
            break;
        case Voice::IdOutOfRange:
            text.replace(voiceMusic, "    <Staff id=\"939448\">\n      <Measure>");
            break;
        case Voice::IdZero:
            text.replace(voiceMusic, "    <Staff id=\"0\">\n      <Measure>");
            break;
        }
        std::string file = path("voice-piano.tvxz");
        ASSERT_TRUE(tests::writeTestContainer(file, text));

        std::string shown;
        std::vector<std::string> saves;
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE("read " + std::to_string(round));
            auto project = newProject();
            OpenParams params;
            params.forceLoad = true;
            params.skipAudioSettings = true;
            const Ret ret = project->load(file, params);
            ASSERT_TRUE(ret.success()) << ret.toString();
            const std::string now = npstShown(project);
            if (round == 0) {
                shown = now;
                size_t hairpins = 0;
                for (size_t at = now.find("hairpin"); at != std::string::npos; at = now.find("hairpin", at + 1)) {
                    ++hairpins;
                }
                EXPECT_EQ(hairpins, size_t(c.hairpins));
                // Every hairpin starts and ends at a chord: no anchor between notes is needed.
                EXPECT_EQ(now.find("time-tick anchor"), std::string::npos) << now;
            } else {
                EXPECT_EQ(now, shown);
            }
            QBuffer saved;
            ASSERT_TRUE(saved.open(QIODevice::WriteOnly));
            ASSERT_TRUE(project->writeToDevice(&saved).success());
            file = path(QString("voice-piano-%1.tvxz").arg(round));
            writeText(file, saved.data());
            const ByteArray entry = scoreEntry(file, tes::engraving::TvxIoMode::Zip);
            saves.emplace_back(reinterpret_cast<const char*>(entry.constData()), entry.size());
        }
        // Each hairpin is written once: one start and one end.
        const QByteArray first = QByteArray::fromStdString(saves[0]);
        EXPECT_EQ(first.count("<HairPin>"), c.hairpins);
        EXPECT_EQ(first.count("<prev>"), c.hairpins);
        EXPECT_EQ(saves[1], saves[0]);
        EXPECT_EQ(saves[2], saves[0]);
    }
}

// The editing controller on a score opened as a project: hit, select and extend, a pitch
// move, a nudged and retyped staff text, undo and redo, then save and reopen.
TEST_F(NotationProjectSaveTests, interaction_edits_on_an_opened_project_survive_undo_redo_and_a_save)
{
    using namespace tes::engraving;
    using tes::notation::MoveDirection;
    using tes::notation::MoveSelectionType;
    using tes::notation::NotationInteraction;

    auto project = loaded(kNpstData + "interaction.tvxs");
    ASSERT_TRUE(project);
    MasterScore* score = project->masterNotation()->masterScore();
    tes::notation::INotationPtr notation = project->masterNotation()->notation();
    auto interaction = std::dynamic_pointer_cast<NotationInteraction>(notation->interaction());
    ASSERT_TRUE(interaction);
    score->doLayout();

    // The fixture holds a tuplet, a staff text, lyrics and a hairpin.
    Measure* m1 = score->firstMeasure();
    Segment* first = m1->first(SegmentType::ChordRest);
    ChordRest* tupletMember = m1->nextMeasure()->first(SegmentType::ChordRest)->cr(0);
    ASSERT_TRUE(tupletMember && tupletMember->tuplet());
    ASSERT_EQ(score->spannerMap().size(), 1u);
    StaffText* text = nullptr;
    for (EngravingItem* a : first->annotations()) {
        if (a->type() == ElementType::STAFF_TEXT) {
            text = static_cast<StaffText*>(a);
        }
    }
    ASSERT_TRUE(text);
    Chord* chord = static_cast<Chord*>(first->cr(0));
    ASSERT_FALSE(chord->lyrics().empty());

    // 1. A hit at the top note takes it; selecting sends one notification; one chord right makes a range.
    Note* note = chord->upNote();
    const PointF at = note->canvasPos() + note->ldata()->bbox().center();
    ASSERT_EQ(interaction->hitElement(at, 1.0f), note);
    int selectionChanges = 0;
    ivra::async::Asyncable receiver;
    interaction->selectionChanged().onNotify(&receiver, [&selectionChanges]() { ++selectionChanges; });
    interaction->select({ note }, SelectType::SINGLE, 0);
    EXPECT_EQ(selectionChanges, 1);
    interaction->addToSelection(MoveDirection::Right, MoveSelectionType::Chord);
    EXPECT_TRUE(interaction->selection()->isRange());

    // 2. Up a semitone in one step.
    const int pitch = note->pitch();
    interaction->select({ note }, SelectType::SINGLE, 0);
    auto undoStack = notation->undoStack();
    const size_t steps = undoStack->undoRedoActionCount();
    interaction->movePitch(MoveDirection::Up, UpDownMode::Chromatic);
    EXPECT_EQ(note->pitch(), pitch + 1);
    EXPECT_EQ(undoStack->undoRedoActionCount(), steps + 1);

    // 3. The staff text nudged, then typed into: the straight quote becomes typographic.
    interaction->select({ text }, SelectType::SINGLE, 0);
    const double x = text->offset().x();
    interaction->nudge(MoveDirection::Right, false);
    const double nudged = text->offset().x();
    EXPECT_DOUBLE_EQ(nudged, x + 0.1 * text->spatium());
    interaction->startEditText(text, PointF());
    QKeyEvent quote(QEvent::KeyPress, Qt::Key_Apostrophe, Qt::NoModifier, QStringLiteral("'"));
    interaction->editElement(&quote);
    interaction->endEditText();
    EXPECT_EQ(text->plainText(), String(u"\u2018sempre"));

    // 4. Undo and redo pass through each state.
    interaction->undo();
    interaction->undo();
    EXPECT_EQ(text->plainText(), String(u"sempre"));
    interaction->undo();
    EXPECT_DOUBLE_EQ(text->offset().x(), x);
    interaction->undo();
    EXPECT_EQ(note->pitch(), pitch);
    for (int i = 0; i < 4; ++i) {
        interaction->redo();
    }
    EXPECT_EQ(note->pitch(), pitch + 1);
    EXPECT_DOUBLE_EQ(text->offset().x(), nudged);
    EXPECT_EQ(text->plainText(), String(u"\u2018sempre"));

    // 5. Saved and reopened with the changes.
    const std::string saved = path("edited.tvxs");
    ASSERT_TRUE(project->save(saved, SaveMode::SaveAs).success());
    auto reopened = loaded(saved);
    ASSERT_TRUE(reopened);
    MasterScore* again = reopened->masterNotation()->masterScore();
    Segment* againFirst = again->firstMeasure()->first(SegmentType::ChordRest);
    EXPECT_EQ(static_cast<Chord*>(againFirst->cr(0))->upNote()->pitch(), pitch + 1);
    bool textFound = false;
    for (EngravingItem* a : againFirst->annotations()) {
        if (a->type() == ElementType::STAFF_TEXT) {
            textFound = true;
            EXPECT_EQ(static_cast<StaffText*>(a)->plainText(), String(u"\u2018sempre"));
            EXPECT_DOUBLE_EQ(a->offset().x(), nudged);
        }
    }
    EXPECT_TRUE(textFound);
}

// Notes and parts entered through the notation's services on a piano score opened as a project:
// every edit is one undo step, and what was entered is saved and read back.
TEST_F(NotationProjectSaveTests, notes_and_a_renamed_violin_entered_through_the_notation_are_saved_and_read_back)
{
    auto project = piano();
    ASSERT_TRUE(project);
    auto master = project->masterNotation();
    tes::notation::INotationPtr notation = master->notation();
    tes::notation::INotationNoteInputPtr input = notation->interaction()->noteInput();
    tes::notation::INotationUndoStackPtr stack = notation->undoStack();
    tes::notation::INotationPartsPtr parts = notation->parts();
    MasterScore* score = master->masterScore();

    int added = 0;
    ivra::async::Asyncable receiver;
    input->noteAdded().onNotify(&receiver, [&added]() { ++added; });
    input->startNoteInput(tes::notation::NoteInputMethod::BY_NOTE_NAME, true);
    ASSERT_TRUE(input->isNoteInputMode());
    const size_t start = stack->currentStateIndex();
    for (int step = 35; step < 39; ++step) {
        input->addNote(tes::notation::NoteInputParams { step, -1 }, tes::notation::NoteAddingMode::EnterNote);
    }
    EXPECT_EQ(added, 4);
    EXPECT_EQ(stack->currentStateIndex(), start + 4);
    input->halveNoteInputDuration();
    input->endNoteInput(true);

    tes::engraving::InstrumentTemplate violin;
    violin.id = u"violin";
    violin.trackName = u"Violin";
    violin.longNames.push_back(tes::engraving::StaffName(u"Violin"));
    violin.staffCount = 1;
    const orva::ID pianoId = score->parts()[0]->id();
    parts->setParts({ tes::notation::PartInstrument { pianoId, nullptr, true, false },
                      tes::notation::PartInstrument { orva::ID(), &violin, false, false } }, score->scoreOrder());
    ASSERT_EQ(score->parts().size(), 2u);
    const orva::ID violinId = score->parts()[1]->id();
    parts->setInstrumentName(tes::notation::InstrumentKey { u"violin", violinId, tes::engraving::Fraction(-1, 1) }, "Solo Violin");
    ASSERT_TRUE(parts->appendStaff(tes::engraving::Factory::createStaff(score->parts()[0]), pianoId));
    EXPECT_EQ(score->parts()[0]->nstaves(), 3u);
    const size_t end = stack->currentStateIndex();

    // Every step goes back and comes again.
    while (stack->currentStateIndex() > start) {
        stack->undo(nullptr);
    }
    EXPECT_EQ(score->parts().size(), 1u);
    EXPECT_EQ(score->parts()[0]->nstaves(), 2u);
    while (stack->currentStateIndex() < end) {
        stack->redo(nullptr);
    }
    ASSERT_EQ(score->parts().size(), 2u);
    EXPECT_EQ(score->parts()[0]->nstaves(), 3u);

    const std::string saved = path("entered.tvxs");
    ASSERT_TRUE(project->save(saved, SaveMode::SaveAs).success());
    auto reopened = loaded(saved);
    ASSERT_TRUE(reopened);
    MasterScore* again = reopened->masterNotation()->masterScore();
    ASSERT_EQ(again->parts().size(), 2u);
    EXPECT_EQ(again->parts()[1]->instrument()->nameAsPlainText(), u"Solo Violin");
    EXPECT_EQ(again->parts()[0]->nstaves(), 3u);
    const tes::engraving::Segment* first = again->firstMeasure()->findSegment(tes::engraving::SegmentType::ChordRest,
                                                                              tes::engraving::Fraction(0, 1));
    ASSERT_TRUE(first && first->element(0) && first->element(0)->isChord());
    EXPECT_EQ(static_cast<const tes::engraving::Chord*>(first->element(0))->notes().size(), 1u);
}

namespace {
// The names in a folder as the system's bytes, hidden ones included.
std::vector<std::string> npstNamesIn(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}
}

// The single-file form holds text entries only. A score with a picture or with audio is not
// saved into it with those left out (it was, and the save answered "saved"): the save is refused
// with the reason and the entry's name, the old file kept. The custom chord list, which is text,
// is kept in it and read back. The ZIP form keeps all of them.
TEST_F(NotationProjectSaveTests, a_single_file_save_keeps_what_the_score_needs_or_is_refused_with_the_reason)
{
    enum class Holds { Picture, Audio, ChordList };
    struct Case {
        Holds holds;
        const char* entry;   // the entry the single-file form cannot hold; null: it holds it
        const char* label;
    };
    const Case cases[] = {
        { Holds::Picture, "Pictures/", "a picture in the first measure" },
        { Holds::Audio, "audio.ogg", "audio" },
        { Holds::ChordList, nullptr, "a custom chord list" },
    };
    // A picture of 64 x 64 pixels, as a title frame would show it.
    const QByteArray png = npstPng(64, Qt::darkCyan);
    const QByteArray pictureName = npstPictureName(png);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const QString parent = m_dir.filePath(QString("single-%1").arg(int(c.holds)));
        ASSERT_TRUE(QDir().mkpath(parent));
        std::shared_ptr<NotationProject> project;
        std::string entry = c.entry ? c.entry : "";
        if (c.holds == Holds::Picture) {
            // Read from a folder score that shows the picture.
            const QString folder = parent + "/Source";
            const std::string source = (folder + "/Source.tvxx").toStdString();
            ASSERT_TRUE(piano()->save(source, SaveMode::SaveAs).success());
            ASSERT_TRUE(QDir().mkpath(folder + "/Pictures"));
            writeText((folder + "/Pictures/" + pictureName).toStdString(), png);
            QByteArray text = contentOf(source);
            const qsizetype measure = text.indexOf("<Measure>");
            ASSERT_GE(measure, 0);
            text.insert(measure + 9, "<Image><path>" + pictureName + "</path></Image>");
            writeText(source, text);
            project = loaded(source);
            entry += pictureName.toStdString();
        } else {
            project = piano();
        }
        ASSERT_TRUE(project);
        MasterScore* score = project->masterNotation()->masterScore();
        if (c.holds == Holds::Audio) {
            auto audio = std::make_shared<tes::engraving::Audio>();
            audio->setData(ByteArray("OggS\0\0audio", 11));
            score->setAudio(audio);
        } else if (c.holds == Holds::ChordList) {
            ASSERT_TRUE(score->chordList());
            ByteArray chords("<tessiva version=\"4.70\"><chord id=\"1\"><name>m7</name></chord>"
                             "<chord id=\"2\"><name>maj7</name></chord></tessiva>");
            io::Buffer buffer(&chords);
            ASSERT_TRUE(buffer.open(io::IODevice::ReadOnly));
            ASSERT_TRUE(score->chordList()->read(&buffer));
            ASSERT_EQ(score->chordList()->size(), 2u);
            score->chordList()->customChordList = true;
        }

        // The ZIP form keeps the entry.
        const std::string zip = (parent + "/Song.tvxz").toStdString();
        ASSERT_TRUE(project->save(zip, SaveMode::SaveCopy).success());
        {
            tes::engraving::TvxReader::Params params;
            params.filePath = zip;
            params.mode = tes::engraving::TvxIoMode::Zip;
            tes::engraving::TvxReader reader(params);
            ASSERT_TRUE(reader.open().success());
            EXPECT_TRUE(reader.fileExists(String::fromUtf8(c.entry ? entry.c_str() : "chordlist.xml")));
        }

        const std::string single = (parent + "/Song.tvxs").toStdString();
        writeText(single, "old score");
        const std::vector<std::string> before = npstNamesIn(parent.toStdString());
        const Ret saved = project->save(single, SaveMode::SaveCopy);
        if (c.entry) {
            EXPECT_FALSE(saved.success());
            EXPECT_EQ(saved.text(), "File “" + single + "” could not be saved: the single-file form (.tvxs) holds no "
                      "pictures or audio, and “" + entry + "” would be lost: save the score as .tvxz or as a folder");
            EXPECT_EQ(contentOf(single), QByteArray("old score"));
            EXPECT_EQ(npstNamesIn(parent.toStdString()), before);
            continue;
        }
        ASSERT_TRUE(saved.success()) << saved.toString();
        auto reopened = loaded(single);
        ASSERT_TRUE(reopened);
        EXPECT_TRUE(reopened->masterNotation()->masterScore()->chordList()->customChordList);
        EXPECT_EQ(reopened->masterNotation()->masterScore()->chordList()->size(), score->chordList()->size());
    }
}

namespace {
// Writes the text into a new file and renames it over the path, as an editor saves.
void npstReplaceFile(const QString& path, const QByteArray& text)
{
    QFile f(path + ".new");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
    f.close();
    ASSERT_EQ(std::rename((path + ".new").toLocal8Bit().constData(), path.toLocal8Bit().constData()), 0);
}
}

// What the user or another program writes into a folder score while it is saved, after the save
// carried the folder's own files over and before it put the new folder in place, is in the saved
// folder afterwards (it was removed with the old folder): a new file, a file written anew under
// an old name, a file in a folder of the user's. A kill right after the exchange leaves them in
// the old folder beside the score; the next save brings them in before it clears that.
TEST_F(NotationProjectSaveTests, what_is_written_into_a_folder_score_during_its_save_is_kept)
{
    for (const bool withoutExchange : { false, true }) {
        SCOPED_TRACE(withoutExchange ? "two renames" : "folders exchanged");
        const QString parent = m_dir.filePath(withoutExchange ? "late-renames" : "late-exchange");
        const QString folder = parent + "/Song";
        const std::string scorePath = (folder + "/Song.tvxx").toStdString();
        auto project = savedAsOld(scorePath);
        ASSERT_TRUE(project);
        ASSERT_TRUE(QDir().mkpath(folder + "/takes"));
        writeText((folder + "/notes.txt").toStdString(), "mine");
        writeText((folder + "/takes/a.wav").toStdString(), "take");
        project->masterNotation()->masterScore()->setMetaTag(u"workTitle", u"New");

        const QString killedAt = parent + "/killed";
        FolderScoreReplacer::TestHooks hooks;
        hooks.withoutExchange = withoutExchange;
        hooks.onStep = [&](const std::string& step) {
            if (step == "own files carried over") {
                writeText((folder + "/late.txt").toStdString(), "late");
                writeText((folder + "/takes/late.wav").toStdString(), "late take");
                npstReplaceFile(folder + "/notes.txt", "mine, edited");
            } else if (step == (withoutExchange ? "new folder moved in" : "folders exchanged")) {
                npstSnapshot(parent, "Song", killedAt);
            }
        };
        FolderScoreReplacer::setTestHooks(hooks);
        const Ret saved = project->save(scorePath, SaveMode::Save);
        FolderScoreReplacer::setTestHooks({});
        ASSERT_TRUE(saved.success()) << saved.toString();

        for (const QString& at : { folder, killedAt + "/Song" }) {
            SCOPED_TRACE(at.toStdString());
            if (at != folder) {
                // The state a kill left: the next save completes it.
                const std::string killedScore = (at + "/Song.tvxx").toStdString();
                auto reopened = loaded(killedScore);
                ASSERT_TRUE(reopened);
                const Ret again = reopened->save(killedScore, SaveMode::Save);
                ASSERT_TRUE(again.success()) << again.toString();
            }
            EXPECT_EQ(npstTitleOf(loaded((at + "/Song.tvxx").toStdString())), "New");
            EXPECT_EQ(contentOf((at + "/late.txt").toStdString()), QByteArray("late"));
            EXPECT_EQ(contentOf((at + "/takes/late.wav").toStdString()), QByteArray("late take"));
            EXPECT_EQ(contentOf((at + "/takes/a.wav").toStdString()), QByteArray("take"));
            EXPECT_EQ(contentOf((at + "/notes.txt").toStdString()), QByteArray("mine, edited"));
            const QString beside = QFileInfo(at).path();
            EXPECT_FALSE(QFileInfo::exists(beside + "/Song_saving"));
            EXPECT_FALSE(QFileInfo::exists(beside + "/Song_replaced"));
        }
    }
}

// A path is the system's bytes. A save to a name that is no UTF-8 ("café" in Latin-1) writes that
// very name (it wrote one with U+FFFD in its place and answered "saved"); a folder score whose
// score file has such a name is refused with the reason, as its entries are named as text, and
// one inside a folder of such a name is saved.
TEST_F(NotationProjectSaveTests, a_save_to_a_name_that_is_no_utf8_writes_that_name_or_is_refused_with_the_reason)
{
    const std::string cafe = "caf\xe9";
    const std::string parent = path("bytes");
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(parent)));
    struct Case {
        std::string score;        // below the parent, as bytes
        std::string written;      // the parent's entry the save makes
        bool refused;
    };
    const Case cases[] = {
        { cafe + ".tvxz", cafe + ".tvxz", false },
        { cafe + ".tvxs", cafe + ".tvxs", false },
        { cafe + "/Song/Song.tvxx", cafe, false },
        { "Folder/" + cafe + ".tvxx", "Folder", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromLatin1(c.score.c_str()).toStdString());
        auto project = piano();
        ASSERT_TRUE(project);
        project->masterNotation()->masterScore()->setMetaTag(u"workTitle", u"Bytes");
        const std::string scorePath = parent + "/" + c.score;
        if (c.refused) {
            ASSERT_TRUE(std::filesystem::create_directories(parent + "/" + c.written));
        }
        const Ret saved = project->save(io::path_t(scorePath), SaveMode::SaveAs);
        if (c.refused) {
            EXPECT_FALSE(saved.success());
            EXPECT_NE(saved.text().find("could not be saved: the name of a folder score's score file must be UTF-8 text"),
                      std::string::npos) << saved.text();
            EXPECT_TRUE(npstNamesIn(parent + "/" + c.written).empty());
            ASSERT_TRUE(std::filesystem::remove(parent + "/" + c.written));
            continue;
        }
        ASSERT_TRUE(saved.success()) << saved.toString();
        EXPECT_EQ(npstNamesIn(parent), std::vector<std::string> { c.written });
        struct stat st {};
        EXPECT_EQ(::stat(scorePath.c_str(), &st), 0);
        EXPECT_EQ(npstTitleOf(loaded(scorePath)), "Bytes");
        std::filesystem::remove_all(parent + "/" + c.written);
    }
}

// Every step of a save that the system refuses, as a read-only file system refuses any write and
// a file system without free inodes refuses every new file or folder, ends the save with the
// system's reason and the score's name, the old score as it was and nothing of the save left
// beside it. (A read-only file system gave "An error occurred when writing to the file" without
// the score's name; without inodes, some steps of the folder save gave generic texts.)
TEST_F(NotationProjectSaveTests, every_refused_step_of_a_save_says_the_systems_reason_and_names_the_score)
{
    using tes::engraving::TvxSystem;
    struct Form {
        const char* score;
        bool withoutExchange;
        std::vector<std::string> steps;   // each step the save asks the system for, in order, once
    };
    const std::vector<std::string> fileSteps { "check the score is writable", "make temporary file", "write temporary file",
                                               "replace the score" };
    const Form forms[] = {
        { "z/Song.tvxz", false, fileSteps },
        { "s/Song.tvxs", false, fileSteps },
        { "d/Song/Song.tvxx", false, { "check the score is writable", "make score folder", "make temporary folder",
                                       "mark temporary folder", "make container folder", "make entry folder",
                                       "write entry", "carry own files", "mark old folder", "exchange folders" } },
        { "r/Song/Song.tvxx", true, { "check the score is writable", "make score folder", "make temporary folder",
                                      "mark temporary folder", "make container folder", "make entry folder",
                                      "write entry", "carry own files", "mark old folder", "move old folder aside",
                                      "move new folder in" } },
    };
    for (const Form& form : forms) {
        const std::string scorePath = path(QString::fromStdString(form.score));
        const QFileInfo score(QString::fromStdString(scorePath));
        const bool folder = score.suffix() == "tvxx";
        const QString container = folder ? score.path() : score.filePath();
        const QString parent = QFileInfo(container).path();
        ASSERT_TRUE(QDir().mkpath(parent));
        auto project = savedAsOld(scorePath);
        ASSERT_TRUE(project);
        if (folder) {
            writeText((container + "/notes.txt").toStdString(), "mine");
        }
        project->masterNotation()->masterScore()->setMetaTag(u"workTitle", u"New");
        const QStringList before = QDir(parent).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        FolderScoreReplacer::TestHooks replacerHooks;
        replacerHooks.withoutExchange = form.withoutExchange;
        FolderScoreReplacer::setTestHooks(replacerHooks);

        // The steps, as a save that goes through asks for them.
        std::vector<std::string> steps;
        TvxSystem::setHook([&steps](const std::string& step) {
            if (std::find(steps.begin(), steps.end(), step) == steps.end()) {
                steps.push_back(step);
            }
            return 0;
        });
        const Ret through = project->save(scorePath, SaveMode::Save, false);
        TvxSystem::setHook({});
        ASSERT_TRUE(through.success()) << through.toString();
        EXPECT_EQ(steps, form.steps) << form.score;
        project->masterNotation()->masterScore()->setMetaTag(u"workTitle", u"Old");
        ASSERT_TRUE(project->save(scorePath, SaveMode::Save, false).success());
        project->masterNotation()->masterScore()->setMetaTag(u"workTitle", u"New");

        for (const std::string& step : form.steps) {
            for (const int reason : { EROFS, ENOSPC }) {
                SCOPED_TRACE(std::string(form.score) + ", " + step + ": " + std::strerror(reason));
                bool failed = false;
                TvxSystem::setHook([&](const std::string& asked) {
                    if (asked != step || failed) {
                        return 0;
                    }
                    failed = true;
                    return reason;
                });
                const Ret saved = project->save(scorePath, SaveMode::Save, false);
                TvxSystem::setHook({});
                EXPECT_EQ(saved.text(), "File “" + scorePath + "” could not be saved: " + std::strerror(reason));
                EXPECT_EQ(npstTitleOf(loaded(scorePath)), "Old");
                EXPECT_EQ(QDir(parent).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                          before);
                if (folder) {
                    EXPECT_EQ(contentOf((container + "/notes.txt").toStdString()), QByteArray("mine"));
                    EXPECT_FALSE(QFileInfo::exists(container + "/" + tes::engraving::kTessivaDirSaveMark));
                }
            }
        }
        FolderScoreReplacer::setTestHooks({});
    }
}
