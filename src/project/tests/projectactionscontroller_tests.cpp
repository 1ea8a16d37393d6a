// The file actions as a user reaches them, through the context's dispatcher: which
// actions are enabled, the simple actions, the save road's questions, and a whole session
// with a real score (open, edit, autosave, save, export, close, reopen).

#include <gtest/gtest.h>

#include <set>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include "global/actions/internal/actionsdispatcher.h"
#include "global/modularity/ioc.h"

#include "context/internal/globalcontext.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/note.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/select.h"
#include "importexport/imagesexport/internal/pdfwriter.h"
#include "notation/imasternotation.h"
#include "notation/inotationelements.h"
#include "notation/inotationinteraction.h"
#include "notation/inotationselection.h"
#include "project/internal/engravingpluginapihelper.h"
#include "project/internal/exportprojectscenario.h"
#include "project/internal/notationwritersregister.h"
#include "project/internal/opensaveprojectscenario.h"
#include "project/internal/projectactionscontroller.h"
#include "project/internal/projectautosaver.h"
#include "project/internal/projectcreator.h"
#include "project/internal/projectuiactions.h"
#include "project/internal/recentfilescontroller.h"
#include "project/projecterrors.h"

#include "support/engravingtestenv.h"
#include "support/fakeproject.h"
#include "support/scriptedinteractive.h"
#include "support/workflowtestenv.h"

using namespace tes::project;
using namespace tes::project::tests;
using orva::actions::ActionData;
using orva::io::path_t;
using orva::IInteractive;
using orva::Ret;

namespace {
// Fixture that gives each test its own modularity context with the real project services
// (controller, autosaver, recent files, export and open/save scenarios). It uses a
// ScriptedInteractive that records the dialogs asked for and answers them from the answers the
// test sets. Every path lives in a temporary folder that the folder settings point at.
class ProjectActionsControllerTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Every path a test uses is inside m_dir, so a temporary folder that could not be created
        // stops the test before anything is registered.
        ASSERT_TRUE(m_dir.isValid());
        pointFoldersAt(m_dir);
        m_windows = &registerWorkflowGlobals();
        // registerWorkflowGlobals hands back a shared window provider, so every flag and list it
        // keeps is reset here. Otherwise a test would see the windows requested by the test before
        // it.
        m_windows->windowWithoutProject = false;
        m_windows->newWindowOpens = false;
        m_windows->openedElsewhere = path_t();
        m_windows->activatedWithoutProject.clear();
        m_windows->newWindows.clear();
        // Autosave is on so the session test finds the autosave timer running after an edit. That
        // test then cuts the wait short by restarting the timer itself.
        workflowConfiguration().setAutoSaveEnabled(true);
        workflowConfiguration().setAutoSaveInterval(5);

        // The static counter is incremented before use, so the first context id is 37102 and each
        // fixture gets an id not used before. Services registered for one test therefore never
        // meet the next, and TearDown removes the context again.
        static int nextId = 37101;
        m_ctx = std::make_shared<ivra::modularity::Context>(ivra::modularity::Context { ++nextId });
        // registerProjectServices returns the writers register; a PDF writer is added so the
        // export and plugin tests have a format to write.
        auto writers = registerProjectServices(m_ctx);
        writers->reg({ "pdf" }, std::make_shared<tes::iex::imagesexport::PdfWriter>(m_ctx));

        auto* ioc = ivra::modularity::ioc(m_ctx);
        // Registers a service in this test's container under the fixture's module name, the same
        // container the controller is built with.
        auto reg = [ioc](const ivra::modularity::InterfaceInfo& info, std::shared_ptr<ivra::modularity::IModuleInterface> s) {
            ioc->registerService("project_tests", info, std::move(s));
        };
        m_interactive = std::make_shared<ScriptedInteractive>(m_ctx);
        m_context = std::make_shared<tes::context::GlobalContext>();
        m_dispatcher = std::make_shared<orva::actions::ActionsDispatcher>();
        m_recent = std::make_shared<RecentFilesController>();
        m_autoSaver = std::make_shared<ProjectAutoSaver>(m_ctx);
        m_exporter = std::make_shared<ExportProjectScenario>(m_ctx);
        reg(orva::IInteractive::modularity_interfaceInfo(), m_interactive);
        reg(tes::context::IGlobalContext::modularity_interfaceInfo(), m_context);
        reg(orva::actions::IActionsDispatcher::modularity_interfaceInfo(), m_dispatcher);
        reg(IRecentFilesController::modularity_interfaceInfo(), m_recent);
        reg(IProjectAutoSaver::modularity_interfaceInfo(), m_autoSaver);
        reg(IExportProjectScenario::modularity_interfaceInfo(), m_exporter);
        reg(IOpenSaveProjectScenario::modularity_interfaceInfo(), std::make_shared<OpenSaveProjectScenario>(m_ctx));
        reg(IProjectCreator::modularity_interfaceInfo(), std::make_shared<ProjectCreator>());

