// A plugin as a user runs it: it opens a score through the project services, edits it in
// one transaction, exports it, and the score then saves, reloads and previews.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

#include "global/actions/internal/actionsdispatcher.h"
#include "global/api/jsapiengine.h"
#include "global/modularity/ioc.h"
#include "global/modularity/qmlioccontext.h"

#include "context/internal/globalcontext.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/note.h"
#include "engraving/dom/segment.h"
#include "importexport/imagesexport/internal/pdfwriter.h"
#include "notation/imasternotation.h"
#include "notation/inotationelements.h"
#include "notation/inotationundostack.h"
#include "project/internal/engravingpluginapihelper.h"
#include "project/internal/exportprojectscenario.h"
#include "project/internal/notationwritersregister.h"
#include "project/internal/opensaveprojectscenario.h"
#include "project/internal/projectactionscontroller.h"
#include "project/internal/projectautosaver.h"
#include "project/internal/projectcreator.h"
#include "project/internal/recentfilescontroller.h"

#include "project/tests/support/engravingtestenv.h"
#include "project/tests/support/scriptedinteractive.h"
#include "project/tests/support/workflowtestenv.h"

#include "engraving/api/v1/engravingapiv1.h"
#include "engraving/api/v1/qmlpluginapi.h"

using namespace tes::project;
using namespace tes::project::tests;
using orva::actions::ActionData;

namespace {
// Collects, in score order, one pitch per chord segment: the first note of the chord at element
// index 0 of each ChordRest segment. Rests and empty segments are skipped.
std::vector<int> pitchesOnStaff0(const tes::engraving::Score* score)
{
    using namespace tes::engraving;
    std::vector<int> out;
    for (const Segment* s = score->firstSegment(SegmentType::ChordRest); s; s = s->next1(SegmentType::ChordRest)) {
        const EngravingItem* e = s->element(0);
        if (e && e->isChord()) {
            out.push_back(static_cast<const Chord*>(e)->notes().front()->pitch());
        }
    }
    return out;
}

// Waits up to 120000 ms. If the program times out or fails to start, the result is an empty string
// and exitCode is left unchanged. Only standard output is returned.
QString run(const QString& program, const QStringList& args, int* exitCode = nullptr)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(120000)) {
        return QString();
    }
    if (exitCode) {
        *exitCode = p.exitCode();
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

//! Puts a score file of the tests' data into a single-file container (".tvxs"), the form in
//! which the project services open a score.
bool containerOf(const QString& scoreFile, const QString& target)
{
    // Fails when either file cannot be opened.
    QFile in(scoreFile);
    QFile out(target);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly)) {
        return false;
    }
    const QByteArray score = in.readAll();
    // A score containing "]]>" is refused, because it would end the CDATA section early.
    if (score.contains("]]>")) {
        return false;
    }
    out.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<files>\n<file name=\"");
    // The inner file name is the target's base name with ".tvxx"; for example "piano.tvxs" holds
    // "piano.tvxx".
    out.write(QFileInfo(target).completeBaseName().toUtf8() + ".tvxx\"><![CDATA[");
    out.write(score);
    out.write("]]></file>\n</files>\n");
    return true;
}

