/*
 * Tests how the project migrator handles an engraving project on load, based on the score's
 * version and the stored migration options. Each test gets a fresh modularity context. A
 * ProjectConfiguration, the PmtDialogs fake and an Interactive are registered in that context
 * before the ProjectMigrator is built on it. A test stores options for a migration type, sets the
 * score's version and calls migrateEngravingProjectIfNeed. It then checks the style values, the
 * meta tag, the reset requests, the undo macros and the queries that PmtDialogs recorded.
 * PmtDialogs answers synchronous opens with whatever RetVal the test placed in answer.
 */
#include <gtest/gtest.h>

#include "global/async/channel.h"
#include "global/internal/interactive.h"
#include "global/modularity/ioc.h"
#include "global/ui/iinteractiveprovider.h"

#include "engraving/dom/masterscore.h"
#include "engraving/editing/undo.h"
#include "engraving/engravingproject.h"
#include "engraving/style/style.h"

#include "project/internal/projectconfiguration.h"
#include "project/internal/projectmigrator.h"

using namespace tes::project;
using namespace tes::engraving;
using orva::Ret;
using orva::RetVal;
using orva::Val;

namespace {
// Answers the migration dialog as a test says and records the questions.
class PmtDialogs : public orva::ui::IInteractiveProvider
{
public:
    // Hands back the colour it was given, as an ok result, without showing anything.
    RetVal<orva::Color> selectColor(const orva::Color& c, const std::string&, bool) override
    {
        return RetVal<orva::Color>::make_ok(c);
    }

    bool isSelectColorOpened() const override { return false; }
    // Appends every query in call order and returns the preset answer. The same answer is returned
    // however many times this is called.
    RetVal<Val> openSync(const orva::UriQuery& uri) override
    {
        queries.push_back(uri);
        return answer;
    }

    // Both asynchronous opens reject at once with Ret::NotSupported and the text "not in tests",
    // so openSync is the only way these dialogs can give an answer.
    ivra::async::Promise<Val> open(const orva::UriQuery&) override { return rejected(); }
    ivra::async::Promise<Val> open(const orva::Uri&, const QVariantMap&) override { return rejected(); }
    // Every URI is reported as not open, and the current URI is a fixed placeholder that is not a
    // dialog.
    RetVal<bool> isOpened(const orva::Uri&) const override { return RetVal<bool>::make_ok(false); }
    RetVal<bool> isOpened(const orva::UriQuery&) const override { return RetVal<bool>::make_ok(false); }
    // Returns m_opened, on which nothing in this class ever sends.
    ivra::async::Channel<orva::Uri> opened() const override { return m_opened; }
    void raise(const orva::UriQuery&) override {}
    void close(const orva::Uri&) override {}
    void close(const orva::UriQuery&) override {}
    Ret closeSync(const orva::UriQuery&) override { return Ret(true); }
    Ret closeAllDialogsSync() override { return Ret(true); }
    orva::Uri currentUri() const override { return orva::Uri(std::string("tessiva://none")); }
    bool isCurrentUriDialog() const override { return false; }
    std::vector<orva::Uri> stack() const override { return {}; }

    // Every query passed to openSync. Tests check its size, its URI and its parameters.
    std::vector<orva::UriQuery> queries;
    // What openSync returns. Tests set it to an ok value holding a ValMap, or to an error Ret such
    // as Cancel.
    RetVal<Val> answer;

private:
    // Builds an Immediate promise whose body only calls reject. Both open overloads share it.
    static ivra::async::Promise<Val> rejected()
    {
        return ivra::async::Promise<Val>([](ivra::async::Promise<Val>::Resolve, ivra::async::Promise<Val>::Reject reject) {
            return reject(int(Ret::NotSupported), "not in tests");
        }, ivra::async::PromiseType::Immediate);
    }

    ivra::async::Channel<orva::Uri> m_opened;
};

// A migrator in a modularity context of its own, with a configuration and dialogs there.
class ProjectMigratorTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The counter is static, so ids keep rising across tests: the first SetUp uses 3501 and
        // the next uses 3502. Each test therefore gets a context distinct from those of earlier
        // tests.
        static int nextContextId = 3500;
        ctx = std::make_shared<ivra::modularity::Context>();
        ctx->id = ++nextContextId;

