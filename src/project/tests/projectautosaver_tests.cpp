// The autosave file of the current project: its name, when it is written, and when it
// goes away again.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "global/modularity/ioc.h"

#include "context/internal/globalcontext.h"
#include "project/internal/projectautosaver.h"

#include "support/fakeproject.h"
#include "support/workflowtestenv.h"

using namespace tes::project;
using namespace tes::project::tests;
using orva::io::path_t;

namespace {
// Each test gets its own temporary folder with the settings pointed at it and autosave on at five
// minutes. It also gets a fresh modularity context holding a GlobalContext, and a saver built on
// that context.
class ProjectAutoSaverTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        pointFoldersAt(m_dir);
        workflowConfiguration().setAutoSaveEnabled(true);
        workflowConfiguration().setAutoSaveInterval(5);

        // The counter is static, so it survives across tests and each fixture gets a new context
        // id. The first test uses 37112.
        static int nextId = 37111;
        m_ctx = std::make_shared<ivra::modularity::Context>(ivra::modularity::Context { ++nextId });
        m_context = std::make_shared<tes::context::GlobalContext>();
        // The global context is registered before the saver is constructed from m_ctx, so the
        // registration is already in place when the saver is built.
        ivra::modularity::ioc(m_ctx)->registerService("project_tests", tes::context::IGlobalContext::modularity_interfaceInfo(),
                                                      m_context);
        m_saver = std::make_unique<ProjectAutoSaver>(m_ctx);
    }

    void TearDown() override
    {
        // The saver is destroyed first, while the context it was built on still has its services
        // registered. Only then is that context removed.
        m_saver.reset();
        ivra::modularity::removeIoC(m_ctx);
    }

    // The project's path lies in the temporary folder, so its autosave file is written there and
    // disappears with the folder.
    std::shared_ptr<FakeProject> projectAt(const char* name)
    {
        auto project = std::make_shared<FakeProject>();
        project->setPath(path(name));
        return project;
    }

    path_t path(const char* name) const { return path_t(m_dir.filePath(name)); }
    static bool exists(const path_t& p) { return QFile::exists(p.toQString()); }

    QTemporaryDir m_dir;
    ivra::modularity::ContextPtr m_ctx;
    std::shared_ptr<tes::context::GlobalContext> m_context;
    std::unique_ptr<ProjectAutoSaver> m_saver;
};
}

// Autosave names are checked both ways. Single files get ".autosave" appended whatever their
// suffix. A folder project "/a/Song/Song.tvxx" has its autosave beside the folder, as
// "/a/Song.autosave".
TEST_F(ProjectAutoSaverTests, autosave_names_and_the_projects_they_belong_to)
{
    struct Case {
        const char* project;
        const char* autosave;
    };
    const Case cases[] = {
        { "/a/Song.tvxz", "/a/Song.tvxz.autosave" },
        { "/a/Song/Song.tvxx", "/a/Song.autosave" },
        { "/a/Song.tvxs", "/a/Song.tvxs.autosave" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.project);
        EXPECT_EQ(m_saver->projectAutoSavePath(c.project), path_t(c.autosave));
        EXPECT_EQ(m_saver->projectOriginalPath(c.autosave), path_t(c.project));
    }

    // Not an autosave name: the file itself, or the main file of a folder.
    EXPECT_EQ(m_saver->projectOriginalPath("/a/Song.tvxz"), path_t("/a/Song.tvxz"));
    // A folder path maps to the main file inside it, named after the folder.
    EXPECT_EQ(m_saver->projectOriginalPath("/a/Song"), path_t("/a/Song/Song.tvxx"));
}

// The setting is in minutes and the timer in milliseconds: 5 becomes 5 * 60000. Values below one,
// here 0 and -3, give one minute.
TEST_F(ProjectAutoSaverTests, the_timer_follows_the_settings)
{
    m_saver->init();
    EXPECT_TRUE(m_saver->timer().isActive());
    EXPECT_TRUE(m_saver->timer().isSingleShot());
    EXPECT_EQ(m_saver->timer().interval(), 5 * 60000);

    // A changed setting reaches the running timer without another init().
    workflowConfiguration().setAutoSaveInterval(1);
    EXPECT_EQ(m_saver->timer().interval(), 60000);
    workflowConfiguration().setAutoSaveInterval(0);   // no interval of nothing: one minute
    EXPECT_EQ(m_saver->timer().interval(), 60000);
    workflowConfiguration().setAutoSaveInterval(-3);
    EXPECT_EQ(m_saver->timer().interval(), 60000);

    workflowConfiguration().setAutoSaveEnabled(false);
    EXPECT_FALSE(m_saver->timer().isActive());
    // A save attempt while autosave is off must not restart the timer.
    m_saver->onTrySave();
    EXPECT_FALSE(m_saver->timer().isActive());   // not re-armed while disabled

    workflowConfiguration().setAutoSaveEnabled(true);
    EXPECT_TRUE(m_saver->timer().isActive());
}