// Each test gets its own modularity context, with the project services, a scripted interactive, a
// global context, an action dispatcher, recent files, an autosaver and the project actions
// controller. TearDown closes the project and removes the context.
class PluginEndToEndTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        pointFoldersAt(m_dir);
        // Starts at 39101 and is pre-incremented, so the first test gets id 39102 and every later
        // test a new one. Services registered in one test's context therefore never meet another
        // test's.
        static int nextId = 39101;
        m_ctx = std::make_shared<ivra::modularity::Context>(ivra::modularity::Context { ++nextId });
        auto writers = registerProjectServices(m_ctx);
        // Registers a writer for "pdf", the format the plugin exports to.
        writers->reg({ "pdf" }, std::make_shared<tes::iex::imagesexport::PdfWriter>(m_ctx));

        auto* ioc = ivra::modularity::ioc(m_ctx);
        // Registers a service in this test's context only, under the tests' module name.
        auto reg = [ioc](const ivra::modularity::InterfaceInfo& info, std::shared_ptr<ivra::modularity::IModuleInterface> s) {
            ioc->registerService("engraving_api_e2e_tests", info, std::move(s));
        };
        m_context = std::make_shared<tes::context::GlobalContext>();
        m_dispatcher = std::make_shared<orva::actions::ActionsDispatcher>();
        m_recent = std::make_shared<RecentFilesController>();
        m_autoSaver = std::make_shared<ProjectAutoSaver>(m_ctx);
        // A scripted interactive answers the dialogs the project services would show a user.
        reg(orva::IInteractive::modularity_interfaceInfo(), std::make_shared<ScriptedInteractive>(m_ctx));
        reg(tes::context::IGlobalContext::modularity_interfaceInfo(), m_context);
        reg(orva::actions::IActionsDispatcher::modularity_interfaceInfo(), m_dispatcher);
        reg(IRecentFilesController::modularity_interfaceInfo(), m_recent);
        reg(IProjectAutoSaver::modularity_interfaceInfo(), m_autoSaver);
        reg(IExportProjectScenario::modularity_interfaceInfo(), std::make_shared<ExportProjectScenario>(m_ctx));
        reg(IOpenSaveProjectScenario::modularity_interfaceInfo(), std::make_shared<OpenSaveProjectScenario>(m_ctx));
        reg(IProjectCreator::modularity_interfaceInfo(), std::make_shared<ProjectCreator>());
        reg(tes::engraving::IEngravingPluginAPIHelper::modularity_interfaceInfo(),
            std::make_shared<EngravingPluginAPIHelper>(m_ctx));
        // The controller is made and registered after the services it uses. init runs last, in the
        // order recent files, autosaver, controller.
        m_controller = std::make_shared<ProjectActionsController>(m_ctx);
        reg(IProjectFilesController::modularity_interfaceInfo(), std::static_pointer_cast<IProjectFilesController>(m_controller));
        m_recent->init();
        m_autoSaver->init();
        m_controller->init();
    }

    void TearDown() override
    {
        // Clears the current project and drains the queues before dropping the services, so queued
        // work still finds them; the context is removed last.
        m_context->setCurrentProject(nullptr);
        processQueues();
        m_controller.reset();
        m_autoSaver.reset();
        m_recent.reset();
        ivra::modularity::removeIoC(m_ctx);
    }

    //! Loads a plugin document of the tests' data as a host does, sets its properties and runs it.
    bool runPlugin(const char* file, const QVariantMap& props, QVariantMap* results = nullptr)
    {
        QQmlEngine engine;
        // ScoreElement::apiversion reads this engine property, so wrappers made in this run see
        // version 2.
        engine.setProperty("apiversion", 2);
        orva::QmlIoCContext published;
        published.ctx = m_ctx;
        // Publishes this test's context, so objects made by the plugin resolve their services here
        // and not in the global context.
        engine.rootContext()->setContextProperty("ioc_context", QVariant::fromValue(&published));
        orva::api::JsApiEngine apiEngine(&engine, m_ctx);
        auto* engraving = new tes::engraving::apiv1::EngravingApiV1(&apiEngine);
        QJSValue api = engine.newObject();
        api.setProperty("engraving", engine.newQObject(engraving));
        engine.globalObject().setProperty("api", api);

        QQmlComponent component(&engine, QUrl::fromLocalFile(QString(TES_API_TEST_DATA) + "/plugins/" + file));
        std::unique_ptr<tes::engraving::apiv1::PluginAPI> root(
            qobject_cast<tes::engraving::apiv1::PluginAPI*>(component.create()));
        // A plugin that fails to load or is not a PluginAPI prints its errors and fails the run.
        EXPECT_TRUE(root) << component.errorString().toStdString();
        if (!root) {
            return false;
        }
        // Properties are set before setup and runPlugin, so the script sees them when it starts.
        for (auto it = props.begin(); it != props.end(); ++it) {
            root->setProperty(it.key().toUtf8().constData(), it.value());
        }
        root->setup(&engine);
        int closeRequests = 0;
        // The run counts as successful only when the plugin asks to close exactly once.
        QObject::connect(root.get(), &tes::engraving::apiv1::PluginAPI::closeRequested, [&closeRequests]() { ++closeRequests; });
        root->runPlugin();
        // Drains queued work the plugin started before its results are read.
        processQueues();
        if (results) {
            // Only the root's "opened" and "written" properties are copied.
            for (const char* name : { "opened", "written" }) {
                (*results)[name] = root->property(name);
            }
        }
        return closeRequests == 1;
    }

    tes::notation::INotationUndoStackPtr undoStack() const
    {
        // Null when no notation is current, for example after the project has been closed.
        return m_context->currentNotation() ? m_context->currentNotation()->undoStack() : nullptr;
    }

    tes::engraving::Score* currentScore() const
    {
        const auto n = m_context->currentNotation();
        // Null when there is no current notation or it has no elements.
        return n && n->elements() ? n->elements()->msScore() : nullptr;
    }

    QTemporaryDir m_dir;
    ivra::modularity::ContextPtr m_ctx;
    std::shared_ptr<tes::context::GlobalContext> m_context;
    std::shared_ptr<orva::actions::ActionsDispatcher> m_dispatcher;
    std::shared_ptr<RecentFilesController> m_recent;
    std::shared_ptr<ProjectAutoSaver> m_autoSaver;
    std::shared_ptr<ProjectActionsController> m_controller;
};
}

