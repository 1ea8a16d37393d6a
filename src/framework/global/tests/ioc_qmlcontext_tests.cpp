/*
 * Tests how a QObject finds its ioc context. iocCtxForQmlObject returns a getter that walks the
 * object's parent chain to the nearest object with a QML context, then reads that context's
 * ioc_context property. A nearer context without the property ends the walk with no result. An
 * object outside QML gets null plus one warning naming its class, and a getter called after its
 * object is destroyed gives null with one warning.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QObject>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTimer>

#include "global/modularity/contextable.h"
#include "global/modularity/qmlioccontext.h"
#include "log_testsupport.h"

using namespace ivra::modularity;
using ivra::logger::testing::LoggerSandbox;

TEST(IocQmlContextTests, widgets_have_no_context)
{
    EXPECT_EQ(orva::iocCtxForQWidget(nullptr), nullptr);
}

namespace {
// A QML engine needs an application object; one is made for the test when none exists.
class AppGuard
{
public:
    // QCoreApplication keeps references to argc and argv. The members are declared before m_app,
    // so they are built before it and destroyed after it.
    AppGuard()
    {
        if (!QCoreApplication::instance()) {
            m_app = std::make_unique<QCoreApplication>(m_argc, m_argv);
        }
    }

private:
    int m_argc = 1;
    char m_name[16] = "tes_tests";
    char* m_argv[2] = { m_name, nullptr };
    std::unique_ptr<QCoreApplication> m_app;
};
}

TEST(IocQmlContextTests, nearest_qml_context_on_the_parent_chain_decides)
{
    AppGuard app;
    QQmlEngine engine;
    QQmlContext withIoc(engine.rootContext());
    orva::QmlIoCContext published;
    // Id 4 is only a marker, read back through the Contextable.
    published.ctx = std::make_shared<Context>(Context { 4 });
    withIoc.setContextProperty("ioc_context", QVariant::fromValue(&published));

    QObject root;
    QObject a(&root);
    QObject b(&a);
    QObject start(&b);
    // Only root has a context, so the lookup from start must climb three parents to reach it.
    QQmlEngine::setContextForObject(&root, &withIoc);

    Contextable obj(orva::iocCtxForQmlObject(&start));
    ASSERT_NE(obj.iocContext(), nullptr);
    EXPECT_EQ(obj.iocContext()->id, 4);

    // The first QML context found ends the walk, even without the property.
    QQmlContext bare(engine.rootContext());
    // a sits between start and root, so its bare context is found first and hides the one on root.
    QQmlEngine::setContextForObject(&a, &bare);
    EXPECT_EQ(orva::iocCtxForQmlObject(&start)(), nullptr);
    EXPECT_EQ(orva::iocCtxForQmlContext(&bare), nullptr);
}

TEST(IocQmlContextTests, object_outside_qml_gets_no_context_and_a_warning_naming_it)
{
    LoggerSandbox sandbox;
    QObject parent;
    QTimer start(&parent);

    EXPECT_EQ(orva::iocCtxForQmlObject(&start)(), nullptr);

    ASSERT_EQ(sandbox.recorder.lines.size(), 1u);
    EXPECT_EQ(sandbox.recorder.lines.front(),
              "WARN|orva::iocCtxForQmlObject|QQmlContext is not set for QML Object: QTimer");
}

TEST(IocQmlContextTests, getter_outliving_its_object_warns_without_touching_it)
{
    LoggerSandbox sandbox;
    auto getter = [] {
        QObject gone;
        // gone is destroyed when the lambda returns, so the getter is later called for an object
        // that no longer exists.
        return orva::iocCtxForQmlObject(&gone);
    }();
    EXPECT_EQ(getter(), nullptr);
    EXPECT_EQ(sandbox.recorder.lines.size(), 1u);
}
