/*
 * Declares the service interface for the running application: its fixed identity, its run mode,
 * the modularity contexts it owns, and thin wrappers over the Qt application object for event
 * delivery, focus and keyboard state. BaseApplication implements all but setup and the context
 * operations.
 */
#pragma once

#include <cstdint>
#include <vector>

#include <QtCore/qnamespace.h>

#include "modularity/context.h"
#include "modularity/imoduleinterface.h"
#include "types/string.h"
#include "types/version.h"

class QEvent;
class QObject;
class QWindow;

namespace ivra::modularity {
class ModulesIoC;
}

namespace orva {
// The application object as a service: its identity, run mode, modularity context
// and a few process-level operations.
class IApplication : public ivra::modularity::IModuleContextInterface
{
    INTERFACE_ID(IApplication)

public:
    // Fixed 32-bit values; BaseApplication::noGui() is true for both NoGui and
    // AudioPluginRegistration.
    enum class RunMode : int32_t {
        Gui = 0,
        NoGui = 1,
        AudioPluginRegistration = 2,
    };

    virtual ~IApplication() = default;

    virtual String name() const = 0;
    virtual String title() const = 0;
    virtual bool unstable() const = 0;
    virtual Version version() const = 0;
    virtual Version fullVersion() const = 0;
    virtual String build() const = 0;
    virtual String revision() const = 0;

    virtual RunMode runMode() const = 0;
    virtual bool noGui() const = 0;

    virtual void setup() = 0;
    virtual void finish() = 0;
    // In BaseApplication, restart() only ends the event loop; the new process is started later, by
    // finish().
    virtual void restart() = 0;

    virtual ivra::modularity::ContextPtr setupNewContext() = 0;
    virtual size_t contextCount() const = 0;
    virtual std::vector<ivra::modularity::ContextPtr> contexts() const = 0;

    virtual const ivra::modularity::ContextPtr& iocContext() const = 0;
    virtual ivra::modularity::ModulesIoC* ioc() const = 0;

    virtual void processEvents() = 0;
    virtual QWindow* focusWindow() const = 0;
    virtual bool notify(QObject* object, QEvent* event) = 0;
    virtual Qt::KeyboardModifiers keyboardModifiers() const = 0;
};
}
