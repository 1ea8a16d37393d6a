#pragma once

#include <QString>

#include "global/modularity/imoduleinterface.h"

namespace orva::accessibility {
class IAccessible;

// The service that accessible objects register with and that speaks to the
// platform's screen-reader layer. No implementation is part of this program; callers
// skip the work when none is registered.
class IAccessibilityController : public ivra::modularity::IModuleContextInterface
{
    INTERFACE_ID(IAccessibilityController)

public:
    virtual ~IAccessibilityController() = default;

    virtual void registerAccessible(IAccessible* item) = 0;
    virtual void unregisterAccessible(IAccessible* item) = 0;

    // The object that serves as the parent of every score's root object.
    virtual const IAccessible* accessibleRoot() const = 0;

    // Has assistive technology read the (translated) text out.
    virtual void announce(const QString& announcement) = 0;
};
}
