#pragma once

#include <fstream>
#include <sstream>

// The tests' plugin host: what a host does to run a plugin document over the current score.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTemporaryDir>

#include "global/api/jsapiengine.h"
#include "global/async/asyncable.h"
#include "global/internal/applicationstub.h"
#include "global/modularity/ioc.h"
#include "global/modularity/qmlioccontext.h"

#include "engraving/dom/masterscore.h"
#include "engraving/rendering/score/tests/layout_testscore.h"
#include "engraving/rw/read460/read460.h"
#include "engraving/rw/xmlreader.h"
#include "notation/igetscore.h"
#include "notation/internal/notationundostack.h"
#include "notation/tests/mocks/notationstub.h"
#include "global/actions/iactionsdispatcher.h"

#include "engraving/api/v1/elements.h"
#include "engraving/api/v1/engravingapiv1.h"
#include "engraving/api/v1/qmlpluginapi.h"
#include "engraving/api/v1/util.h"

using namespace tes::engraving;

namespace tes::engraving::apitests {
class CurrentNotation : public tes::context::IGlobalContext
{
public:
    void setCurrentProject(const tes::project::INotationProjectPtr&) override {}
    tes::project::INotationProjectPtr currentProject() const override { return nullptr; }
    ivra::async::Notification currentProjectChanged() const override { return ivra::async::Notification(); }
    tes::notation::IMasterNotationPtr currentMasterNotation() const override { return nullptr; }
    ivra::async::Notification currentMasterNotationChanged() const override { return ivra::async::Notification(); }
    void setCurrentNotation(const tes::notation::INotationPtr& n) override { notation = n; }
    tes::notation::INotationPtr currentNotation() const override { return notation; }

    tes::notation::INotationPtr notation;
};

//! A notation with a real undo stack over its score: what edit transactions work on.
class EditableNotation : public tes::notation::testing::NotationStub, public tes::notation::IGetScore
{
public:
    explicit EditableNotation(tes::engraving::Score* score)
        : NotationStub(score), m_undo(std::make_shared<tes::notation::NotationUndoStack>(this, m_changed)) {}

    tes::notation::INotationUndoStackPtr undoStack() const override { return m_undo; }
    ivra::async::Notification notationChanged() const override { return m_changed; }
    tes::engraving::Score* score() const override { return msScore(); }
    ivra::async::Notification scoreInited() const override { return ivra::async::Notification(); }

private:
    ivra::async::Notification m_changed;
    std::shared_ptr<tes::notation::NotationUndoStack> m_undo;
};

//! Keeps the action codes dispatched, in order.
class RecordingDispatcher : public orva::actions::IActionsDispatcher
{
public:
    void dispatch(const orva::actions::ActionCode& code) override { codes.push_back(code); }
    void dispatch(const orva::actions::ActionCode& code, const orva::actions::ActionData&) override { codes.push_back(code); }
    void reg(orva::actions::Actionable*, const orva::actions::ActionCode&, const orva::actions::IActionsDispatcher::ActionCallBack&) override {}
    void reg(orva::actions::Actionable*, const orva::actions::ActionCode&, const orva::actions::IActionsDispatcher::ActionCallBackWithData&) override {}
    void unReg(orva::actions::Actionable*) override {}

    std::vector<std::string> codes;
};

class Application463 : public orva::ApplicationStub
{
public:
    orva::Version version() const override { return orva::Version(4, 6, 3); }
};

//! What a plugin host does: an engine with "apiversion", the engraving script API as
//! api.engraving, a document whose root is the plugin root object, then setup.
class PluginHost
{
public:
    PluginHost(const ivra::modularity::ContextPtr& ctx, int apiversion)
    {
        if (apiversion > 0) {
            engine.setProperty("apiversion", apiversion);
        }
        published.ctx = ctx;
        engine.rootContext()->setContextProperty("ioc_context", QVariant::fromValue(&published));
        apiEngine = std::make_unique<orva::api::JsApiEngine>(&engine, ctx);
        engraving = new apiv1::EngravingApiV1(apiEngine.get());
        QJSValue api = engine.newObject();
        api.setProperty("engraving", engine.newQObject(engraving));
        engine.globalObject().setProperty("api", api);
    }

    ~PluginHost() { delete root; }

    //! Creates the document's root and sets it up; null (with the errors) when it fails.
    apiv1::PluginAPI* load(const QByteArray& qml, const QUrl& url = QUrl())
    {
        // Plugins come from this machine only.
        if (!url.isEmpty() && !url.isLocalFile()) {
            return nullptr;
        }
        QQmlComponent component(&engine);
        if (url.isEmpty()) {
            component.setData(qml, QUrl());
        } else {
            component.loadUrl(url);
        }
        errors = component.errorString();
        root = qobject_cast<apiv1::PluginAPI*>(component.create());
        if (root) {
            root->setup(&engine);
        }
        return root;
    }

