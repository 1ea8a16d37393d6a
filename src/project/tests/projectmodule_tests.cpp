/*
 * Starts a ProjectModule without an application, which makes it register into the global
 * container, and checks that each project service interface then resolves there. It also checks
 * the default setting for the user templates path: a NoGui init leaves it as it was, while a Gui
 * init gives it a non-null default. Finally, it checks that a project from the registered creator
 * has no master notation.
 */
#include <gtest/gtest.h>

#include "global/iapplication.h"
#include "global/modularity/ioc.h"
#include "global/settings.h"

#include "engraving/api/iengravingpluginapihelper.h"
#include "project/iprojectconfiguration.h"
#include "project/iprojectcreator.h"
#include "project/iprojectmigrator.h"
#include "project/iprojectrwregister.h"
#include "project/inotationreadersregister.h"
#include "project/inotationwritersregister.h"
#include "project/itemplatesrepository.h"
#include "project/itvxmetareader.h"
#include "project/iprojectfilescontroller.h"
#include "project/internal/projectmodule.h"

using namespace tes::project;
using orva::IApplication;

TEST(ProjectModuleTests, after_start_up_the_services_resolve_and_without_a_gui_nothing_is_initialised)
{
    // Without an application the module registers into the global container.
    ProjectModule module;
    module.registerExports();
    module.resolveImports();   // no actions, dialog or extension registers: skipped

    const orva::Settings::Key templatesPath("project", "application/paths/myTemplates");
    // The default is read before any init, so the NoGui init can be compared against it.
    const orva::Val before = orva::Settings::instance()->defaultValue(templatesPath);
    module.onInit(IApplication::RunMode::NoGui);
    EXPECT_EQ(orva::Settings::instance()->defaultValue(templatesPath), before);

    // Each resolve passes "project_tests" and this test's name as the caller. EXPECT_TRUE checks
    // that a non-null pointer came back.
    auto* ioc = ivra::modularity::globalIoc();
    EXPECT_TRUE(ioc->resolve<IProjectCreator>("project_tests", __func__));
    EXPECT_TRUE(ioc->resolve<IProjectConfiguration>("project_tests", __func__));
    EXPECT_TRUE(ioc->resolve<INotationReadersRegister>("project_tests", __func__));
    EXPECT_TRUE(ioc->resolve<INotationWritersRegister>("project_tests", __func__));
    EXPECT_TRUE(ioc->resolve<IProjectRWRegister>("project_tests", __func__));
    EXPECT_TRUE(ioc->resolve<IProjectMigrator>("project_tests", __func__));
    EXPECT_TRUE(ioc->resolve<ITvxMetaReader>("project_tests", __func__));
    EXPECT_TRUE(ioc->resolve<ITemplatesRepository>("project_tests", __func__));
    EXPECT_TRUE(ioc->resolve<IProjectFilesController>("project_tests", __func__));
    EXPECT_TRUE(ioc->resolve<tes::engraving::IEngravingPluginAPIHelper>("project_tests", __func__));

    // A project made by the registered creator is empty until it is loaded.
    auto project = ioc->resolve<IProjectCreator>("project_tests", __func__)->newProject(nullptr);
    ASSERT_TRUE(project);
    EXPECT_EQ(project->masterNotation(), nullptr);

    // In the GUI run mode the configuration registers its defaults.
    module.onInit(IApplication::RunMode::Gui);
    // Only this Gui init, not the NoGui one above, is expected to give the templates path a
    // non-null default.
    EXPECT_FALSE(orva::Settings::instance()->defaultValue(templatesPath).isNull());
}