TEST_F(ProjectAutoSaverTests, an_edit_is_autosaved_and_the_file_goes_when_it_is_no_longer_needed)
{
    m_saver->init();
    auto song = projectAt("Song.tvxz");
    m_context->setCurrentProject(song);

    m_saver->onTrySave();   // nothing changed yet
    EXPECT_TRUE(song->saves.empty());

    song->edit();
    // The pending path is the project's own path, not the autosave name.
    EXPECT_EQ(m_saver->pendingAutosavePath(), path("Song.tvxz"));
    m_saver->onTrySave();
    ASSERT_EQ(song->saves.size(), 1u);
    EXPECT_EQ(song->saves[0].path, path("Song.tvxz.autosave"));
    EXPECT_EQ(song->saves[0].mode, SaveMode::AutoSave);
    EXPECT_TRUE(exists(path("Song.tvxz.autosave")));
    // After the autosave the project still has unsaved changes. Its needAutoSave flag is cleared,
    // which is why the next tick writes nothing.
    EXPECT_TRUE(m_saver->projectHasUnsavedChanges(path("Song.tvxz")));
    EXPECT_FALSE(song->needAutoSave());

    m_saver->onTrySave();   // nothing new since
    EXPECT_EQ(song->saves.size(), 1u);

    // Saving the project clears its save state: the autosave is not needed any more.
    song->save(path_t(), SaveMode::Save, false);
    EXPECT_FALSE(exists(path("Song.tvxz.autosave")));
    // A real save leaves nothing pending and removes the autosave file.
    EXPECT_TRUE(m_saver->pendingAutosavePath().empty());
}

// Making another project current, or none, deletes the previous project's autosave file.
TEST_F(ProjectAutoSaverTests, another_current_project_takes_the_first_ones_autosave_away)
{
    m_saver->init();
    auto first = projectAt("First.tvxz");
    m_context->setCurrentProject(first);
    first->edit();
    m_saver->onTrySave();
    ASSERT_TRUE(exists(path("First.tvxz.autosave")));

    m_context->setCurrentProject(projectAt("Second.tvxz"));
    EXPECT_FALSE(exists(path("First.tvxz.autosave")));

    // Closing removes it as well.
    auto second = std::dynamic_pointer_cast<FakeProject>(m_context->currentProject());
    second->edit();
    m_saver->onTrySave();
    ASSERT_TRUE(exists(path("Second.tvxz.autosave")));
    m_context->setCurrentProject(nullptr);
    EXPECT_FALSE(exists(path("Second.tvxz.autosave")));
}

TEST_F(ProjectAutoSaverTests, new_scores_go_to_the_temporary_path_and_imports_wait_for_the_timer)
{
    m_saver->init();
    const path_t temporary = workflowConfiguration().newProjectTemporaryPath();

    auto fresh = projectAt("Untitled");
    fresh->newlyCreated = true;
    m_context->setCurrentProject(fresh);
    // The write goes to the configured temporary path, not to the project's own path.
    ASSERT_EQ(fresh->saves.size(), 1u);   // kept from its first moment
    EXPECT_EQ(fresh->saves[0].path, temporary);
    EXPECT_TRUE(m_saver->isAutosaveOfNewlyCreatedProject(temporary));

    fresh->edit();
    m_saver->onTrySave();
    ASSERT_EQ(fresh->saves.size(), 2u);
    EXPECT_EQ(fresh->saves[1].path, temporary);   // the path itself, no "autosave" suffix

    // For the temporary path, removing unsaved changes deletes that file itself.
    m_saver->removeProjectUnsavedChanges(temporary);
    EXPECT_FALSE(exists(temporary));

    auto imported = projectAt("Imported.tvxz");
    imported->newlyCreated = true;
    imported->imported = true;
    m_context->setCurrentProject(imported);
    // An imported new project is not written when it becomes current. Only the edit and the
    // following tick write it.
    EXPECT_TRUE(imported->saves.empty());
    imported->edit();
    m_saver->onTrySave();
    EXPECT_EQ(imported->saves.size(), 1u);
}

TEST_F(ProjectAutoSaverTests, a_project_that_cannot_be_saved_or_whose_autosave_fails_still_needs_one)
{
    m_saver->init();
    auto song = projectAt("Song.tvxz");
    m_context->setCurrentProject(song);
    song->edit();

    // Any refusal from canSave skips the save call entirely.
    song->canSaveResult = orva::Ret(3002);
    m_saver->onTrySave();
    EXPECT_TRUE(song->saves.empty());

    song->canSaveResult = orva::Ret(orva::Ret::Ok);
    // The queued result makes the next save fail. The attempt is recorded, but the project still
    // needs an autosave and the timer is armed again for another try.
    song->saveResults.push_back(orva::Ret(orva::Ret::UnknownError, "disk full"));
    m_saver->onTrySave();
    EXPECT_EQ(song->saves.size(), 1u);
    // Unlike the other tests, a new project that is not imported is written at once when it
    // becomes current, with no edit or timer tick.
    EXPECT_TRUE(song->needAutoSave());
    EXPECT_TRUE(m_saver->timer().isActive());
}