    QVariant result(const char* name) const { return root->property(name); }

    QQmlEngine engine;
    orva::QmlIoCContext published;
    std::unique_ptr<orva::api::JsApiEngine> apiEngine;
    apiv1::EngravingApiV1* engraving = nullptr;
    apiv1::PluginAPI* root = nullptr;
    QString errors;
};

inline QByteArray plugin(const char* body)
{
    return QByteArray("import Tessiva 3.0\nTessiva {\n property var r: ({})\n property var item: null\n onRun: {\n") + body + "\n }\n}\n";
}

class PluginApiTests : public layouttests::LayoutTestScore
{
protected:
    static void SetUpTestSuite()
    {
        LayoutTestScore::SetUpTestSuite();
        // Score objects find the current notation through their score's context, which every
        // score of the suite shares: one service there, pointed at each test's notation (a
        // second registration in the same context would be refused and the first one kept).
        s_scoreCurrent = std::make_shared<CurrentNotation>();
        ivra::modularity::ioc(s_ctx)->registerService(
            "engraving_api_tests", tes::context::IGlobalContext::modularity_interfaceInfo(), s_scoreCurrent);
    }

    static void TearDownTestSuite()
    {
        s_scoreCurrent.reset();
        LayoutTestScore::TearDownTestSuite();
    }

    void SetUp() override
    {
        static int nextId = 38000;
        ctx = std::make_shared<ivra::modularity::Context>();
        ctx->id = ++nextId;
        current = new CurrentNotation();
        auto* ioc = ivra::modularity::ioc(ctx);
        ioc->registerExport<tes::context::IGlobalContext>("engraving_api_tests", current);
        ioc->registerExport<orva::IApplication>("engraving_api_tests", new Application463());
    }

    void TearDown() override
    {
        s_scoreCurrent->notation.reset();
        current->notation.reset();
        ivra::modularity::removeIoC(ctx);
    }

    void open(MasterScore* score)
    {
        current->notation = std::make_shared<tes::notation::testing::NotationStub>(score);
    }

    //! Makes the score current with an undo stack that transactions lock and fill.
    void openEditable(MasterScore* score)
    {
        current->notation = std::make_shared<EditableNotation>(score);
        s_scoreCurrent->notation = current->notation;
    }

    //! A score file of the tests' data, read and laid out; null when it cannot be read.
    std::unique_ptr<MasterScore> readDataScore(const char* name) const
    {
        std::ifstream in(std::string(TES_API_TEST_DATA) + "/" + name, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        const std::string data = text.str();
        auto score = std::make_unique<MasterScore>();
        prepare(score.get());
        XmlReader xml(orva::ByteArray(data.data(), data.size()));
        if (data.empty() || !read460::Read460().readScoreFile(score.get(), xml, nullptr).success()) {
            return nullptr;
        }
        layoutScore(score.get());
        return score;
    }

    //! Runs the body and answers the script's result object; `item` is the script's view
    //! of the object given, wrapped as the score's.
    QVariantMap run(const char* body, int apiversion = 2, EngravingObject* item = nullptr,
                    apiv1::Ownership own = apiv1::Ownership::SCORE_OWNED)
    {
        PluginHost host(ctx, apiversion);
        apiv1::PluginAPI* root = host.load(plugin(body));
        EXPECT_TRUE(root) << host.errors.toStdString();
        if (!root) {
            return {};
        }
        if (item) {
            root->setProperty("item", QVariant::fromValue<QObject*>(apiv1::wrap(item, own)));
        }
        root->runPlugin();
        return host.result("r").toMap();
    }

    //! The score of the readers' tests' piano file, read into the score given; null when
    //! it cannot be read.
    std::unique_ptr<MasterScore> readTestScore(std::unique_ptr<MasterScore> score) const
    {
        std::ifstream in(std::string(TES_READ460_TEST_DATA) + "/pianoscore.tvx", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        const std::string data = text.str();
        prepare(score.get());
        XmlReader xml(orva::ByteArray(data.data(), data.size()));
        if (data.empty() || !read460::Read460().readScoreFile(score.get(), xml, nullptr).success()) {
            return nullptr;
        }
        layoutScore(score.get());
        return score;
    }

    ivra::modularity::ContextPtr ctx;
    CurrentNotation* current = nullptr;
    static inline std::shared_ptr<CurrentNotation> s_scoreCurrent;
};
}
