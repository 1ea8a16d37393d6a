#pragma once

#include <QString>

#include "global/modularity/imoduleinterface.h"
#include "global/types/uri.h"

#include "uitypes.h"

namespace orva::ui {
// Maps dialog addresses to what shows them. The user-interface layer provides it;
// without it the callers skip their registrations.
class IInteractiveUriRegister : public ivra::modularity::IModuleContextInterface
{
    INTERFACE_ID(IInteractiveUriRegister)

public:
    virtual ~IInteractiveUriRegister() = default;

    virtual void registerUri(const Uri& uri, const ContainerMeta& meta) = 0;

    // The address opens the QML component at the path in the QML module.
    void registerQmlUri(const Uri& uri, const QString& qmlModule, const QString& qmlPath);
};
}
