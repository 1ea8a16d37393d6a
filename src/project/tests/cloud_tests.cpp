// The cloud workflows against a loopback server in the test's process: the error texts,
// the HTTP client's failure codes, product addresses, opening, downloading, saving and
// uploading cloud scores, and the conversion of files into scores.

#include <gtest/gtest.h>

#include <optional>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUrl>

#include "global/actions/internal/actionsdispatcher.h"
#include "global/cloud/clouderrors.h"
#include "global/logger/logdest.h"
#include "global/logger/logger.h"
#include "global/modularity/ioc.h"

#include "context/internal/globalcontext.h"
#include "project/internal/cloud/cloudservices.h"
#include "project/internal/convertfiletoscorescenario.h"
#include "project/internal/convertfiletoscoreservice.h"
#include "project/internal/exportprojectscenario.h"
#include "project/internal/opensaveprojectscenario.h"
#include "project/internal/projectactionscontroller.h"
#include "project/internal/projectautosaver.h"
#include "project/internal/projectcreator.h"
#include "project/internal/recentfilescontroller.h"

#include "support/engravingtestenv.h"
#include "support/fakeproject.h"
#include "support/loopbackserver.h"
#include "support/scriptedinteractive.h"
#include "support/workflowtestenv.h"

using namespace tes::project;
using namespace tes::project::tests;
using orva::IInteractive;
using orva::Ret;
using orva::Val;
using orva::io::path_t;
using orva::cloud::CloudServerSettings;

namespace {
// These three strings go into the product address and the scripted sign-in answer. The download
// test later searches the captured log text for each one, so each must be distinct and not
// something ordinary log lines contain.
const char* const kSecret = "s3cr3t-q9";
const char* const kHash = "h4sh-x7";
const char* const kToken = "tok-zz9";

// Every log line written while it is installed.
class CloudLogLines : public ivra::logger::LogDest
{
public:
    // Adds itself to the process-wide logger with a layout holding only the message. It saves the
    // current level before raising it to Debug, so debug lines also reach text while the object
    // lives.
    CloudLogLines()
        : LogDest(ivra::logger::LogLayout("${message}"))
    {
        ivra::logger::Logger::instance()->addDest(this);
        m_level = ivra::logger::Logger::instance()->level();
        ivra::logger::Logger::instance()->setLevel(ivra::logger::Level::Debug);
    }

    // Puts back the level saved in the constructor, then detaches. The logger instance is shared
    // by every test, so leaving either change behind would alter what later tests log.
    ~CloudLogLines() override
    {
        ivra::logger::Logger::instance()->setLevel(m_level);
        ivra::logger::Logger::instance()->removeDest(this);
    }

    std::string name() const override { return "CloudLogLines"; }
    // Each message is appended with a trailing newline. text only grows while the object lives,
    // and the tests search it with find.
    void write(const ivra::logger::LogMsg& msg) override { text += msg.message + "\n"; }

    std::string text;

private:
    // Only a default, because the constructor always overwrites it with the logger's level at that
    // moment.
    ivra::logger::Level m_level = ivra::logger::Level::Normal;
};

// The value the scripted dialog returns for a sign-in: an access token and account id "7". Score
// info routes that answer ownerId 7 are the cases the dialog test labels as the user's own score,
// while ownerId 8 is "another's score".
orva::RetVal<Val> signInAnswer()
{
    return orva::RetVal<Val>::make_ok(Val(orva::ValMap { { "accessToken", Val(kToken) }, { "accountId", Val("7") } }));
}

// Gives an empty array when the file cannot be opened. A missing file therefore compares unequal
// to real score bytes instead of aborting the test.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class CloudTests : public ::testing::Test
{
protected:
    // The temporary directory must exist before the folders point into it. The configuration flags
    // are set before any service is built or initialised, so the first read sees them. The parent
    // folder of cloud project path 1 is created because the cloud copies of other ids are expected
    // to land in that same folder.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        pointFoldersAt(m_dir);
        registerWorkflowGlobals();
        workflowConfiguration().setShowCloudIsNotAvailableWarning(true);
        workflowConfiguration().setHasAskedAudioGenerationSettings(true);
        workflowConfiguration().setGenerateAudioTimePeriodType(GenerateAudioTimePeriodType::Never);
        workflowConfiguration().setOpenDetailedProjectUploadedDialog(false);
        QDir().mkpath(QFileInfo(workflowConfiguration().cloudProjectPath(1).toQString()).path());

        // The static counter gives each test a fresh context id, starting at 37115 for the first.
        // Services registered by an earlier test therefore never resolve here, and TearDown
        // removes this context's IoC again.
        static int nextId = 37114;
        m_ctx = std::make_shared<ivra::modularity::Context>(ivra::modularity::Context { ++nextId });
        registerProjectServices(m_ctx);

        auto* ioc = ivra::modularity::ioc(m_ctx);
        // Every service is registered under the module name "project_tests" in this test's own
        // IoC, not a global one.
        auto reg = [ioc](const ivra::modularity::InterfaceInfo& info, std::shared_ptr<ivra::modularity::IModuleInterface> s) {
            ioc->registerService("project_tests", info, std::move(s));
        };
        m_interactive = std::make_shared<ScriptedInteractive>(m_ctx);
        m_context = std::make_shared<tes::context::GlobalContext>();
        m_dispatcher = std::make_shared<orva::actions::ActionsDispatcher>();
        m_recent = std::make_shared<RecentFilesController>();
        m_autoSaver = std::make_shared<ProjectAutoSaver>(m_ctx);
        m_partora = std::make_shared<orva::cloud::PartoraService>(m_ctx);
        m_convertService = std::make_shared<ConvertFileToScoreService>(m_ctx);
        m_scenario = std::make_shared<ConvertFileToScoreScenario>(m_ctx);
        reg(orva::IInteractive::modularity_interfaceInfo(), m_interactive);
        reg(tes::context::IGlobalContext::modularity_interfaceInfo(), m_context);
        reg(orva::actions::IActionsDispatcher::modularity_interfaceInfo(), m_dispatcher);
        reg(IRecentFilesController::modularity_interfaceInfo(), m_recent);
        reg(IProjectAutoSaver::modularity_interfaceInfo(), m_autoSaver);
        reg(IExportProjectScenario::modularity_interfaceInfo(), std::make_shared<ExportProjectScenario>(m_ctx));
        reg(IOpenSaveProjectScenario::modularity_interfaceInfo(), std::make_shared<OpenSaveProjectScenario>(m_ctx));
        reg(IProjectCreator::modularity_interfaceInfo(), std::make_shared<ProjectCreator>());
        reg(orva::cloud::IPartoraService::modularity_interfaceInfo(), m_partora);
        m_sonvara = std::make_shared<orva::cloud::SonvaraService>(m_ctx);
        reg(orva::cloud::ISonvaraService::modularity_interfaceInfo(), m_sonvara);
        reg(IConvertFileToScoreService::modularity_interfaceInfo(), m_convertService);

        // The controller is built after the other services are in the IoC. It is registered only
        // through its IProjectFilesController interface, via the static cast.
        m_controller = std::make_shared<ProjectActionsController>(m_ctx);
        reg(IProjectFilesController::modularity_interfaceInfo(), std::static_pointer_cast<IProjectFilesController>(m_controller));

        // Both cloud services talk to the same loopback server. The reachability route answers an
        // empty JSON object, so tests that set a server URL pass the reachability check without
        // routing it themselves.
        CloudServerSettings::setPartoraServerUrl(m_server.url());
        CloudServerSettings::setSonvaraServerUrl(m_server.url());
        m_server.route("/api/reachable", [](const LoopbackServer::Request&) { return LoopbackServer::json("{}"); });

        // The init calls run last, once every service is registered and the server address is set.
        m_recent->init();
        m_autoSaver->init();
        m_controller->init();
        m_convertService->init();
        m_scenario->init();
    }

