#pragma once

#include <QString>

#include "global/types/ret.h"
#include "global/types/retval.h"
#include "global/types/val.h"

#include "cloudservicetypes.h"

namespace orva::cloud {
// Sign-in to one cloud service.
class IAuthorizationService
{
public:
    virtual ~IAuthorizationService() = default;

    //! Success when the service answers.
    virtual Ret checkServiceReachable() = 0;
    //! Failure: not signed in; the value 2: the user chose to save on the computer instead.
    virtual RetVal<Val> requireAuthorization(bool publishingScore, const QString& text) = 0;
    virtual bool userAuthorized() const = 0;
    virtual AccountInfo currentAccount() const = 0;
    virtual CloudInfo cloudInfo() const = 0;
};

using IAuthorizationServicePtr = std::shared_ptr<IAuthorizationService>;
}
