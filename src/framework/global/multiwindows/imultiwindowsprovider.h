#pragma once

#include <string>

#include "global/modularity/imoduleinterface.h"
#include "global/types/val.h"

namespace orva::mi {
// Talks to the other running instances of the application: shared-resource locks
// and the settings changes they should follow. No implementation is part of this
// system; whoever uses it skips the work when none is registered.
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

    virtual bool lockResource(const std::string& name) = 0;
    virtual bool unlockResource(const std::string& name) = 0;
    virtual void notifyAboutResourceChanged(const std::string& name) = 0;
};
}
