#pragma once

#include "global/modularity/imoduleinterface.h"

namespace orva::accessibility {
// The host application's accessibility settings. No implementation is part of this
// program; callers skip the work when none is registered.
class IAccessibilityConfiguration : public ivra::modularity::IModuleGlobalInterface
{
    INTERFACE_ID(IAccessibilityConfiguration)

public:
    virtual ~IAccessibilityConfiguration() = default;

    // Whether accessibility support is switched on.
    virtual bool enabled() const = 0;
};
}