    // The current project is cleared and the queues are processed first, so work queued by closing
    // the project still finds its services. The server URLs are static settings shared by all
    // tests, so they are reset before the services are dropped and the IoC is removed.
    void TearDown() override
    {
        m_context->setCurrentProject(nullptr);
        processQueues();
        CloudServerSettings::setPartoraServerUrl(QUrl());
        CloudServerSettings::setSonvaraServerUrl(QUrl());
        m_scenario.reset();
        m_convertService.reset();
        m_controller.reset();
        m_autoSaver.reset();
        m_recent.reset();
        m_partora.reset();
        m_sonvara.reset();
        ivra::modularity::removeIoC(m_ctx);
    }

    // The queued answer is consumed by the sign-in dialog that requireAuthorization opens. A
    // failed ASSERT here ends only this helper, not the calling test, as gtest fatal assertions do
    // in subroutines.
    void signIn()
    {
        m_interactive->openSyncResults.push_back(signInAnswer());
        ASSERT_TRUE(m_partora->authorization()->requireAuthorization(false, QString()).ret.success());
    }

    void signInToAudioSharing()
    {
        m_interactive->openSyncResults.push_back(signInAnswer());
        ASSERT_TRUE(m_sonvara->authorization()->requireAuthorization(false, QString()).ret.success());
    }

    //! A score in the current format, as the service would hand it out.
    QByteArray containerScore()
    {
        const path_t source = path_t(m_dir.filePath("source.tvxs"));
        QFile::copy(QString::fromStdString(testDataPath() + "piano.tvxs"), source.toQString());
        QFile(source.toQString()).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        EXPECT_TRUE(m_controller->openProject(source).success());
        const path_t container = path_t(m_dir.filePath("served.tvxz"));
        EXPECT_TRUE(m_controller->saveProjectLocally(container, SaveMode::SaveCopy, false));
        m_context->setCurrentProject(nullptr);
        processQueues();
        return fileBytes(container.toQString());
    }

    // Each score id has its own file path in the cloud projects folder, given by the
    // configuration.
    QString cloudPath(int id) const { return workflowConfiguration().cloudProjectPath(id).toQString(); }

    // Members are destroyed in reverse order, so m_dir and m_server outlive every service pointer
    // declared after them.
    QTemporaryDir m_dir;
    LoopbackServer m_server;
    ivra::modularity::ContextPtr m_ctx;
    std::shared_ptr<ScriptedInteractive> m_interactive;
    std::shared_ptr<tes::context::GlobalContext> m_context;
    std::shared_ptr<orva::actions::ActionsDispatcher> m_dispatcher;
    std::shared_ptr<RecentFilesController> m_recent;
    std::shared_ptr<ProjectAutoSaver> m_autoSaver;
    std::shared_ptr<orva::cloud::PartoraService> m_partora;
    std::shared_ptr<orva::cloud::SonvaraService> m_sonvara;
    std::shared_ptr<ConvertFileToScoreService> m_convertService;
    std::shared_ptr<ConvertFileToScoreScenario> m_scenario;
    std::shared_ptr<ProjectActionsController> m_controller;
};
}

// Cases are checked against cloudStatusCodeErrorMessage. Code 1812 with status 418 ends in ":
// 418.", while without a status it ends in ".". With addHelp, 1808 gives only the help text, blank
// lines included. Without help, 1807 gives an empty string.
TEST(CloudErrorTextTests, status_texts_and_cloud_codes)
{
    struct Case {
        int code;
        int status;   // -1: none
        bool addHelp;
        std::string message;
    };
    // The help starts with two newlines because it is appended after a message and must form its
    // own paragraph.
    const std::string help = "\n\nPlease try again later, or get help for this problem on Partora.";
    const Case cases[] = {
        { 1812, 418, false, "Partora returned an unknown error code: 418." },
        { 1812, -1, false, "Partora returned an unknown error code." },
        { 1803, -1, true, "Partora returned an error code: 400 Invalid request." + help },
        { 1811, -1, false, "Partora returned an error code: 500 Internal server error." },
        { 1808, -1, true, help },
        { 1807, -1, false, "" },
    };
    for (const Case& c : cases) {
        Ret ret(c.code);
        // A status of -1 means the "status" data is never set on the Ret.
        if (c.status != -1) {
            ret.setData("status", c.status);
        }
        EXPECT_EQ(cloudStatusCodeErrorMessage(ret, c.addHelp), c.message) << c.code;
    }

    // The text for 1813 shows in toString as "[1813] Network error". Code 1800 has no text.
    const Ret network = orva::cloud::make_ret(1813);
    EXPECT_EQ(network.code(), 1813);
    EXPECT_EQ(network.text(), "Network error");
    EXPECT_EQ(network.toString(), "[1813] Network error");
    EXPECT_EQ(orva::cloud::make_ret(1800).text(), "");

    // Known conversion codes get a message. Codes 17 and -1 must give an empty C string, not null,
    // because EXPECT_STREQ treats a null pointer as unequal to "".
    EXPECT_STREQ(orva::cloud::convertErrorText(13), "The conversion model failed to run");
    EXPECT_STREQ(orva::cloud::convertErrorText(17), "");
    EXPECT_STREQ(orva::cloud::convertErrorText(-1), "");
}

