/*
 * Turns cloud error codes into Ret values that carry an English message. The Err overload funnels
 * into the int version, which casts the code to Err and picks a text in a switch.
 */
#include "clouderrors.h"

using namespace orva;

Ret cloud::make_ret(Err e)
{
    // The enum's underlying value is what the Ret carries as its code; for example,
    // Status404NotFound gives 1807.
    return make_ret(static_cast<int>(e));
}

Ret cloud::make_ret(int code)
{
    const char* text = nullptr;
    switch (static_cast<Err>(code)) {
    // UnknownError, like any integer that matches no case (such as 42 or 1815), leaves text null,
    // so the Ret gets the code alone.
    case Err::UnknownError: break;
    case Err::AccessTokenIsEmpty: text = "Access token is empty";
        break;
    case Err::InvalidData: text = "Invalid data";
        break;
    case Err::Status400InvalidRequest: text = "Status 400: invalid request";
        break;
    case Err::Status401AuthorizationRequired: text = "Status 401: authorization required";
        break;
    case Err::Status403AccountNotActivated: text = "Status 403: account not activated";
        break;
    case Err::Status403NotOwner: text = "Status 403: not owner";
        break;
    case Err::Status404NotFound: text = "Status 404: not found";
        break;
    case Err::Status409Conflict: text = "Status 409: conflict";
        break;
    case Err::Status422ValidationFailed: text = "Status 422: validation failed";
        break;
    case Err::Status429RateLimitExceeded: text = "Status 429: rate limit exceeded";
        break;
    case Err::Status500InternalServerError: text = "Status 500: internal server error";
        break;
    case Err::UnknownStatusCode: text = "Unknown status code";
        break;
    case Err::NetworkError: text = "Network error";
        break;
    case Err::CouldNotReceiveSourceUrl: text = "Could not receive source url";
        break;
    }
    return text ? Ret(code, text) : Ret(code);
}