        // The controller is built after the services it resolves, then registered as the files
        // controller so that interface resolves to this same instance.
        m_controller = std::make_shared<ProjectActionsController>(m_ctx);
        reg(IProjectFilesController::modularity_interfaceInfo(), std::static_pointer_cast<IProjectFilesController>(m_controller));

        // init runs only after every registration. The recent list is emptied so tests that read
        // it, or that need there to be no last session, start from nothing.
        m_recent->init();
        m_recent->clearRecentFiles();
        m_autoSaver->init();
        m_controller->init();
    }

    void TearDown() override
    {
        // The current project is dropped first and queued work is run while the services still
        // exist; only then are the services released and the container removed.
        m_context->setCurrentProject(nullptr);
        processQueues();
        m_controller.reset();
        m_autoSaver.reset();
        m_recent.reset();
        ivra::modularity::removeIoC(m_ctx);
    }

    path_t path(const char* name) const { return path_t(m_dir.filePath(name)); }
    static bool exists(const path_t& p) { return QFile::exists(p.toQString()); }

    //! A copy of a score of the tests' data in the test's folder.
    path_t copyOfTestScore(const char* name)
    {
        const path_t copy = path(name);
        // Any earlier copy is removed first, because QFile::copy does not overwrite an existing
        // file.
        QFile::remove(copy.toQString());
        EXPECT_TRUE(QFile::copy(QString::fromStdString(testDataPath() + name), copy.toQString()));
        // The owner gets read and write permission on the copy, so saves, moves and reverts in the
        // tests can change it whatever the permissions of the test data.
        QFile(copy.toQString()).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        return copy;
    }

    // Makes a FakeProject with a path in the test folder the current project; this helper creates
    // no file at that path.
    std::shared_ptr<FakeProject> makeCurrentFake(const char* name)
    {
        auto project = std::make_shared<FakeProject>();
        project->setPath(path(name));
        m_context->setCurrentProject(project);
        return project;
    }

    void dispatch(const char* code, const ActionData& data = ActionData()) { m_dispatcher->dispatch(code, data); }

    QTemporaryDir m_dir;
    TestMultiWindowsProvider* m_windows = nullptr;
    ivra::modularity::ContextPtr m_ctx;
    std::shared_ptr<ScriptedInteractive> m_interactive;
    std::shared_ptr<tes::context::GlobalContext> m_context;
    std::shared_ptr<orva::actions::ActionsDispatcher> m_dispatcher;
    std::shared_ptr<RecentFilesController> m_recent;
    std::shared_ptr<ProjectAutoSaver> m_autoSaver;
    std::shared_ptr<ExportProjectScenario> m_exporter;
    std::shared_ptr<ProjectActionsController> m_controller;
};
}