TEST_F(CloudTests, web_statuses_and_broken_answers_become_cloud_codes)
{
    // Not signed in: no token, nothing sent.
    EXPECT_EQ(m_partora->fetchScoreInfo(5).ret.code(), 1801);
    EXPECT_TRUE(m_server.requests.empty());
    signIn();

    struct Case {
        int status;
        QByteArray body;
        int code;
    };
    // A plain 403 maps to 1805, but a 403 whose body carries the notOwner error maps to 1806.
    // Status 418 falls through to 1812. A 200 with a body that is not JSON gives 1802, and only
    // the last case succeeds.
    const Case cases[] = {
        { 400, "{}", 1803 }, { 401, "{}", 1804 }, { 403, "{}", 1805 }, { 403, "{\"error\":\"notOwner\"}", 1806 },
        { 404, "{}", 1807 }, { 409, "{}", 1808 }, { 422, "{}", 1809 }, { 429, "{}", 1810 }, { 500, "{}", 1811 },
        { 418, "{}", 1812 }, { 200, "not json", 1802 }, { 200, "{\"id\":5,\"title\":\"Song\",\"revision\":3}", 0 },
    };
    for (const Case& c : cases) {
        // fetchScoreInfo returns its result directly, so the route set for case c has answered
        // before the loop moves on to the next case.
        m_server.route("/api/score/info", [&c](const LoopbackServer::Request&) { return LoopbackServer::json(c.body, c.status); });
        const auto info = m_partora->fetchScoreInfo(5);
        EXPECT_EQ(info.ret.code(), c.code) << c.status << " " << c.body.toStdString();
        if (c.status == 418) {
            EXPECT_EQ(info.ret.data<int>("status", -1), 418);
        }
    }
    // The last request carries the token from signInAnswer as a Bearer authorization header.
    EXPECT_EQ(m_server.requests.back().header("authorization"), QByteArray("Bearer ") + kToken);

    // An upload answer without its address, and a server that breaks off.
    m_server.route("/api/score/upload", [](const LoopbackServer::Request&) { return LoopbackServer::json("{\"editUrl\":\"x\"}"); });
    // The upload route answers with only an editUrl, which the service reports as 1814. The same
    // buffer is uploaded again later in the offline part.
    auto buffer = std::make_shared<QBuffer>();
    buffer->setData("score bytes");
    buffer->open(QIODevice::ReadOnly);
    int code = -1;
    orva::Progress upload = m_partora->uploadScore(buffer, "Song", 2, QUrl(), 0);
    // code starts at -1 and is set only when the progress finishes, which is what processUntil
    // waits for.
    upload.finished().onReceive(nullptr, [&code](const orva::ProgressResult& r) { code = r.ret.code(); });
    ASSERT_TRUE(processUntil([&]() { return code != -1; }));
    EXPECT_EQ(code, 1814);
    // The upload request body holds the buffer's bytes unchanged.
    EXPECT_EQ(m_server.requests.back().body, QByteArray("score bytes"));

    m_server.route("/api/score/info", [](const LoopbackServer::Request&) {
        LoopbackServer::Response r = LoopbackServer::json("{\"id\":5,\"title\":\"a long title\"}");
        // The server stops after 5 bytes of the JSON answer, and the fetch reports 1813 rather
        // than a parse error.
        r.breakAfter = 5;
        return r;
    });
    EXPECT_EQ(m_partora->fetchScoreInfo(5).ret.code(), 1813);

    // A download shorter than announced fails, whether the connection is reset or ends in order.
    for (const bool gracefully : { false, true }) {
        m_server.route("/api/score/download", [gracefully](const LoopbackServer::Request&) {
            LoopbackServer::Response r;
            r.body = QByteArray(4096, 'x');
            r.contentType = "application/octet-stream";
            r.breakAfter = 1000;
            r.breakGracefully = gracefully;
            return r;
        });
        auto target = std::make_shared<QBuffer>();
        target->open(QIODevice::WriteOnly);
        code = -1;
        orva::Progress download = m_partora->downloadScore(5, target, QString(), QString());
        download.finished().onReceive(nullptr, [&code](const orva::ProgressResult& r) { code = r.ret.code(); });
        ASSERT_TRUE(processUntil([&]() { return code != -1; }));
        EXPECT_EQ(code, 1813) << (gracefully ? "ended in order" : "reset");
    }

    // No server configured: 1813, and a progress that finishes later, after subscribing.
    CloudServerSettings::setPartoraServerUrl(QUrl());
    const size_t sent = m_server.requests.size();
    EXPECT_EQ(m_partora->authorization()->checkServiceReachable().code(), 1813);
    code = -1;
    orva::Progress offline = m_partora->uploadScore(buffer, "Song", 2, QUrl(), 0);
    offline.finished().onReceive(nullptr, [&code](const orva::ProgressResult& r) { code = r.ret.code(); });
    EXPECT_EQ(code, -1);
    ASSERT_TRUE(processUntil([&]() { return code != -1; }));
    EXPECT_EQ(code, 1813);
    EXPECT_EQ(m_server.requests.size(), sent);
}

// Ids of 0, a negative number, a number with trailing letters, or 2147483648 (one above the
// largest 32-bit int) give 3010. Another host or another scheme gives 3009. Neither kind makes a
// server request or opens a dialog.
TEST_F(CloudTests, product_addresses_with_bad_ids_or_hosts_contact_nobody)
{
    const std::pair<const char*, int> cases[] = {
        { "tessiva://open-score/0", 3010 },
        { "tessiva://open-score/-5", 3010 },
        { "tessiva://open-score/12abc", 3010 },
        { "tessiva://open-score/2147483648", 3010 },
        { "tessiva://other/5", 3009 },
        { "ftp://x/y", 3009 },
    };
    for (const auto& [url, code] : cases) {
        // ProjectFile is built from the QUrl, so openProject takes the address path rather than
        // the file path.
        EXPECT_EQ(m_controller->openProject(ProjectFile(QUrl(url))).code(), code) << url;
    }
    processQueues();
    EXPECT_TRUE(m_server.requests.empty());
    EXPECT_TRUE(m_interactive->calls.empty());
}

TEST_F(CloudTests, without_a_server_a_cloud_save_warns_once_and_keeps_the_local_copy)
{
    // Clearing the URL makes the service unreachable, while the score still has a cloud path and
    // cloud info for id 42.
    CloudServerSettings::setPartoraServerUrl(QUrl());
    auto project = std::make_shared<FakeProject>();
    project->cloud = true;
    project->setPath(path_t(cloudPath(42)));
    CloudProjectInfo info;
    info.sourceUrl = QUrl("https://example.invalid/score/42");
    info.name = "Song";
    project->setCloudInfo(info);
    m_context->setCurrentProject(project);

    m_dispatcher->dispatch("file-save-to-cloud", orva::actions::ActionData());
    processQueues();
    // Exactly one warning is shown, with the connection title, and the score is still saved once
    // to its cloud path.
    const auto warnings = m_interactive->callsOf("warning");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].title, "Unable to connect to the cloud");
    ASSERT_EQ(project->saves.size(), 1u);
    EXPECT_EQ(project->saves[0].path, path_t(cloudPath(42)));
    EXPECT_TRUE(m_server.requests.empty());

    // The warning was answered without "show again": no dialog the next time.
    m_interactive->calls.clear();
    // With the warning switched off, saveProjectToCloud still returns true. It saves locally a
    // second time and shows no dialog.
    workflowConfiguration().setShowCloudIsNotAvailableWarning(false);
    EXPECT_TRUE(m_controller->saveProjectToCloud(info, SaveMode::Save));
    processQueues();
    EXPECT_TRUE(m_interactive->callsOf("warning").empty());
    EXPECT_EQ(project->saves.size(), 2u);

    // An upload started anyway fails through the event loop instead of hanging.
    project->writeToDeviceResult = Ret(Ret::Ok);
    EXPECT_EQ(m_controller->uploadProject(info, ProjectActionsController::AudioFile(), false, false).code(), 1813);
}

