/*
 * Sets up state for the whole test process. A temporary folder redirects the user settings
 * locations. A global configuration is registered once and can be repointed at each test's
 * folders. A helper writes score containers. The sandbox is built during static initialisation,
 * before any test can open the settings store.
 */
#include "projecttestenv.h"

#include <cstdlib>

#include <QCoreApplication>
#include <QTemporaryDir>

#include "global/io/file.h"
#include "global/modularity/ioc.h"

#include "engraving/infrastructure/tvxwriter.h"

using namespace tes::project::tests;

namespace {
// The settings store lives in the user's folders: this process gets folders of its own
// before anything opens the store, so that no test writes the developer's settings.
struct ProjectTestSandbox {
    QTemporaryDir dir;

    ProjectTestSandbox()
    {
        // The last argument 1 overwrites any value already set in the environment.
        setenv("XDG_CONFIG_HOME", (dir.path() + "/config").toUtf8().constData(), 1);
        setenv("XDG_DATA_HOME", (dir.path() + "/data").toUtf8().constData(), 1);
        QCoreApplication::setOrganizationName("TessivaTests");
        QCoreApplication::setApplicationName("tes_project_tests");
    }
};

ProjectTestSandbox& projectTestSandbox()
{
    // A function-local static exists from its first use whatever the order of static
    // initialisation, and its temporary folder lasts until the process ends.
    static ProjectTestSandbox sandbox;
    return sandbox;
}

// Made before main so that the store is sandboxed whatever test touches it first.
const bool projectTestSandboxReady = (projectTestSandbox(), true);
}

void TestGlobalConfiguration::pointAt(const QString& folder)
{
    root = orva::io::path_t(folder);
    // With folder "/tmp/x" the folders become "/tmp/x/Resources/", "/tmp/x/userappdata" and
    // "/tmp/x/documents".
    appData = root + "/Resources/";
    userAppData = root + "/userappdata";
    userData = root + "/documents";
}

TestGlobalConfiguration& tes::project::tests::testGlobalConfiguration()
{
    // Built and registered on the first call only; later calls return the same object, which tests
    // repoint with pointAt rather than register again.
    static TestGlobalConfiguration* instance = [] {
        auto* config = new TestGlobalConfiguration();
        config->pointAt(projectTestSandbox().dir.path() + "/default");
        ivra::modularity::globalIoc()->registerExport<orva::IGlobalConfiguration>("project_tests", config);
        return config;
    }();
    return *instance;
}

QString tes::project::tests::testSettingsFolder()
{
    return projectTestSandbox().dir.path();
}

bool tes::project::tests::writeTestContainer(const orva::io::path_t& path, const QByteArray& scoreXml,
                                             const QByteArray& thumbnail)
{
    orva::io::File file(path);
    tes::engraving::TvxWriter::Params params;
    params.device = &file;
    params.filePath = path;
    params.mode = tes::engraving::TvxIoMode::Zip;
    tes::engraving::TvxWriter writer(params);
    if (!writer.open().success()) {
        return false;
    }
    writer.writeScoreFile(orva::ByteArray(scoreXml.constData(), static_cast<size_t>(scoreXml.size())));
    // An empty thumbnail means no thumbnail entry is written.
    if (!thumbnail.isEmpty()) {
        writer.writeThumbnailFile(orva::ByteArray(thumbnail.constData(), static_cast<size_t>(thumbnail.size())));
    }
    writer.close();
    // Errors during writing are read after close, so a failed write of the score or thumbnail
    // returns false.
    return !writer.hasError();
}