TEST_F(ProjectActionsControllerTests, the_enabled_actions_follow_the_current_project_and_uploads)
{
    // The codes the controller must register. withoutProject lists those received with no current
    // project; every other code needs one.
    const char* const kCodes[] = {
        "file-new", "file-open", "file-close", "file-save", "file-save-as", "file-save-a-copy", "file-save-selection",
        "file-save-to-cloud", "file-save-at", "file-publish", "file-share-audio", "file-export", "file-import-pdf",
        "file-import-audio-to-score", "print", "clear-recent", "continue-last-session", "project-properties",
    };
    const std::set<std::string> withoutProject {
        "file-new", "file-open", "file-import-pdf", "file-import-audio-to-score", "continue-last-session", "clear-recent",
    };

    for (const char* code : kCodes) {
        SCOPED_TRACE(code);
        EXPECT_TRUE(m_dispatcher->isRegistered(code));
        // With no project yet, exactly the codes in withoutProject are received.
        EXPECT_EQ(m_controller->canReceiveAction(code), withoutProject.count(code) > 0);
    }

    // Once a fake project is current, each of the 18 codes is received.
    makeCurrentFake("Song.tvxz");
    for (const char* code : kCodes) {
        EXPECT_TRUE(m_controller->canReceiveAction(code)) << code;
    }
    // An upload in progress blocks only the two cloud actions; a local save stays available.
    m_controller->setCloudUploadInProgress(true);
    EXPECT_FALSE(m_controller->canReceiveAction("file-save-to-cloud"));
    EXPECT_FALSE(m_controller->canReceiveAction("file-publish"));
    EXPECT_TRUE(m_controller->canReceiveAction("file-save"));

    // The menus show the same states; no row is ever checked.
    ProjectUiActions ui(m_controller, m_ctx);
    // The menu list has 16 rows against the 18 dispatcher codes, running from file-open to
    // clear-recent. Each row's enabled state must equal the controller's while the upload flag is
    // still set.
    const orva::ui::UiActionList& rows = ui.actionsList();
    ASSERT_EQ(rows.size(), 16u);
    EXPECT_EQ(rows.front().code, "file-open");
    EXPECT_EQ(rows.back().code, "clear-recent");
    for (const orva::ui::UiAction& row : rows) {
        EXPECT_EQ(ui.actionEnabled(row), m_controller->canReceiveAction(row.code)) << row.code;
        EXPECT_FALSE(ui.actionChecked(row)) << row.code;
    }
    m_controller->setCloudUploadInProgress(false);
}

TEST_F(ProjectActionsControllerTests, simple_actions_reach_their_dialogs_windows_and_lists)
{
    // Nothing to continue: the home page.
    dispatch("continue-last-session");
    // The recent list was emptied in SetUp, so there is no last session and the home page is
    // opened instead.
    ASSERT_EQ(m_interactive->callsOf("open").size(), 1u);
    EXPECT_EQ(m_interactive->callsOf("open")[0].title, "tessiva://home");

    // Without a score, print and export are not received at all.
    m_interactive->calls.clear();
    // print and file-export need a current project, so the dispatcher delivers neither and no
    // dialog is asked for.
    dispatch("print");
    dispatch("file-export");
    EXPECT_TRUE(m_interactive->calls.empty());

    auto project = makeCurrentFake("Song.tvxz");

    // A new score with one open: the window without a score takes it, else a new window.
    m_windows->windowWithoutProject = true;
    dispatch("file-new");
    m_windows->windowWithoutProject = false;
    dispatch("file-new");
    EXPECT_EQ(m_windows->activatedWithoutProject, std::vector<std::vector<std::string> >({ { "file-new" } }));
    EXPECT_EQ(m_windows->newWindows, std::vector<std::vector<std::string> >({ { "--session-type", "start-with-new" } }));
    EXPECT_TRUE(m_interactive->calls.empty());
    EXPECT_FALSE(m_controller->isOpenInProgress());

    // The export dialog opens once; a fake project has no notation to print.
    dispatch("file-export");
    dispatch("file-export");
    dispatch("print");
    dispatch("file-import-pdf");
    ASSERT_EQ(m_interactive->callsOf("open").size(), 1u);
    EXPECT_EQ(m_interactive->callsOf("open")[0].title, "tessiva://project/export");
    ASSERT_EQ(m_interactive->openedUrls.size(), 1u);
    EXPECT_EQ(QUrl(QString::fromStdString(m_interactive->openedUrls[0])).path(), "/import");
}