TEST_F(CloudTests, an_online_score_is_downloaded_opened_saved_and_uploaded)
{
    const QByteArray served = containerScore();
    ASSERT_FALSE(served.isEmpty());
    // The log capture starts after containerScore, so it holds only the lines written by the cloud
    // flow below.
    CloudLogLines log;

    // The info answer has revision 3, which becomes revisionId, and a url on the loopback server.
    // ownerId 7 matches the signed-in account.
    m_server.route("/api/score/info", [this](const LoopbackServer::Request&) {
        return LoopbackServer::json(QString("{\"id\":42,\"title\":\"Song\",\"revision\":3,\"visibility\":2,\"ownerId\":7,"
                                            "\"url\":\"%1/score/42\"}").arg(m_server.url().toString()).toUtf8());
    });
    // Both are captured by reference, so later steps change what the download route serves without
    // re-routing it.
    QByteArray download = served;
    qint64 breakAfter = 0;
    m_server.route("/api/score/download", [&](const LoopbackServer::Request&) {
        LoopbackServer::Response r;
        r.body = download;
        r.contentType = "application/octet-stream";
        r.breakAfter = breakAfter;
        return r;
    });

    // 1. The product address with its hash and secret: downloaded and opened.
    m_interactive->openSyncResults.push_back(signInAnswer());
    const QUrl product(QString("tessiva://open-score/42?h=%1&secret=%2").arg(kHash, kSecret));
    ASSERT_TRUE(m_controller->openProject(ProjectFile(product)).success());
    EXPECT_EQ(m_controller->projectBeingDownloaded().scoreId, 42);
    // A second open of the same address while the first download runs is refused with
    // InternalError.
    EXPECT_EQ(m_controller->openProject(ProjectFile(product)).code(), int(Ret::InternalError));
    ASSERT_TRUE(processUntil([&]() { return m_context->currentProject() != nullptr; }));
    EXPECT_EQ(fileBytes(cloudPath(42)), served);
    // The download marker is cleared back to score id 0 once the project has opened.
    EXPECT_EQ(m_controller->projectBeingDownloaded().scoreId, 0);
    INotationProjectPtr project = m_context->currentProject();
    EXPECT_EQ(project->cloudInfo().revisionId, 3);
    // The body of the last request carries the address's secret and hash as the fields "secret"
    // and "h".
    const QJsonObject sent = QJsonDocument::fromJson(m_server.requests.back().body).object();
    EXPECT_EQ(sent.value("secret").toString(), kSecret);
    EXPECT_EQ(sent.value("h").toString(), kHash);

    // 2. A later download that breaks off leaves the copy as it was, and no stray file.
    m_context->setCurrentProject(nullptr);
    processQueues();
    // The route now announces two copies of the score but stops after half of one. The download is
    // short, so the saved copy must stay byte-identical and 42.tvxz must be the only file in its
    // folder.
    download = served + served;
    breakAfter = served.size() / 2;
    m_controller->downloadAndOpenCloudProject(42, QString(), QString(), false);
    ASSERT_TRUE(processUntil([&]() { return !m_controller->isDownloadInProgress(); }));
    processQueues();
    EXPECT_EQ(fileBytes(cloudPath(42)), served);
    EXPECT_EQ(QDir(QFileInfo(cloudPath(42)).path()).entryList(QDir::Files), QStringList({ "42.tvxz" }));
    EXPECT_EQ(m_context->currentProject(), nullptr);
    ASSERT_FALSE(m_interactive->callsOf("warning").empty());
    // No project opens, and the failure is shown as a warning with the open-failure title.
    EXPECT_EQ(m_interactive->callsOf("warning").back().title, "Your score could not be opened");

    // 3. Opened again as the owner; an edit saved to the cloud is uploaded and the copy
    //    moves to the id of the returned address.
    breakAfter = 0;
    download = served;
    m_controller->downloadAndOpenCloudProject(42, QString(), QString(), true);
    ASSERT_TRUE(processUntil([&]() { return m_context->currentProject() != nullptr; }));
    project = m_context->currentProject();
    ProjectMeta meta = project->metaInfo();
    meta.subtitle = "Edited for the cloud";
    // Changing the subtitle gives the cloud save something new to upload.
    project->setMetaInfo(meta, true);

    // The answer names score 77 with revision 4. The local copy moves from the path for 42 to the
    // path for 77, and the count of cloud saves becomes 1.
    m_server.route("/api/score/upload", [this](const LoopbackServer::Request&) {
        return LoopbackServer::json(QString("{\"sourceUrl\":\"%1/score/77\",\"editUrl\":\"\",\"revisionId\":4}")
                                    .arg(m_server.url().toString()).toUtf8());
    });
    m_dispatcher->dispatch("file-save-to-cloud", orva::actions::ActionData());
    processQueues();
    EXPECT_EQ(project->cloudInfo().revisionId, 4);
    EXPECT_EQ(project->path().toQString(), cloudPath(77));
    EXPECT_TRUE(QFile::exists(cloudPath(77)));
    EXPECT_FALSE(QFile::exists(cloudPath(42)));
    EXPECT_EQ(m_server.requests.back().path, "/api/score/upload");
    EXPECT_EQ(m_controller->cloudSaveCount(), 1);

    // 4. Neither the secret, the hash nor the token reached the log.
    EXPECT_EQ(log.text.find(kSecret), std::string::npos);
    EXPECT_EQ(log.text.find(kHash), std::string::npos);
    EXPECT_EQ(log.text.find(kToken), std::string::npos);
}

TEST_F(CloudTests, a_conversion_is_remembered_polled_downloaded_or_given_up)
{
    signIn();
    std::vector<std::pair<Ret, path_t> > finished;
    ivra::async::Asyncable receiver;
    // The receiver holds the subscription. convertFinished may fire more than once, so every
    // result is collected in order.
    m_convertService->convertFinished().onReceive(&receiver, [&](const Ret& ret, const path_t& path) {
        finished.emplace_back(ret, path);
    });

    // A small file named page.png is the single image of the conversion input.
    const QString png = m_dir.filePath("page.png");
    {
        QFile f(png);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("\x89PNG\r\n\x1a\n small image");
    }
    m_server.route("/api/convert/upload", [](const LoopbackServer::Request&) { return LoopbackServer::json("{\"id\":42}"); });
    int queueStatus = 0;   // 0 processing, 2 done, -1 the queue fails
    // A negative status makes the queue answer HTTP 500. Otherwise it lists item 42 with the
    // current status.
    m_server.route("/api/convert/queue", [&queueStatus](const LoopbackServer::Request&) {
        if (queueStatus < 0) {
            return LoopbackServer::json("{}", 500);
        }
        return LoopbackServer::json(QString("{\"items\":[{\"id\":42,\"type\":0,\"status\":%1}]}").arg(queueStatus).toUtf8());
    });
    // The signed address points at the loopback file route with a sig query, valid for 60.
    m_server.route("/api/convert/signedurl", [this](const LoopbackServer::Request&) {
        return LoopbackServer::json(QString("{\"id\":42,\"type\":0,\"url\":\"%1/files/42.tvxz?sig=abc\",\"validity\":60}")
                                    .arg(m_server.url().toString()).toUtf8());
    });
    m_server.route("/files/42.tvxz", [](const LoopbackServer::Request&) {
        LoopbackServer::Response r;
        r.body = "converted score";
        r.contentType = "application/octet-stream";
        return r;
    });

    const QString pending = workflowConfiguration().pendingConvertsJsonPath().toQString();
    // The pending file is re-serialized compactly, so comparisons do not depend on its layout.
    // QJsonObject keeps keys sorted, which fixes the key order in the expected strings.
    const auto pendingJson = [&pending]() { return QJsonDocument::fromJson(fileBytes(pending)).toJson(QJsonDocument::Compact); };

    // Uploaded and watched: the pending list holds it, the poll sees it processing.
    EXPECT_EQ(m_convertService->convert(orva::cloud::OmrConvertInput { { path_t(png) } }, "My:Score").code(), 3011);
    ASSERT_TRUE(m_convertService->convert(orva::cloud::OmrConvertInput { { path_t(png) } }, "My Score").success());
    // After the upload the id is watched once, written to the pending list with its type and name,
    // and the poll timer runs.
    ASSERT_TRUE(processUntil([&]() { return m_convertService->watchedCount() == 1; }));
    EXPECT_EQ(pendingJson(), QByteArray("[{\"convertedFileName\":\"My Score\",\"id\":42,\"type\":0}]"));
    EXPECT_TRUE(m_convertService->isPollTimerActive());

    // Done: fetched through its signed address, into the converted-scores folder. The poll that
    // watching started must be answered first, or the next one is skipped as already running.
    ASSERT_TRUE(processUntil([&]() { return !m_convertService->isPolling(); }));
    queueStatus = 2;
    m_convertService->poll();
    ASSERT_TRUE(processUntil([&]() { return !finished.empty(); }));
    ASSERT_TRUE(finished[0].first.success()) << finished[0].first.toString();
    // The converted score lands in the converted-scores folder under the sanitized name.
    const QString landed = workflowConfiguration().convertedScoresPath().toQString() + "/My_Score.tvxz";
    EXPECT_EQ(finished[0].second.toQString(), landed);
    EXPECT_EQ(fileBytes(landed), QByteArray("converted score"));
    EXPECT_EQ(pendingJson(), QByteArray("[]"));
    // The signed address is fetched with its query intact and without the account's authorization
    // header.
    EXPECT_EQ(m_server.requests.back().path, "/files/42.tvxz?sig=abc");
    EXPECT_TRUE(m_server.requests.back().header("authorization").isEmpty());
    ASSERT_FALSE(m_interactive->callsOf("info").empty());
    EXPECT_EQ(m_interactive->callsOf("info").back().title, "Your score is ready!");

    // Five failed polls in a row give up: one failure, an empty list, no timer.
    finished.clear();
    queueStatus = -1;
    m_convertService->watch(43, orva::cloud::ConvertType::Omr, "Other");
    ASSERT_TRUE(processUntil([&]() { return !m_convertService->isPolling(); }));
    // Each check comes before the next poll, so the last one checked is the state after four
    // failures.
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(finished.empty());
        m_convertService->poll();
        ASSERT_TRUE(processUntil([&]() { return !m_convertService->isPolling(); }));
    }
    processQueues();
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0].first.code(), 1811);
    EXPECT_EQ(pendingJson(), QByteArray("[]"));
    EXPECT_FALSE(m_convertService->isPollTimerActive());
}

