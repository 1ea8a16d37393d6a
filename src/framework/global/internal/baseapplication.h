#pragma once

#include <QString>
#include <QStringList>

#include "../iapplication.h"
#include "../itickerprovider.h"
#include "../modularity/contextable.h"
#include "../modularity/inject.h"

namespace orva {
// Everything of an application object but setup and the multi-context operations.
class BaseApplication : public IApplication, public ivra::modularity::Contextable
{
public:
    // The program's identity.
    static String appName();
    static String appTitle();
    static bool appUnstable();
    static Version appVersion();
    static Version appFullVersion();
    static String appBuild();
    static String appRevision();

    explicit BaseApplication(const ivra::modularity::ContextPtr& ctx);

    String name() const override;
    String title() const override;
    bool unstable() const override;
    Version version() const override;
    Version fullVersion() const override;
    String build() const override;
    String revision() const override;

    void setRunMode(const RunMode& mode);
    RunMode runMode() const override;
    bool noGui() const override;

    // Asks the event loop to end with code 0; finish() then starts the program anew.
    void restart() override;
    void finish() override;

    const ivra::modularity::ContextPtr& iocContext() const override;
    ivra::modularity::ModulesIoC* ioc() const override;
    void removeIoC();

    // Handles pending Qt events once, then lets due ticker tasks run at once.
    void processEvents() override;
    QWindow* focusWindow() const override;
    bool notify(QObject* object, QEvent* event) override;
    Qt::KeyboardModifiers keyboardModifiers() const override;

protected:
    // Starts a detached process in the current folder; true when it started.
    virtual bool startDetached(const QString& program, const QStringList& arguments);

private:
    ivra::modularity::GlobalInject<ITickerProvider> tickerProvider;
    RunMode m_runMode = RunMode::Gui;
    int32_t m_restartRequested = 0;
    ivra::modularity::ContextPtr m_iocContext;
};
}
