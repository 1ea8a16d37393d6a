/*
 * Registers the globals shared by the workflow tests, once per process. It also pumps the main
 * thread's queued calls and Qt events, so asynchronous work can finish during a test. A
 * function-local static makes registration happen only once. workflowConfiguration and
 * pointFoldersAt call it first, so any of them can be the first call a test makes.
 */
#include "workflowtestenv.h"

#include <chrono>
#include <thread>

#include <QCoreApplication>
#include <QDir>

#include "global/async/internal/queuepool.h"
#include "global/modularity/ioc.h"
#include "global/settings.h"

#include "project/internal/projectconfiguration.h"
#include "project/internal/tvxmetareader.h"

#include "projecttestenv.h"

using namespace tes::project::tests;

TestMultiWindowsProvider& tes::project::tests::registerWorkflowGlobals()
{
    static TestMultiWindowsProvider* windows = [] {
        // Registers the test global configuration first, so it is in the container before the
        // project configuration and meta reader are added.
        testGlobalConfiguration();
        auto* ioc = ivra::modularity::globalIoc();
        ioc->registerExport<IProjectConfiguration>("project_tests", new ProjectConfiguration(nullptr));
        ioc->registerExport<ITvxMetaReader>("project_tests", new TvxMetaReader());

        // The defaults of the settings, once: a second init would forward every change twice.
        if (auto config = std::dynamic_pointer_cast<ProjectConfiguration>(
                ioc->resolve<IProjectConfiguration>("project_tests", "workflow"))) {
            config->init();
        }

        auto provider = std::make_shared<TestMultiWindowsProvider>();
        ioc->registerService("project_tests", orva::mi::IMultiWindowsProvider::modularity_interfaceInfo(), provider);
        // The test gets the provider by reference, so it can set its fields and read its records.
        return provider.get();
    }();
    return *windows;
}

tes::project::IProjectConfiguration& tes::project::tests::workflowConfiguration()
{
    registerWorkflowGlobals();
    return *ivra::modularity::globalIoc()->resolve<IProjectConfiguration>("project_tests", "workflow");
}

void tes::project::tests::pointFoldersAt(const QTemporaryDir& dir)
{
    registerWorkflowGlobals();
    testGlobalConfiguration().pointAt(dir.path());
    // Only userAppData is created here; the other folders under the root are not made by this
    // helper.
    QDir().mkpath(testGlobalConfiguration().userAppData.toQString());
}

void tes::project::tests::processQueues()
{
    // Several rounds let work queued during one round, such as a call posted by an event handler,
    // run in the next.
    for (int i = 0; i < 5; ++i) {
        ivra::async::QueuePool::instance()->processMessages();
        QCoreApplication::processEvents();
    }
}

bool tes::project::tests::processUntil(const std::function<bool()>& condition)
{
    // 400 rounds with a 5 ms sleep come to about two seconds plus processing time. The condition
    // is checked once more after the last round.
    for (int i = 0; i < 400; ++i) {
        processQueues();
        if (condition()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return condition();
}
