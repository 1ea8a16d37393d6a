/*
 * Implements the application's fixed identity as static functions, with the instance methods
 * forwarding to them. It also implements the Qt-facing parts of the application object, which keep
 * working without a GUI application. Restart is two steps: restart() marks the request and ends
 * the event loop, and finish() later relaunches the program from its own command line.
 */
#include "baseapplication.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>

#include "../log.h"
#include "../modularity/ioc.h"
#include "buildinfo.h"

using namespace orva;

String BaseApplication::appName()
{
    return String::fromAscii("Tessiva");
}

String BaseApplication::appTitle()
{
    return String::fromAscii("Tessiva Studio");
}

bool BaseApplication::appUnstable()
{
    return false;
}

Version BaseApplication::appVersion()
{
    // Built once, on the first call; each later call returns a copy of the same value.
    static const Version v(std::string("4.7.5"));
    return v;
}

Version BaseApplication::appFullVersion()
{
    static const Version v = appVersion();
    return v;
}

String BaseApplication::appBuild()
{
    return String::fromAscii(buildinfo::buildNumber());
}

String BaseApplication::appRevision()
{
    return String::fromAscii(buildinfo::revision());
}

BaseApplication::BaseApplication(const ivra::modularity::ContextPtr& ctx)
    : Contextable(ctx), m_iocContext(ctx)
{
}

String BaseApplication::name() const
{
    return appName();
}

String BaseApplication::title() const
{
    return appTitle();
}

bool BaseApplication::unstable() const
{
    return appUnstable();
}

Version BaseApplication::version() const
{
    return appVersion();
}

Version BaseApplication::fullVersion() const
{
    static const Version v = appVersion();
    return v;
}

String BaseApplication::build() const
{
    return appBuild();
}

String BaseApplication::revision() const
{
    return appRevision();
}

void BaseApplication::setRunMode(const RunMode& mode)
{
    m_runMode = mode;
}

IApplication::RunMode BaseApplication::runMode() const
{
    return m_runMode;
}

bool BaseApplication::noGui() const
{
    // AudioPluginRegistration counts as having no GUI as well; only Gui gives false.
    return m_runMode == RunMode::NoGui || m_runMode == RunMode::AudioPluginRegistration;
}

void BaseApplication::restart()
{
    // The flag must be set before exit(): finish() runs after the loop returns and relaunches only
    // when it sees 1.
    m_restartRequested = 1;
    QCoreApplication::exit(0);
}

void BaseApplication::finish()
{
    if (m_restartRequested != 1) {
        return;
    }
    // The first argument is taken as the program and the rest are passed on unchanged; with no
    // arguments nothing is started.
    const QStringList args = QCoreApplication::arguments();
    if (args.isEmpty()) {
        return;
    }
    // A restart that cannot start the program would otherwise just end the application.
    if (!startDetached(args.first(), args.mid(1))) {
        LOGE() << "restart failed: could not start " << args.first();
    }
}

bool BaseApplication::startDetached(const QString& program, const QStringList& arguments)
{
    // An empty working directory makes the new process start in this process's current folder.
    return QProcess::startDetached(program, arguments, QString());
}

const ivra::modularity::ContextPtr& BaseApplication::iocContext() const
{
    return m_iocContext;
}

ivra::modularity::ModulesIoC* BaseApplication::ioc() const
{
    return ivra::modularity::ioc(m_iocContext);
}

void BaseApplication::removeIoC()
{
    ivra::modularity::removeIoC(m_iocContext);
}

void BaseApplication::processEvents()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // After the Qt events, due ticker tasks are forced to run; with no ticker provider registered,
    // only the events are handled.
    if (const auto& provider = tickerProvider.get()) {
        provider->forceSchedule();
    }
}

QWindow* BaseApplication::focusWindow() const
{
    // Without a GUI application there is no window to have the focus.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        return nullptr;
    }
    return QGuiApplication::focusWindow();
}

bool BaseApplication::notify(QObject* object, QEvent* event)
{
    QCoreApplication* app = QCoreApplication::instance();
    // With no application object there is nothing to deliver through, so the event counts as not
    // handled.
    return app ? app->notify(object, event) : false;
}

Qt::KeyboardModifiers BaseApplication::keyboardModifiers() const
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        return Qt::NoModifier;
    }
    return QGuiApplication::keyboardModifiers();
}
