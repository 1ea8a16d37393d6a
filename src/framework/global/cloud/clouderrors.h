#pragma once

#include "global/types/ret.h"

namespace orva::cloud {
// Failures of the cloud services, in the range the framework gives them.
enum class Err {
    UnknownError = 1800,
    AccessTokenIsEmpty = 1801,
    InvalidData = 1802,
    Status400InvalidRequest = 1803,
    Status401AuthorizationRequired = 1804,
    Status403AccountNotActivated = 1805,
    Status403NotOwner = 1806,
    Status404NotFound = 1807,
    Status409Conflict = 1808,
    Status422ValidationFailed = 1809,
    Status429RateLimitExceeded = 1810,
    Status500InternalServerError = 1811,
    UnknownStatusCode = 1812,
    NetworkError = 1813,
    CouldNotReceiveSourceUrl = 1814,
};

// The code with its plain English text; codes without a text (1800 and any code
// outside the range) give the code alone.
Ret make_ret(Err e);
Ret make_ret(int code);
}