        // Kept as raw pointers so that tests can set options and read recorded queries on the same
        // objects they register below.
        configuration = new ProjectConfiguration(ctx);
        dialogs = new PmtDialogs();
        ivra::modularity::ioc(ctx)->registerExport<IProjectConfiguration>("project_tests", configuration);
        ivra::modularity::ioc(ctx)->registerExport<orva::ui::IInteractiveProvider>("project_tests", dialogs);
        // The Interactive is built on the same context as the provider registered just above.
        ivra::modularity::ioc(ctx)->registerExport<orva::IInteractive>("project_tests", new orva::Interactive(ctx));

        // The migrator is created only after the three exports are registered in ctx.
        migrator = std::make_unique<ProjectMigrator>(ctx);
        project = EngravingProject::create();
    }

    // Project and migrator are released before the context's container is removed, so they go
    // while the services they were built against are still registered.
    void TearDown() override
    {
        project.reset();
        migrator.reset();
        ivra::modularity::removeIoC(ctx);
    }

    void setOptions(MigrationType type, const MigrationOptions& opt)
    {
        // Stores the options for one migration type in the configuration. The dialog test reads
        // them back through migrationOptions.
        configuration->setMigrationOptions(type, opt, false);
    }

    MasterScore* score() const { return project->masterScore(); }
    // Counts the macros on the master score's undo stack. An applied migration is expected to add
    // exactly one; a preview or a refusal adds none.
    size_t macros() const { return score()->undoStack()->macros().size(); }

    // Every apply flag is off and isAskAgain is false, so no dialog is opened and the migration is
    // not applied. Tests switch single flags on from here.
    static MigrationOptions previewOptions()
    {
        MigrationOptions opt;
        opt.appVersion = 470;
        opt.isApplyMigration = false;
        opt.isAskAgain = false;
        opt.isApplyCorvel = false;
        opt.isApplyBrisca = false;
        opt.isRemapPercussion = false;
        return opt;
    }

    ivra::modularity::ContextPtr ctx;
    ProjectConfiguration* configuration = nullptr;
    PmtDialogs* dialogs = nullptr;
    std::unique_ptr<ProjectMigrator> migrator;
    std::shared_ptr<EngravingProject> project;
};
}

TEST_F(ProjectMigratorTests, current_scores_are_left_alone)
{
    // Version 400 is expected to need nothing: defaultsVersion keeps the value read below, and no
    // dialog query is made.
    score()->setMscVersion(400);
    const int defaultsVersion = score()->style().value(Sid::defaultsVersion).toInt();

    EXPECT_TRUE(migrator->migrateEngravingProjectIfNeed(project).success());
    EXPECT_EQ(score()->style().value(Sid::defaultsVersion).toInt(), defaultsVersion);
    EXPECT_TRUE(dialogs->queries.empty());
}

TEST_F(ProjectMigratorTests, the_preview_options_only_set_the_style_defaults_version)
{
    // Ver_3_6 goes with score version 302, here and in the table of the next test.
    setOptions(MigrationType::Ver_3_6, previewOptions());
    score()->setMscVersion(302);
    const double dynamics = score()->style().value(Sid::dynamicsFontSize).toReal();

    EXPECT_TRUE(migrator->migrateEngravingProjectIfNeed(project).success());

    // With isApplyMigration off, the only change expected is defaultsVersion taking the score's
    // version 302. The dynamics size, the meta tag, the autoplace request and the undo stack all
    // stay as they were.
    EXPECT_EQ(score()->style().value(Sid::defaultsVersion).toInt(), 302);
    EXPECT_EQ(score()->style().value(Sid::dynamicsFontSize).toReal(), dynamics);
    EXPECT_TRUE(score()->metaTag(u"tvxVersion").empty());
    EXPECT_FALSE(score()->resetAutoplaceRequested());
    EXPECT_EQ(macros(), 0u);
    EXPECT_TRUE(dialogs->queries.empty());
}

