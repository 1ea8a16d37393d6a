#pragma once

#include <string>
#include <vector>

#include "global/async/channel.h"
#include "global/io/path.h"
#include "global/modularity/imoduleinterface.h"
#include "global/types/val.h"

namespace orva::mi {
// Talks to the other running instances of the application: their windows and the
// projects open in them, shared-resource locks, and the settings changes they should
// follow. Whoever uses it skips the work when none is registered.
class IMultiWindowsProvider : public ivra::modularity::IModuleGlobalInterface
{
    INTERFACE_ID(IMultiWindowsProvider)

public:
    virtual ~IMultiWindowsProvider() = default;

    virtual void settingsBeginTransaction() = 0;
    virtual void settingsCommitTransaction() = 0;
    virtual void settingsRollbackTransaction() = 0;
    virtual void settingsReset() = 0;
    virtual void settingsSetValue(const std::string& key, const Val& value) = 0;

    // A lock excludes the lock holders of the same name in the other instances until
    // it is unlocked.
    virtual bool lockSharedResource(const std::string& name) = 0;
    virtual bool unlockSharedResource(const std::string& name) = 0;
    // Tells the other instances that the resource changed; they hear it on their
    // sharedResourceChanged channel.
    virtual void announceSharedResourceChanged(const std::string& name) = 0;
    virtual ivra::async::Channel<std::string> sharedResourceChanged() const = 0;

    virtual bool isProjectOpenedElsewhere(const io::path_t& projectPath) const = 0;
    virtual void activateWindowWithProject(const io::path_t& projectPath) = 0;
    virtual bool hasWindowWithoutProject() const = 0;
    // The activated window runs the given action codes.
    virtual void activateWindowWithoutProject(const std::vector<std::string>& actionCodes) = 0;
    // Starts another instance with the arguments (each one argument, never a command
    // line to split); false when none can be started.
    virtual bool openNewWindow(const std::vector<std::string>& args) = 0;
};
}