// The pending file is written before a second service is built. m_convertService already ran init
// in SetUp and did not see it.
TEST_F(CloudTests, a_restart_resumes_pending_conversions_with_safe_names)
{
    signIn();
    const QString pending = workflowConfiguration().pendingConvertsJsonPath().toQString();
    {
        QFile f(pending);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The stored name "a:b" contains a colon. The restarted service rewrites the file with
        // "Untitled" in its place.
        f.write("[{\"id\":7,\"type\":1,\"convertedFileName\":\"a:b\"}]");
    }
    m_server.route("/api/convert/queue", [](const LoopbackServer::Request&) {
        return LoopbackServer::json("{\"items\":[{\"id\":7,\"type\":1,\"status\":0}]}");
    });
    ConvertFileToScoreService restarted(m_ctx);
    // init reads the pending list, watches its one entry, starts the timer and polls the queue at
    // once.
    restarted.init();
    EXPECT_EQ(restarted.watchedCount(), 1u);
    EXPECT_TRUE(restarted.isPollTimerActive());
    ASSERT_TRUE(processUntil([&]() { return !restarted.isPolling(); }));
    ASSERT_FALSE(m_server.requests.empty());
    EXPECT_EQ(m_server.requests.back().path, "/api/convert/queue");
    EXPECT_NE(fileBytes(pending).indexOf("\"Untitled\""), -1);
}