TEST_F(ProjectMigratorTests, an_applied_migration_is_one_command_with_the_steps_of_the_score_age)
{
    // Each case pairs a score version with the migration type its options are stored under, plus
    // the two reset requests it should leave.
    struct Case {
        int version;
        MigrationType type;
        bool positionsReset;
        bool crossBeamsReset;
        const char* label;
    };
    // Positions reset for 114, 206 and 207 but not for 300 or 302. The cross-beam reset goes only
    // with 114 and 206, which are below 207.
    const Case cases[] = {
        { 114, MigrationType::Pre_3_6, true, true, "1.14" },
        { 206, MigrationType::Pre_3_6, true, true, "2.06" },
        { 207, MigrationType::Pre_3_6, true, false, "2.07: 207 is not below 207" },
        { 300, MigrationType::Pre_3_6, false, false, "3.00" },
        { 302, MigrationType::Ver_3_6, false, false, "3.02" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case gets a fresh project, so the previous case's migration and macro do not carry
        // into the next one.
        project = EngravingProject::create();
        MigrationOptions opt = previewOptions();
        opt.isApplyMigration = true;
        setOptions(c.type, opt);
        score()->setMscVersion(c.version);
        // The next layout runs the requested resets and clears the requests: none here.
        score()->lockUpdates(true);

        // Each case keeps the default options except isApplyMigration, so the default style reset
        // is the step that sets the dynamics size checked below.
        ASSERT_TRUE(migrator->migrateEngravingProjectIfNeed(project).success());

        EXPECT_EQ(score()->resetAutoplaceRequested(), c.positionsReset);
        EXPECT_EQ(score()->resetCrossBeamsRequested(), c.crossBeamsReset);
        EXPECT_EQ(score()->metaTag(u"tvxVersion"), orva::String(u"4.70"));
        // No maker style applied: the default style reset ran.
        EXPECT_DOUBLE_EQ(score()->style().value(Sid::dynamicsFontSize).toReal(), 10.0);
        // All steps of one migration are expected in a single undo macro, named "Migrate project".
        ASSERT_EQ(macros(), 1u);
        EXPECT_EQ(score()->undoStack()->macros().front()->actionName().str, orva::String(u"Migrate project"));
    }
}

TEST_F(ProjectMigratorTests, a_maker_style_replaces_the_default_style_reset)
{
    MigrationOptions opt = previewOptions();
    opt.isApplyMigration = true;
    // Only Corvel is switched on, on top of an applied migration.
    opt.isApplyCorvel = true;
    setOptions(MigrationType::Pre_3_6, opt);
    score()->setMscVersion(301);
    // The dynamics size is set to 12.0 beforehand. The applied cases above end at 10.0, so keeping
    // 12.0 shows that the default style reset did not run.
    score()->style().set(Sid::dynamicsFontSize, 12.0);

    ASSERT_TRUE(migrator->migrateEngravingProjectIfNeed(project).success());

    // The Corvel style sets the musical symbol font to "Corvel", and the tvxVersion tag is still
    // written.
    EXPECT_EQ(score()->style().value(Sid::musicalSymbolFont).value<orva::String>(), orva::String(u"Corvel"));
    EXPECT_DOUBLE_EQ(score()->style().value(Sid::dynamicsFontSize).toReal(), 12.0);
    EXPECT_FALSE(score()->resetAutoplaceRequested());
    EXPECT_EQ(score()->metaTag(u"tvxVersion"), orva::String(u"4.70"));
}

TEST_F(ProjectMigratorTests, with_both_maker_styles_the_second_one_wins)
{
    MigrationOptions opt = previewOptions();
    opt.isApplyMigration = true;
    opt.isApplyCorvel = true;
    opt.isApplyBrisca = true;
    setOptions(MigrationType::Ver_3_6, opt);
    score()->setMscVersion(302);

    ASSERT_TRUE(migrator->migrateEngravingProjectIfNeed(project).success());
    // With both flags on, the roman numeral font face ends as "Brisca", and both styles still
    // share one undo macro.
    EXPECT_EQ(score()->style().value(Sid::romanNumeralFontFace).value<orva::String>(), orva::String(u"Brisca"));
    EXPECT_EQ(macros(), 1u);
}

TEST_F(ProjectMigratorTests, a_spatium_of_zero_leaves_the_bar_line_distances)
{
    MigrationOptions opt = previewOptions();
    opt.isApplyMigration = true;
    setOptions(MigrationType::Pre_3_6, opt);
    score()->setMscVersion(114);
    // A spatium of 0.0 on a 1.14 score. The double bar distance is read first so it can be
    // compared after the migration.
    score()->style().set(Sid::spatium, 0.0);
    const PropertyValue doubleBar = score()->style().value(Sid::doubleBarDistance);

    ASSERT_TRUE(migrator->migrateEngravingProjectIfNeed(project).success());

    // The distance is expected unchanged, while the default style reset still gives the dynamics
    // size 10.0.
    EXPECT_EQ(score()->style().value(Sid::doubleBarDistance), doubleBar);
    EXPECT_DOUBLE_EQ(score()->style().value(Sid::dynamicsFontSize).toReal(), 10.0);
}

TEST_F(ProjectMigratorTests, the_answer_of_the_dialog_is_stored_and_decides)
{
    MigrationOptions asking = previewOptions();
    // isAskAgain makes the migrator open the dialog. Corvel is on, so the query can be checked for
    // the stored flags.
    asking.isAskAgain = true;
    asking.isApplyCorvel = true;
    setOptions(MigrationType::Ver_3_6, asking);
    score()->setMscVersion(310);

    orva::ValMap answer;
    answer["isAskAgain"] = Val(true);
    answer["isApplyBrisca"] = Val(true);
    // The answer holds only isAskAgain and isApplyBrisca. Every other flag is absent from it.
    dialogs->answer = RetVal<Val>::make_ok(Val(answer));

    ASSERT_TRUE(migrator->migrateEngravingProjectIfNeed(project).success());

    ASSERT_EQ(dialogs->queries.size(), 1u);
    const orva::UriQuery& query = dialogs->queries.front();
    EXPECT_EQ(query.uri(), orva::Uri("tessiva://project/migration"));
    // The query carries the migration type and the options as stored before the answer: Corvel on,
    // Brisca off.
    EXPECT_EQ(query.param("migrationType").toInt(), int(MigrationType::Ver_3_6));
    EXPECT_TRUE(query.param("isApplyCorvel").toBool());
    EXPECT_FALSE(query.param("isApplyBrisca").toBool());

    // "isApplyMigration" was not answered: false, and nothing was migrated.
    const MigrationOptions stored = configuration->migrationOptions(MigrationType::Ver_3_6);
    // The answer's flags replace the stored ones, and flags it lacks become false: Corvel flips to
    // false and Brisca to true. appVersion keeps 470 from the options set earlier.
    EXPECT_EQ(stored.appVersion, 470);
    EXPECT_FALSE(stored.isApplyMigration);
    EXPECT_TRUE(stored.isAskAgain);
    EXPECT_FALSE(stored.isApplyCorvel);
    EXPECT_TRUE(stored.isApplyBrisca);
    // isApplyMigration ended false, so no macro was recorded.
    EXPECT_EQ(macros(), 0u);
}

TEST_F(ProjectMigratorTests, a_refused_dialog_fails_the_load_and_stores_nothing)
{
    MigrationOptions asking = previewOptions();
    asking.isAskAgain = true;
    setOptions(MigrationType::Pre_3_6, asking);
    score()->setMscVersion(114);
    // The dialog answers with an error Ret carrying Cancel instead of a value.
    dialogs->answer = RetVal<Val>(Ret(Ret::Cancel));

    const Ret ret = migrator->migrateEngravingProjectIfNeed(project);
    // The Cancel code is passed back as the load's result.
    EXPECT_EQ(ret.code(), int(Ret::Cancel));
    // The stored options keep isAskAgain true, and the score gets no undo macro; defaultsVersion
    // reads 114, the score's version.
    EXPECT_TRUE(configuration->migrationOptions(MigrationType::Pre_3_6).isAskAgain);
    EXPECT_EQ(score()->style().value(Sid::defaultsVersion).toInt(), 114);
    EXPECT_EQ(macros(), 0u);
}