TEST_F(ProjectActionsControllerTests, opening_a_second_score_or_a_missing_file_opens_nothing)
{
    // duo.tvxs differs from the current Song.tvxz, so opening it has to go to another window.
    const path_t duo = copyOfTestScore("duo.tvxs");
    auto project = makeCurrentFake("Song.tvxz");

    // One instance, no other program to start: a refusal, not a silent success.
    const Ret ret = m_controller->openProject(ProjectFile(QUrl::fromLocalFile(duo.toQString())));
    // The provider opens no new window, so the controller returns NotSupported and keeps the
    // current project. It has still asked for a window with the file's path as its one argument.
    EXPECT_EQ(ret.code(), int(Ret::NotSupported));
    EXPECT_EQ(m_context->currentProject(), project);
    ASSERT_EQ(m_windows->newWindows.size(), 1u);
    EXPECT_EQ(m_windows->newWindows[0], std::vector<std::string>({ duo.toStdString() }));

    // The same file again only shows it.
    EXPECT_TRUE(m_controller->openProject(ProjectFile(QUrl::fromLocalFile(project->path().toQString()))).success());
    EXPECT_EQ(m_context->currentProject(), project);

    // A file that cannot be read: its name reaches the dialog escaped.
    m_context->setCurrentProject(nullptr);
    // The file does not exist, and its name holds markup so the test can see that the error text
    // shows it escaped rather than as tags.
    const path_t odd = path("<b>odd</b>.tvxz");
    EXPECT_FALSE(m_controller->openProject(ProjectFile(QUrl::fromLocalFile(odd.toQString()))).success());
    EXPECT_EQ(m_context->currentProject(), nullptr);
    // The error is looked for only after queued work has run.
    processQueues();
    const auto errors = m_interactive->callsOf("error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].title.find("<b>"), std::string::npos) << errors[0].title;
    EXPECT_NE(errors[0].title.find("&lt;b&gt;odd"), std::string::npos) << errors[0].title;
    // A failed open adds nothing to the recent list.
    EXPECT_TRUE(m_recent->recentFilesList().empty());
}

TEST_F(ProjectActionsControllerTests, a_corrupted_score_is_reverted_only_on_yes)
{
    const path_t song = copyOfTestScore("duo.tvxs");
    auto project = makeCurrentFake("duo.tvxs");
    // canSave reports corruption, so file-save takes the corrupted-score question instead of
    // saving.
    project->canSaveResult = make_ret(Err::CorruptionError);
    // A file at the score's autosave path: a revert must delete it, and a refusal must leave it.
    const path_t autosave = m_autoSaver->projectAutoSavePath(song);
    orva::io::File::writeFile(autosave, orva::ByteArray("changes"));

    struct Case {
        int answer;
        bool reverted;
    };
    // Yes comes last because after it the current project is a reopened score rather than the
    // fake, and another file-save would act on that.
    const Case cases[] = {
        { IInteractive::Cancel, false },   // the question closed with Esc
        { IInteractive::No, false },
        { IInteractive::Yes, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        m_interactive->answers = { ProjectActionsController::kButton27, c.answer };   // "Revert to last saved", then the answer
        dispatch("file-save");
        processQueues();
        // No case saves; the fake records no save whatever the answer.
        EXPECT_TRUE(project->saves.empty());
        EXPECT_EQ(exists(autosave), !c.reverted);
        // A revert replaces the current project with one opened from the score's path, as checked
        // after the loop.
        EXPECT_EQ(m_context->currentProject() != project, c.reverted);
    }
    ASSERT_NE(m_context->currentProject(), nullptr);
    EXPECT_EQ(m_context->currentProject()->path(), song);

    // Saving anyway writes the corrupted score.
    m_context->setCurrentProject(project);
    // Answering the first question with kButton26 (anyway) saves the fake as it is.
    m_interactive->answers = { ProjectActionsController::kButton26 };
    dispatch("file-save");
    EXPECT_EQ(project->saves.size(), 1u);
}

TEST_F(ProjectActionsControllerTests, saves_without_a_project_and_failed_moves_change_nothing)
{
    // With no current project, both overloads return false before any save.
    EXPECT_FALSE(m_controller->saveProject(path_t()));
    EXPECT_FALSE(m_controller->saveProject(SaveMode::Save));

    const path_t song = copyOfTestScore("duo.tvxs");
    auto project = makeCurrentFake("duo.tvxs");
    m_recent->prependRecentFile({ song, QString() });

    // The target folder does not exist, so the move fails and neither the project's path nor its
    // recent entry changes.
    m_controller->moveProject(project, path("missing/folder/duo.tvxs"), false);
    EXPECT_EQ(project->path(), song);
    ASSERT_EQ(m_recent->recentFilesList().size(), 1u);
    EXPECT_EQ(m_recent->recentFilesList()[0].path, song);

    // A move within the test folder succeeds: the file is at the new path, and the one recent
    // entry is rewritten in place rather than added.
    m_controller->moveProject(project, path("moved.tvxs"), false);
    EXPECT_EQ(project->path(), path("moved.tvxs"));
    EXPECT_TRUE(exists(path("moved.tvxs")));
    ASSERT_EQ(m_recent->recentFilesList().size(), 1u);
    EXPECT_EQ(m_recent->recentFilesList()[0].path, path("moved.tvxs"));
}

TEST_F(ProjectActionsControllerTests, a_save_marks_the_history_so_undo_after_it_is_an_unsaved_change)
{
    const path_t song = copyOfTestScore("duo.tvxs");
    // The action data holds the score's URL and an empty string.
    dispatch("file-open", ActionData::make(QUrl::fromLocalFile(song.toQString()), QString()));
    INotationProjectPtr project = m_context->currentProject();
    ASSERT_NE(project, nullptr);
    // A freshly opened score has nothing selected.
    EXPECT_FALSE(m_controller->hasSelection());
    const tes::notation::INotationInteractionPtr interaction = m_controller->currentInteraction();
    ASSERT_NE(interaction, nullptr);

    // An edit of the user: the stem of the first note flipped.
    tes::engraving::MasterScore* score = m_context->currentMasterNotation()->masterScore();
    // element(0) of the first chord-rest segment of the first measure is the item on track 0; the
    // duo score must have a chord there.
    tes::engraving::EngravingItem* chord = score->firstMeasure()->first(tes::engraving::SegmentType::ChordRest)->element(0);
    ASSERT_TRUE(chord && chord->isChord());
    tes::engraving::Note* note = static_cast<tes::engraving::Chord*>(chord)->notes().front();
    // Selecting the note makes the controller report a selection, the same object the interaction
    // holds.
    interaction->select({ note }, tes::engraving::SelectType::SINGLE, 0);
    EXPECT_TRUE(m_controller->hasSelection());
    EXPECT_EQ(m_controller->currentNotationSelection(), interaction->selection());
    interaction->flipSelection();
    // needSave is read only after queued work has run, as after every undo and redo below.
    processQueues();
    EXPECT_TRUE(project->needSave().val);

    // Saved: the file holds the flip.
    dispatch("file-save");
    EXPECT_FALSE(project->needSave().val);

    // Taken back after the save: the file and the score differ, so closing must ask.
    interaction->undo();
    processQueues();
    EXPECT_TRUE(project->needSave().val) << "the undone flip is still in the file";
    interaction->redo();
    processQueues();
    EXPECT_FALSE(project->needSave().val) << "the score is again what the file holds";
    interaction->undo();
    processQueues();
    m_interactive->calls.clear();
    // Cancel on the close question keeps the project current.
    m_interactive->answers = { IInteractive::Cancel };
    dispatch("file-close");
    EXPECT_EQ(m_interactive->callsOf("warning").size(), 1u);
    EXPECT_EQ(m_context->currentProject(), project);

    // Saving the undone state: nothing is left to ask about.
    dispatch("file-save");
    EXPECT_FALSE(project->needSave().val);
    m_interactive->calls.clear();
    dispatch("file-close");
    EXPECT_TRUE(m_interactive->callsOf("warning").empty());
    EXPECT_EQ(m_context->currentProject(), nullptr);
    // Closing clears the selection the controller reports.
    EXPECT_FALSE(m_controller->hasSelection());
    EXPECT_EQ(m_controller->currentNotationSelection(), nullptr);
}

TEST_F(ProjectActionsControllerTests, a_session_opens_edits_autosaves_saves_exports_closes_and_reopens)
{
    const path_t song = copyOfTestScore("duo.tvxs");
    // The autosave path is derived from the score's path before anything is opened.
    const path_t autosave = m_autoSaver->projectAutoSavePath(song);

    // 1. Open: the current project, first in the recent list.
    dispatch("file-open", ActionData::make(QUrl::fromLocalFile(song.toQString()), QString()));
    INotationProjectPtr project = m_context->currentProject();
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(project->path(), song);
    ASSERT_FALSE(m_recent->recentFilesList().empty());
    EXPECT_EQ(m_recent->recentFilesList()[0].path, song);
    EXPECT_FALSE(project->needSave().val);

    // 2. An edit; the autosave timer writes beside the score.
    ProjectMeta meta = project->metaInfo();
    meta.subtitle = "Edited in a session";
    project->setMetaInfo(meta, true);
    EXPECT_TRUE(project->needSave().val);
    ASSERT_TRUE(m_autoSaver->timer().isActive());
    // The timer is restarted with a 1 ms interval so it fires now instead of after the configured
    // interval. processUntil then runs events until the autosave file appears.
    const_cast<QTimer&>(m_autoSaver->timer()).start(1);
    EXPECT_TRUE(processUntil([&]() { return exists(autosave); }));

    // 3. Save: the file, and the autosave goes.
    dispatch("file-save");
    EXPECT_FALSE(project->needSave().val);
    EXPECT_FALSE(exists(autosave));
    // A score saved before is saved in place, so no save dialog is asked for.
    EXPECT_TRUE(m_interactive->callsOf("save").empty());

    // 4. Export per part, as the export dialog would do it.
    m_interactive->handlers["tessiva://project/export"] = [this](const orva::UriQuery&) {
        const auto master = m_context->currentMasterNotation();
        tes::notation::INotationPtrList notations { master->notation() };
        for (const auto& excerpt : master->excerpts()) {
            notations.push_back(excerpt->notation());
        }
        m_exporter->exportScores(notations, path("out/Duo.pdf"), INotationWriter::UnitType::PER_PART);
    };
    // The out folder is created before the export writes into it.
    QDir().mkpath(m_dir.filePath("out"));
    dispatch("file-export");
    processQueues();
    // Per part, each excerpt's file is the base name plus its name (Duo-Flute.pdf, Duo-Oboe.pdf),
    // beside Duo.pdf. The files are listed in name order.
    EXPECT_EQ(QDir(m_dir.filePath("out")).entryList({ "*.pdf" }, QDir::Files, QDir::Name),
              QStringList({ "Duo-Flute.pdf", "Duo-Oboe.pdf", "Duo.pdf" }));
    // Parts never shown are laid out for the export, not written blank.
    for (const auto& excerpt : m_context->currentMasterNotation()->excerpts()) {
        EXPECT_GT(excerpt->notation()->elements()->msScore()->npages(), 0u) << excerpt->name();
    }

    // 5. Another edit; closing asks, and Cancel keeps the score open.
    meta.subtitle = "Not saved";
    project->setMetaInfo(meta, true);
    m_interactive->calls.clear();
    dispatch("file-close");
    const auto questions = m_interactive->callsOf("warning");
    ASSERT_EQ(questions.size(), 1u);
    // The close question's buttons come in the order DontSave, Cancel, Save.
    EXPECT_EQ(questions[0].buttonIds(), std::vector<int>({ IInteractive::DontSave, IInteractive::Cancel, IInteractive::Save }));
    EXPECT_EQ(m_context->currentProject(), project);

    // Closing without saving, and reopening: the saved edit is there, the later one is not.
    m_interactive->answers = { IInteractive::DontSave };
    dispatch("file-close");
    EXPECT_EQ(m_context->currentProject(), nullptr);
    // The test's own reference is dropped so the closed project is not kept alive by it.
    project.reset();
    dispatch("file-open", ActionData::make(QUrl::fromLocalFile(song.toQString()), QString()));
    ASSERT_NE(m_context->currentProject(), nullptr);
    // The reopened file holds the subtitle saved in step 3, not the one dropped by DontSave.
    EXPECT_EQ(m_context->currentProject()->metaInfo().subtitle, "Edited in a session");

    // The plugin helpers write the current score, and open one.
    EngravingPluginAPIHelper helper(m_ctx);
    EXPECT_TRUE(helper.writeScore(m_dir.filePath("out/plugin"), "pdf"));
    EXPECT_TRUE(exists(path("out/plugin.pdf")));
    EXPECT_TRUE(helper.closeScore());
    tes::engraving::Score* score = helper.readScore(song.toQString());
    ASSERT_NE(m_context->currentProject(), nullptr);
    EXPECT_EQ(score, m_context->currentMasterNotation()->masterScore());
}

// Where a save goes: a score saved before is saved where it is, without a question; a new
// score, Save As and Save a Copy ask for the place first, and a question closed without a
// place saves nothing.
TEST_F(ProjectActionsControllerTests, a_save_asks_for_a_place_only_for_a_new_score_or_another_copy)
{
    // Each case gives the save mode, whether the fake is new, whether the save dialog returns a
    // place, and whether a question and a save are expected.
    struct Case {
        const char* name;
        SaveMode mode;
        bool newlyCreated;
        bool placeGiven;
        bool asked;
        bool saved;
    };
    const Case cases[] = {
        { "save, saved before", SaveMode::Save, false, false, false, true },
        { "save, a new score", SaveMode::Save, true, true, true, true },
        { "save as", SaveMode::SaveAs, false, true, true, true },
        { "save a copy", SaveMode::SaveCopy, false, true, true, true },
        { "save as, no place chosen", SaveMode::SaveAs, false, false, true, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto project = makeCurrentFake("duo.tvxs");
        project->newlyCreated = c.newlyCreated;
        m_interactive->calls.clear();
        m_interactive->savePaths.clear();
        // chosen.tvxs is what the save dialog returns when a place is given; with nothing queued,
        // the case expects no save.
        const path_t chosen = path("chosen.tvxs");
        if (c.placeGiven) {
            m_interactive->savePaths.push_back(chosen);
        }
        EXPECT_EQ(m_controller->saveProject(c.mode, SaveLocationType::Local, false), c.saved);
        EXPECT_EQ(m_interactive->callsOf("save").size(), c.asked ? 1u : 0u);
        ASSERT_EQ(project->saves.size(), c.saved ? 1u : 0u);
        if (c.saved) {
            EXPECT_EQ(project->saves[0].mode, c.mode);
            // Saved before: the project's own path, given as none.
            EXPECT_EQ(project->saves[0].path, c.asked ? chosen : path_t());
            // Every save made here asks for a backup.
            EXPECT_TRUE(project->saves[0].createBackup);
        }
    }
}

// A score that fails its check before a save: locally the user may save it anyway (and, when it
// was saved before, revert instead); a score that was already damaged when opened, or is new,
// cannot be reverted; one without instruments cannot be saved at all.
TEST_F(ProjectActionsControllerTests, a_damaged_score_asks_before_a_local_save_with_revert_only_when_it_can)
{
    // Each case gives the error canSave reports, whether the score is new, the buttons the
    // question must offer, and its default.
    struct Case {
        const char* name;
        Err code;
        bool newlyCreated;
        std::vector<int> buttons;   // of the question, none for a plain warning
        int defaultButton;
    };
    const int cancel = IInteractive::Cancel;
    const int anyway = ProjectActionsController::kButton26;
    const int revert = ProjectActionsController::kButton27;
    // Revert is offered only for a plain CorruptionError on a score saved before, and it is then
    // the default; otherwise anyway is the default.
    const Case cases[] = {
        { "damaged since a save", Err::CorruptionError, false, { cancel, anyway, revert }, revert },
        { "damaged when opened", Err::CorruptionUponOpenningError, false, { cancel, anyway }, anyway },
        { "a new damaged score", Err::CorruptionError, true, { cancel, anyway }, anyway },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto project = makeCurrentFake("duo.tvxs");
        project->newlyCreated = c.newlyCreated;
        project->canSaveResult = make_ret(c.code);
        // A place is queued for the new-score case, which asks where to save after the question.
        m_interactive->savePaths = { path("chosen.tvxs") };
        m_interactive->calls.clear();
        // Every case answers anyway, so each must end with exactly one save.
        m_interactive->answers = { anyway };
        EXPECT_TRUE(m_controller->saveProject(SaveMode::Save, SaveLocationType::Local, false));
        const auto errors = m_interactive->callsOf("error");
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].title, "This score has become corrupted and contains errors");
        EXPECT_EQ(errors[0].buttonIds(), c.buttons);
        EXPECT_EQ(errors[0].defaultButton, c.defaultButton);
        EXPECT_EQ(project->saves.size(), 1u) << "saved anyway";
    }

    auto empty = makeCurrentFake("duo.tvxs");
    // NoPartsError gives a plain warning with no choice, checked after queued work runs, and the
    // save returns false.
    empty->canSaveResult = make_ret(Err::NoPartsError);
    m_interactive->calls.clear();
    EXPECT_FALSE(m_controller->saveProject(SaveMode::Save, SaveLocationType::Local, false));
    processQueues();
    const auto warnings = m_interactive->callsOf("warning");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].text, "Please add at least one instrument to enable saving.");
    EXPECT_TRUE(empty->saves.empty());
}