TEST_F(CloudTests, a_selection_is_checked_against_the_conversion_limits)
{
    // resize sets the exact byte size without writing content, so the size limit can be tested
    // precisely.
    const auto makeFile = [this](const QString& name, qint64 size) {
        QFile f(m_dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.resize(size);
        return path_t(f.fileName());
    };
    orva::io::paths_t sixteen;
    for (int i = 0; i < 16; ++i) {
        sixteen.push_back(makeFile(QString("p%1.png").arg(i), 10));
    }

    struct Case {
        orva::io::paths_t files;
        int code;
        std::string title;
        std::string message;
    };
    // 31457280 bytes is 30 × 1024 × 1024. That size passes as Omr, and one byte more is too large.
    // The upper-case .PDF suffix is accepted. An empty selection fails with 3011 but shows no
    // error dialog.
    const Case cases[] = {
        { sixteen, 3011, "Conversion failed", "Only up to 15 image(s) can be converted at a time" },
        { { makeFile("exact.PDF", 31457280) }, 0, "", "" },
        { { makeFile("large.PDF", 31457281) }, 3011, "This file is too large",
          "The maximum file size is 30 MB. Reduce the size of your file and try again." },
        { { makeFile("anim.gif", 10) }, 3011, "This file type is not compatible",
          "Make sure the file you're uploading is a PDF, PNG, JPG, TIFF." },
        { { makeFile("a.mp3", 10), makeFile("b.mp3", 10) }, 3011, "Conversion failed",
          "Only up to 1 audio file(s) can be converted at a time" },
        { { makeFile("c.png", 10), makeFile("d.mp3", 10) }, 3011, "Conversion failed", "All files must be of the same type" },
        { {}, 3011, "", "" },
    };
    for (const Case& c : cases) {
        m_interactive->calls.clear();
        orva::RetVal<orva::cloud::ConvertType> result;
        // The result starts as Undefined, so processUntil waits until the promise resolves and
        // overwrites it.
        result.ret = Ret(Ret::Undefined);
        ivra::async::Asyncable receiver;
        m_scenario->validate(c.files).onResolve(&receiver, [&result](const orva::RetVal<orva::cloud::ConvertType>& r) {
            result = r;
        });
        ASSERT_TRUE(processUntil([&]() { return result.ret.valid(); }));
        EXPECT_EQ(result.ret.code(), c.code) << c.message;
        const auto errors = m_interactive->callsOf("error");
        if (c.title.empty()) {
            EXPECT_TRUE(errors.empty());
            if (c.code == 0) {
                EXPECT_EQ(result.val, orva::cloud::ConvertType::Omr);
            }
        } else {
            ASSERT_EQ(errors.size(), 1u) << c.message;
            EXPECT_EQ(errors[0].title, c.title);
            EXPECT_EQ(errors[0].text, c.message);
        }
    }
}

// The cases trace the save-error warning. 1805 offers only Ok and returns 3. A 1808 conflict on
// publish offers Cancel, 30 and 31, and pressing 31 returns 1237. On a plain save it offers
// Cancel, 29 and 31, and pressing 29 returns 1235. For 1811, a first attempt offers 27, 28 and Ok,
// and 28 returns 1234. After an attempt, or when publishing, it offers 27 and Ok.
TEST_F(CloudTests, cloud_save_errors_offer_their_next_steps)
{
    OpenSaveProjectScenario scenario(m_ctx);
    CloudProjectInfo info;
    info.sourceUrl = QUrl("https://scores.invalid/s/42?a=1&b=2");

    struct Case {
        int code;
        bool isPublish;
        bool attempted;
        int pressed;
        std::vector<int> buttons;
        int defaultButton;
        int result;
    };
    const Case cases[] = {
        { 1805, false, false, IInteractive::Ok, { IInteractive::Ok }, IInteractive::Ok, 3 },
        { 1808, true, true, 31, { IInteractive::Cancel, 30, 31 }, 31, 1237 },
        { 1808, false, true, 29, { IInteractive::Cancel, 29, 31 }, 31, 1235 },
        { 1811, false, false, 28, { 27, 28, IInteractive::Ok }, IInteractive::Ok, 1234 },
        { 1811, false, true, 27, { 27, IInteractive::Ok }, IInteractive::Ok, 3 },
        { 1811, true, false, IInteractive::Ok, { 27, IInteractive::Ok }, IInteractive::Ok, 3 },
    };
    for (const Case& c : cases) {
        m_interactive->calls.clear();
        m_interactive->openedUrls.clear();
        // The scripted dialog answers with the queued button, which decides the result code.
        m_interactive->answers.push_back(c.pressed);
        EXPECT_EQ(scenario.showCloudSaveError(Ret(c.code), info, c.isPublish, c.attempted).code(), c.result) << c.code;
        const auto warnings = m_interactive->callsOf("warning");
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_EQ(warnings[0].buttonIds(), c.buttons) << c.code << " " << c.isPublish << c.attempted;
        EXPECT_EQ(warnings[0].defaultButton, c.defaultButton);
        // Only the conflict message links the online score, so the escaping check is limited to
        // 1808.
        if (c.code == 1808) {
            // The address goes into rich text escaped.
            EXPECT_NE(warnings[0].text.find("<a href=\"https://scores.invalid/s/42?a=1&amp;b=2\">online score</a>"),
                      std::string::npos) << warnings[0].text;
        }
        // Only pressing button 27 opens a URL, and it opens exactly one.
        EXPECT_EQ(m_interactive->openedUrls.size(), c.pressed == 27 ? 1u : 0u);
    }
}

// A failed audio share says why, without waiting for the answer: an account to activate, the
// service's own status code (when it sent one), no connection, or anything else.
TEST_F(CloudTests, a_failed_audio_share_says_why_and_does_not_wait)
{
    // For every error, showAudioCloudShareError returns 0 and shows one warning that is not
    // synchronous. A status sent with 1812 is put into the text, and 1811 gives only the help
    // text.
    OpenSaveProjectScenario scenario(m_ctx);
    const std::string help = "Please try again later, or get help for this problem on Sonvara.";
    Ret withStatus(1812);
    withStatus.setData("status", 503);
    struct Case {
        Ret ret;
        std::string text;
    };
    const Case cases[] = {
        { Ret(1805), "Your Sonvara account needs to be verified first. Please activate your account via the link in the "
                     "activation email." },
        { withStatus, "Sonvara returned an unknown error code: 503.\n\n" + help },
        { Ret(1812), "Sonvara returned an unknown error code.\n\n" + help },
        { Ret(1813), "Could not connect to Sonvara. Please check your internet connection or try again later." },
        { Ret(1811), help },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ret.code());
        m_interactive->calls.clear();
        EXPECT_EQ(scenario.showAudioCloudShareError(c.ret).code(), 0);
        const auto warnings = m_interactive->callsOf("warning");
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_FALSE(warnings[0].sync);
        EXPECT_EQ(warnings[0].title, "Your audio could not be shared");
        EXPECT_EQ(warnings[0].text, c.text);
        EXPECT_EQ(warnings[0].buttonIds(), std::vector<int> { IInteractive::Ok });
        EXPECT_EQ(warnings[0].defaultButton, 0);
    }
}

// A public score always gets audio. Otherwise Never gives none and Always gives audio. With
// AfterCertainNumberOfSaves, 10 gives audio on the first save of a run, while 0 or -3 gives none.
TEST_F(CloudTests, audio_goes_with_public_scores_and_every_nth_save)
{
    struct Case {
        bool isPublic;
        GenerateAudioTimePeriodType period;
        int every;
        bool generate;
    };
    const Case cases[] = {
        { true, GenerateAudioTimePeriodType::Never, 10, true },
        { false, GenerateAudioTimePeriodType::Never, 10, false },
        { false, GenerateAudioTimePeriodType::Always, 10, true },
        { false, GenerateAudioTimePeriodType::AfterCertainNumberOfSaves, 10, true },   // the first save of a run
        { false, GenerateAudioTimePeriodType::AfterCertainNumberOfSaves, 0, false },   // 0 means never
        { false, GenerateAudioTimePeriodType::AfterCertainNumberOfSaves, -3, false },
    };
    for (const Case& c : cases) {
        workflowConfiguration().setGenerateAudioTimePeriodType(c.period);
        workflowConfiguration().setNumberOfSavesToGenerateAudio(c.every);
        const orva::RetVal<bool> need = m_controller->needGenerateAudio(c.isPublic);
        ASSERT_TRUE(need.ret.success());
        EXPECT_EQ(need.val, c.generate) << int(c.period) << " " << c.every;
    }
    // The configuration is shared by all tests, and SetUp does not set this count, so it is put
    // back to 10.
    workflowConfiguration().setNumberOfSavesToGenerateAudio(10);
}

// The upload answer's score part is "..%2F5x", not a plain id. The new revision 9 and the name
// from the info route are applied, but the file stays at the path for 42.
TEST_F(CloudTests, an_upload_answer_without_a_plain_score_id_moves_no_file)
{
    signIn();
    auto project = std::make_shared<FakeProject>();
    project->cloud = true;
    project->writeToDeviceResult = Ret(Ret::Ok);
    project->setPath(path_t(cloudPath(42)));
    m_context->setCurrentProject(project);
    m_server.route("/api/score/info", [](const LoopbackServer::Request&) {
        return LoopbackServer::json("{\"id\":42,\"title\":\"Song\",\"revision\":3,\"visibility\":2,\"ownerId\":7}");
    });
    m_server.route("/api/score/upload", [this](const LoopbackServer::Request&) {
        return LoopbackServer::json(QString("{\"sourceUrl\":\"%1/score/..%2F5x\",\"revisionId\":9}").arg(m_server.url().toString()).toUtf8());
    });

    CloudProjectInfo info;
    info.sourceUrl = QUrl(m_server.url().toString() + "/score/42");
    EXPECT_TRUE(m_controller->saveProjectToCloud(info, SaveMode::Save));
    EXPECT_EQ(project->cloudInfo().revisionId, 9);
    EXPECT_EQ(project->path(), path_t(cloudPath(42)));
    // The second save writes the score again once its cloud info has changed.
    EXPECT_EQ(project->saves.size(), 2u);   // the local copy, then again with the new identity
    EXPECT_EQ(project->cloudInfo().name, "Song");
    EXPECT_FALSE(m_controller->isCloudUploadInProgress());
}

