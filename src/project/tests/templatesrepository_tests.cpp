/*
 * Tests that TemplatesRepository lists the templates named by categories.json in the application
 * templates folder, in the order the file gives, and then every score found anywhere under the
 * user's templates folder. Each test runs in a fresh temporary folder that the global test
 * configuration points at, with the user folder cleared. Each case writes its template files and
 * settings before it calls templates(). The expected results are compared as "category:title"
 * strings, with a star for custom templates.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "global/modularity/ioc.h"
#include "global/settings.h"
#include "testing/testpaths.h"

#include "project/internal/projectconfiguration.h"
#include "project/internal/templatesrepository.h"
#include "project/internal/tvxmetareader.h"

#include "support/projecttestenv.h"

using namespace tes::project;
using orva::io::path_t;

namespace {
// The settings key that holds the user's templates folder; setUserTemplates stores its value as a
// shared value.
const orva::Settings::Key kTrtUserTemplatesKey("project", "application/paths/myTemplates");

// The repository reaches its services through the global container: the real configuration
// and meta reader, over folders the test makes.
class TemplatesRepositoryTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A function-local static runs its initializer only once per process, so the two exports
        // are registered once and not again for each test.
        static const bool registered = [] {
            auto* ioc = ivra::modularity::globalIoc();
            ioc->registerExport<IProjectConfiguration>("project_tests", new ProjectConfiguration(nullptr));
            ioc->registerExport<ITvxMetaReader>("project_tests", new TvxMetaReader());
            return true;
        }();
        (void)registered;

        // If the temporary folder could not be made, the assertion ends SetUp, and the folder that
        // later steps rely on is never used.
        ASSERT_TRUE(m_dir.isValid());
        // After this call the templates folder sits under this test's own folder (see
        // appTemplates).
        tests::testGlobalConfiguration().pointAt(m_dir.path());
        // Clears any user folder left by an earlier test, so no custom templates show up unless a
        // test sets them.
        setUserTemplates(path_t());
    }

    void TearDown() override
    {
        // Points the configuration back at the default settings before m_dir and its files are
        // deleted.
        tests::testGlobalConfiguration().pointAt(tests::testSettingsFolder() + "/default");
    }

    static void setUserTemplates(const path_t& path)
    {
        orva::Settings::instance()->setSharedValue(kTrtUserTemplatesKey, orva::Val(path));
    }

    QString appTemplates() const { return m_dir.path() + "/Resources//templates"; }

    // Writes a minimal score container whose workTitle tag becomes the template title; mkpath
    // creates any missing parent folders first.
    void score(const QString& path, const QString& title) const
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        const QByteArray xml = "<tessiva version=\"4.70\"><Score><metaTag name=\"workTitle\">" + title.toUtf8()
                               + "</metaTag></Score></tessiva>";
        ASSERT_TRUE(tests::writeTestContainer(path_t(path), xml));
    }

    void text(const QString& path, const QByteArray& content) const
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }

    // Flattens the results for comparison; for example, a custom template titled "Own" gives "My
    // templates:Own*".
    static std::vector<QString> titles(const Templates& templates)
    {
        std::vector<QString> result;
        for (const Template& t : templates) {
            result.push_back(t.categoryTitle + ":" + t.meta.title + (t.isCustom ? "*" : ""));
        }
        return result;
    }

    QTemporaryDir m_dir;
    TemplatesRepository repository;
};
}

TEST_F(TemplatesRepositoryTests, categories_keep_their_order_and_custom_folders_are_scanned)
{
    score(appTemplates() + "/a/one.tvxz", "One");
    score(appTemplates() + "/a/two.tvxz", "Two");
    score(appTemplates() + "/b/three.tvxz", "Three");
    // Category A lists two before one and names a file that does not exist; B lists one again; the
    // extra "other" key is left unused. The expected result keeps the file's order, drops the
    // missing file and lists one under both categories.
    text(appTemplates() + "/categories.json",
         R"([{"title":"A","files":["a/two.tvxz","a/one.tvxz","a/missing.tvxz"],"other":1},)"
         R"({"title":"B","files":["b/three.tvxz","a/one.tvxz"]}])");

    const QString mine = m_dir.path() + "/mine";
    score(mine + "/deep/down/own.tvxz", "Own");
    score(mine + "/plain.tvxs", "Single file");
    text(mine + "/notes.txt", "not a score");
    // The user folder holds a score three levels down, a .tvxs file and a text file; only the
    // nested .tvxz score appears, as the last entry.
    setUserTemplates(path_t(mine));

    const orva::RetVal<Templates> rv = repository.templates();
    ASSERT_TRUE(rv.ret.success());
    EXPECT_EQ(titles(rv.val), std::vector<QString>({ "A:Two", "A:One", "B:Three", "B:One", "My templates:Own*" }));
    // Entries carry the full path of the file inside the application folder.
    EXPECT_EQ(rv.val.front().meta.filePath, path_t(appTemplates() + "/a/two.tvxz"));
}

// A JSON object where an array is expected still counts as success, but no categories are listed.
TEST_F(TemplatesRepositoryTests, a_category_list_that_is_no_array_gives_nothing)
{
    score(appTemplates() + "/a/one.tvxz", "One");
    text(appTemplates() + "/categories.json", R"({"title":"A","files":["a/one.tvxz"]})");

    const orva::RetVal<Templates> rv = repository.templates();
    ASSERT_TRUE(rv.ret.success());
    EXPECT_TRUE(rv.val.empty());
}

// This folder has no categories.json, and with the user folder equal to it, its one score is
// listed once and only as custom.
TEST_F(TemplatesRepositoryTests, the_user_folder_equal_to_the_application_folder_is_read_once)
{
    score(appTemplates() + "/one.tvxz", "One");
    setUserTemplates(path_t(appTemplates()));
    EXPECT_EQ(titles(repository.templates().val), std::vector<QString>({ "My templates:One*" }));
}

// Reads the real shipped resources: exactly one non-custom template, "General:Piano".
TEST_F(TemplatesRepositoryTests, the_shipped_templates_are_readable)
{
    auto& config = tests::testGlobalConfiguration();
    config.appData = path_t(QString(testpaths::sourceDir()) + "/src/project/resources");

    const orva::RetVal<Templates> rv = repository.templates();
    ASSERT_TRUE(rv.ret.success());
    ASSERT_EQ(rv.val.size(), 1u);
    EXPECT_EQ(rv.val[0].categoryTitle, QString("General"));
    EXPECT_EQ(rv.val[0].meta.title, QString("Piano"));
    EXPECT_FALSE(rv.val[0].isCustom);
}