TEST_F(PluginEndToEndTests, a_plugin_adds_notes_that_undo_save_reload_and_preview)
{
    // The score is written as a container, the only form the project services open.
    const QString source = m_dir.filePath("piano.tvxs");
    ASSERT_TRUE(containerOf(QString(TES_API_TEST_DATA) + "/pianoscore_a4.tvx", source));
    const QString pdf = m_dir.filePath("out");

    // 1-3. The plugin opens the score, enters eight notes in one transaction, exports, quits.
    QVariantMap results;
    EXPECT_TRUE(runPlugin("addnotes.qml", { { "scorePath", source }, { "outPath", pdf } }, &results));
    EXPECT_TRUE(results["opened"].toBool());
    EXPECT_TRUE(results["written"].toBool());
    ASSERT_TRUE(currentScore());
    // Two rounds of the C scale going up and then down: 32 pitches on staff 0.
    const std::vector<int> original = { 60, 62, 64, 65, 67, 69, 71, 72, 72, 71, 69, 67, 65, 64, 62, 60,
                                        60, 62, 64, 65, 67, 69, 71, 72, 72, 71, 69, 67, 65, 64, 62, 60 };
    std::vector<int> edited = original;
    // The plugin's eight notes replace the first eight pitches: 60, 62, 64, 65, 67, 69, 71, 72
    // become 60 to 67.
    for (int i = 0; i < 8; ++i) {
        edited[static_cast<size_t>(i)] = 60 + i;
    }
    EXPECT_EQ(pitchesOnStaff0(currentScore()), edited);

    // 4. One undo step named by the script; undoing it restores the score.
    auto stack = undoStack();
    ASSERT_TRUE(stack);
    EXPECT_FALSE(stack->isLocked());
    // The top undo step carries the name the script gave its transaction. One undo brings back the
    // original pitches, and redo brings the edit back.
    EXPECT_EQ(stack->topMostUndoActionName().str, orva::String(u"Add notes"));
    stack->undo(nullptr);
    EXPECT_EQ(pitchesOnStaff0(currentScore()), original);
    stack->redo(nullptr);
    EXPECT_EQ(pitchesOnStaff0(currentScore()), edited);

    // 5. Saved as a container and opened again, the notes are there.
    const orva::io::path_t saved(m_dir.filePath("edited.tvxs"));
    ASSERT_TRUE(m_context->currentProject());
    // Saves under a new name, then closes and reopens through the dispatcher's actions as a user
    // would, so the check reads the file and not the score in memory.
    EXPECT_TRUE(m_context->currentProject()->save(saved, SaveMode::SaveAs).success());
    m_dispatcher->dispatch("file-close");
    processQueues();
    m_dispatcher->dispatch("file-open", ActionData::make(QUrl::fromLocalFile(saved.toQString()), QString()));
    processQueues();
    ASSERT_TRUE(currentScore());
    EXPECT_EQ(pitchesOnStaff0(currentScore()), edited);

    // 6. The preview host makes an A4 preview of it.
    int code = -1;
    // The preview program prints the page size in points: 595 by 842 is A4.
    const QString reply = run(TESSIVA_PREVIEW_BIN, { saved.toQString(), m_dir.filePath("preview.pdf") }, &code);
    EXPECT_EQ(reply.trimmed(), QStringLiteral("OK 595.000000x842.000000"));
    EXPECT_EQ(code, 0);

    // 7. The script's PDF exists and has pages.
    const QString written = pdf + ".pdf";
    ASSERT_TRUE(QFile::exists(written));
    const QString info = run("pdfinfo", { written });
    // pdfinfo's "Pages:" line must be present and give at least one page.
    const QRegularExpressionMatch pages = QRegularExpression("Pages:\\s+(\\d+)").match(info);
    ASSERT_TRUE(pages.hasMatch()) << info.toStdString();
    EXPECT_GE(pages.captured(1).toInt(), 1);
}

TEST_F(PluginEndToEndTests, a_plugin_quitting_inside_a_transaction_is_rolled_back)
{
    const QString source = m_dir.filePath("piano.tvxs");
    ASSERT_TRUE(containerOf(QString(TES_API_TEST_DATA) + "/pianoscore_a4.tvx", source));
    // The score is opened through the dispatcher before the plugin runs, so the plugin works on
    // the current project.
    m_dispatcher->dispatch("file-open", ActionData::make(QUrl::fromLocalFile(source), QString()));
    processQueues();
    ASSERT_TRUE(currentScore());
    const std::vector<int> before = pitchesOnStaff0(currentScore());
    // The undo step count is kept so the test can check that the abandoned transaction leaves no
    // step behind.
    const size_t steps = undoStack()->undoRedoActionCount();

    EXPECT_TRUE(runPlugin("leaveopen.qml", {}));
    // After the plugin quits, the stack is unlocked and the pitches and step count are as before:
    // the open transaction was rolled back.
    EXPECT_FALSE(undoStack()->isLocked());
    EXPECT_EQ(pitchesOnStaff0(currentScore()), before);
    EXPECT_EQ(undoStack()->undoRedoActionCount(), steps);
}