TEST_F(CloudTests, a_local_cloud_copy_opens_offline_when_the_service_is_away)
{
    const QByteArray served = containerScore();
    CloudServerSettings::setPartoraServerUrl(QUrl());

    // No copy on disk: the connection error.
    EXPECT_EQ(m_controller->openProject(path_t(cloudPath(42)), "Shown Name").code(), 1813);
    processQueues();
    ASSERT_EQ(m_interactive->callsOf("warning").size(), 1u);
    EXPECT_EQ(m_interactive->callsOf("warning")[0].title, "Your score could not be opened");

    // A copy on disk opens as it is, named as asked, and joins the recent files.
    {
        QFile f(cloudPath(42));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(served);
    }
    // Once the file exists, the copy opens without contacting the server. The given name becomes
    // the cloud name, and the path tops the recent files.
    ASSERT_TRUE(m_controller->openProject(path_t(cloudPath(42)), "Shown Name").success());
    const INotationProjectPtr project = m_context->currentProject();
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(project->cloudInfo().name, "Shown Name");
    ASSERT_FALSE(m_recent->recentFilesList().empty());
    EXPECT_EQ(m_recent->recentFilesList()[0].path, path_t(cloudPath(42)));
    EXPECT_TRUE(m_server.requests.empty());
}

// Both services are signed in and the publish warnings are off, so each case shows only its
// location dialog.
TEST_F(CloudTests, the_cloud_dialogs_offer_the_right_score_and_return_what_was_chosen)
{
    signIn();
    signInToAudioSharing();
    OpenSaveProjectScenario scenario(m_ctx);
    workflowConfiguration().setShouldWarnBeforePublish(false);
    workflowConfiguration().setShouldWarnBeforeSavingPubliclyToCloud(false);
    int ownerId = 7;
    // ownerId is captured by reference and set per case. 7 is the signed-in account, while 8 makes
    // the score another's.
    m_server.route("/api/score/info", [&ownerId](const LoopbackServer::Request&) {
        return LoopbackServer::json(QString("{\"id\":42,\"title\":\"Online Title\",\"revision\":3,\"visibility\":1,\"ownerId\":%1}")
                                    .arg(ownerId).toUtf8());
    });
    const QUrl existing(m_server.url().toString() + "/score/42");

    enum Dialog { Cloud, Publish, Audio };
    struct Case {
        const char* what;
        Dialog dialog;
        bool hasExisting;
        int owner;
        int response;
        bool replace;
        int code;                   // 0: a location
        const char* offered;        // in the dialog's address
        const char* notOffered;
        QUrl sourceUrl;
        bool replaceExisting;
    };
    // Response 1 accepts the dialog. Response 0 cancels the cloud dialog, and response 2 gives
    // 1234 from the publish dialog but Cancel from the audio one. A score is replaced only when
    // the answer says so and the score is the user's own. For another's score the address is still
    // returned, but the dialog is not offered the existing score's address. Audio with nothing to
    // replace returns replaceExisting false even though the answer says true.
    const Case cases[] = {
        { "new private save", Cloud, false, 7, 1, false, 0, "cloudCode=partora", "existingScoreOrAudioUrl=http", QUrl(), false },
        { "own score replaced", Cloud, true, 7, 1, true, 0, "name=Online Title", nullptr, existing, false },
        { "own score as new", Cloud, true, 7, 1, false, 0, "visibility=1", nullptr, QUrl(), false },
        { "another's score", Publish, true, 8, 1, true, 0, "isPublishShare=true", "existingScoreOrAudioUrl=http", existing, false },
        { "cancelled", Cloud, false, 7, 0, false, int(Ret::Cancel), nullptr, nullptr, QUrl(), false },
        { "save locally", Publish, false, 7, 2, false, 1234, nullptr, nullptr, QUrl(), false },
        { "audio, nothing to replace", Audio, false, 7, 1, true, 0, "cloudCode=sonvara", "existingScoreOrAudioUrl", QUrl(), false },
        { "audio replaced", Audio, true, 7, 1, true, 0, "existingScoreOrAudioUrl=http", nullptr, QUrl(), true },
        { "audio cancelled", Audio, false, 7, 2, false, int(Ret::Cancel), nullptr, nullptr, QUrl(), false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto project = std::make_shared<FakeProject>();
        CloudProjectInfo cloud;
        cloud.sourceUrl = c.hasExisting ? existing : QUrl();
        cloud.revisionId = 3;
        project->setCloudInfo(cloud);
        CloudAudioInfo audio;
        audio.url = c.hasExisting ? QUrl("https://audio.invalid/a/9") : QUrl();
        project->setCloudAudioInfo(audio);
        ownerId = c.owner;

        m_interactive->calls.clear();
        m_interactive->openSyncResults.clear();
        // The answer's visibility 2 and name "Chosen" are what a successful dialog must hand back.
        m_interactive->openSyncResults.push_back(orva::RetVal<Val>::make_ok(Val(orva::ValMap {
            { "response", Val(c.response) }, { "name", Val("Chosen") }, { "visibility", Val(2) },
            { "replaceExisting", Val(c.replace) } })));

        int code = 0;
        QUrl sourceUrl;
        bool replaceExisting = false;
        QString name;
        if (c.dialog == Audio) {
            const orva::RetVal<CloudAudioInfo> info = scenario.askShareAudioLocation(project);
            code = info.ret.success() ? 0 : info.ret.code();
            replaceExisting = info.val.replaceExisting;
            name = info.val.name;
        } else {
            const orva::RetVal<CloudProjectInfo> info = c.dialog == Publish ? scenario.askPublishLocation(project)
                                                        : scenario.askCloudLocation(project, SaveMode::Save);
            code = info.ret.success() ? 0 : info.ret.code();
            sourceUrl = info.val.sourceUrl;
            name = info.val.name;
            // Visibility is checked only on success. On failure the value is compared with itself.
            EXPECT_EQ(info.val.visibility, code == 0 ? 2 : info.val.visibility);
        }
        EXPECT_EQ(code, c.code);
        if (code == 0) {
            EXPECT_EQ(name, "Chosen");
            EXPECT_EQ(sourceUrl, c.sourceUrl);
            EXPECT_EQ(replaceExisting, c.replaceExisting);
        }
        const auto dialogs = m_interactive->callsOf("openSync");
        ASSERT_FALSE(dialogs.empty());
        // The dialog address is recorded as the call's title, percent-encoded, so it is decoded
        // before searching.
        const std::string query = QUrl::fromPercentEncoding(QByteArray::fromStdString(dialogs.back().title)).toStdString();
        if (c.offered) {
            EXPECT_NE(query.find(c.offered), std::string::npos) << query;
        }
        if (c.notOffered) {
            EXPECT_EQ(query.find(c.notOffered), std::string::npos) << query;
        }
    }
}

TEST_F(CloudTests, a_conflicting_publish_is_published_as_new_or_replaces_the_online_score)
{
    signIn();
    auto project = std::make_shared<FakeProject>();
    project->writeToDeviceResult = Ret(Ret::Ok);
    m_context->setCurrentProject(project);
    // The online score is at revision 12 and belongs to account 7.
    m_server.route("/api/score/info", [](const LoopbackServer::Request&) {
        return LoopbackServer::json("{\"id\":42,\"title\":\"Song\",\"revision\":12,\"visibility\":0,\"ownerId\":7}");
    });
    int uploads = 0;
    // The first upload of each case gets 409, which raises the conflict warning. Any retry gets
    // score 43 with revision 13.
    m_server.route("/api/score/upload", [this, &uploads](const LoopbackServer::Request&) {
        if (uploads++ == 0) {
            return LoopbackServer::json("{}", 409);
        }
        return LoopbackServer::json(QString("{\"sourceUrl\":\"%1/score/43\",\"revisionId\":13}").arg(m_server.url().toString()).toUtf8());
    });

    struct Case {
        const char* what;
        int pressed;
        int code;
        int uploads;
        bool sentSourceUrl;
        int sentRevision;
    };
    // Button 30 retries without a sourceUrl and keeps the local revision 5. Button 31 retries with
    // the sourceUrl and the online revision 12. Cancel makes no retry and returns 1808.
    const Case cases[] = {
        { "publish as new score", 30, 0, 2, false, 5 },
        { "replace", 31, 0, 2, true, 12 },
        { "cancel", IInteractive::Cancel, 1808, 1, true, 5 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        uploads = 0;
        m_server.requests.clear();
        m_interactive->calls.clear();
        m_interactive->answers.push_back(c.pressed);
        CloudProjectInfo info;
        info.name = "Song";
        info.sourceUrl = QUrl(m_server.url().toString() + "/score/42");
        info.revisionId = 5;

        const Ret ret = m_controller->uploadProject(info, {}, false, true);
        EXPECT_EQ(ret.success() ? 0 : ret.code(), c.code);
        EXPECT_EQ(uploads, c.uploads);
        const auto warnings = m_interactive->callsOf("warning");
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_EQ(warnings[0].title, "There are conflicting changes in the online score");
        std::vector<QJsonObject> sent;
        for (const LoopbackServer::Request& r : m_server.requests) {
            if (r.path == "/api/score/upload") {
                // The request metadata is read from the x-request header as JSON, not from the
                // body.
                sent.push_back(QJsonDocument::fromJson(r.header("x-request")).object());
            }
        }
        ASSERT_EQ(int(sent.size()), c.uploads);
        EXPECT_EQ(!sent.back().value("sourceUrl").toString().isEmpty(), c.sentSourceUrl);
        EXPECT_EQ(sent.back().value("revisionId").toInt(), c.sentRevision);
        EXPECT_FALSE(m_controller->isCloudUploadInProgress());
    }
}

TEST_F(CloudTests, without_an_mp3_writer_publishing_and_sharing_audio_upload_nothing_and_can_be_retried)
{
    signIn();
    signInToAudioSharing();
    // Only the saved served.tvxz is needed here. It is opened as the current project.
    containerScore();
    ASSERT_TRUE(m_controller->openProject(path_t(m_dir.filePath("served.tvxz"))).success());
    workflowConfiguration().setShouldWarnBeforePublish(false);
    m_server.route("/api/score/upload", [](const LoopbackServer::Request&) { return LoopbackServer::json("{}"); });
    m_server.route("/api/audio/upload", [](const LoopbackServer::Request&) { return LoopbackServer::json("{}"); });

    // The loop does the same for publishing the score and for sharing its audio.
    for (const char* action : { "file-publish", "file-share-audio" }) {
        SCOPED_TRACE(action);
        m_server.requests.clear();
        m_interactive->calls.clear();
        CloudLogLines log;
        // Twice: a failed export must not leave the action blocked.
        for (int attempt = 0; attempt < 2; ++attempt) {
            m_interactive->openSyncResults.push_back(orva::RetVal<Val>::make_ok(Val(orva::ValMap {
                { "response", Val(1) }, { "name", Val("Song") }, { "visibility", Val(0) } })));
            m_dispatcher->dispatch(action, orva::actions::ActionData());
            processQueues();
        }
        // Each attempt still shows the location dialog, so two attempts give two dialogs.
        EXPECT_EQ(m_interactive->callsOf("openSync").size(), 2u);
        // Neither upload route is ever requested, because the mp3 export fails first.
        for (const LoopbackServer::Request& r : m_server.requests) {
            EXPECT_NE(r.path, "/api/score/upload");
            EXPECT_NE(r.path, "/api/audio/upload");
        }
        EXPECT_NE(log.text.find("Could not export an mp3"), std::string::npos);
        // The failed export itself is only logged: no dialog follows the location dialog.
        EXPECT_TRUE(m_interactive->callsOf("error").empty());
        EXPECT_TRUE(m_interactive->callsOf("warning").empty());
    }
}

// The conversion dialog's answer is read from its map: a type of 0 gives OmrConvertInput, and 1
// gives Audio2ScoreConvertInput, built from either paths or a link.
TEST_F(CloudTests, the_files_chosen_for_conversion_become_the_conversion_input)
{
    const std::string uri = "tessiva://project/convert/selectfiles";

    // A refused sign-in: rejected before any dialog.
    int rejected = 0;
    // Without a sign-in, the promise is rejected with a non-zero code before any "open" dialog.
    m_scenario->selectFilesToConvert().onReject(m_scenario.get(), [&rejected](int code, const std::string&) { rejected = code; });
    ASSERT_TRUE(processUntil([&]() { return rejected != 0; }));
    EXPECT_TRUE(m_interactive->callsOf("open").empty());

    signIn();
    struct Case {
        const char* what;
        orva::ValMap answer;
        bool audio;
        int paths;
        QString link;
    };
    const Case cases[] = {
        { "images", { { "type", Val(0) }, { "paths", Val(orva::ValList { Val("/a/p1.png"), Val("/a/p2.png") }) },
                        { "convertedFileName", Val("Scanned") } }, false, 2, QString() },
        { "an audio file", { { "type", Val(1) }, { "paths", Val(orva::ValList { Val("/a/song.mp3") }) } }, true, 1, QString() },
        { "an audio link", { { "type", Val(1) }, { "link", Val("https://video.invalid/v/1") } }, true, 0, "https://video.invalid/v/1" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The scripted "open" call for the selection URI returns this case's map.
        m_interactive->openResults[uri] = Val(c.answer);
        std::optional<ConvertSelection> selection;
        m_scenario->selectFilesToConvert().onResolve(m_scenario.get(), [&selection](const ConvertSelection& s) { selection = s; });
        ASSERT_TRUE(processUntil([&]() { return selection.has_value(); }));
        if (c.audio) {
            const auto* input = std::get_if<orva::cloud::Audio2ScoreConvertInput>(&selection->input);
            ASSERT_NE(input, nullptr);
            if (c.link.isEmpty()) {
                ASSERT_TRUE(std::holds_alternative<orva::io::paths_t>(input->source));
                EXPECT_EQ(int(std::get<orva::io::paths_t>(input->source).size()), c.paths);
            } else {
                ASSERT_TRUE(std::holds_alternative<QString>(input->source));
                EXPECT_EQ(std::get<QString>(input->source), c.link);
            }
        } else {
            const auto* input = std::get_if<orva::cloud::OmrConvertInput>(&selection->input);
            ASSERT_NE(input, nullptr);
            EXPECT_EQ(int(input->paths.size()), c.paths);
            // Only the images case sets convertedFileName, and it is checked only there.
            EXPECT_EQ(selection->convertedFileName, "Scanned");
        }
    }

    // The dialog closed.
    m_interactive->openResults.clear();
    rejected = 0;
    m_scenario->selectFilesToConvert().onReject(m_scenario.get(), [&rejected](int code, const std::string&) { rejected = code; });
    ASSERT_TRUE(processUntil([&]() { return rejected != 0; }));
    EXPECT_EQ(rejected, int(Ret::Cancel));
}
